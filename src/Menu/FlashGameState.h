// What the game states that run a Flash movie share: the movie they drive (not
// owned: the movies belong to the Game), the pointer samples they feed it, and
// the drawing of the movie in the render core's 2D pass.
#pragma once

#include "game/gxGameState.h"

class MenuFX;

class FlashGameState : public gxGameState
{
public:
    // Point of the second sample of a release: off the movie, so the clip under
    // the finger rolls out and loses the focus.
    static constexpr float kOffMoviePoint = -480.f;

    // The menu settings a Flash state applies: none (the screens apply their own).
    virtual void ApplyMenuSettings() {}

    MenuFX* GetMovie() const { return m_pMovie; }
    int GetTrackedPointer() const { return m_nTrackedPointer; }

protected:
    // One sample at the current touch position.
    void SendTouchSample(bool pressed, int controller);
    // The released sample at the touch position, then the one off the movie.
    void SendReleaseSamples(int controller);
    // Controller of a drag: 0 for the tracked pointer, 1 for any other.
    int DragController() const;
    // Controller of a release; a release of the tracked pointer ends the tracking.
    int ReleaseController();
    // Controller of a press; the first press with no tracked pointer becomes it.
    int PressControllerTracking();
    // Viewport, 2D pass with the render core's 2D lock held around the movie,
    // then (flush true) the 2D batch is drawn.
    void RenderMovie(bool flush);

    MenuFX* m_pMovie = nullptr; // the driven movie, not owned
    int m_nTrackedPointer = 0;  // pointer id of the tracked touch, 0 when none
};
