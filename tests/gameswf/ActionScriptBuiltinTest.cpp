// The built-in classes and functions menus call, as tables of scripts with
// their trace lines: arrays and strings, Math, Number and the global
// functions, Date, and the classes that need the player's clock, keys or
// clips (setInterval, Key, Color, TextFormat, Stage, the network-less ones).
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;
using Lines = std::vector<std::string>;

void RunTable(const std::vector<TraceCase>& cases)
{
    for (const TraceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Avm1Assembler a;
        c.script(a);
        EXPECT_EQ(RunScript(c.version, a), c.expected);
    }
}

Emit Arr3()
{
    return Arr({N(3), N(1), N(2)});
}

TEST(ActionScriptBuiltinTest, ArraysAndStrings)
{
    const std::vector<TraceCase> cases = {
        {"push, pop, shift, unshift and length",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", Arr3());
             Trace(a, Method(V("x"), "push", {N(4), N(5)}));
             Trace(a, Join({Method(V("x"), "pop"), Method(V("x"), "shift"), Method(V("x"), "unshift", {N(0)}),
                            V("x")}));
             SetMem(a, V("x"), "length", N(2));
             Trace(a, Join({M(V("x"), "length"), V("x")}));
             SetMem(a, V("x"), "5", S("f"));
             Trace(a, Join({M(V("x"), "length"), M(V("x"), "5")}));
         },
         {"5", "5,3,4,0,1,2,4", "2,0,1", "6,f"}},
        {"splice, slice, concat, reverse and join",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", Arr({N(1), N(2), N(3), N(4), N(5)}));
             Trace(a, Method(V("x"), "splice", {N(1), N(2), S("a"), S("b"), S("c")}));
             Trace(a, V("x"));
             Trace(a, Method(V("x"), "slice", {N(-2)}));
             Trace(a, Method(V("x"), "slice", {N(1), N(3)}));
             Trace(a, Method(Method(Arr({N(1)}), "concat", {Arr({N(2), N(3)}), N(4)}), "join", {S("|")}));
             Trace(a, Method(Arr3(), "reverse"));
         },
         {"2,3", "1,a,b,c,4,5", "4,5", "a,b", "1|2|3|4", "2,1,3"}},
        {"sort by text, number, order and a compare function",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", Arr({N(10), N(9), N(100), N(1)}));
             Trace(a, Method(V("x"), "sort"));
             Trace(a, Method(V("x"), "sort", {N(16)}));
             Trace(a, Method(V("x"), "sort", {N(16 | 2)}));
             Trace(a, Method(Arr({S("b"), S("A"), S("c")}), "sort", {N(1)}));
             Trace(a, Method(Arr3(), "sort",
                             {Fn({"p", "q"}, [](Avm1Assembler& b)
                                 { Return(b, Op(V("q"), V("p"), &Avm1Assembler::Subtract)); })}));
             Trace(a, Method(Arr({N(2), N(2)}), "sort", {N(4)}));
             Trace(a, Method(Arr({S("b"), S("a")}), "sort", {N(8)}));
         },
         {"1,10,100,9", "1,9,10,100", "100,10,9,1", "A,b,c", "3,2,1", "0", "1,0"}},
        {"sortOn",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x",
                    Arr({Obj({{"n", S("b")}, {"v", N(2)}}), Obj({{"n", S("a")}, {"v", N(10)}}),
                         Obj({{"n", S("c")}, {"v", N(1)}})}));
             Do(a, Method(V("x"), "sortOn", {S("n")}));
             Trace(a, Join({M(M(V("x"), "0"), "n"), M(M(V("x"), "1"), "n"), M(M(V("x"), "2"), "n")}));
             Do(a, Method(V("x"), "sortOn", {S("v"), N(16)}));
             Trace(a, Join({M(M(V("x"), "0"), "v"), M(M(V("x"), "1"), "v"), M(M(V("x"), "2"), "v")}));
         },
         {"a,b,c", "1,2,10"}},
        {"string methods",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "s", S("Hello, World"));
             Trace(a, Join({M(V("s"), "length"), Method(V("s"), "charAt", {N(4)}),
                            Method(V("s"), "charCodeAt", {N(0)}), Method(V("s"), "indexOf", {S("o")}),
                            Method(V("s"), "indexOf", {S("o"), N(5)}),
                            Method(V("s"), "lastIndexOf", {S("o")}), Method(V("s"), "indexOf", {S("zz")})}));
             Trace(a, Join({Method(V("s"), "substr", {N(7), N(3)}), Method(V("s"), "substring", {N(5), N(0)}),
                            Method(V("s"), "slice", {N(-5), N(-1)}), Method(V("s"), "toUpperCase"),
                            Method(V("s"), "toLowerCase")}));
             Trace(a, Method(Method(V("s"), "split", {S(", ")}), "join", {S("|")}));
             Trace(a, Method(Method(S("abc"), "split", {S("")}), "join", {S("-")}));
             Trace(a, Join({Method(V("String"), "fromCharCode", {N(72), N(105)}),
                            Method(S("a"), "concat", {S("b"), N(1)}), Call("String", {N(5)}),
                            Un(New("String", {S("x")}), &Avm1Assembler::TypeOf)}));
         },
         {"12,o,72,4,8,8,-1", "Wor,Hello,Worl,HELLO, WORLD,hello, world", "Hello|World", "a-b-c",
          "Hi,ab1,5,object"}},
        {"text counts characters, not bytes",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "s", S("\xC3\xA9t\xC3\xA9")); // été
             Trace(a, Join({M(V("s"), "length"), Method(V("s"), "charCodeAt", {N(0)}),
                            Method(V("s"), "charAt", {N(2)}), Un(V("s"), &Avm1Assembler::MBStringLength),
                            Un(V("s"), &Avm1Assembler::StringLength)}));
         },
         {"3,233,\xC3\xA9,3,3"}},
        {"SWF 4 string actions",
         8,
         [](Avm1Assembler& a)
         {
             S("abcdef")(a);
             a.PushInt(2).PushInt(3).StringExtract().Trace();
             Trace(a, Un(S("A"), &Avm1Assembler::CharToAscii));
             Trace(a, Un(N(66), &Avm1Assembler::AsciiToChar));
             Trace(a, Join({Op(S("a"), S("b"), &Avm1Assembler::StringAdd),
                            Op(S("a"), S("b"), &Avm1Assembler::StringLess),
                            Op(S("a"), S("b"), &Avm1Assembler::StringGreater),
                            Op(S("a"), S("a"), &Avm1Assembler::StringEquals)}));
         },
         {"bcd", "65", "B", "ab,true,false,true"}},
    };
    RunTable(cases);
}

TEST(ActionScriptBuiltinTest, MathNumbersAndGlobalFunctions)
{
    const std::vector<TraceCase> cases = {
        {"Math",
         8,
         [](Avm1Assembler& a)
         {
             const Emit math = V("Math");
             Trace(a, Join({Method(math, "abs", {N(-3)}), Method(math, "floor", {N(2.7)}),
                            Method(math, "ceil", {N(2.1)}), Method(math, "round", {N(2.5)}),
                            Method(math, "round", {N(-2.5)}), Method(math, "max", {N(1), N(7), N(3)}),
                            Method(math, "min", {N(4), N(-1)}), Method(math, "pow", {N(2), N(10)}),
                            Method(math, "sqrt", {N(81)}), Method(math, "max")}));
             Trace(a, Join({Method(math, "round", {Op(M(math, "PI"), N(1000), &Avm1Assembler::Multiply)}),
                            Method(math, "round",
                                   {Op(Method(math, "atan2", {N(1), N(1)}), N(1000),
                                       &Avm1Assembler::Multiply)})}));
             SetVar(a, "r", Method(math, "random"));
             Trace(a, Op(Op(V("r"), N(0), &Avm1Assembler::Less2), Op(V("r"), N(1), &Avm1Assembler::Less2),
                         &Avm1Assembler::StrictEquals));
         },
         {"3,2,3,3,-2,7,-1,1024,9,-Infinity", "3142,785", "false"}},
        {"Number and Boolean",
         8,
         [](Avm1Assembler& a)
         {
             Trace(a,
                   Join({Call("Number", {S("12")}), Call("Boolean", {N(0)}), Call("Boolean", {S("x")}),
                         Un(New("Number", {N(5)}), &Avm1Assembler::TypeOf), Add(New("Number", {N(5)}), N(1)),
                         M(V("Number"), "MAX_VALUE"), M(V("Number"), "POSITIVE_INFINITY"),
                         Method(N(-255), "toString", {N(2)}), Method(B(true), "toString")}));
         },
         {"12,false,true,object,6,1.79769313486232e+308,Infinity,-11111111,true"}},
        {"parseInt, parseFloat, isNaN and isFinite",
         8,
         [](Avm1Assembler& a)
         {
             Trace(a, Join({Call("parseInt", {S("42px")}), Call("parseInt", {S("0x1F")}),
                            Call("parseInt", {S("ff"), N(16)}), Call("parseInt", {S("012")}),
                            Call("parseInt", {S("x")}), Call("parseFloat", {S("3.5e2abc")}),
                            Call("parseFloat", {S(" -.5")}), Call("parseFloat", {S("e5")})}));
             Trace(a, Join({Call("isNaN", {S("x")}), Call("isNaN", {S("1")}), Call("isFinite", {N(1)}),
                            Call("isFinite", {Op(N(1), N(0), &Avm1Assembler::Divide)}), V("NaN"),
                            V("Infinity")}));
         },
         {"42,31,255,10,NaN,350,-0.5,NaN", "true,false,true,false,NaN,Infinity"}},
        {"escape and unescape",
         8,
         [](Avm1Assembler& a)
         {
             Trace(a, Call("escape", {S("a b&c=d/e.f")}));
             Trace(a, Call("unescape", {S("a%20b%26c%zz")}));
             Trace(a, Call("escape", {S("\xC3\xA9")}));
         },
         {"a%20b%26c%3Dd/e.f", "a b&c%zz", "%C3%A9"}},
        {"Date in UTC",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "d",
                    New("Date", {Method(V("Date"), "UTC", {N(2005), N(0), N(31), N(13), N(45), N(30)})}));
             Trace(a, Join({Method(V("d"), "getUTCFullYear"), Method(V("d"), "getUTCMonth"),
                            Method(V("d"), "getUTCDate"), Method(V("d"), "getUTCDay"),
                            Method(V("d"), "getUTCHours"), Method(V("d"), "getUTCMinutes"),
                            Method(V("d"), "getUTCSeconds"), Method(V("d"), "getTime")}));
             Do(a, Method(V("d"), "setUTCMonth", {N(13)})); // February 31 runs on into March
             Trace(a, Join({Method(V("d"), "getUTCFullYear"), Method(V("d"), "getUTCMonth")}));
             // Local fields round-trip whatever the machine's zone.
             SetVar(a, "l", New("Date", {N(2010), N(5), N(15), N(8)}));
             Trace(a, Join({Method(V("l"), "getFullYear"), Method(V("l"), "getMonth"),
                            Method(V("l"), "getDate"), Method(V("l"), "getHours")}));
             Trace(a, Op(Un(New("Date"), &Avm1Assembler::TypeOf),
                         Un(Call("getTimer"), &Avm1Assembler::TypeOf), &Avm1Assembler::StringAdd));
         },
         {"2005,0,31,1,13,45,30,1107179130000", "2006,2", "2010,5,15,8", "objectnumber"}},
    };
    RunTable(cases);
}

TEST(ActionScriptBuiltinTest, IntervalsRunWithThePlayersClock)
{
    // An interval of 100 ms at 10 frames per second, cleared after three
    // calls; a timeout of 250 ms with an argument; getTimer follows the clock.
    Avm1Assembler a;
    SetVar(a, "n", N(0));
    SetVar(a, "id",
           Call("setInterval", {Fn({},
                                   [](Avm1Assembler& b)
                                   {
                                       SetVar(b, "n", Add(V("n"), N(1)));
                                       Trace(b, Add(S("tick "), V("n")));
                                       Op(V("n"), N(3), &Avm1Assembler::Equals2)(b);
                                       b.Not().If("keep");
                                       Do(b, Call("clearInterval", {V("id")}));
                                       b.Label("keep");
                                   }),
                                N(100)}));
    Do(a, Call("setTimeout",
               {Fn({"w"}, [](Avm1Assembler& b) { Trace(b, Add(S("timeout "), V("w"))); }), N(250), S("x")}));
    a.Stop();
    TraceCapture capture;
    {
        tools::SwfWriter w(8, kStage, 10.f);
        w.Tag(tools::kSwfDoAction, a.Take());
        w.ShowFrame();
        PlayedMovie m(w.Fws());
        m.root->advance(0.f, false);
        for (int i = 0; i < 6; ++i)
            m.root->advance(0.1f);
        gameswf::as_value t;
        tools::Avm1Assembler timer;
        Trace(timer, Call("getTimer"));
        const std::vector<uint8_t> code = timer.Take();
        gameswf::action_interpreter::execute(m.Movie(), code.data(), code.size());
    }
    EXPECT_EQ(capture.traces, (Lines{"tick 1", "tick 2", "timeout x", "tick 3", "600"}));
}

// A root with the clip "box" (a 100 px square at 20, 30) and the field "label".
void BoxAndField(tools::SwfWriter& w)
{
    w.Tag(tools::kSwfDefineShape3, RectShape(1, {0, 2000, 0, 2000}, {255, 0, 0, 255}));
    TagList box;
    box.Tag(tools::kSwfPlaceObject2, Place(1, 1)).ShowFrame();
    w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(2, box.Take(), -1));
    tools::SwfEditText t;
    t.id = 3;
    t.bounds = {0, 4000, 0, 400};
    t.hasText = true;
    t.initialText = "start";
    w.Tag(tools::kSwfDefineEditText, tools::DefineEditTextTag(t));
    w.Tag(tools::kSwfPlaceObject2, Place(1, 2, "box", 400, 600));
    w.Tag(tools::kSwfPlaceObject2, Place(2, 3, "label"));
}

TEST(ActionScriptBuiltinTest, ClassesOfThePlayer)
{
    const std::vector<TraceCase> cases = {
        {"Color",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "c", New("Color", {V("box")}));
             Do(a, Method(V("c"), "setRGB", {N(0x336699)}));
             Trace(a, Method(Method(V("c"), "getRGB"), "toString", {N(16)}));
             Do(a, Method(V("c"), "setTransform", {Obj({{"aa", N(50)}, {"rb", N(10)}})}));
             SetVar(a, "t", Method(V("c"), "getTransform"));
             Trace(a, Join({M(V("t"), "aa"), M(V("t"), "rb"), M(V("box"), "_alpha")}));
             SetVar(a, "byPath", New("Color", {S("box")}));
             Trace(a, Method(Method(V("byPath"), "getRGB"), "toString", {N(16)}));
         },
         {"336699", "50,10,50", "a6699"}},
        {"TextFormat and text fields",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "f", New("TextFormat", {S("Arial"), N(20), N(0xFF0000), B(true)}));
             Do(a, Method(V("label"), "setTextFormat", {V("f")}));
             SetVar(a, "g", Method(V("label"), "getTextFormat"));
             Trace(a, Join({M(V("g"), "font"), M(V("g"), "size"), M(V("g"), "color"), M(V("g"), "bold"),
                            M(V("label"), "textColor")}));
             SetMem(a, V("label"), "textColor", N(0x00FF00));
             Trace(a, Join({M(V("label"), "text"), M(V("label"), "length"),
                            M(M(V("label"), "getTextFormat"), "x"),
                            Method(M(V("label"), "textColor"), "toString", {N(16)}),
                            Op(M(V("label"), "textWidth"), N(0), &Avm1Assembler::Greater)}));
             SetMem(a, V("label"), "autoSize", S("center"));
             SetMem(a, V("label"), "selectable", B(false));
             Trace(a, Join({M(V("label"), "autoSize"), M(V("label"), "selectable"), M(V("label"), "type")}));
         },
         {"Arial,20,16711680,true,16711680", "start,5,undefined,ff00,true", "center,false,input"}},
        {"Stage and System",
         8,
         [](Avm1Assembler& a)
         {
             Trace(a, Join({M(V("Stage"), "width"), M(V("Stage"), "height"),
                            M(M(V("System"), "capabilities"), "os"),
                            Un(M(V("Stage"), "addListener"), &Avm1Assembler::TypeOf)}));
         },
         {"480,320,Linux,function"}},
        {"Sound plays nothing, Selection keeps the focus",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "s", New("Sound", {V("this")}));
             Do(a, Method(V("s"), "attachSound", {S("click")}));
             Do(a, Method(V("s"), "start"));
             Do(a, Method(V("s"), "setVolume", {N(40)}));
             Trace(a, Join({Method(V("s"), "getVolume"), Method(V("Selection"), "getFocus")}));
             Do(a, Method(V("Selection"), "setFocus", {V("label")}));
             Trace(a, Method(V("Selection"), "getFocus"));
         },
         {"40,null", "_level0.label"}},
        {"what needs a network answers as without one (a load starts and fails later)",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "so", Method(V("SharedObject"), "getLocal", {S("prefs")}));
             SetMem(a, M(V("so"), "data"), "x", N(1));
             Trace(a, Join({Method(V("so"), "flush"), M(M(V("so"), "data"), "x")}));
             SetVar(a, "lv", New("LoadVars"));
             Trace(a, Method(V("lv"), "load", {S("http://example.invalid/vars")}));
             SetVar(a, "x", New("XML", {S("<a/>")}));
             Trace(a, Join({Method(V("x"), "load", {S("menu.xml")}), V("x")}));
         },
         {"false,1", "true", "true,<a />"}},
    };
    for (const TraceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Avm1Assembler a;
        c.script(a);
        EXPECT_EQ(RunScript(c.version, a, BoxAndField), c.expected);
    }
}

TEST(ActionScriptBuiltinTest, KeysAndLoadsReachTheirListeners)
{
    // Key listeners and Key.isDown from the host's key events; a failed load
    // tells its onLoad on the next frame.
    Avm1Assembler a;
    SetVar(a, "keys", Obj({}));
    SetMem(a, V("keys"), "onKeyDown",
           Fn({},
              [](Avm1Assembler& b)
              {
                  Trace(b, Join({S("down"), Method(V("Key"), "getCode"),
                                 Method(V("Key"), "isDown", {M(V("Key"), "LEFT")})}));
              }));
    SetMem(a, V("keys"), "onKeyUp",
           Fn({},
              [](Avm1Assembler& b) {
                  Trace(b, Join({S("up"), Method(V("Key"), "isDown", {N(37)})}));
              }));
    Do(a, Method(V("Key"), "addListener", {V("keys")}));
    SetVar(a, "lv", New("LoadVars"));
    SetMem(a, V("lv"), "onLoad", Fn({"ok"}, [](Avm1Assembler& b) { Trace(b, Add(S("loaded "), V("ok"))); }));
    Do(a, Method(V("lv"), "load", {S("vars.txt")}));
    a.Stop();
    TraceCapture capture;
    {
        PlayedMovie m(ScriptMovie(8, a.Take()));
        m.root->advance(0.f, false);
        m.root->notify_key_event(37, 0, true);
        m.root->notify_key_event(37, 0, false);
        m.root->advance(0.1f);
    }
    EXPECT_EQ(capture.traces, (Lines{"down,37,true", "up,false", "loaded false"}));
}

} // namespace
