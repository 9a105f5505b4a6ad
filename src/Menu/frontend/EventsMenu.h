// The career events of one licence class and one event category
// ("EventsMenu"): five event panels side by side on the carousel "Files"
// (frames 0..59, 29 at rest, kEventCarousel), the centre panel (3) being the
// selected event. Each panel shows the event's name, type, progress, prizes,
// championship standings and up to three car restrictions ticked against the
// player's active car; "RequirementsPopup" repeats the centre event's
// restrictions line by line. The preview shows the active car.
//
// Two values outlive the screen: Game::m_nEventsMenuIndex, the centre
// event's position in the list (kept while the player goes on to the
// sub-events or races, reset when he backs out through Hide), and the event
// manager's active event, the centre event (-1 after Hide), which the
// sub-events screen and the race set-up read.
#pragma once

#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuCarousel.h"
#include "gameswf/smart_ptr.h"

#include <string>

namespace gameswf
{
class character;
} // namespace gameswf

class EventsMenu : public CarRenderingMenu
{
public:
    static constexpr int kPanels = 5;      // "EventFile_1".."EventFile_5", left to right
    static constexpr int kCentrePanel = 3; // the panel of the selected event
    static constexpr int kMusic = 144;     // "m_career.wav"
    static constexpr int kStandingRows = 8;
    static constexpr int kRestrictionLines = 3;

    // Texts.
    static constexpr int kClassTitleText = 67596;    // + licence class 0..3
    static constexpr int kCarClassText = 67600;      // + class 0..3
    static constexpr int kEventCategoryText = 68741; // + category 0..3
    static constexpr int kTutorialText = 68746;      // categories 0..2
    static constexpr int kInvitationTutorialText = 68747;
    static constexpr int kRequirementText = 67672; // a format of one string

    // One restriction line as shown: the icon label, the text and the tick.
    struct RestrictionLine
    {
        const char* icon = "";
        std::string text; // UTF-8
        bool ok = false;
    };

    explicit EventsMenu(const char* clipName = "EventsMenu");
    ~EventsMenu() override;

    using CarRenderingMenu::Update;
    // The base's Create, the music, the saved position, the carousel at rest
    // and the carousel's clips.
    void Create() override;
    // Backing out: the saved position 0 and no active event (the base's Hide
    // is not run).
    void Hide() override;
    // The carousel at rest, the list of the Game's class and category, the
    // active car's texts and preview, the tutorial text, the panels and the
    // previous-menu member of "_root".
    void GotFocus() override;
    void LostFocus() override;
    // The tutorial, the carousel step, the base, then the buttons (enabled
    // only at rest) and the overlays of the events that are not locked.
    void Update() override;
    // Carousel drags on "btnDrag" and the panels' "btnChange" and
    // "btnLockedOverlay", the clear confirmation and the sub-events guard;
    // then the base.
    void OnEvent(RenderFX::Event& event) override;
    // Plays the events tutorial once per profile (its "AllTutos.FullTuto").
    void PlayTutorial() override;
    // One carousel step of Game::m_nFrameTime; "Files" shows the position.
    // Safe before Create has found the clips (the base's Create runs it).
    void UpdateDrag() override;

    // Fills the five panels and the screen's buttons for the centre event.
    void UpdateEventList();
    // The restriction lines of one event in the panel's icons clip and, with
    // popup, in "RequirementsPopup".
    void UpdateEventRestrictions(int event, gameswf::character* icons, bool popup);
    // Negative: the next event becomes the centre, positive: the previous one
    // (none past the ends); then UpdateEventList. 0 does nothing.
    void UpdateMenuIndex(int direction);
    // Brings a carousel frame into what the centre event's neighbours allow.
    void ConstrainMenuAnimation(int* frame);
    // Reopens an event (state 0) and empties its sub-events' results; the
    // caller saves the profile.
    void ClearEvent(int event);
    // "Green" for ok, "Red" otherwise; nothing for a null box.
    void SetCheckBox(gameswf::character* box, bool ok);

    // The restriction lines of an event for the active set-up (null: none)
    // whose attribute table is attributes (may be null without a set-up), at
    // most kRestrictionLines, in the order of the kinds.
    static int RestrictionLines(int event, const CarSetup* setup, const int* attributes,
                                RestrictionLine* lines);
    // The carousel frames the centre position allows in a list of count events:
    // 29..59 at the last (or only) one, 0..29 at the first, else 0..59.
    static void CarouselBounds(int current, int count, int& low, int& high);
    // v brought into 0..n-1 (0 for n of 0 or less).
    static int WrapPosition(int v, int n);

    const MenuCarouselState& GetCarousel() const { return m_carousel; }
    const int* GetEventList() const { return m_pEventList; }
    int GetEventCount() const { return m_nEventCount; }
    int GetCurrentEvent() const { return m_nCurrentEvent; }

private:
    // The list entry at position q wrapped into the list; -1 without a list.
    int EventAt(int q) const;
    bool IsLocked(int event) const;
    bool IsCarouselClip(const gameswf::character* clip) const;
    void OnCarouselEvent(RenderFX::Event& event, int x);
    void FillActiveCar(CarSetup* setup);
    void FillPanel(int panel, int event);
    void FillStandings(gameswf::character* standings, int event);
    void ShowButton(const char* name, bool visible);
    void FreeEventList();

    gameswf::weak_ptr<gameswf::character> m_pFiles;      // "Files": its frame is the carousel position
    gameswf::weak_ptr<gameswf::character> m_pDragButton; // "btnDrag" in it
    gameswf::weak_ptr<gameswf::character> m_pChangeButtons[kPanels];
    gameswf::weak_ptr<gameswf::character> m_pLockedOverlays[kPanels];
    gameswf::weak_ptr<gameswf::character> m_pEventFiles[kPanels];
    // The carousel: the press, last and previous pointer x, the frame, the
    // frame at the press, the frame a tap settles on, the drag, the step per
    // tick after a release and the milliseconds not yet stepped.
    MenuCarouselState m_carousel;
    int* m_pEventList = nullptr; // event indices shown, from Alloc; null when there is none
    int m_nEventCount = 0;
    int m_nCurrentEvent = 0; // position in m_pEventList of the centre event
};
