// The best-times screen ("BestTimesMenu"): the active profile's best lap and
// the car it was set with, per car class, on one track and direction, browsed
// through the tracks (SortableTracksBase). The list is drawn between the clips
// "StartClipping" and "StopClipping", whose display callback clips the
// drawing in between to the first one's bounds.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/frontend/SortableTracksBase.h"
#include "gameswf/smart_ptr.h"

class BestTimesMenu : public AbstractMenu, public SortableTracksBase
{
public:
    static constexpr int kClasses = 4; // C, B, A, S

    explicit BestTimesMenu(const char* clipName);
    ~BestTimesMenu() override;

    // The base's Create, the mix-in's, the clipping callbacks and the eight
    // text clips below "Clip.Track1" (a missing one logs the failed-check line).
    void Create() override;
    // The base's GotFocus, then the mix-in's (first track, normal direction).
    void GotFocus() override;
    // The base's handling, then the mix-in's.
    void OnEvent(RenderFX::Event& event) override;
    // The track's name, then per class the best time ("--:--.--" without one)
    // and the car's model name (empty without one). No track: every text empty.
    void UpdateTrack() override;

    // The display callback of both clipping clips (user: the screen). Drawing
    // "StartClipping" turns the scissor test on with the clip rectangle set to
    // the clip's bounds in pixels; drawing "StopClipping" turns it off with the
    // whole screen as the clip rectangle. Any other clip changes nothing. The
    // front-end state turns the scissor off after the movie is drawn, so a
    // "StopClipping" that is not drawn leaves nothing clipped.
    static void Clipping(gameswf::render_state& state, void* screen);
    bool IsClipping() const { return m_bClipping; }

private:
    gameswf::weak_ptr<gameswf::character> m_laps[kClasses]; // "txtCLap".."txtSLap", null when missing
    gameswf::weak_ptr<gameswf::character> m_cars[kClasses]; // "txtCCar".."txtSCar"
    bool m_bClipping = false;                               // "StartClipping" was drawn last
};
