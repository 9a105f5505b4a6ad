// One Scene::Update of a 12-car race of the demo track, racing, with the
// game's AI driver in every car: everything a race frame does but drawing. Reports
// the time per frame and the heap allocations per frame (the goal is none
// after the first frame).
#include "AllocationCounter.h"

#include "SceneRaceRig.h"
#include "app/AppShell.h"
#include "app/HostBridge.h"
#include "game/Game.h"
#include "scene/Scene.h"
#include "support/EglContext.h"
#include "support/LogCapture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempFolders.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kCars = 12;
constexpr int kLaps = 1000; // the race never ends while measured
constexpr int kDt = 16;

// The host as the race sees it while its music plays: the per-frame question
// and the player's engine and pass-by sound updates are answered without being
// recorded (the recording would allocate), so the count is the game's own.
class PlayingHost : public testsupport::RecordingHostBridge
{
public:
    int IsMediaPlaying(int) override { return 1; }
    void SetVolume(int, int, float) override {}
    void SetPitch(int, int, float) override {}
};

// A started Game with a race loaded and brought to the racing state.
struct Race
{
    Race()
    {
        appResetShellForTests();
        gl = std::make_unique<testsupport::EglContext>(800, 480);
        if (!gl->Ok())
            return;
        folders = std::make_unique<testsupport::TempFolders>();
        log = std::make_unique<testsupport::LogCapture>();
        SetHostBridge(&host);
        game = new Game();
        g_pMainGameClass = game;
        if (game->InitAppData() != 0)
            return;
        g_appAlive = 1;
        race = std::make_unique<scenetest::DemoRace>(*game, *folders, kCars, kLaps);
        race->m_drivers = scenetest::DemoRace::Drivers::GameAI;
        if (race->Load() != 0)
            return;
        race->GetScene()->m_bIntroContinue = 1;
        ok = race->RunUntilState(Scene::kStateRacing, kDt, 2000) < 2000;
    }
    ~Race()
    {
        delete game;
        race.reset();
        appResetShellForTests();
        SetHostBridge(nullptr);
    }

    std::unique_ptr<testsupport::EglContext> gl;
    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<testsupport::LogCapture> log;
    PlayingHost host;
    Game* game = nullptr;
    std::unique_ptr<scenetest::DemoRace> race;
    bool ok = false;
};

void BM_SceneUpdate12Cars(benchmark::State& state)
{
    Race race;
    if (!race.ok)
    {
        state.SkipWithError("the demo race does not load");
        return;
    }
    Scene& scene = *race.race->GetScene();
    scene.Update(kDt, true); // the first racing frame may still set things up
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state)
    {
        scene.Update(kDt, true);
        ++frames;
    }
    const long long allocations = bench::Allocations() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["race_state"] = scene.m_nRaceState;
}
BENCHMARK(BM_SceneUpdate12Cars)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
