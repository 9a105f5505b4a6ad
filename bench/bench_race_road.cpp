// The race part of the played game at the phone's 800 x 480 on the headless
// llvmpipe context: the game started through the shell the host's entry
// points call (start, surface size, render, touch) on the demo
// data, through the title and the front end's start command into the demo
// quick race, the player's car handed to its AI driver; then one host render
// call per iteration while the race runs (scene update and drawing, HUD).
// Reports frames per second (render call and the driver's rasterisation, the
// glFinish after it) and the game's own time per frame apart from the
// rasterisation: the render call's wall time and the CPU time of the game's
// thread in it (llvmpipe rasterises in threads of its own). Goal for the
// game's side: under 2 ms. After the timed frames, a few more frames are
// tallied for heap allocations on the game's thread: "own_allocs_per_frame"
// counts everything a frame allocates outside the GL driver (the update, the
// HUD's advance and text, the drawing's own work; goal 0), split into
// "swf_player_allocs_per_frame" (inside the SWF player) and
// "other_allocs_per_frame"; "driver_allocs_per_frame" is the driver's, for
// information.
#include "AllocationCounter.h"
#include "GameFrameBench.h"
#include "support/EglContext.h"
#include "support/TempFolders.h"

#include "Menu/MenuFX.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "scene/Scene.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kMaxRoadFrames = 20000; // host render calls to reach the racing
constexpr int kRacing = 8;            // Scene race state
constexpr auto kHostFrame = std::chrono::milliseconds(16); // the host's pace on the road to the race
constexpr int kTallyFrames = 50;      // frames whose allocations are tallied, after the timed ones

int Render()
{
    return appUpdate();
}

bool TopIs(int kind)
{
    const gxGameState* s = g_pMainGameClass ? g_pMainGameClass->CurrentState() : nullptr;
    return s && s->isKindOf(kind);
}

// The road to the racing as the play driver takes it; an empty answer when
// the race runs, else what stopped it.
std::string PlayToTheRacing()
{
    bool tapped = false;
    bool started = false;
    for (int f = 0; f < kMaxRoadFrames; ++f)
    {
        Game* game = g_pMainGameClass;
        if (!game)
            return "no game";
        if (game->CurrentState() == game->m_pErrorState)
            return "the game went to its error state";
        Scene* scene = game->m_pScene;
        if (TopIs(STATE_KIND_RACE) && scene)
        {
            CCar* player = scene->GetPlayerCar();
            if (player && player->m_pAIControl)
                player->m_pActiveControl = player->m_pAIControl;
            scene->m_bIntroContinue = 1;
            if (scene->m_nRaceState == kRacing)
                return "";
        }
        else if (TopIs(STATE_KIND_MENU) && game->m_pMainMenuFX && game->m_pMainMenuFX->GetCurrentState())
        {
            if (!started)
                game->m_pMainMenuFX->OnFSCommand("StartGame", ""); // the quick-race button's command
            started = true;
        }
        else if (TopIs(STATE_KIND_MENU) && !tapped)
        {
            // The title: a touch opens the front end.
            appOnTouch(1, kWidth / 2, kHeight / 2, 0);
            appOnTouch(0, kWidth / 2, kHeight / 2, 0);
            tapped = true;
        }
        Render();
        std::this_thread::sleep_for(kHostFrame);
    }
    return "the race did not start";
}

void BM_RaceFrame800x480(benchmark::State& state)
{
    testsupport::EglContext egl(kWidth, kHeight);
    testsupport::TempFolders folders;
    if (!egl.Ok())
    {
        state.SkipWithError("no headless EGL context");
        return;
    }
    std::string stopped = bench::StartDemoGame(folders, kWidth, kHeight);
    if (!stopped.empty())
    {
        state.SkipWithError(stopped.c_str());
        return;
    }
    stopped = PlayToTheRacing();
    if (!stopped.empty())
    {
        state.SkipWithError(stopped.c_str());
        return;
    }
    glFinish();

    const bench::FrameTimes times = bench::TimeFrames(state);
    bench::StartTally();
    for (int f = 0; f < kTallyFrames; ++f)
    {
        Render();
        glFinish();
    }
    const bench::AllocationTally tally = bench::StopTally();
    const Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_pScene : nullptr;
    if (!scene || scene->m_nRaceState != kRacing)
        state.SkipWithError("the race stopped racing before the tallied frames ended");
    state.counters["own_allocs_per_frame"] = static_cast<double>(tally.swfPlayer + tally.other) / kTallyFrames;
    state.counters["swf_player_allocs_per_frame"] = static_cast<double>(tally.swfPlayer) / kTallyFrames;
    state.counters["other_allocs_per_frame"] = static_cast<double>(tally.other) / kTallyFrames;
    state.counters["driver_allocs_per_frame"] = static_cast<double>(tally.driver) / kTallyFrames;
    state.counters["cars"] = scene ? scene->GetCarCount() : 0;
    bench::ReportFrameTimes(state, times);
    state.counters["goal_game_ms"] = 2.0;
    // The game stays started: its destruction ends the process (as the host's quit does).
}
BENCHMARK(BM_RaceFrame800x480)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
