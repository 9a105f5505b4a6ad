// The timeline's exact order, as tables of small movies with their trace
// lines: frame scripts of parents and children on the first and the later
// frames, load and unload against the frame's actions, enterFrame, gotos
// (forward over skipped frames, back with the clips re-created or kept, the
// same frame, missing labels, past the end, from onEnterFrame), the names of
// unnamed clips, a taken depth, a short timeline, and target paths.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "SwfScriptTags.h"
#include "TimelineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using namespace tools;

constexpr uint32_t kLoad = 0x1, kEnterFrame = 0x2, kUnload = 0x4;
constexpr int kSpriteA = 10, kSpriteB = 11, kSpriteC = 12;

// A sprite of frames frames whose frame n traces "<label> n".
void FrameTracer(SwfWriter& w, uint16_t id, const std::string& label, int frames)
{
    TagList t;
    for (int f = 1; f <= frames; ++f)
        t.Tag(kSwfDoAction, Traced(label + " " + std::to_string(f))).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(id, t.Take(), -1));
}

// A sprite of one empty frame.
void Empty(SwfWriter& w, uint16_t id, int frames = 1)
{
    TagList t;
    for (int f = 0; f < frames; ++f)
        t.ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(id, t.Take(), -1));
}

std::vector<uint8_t> PlaceWithEvents(uint16_t depth, int id, const std::string& name,
                                     const std::vector<SwfClipAction>& events)
{
    SwfPlaceObject p = Placement(depth, id, name);
    p.clipActions = ClipActionsRecord(events, 8);
    return PlaceObjectTag(p);
}

// for (k in object) { body(k in register 0) }; labels made unique by tag.
void ForIn(Avm1Assembler& a, const std::string& tag, Emit object,
           const std::function<void(Avm1Assembler&)>& body)
{
    object(a);
    a.Enumerate2();
    a.Label(tag + "next").StoreRegister(0).PushNull().Equals2().If(tag + "end");
    body(a);
    a.Jump(tag + "next").Label(tag + "end");
}

TEST(TimelineOrderTest, FramesOfParentsAndChildren)
{
    const std::vector<TimelineCase> cases = {
        {"siblings run in tag order on the first frame and the newest first after it",
         [](SwfWriter& w)
         {
             FrameTracer(w, kSpriteA, "A", 2);
             FrameTracer(w, kSpriteB, "B", 2);
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "a"));
             w.Tag(kSwfPlaceObject2, Place(2, kSpriteB, "b"));
             w.Tag(kSwfDoAction, Traced("root 1"));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Traced("root 2"));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m, 2); },
         {"root 1", "A 1", "B 1", "B 2", "A 2", "root 2", "B 1", "A 1", "root 1"}},
        {"a class constructor at placement, onLoad after the parent's frame and before the clip's",
         [](SwfWriter& w)
         {
             FrameTracer(w, kSpriteA, "w", 1);
             w.Tag(kSwfExportAssets, ExportAssetsTag({{kSpriteA, "Widget"}}));
             w.Tag(kSwfDoInitAction,
                   DoInitActionTag(
                       kSpriteA,
                       Script(
                           [](Avm1Assembler& a)
                           {
                               SetMem(a, V("_global"), "Widget",
                                      Fn({}, [](Avm1Assembler& b) { Trace(b, S("ctor")); }));
                               SetMem(a, M(V("Widget"), "prototype"), "onLoad",
                                      Fn({}, [](Avm1Assembler& b) { Trace(b, S("onLoad")); }));
                               Do(a, Method(V("Object"), "registerClass", {S("Widget"), V("Widget")}));
                           })));
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "w"));
             w.Tag(kSwfDoAction, Traced("root 1"));
             w.ShowFrame();
         },
         nullptr,
         {"ctor", "root 1", "onLoad", "w 1"}},
        {"a clip placed on a later frame: the parent's frame, its load, its frame; enterFrame from the next "
         "step",
         [](SwfWriter& w)
         {
             FrameTracer(w, kSpriteC, "C", 2);
             w.Tag(kSwfDoAction, Traced("root 1"));
             w.ShowFrame();
             w.Tag(kSwfPlaceObject2,
                   PlaceWithEvents(1, kSpriteC, "c",
                                   {{kLoad, 0, Traced("C load")}, {kEnterFrame, 0, Traced("C enter")}}));
             w.Tag(kSwfDoAction, Traced("root 2"));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, S("root 3"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m, 2); },
         {"root 1", "root 2", "C load", "C 1", "C enter", "C 2", "root 3"}},
        {"a removed clip and the clips in it hear unload before the frame's actions",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteB);
             TagList outer;
             outer
                 .Tag(kSwfPlaceObject2,
                      PlaceWithEvents(1, kSpriteB, "inner", {{kUnload, 0, Traced("inner unload")}}))
                 .ShowFrame();
             w.Tag(kSwfDefineSprite, DefineSpriteTag(kSpriteA, outer.Take(), -1));
             w.Tag(kSwfPlaceObject2,
                   PlaceWithEvents(1, kSpriteA, "outer", {{kUnload, 0, Traced("outer unload")}}));
             w.ShowFrame();
             w.Tag(kSwfRemoveObject2, RemoveObject2Tag(1));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, S("root 2"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m); },
         {"outer unload", "inner unload", "root 2"}},
        {"init actions before the frame, the frame's actions in tag order",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteA);
             w.Tag(kSwfDoAction, Traced("one"));
             w.Tag(kSwfDoInitAction, DoInitActionTag(kSpriteA, Traced("init")));
             w.Tag(kSwfDoAction, Traced("two"));
             w.ShowFrame();
         },
         nullptr,
         {"init", "one", "two"}},
    };
    RunTimeline(cases);
}

// Root frames 1 .. 3 with a stop on frame 1: depth 1 holds "keep" from frame
// 1; depth 2 holds "again" on frame 1, loses it on frame 2 and gets a new one
// on frame 3.
void KeepAndAgain(SwfWriter& w)
{
    Empty(w, kSpriteA);
    w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "keep"));
    w.Tag(kSwfPlaceObject2, PlaceWithEvents(2, kSpriteA, "again", {{kLoad, 0, Traced("again load")}}));
    w.Tag(kSwfDoAction, Script([](Avm1Assembler& a) { a.Stop(); }));
    w.ShowFrame();
    w.Tag(kSwfRemoveObject2, RemoveObject2Tag(2));
    w.ShowFrame();
    w.Tag(kSwfPlaceObject2, PlaceWithEvents(2, kSpriteA, "again", {{kLoad, 0, Traced("again load 3")}}));
    w.ShowFrame();
}

TEST(TimelineOrderTest, Gotos)
{
    const std::vector<TimelineCase> cases = {
        {"going back keeps the clip of the same tag and makes again the one placed since",
         KeepAndAgain,
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.GotoFrame(2);
                       SetMem(a, V("keep"), "v", N(1));
                       SetMem(a, V("again"), "v", N(1));
                       a.GotoFrame(0);
                       Trace(a, Join({M(V("keep"), "v"), M(V("again"), "v")}));
                   });
         },
         {"again load", "again load 3", "again load", "1,undefined"}},
        {"a goto forward makes no clip of the frames it passes and runs only the target's actions",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteA);
             w.Tag(kSwfDoAction, Script([](Avm1Assembler& a) { a.Stop(); }));
             w.ShowFrame();
             w.Tag(kSwfPlaceObject2, PlaceWithEvents(1, kSpriteA, "skip", {{kLoad, 0, Traced("skip load")}}));
             w.Tag(kSwfDoAction, Traced("frame 2"));
             w.ShowFrame();
             w.Tag(kSwfRemoveObject2, RemoveObject2Tag(1));
             w.Tag(kSwfDoAction, Traced("frame 3"));
             w.ShowFrame();
             w.Tag(kSwfDoAction,
                   Script([](Avm1Assembler& a)
                          { Trace(a, Add(S("frame 4 "), Un(V("skip"), &Avm1Assembler::TypeOf))); }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { RunOn(m, [](Avm1Assembler& a) { a.GotoFrame(3); }); },
         {"frame 4 undefined"}},
        {"the target frame's clips are there at once, its actions run after the script",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteA);
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         a.Stop().GotoFrame(1);
                                         Trace(a, Add(S("after "), Un(V("late"), &Avm1Assembler::TypeOf)));
                                     }));
             w.ShowFrame();
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "late"));
             w.Tag(kSwfDoAction, Traced("frame 2"));
             w.ShowFrame();
         },
         nullptr,
         {"after movieclip", "frame 2"}},
        {"the current frame again runs nothing; gotoAndPlay there only plays",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, S("frame 1"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, S("frame 2"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.GotoFrame(0);
                       Trace(a, V("_currentframe"));
                       a.PushInt(1).GotoFrame2(true);
                   });
             Step(m);
         },
         {"frame 1", "1", "frame 2"}},
        {"a label that does not exist goes nowhere; a frame past the end is the last",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, S("f1"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
             w.Tag(kSwfFrameLabel, FrameLabelTag("two"));
             w.Tag(kSwfDoAction, Traced("f2"));
             w.ShowFrame();
             w.Tag(kSwfDoAction, Traced("f3"));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.GotoLabel("nowhere");
                       Trace(a, V("_currentframe"));
                       a.PushInt(99).GotoFrame2(false);
                       Trace(a, V("_currentframe"));
                       a.PushString("two").GotoFrame2(false);
                       Trace(a, V("_currentframe"));
                   });
         },
         {"f1", "1", "f3", "3", "f2", "2"}},
        {"a goto back from onEnterFrame: the queued frame still runs, then the target's",
         [](SwfWriter& w)
         {
             FrameTracer(w, kSpriteA, "c", 3);
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "c"));
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           a.Stop();
                           SetMem(a, V("c"), "onEnterFrame",
                                  Fn({},
                                     [](Avm1Assembler& b)
                                     {
                                         Trace(b, Add(S("enter "), M(V("this"), "_currentframe")));
                                         Op(M(V("this"), "_currentframe"), N(3), &Avm1Assembler::Equals2)(b);
                                         b.Not().If("stay");
                                         Do(b, Method(V("this"), "gotoAndStop", {N(1)}));
                                         b.Label("stay");
                                     }));
                       }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m, 3); },
         {"c 1", "enter 2", "c 2", "enter 3", "c 3", "c 1", "enter 1"}},
    };
    RunTimeline(cases);
}

TEST(TimelineOrderTest, NamesAndDepths)
{
    const std::vector<TimelineCase> cases = {
        {"unnamed clips are instance1, instance2 ... in _name, targetPath, lookups and for..in",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteA);
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA));
             w.Tag(kSwfPlaceObject2, Place(2, kSpriteA, "named"));
             w.Tag(kSwfPlaceObject2, Place(3, kSpriteA));
             w.Tag(kSwfDoAction,
                   Script(
                       [](Avm1Assembler& a)
                       {
                           a.Stop();
                           Emit third = Method(V("this"), "getInstanceAtDepth", {N(3 - 16384)});
                           Trace(a, Join({M(Method(V("this"), "getInstanceAtDepth", {N(1 - 16384)}), "_name"),
                                          M(third, "_name"), Un(third, &Avm1Assembler::TargetPath),
                                          M(V("instance2"), "_target")}));
                           SetVar(a, "names", S(""));
                           ForIn(a, "a", V("this"),
                                 [](Avm1Assembler& b)
                                 {
                                     V("this")(b);
                                     b.PushRegister(0)
                                         .GetMember()
                                         .TypeOf()
                                         .PushString("movieclip")
                                         .StrictEquals();
                                     b.Not().If("anext");
                                     SetVar(b, "names", Add(Add(V("names"), Reg(0)), S(" ")));
                                 });
                           Trace(a, V("names"));
                       }));
             w.ShowFrame();
         },
         nullptr,
         {"instance1,instance2,_level0.instance2,/instance2", "instance2 named instance1 "}},
        {"a clip made again by the timeline takes the next name",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteA);
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA));
             w.Tag(kSwfDoAction, Script([](Avm1Assembler& a) { a.Stop(); }));
             w.ShowFrame();
             w.Tag(kSwfRemoveObject2, RemoveObject2Tag(1));
             w.ShowFrame();
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA));
             w.ShowFrame();
         },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.GotoFrame(2);
                       Trace(a, M(Method(V("this"), "getInstanceAtDepth", {N(1 - 16384)}), "_name"));
                   });
         },
         {"instance2"}},
        {"a new character on a taken depth is ignored; with the move flag it replaces the clip",
         [](SwfWriter& w)
         {
             Empty(w, kSpriteA, 1);
             Empty(w, kSpriteB, 3);
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "first"));
             w.Tag(kSwfPlaceObject2, Place(1, kSpriteB, "second"));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a) {
                                         Trace(a, Join({Un(V("second"), &Avm1Assembler::TypeOf),
                                                        M(V("first"), "_totalframes")}));
                                     }));
             w.ShowFrame();
             SwfPlaceObject replace;
             replace.depth = 1;
             replace.move = true;
             replace.characterId = kSpriteB;
             w.Tag(kSwfPlaceObject2, PlaceObjectTag(replace));
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, M(V("first"), "_totalframes"));
                                         a.Stop();
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m); },
         {"undefined,1", "3"}},
        {"a timeline with fewer ShowFrame tags than its count plays the empty frames",
         [](SwfWriter& w)
         {
             w.Tag(kSwfDoAction, Script(
                                     [](Avm1Assembler& a)
                                     {
                                         Trace(a, Add(Add(S("frame "), V("_currentframe")),
                                                      Add(S("/"), V("_totalframes"))));
                                         SetMem(a, V("this"), "onEnterFrame",
                                                Fn({}, [](Avm1Assembler& b)
                                                   { Trace(b, Add(S("enter "), V("_currentframe"))); }));
                                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m, 3); },
         {"frame 1/3", "enter 2", "enter 3", "enter 1", "frame 1/3"},
         8,
         3},
    };
    RunTimeline(cases);
}

// Clip "a" (sprite 10) holds clip "b" (sprite 11).
void Nested(SwfWriter& w)
{
    Empty(w, kSpriteB);
    TagList a;
    a.Tag(kSwfPlaceObject2, Place(1, kSpriteB, "b")).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(kSpriteA, a.Take(), -1));
    w.Tag(kSwfPlaceObject2, Place(1, kSpriteA, "a"));
    w.Tag(kSwfDoAction, Script([](Avm1Assembler& a) { a.Stop(); }));
    w.ShowFrame();
}

TEST(TimelineOrderTest, TargetPaths)
{
    const std::vector<TimelineCase> cases = {
        {"slash paths, variables of a path, .. and the root's names",
         Nested,
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       SetVar(a, "/a/b:v", N(5));
                       SetVar(a, "a/b:w", N(7));
                       SetVar(a, "a:q", N(3));
                       Trace(a, Join({M(M(V("a"), "b"), "v"), V("_root.a.b.w"), V("/a:q")}));
                       a.SetTarget("a/b");
                       Trace(a, Join({M(V("_parent"), "_name"), V("../:q"), V("_target")}));
                       a.SetTarget("");
                       Trace(a, Join({Op(V("_level0"), V("_root"), &Avm1Assembler::StrictEquals),
                                      M(V("this"), "_target")}));
                   });
         },
         {"5,7,3", "a,3,/a/b", "true,/"}},
        {"a tellTarget to a clip that is not there changes nothing and the script goes on",
         Nested,
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.SetTarget("nothing").GotoFrame(2).SetTarget("");
                       Trace(a, Join({V("_currentframe"), V("a._currentframe")}));
                   });
         },
         {"1,1"}},
        {"a held reference to a removed clip reads as undefined",
         Nested,
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       SetVar(a, "r", Method(V("this"), "createEmptyMovieClip", {S("made"), N(5)}));
                       Do(a, Method(V("r"), "removeMovieClip"));
                       Trace(a, Join({Un(M(V("r"), "_name"), &Avm1Assembler::TypeOf),
                                      Un(V("made"), &Avm1Assembler::TypeOf)}));
                   });
         },
         {"undefined,undefined"}},
        {"a held reference to a removed clip reaches the clip placed later at its path, and no other",
         Nested,
         [](PlayedMovie& m)
         {
             RunOn(
                 m,
                 [](Avm1Assembler& a)
                 {
                     SetVar(a, "r", Method(V("this"), "createEmptyMovieClip", {S("made"), N(5)}));
                     SetVar(a, "k", Method(V("r"), "createEmptyMovieClip", {S("kid"), N(1)}));
                     Do(a, Method(V("r"), "removeMovieClip"));
                     Do(a, Method(V("this"), "createEmptyMovieClip", {S("other"), N(5)}));
                     Trace(a, Join({Un(V("r"), &Avm1Assembler::TypeOf), Un(V("k"), &Avm1Assembler::TypeOf)}));
                     Do(a, Method(V("this"), "createEmptyMovieClip", {S("made"), N(7)}));
                     Trace(a, Join({M(V("r"), "_name"), Method(V("r"), "getDepth"),
                                    Op(V("r"), V("made"), &Avm1Assembler::StrictEquals),
                                    Un(V("k"), &Avm1Assembler::TypeOf)}));
                     Do(a, Method(V("made"), "createEmptyMovieClip", {S("kid"), N(2)}));
                     Trace(a, Join({Un(V("k"), &Avm1Assembler::TargetPath), Method(V("k"), "getDepth")}));
                 });
         },
         {"undefined,undefined", "made,7,true,undefined", "_level0.made.kid,2"}},
    };
    RunTimeline(cases);
}

} // namespace
