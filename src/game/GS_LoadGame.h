// The race loader, and the base of the other loader states (the main-menu
// loader, the reward loader and the resume manager): the loading screen with
// the player context it may play in, the step pacing, the loading thread and
// the drawing of the loading screen. A loader runs one numbered step per
// update through its DoLoading, refuses delayed actions, and answers kind 8.
//
// As the race loader it shows what is about to be raced (race type,
// objective, track, opponents, laps, best time and the track's picture), runs
// the twelve steps of Game::LoadGame (or once Game::RestartGame in restart
// mode) at least 50 ms apart, and changes to the race once the player has
// touched the screen since the start. A failed step logs its code and returns
// to the front end through the main-menu loader.
#pragma once

#include "game/LoadingFX.h"
#include "game/Thread.h"
#include "game/gxGameState.h"

#include <cstdint>

namespace gameswf
{
class player_context;
struct render_state;
} // namespace gameswf

class Sprite;

class GS_LoadGame : public gxGameState
{
public:
    // Least time between two paced steps, ms.
    static constexpr unsigned kStepIntervalMs = 50;

    // Race loading steps (Game::LoadGame) run by the race loader.
    static constexpr int kRaceSteps = 12;
    // Loading-screen animation: one frame every this many ms.
    static constexpr int kAnimationFrameMs = 100;
    static constexpr int kBlinkMs = 500;
    // Sprite of the loading animation in the Game's sprite table.
    static constexpr int kLoadingSprite = 5;

    // restart: 1 rebuilds the running race (race loader only). The loading
    // thread's owner is this state.
    explicit GS_LoadGame(unsigned char restart);
    // ForceTerminate, then the loading screen is unloaded and the screen
    // context destroyed (unless that was done already), then the loading thread.
    ~GS_LoadGame() override;

    bool isKindOf(int kind) const override { return kind == STATE_KIND_LOADER; }
    // The race loader's loading screen, filled by the race mode. Returns 0.
    int Create() override;
    void Release() override {}
    // One paced race-loading step per update (see the .cpp).
    void Update(int dt) override;
    // Draws the loading screen over the whole screen, then serves the Game's
    // texture requests (see the .cpp).
    void Render() override;
    // Asks the loading thread to cancel and joins it.
    void ForceTerminate() override;
    bool CanDoAction() override { return false; }

    // Runs the step of the current step index; returns early when cancel is
    // set. The result is the step's (0, or a negative failure code). The race
    // loader runs Game::LoadGame with the step index, or in restart mode
    // Game::RestartGame once (at step 0; later calls do nothing).
    virtual int DoLoading(const bool& cancel);

    // Display callback of the loading screen's "trackView" clip: draws the
    // picture of the race's track (the reverse picture for layouts 2 and 3)
    // scaled into the clip. user is the loader; nothing without a picture.
    static void RenderMinimap(gameswf::render_state& state, void* user);
    // "RaceMode" of the race loader's screen for the Game's race set-up:
    // "Events", "TimeAttack", "QuickRace", "Licences" or "GeneralTips".
    static const char* RaceModeName(int gameMode, bool eventActive);
    // The menu sprite of the race's track (Game::m_nTrackIndex), null when none.
    static Sprite* TrackPicture();

    LoadingFX& LoadingScreen() { return m_loadingScreen; }
    gameswf::player_context* ScreenContext() const { return m_pScreenContext; }
    LoadingThread& GetLoadingThread() { return m_loadingThread; }
    uint32_t LastStepTime() const { return m_nLastStepTime; }
    bool IsRestart() const { return m_nRestart != 0; }
    int GetBlinkPhase() const { return m_nBlinkPhase; }
    int GetElapsed() const { return m_nElapsed; }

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
    // The race loader's texts of its mode (Create).
    void FillRaceTexts(const char* mode);
    // The sprite animations of the loading screen advance with the elapsed time.
    void AnimateLoadingScreen();

    uint8_t m_bLoadingInProgress = 0; // 1 while a step runs
    int m_nRestart = 0;               // race loader: 1 rebuilds the running race
    uint8_t m_nBlinkPhase = 0;        // race loader: 0 or 1
    LoadingThread m_loadingThread;    // never started by the paced loaders
    int m_nElapsed = 0;               // ms of update time (race loader)
    LoadingFX m_loadingScreen;
    gameswf::player_context* m_pScreenContext = nullptr; // owned; null when none
    uint32_t m_nLastStepTime = 0;                        // clock (ms) of the previous step
};
