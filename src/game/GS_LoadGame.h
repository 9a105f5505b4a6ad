// The base of the loader states (the race loader, the main-menu loader, the
// reward loader and the resume manager): the loading screen with the player
// context it may play in, the step pacing, the loading thread and the drawing
// of the loading screen. A loader runs one numbered step per update through
// its DoLoading, refuses delayed actions, and answers kind 8.
//
// The race loader's own steps (Create, Update, DoLoading in race or restart
// mode) are built with the race loading sequence; until then this class only
// serves as the base of the other loaders.
#pragma once

#include "game/LoadingFX.h"
#include "game/Thread.h"
#include "game/gxGameState.h"

#include <cstdint>

namespace gameswf
{
class player_context;
}

class GS_LoadGame : public gxGameState
{
public:
    // Least time between two paced steps, ms.
    static constexpr unsigned kStepIntervalMs = 50;

    // restart: 1 rebuilds the running race (race loader only). The loading
    // thread's owner is this state.
    explicit GS_LoadGame(unsigned char restart);
    // Unloads the loading screen and destroys the screen context (unless a
    // ForceTerminate already did), then the loading thread.
    ~GS_LoadGame() override;

    bool isKindOf(int kind) const override { return kind == STATE_KIND_LOADER; }
    void Release() override {}
    // Draws the loading screen over the whole screen, then serves the Game's
    // texture requests (see the .cpp).
    void Render() override;
    bool CanDoAction() override { return false; }

    // Runs the step of the current step index; returns early when cancel is
    // set. The result is the step's (0, or a negative failure code).
    virtual int DoLoading(const bool& cancel) = 0;

    LoadingFX& LoadingScreen() { return m_loadingScreen; }
    gameswf::player_context* ScreenContext() const { return m_pScreenContext; }
    LoadingThread& GetLoadingThread() { return m_loadingThread; }
    uint32_t LastStepTime() const { return m_nLastStepTime; }

    int m_nStep = 0; // race step index; the reward loader's and the resume manager's steps

protected:
    // Waits until a step may run: while 1..49 ms have passed since the last
    // step, waits (sleeps waitMs ms, or yields the processor for 0) and reads
    // the clock again; 0 ms or 50 ms and more pass at once. The last step time
    // becomes the clock; the result is the ms since the previous step.
    int PaceStep(unsigned waitMs);
    // The general-tips loading screen: a new screen context, "LoadingMenu.swf"
    // in it, the loading text, the viewport, the mode "GeneralTips", the tips
    // heading and one random tip.
    void ShowGeneralTipsScreen();
    // Unloads the loading screen and destroys the screen context; nothing the
    // second time.
    void FreeLoadingScreen();

    uint8_t m_bLoadingInProgress = 0; // 1 while a step runs
    int m_nRestart = 0;               // race loader: 1 rebuilds the running race
    uint8_t m_nBlinkPhase = 0;        // race loader: 0 or 1
    LoadingThread m_loadingThread;    // never started by the paced loaders
    int m_nElapsed = 0;               // ms of update time (race loader)
    LoadingFX m_loadingScreen;
    gameswf::player_context* m_pScreenContext = nullptr; // owned; null when none
    uint32_t m_nLastStepTime = 0;                        // clock (ms) of the previous step
};
