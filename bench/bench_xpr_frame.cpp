// One browse frame of the promotion screen on the demo promotion set, on a
// headless 800 x 480 EGL pbuffer: the module's CPU time for its update and its
// drawing calls (the rasterisation, finished outside the timing, is left out)
// and the GL draw calls per frame.
#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "support/EglContext.h"

#include "DemoPromotion.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace
{
constexpr int kScreenW = 800;
constexpr int kScreenH = 480;

bool g_counting = false;
int g_draws = 0;

template <typename F> F Real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = Real<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    g_draws += g_counting ? 1 : 0;
    real(mode, count, type, indices);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = Real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    g_draws += g_counting ? 1 : 0;
    real(mode, first, count);
}

namespace
{
void BM_PromotionBrowseFrame(benchmark::State& state)
{
    testsupport::EglContext gl(kScreenW, kScreenH);
    char folder[] = "/tmp/bench-xpr-XXXXXX";
    std::string error;
    if (!gl.Ok() || !mkdtemp(folder) || !tools::WriteDemoPromotion(std::string(folder) + "/", error))
    {
        state.SkipWithError(("no context or no demo promotion set: " + error).c_str());
        return;
    }
    XPRAD module;
    module.XPRSendGameInfo(0, "1.1.3", folder);
    module.XPR_init(folder, folder, kScreenH, kScreenW);
    module.XPR_enter(0);
    for (int i = 0; i < 200 && module.XPR_GetState() != xpr::cXPR::kStateBrowse; ++i)
    {
        module.XPR_update();
        module.XPR_draw();
    }
    if (module.XPR_GetState() != xpr::cXPR::kStateBrowse)
    {
        state.SkipWithError("the module did not reach browsing");
        return;
    }
    for (int i = 0; i < 60; ++i) // the covers come to rest
    {
        module.XPR_update();
        module.XPR_draw();
    }
    glFinish();
    int frames = 0;
    g_draws = 0;
    for (auto _ : state)
    {
        g_counting = true;
        module.XPR_update();
        module.XPR_draw();
        g_counting = false;
        ++frames;
        state.PauseTiming();
        glFinish(); // the rasterisation, not the module's time
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = frames ? static_cast<double>(g_draws) / frames : 0.0;
    module.XPR_deInit();
    module.XPR_release();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PromotionBrowseFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
