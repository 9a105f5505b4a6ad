// The ActionScript subset as a table of small scripts run on a generated movie,
// FSCommands reaching the callback, calls and members from C++, and malformed
// action records that stop their script without harm.
#include "RuntimeFixtures.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace tools;
using namespace gameswf_test;
using gameswf::as_value;
using Code = std::vector<uint8_t>;

// File-wide because the log callback receives only the text, with no pointer through which a test
// could pass its own list.
std::vector<std::string> g_log;
void CaptureLog(const char* text)
{
    g_log.push_back(text);
}

// Raw action helpers for the records the assembler does not write.
Code Body(Avm1Assembler& a)
{
    // The last byte is cut so that pieces can be chained: an End action left in the middle would
    // stop the script before the pieces after it. Join puts a single End back at the close.
    Code c = a.Take();
    c.pop_back(); // the End action
    return c;
}

Code Record(uint8_t op, const Code& payload)
{
    // The header is the opcode and a 16-bit payload length, low byte first. The pool {"r",
    // "pooled"} has a payload of 2 + 2 + 7 = 11 bytes, so its record starts 0x88, 11, 0.
    Code c{op, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
    c.insert(c.end(), payload.begin(), payload.end());
    return c;
}

Code Strings(std::initializer_list<std::string> list)
{
    Code c;
    for (const auto& s : list)
    {
        c.insert(c.end(), s.begin(), s.end());
        // The terminating zero is part of the format: readers find the start of the next string by
        // it, so an empty name still takes one byte.
        c.push_back(0);
    }
    return c;
}

Code ConstantPool(std::initializer_list<std::string> list)
{
    // The count is a 16-bit field whose high byte is fixed at 0, so a pool built here can hold at
    // most 255 strings.
    Code payload{static_cast<uint8_t>(list.size()), 0};
    const Code s = Strings(list);
    payload.insert(payload.end(), s.begin(), s.end());
    return Record(0x88, payload);
}

// DefineFunction with its body following the record.
Code Function(const std::string& name, std::initializer_list<std::string> params, Avm1Assembler& body)
{
    // The End action is dropped because the stated code size, not an End, marks where the body
    // stops and the caller's actions resume.
    const Code code = Body(body);
    Code payload = Strings({name});
    payload.push_back(static_cast<uint8_t>(params.size()));
    payload.push_back(0);
    const Code p = Strings(params);
    payload.insert(payload.end(), p.begin(), p.end());
    // The record length covers only the header fields, and the body is counted here separately.
    // For "add" with parameters "a" and "b" the payload is 4 + 2 + 4 + 2 = 12 bytes, with the body
    // directly behind it.
    payload.push_back(static_cast<uint8_t>(code.size()));
    payload.push_back(static_cast<uint8_t>(code.size() >> 8));
    Code c = Record(0x9B, payload);
    c.insert(c.end(), code.begin(), code.end());
    return c;
}

Code Join(std::initializer_list<Code> parts)
{
    Code c;
    for (const auto& p : parts)
        c.insert(c.end(), p.begin(), p.end());
    // The one End action of the joined script; the parts come from helpers that leave it out.
    c.push_back(0);
    return c;
}

// Fits only opcodes below 0x80, which stand alone. From 0x80 up the format expects a length after
// the opcode, so those go through Record.
Code Op(uint8_t op)
{
    return {op};
}

// The last two are 0x80 or above and need Record with a payload; the others are written bare,
// through Op or through Raw with an empty payload.
constexpr uint8_t kSubtract = 0x0B, kMultiply = 0x0C, kStringEquals = 0x13, kDefineLocal = 0x3C,
                  kDefineLocal2 = 0x41, kLess2 = 0x48, kPushDuplicate = 0x4C, kStrictEquals = 0x66,
                  kGotoFrame2 = 0x9F, kGetUrl2 = 0x9A;

// Root: "clip" (sprite 10: frames 0 and 1, label "end" on 1, stopped) holding
// "inner" (sprite 11), and the text field "field".
std::vector<uint8_t> ScriptMovie()
{
    SwfWriter w(8, kStage, 24.f);
    // Sprite 11 is defined before sprite 10 because the timeline of 10 places it by id, and a
    // character has to be defined before it is placed.
    TagList inner;
    inner.ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(11, inner.Take(), -1));
    Avm1Assembler stop;
    stop.Stop();
    TagList clip;
    // The stop action in the first frame holds the clip there, so scripts start with _currentframe
    // at 1 and only their own gotos move it.
    clip.Action(stop).Tag(kSwfPlaceObject2, Place(1, 11, "inner")).ShowFrame();
    // The label is written before the ShowFrame that closes the second frame, so "end" means index
    // 1 in C++ and _currentframe 2 in script.
    clip.Tag(kSwfFrameLabel, FrameLabelTag("end")).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, clip.Take(), -1));
    SwfEditText t;
    t.id = 12;
    t.bounds = {0, 4000, 0, 400};
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    w.Tag(kSwfPlaceObject2, Place(1, 10, "clip"));
    w.Tag(kSwfPlaceObject2, Place(2, 12, "field"));
    w.ShowFrame();
    return w.Fws();
}

// A row of the table. The code is a function rather than ready bytes, so a row's script is
// assembled only when the test reaches it.
struct ScriptCase
{
    const char* name;
    const char* target; // clip the script runs on ("" the root movie clip)
    Code (*code)();
    // Only the text form is compared, so the number 42 and the string "42" would both satisfy a
    // row that expects "42".
    const char* expected; // the target's variable "r" as text
};

// Builds var = value. SetVariable (0x1D) takes the value from the top of the stack and the name
// from beneath it, so the name goes first and the value code must leave exactly one result.
Code Set(const char* var, Avm1Assembler& value)
{
    Avm1Assembler a;
    a.PushString(var);
    return Join({Body(a), Body(value), Op(0x1D)});
}

// Rows leave their result in "r" and share nothing, since each one runs on a freshly built movie.
// A new row therefore cannot rely on variables or frames set by an earlier one.
const ScriptCase kScripts[] = {
    {"push and set", "",
     []
     {
         Avm1Assembler v;
         v.PushInt(42);
         return Set("r", v);
     },
     "42"},
    {"constant pool", "",
     [] {
         // Push type 8 is a one-byte index into the pool, so {8, 0, 8, 1} pushes "r" and then
         // "pooled". The pool record has to run first, or the indices have nothing to refer to.
         return Join({ConstantPool({"r", "pooled"}), Record(0x96, {8, 0, 8, 1}), Op(0x1D)});
     },
     "pooled"},
    {"add numbers", "",
     []
     {
         Avm1Assembler v;
         v.PushInt(1).PushFloat(2.5f).Add2();
         return Set("r", v);
     },
     "3.5"},
    {"add string", "",
     []
     {
         Avm1Assembler v;
         v.PushString("a").PushInt(1).Add2();
         return Set("r", v);
     },
     "a1"},
    {"undefined text", "",
     []
     {
         // Reading a name that was never set pushes undefined, and the string operand turns the
         // addition into concatenation.
         Avm1Assembler v;
         v.PushString("a").PushString("nothing").GetVariable().Add2();
         return Set("r", v);
     },
     "aundefined"},
    {"subtract multiply", "",
     []
     {
         // The operand pushed first is the left one: 10 - 4 = 6, then 6 * 2.5 = 15. With swapped
         // operands the result would be -15.
         Avm1Assembler a, b;
         a.PushInt(10).PushInt(4);
         b.PushFloat(2.5f);
         Avm1Assembler r;
         r.PushString("r");
         return Join({Body(r), Body(a), Op(kSubtract), Body(b), Op(kMultiply), Op(0x1D)});
     },
     "15"},
    {"less numbers", "",
     []
     {
         Avm1Assembler a, r;
         r.PushString("r");
         // 2 and 10 are chosen because a comparison as text would give the opposite answer: "2"
         // sorts after "10".
         a.PushInt(2).PushInt(10);
         return Join({Body(r), Body(a), Op(kLess2), Op(0x1D)});
     },
     "true"},
    {"less strings", "",
     []
     {
         Avm1Assembler a, r;
         r.PushString("r");
         a.PushString("b").PushString("a");
         return Join({Body(r), Body(a), Op(kLess2), Op(0x1D)});
     },
     "false"},
    {"equals loose", "",
     []
     {
         Avm1Assembler v;
         // Both comparisons, "1" == 1 and undefined == null, give true, and adding two booleans is
         // numeric: 1 + 1 = 2. If either failed, the sum would be 1.
         v.PushString("1").PushInt(1).Equals2().PushUndefined().PushNull().Equals2().Add2();
         return Set("r", v);
     },
     "2"},
    {"strict equals", "",
     []
     {
         Avm1Assembler a, r;
         r.PushString("r");
         // The same operands that are loosely equal in the row above; here the differing types
         // alone decide the result.
         a.PushString("1").PushInt(1);
         return Join({Body(r), Body(a), Op(kStrictEquals), Op(0x1D)});
     },
     "false"},
    {"string equals", "",
     []
     {
         Avm1Assembler a, r;
         r.PushString("r");
         a.PushString("ab").PushString("ab");
         return Join({Body(r), Body(a), Op(kStringEquals), Op(0x1D)});
     },
     "true"},
    {"not", "",
     []
     {
         Avm1Assembler v;
         v.PushInt(0).Not();
         return Set("r", v);
     },
     "true"},
    {"loop with if and jump", "",
     []
     {
         Avm1Assembler a;
         a.PushString("i").PushInt(0).SetVariable().PushString("s").PushInt(0).SetVariable();
         // If leaves the loop when its operand is true, so the test i < 5 is inverted by Not. The
         // body runs for i = 0 to 4, giving 0 + 1 + 2 + 3 + 4 = 10.
         a.Label("loop").PushString("i").GetVariable().PushInt(5).Raw(kLess2, {}).Not().If("done");
         // The first "s" is the destination name and waits under the sum; the second one is
         // consumed by GetVariable.
         a.PushString("s").PushString("s").GetVariable().PushString("i").GetVariable().Add2().SetVariable();
         a.PushString("i").PushString("i").GetVariable().PushInt(1).Add2().SetVariable().Jump("loop");
         a.Label("done").PushString("r").PushString("s").GetVariable().SetVariable();
         // Take is used whole because a single assembler wrote the script, so its End action is
         // already in the right place.
         return a.Take();
     },
     "10"},
    {"duplicate and pop", "",
     []
     {
         Avm1Assembler a, b;
         // The stack goes "r", 7, 7, then "r", 14. The 99 is pushed and dropped again, so
         // SetVariable still finds 14 above the name.
         a.PushString("r").PushInt(7);
         b.Add2().PushInt(99).Pop();
         return Join({Body(a), Op(kPushDuplicate), Body(b), Op(0x1D)});
     },
     "14"},
    {"function call and return", "",
     []
     {
         Avm1Assembler body, call;
         body.PushString("a").GetVariable().PushString("b").GetVariable().Add2().Return();
         // Arguments are pushed last to first, then their count, then the function name: here b =
         // 3, a = 2, count 2. The result replaces them above "r".
         call.PushString("r").PushInt(3).PushInt(2).PushInt(2).PushString("add").CallFunction().SetVariable();
         return Join({Function("add", {"a", "b"}, body), Body(call)});
     },
     "5"},
    {"locals stay in the function", "",
     []
     {
         // function f() { var x = 5; var y; y = 1; return x + y; }  r = f() + "|" + x + y
         Avm1Assembler body, call;
         body.PushString("x").PushInt(5).Raw(kDefineLocal, {}).PushString("y").Raw(kDefineLocal2, {});
         // A plain assignment has to find the y declared just before it. If it wrote to the
         // timeline instead, the read of y after the call would give 1 rather than undefined.
         body.PushString("y").PushInt(1).SetVariable();
         body.PushString("x").GetVariable().PushString("y").GetVariable().Add2().Return();
         call.PushString("r").PushInt(0).PushString("f").CallFunction().PushString("|").Add2();
         call.PushString("x").GetVariable().Add2().PushString("y").GetVariable().Add2().SetVariable();
         return Join({Function("f", {}, body), Body(call)});
     },
     "6|undefinedundefined"},
    {"method with this", "",
     []
     {
         Avm1Assembler body, define, call, read;
         body.PushString("this").GetVariable().PushString("val").PushString("v").GetVariable().SetMember();
         // Leaves the clip and the member name on the stack. The function definition that follows
         // has no name and so pushes the function as a value, and SetMember (0x4F) then takes all
         // three.
         define.PushString("clip").GetVariable().PushString("setv");
         // The method returns nothing useful, but CallMethod still pushes a result, which Pop
         // removes.
         call.PushInt(9).PushInt(1).PushString("clip").GetVariable().PushString("setv").CallMethod().Pop();
         // Reading the value through the clip's path shows that "this" inside the method was the
         // clip and not the root the script runs on.
         read.PushString("r").PushString("clip.val").GetVariable().SetVariable();
         return Join({Body(define), Function("", {"v"}, body), Op(0x4F), Body(call), Body(read)});
     },
     "9"},
    {"properties", "",
     []
     {
         Avm1Assembler a;
         a.PushString("clip").GetVariable().PushString("_x").PushInt(30).SetMember();
         a.PushString("clip").GetVariable().PushString("_xscale").PushInt(50).SetMember();
         a.PushString("clip").GetVariable().PushString("_alpha").PushInt(25).SetMember();
         a.PushString("r");
         for (const char* p :
              {"_x", "_xscale", "_alpha", "_visible", "_name", "_totalframes", "_currentframe"})
         {
             a.PushString("clip").GetVariable().PushString(p).GetMember();
             // For the first property only "r" lies below the value, and an Add2 there would
             // swallow the variable name. Later values are appended to the text built so far.
             if (std::string(p) != "_x")
                 a.Add2();
             a.PushString(",").Add2();
         }
         a.SetVariable();
         return Join({Body(a)});
     },
     "30,50,25,true,clip,2,1,"},
    {"rotation and visibility", "",
     []
     {
         Avm1Assembler a;
         a.PushString("clip.inner._rotation").PushInt(90).SetVariable();
         a.PushString("clip.inner._visible").PushBool(false).SetVariable();
         a.PushString("clip.enabled").PushBool(false).SetVariable();
         // The space is added before the next value so that the sum is already text; 90 + false on
         // its own would be a numeric addition.
         a.PushString("r").PushString("clip.inner._rotation").GetVariable().PushString(" ").Add2();
         a.PushString("clip.inner._visible").GetVariable().Add2().PushString(" ").Add2();
         a.PushString("clip.enabled").GetVariable().Add2().SetVariable();
         return Join({Body(a)});
     },
     "90 false false"},
    {"paths", "",
     []
     {
         Avm1Assembler a;
         // Written with a dot path and read back below with a slash path and a colon, so both
         // notations must lead to the same variable.
         a.PushString("_root.clip.inner.v").PushString("deep").SetVariable();
         a.PushString("r")
             .PushString("/clip/inner:v")
             .GetVariable()
             .PushString("clip.inner._parent._name")
             .GetVariable()
             .Add2()
             .PushString("this._totalframes")
             .GetVariable()
             .Add2();
         // The same parent name again, this time step by step through clip values and GetMember
         // instead of one path string.
         a.PushString("_root.clip.inner")
             .GetVariable()
             .PushString("_parent")
             .GetMember()
             .PushString("_name")
             .GetMember()
             .Add2()
             .SetVariable();
         return Join({Body(a)});
     },
     "deepclip1clip"},
    {"parent from a clip", "clip",
     []
     {
         Avm1Assembler a;
         // This script runs on "clip", so _parent is the root movie clip; the bare name "inner"
         // further down is looked up among the clip's own children.
         a.PushString("_parent.fromClip").PushString("up").SetVariable();
         a.PushString("r")
             .PushString("_root.fromClip")
             .GetVariable()
             .PushString("inner")
             .GetVariable()
             .PushString("_name")
             .GetMember()
             .Add2()
             .SetVariable();
         return Join({Body(a)});
     },
     "upinner"},
    {"movie clip methods", "",
     []
     {
         Avm1Assembler a;
         a.PushString("end")
             .PushInt(1)
             .PushString("clip")
             .GetVariable()
             .PushString("gotoAndStop")
             .CallMethod()
             .Pop();
         // The frame numbers stay numbers, so Add2 sums them: 2 after the label, 1 after
         // prevFrame, 2 after gotoAndPlay(2).
         a.PushString("r").PushString("clip._currentframe").GetVariable();
         a.PushInt(0).PushString("clip").GetVariable().PushString("prevFrame").CallMethod().Pop();
         a.PushString("clip._currentframe").GetVariable().Add2();
         a.PushInt(2)
             .PushInt(1)
             .PushString("clip")
             .GetVariable()
             .PushString("gotoAndPlay")
             .CallMethod()
             .Pop();
         a.PushString("clip._currentframe").GetVariable().Add2().SetVariable();
         return Join({Body(a)});
     },
     "5"}, // 2 + 1 + 2
    {"frame actions on the timeline", "clip",
     []
     {
         Avm1Assembler a, b, c;
         // GotoFrame 1, a missing label (ignored), PrevFrame, GotoFrame2 "end".
         a.GotoFrame(1).PushString("r").PushString("_currentframe").GetVariable().SetVariable();
         a.GotoLabel("missing").PrevFrame();
         b.PushString("r")
             .PushString("r")
             .GetVariable()
             .PushString("_currentframe")
             .GetVariable()
             .Add2()
             .SetVariable()
             .PushString("end");
         // The "end" pushed before this piece is the operand of GotoFrame2, which pops it and must
         // leave the stack empty for these actions.
         c.PushString("r")
             .PushString("r")
             .GetVariable()
             .PushString("_currentframe")
             .GetVariable()
             .Add2()
             .SetVariable();
         return Join({Body(a), Body(b), Record(kGotoFrame2, {1}), Body(c)});
     },
     "5"}, // frame 2, then 1 after PrevFrame, then 2 from GotoFrame2
    {"edit text from script", "",
     []
     {
         Avm1Assembler a;
         // Assigning htmlText parses the markup, so text reads back without the font tag and with
         // the entity decoded to "&".
         a.PushString("field.htmlText").PushString("<font color='#ff0000'>x&amp;y</font>").SetVariable();
         a.PushString("r").PushString("field.text").GetVariable().PushString("|").Add2();
         a.PushString("field.text").PushString("plain").SetVariable();
         a.PushString("field.htmlText").GetVariable().Add2().SetVariable();
         return Join({Body(a)});
     },
     "x&y|plain"},
};

class ActionScriptTest : public ::testing::Test
{
protected:
    // The list outlives each test, so lines from an earlier one would otherwise satisfy checks
    // that something was logged.
    void SetUp() override { g_log.clear(); }

    // As a fixture member the hook is in place before the test body starts, so messages from
    // loading the movie are captured too.
    ScopedHook<gameswf::log_callback> m_log{gameswf::get_log_callback, gameswf::register_log_callback,
                                            CaptureLog};
};

TEST_F(ActionScriptTest, ScriptTable)
{
    for (const ScriptCase& c : kScripts)
    {
        SCOPED_TRACE(c.name);
        PlayedMovie m(ScriptMovie());
        m.root->advance(0.f, false);
        // An empty target name selects the root movie clip instead of a lookup by path.
        gameswf::sprite_instance* target = *c.target ? m.Find(c.target)->to_sprite() : m.Movie();
        ASSERT_NE(target, nullptr);
        const Code code = c.code();
        gameswf::action_interpreter::execute(target, code.data(), code.size());
        as_value r;
        target->get_local("r", &r);
        // EXPECT lets the remaining rows run after a mismatch; the ASSERT above ends the whole
        // table.
        EXPECT_EQ(r.to_string(), c.expected);
    }
}

TEST_F(ActionScriptTest, TraceAndFsCommandsReachTheirCallbacks)
{
    struct Command
    {
        gameswf::character* clip;
        // Held as strings so that the checks after the script do not depend on how long the
        // pointers given to the callback stay valid.
        std::string command, argument;
    };
    // Static because a lambda used as a plain function pointer cannot capture a local. It keeps
    // its contents between runs of the test, hence the clear.
    static std::vector<Command> commands;
    commands.clear();
    ScopedHook<gameswf::fscommand_callback> hook(
        gameswf::get_fscommand_callback, gameswf::register_fscommand_callback,
        [](gameswf::character* clip, const char* command, const char* arg) {
            commands.push_back({clip, command, arg});
        });
    PlayedMovie m(ScriptMovie());
    m.root->advance(0.f, false);
    Avm1Assembler a, b;
    // The ordinary GetUrl must not reach the FSCommand hook, which is why exactly two commands are
    // expected below.
    a.PushString("hello").Trace().FsCommand("quit", "now").GetUrl("http://example.invalid/", "_blank");
    // GetUrl2 takes its address and target from the stack. The part after "FSCommand:" arrives as
    // the command and the target string as its argument.
    b.PushString("FSCommand:menu").PushString("options");
    const Code code = Join({Body(a), Body(b), Record(kGetUrl2, {0})});
    gameswf::sprite_instance* clip = m.Find("clip")->to_sprite();
    gameswf::action_interpreter::execute(clip, code.data(), code.size());
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].clip, clip);
    EXPECT_EQ(commands[0].command, "quit");
    EXPECT_EQ(commands[0].argument, "now");
    EXPECT_EQ(commands[1].command, "menu");
    EXPECT_EQ(commands[1].argument, "options");
    ASSERT_FALSE(g_log.empty());
    // With no trace hook set in this test, trace text arrives at the log hook with a newline
    // added. It is the first action, so it is the first line.
    EXPECT_EQ(g_log.front(), "hello\n");
}

TEST_F(ActionScriptTest, CallsMembersAndVariablesFromCpp)
{
    PlayedMovie m(ScriptMovie());
    m.root->advance(0.f, false);
    Avm1Assembler body, define;
    body.PushString("a").GetVariable().PushString("b").GetVariable().Add2().Return();
    define.PushString("clip").GetVariable().PushString("sum");
    const Code code = Join({Body(define), Function("", {"a", "b"}, body), Op(0x4F)});
    gameswf::action_interpreter::execute(m.Movie(), code.data(), code.size());

    gameswf::character* clip = m.Find("clip");
    // From C++ the arguments are given in parameter order: a = 2 and b = "x" make "2x", while a
    // reversed order would make "x2".
    const as_value args[] = {as_value(2), as_value("x")};
    as_value result;
    EXPECT_TRUE(gameswf::action_interpreter::call_method(clip, "sum", args, 2, &result));
    EXPECT_EQ(result.to_string(), "2x");
    // Only the first argument, 2, is passed. Script frames count from 1, so get_current_frame then
    // gives 1.
    EXPECT_TRUE(gameswf::action_interpreter::call_method(clip, "gotoAndStop", args, 1, &result));
    EXPECT_EQ(clip->to_sprite()->get_current_frame(), 1);
    EXPECT_FALSE(gameswf::action_interpreter::call_method(clip, "missing", args, 0, &result));
    EXPECT_TRUE(result.is_undefined());

    EXPECT_TRUE(m.root->set_variable("_root.PrevMenuClass", as_value("MenuMain")));
    as_value v;
    ASSERT_TRUE(m.root->get_variable("_root.PrevMenuClass", &v));
    EXPECT_EQ(v.to_string(), "MenuMain");
    // A local set directly on the sprite is found through a path from the root, so both interfaces
    // work on the same variables.
    clip->to_sprite()->set_local("count", as_value(3));
    ASSERT_TRUE(m.root->get_variable("clip.count", &v));
    EXPECT_EQ(v.to_number(), 3.0);
    EXPECT_FALSE(m.root->get_variable("nowhere.count", &v));
    EXPECT_EQ(m.root->find_target("_root.clip.inner"), m.Find("clip.inner"));
    EXPECT_EQ(m.root->find_target("clip.nothing"), nullptr);
}

TEST_F(ActionScriptTest, MalformedRecordsStopTheirScript)
{
    struct Broken
    {
        const char* name;
        Code code;
    };
    // Each entry breaks one rule of the format. The first claims 40 payload bytes where 2 follow;
    // the branch goes 0x4000 bytes ahead; the function claims a 50-byte body where 1 byte is left.
    // The endless loop jumps by 0xFFFB, which is -5, the length of the jump record itself, so it
    // lands on itself and the interpreter has to end it.
    const Broken cases[] = {
        {"record longer than the buffer", {0x96, 40, 0, 0, 'a'}},
        {"cut header", {0x96, 1}},
        {"unknown push type", {0x96, 2, 0, 42, 0, 0}},
        {"string without end", {0x96, 2, 0, 0, 'a'}},
        {"branch outside", {0x99, 2, 0, 0x00, 0x40, 0}},
        {"function body beyond the buffer", {0x9B, 5, 0, 0, 0, 0, 50, 0, 0}},
        {"endless loop", {0x99, 2, 0, 0xFB, 0xFF, 0}},
        {"pops on an empty stack", {0x1D, 0x4F, 0x52, 0x3D, 0x17, 0x47, 0}},
        {"unknown actions", {0x2A, 0xC0, 1, 0, 7, 0}},
    };
    PlayedMovie m(ScriptMovie());
    m.root->advance(0.f, false);
    for (const Broken& b : cases)
    {
        SCOPED_TRACE(b.name);
        // Nothing is expected of a single case except that execute returns. All cases share one
        // movie, so damage left by one would show in those after it.
        gameswf::action_interpreter::execute(m.Movie(), b.code.data(), b.code.size());
    }
    Avm1Assembler ok;
    ok.PushString("r").PushInt(1).SetVariable();
    const Code code = ok.Take();
    gameswf::action_interpreter::execute(m.Movie(), code.data(), code.size());
    // A sound script must still work on the movie that ran all the broken ones.
    EXPECT_EQ(m.Var("r"), "1");
    EXPECT_FALSE(g_log.empty());
}

} // namespace

namespace
{
using gameswf_test::RunScript;
using gameswf_test::TraceCapture;
using Lines = std::vector<std::string>;

// new Object() pushed with no arguments.
tools::Avm1Assembler& NewPlainObject(tools::Avm1Assembler& a)
{
    // The argument count goes below the class name, as in a function call.
    return a.PushInt(0).PushString("Object").NewObject();
}

TEST(ActionScriptFaultTest, PoppedTemporariesLiveThroughTheirAction)
{
    // trace(new Object().x) and new Object().x = 5: the popped object holds its
    // only reference while the member is read or written.
    tools::Avm1Assembler read;
    NewPlainObject(read).PushString("x").GetMember().Trace();
    EXPECT_EQ(RunScript(8, read), (Lines{"undefined"}));

    tools::Avm1Assembler write;
    NewPlainObject(write).PushString("x").PushInt(5).SetMember();
    NewPlainObject(write).PushString("y").GetMember().Trace();
    // Shows that the script went on past the member write on an object nothing else refers to.
    write.PushString("done").Trace();
    EXPECT_EQ(RunScript(8, write), (Lines{"undefined", "done"}));
}

TEST(ActionScriptFaultTest, FrameNumbersAreConvertedWithACheckedRule)
{
    // The clip "c" has three frames; each goto (by GotoFrame2 inside
    // tellTarget, then by gotoAndStop) is followed by a trace of its frame.
    struct Case
    {
        double frame;
        const char* expected;
    };
    // The order matters. The first row moves the clip to frame 2, and the rows expecting no goto
    // pass because it is still there; a row placed between them would change what they see.
    const Case cases[] = {
        {2.9, "2"},                                          // truncated
        {std::nan(""), "2"},                                 // no goto
        {INFINITY, "2"},     {-INFINITY, "2"}, {3e9, "2"},   // beyond the int range
        {-3e9, "2"},         {1.0, "1"},       {100.0, "3"}, // inside the range: the last frame
    };
    tools::Avm1Assembler a;
    Lines expected;
    // All rows run first through GotoFrame2 and then again through gotoAndStop. The second pass
    // begins on frame 3, and 2.9 brings the clip back to frame 2 before the rows that depend on
    // it.
    for (bool method : {false, true})
        for (const Case& c : cases)
        {
            if (method)
                a.PushDouble(c.frame).PushInt(1).PushString("c").GetVariable().PushString("gotoAndStop");
            if (method)
                a.CallMethod().Pop();
            else
                a.SetTarget("c").PushDouble(c.frame).GotoFrame2(false).SetTarget("");
            // The target was reset before this read, so the path "c" is resolved from the main
            // timeline and not from inside the clip.
            a.PushString("c._currentframe").GetVariable().Trace();
            expected.push_back(c.expected);
        }
    const auto clip = [](tools::SwfWriter& w)
    {
        TagList frames;
        frames.ShowFrame().ShowFrame().ShowFrame();
        w.Tag(kSwfDefineSprite, DefineSpriteTag(5, frames.Take(), -1));
        w.Tag(kSwfPlaceObject2, Place(1, 5, "c"));
    };
    EXPECT_EQ(RunScript(8, a, clip), expected);
}

TEST(ActionScriptFaultTest, EveryScriptAndFunctionCallHasItsOwnRegisters)
{
    // Two scripts of one frame: the second does not see the first's register;
    // a function call neither sees nor changes its caller's registers.
    tools::Avm1Assembler first;
    // StoreRegister leaves its value on the stack, so a Pop follows each one.
    first.PushInt(7).StoreRegister(0).Pop().PushInt(8).StoreRegister(1).Pop();
    tools::Avm1Assembler body;
    // Traces before writing: the first output shows that the caller's 8 is not visible here, and
    // the 99 must not appear in the caller's trace after the call.
    body.PushRegister(1).Trace().PushInt(99).StoreRegister(1).Pop();
    first.DefineFunction("f", {}, body).PushInt(0).PushString("f").CallFunction().Pop();
    first.PushRegister(1).Trace();
    tools::Avm1Assembler second;
    second.PushRegister(0).Trace();
    // Created before the movie, so the hooks are in place when its frame actions run, and still
    // alive for the check after the movie is gone.
    TraceCapture capture;
    {
        tools::SwfWriter w(8, kStage, 12.f);
        w.Tag(kSwfDoAction, first.Take());
        w.Tag(kSwfDoAction, second.Take());
        w.ShowFrame();
        PlayedMovie m(w.Fws());
        m.root->advance(0.f, false);
    }
    EXPECT_EQ(capture.traces, (Lines{"undefined", "8", "undefined"}));
}

TEST(ActionScriptFaultTest, TraceHasItsOwnHookWithoutACut)
{
    const std::string longText(5000, 'x');
    tools::Avm1Assembler a;
    // The missing label produces a message that does belong in the log, which proves the log hook
    // was working when the trace text is found absent from it.
    a.PushString(longText).Trace().GotoLabel("missing");
    const std::vector<uint8_t> movie = gameswf_test::ScriptMovie(8, a.Take());
    {
        TraceCapture capture;
        PlayedMovie m(movie);
        m.root->advance(0.f, false);
        ASSERT_EQ(capture.traces, (Lines{longText}));
        EXPECT_TRUE(capture.Logged("no frame labelled 'missing'"));
        EXPECT_FALSE(capture.Logged(longText));
    }
    // Without a trace hook the text reaches the log hook whole, as one line.
    TraceCapture capture;
    // Has to come after the capture is created, since the capture installs the trace hook that is
    // removed here.
    gameswf::register_trace_callback(nullptr);
    PlayedMovie m(movie);
    m.root->advance(0.f, false);
    EXPECT_TRUE(capture.traces.empty());
    // The newline is added only on the way to the log hook; the trace hook above received the 5000
    // characters alone.
    EXPECT_TRUE(capture.Logged(longText + "\n"));
}

} // namespace
