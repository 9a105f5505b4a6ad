// The unlocked-track reward screen ("ThirdEventsScreen" of the reward movie):
// every track the win opened, one at a time, with its minimap and its menu
// picture. "btnBackEvent" shows the next unlocked track; after the last (or
// with none at all) it leaves the rewards for the main-menu loader through the
// reward state's delayed action 0, never from inside the touch handler.
#pragma once

#include "Menu/AbstractMenu.h"

namespace gameswf
{
struct render_state;
}

class TrackRewardScreen : public AbstractMenu
{
public:
    static constexpr int kNoTrack = -1;
    static constexpr int kWideScreen = 801; // screens wider than this many pixels use the wide placement

    // Where the track picture goes in its clip (RenderTrackBackgroundReward).
    struct Placement
    {
        float x = 0.f;     // pixels, top-left corner of the painted frame
        float y = 0.f;
        float scale = 0.f; // 0: nothing is painted
    };

    explicit TrackRewardScreen(const char* clipName = "ThirdEventsScreen");

    using AbstractMenu::Update;
    // The base's Create, then the minimap on "<screen>.screen_award.RenderTrack"
    // and the picture on "<screen>.screen_award.RenderBackground".
    void Create() override;
    // The unlock list from its first entry; the first track shown (none when
    // the list is empty).
    void GotFocus() override;
    void LostFocus() override {}
    void Update() override {}
    // Only a click on "btnBackEvent": the next unlocked track, or the leave.
    // Nothing reaches the base.
    void OnEvent(RenderFX::Event& event) override;

    // The shown track's name into "<screen>.screen_award.txtPrizeTitle" (empty
    // without a track) and the front end's selected track (what the minimap
    // callback draws) set to it.
    void UpdateTrackinfo();
    int GetShownTrack() const { return m_nShownTrack; }

    // Display callback (user: the screen): frame 0 of the shown track's menu
    // sprite fitted into the clip, with the clip's transparency. Nothing
    // without a track, a sprite or a module size.
    static void RenderTrackBackgroundReward(gameswf::render_state& state, void* user);

    // The picture's placement for a clip of clipW x clipH pixels at
    // (clipX, clipY) and a module of moduleW x moduleH pixels on a screen
    // screenW pixels wide: fitted to the clip; where the height limits it,
    // centred across and moved by the screen's adjustment (62, -18 and a
    // scale 0.11 smaller; 90, -30 and 0.16 on a screen wider than 801
    // pixels). A scale of 0 when the module or the clip has no size.
    static Placement PlaceBackground(float clipX, float clipY, float clipW, float clipH, int moduleW, int moduleH,
                                     int screenW);

private:
    // The next unlocked track as the shown one, kNoTrack when none is left.
    void TakeNextTrack();

    int m_nShownTrack = kNoTrack; // track index on display, kNoTrack while none
};
