// The track choice of a quick race and of a hosted multiplayer game
// ("TrackSelectionMenu"): three neighbouring tracks of the menu order side by
// side in a carousel ("AllFiles", frames 0..100, 50 at rest) that the player
// drags or steps with the arrows, the weather and direction buttons, and
// "btnChooseTrack", which commits the centre track, its variant and weather to
// the race set-up (and, while the quick-race screen is stacked, to the saved
// quick-race set-up). Leaving without it changes nothing in the race set-up.
//
// While Game::m_bHostSetup is set the list leaves out the tracks of
// availability 2; a locked track (0) is shown with its overlay and is never
// taken.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/MenuCarousel.h"
#include "gameswf/smart_ptr.h"

namespace gameswf
{
class character;
struct render_state;
} // namespace gameswf

class TrackSelectionMenu : public AbstractMenu
{
public:
    static constexpr int kShownTracks = 3; // "File1".."File3": previous, centre, next
    static constexpr int kDragSound = 24;  // played when the carousel is pressed
    static constexpr float kBackgroundScale = 1.7f;

    explicit TrackSelectionMenu(const char* clipName = "TrackSelectionMenu");
    ~TrackSelectionMenu() override;

    using AbstractMenu::Update;
    // Finds "AllFiles" and its "btnDrag", then the base's Create; registers the
    // background and the three minimap callbacks.
    void Create() override;
    void Hide() override;
    // The carousel at rest on the selected track (AbstractMenu::m_nCrtTrackSelection)
    // with the race set-up's weather and variant; the buttons show them.
    void GotFocus() override;
    void LostFocus() override;
    // The carousel step, then the shown tracks' sprites in 100 ms ticks.
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    // The carousel step of one frame (Game::m_nFrameTime); "AllFiles" shows the
    // position. Safe before the clips are found (Create and Show run it).
    void UpdateDrag() override;

    // The neighbours of the centre track and the three panels' texts, locks,
    // the choose button and the reverse button; a reverse variant on a track
    // without reverse layouts becomes the forward one of the weather.
    void UpdateTrackInfos();
    // step -1: the previous track becomes the centre, +1 the next one (with the
    // fallbacks of the menu order); 0 nothing. Then UpdateTrackInfos.
    void UpdateTrackIndex(int step);
    // Brings the carousel position into what the centre track's neighbours
    // allow and shows the arrows for it.
    void ConstrainTrackAnimation(int& position);
    // 50 both arrows, 100 the right one only, 0 the left one only; other
    // values change nothing.
    void UpdateArrows(int position);

    // Display callbacks (the user pointer is not used); nothing without a
    // centre track or its sprite.
    // Frame 0 of the centre track's menu sprite at the clip's top-left corner, x 1.7.
    static void RenderTrackBackground(gameswf::render_state& state, void* user);
    // The minimap of the track of the clip's "File%d" parent (1..3), fitted into the clip.
    static void RenderTrackSelectionMinimap(gameswf::render_state& state, void* user);

    const MenuCarouselState& GetCarousel() const { return m_carousel; }

    // The candidate, shared with the display callbacks; reloaded from the race
    // set-up by every GotFocus.
    static int m_NewTrackIndex;   // the centre track, -1 none
    static int m_NewTrackWeather; // 0 sun, 1 rain, 2 snow
    static int m_NewTrackRaceType; // the variant 0..3 (bit 1 reverse, bit 0 wet)
    static int m_ArrayTrackIndex[kShownTracks]; // previous, centre, next (the centre where there is none)

private:
    bool SkipsFixed() const;
    int PreviousTrack() const; // -1 none
    int NextTrack() const;     // -1 none
    // Commits the candidate; false (nothing taken) for a locked track or none.
    bool ChooseTrack();
    // A reverse variant of a track without reverse layouts becomes 1 (wet) or
    // 0; whether it changed.
    bool ForwardVariantWithoutReverse();
    // The positions the centre track's neighbours allow: 0..100, 50..100
    // without a previous track, 0..50 without a next one, 50 with neither.
    void CarouselBounds(int& low, int& high) const;
    void ShowArrows(bool left, bool right);
    void FillPanel(int n, int track, int cls, int direction);
    void OnCarouselEvent(RenderFX::Event& event);
    void OnClick(const char* name);
    void StepTrackSprites();

    gameswf::weak_ptr<gameswf::character> m_pAllFiles; // "AllFiles": its frame is the carousel position
    gameswf::weak_ptr<gameswf::character> m_pDrag;     // "btnDrag" below it
    MenuCarouselState m_carousel;
};
