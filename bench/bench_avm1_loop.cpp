// The interpreter on a loop-heavy script: 10,000 iterations of arithmetic,
// member reads and a function call, run as a movie's script; reported as
// actions per microsecond, beside the same loop written in C++ (the floor).
// "ratio" is the script's time over the C++ loop's, the two timed in turns
// in the same iterations (goal: 50 or less). And a frame of a movie whose
// script draws 200 shapes (a filled square with a line each) through the
// drawing API, drawn by the OpenGL ES back end into a headless 480 x 320
// pbuffer: the frame's time and its GL draw calls.
#include "Avm1Assembler.h"
#include "SwfWriter.h"
#include "support/EglContext.h"

#include "Menu/render_handler_irrlicht.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/root.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace
{
constexpr int kIterations = 10000;

double s_best_script_ns = std::numeric_limits<double>::max(); // per loop run
double s_best_cpp_ns = std::numeric_limits<double>::max();

// o = {a: 3, b: 2}; function f(x) { return x + 1; } (x in a register)
// s = 0; for (i = 0; i < 10000; i++) { s = f(s + o.a * i - o.b); } result = s
std::vector<uint8_t> LoopScript()
{
    using tools::Avm1Assembler;
    Avm1Assembler a;
    a.ConstantPool({"o", "a", "b", "f", "s", "i", "result"});
    a.PushConstant(0)
        .PushConstant(1)
        .PushInt(3)
        .PushConstant(2)
        .PushInt(2)
        .PushInt(2)
        .InitObject()
        .SetVariable();
    Avm1Assembler f;
    f.PushRegister(1).PushInt(1).Add2().Return();
    // As compilers write it: what the body does not use is suppressed.
    a.DefineFunction2("f", 2, tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper,
                      {{1, "x"}}, f);
    a.PushConstant(4).PushInt(0).SetVariable();
    a.PushConstant(5).PushInt(0).SetVariable();
    a.Label("loop");
    a.PushConstant(5).GetVariable().PushInt(kIterations).Less2().Not().If("done");
    a.PushConstant(4);
    a.PushConstant(4).GetVariable();
    a.PushConstant(0).GetVariable().PushConstant(1).GetMember();
    a.PushConstant(5).GetVariable().Multiply().Add2();
    a.PushConstant(0).GetVariable().PushConstant(2).GetMember().Subtract();
    a.PushInt(1).PushConstant(3).CallFunction();
    a.SetVariable();
    a.PushConstant(5).PushConstant(5).GetVariable().Increment().SetVariable();
    a.Jump("loop");
    a.Label("done");
    a.PushConstant(6).PushConstant(4).GetVariable().SetVariable();
    return a.Take();
}

struct loop_object
{
    double a = 3, b = 2;
};

double __attribute__((noinline)) f(double x)
{
    return x + 1;
}

// One run of the C++ loop, in ns.
double CppLoopNs(const loop_object& o)
{
    const auto start = std::chrono::steady_clock::now();
    double s = 0;
    for (int i = 0; i < kIterations; ++i)
    {
        s = f(s + o.a * i - o.b);
        benchmark::DoNotOptimize(s);
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(s);
    s_best_cpp_ns = std::min(s_best_cpp_ns, ns);
    return ns;
}

void BM_Avm1Loop(benchmark::State& state)
{
    tools::SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    w.ShowFrame();
    const std::vector<uint8_t> swf = w.Fws();
    gameswf::smart_ptr<gameswf::movie_definition> movie =
        gameswf::create_movie_from_memory(swf.data(), swf.size());
    gameswf::smart_ptr<gameswf::root> root = new gameswf::root(movie.get_ptr());
    root->advance(0.f, false);
    const std::vector<uint8_t> code = LoopScript();
    long actions = 0;
    loop_object o;
    benchmark::DoNotOptimize(o);
    double scriptNs = 0.0, cppNs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        gameswf::action_interpreter::execute(root->get_root_movie(), code.data(), code.size());
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        s_best_script_ns = std::min(s_best_script_ns, ns);
        scriptNs += ns;
        state.SetIterationTime(ns * 1e-9);
        actions += root->get_global()->m_action_count;
        cppNs += CppLoopNs(o);
    }
    state.counters["ratio"] = cppNs > 0.0 ? scriptNs / cppNs : 0.0;
    gameswf::as_value result;
    root->get_root_movie()->get_local("result", &result);
    if (result.to_number() != 149975000.0) // the sum over i of 3 i - 2 + 1
        state.SkipWithError("the script computed a wrong result");
    state.counters["actions_per_us"] =
        benchmark::Counter(static_cast<double>(actions) / 1e6, benchmark::Counter::kIsRate);
    state.counters["loops_per_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kIterations / 1e6, benchmark::Counter::kIsRate);
}

void BM_CppLoop(benchmark::State& state)
{
    loop_object o;
    benchmark::DoNotOptimize(o);
    for (auto _ : state)
        CppLoopNs(o);
    state.counters["loops_per_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kIterations / 1e6, benchmark::Counter::kIsRate);
}

constexpr int kShapes = 200;

// draw() on the root: d.clear(); then for each i < 200 a 20 px square at
// (i % 20 * 24, i / 20 * 30) filled and outlined (i in register 1).
std::vector<uint8_t> DrawingScript()
{
    using tools::Avm1Assembler;
    Avm1Assembler body;
    body.PushInt(0).PushString("d").GetVariable().PushString("clear").CallMethod().Pop();
    body.PushInt(0).StoreRegister(1).Pop();
    body.Label("loop");
    body.PushRegister(1).PushInt(kShapes).Less2().Not().If("done");
    const auto call = [&](const char* method, std::initializer_list<double> args, bool with_xy)
    {
        // Arguments are pushed last first; x and y of the square come from register 1.
        for (auto it = std::rbegin(args); it != std::rend(args); ++it)
            body.PushDouble(*it);
        int count = static_cast<int>(args.size());
        if (with_xy)
        {
            body.PushRegister(1).PushInt(20).Divide().ToInteger().PushInt(30).Multiply(); // y
            body.PushRegister(1).PushInt(20).Modulo().PushInt(24).Multiply();             // x
            count += 2;
        }
        body.PushInt(count).PushString("d").GetVariable().PushString(method).CallMethod().Pop();
    };
    call("lineStyle", {2, 0x000000, 100}, false);
    call("beginFill", {0xFF8000, 100}, false);
    call("moveTo", {}, true);
    // The square's corners relative to its origin: lineTo(x + dx, y + dy).
    for (const auto& [dx, dy] : {std::pair<int, int>{20, 0}, {20, 20}, {0, 20}, {0, 0}})
    {
        body.PushRegister(1).PushInt(20).Divide().ToInteger().PushInt(30).Multiply().PushInt(dy).Add2();
        body.PushRegister(1).PushInt(20).Modulo().PushInt(24).Multiply().PushInt(dx).Add2();
        body.PushInt(2).PushString("d").GetVariable().PushString("lineTo").CallMethod().Pop();
    }
    call("endFill", {}, false);
    body.PushRegister(1).Increment().StoreRegister(1).Pop().Jump("loop");
    body.Label("done");
    Avm1Assembler a;
    a.DefineFunction2("draw", 2, tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper, {},
                      body);
    a.PushInt(1).PushString("d").PushInt(2).PushString("this").GetVariable().PushString(
        "createEmptyMovieClip");
    a.CallMethod().Pop().Stop();
    return a.Take();
}

void BM_DrawingApiFrame(benchmark::State& state)
{
    testsupport::EglContext gl(480, 320);
    if (!gl.Ok())
    {
        state.SkipWithError("no headless EGL context");
        return;
    }
    render_handler_irrlicht back_end(nullptr);
    gameswf::set_render_handler(&back_end);
    {
        tools::SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
        w.Tag(tools::kSwfDoAction, DrawingScript());
        w.ShowFrame();
        const std::vector<uint8_t> swf = w.Fws();
        gameswf::smart_ptr<gameswf::player> player = new gameswf::player(nullptr);
        gameswf::smart_ptr<gameswf::movie_definition> movie =
            gameswf::create_movie_from_memory(swf.data(), swf.size());
        gameswf::smart_ptr<gameswf::root> root = player->create_root(movie.get_ptr());
        root->set_display_viewport(0, 0, 480, 320);
        root->advance(0.f, false);
        tools::Avm1Assembler call;
        call.PushInt(0).PushString("draw").CallFunction().Pop();
        const std::vector<uint8_t> code = call.Take();
        long draw_calls = 0, frames = 0;
        for (auto _ : state)
        {
            gameswf::action_interpreter::execute(root->get_root_movie(), code.data(), code.size());
            back_end.reset_statistics();
            root->display();
            glFinish();
            draw_calls += back_end.get_statistics().draw_calls;
            ++frames;
        }
        if (frames)
            state.counters["draw_calls"] = static_cast<double>(draw_calls) / static_cast<double>(frames);
        state.counters["shapes"] = kShapes;
        gameswf::as_value bounds;
        if (!root->get_variable("d._width", &bounds) || !(bounds.to_number() > 400.0))
            state.SkipWithError("the shapes were not drawn");
    }
    gameswf::set_render_handler(nullptr);
}

BENCHMARK(BM_Avm1Loop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CppLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingApiFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_best_cpp_ns == std::numeric_limits<double>::max() ||
        s_best_script_ns == std::numeric_limits<double>::max())
        std::printf("script loop / C++ loop: not measured\n");
    else
        std::printf("script loop / C++ loop: %.0f (fastest runs: %.0f us and %.1f us)\n",
                    s_best_script_ns / s_best_cpp_ns, s_best_script_ns / 1000.0, s_best_cpp_ns / 1000.0);
    return 0;
}
