// Broadcasters and the built-ins scripts hook into, as tables of scripts with
// their trace lines: AsBroadcaster, Object.watch, Function.call and apply,
// ASSetPropFlags, and the Key, Mouse, Stage and Selection listeners fed by
// the game.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include "gameswf/root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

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

// An object whose method name traces "<tag> <name>(args)".
Emit Listener(const std::string& tag, const std::string& method)
{
    return Obj({{method, Fn({"a", "b"},
                            [tag, method](Avm1Assembler& b) {
                                Trace(b, Add(S(tag + " " + method + " "), Join({V("a"), V("b")})));
                            })}});
}

TEST(ListenerTest, BroadcastersWatchesAndCalls)
{
    const std::vector<TraceCase> cases = {
        {"AsBroadcaster: each listener once, in order, with the arguments; the answer tells whether any "
         "heard",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "s", Obj({}));
             Do(a, Method(V("AsBroadcaster"), "initialize", {V("s")}));
             SetVar(a, "one", Listener("one", "onPing"));
             Trace(a, Join({Un(V("AsBroadcaster"), &Avm1Assembler::TypeOf),
                            Method(V("s"), "broadcastMessage", {S("onPing")})}));
             Do(a, Method(V("s"), "addListener", {V("one")}));
             Do(a, Method(V("s"), "addListener", {V("one")}));
             Do(a, Method(V("s"), "addListener", {Listener("two", "onPing")}));
             Trace(a, Method(V("s"), "broadcastMessage", {S("onPing"), N(1), S("x")}));
             Trace(a, Join({Method(V("s"), "removeListener", {V("one")}),
                            Method(V("s"), "removeListener", {V("one")}),
                            M(M(V("s"), "_listeners"), "length")}));
             SetVar(a, "names", S(""));
             a.PushString("s").GetVariable().Enumerate2();
             a.Label("next").StoreRegister(0).PushNull().Equals2().If("end");
             SetVar(a, "names", Add(V("names"), Reg(0)));
             a.Jump("next").Label("end");
             Trace(a, Add(S("enumerable:"), V("names")));
         },
         {"function,undefined", "one onPing 1,x", "two onPing 1,x", "true", "true,false,1", "enumerable:"}},
        {"watch: the callback sees name, old, new and its data, and its answer is stored",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "o", Obj({{"v", N(1)}}));
             Trace(a, Method(V("o"), "watch",
                             {S("v"),
                              Fn({"n", "was", "now", "d"},
                                 [](Avm1Assembler& b)
                                 {
                                     Trace(b, Join({V("n"), V("was"), V("now"), V("d")}));
                                     SetMem(b, V("this"), "v", N(99)); // no second call
                                     Return(b, Op(V("now"), N(10), &Avm1Assembler::Multiply));
                                 }),
                              S("data")}));
             SetMem(a, V("o"), "v", N(2));
             Trace(a, M(V("o"), "v"));
             Trace(a, Join({Method(V("o"), "unwatch", {S("v")}), Method(V("o"), "unwatch", {S("v")})}));
             SetMem(a, V("o"), "v", N(3));
             Trace(a, M(V("o"), "v"));
             Do(a, Method(V("o"), "watch",
                          {S("fresh"), Fn({"n", "was", "now"},
                                          [](Avm1Assembler& b)
                                          {
                                              Trace(b, Join({S("fresh"), V("was"), V("now")}));
                                              Return(b, V("now"));
                                          })}));
             SetMem(a, V("o"), "fresh", S("x"));
             Trace(a, Method(V("o"), "watch", {S("w")}));
         },
         {"true", "v,1,2,data", "20", "true,false", "3", "fresh,undefined,x", "false"}},
        {"call and apply give this and the arguments",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "f",
                    Fn({"p", "q"},
                       [](Avm1Assembler& b) {
                           Return(b, Join({M(V("this"), "k"), V("p"), V("q"), M(V("arguments"), "length")}));
                       }));
             SetVar(a, "o", Obj({{"k", S("K")}}));
             Trace(a, Method(V("f"), "call", {V("o"), N(1), N(2)}));
             Trace(a, Method(V("f"), "apply", {V("o"), Arr({S("a"), S("b"), S("c")})}));
             Trace(a, Method(V("f"), "apply", {V("o")}));
             SetVar(a, "len", Fn({}, [](Avm1Assembler& b) { Return(b, M(V("this"), "length")); }));
             Trace(a, Method(V("len"), "call", {S("four")}));
         },
         {"K,1,2,2", "K,a,b,3", "K,undefined,undefined,0", "4"}},
        {"ASSetPropFlags hides, locks and keeps members by list, array or all",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "o", Obj({{"a", N(1)}, {"b", N(2)}, {"c", N(3)}}));
             Do(a, Call("ASSetPropFlags", {V("o"), S("a,b"), N(1), N(0)}));
             Trace(a, Join({Method(V("o"), "isPropertyEnumerable", {S("a")}),
                            Method(V("o"), "isPropertyEnumerable", {S("c")})}));
             Do(a, Call("ASSetPropFlags", {V("o"), Arr({S("c")}), N(4 | 2), N(0)}));
             SetMem(a, V("o"), "c", N(30));
             a.PushString("o").GetVariable().PushString("c").Delete().Pop();
             Trace(a, M(V("o"), "c"));
             Do(a, Call("ASSetPropFlags", {V("o"), Null(), N(0), N(7)}));
             SetMem(a, V("o"), "c", N(31));
             Trace(a, Join({M(V("o"), "c"), Method(V("o"), "isPropertyEnumerable", {S("a")})}));
         },
         {"false,true", "3", "31,true"}},
    };
    RunTable(cases);
}

// A stopped root whose frame hooks listeners; the game then feeds it.
std::vector<uint8_t> ListeningFrame(const std::function<void(Avm1Assembler&)>& hooks)
{
    return Script(
        [hooks](Avm1Assembler& a)
        {
            a.Stop();
            hooks(a);
        });
}

TEST(ListenerTest, TheGameFeedsKeyMouseStageAndSelection)
{
    const std::vector<TimelineCase> cases = {
        {"the mouse reaches Mouse listeners and mouse clip events without the player's button handling",
         [](tools::SwfWriter& w)
         {
             w.Tag(tools::kSwfDoAction,
                   ListeningFrame(
                       [](Avm1Assembler& a)
                       {
                           SetVar(a, "l", Obj({}));
                           for (const char* name : {"onMouseDown", "onMouseMove", "onMouseUp"})
                               SetMem(a, V("l"), name,
                                      Fn({},
                                         [name](Avm1Assembler& b) {
                                             Trace(b, Join({S(name), V("_xmouse"), V("_ymouse")}));
                                         }));
                           Do(a, Method(V("Mouse"), "addListener", {V("l")}));
                       }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->set_mouse_handling(false);
             m.root->notify_mouse_state(10, 20, 1);
             m.root->notify_mouse_state(10, 20, 0);
         },
         {"onMouseMove,10,20", "onMouseDown,10,20", "onMouseUp,10,20"}},
        {"keys reach Key listeners with their codes",
         [](tools::SwfWriter& w)
         {
             w.Tag(tools::kSwfDoAction,
                   ListeningFrame(
                       [](Avm1Assembler& a)
                       {
                           SetVar(a, "l", Obj({}));
                           SetMem(a, V("l"), "onKeyDown",
                                  Fn({},
                                     [](Avm1Assembler& b) {
                                         Trace(b, Join({S("down"), Method(V("Key"), "getCode"),
                                                        Method(V("Key"), "isDown", {N(38)})}));
                                     }));
                           SetMem(a, V("l"), "onKeyUp",
                                  Fn({},
                                     [](Avm1Assembler& b) {
                                         Trace(b, Join({S("up"), Method(V("Key"), "isDown", {N(38)})}));
                                     }));
                           Do(a, Method(V("Key"), "addListener", {V("l")}));
                       }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->notify_key_event(38, 0, true);
             m.root->notify_key_event(38, 0, false);
         },
         {"down,38,true", "up,false"}},
        {"Stage: scale mode and alignment as set, the display's size and onResize under noScale only",
         [](tools::SwfWriter& w)
         {
             w.Tag(tools::kSwfDoAction,
                   ListeningFrame(
                       [](Avm1Assembler& a)
                       {
                           SetMem(a, V("Stage"), "align", S("br"));
                           SetMem(a, V("Stage"), "scaleMode", S("sideways"));
                           Trace(a, Join({M(V("Stage"), "scaleMode"), M(V("Stage"), "align"),
                                          M(V("Stage"), "width"), M(V("Stage"), "height")}));
                           SetVar(a, "l", Obj({}));
                           SetMem(a, V("l"), "onResize",
                                  Fn({},
                                     [](Avm1Assembler& b) {
                                         Trace(b, Join({S("resize"), M(V("Stage"), "width"),
                                                        M(V("Stage"), "height")}));
                                     }));
                           Do(a, Method(V("Stage"), "addListener", {V("l")}));
                       }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->set_display_viewport(0, 0, 800, 480); // showAll: no resize
             RunOn(m, [](Avm1Assembler& a) { SetMem(a, V("Stage"), "scaleMode", S("noscale")); });
             RunOn(m, [](Avm1Assembler& a) { Trace(a, M(V("Stage"), "scaleMode")); });
             m.root->set_display_viewport(0, 0, 640, 400);
             m.root->set_display_viewport(10, 10, 640, 400); // the same size
         },
         {"showAll,RB,480,320", "noScale", "resize,640,400"}},
        {"Selection: the focus, its listeners and handlers, and a field's selection",
         [](tools::SwfWriter& w)
         {
             w.Tag(
                 tools::kSwfDoAction,
                 ListeningFrame(
                     [](Avm1Assembler& a)
                     {
                         Do(a,
                            Method(V("this"), "createTextField", {S("t"), N(1), N(0), N(0), N(100), N(20)}));
                         SetMem(a, V("t"), "text", S("hello"));
                         Do(a, Method(V("this"), "createEmptyMovieClip", {S("c"), N(2)}));
                         SetMem(a, V("c"), "onKillFocus",
                                Fn({"n"}, [](Avm1Assembler& b) { Trace(b, Add(S("c loses to "), V("n"))); }));
                         SetMem(
                             a, V("t"), "onSetFocus",
                             Fn({"o"}, [](Avm1Assembler& b) { Trace(b, Add(S("t gets from "), V("o"))); }));
                         Do(a, Method(V("Selection"), "addListener", {Listener("sel", "onSetFocus")}));
                         Trace(a, Join({Method(V("Selection"), "getFocus"),
                                        Method(V("Selection"), "getBeginIndex")}));
                         Do(a, Method(V("Selection"), "setFocus", {V("c")}));
                         Trace(a, Join({Method(V("Selection"), "setFocus", {S("t")}),
                                        Method(V("Selection"), "getFocus"),
                                        Method(V("Selection"), "getCaretIndex")}));
                         Do(a, Method(V("Selection"), "setSelection", {N(4), N(1)}));
                         Trace(a, Join({Method(V("Selection"), "getBeginIndex"),
                                        Method(V("Selection"), "getEndIndex"),
                                        Method(V("Selection"), "setFocus", {S("nothing")})}));
                     }));
             w.ShowFrame();
         },
         nullptr,
         {"null,-1", "sel onSetFocus null,_level0.c", "c loses to _level0.t", "t gets from _level0.c",
          "sel onSetFocus _level0.c,_level0.t", "true,_level0.t,5", "1,4,false"}},
    };
    RunTimeline(cases);
}

} // namespace
