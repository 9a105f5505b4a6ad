// Scripts on the timeline, as tables of generated movies with their trace
// lines: the order of parent and child frame scripts and events, gotos from
// functions, clip events, buttons and their conditions, text fields bound to
// variables, and the MovieClip API.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "SwfScriptTags.h"
#include "TimelineFixtures.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using namespace tools;
using Lines = std::vector<std::string>;

constexpr SwfRgba kRed{255, 0, 0, 255};
constexpr uint32_t kLoad = 0x1, kEnterFrame = 0x2, kUnload = 0x4, kMouseDown = 0x10, kKeyDown = 0x40,
                   kInitialize = 0x200, kKeyPress = 0x20000;

// Sprite 10: frame 1 traces "A 1" and holds sprite 11 ("B 1"); frame 2 "A 2".
void NestedClips(SwfWriter& w)
{
    TagList b;
    b.Tag(kSwfDoAction, Traced("B 1")).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(11, b.Take(), -1));
    TagList a;
    a.Tag(kSwfPlaceObject2, Place(1, 11, "b")).Tag(kSwfDoAction, Traced("A 1")).ShowFrame();
    a.Tag(kSwfDoAction, Traced("A 2")).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, a.Take(), -1));
}

TEST(TimelineScriptTest, FrameScriptOrder)
{
    const std::vector<TimelineCase> cases = {
        {"a parent's frame script before its new children's; later frames run children first",
         [](SwfWriter& w)
         {
             NestedClips(w);
             w.Tag(kSwfPlaceObject2, Place(1, 10, "a"));
             w.Tag(kSwfDoAction, Traced("root 1"));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Traced("root 2"));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m); },
         {"root 1", "A 1", "B 1", "A 2", "root 2"}},
        {"initialize at once, load before the clip's first frame, enterFrame before the frame",
         [](SwfWriter& w)
         {
             NestedClips(w);
             SwfPlaceObject p = Placement(1, 10, "a");
             p.clipActions = ClipActionsRecord({{kLoad, 0, Traced("A load")},
                                                {kEnterFrame, 0, Traced("A enter")},
                                                {kInitialize, 0, Traced("A init")}},
                                               8);
             w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
             w.Tag(kSwfDoAction, Traced("root 1"));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Traced("root 2"));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m); },
         {"A init", "root 1", "A load", "A 1", "B 1", "A enter", "A 2", "root 2"}},
        {"init actions before the frame that holds them",
         [](SwfWriter& w)
         {
             TagList s;
             s.ShowFrame();
             w.Tag(kSwfDefineSprite, DefineSpriteTag(5, s.Take(), -1));
             w.Tag(kSwfDoAction, Traced("frame"));
             w.Tag(kSwfDoInitAction, DoInitActionTag(5, Traced("init")));
             w.Tag(kSwfDoInitAction, DoInitActionTag(5, Traced("init again")));
             w.ShowFrame();
         },
         nullptr,
         {"init", "frame"}},
        {"control tags after the last declared frame",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDoAction, Traced("one"));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Traced("late"));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m, 2); },
         {"one", "late"},
         8,
         1},
        {"a registered class constructs timeline clips before the frame script",
         [](SwfWriter& w)
         {
             TagList s;
             s.ShowFrame();
             w.Tag(kSwfDefineSprite, DefineSpriteTag(5, s.Take(), -1));
             w.Tag(kSwfExportAssets, ExportAssetsTag({{5, "Widget"}}));
             w.Tag(kSwfDoInitAction,
                   DoInitActionTag(
                       5, Script(
                              [](Avm1Assembler& a)
                              {
                                  SetMem(a, V("_global"), "Widget",
                                         Fn({}, [](Avm1Assembler& b)
                                            { Trace(b, Add(S("ctor "), M(V("this"), "_name"))); }));
                                  SetMem(a, M(V("Widget"), "prototype"), "hello",
                                         Fn({}, [](Avm1Assembler& b)
                                            { Trace(b, Add(S("hello "), M(V("this"), "_name"))); }));
                                  Do(a, Method(V("Object"), "registerClass", {S("Widget"), V("Widget")}));
                              })));
             w.Tag(kSwfPlaceObject2, Place(1, 5, "w"));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Do(a, Method(V("w"), "hello"));
                                         Trace(a, Op(V("w"), V("Widget"), &Avm1Assembler::InstanceOf));
                                     }));
             w.ShowFrame();
         },
         nullptr,
         {"ctor w", "hello w", "true"}},
    };
    RunTimeline(cases);
}

// Root: three frames, stopped on the first; clip "c" of three frames (stopped)
// whose first frame defines k() { gotoAndStop(3); }.
void GotoMovie(SwfWriter& w, const std::function<void(Avm1Assembler&)>& script)
{
    TagList c;
    c.Tag(kSwfDoAction, Script(
                            [](Avm1Assembler& a)
                            {
                                a.Stop();
                                Function(a, "k", {}, [](Avm1Assembler& b) { b.GotoFrame(2); });
                            }));
    c.ShowFrame().ShowFrame().ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, c.Take(), -1));
    w.Tag(kSwfPlaceObject2, Place(1, 10, "c"));
    w.Tag(kSwfDoAction, Script(
                            [](Avm1Assembler& a)
                            {
                                a.Stop();
                                Function(a, "g", {}, [](Avm1Assembler& b) { b.GotoFrame(2); });
                            }));
    w.ShowFrame();
    w.ShowFrame();
    w.ShowFrame();
    (void)script;
}

Emit Frames()
{
    return Join({V("_currentframe"), V("c._currentframe")});
}

TEST(TimelineScriptTest, GotosFromFunctions)
{
    const std::vector<TimelineCase> cases = {
        {"a function acts on the timeline that defined it",
         [](SwfWriter& w) { GotoMovie(w, nullptr); },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       SetMem(a, V("c"), "g", V("g"));
                       Do(a, Method(V("c"), "g"));
                       Trace(a, Frames());
                   });
         },
         {"3,1"}},
        {"this.gotoAndStop acts on the clip it is called on",
         [](SwfWriter& w) { GotoMovie(w, nullptr); },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       SetMem(
                           a, V("c"), "h",
                           Fn({}, [](Avm1Assembler& b) { Do(b, Method(V("this"), "gotoAndStop", {N(2)})); }));
                       Do(a, Method(V("c"), "h"));
                       Trace(a, Frames());
                   });
         },
         {"1,2"}},
        {"a function of the clip's timeline moves the clip",
         [](SwfWriter& w) { GotoMovie(w, nullptr); },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       Do(a, Method(V("c"), "k"));
                       Trace(a, Frames());
                   });
         },
         {"1,3"}},
        {"tellTarget and a target path",
         [](SwfWriter& w) { GotoMovie(w, nullptr); },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.SetTarget("c").GotoFrame(1).SetTarget("");
                       Trace(a, Frames());
                       a.PushString("/c:3").GotoFrame2(false);
                       Trace(a, Frames());
                       a.PushString("c").SetTarget2().Play().SetTarget("");
                       Trace(a, Join({V("_currentframe"), V("c._currentframe")}));
                   });
             Step(m);
             RunOn(m, [](Avm1Assembler& a) { Trace(a, Frames()); });
         },
         {"1,2", "1,3", "1,3", "1,1"}},
        {"ActionCall runs another frame's script here; WaitForFrame skips for missing frames",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         a.Stop().PushString("helper").Call();
                                         Trace(a, V("_currentframe"));
                                         a.WaitForFrame(5, 2);
                                         Trace(a, S("skipped"));
                                         a.WaitForFrame(1, 2);
                                         Trace(a, S("kept"));
                                     }));
             w.ShowFrame();
             w.Tag(kSwfFrameLabel, FrameLabelTag("helper"));
             w.Tag(kSwfDoAction, Traced("helper runs"));
             w.ShowFrame();
         },
         nullptr,
         {"helper runs", "1", "kept"}},
    };
    RunTimeline(cases);
}

// A red 100 px box (shape 1) and sprite 2 showing it.
void Box(SwfWriter& w)
{
    w.Tag(kSwfDefineShape3, RectShape(1, {0, 2000, 0, 2000}, kRed));
    TagList box;
    box.Tag(kSwfPlaceObject2, Place(1, 1)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(2, box.Take(), -1));
}

TEST(TimelineScriptTest, ClipEvents)
{
    const std::vector<TimelineCase> cases = {
        {"onEnterFrame each frame until deleted",
         [](SwfWriter& w)
         {
             Box(w);
             w.Tag(kSwfPlaceObject2, Place(1, 2, "box"));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         SetVar(a, "n", N(0));
                                         SetMem(a, V("box"), "onEnterFrame",
                                                Fn({},
                                                   [](Avm1Assembler& b)
                                                   {
                                                       SetVar(b, "n", Add(V("n"), N(1)));
                                                       Trace(b, Add(S("enter "), V("n")));
                                                       Op(V("n"), N(2), &Avm1Assembler::Equals2)(b);
                                                       b.Not().If("keep");
                                                       b.PushString("this")
                                                           .GetVariable()
                                                           .PushString("onEnterFrame")
                                                           .Delete()
                                                           .Pop();
                                                       b.Label("keep");
                                                   }));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m, 4); },
         {"enter 1", "enter 2"}},
        {"unload when the timeline removes a clip, before the frame's actions",
         [](SwfWriter& w)
         {
             Box(w);
             SwfPlaceObject p = Placement(1, 2, "box");
             p.clipActions = ClipActionsRecord({{kUnload, 0, Traced("unload")}}, 8);
             w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
             w.ShowFrame();
             w.Tag(kSwfRemoveObject2, RemoveObject2Tag(1));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, Un(V("box"), &Avm1Assembler::TypeOf));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m); },
         {"unload", "undefined"}},
        {"mouse and key events reach every clip and listener",
         [](SwfWriter& w)
         {
             Box(w);
             SwfPlaceObject p = Placement(1, 2, "box");
             p.clipActions = ClipActionsRecord({{kMouseDown, 0, Traced("clip down")},
                                                {kKeyDown, 0, Traced("clip key")},
                                                {kKeyPress, 'x', Traced("clip x")}},
                                               8);
             w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           SetVar(a, "l", Obj({}));
                           SetMem(a, V("l"), "onMouseDown",
                                  Fn({}, [](Avm1Assembler& b) { Trace(b, S("listener down")); }));
                           SetMem(a, V("l"), "onMouseUp",
                                  Fn({}, [](Avm1Assembler& b) { Trace(b, S("listener up")); }));
                           Do(a, Method(V("Mouse"), "addListener", {V("l")}));
                           SetMem(a, V("box"), "onMouseMove",
                                  Fn({},
                                     [](Avm1Assembler& b) {
                                         Trace(b, Join({S("move"), V("_xmouse"), V("box._xmouse")}));
                                     }));
                           a.Stop();
                       }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->notify_mouse_state(300, 50, 0);
             m.root->notify_mouse_state(300, 50, 1);
             m.root->notify_mouse_state(300, 50, 0);
             m.root->notify_key_event('X', 'x', true);
         },
         {"move,300,300", "clip down", "listener down", "listener up", "clip key", "clip x"}},
        {"button handlers of a clip from the player's mouse",
         [](SwfWriter& w)
         {
             Box(w);
             w.Tag(kSwfPlaceObject2, Place(1, 2, "box"));
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           for (const char* handler : {"onRollOver", "onRollOut", "onPress", "onRelease",
                                                       "onReleaseOutside", "onDragOut", "onDragOver"})
                           {
                               const std::string text = handler;
                               SetMem(a, V("box"), handler,
                                      Fn({}, [text](Avm1Assembler& b) { Trace(b, S(text)); }));
                           }
                           a.Stop();
                       }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->notify_mouse_state(50, 50, 0);  // over
             m.root->notify_mouse_state(50, 50, 1);  // press
             m.root->notify_mouse_state(50, 50, 0);  // release
             m.root->notify_mouse_state(50, 50, 1);  // press
             m.root->notify_mouse_state(300, 50, 1); // drag out
             m.root->notify_mouse_state(60, 50, 1);  // drag over
             m.root->notify_mouse_state(300, 50, 1); // drag out
             m.root->notify_mouse_state(300, 50, 0); // release outside
             // A game that sends the events itself turns the player's handling off.
             m.root->set_mouse_handling(false);
             m.root->notify_mouse_state(50, 50, 1);
             m.root->notify_mouse_state(50, 50, 0);
             int x = 0;
             m.root->get_mouse_state(&x, nullptr, nullptr);
             EXPECT_EQ(x, 50);
         },
         {"onRollOver", "onPress", "onRelease", "onPress", "onDragOut", "onDragOver", "onDragOut",
          "onReleaseOutside"}},
    };
    RunTimeline(cases);
}

// Button 5: the box in every state and as the hit area, at (0, 0).
SwfButton BoxButton()
{
    SwfButton b;
    b.id = 5;
    SwfButtonRecord r;
    r.characterId = 1;
    b.records = {r};
    return b;
}

TEST(TimelineScriptTest, Buttons)
{
    const std::vector<TimelineCase> cases = {
        {"DefineButton2 conditions on the player's mouse",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDefineShape3, RectShape(1, {0, 2000, 0, 2000}, kRed));
             SwfButton b = BoxButton();
             b.actions = {
                 {0x0001, 0, Traced("over")},
                 {0x0004, 0, Traced("press")},
                 {0x0008, 0, Script([](Avm1Assembler& a) { Trace(a, Add(S("release on "), V("_target"))); })},
                 {0x0010, 0, Traced("drag out")},
                 {0x0040, 0, Traced("release outside")},
                 {0x0002, 0, Traced("out")},
                 {0, 'a', Traced("key a")}};
             w.Tag(kSwfDefineButton2, DefineButton2Tag(b));
             w.Tag(kSwfPlaceObject2, Place(1, 5, "b"));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         SetMem(a, V("b"), "onRelease",
                                                Fn({}, [](Avm1Assembler& f)
                                                   { Trace(f, Add(S("method "), M(V("this"), "_name"))); }));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->notify_mouse_state(50, 50, 0);
             m.root->notify_mouse_state(50, 50, 1);
             m.root->notify_mouse_state(50, 50, 0);
             m.root->notify_mouse_state(50, 50, 1);
             m.root->notify_mouse_state(200, 50, 1);
             m.root->notify_mouse_state(200, 50, 0);
             m.root->notify_key_event('A', 'a', true);
             RunOn(m, [](Avm1Assembler& a) { SetMem(a, V("b"), "enabled", B(false)); });
             m.root->notify_mouse_state(50, 50, 0);
         },
         {"over", "press", "release on /", "method b", "press", "drag out", "release outside", "key a"}},
        {"DefineButton releases",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDefineShape3, RectShape(1, {0, 2000, 0, 2000}, kRed));
             w.Tag(kSwfDefineButton, DefineButtonTag(BoxButton(), Traced("clicked")));
             w.Tag(kSwfPlaceObject2, Place(1, 5, "b"));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->notify_mouse_state(20, 20, 1);
             m.root->notify_mouse_state(20, 20, 0);
             // A release arriving through a method call (the game's events).
             gameswf::as_value r;
             gameswf::action_interpreter::call_method(m.Find("b"), "onRelease", nullptr, 0, &r);
         },
         {"clicked", "clicked"}},
    };
    RunTimeline(cases);
}

// A field bound to "score" on the root (initial text "0") and one inside the
// clip "box" bound to "/:total".
void BoundFields(SwfWriter& w)
{
    SwfEditText t;
    t.id = 3;
    t.bounds = {0, 4000, 0, 400};
    t.hasText = true;
    t.initialText = "0";
    t.variableName = "score";
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    SwfEditText u = t;
    u.id = 4;
    u.hasText = false;
    u.variableName = "/:total";
    w.Tag(kSwfDefineEditText, DefineEditTextTag(u));
    TagList box;
    box.Tag(kSwfPlaceObject2, Place(1, 4, "inner")).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(2, box.Take(), -1));
    w.Tag(kSwfPlaceObject2, Place(1, 3, "f"));
    w.Tag(kSwfPlaceObject2, Place(2, 2, "box"));
}

TEST(TimelineScriptTest, VariableBinding)
{
    const std::vector<TimelineCase> cases = {
        {"the field and its variable follow each other",
         [](SwfWriter& w)
         {
             BoundFields(w);
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, V("score"));
                                         SetVar(a, "score", N(5));
                                         Trace(a, M(V("f"), "text"));
                                         SetMem(a, V("f"), "text", S("7"));
                                         Trace(a, V("score"));
                                         SetVar(a, "total", S("all"));
                                         Trace(a, M(V("box.inner"), "text"));
                                         Trace(a, M(V("f"), "variable"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->set_variable("score", gameswf::as_value(9));
             Step(m);
             RunOn(m, [](Avm1Assembler& a) { Trace(a, M(V("f"), "text")); });
             gameswf::edit_text_character* f = m.Find("f")->to_edit_text();
             f->set_text("from the game", false);
             RunOn(m, [](Avm1Assembler& a) { Trace(a, V("score")); });
         },
         {"0", "5", "7", "all", "score", "9", "from the game"}},
        {"a field rebound by script",
         [](SwfWriter& w)
         {
             BoundFields(w);
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         SetVar(a, "other", S("o"));
                                         SetMem(a, V("f"), "variable", S("other"));
                                         Trace(a, M(V("f"), "text"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         nullptr,
         {"o"}},
    };
    RunTimeline(cases);
}

TEST(TimelineScriptTest, MovieClipApi)
{
    const auto exported = [](SwfWriter& w)
    {
        Box(w);
        w.Tag(kSwfExportAssets, ExportAssetsTag({{2, "box"}}));
        w.Tag(kSwfPlaceObject2, Place(1, 2, "box", 400, 600));
    };
    const std::vector<TimelineCase> cases = {
        {"attachMovie, createEmptyMovieClip and depths",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           SetVar(a, "w",
                                  Method(V("this"), "attachMovie",
                                         {S("box"), S("w1"), N(5), Obj({{"tag", S("t")}})}));
                           Trace(a,
                                 Join({M(V("w"), "_name"), Method(V("w"), "getDepth"), M(V("w1"), "tag"),
                                       Op(M(V("w"), "_parent"), V("_root"), &Avm1Assembler::StrictEquals)}));
                           SetVar(a, "e", Method(V("this"), "createEmptyMovieClip", {S("e"), N(6)}));
                           Trace(a,
                                 Join({Un(V("e"), &Avm1Assembler::TypeOf),
                                       Method(V("this"), "getNextHighestDepth"), Method(V("box"), "getDepth"),
                                       M(Method(V("this"), "getInstanceAtDepth", {N(5)}), "_name")}));
                           Trace(a, Op(Method(V("this"), "attachMovie", {S("nothing"), S("n"), N(7)}),
                                       Undef(), &Avm1Assembler::StrictEquals));
                           a.Stop();
                       }));
             w.ShowFrame();
         },
         nullptr,
         {"w1,5,t,true", "movieclip,7,-16383,w1", "true"}},
        {"duplicateMovieClip and removeMovieClip",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           SetMem(a, V("box"), "v", N(1));
                           Do(a, Method(V("box"), "duplicateMovieClip", {S("copy"), N(10)}));
                           Trace(a, Join({M(V("copy"), "_x"), M(V("copy"), "v"),
                                          Method(V("copy"), "getDepth")}));
                           Do(a, Method(V("copy"), "removeMovieClip"));
                           Do(a, Method(V("box"), "removeMovieClip")); // a timeline clip stays
                           Trace(a, Join({Un(V("copy"), &Avm1Assembler::TypeOf),
                                          Un(V("box"), &Avm1Assembler::TypeOf)}));
                           // The SWF 4 forms.
                           a.PushString("box").PushString("copy2").PushInt(11 + 16384).CloneSprite();
                           Trace(a, M(V("copy2"), "_y"));
                           a.PushString("copy2").RemoveSprite();
                           Trace(a, Un(V("copy2"), &Avm1Assembler::TypeOf));
                           a.Stop();
                       }));
             w.ShowFrame();
         },
         nullptr,
         {"20,undefined,10", "undefined,movieclip", "30", "undefined"}},
        {"swapDepths",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(kSwfPlaceObject2, Place(2, 2, "other"));
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           Do(a, Method(V("box"), "swapDepths", {N(20)}));
                           Trace(a, Join({Method(V("box"), "getDepth"),
                                          M(Method(V("this"), "getInstanceAtDepth", {N(20)}), "_name")}));
                           Do(a, Method(V("box"), "swapDepths", {V("other")}));
                           Trace(a, Join({Method(V("box"), "getDepth"), Method(V("other"), "getDepth")}));
                           a.Stop();
                       }));
             w.ShowFrame();
         },
         nullptr,
         {"20,box", "-16382,20"}},
        {"hit tests, bounds and coordinates",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(kSwfPlaceObject2, Place(2, 2, "far", 6000, 0));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, Join({Method(V("box"), "hitTest", {N(50), N(50), B(true)}),
                                                        Method(V("box"), "hitTest", {N(200), N(50), B(true)}),
                                                        Method(V("box"), "hitTest", {N(119), N(129)}),
                                                        Method(V("box"), "hitTest", {V("far")}),
                                                        Method(V("box"), "hitTest", {V("box")})}));
                                         SetVar(a, "b", Method(V("box"), "getBounds", {V("_root")}));
                                         Trace(a, Join({M(V("b"), "xMin"), M(V("b"), "xMax"),
                                                        M(V("b"), "yMin"), M(V("b"), "yMax")}));
                                         SetVar(a, "p", Obj({{"x", N(10)}, {"y", N(10)}}));
                                         Do(a, Method(V("box"), "localToGlobal", {V("p")}));
                                         Trace(a, Join({M(V("p"), "x"), M(V("p"), "y")}));
                                         Do(a, Method(V("far"), "globalToLocal", {V("p")}));
                                         Trace(a, Join({M(V("p"), "x"), M(V("p"), "y")}));
                                         Do(a, Method(V("this"), "createEmptyMovieClip", {S("e"), N(1)}));
                                         Trace(a, M(Method(V("e"), "getBounds"), "xMin"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         nullptr,
         {"true,false,true,false,true", "20,120,30,130", "30,40", "-270,40", "6710886.35"}},
        {"display properties by name and by index",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         a.PushString("box").PushInt(10).PushInt(270).SetProperty();
                                         a.PushString("box").PushInt(10).GetProperty().Trace();
                                         SetMem(a, V("box"), "_rotation", N(-190));
                                         Trace(a, M(V("box"), "_rotation"));
                                         SetMem(a, V("box"), "_rotation", N(0));
                                         SetMem(a, V("box"), "_width", N(50));
                                         Trace(a, Join({M(V("box"), "_xscale"), M(V("box"), "_width"),
                                                        M(V("box"), "_height")}));
                                         a.PushString("box")
                                             .PushInt(0)
                                             .GetProperty()
                                             .PushString("box")
                                             .PushInt(13)
                                             .GetProperty()
                                             .Add2()
                                             .Trace();
                                         a.PushString("").PushInt(11).GetProperty().Trace();
                                         a.PushString("box").PushInt(11).GetProperty().Trace();
                                         Trace(a, Join({M(V("box"), "_target"), M(V("box"), "_visible"),
                                                        M(V("box"), "_alpha"), M(V("box"), "_totalframes"),
                                                        M(V("box"), "_framesloaded")}));
                                         Trace(a, V("box"));
                                         a.PushString("box").TargetPath().Trace();
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         nullptr,
         {"-90", "170", "50,50,100", "20box", "/", "/box", "/box,true,100,1,1", "_level0.box", "undefined"}},
        {"clips made by script stay over a goto back",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a) {
                                         Do(a, Method(V("this"), "attachMovie", {S("box"), S("kept"), N(3)}));
                                     }));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         a.Stop();
                                         Trace(a, Un(V("kept"), &Avm1Assembler::TypeOf));
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             Step(m);
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.GotoFrame(0).Stop();
                       Trace(a, Join({Un(V("kept"), &Avm1Assembler::TypeOf),
                                      Un(V("box"), &Avm1Assembler::TypeOf)}));
                   });
         },
         {"movieclip", "movieclip,movieclip"}},
        {"text fields made by script and dragging",
         [exported](SwfWriter& w)
         {
             exported(w);
             w.Tag(
                 kSwfDoAction,
                 Script(
                     [](Avm1Assembler& a)
                     {
                         Do(a,
                            Method(V("this"), "createTextField", {S("t"), N(8), N(0), N(0), N(100), N(20)}));
                         SetMem(a, V("t"), "text", S("hi"));
                         Trace(a, Join({M(V("t"), "text"), M(V("t"), "_width"), Method(V("t"), "getDepth")}));
                         Do(a, Method(V("box"), "startDrag", {B(true), N(0), N(0), N(200), N(200)}));
                         a.Stop();
                         // The SWF 4 form on the field: lock centre, constrained to 0..50 x 0..60.
                         a.PushInt(0).PushInt(0).PushInt(50).PushInt(60).PushBool(true).PushBool(true);
                         a.PushString("t").StartDrag();
                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             m.root->notify_mouse_state(150, 300, 0);
             RunOn(
                 m,
                 [](Avm1Assembler& a)
                 {
                     Trace(a, Join({M(V("box"), "_x"), M(V("box"), "_y"), M(V("t"), "_x"), M(V("t"), "_y")}));
                     a.EndDrag();
                     Do(a, Method(V("box"), "startDrag", {B(true), N(0), N(0), N(200), N(200)}));
                     Do(a, Method(V("box"), "stopDrag"));
                 });
             m.root->notify_mouse_state(10, 10, 0);
             RunOn(m, [](Avm1Assembler& a) { Trace(a, Join({M(V("box"), "_x"), M(V("t"), "_x")})); });
         },
         {"hi,100,8", "0,0,50,60", "150,50"}}, // a centred drag moves the clip to the pointer at once
    };
    RunTimeline(cases);
}

} // namespace
