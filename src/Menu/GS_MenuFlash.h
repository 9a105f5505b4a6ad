// The front-end state: runs the main-menu movie full screen, opening it on the
// screen its creator names, feeds it the touches and shows the frame-rate text
// when the debug switch is on.
#pragma once

#include "Menu/FlashGameState.h"

class GS_MenuFlash : public FlashGameState
{
public:
    static constexpr int kFpsSamples = 30;

    // screenName points at the name of the screen pushed in Create (the loaders
    // point it at Game::m_sReturnMenu); it is read in Create, not copied.
    explicit GS_MenuFlash(const char* screenName);

    bool isKindOf(int kind) const override { return kind == STATE_KIND_MENU; }
    int Create() override;
    void Update(int dt) override;
    void Render() override;
    void Resume() override {}
    // 0 (the start button's "StartGame"): the stack is cleared and the race
    // loader pushed. Other codes do nothing.
    void DoAction(int type, int value) override;
    void ProcessOnMouseButtonDown() override;
    void ProcessOnMouseDrag() override;
    void ProcessOnMouseButtonUp() override;

private:
    const char* m_pScreenName;       // not owned
    int m_fpsRing[kFpsSamples] = {}; // last frame rates, frames per second
    int m_nFpsCount = 0;             // samples stored, 0..kFpsSamples
    int m_nFpsPos = 0;               // next ring slot
};
