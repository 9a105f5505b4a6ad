// Scripts whose blocks the interpreter reads ahead once and runs many times:
// what they trace and log at malformed records, branches into records or out
// of blocks, a constant pool replaced while a loop runs, the action limit
// between actions run as one and at the block's end, comparisons taken by an
// If, and one buffer run at two SWF versions.
#include "RuntimeFixtures.h"

#include "gameswf/action_buffer.h"
#include "gameswf/action_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace tools;
using namespace gameswf_test;
using Code = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

constexpr uint8_t kUnknownRecord = 0xC0, kJumpCode = 0x99, kPushCode = 0x96;

// The bytes of a trace of s and an End action.
Code TraceAndEnd(const char* s)
{
    Avm1Assembler a;
    a.PushString(s).Trace();
    return a.Take();
}

// A trace of "a", with an End action or without.
Code TraceA(bool end)
{
    Avm1Assembler a;
    a.PushString("a").Trace();
    return end ? a.Take() : a.TakeBody();
}

// v1 = 1, v2 = 2, i = 0.
void SetVariables(Avm1Assembler& a)
{
    a.PushString("v1").PushInt(1).SetVariable();
    a.PushString("v2").PushInt(2).SetVariable();
    a.PushString("i").PushInt(0).SetVariable();
}

// i++; and a branch back to "loop" while i < 2.
void LoopTwice(Avm1Assembler& a)
{
    a.PushString("i").PushString("i").GetVariable().Increment().SetVariable();
    a.PushString("i").GetVariable().PushInt(2).Less2().If("loop");
}

struct RunResult
{
    Lines traces;
    Lines log;
};

// The script (its bytes as they are, End or not) as the first frame of a
// movie, run with the action limit given (0: the default).
RunResult RunWithLimit(const Code& script, long limit)
{
    const long previous = gameswf::action_interpreter::get_max_actions_per_run();
    gameswf::action_interpreter::set_max_actions_per_run(limit);
    RunResult result;
    {
        TraceCapture capture;
        {
            PlayedMovie m(ScriptMovie(8, script));
            if (m.root)
                m.root->advance(0.f, false);
        }
        result.traces = capture.traces;
        result.log = capture.log;
    }
    gameswf::action_interpreter::set_max_actions_per_run(previous);
    return result;
}

TEST(ReadAheadScriptTest, ScriptsTraceAndLogAsTheirRecordsSay)
{
    struct Case
    {
        const char* name;
        std::function<Code()> script;
        long limit;
        Lines traces;
        const char* logged; // a part of the one error line; null: no error line
    };
    const Case cases[] = {
        {"a record cut at the end runs what comes before",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().Bytes({kPushCode});
             return a.Take(); // 0x96 then the End byte: no room for a length
         },
         0,
         {"a"},
         "error: action record cut at "},
        {"a record longer than its buffer",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().Bytes({kPushCode, 9, 0, 7});
             return a.Take();
         },
         0,
         {"a"},
         "error: action record 0x96 longer than its buffer"},
        {"a Push item of no known type after a good one",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().Raw(kPushCode, {7, 1, 0, 0, 0, 42}).Trace();
             return a.Take();
         },
         0,
         {"a"},
         "error: bad Push record"},
        {"a Push string without its end",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().Raw(kPushCode, {0, 'b'}).Trace();
             return a.Take();
         },
         0,
         {"a"},
         "error: bad Push record"},
        {"a jump into a record runs the bytes there as actions",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace();
             a.Raw(kJumpCode, {3, 0}); // past the next record's header
             a.Raw(kUnknownRecord, TraceAndEnd("b"));
             a.PushString("not reached").Trace();
             return a.Take();
         },
         0,
         {"a", "b"},
         nullptr},
        {"a With body branches to an action after it",
         []
         {
             Avm1Assembler body;
             body.PushString("in").Trace();
             body.Raw(kJumpCode, {13, 0}); // over the 12-byte Push and the Trace
             Avm1Assembler a;
             a.PushInt(0).With(body).PushString("skipped").Trace().PushString("out").Trace();
             return a.Take();
         },
         0,
         {"in", "out"},
         nullptr},
        {"a With body branches into a record of its block",
         []
         {
             Avm1Assembler body;
             body.Raw(kJumpCode, {3, 0});
             Avm1Assembler a;
             a.PushInt(0).With(body).Raw(kUnknownRecord, TraceAndEnd("w"));
             a.PushString("not reached").Trace();
             return a.Take();
         },
         0,
         {"w"},
         nullptr},
        {"a branch outside the buffer",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().Raw(kJumpCode, {0x00, 0x40}).PushString("not reached").Trace();
             return a.Take();
         },
         0,
         {"a"},
         "error: branch outside its action buffer"},
        {"a constant pool replaced while a loop runs",
         []
         {
             Avm1Assembler a;
             SetVariables(a);
             a.ConstantPool({"v1", "v2"});
             a.Label("loop");
             a.PushConstant(1).GetVariable().Trace(); // v2, then the constant is gone
             a.PushConstant(1).Trace();
             a.PushConstant(0).Trace();
             a.ConstantPool({"v2"});
             LoopTwice(a);
             return a.Take();
         },
         0,
         {"2", "v2", "v1", "undefined", "undefined", "v2"},
         nullptr},
        {"the limit falls between a constant and the name action taking it",
         []
         {
             Avm1Assembler a;
             a.ConstantPool({"v"}).PushString("a").Trace().PushConstant(0).GetVariable().Trace();
             return a.Take();
         },
         4,
         {"a"},
         "error: ActionScript ran more than 4 actions, stopped"},
        {"a block ending with the limit reached ends without an error",
         [] { return TraceA(false); },
         2,
         {"a"},
         nullptr},
        {"a jump to the block's end with the limit reached",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().Jump("end").Label("end");
             return a.TakeBody();
         },
         3,
         {"a"},
         nullptr},
        {"the limit falls at the If after a comparison and a Not",
         []
         {
             Avm1Assembler a;
             a.PushString("a").Trace().PushInt(1).PushInt(2).Less2().Not().If("end");
             a.PushString("not reached").Trace().Label("end");
             return a.Take();
         },
         6,
         {"a"},
         "error: ActionScript ran more than 6 actions, stopped"},
        {"an End action past the limit is counted",
         [] { return TraceA(true); },
         2,
         {"a"},
         "error: ActionScript ran more than 2 actions, stopped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RunResult r = RunWithLimit(c.script(), c.limit);
        EXPECT_EQ(r.traces, c.traces);
        Lines errors;
        for (const std::string& line : r.log)
            if (line.rfind("error:", 0) == 0)
                errors.push_back(line);
        if (c.logged)
        {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        }
        else
            EXPECT_EQ(errors, Lines{});
    }
}

TEST(ReadAheadScriptTest, ComparisonsBranchAsTheirResults)
{
    // Each comparison of each pair (left pushed first), taken by an If alone
    // and after a Not: "T" when the If branches.
    struct Compare
    {
        const char* name;
        Avm1Assembler& (Avm1Assembler::*op)();
    };
    const Compare compares[] = {{"less", &Avm1Assembler::Less2},
                                {"greater", &Avm1Assembler::Greater},
                                {"equals", &Avm1Assembler::Equals2},
                                {"strict", &Avm1Assembler::StrictEquals}};
    const std::function<void(Avm1Assembler&)> pairs[] = {
        [](Avm1Assembler& a) { a.PushInt(1).PushInt(2); },
        [](Avm1Assembler& a) { a.PushInt(2).PushInt(1); },
        [](Avm1Assembler& a) { a.PushInt(2).PushDouble(2.0); },
        [](Avm1Assembler& a) { a.PushDouble(std::nan("")).PushInt(1); },
        [](Avm1Assembler& a) { a.PushString("2").PushInt(2); },
        [](Avm1Assembler& a) { a.PushString("1").PushInt(2); },
    };
    Avm1Assembler a;
    int label = 0;
    for (const Compare& c : compares)
        for (const auto& pair : pairs)
            for (const bool negated : {false, true})
            {
                const std::string taken = "t" + std::to_string(label), done = "d" + std::to_string(label);
                ++label;
                pair(a);
                (a.*c.op)();
                if (negated)
                    a.Not();
                a.If(taken).PushString("F").Trace().Jump(done);
                a.Label(taken).PushString("T").Trace().Label(done);
            }
    const Lines traces = RunScript(8, a);
    // By compare, pair and If alone / after a Not.
    const std::string expected = "TF"
                                 "FT"
                                 "FT"
                                 "FT"
                                 "FT"
                                 "TF" // less
                                 "FT"
                                 "TF"
                                 "FT"
                                 "FT"
                                 "FT"
                                 "FT" // greater
                                 "FT"
                                 "FT"
                                 "TF"
                                 "FT"
                                 "TF"
                                 "FT" // equals
                                 "FT"
                                 "FT"
                                 "TF"
                                 "FT"
                                 "FT"
                                 "FT"; // strict
    ASSERT_EQ(traces.size(), expected.size());
    for (size_t i = 0; i < traces.size(); ++i)
        EXPECT_EQ(traces[i], std::string(1, expected[i]))
            << compares[i / 12].name << " pair " << i % 12 / 2 << (i % 2 ? " after a Not" : "");
}

TEST(ReadAheadScriptTest, OneBufferRunsByTheRulesOfEachVersion)
{
    // Before SWF 6 strings are in the author's code page (read as Latin-1);
    // the same records run on a movie of each version, in turns.
    Avm1Assembler a;
    a.PushString("caf\xE9").Trace();
    const Code code = a.Take();
    gameswf::smart_ptr<gameswf::action_buffer> buffer = new gameswf::action_buffer(code.data(), code.size());
    TraceCapture capture;
    for (const int version : {5, 8, 5})
    {
        PlayedMovie m(ScriptMovie(version, Avm1Assembler().Take()));
        m.root->advance(0.f, false);
        gameswf::action_interpreter::execute(m.Movie(), buffer.get_ptr(), 0, code.size());
    }
    EXPECT_EQ(capture.traces, (Lines{"caf\xC3\xA9", "caf\xE9", "caf\xC3\xA9"}));
}

} // namespace
