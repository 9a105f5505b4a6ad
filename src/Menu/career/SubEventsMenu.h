// The sub-events of the career event the events screen made active
// ("SubEventsMenu"): the races and licence-test missions of the event in the
// five-panel carousel "Files", the player's active car on the preview, and
// "btnStart", which makes the centre sub-event the event manager's active one
// and writes its race set-up into the Game (the movie's "StartGame" then loads
// the race). The screen opens on the first sub-event not yet on the podium;
// the current sub-event survives covering and returns to 0 when the screen is
// hidden.
#pragma once

#include "Menu/CarRenderingMenu.h"
#include "Menu/career/PanelCarousel.h"

class SubEventsMenu : public CarRenderingMenu
{
public:
    static constexpr int kMusic = 144;
    static constexpr int kClassTitleText = 67596; // + race class 0..3
    static constexpr int kCarClassText = 67600;   // + car class 0..3
    static constexpr int kLapsText = 67740;
    static constexpr int kRacersText = 67741;

    // What one panel shows of a sub-event.
    struct PanelInfo
    {
        bool mission = false;
        int track = -1; // catalogue index, -1 none (a mission's name stands in its place)
        int laps = 0;
        int opponents = 0;
        int variant = 0; // 2 and 3 reverse, odd wet
        int weather = 0;
        int result = 0;
        std::string name; // track or mission name, UTF-8
    };

    explicit SubEventsMenu(const char* clipName = "SubEventsMenu");
    ~SubEventsMenu() override;

    using CarRenderingMenu::Update;
    void Create() override;
    // Backing out: the current sub-event 0.
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    // One carousel step of Game::m_nFrameTime; "Files" shows the position.
    void UpdateDrag() override;

    // Fills the five panels around the current sub-event.
    void UpdateEventRaceList();
    // Negative: the next sub-event becomes current, positive: the previous
    // one (none past the ends); then UpdateEventRaceList. 0 does nothing.
    void UpdateMenuIndex(int step);
    // Brings a carousel position into what the current sub-event's neighbours allow.
    void ConstrainMenuAnimation(int& position) const;
    // Paints the track minimap of the panel that holds the clip.
    static void RenderMinimap(gameswf::render_state& state, void* user);

    // The active event's sub-events that have records, 0 without an active event.
    static int ActiveSubEventCount();
    // The sub-event the screen opens on: the first below the podium, 0 when all are on it.
    static int OpeningSubEvent(int event, int count);
    // The panel's contents of the active event's sub-event.
    static PanelInfo Describe(int event, int sub);

    int GetCount() const { return m_nCount; }
    int GetCurrent() const { return m_nCurrent; }
    const MenuCarouselState& GetCarousel() const { return m_carousel.State(); }

private:
    void FillPanel(int n);
    void FillActiveCar(CarSetup* setup);
    // The current sub-event becomes the event manager's active one, whose race is set up.
    void StartRace();

    PanelCarousel m_carousel;
    int m_nCount = 0;   // sub-events of the active event
    int m_nCurrent = 0; // 0 .. count - 1
};
