// One frame of the demo race with 12 cars on the headless llvmpipe context
// (480 x 320): Scene::Render with its culling, sky, reflection, static render
// group, car passes, particles and overlays. Reports the GL draw calls and
// the render-state changes of a frame (presets applied and the render core's
// cached state calls) next to the goal, the number of distinct render-state
// runs (consecutive draws that share preset and textures count as one run), and
// times the game's side of the frame (until Scene::Render returns) apart from
// the driver's rasterisation (the glFinish after it).
#include "DemoRaceScene.h"
#include "RaceWorld.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "scene/Scene.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
constexpr int kCars = 12;
constexpr int kScreenW = 480;
constexpr int kScreenH = 320;

// Draw counting: the game's calls to the two GL draw entry points land here
// (the executable's definitions win over the driver's) and go on to the driver.
bool g_counting = false;
int g_draws = 0;
int g_runs = 0;
int64_t g_lastKey = -1;

void NoteDraw()
{
    if (!g_counting)
        return;
    ++g_draws;
    GLint tex0 = 0, tex1 = 0, active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex1);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex0);
    glActiveTexture(static_cast<GLenum>(active));
    const ShaderMgr* presets = g_pLib3D ? g_pLib3D->m_pShaderMgr : nullptr;
    const int preset = presets ? presets->GetCurrentIndex() : -1;
    const int64_t key = (static_cast<int64_t>(preset) << 40) ^ (static_cast<int64_t>(tex1) << 20) ^ tex0;
    if (key != g_lastKey)
        ++g_runs;
    g_lastKey = key;
}

template <typename F> F Real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = Real<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    NoteDraw();
    real(mode, count, type, indices);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = Real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    NoteDraw();
    real(mode, first, count);
}

namespace
{
racetest::DemoRaceSpec TwelveCars()
{
    racetest::DemoRaceSpec spec;
    for (int k = 0; k < kCars; ++k)
    {
        // Two columns along the straight ahead of the camera.
        const float x = k % 2 == 0 ? 5850.f : 6150.f;
        const float y = -600.f * static_cast<float>(k / 2);
        OVERLAY_COLOR paint;
        paint.rgb[0][0] = static_cast<unsigned char>(40 + 18 * k);
        paint.rgb[0][1] = static_cast<unsigned char>(200 - 15 * k);
        paint.rgb[0][2] = 90;
        spec.cars.push_back({Vector3d(x, y, 0.f), 0.f, paint});
    }
    return spec;
}

void Frame(Scene& scene)
{
    racetest::PlaceRenderCamera(Vector3d(6000.f, 1400.f, 600.f), Vector3d(6000.f, -1500.f, 60.f));
    racetest::BeginRaceFrame();
    scene.UpdateCarsMatrices(false);
    scene.Render();
    racetest::EndRaceFrame();
}

void BM_DemoRaceFrame(benchmark::State& state)
{
    racetest::RaceWorld world({}, kScreenW, kScreenH);
    if (!world.Ok())
    {
        state.SkipWithError(world.Error().c_str());
        return;
    }
    racetest::DemoRaceScene race(TwelveCars());
    Scene& scene = *race.scene;
    scene.m_nRaceState = 8;
    Frame(scene); // the first frame takes the trails and settles the levels of detail
    glFinish();

    // One counted frame.
    const uint32_t glCalls = g_pLib3D->m_nGLCalls;
    g_draws = g_runs = 0;
    g_lastKey = -1;
    g_counting = true;
    Frame(scene);
    g_counting = false;
    glFinish();
    const uint32_t stateCalls = g_pLib3D->m_nGLCalls - glCalls;
    const int draws = g_draws, runs = g_runs;

    double gameSeconds = 0.0, driverSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Frame(scene);
        const auto rendered = std::chrono::steady_clock::now();
        glFinish();
        const auto finished = std::chrono::steady_clock::now();
        gameSeconds += std::chrono::duration<double>(rendered - start).count();
        driverSeconds += std::chrono::duration<double>(finished - rendered).count();
        state.SetIterationTime(std::chrono::duration<double>(rendered - start).count());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = draws;
    state.counters["render_state_runs"] = runs;
    state.counters["goal_draws_per_run"] = runs > 0 ? static_cast<double>(draws) / runs : 0.0;
    state.counters["state_calls"] = stateCalls;
    state.counters["game_ms"] = frames > 0 ? 1000.0 * gameSeconds / frames : 0.0;
    state.counters["raster_ms"] = frames > 0 ? 1000.0 * driverSeconds / frames : 0.0;
}
BENCHMARK(BM_DemoRaceFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
