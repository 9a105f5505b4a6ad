// The interpreter on a loop-heavy script: 10,000 iterations of arithmetic,
// member reads and a function call, run as a movie's script; reported as
// actions per microsecond, beside the same loop written in C++ (the floor).
// "ratio" is the script's time over the C++ loop's, the two timed in turns
// in the same iterations (goal: 50 or less).
#include "Avm1Assembler.h"
#include "SwfWriter.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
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

BENCHMARK(BM_Avm1Loop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CppLoop)->Unit(benchmark::kMicrosecond);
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
