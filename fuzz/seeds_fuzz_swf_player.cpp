// Writes the seed corpus of fuzz_swf_player into the folder given as argument:
// a movie whose sprites loop, jump between labels, mask, blend, run functions
// and send FSCommands; a movie of scripts using every action family
// (DefineFunction2 with registers, objects and prototypes, extends, for..in,
// with, try / throw, bit operations, strings, clips made by script, timers);
// a movie of clip events, buttons, exports with init actions and a bound text
// field; a movie of the built-ins menus call (drawing, masks, flash.geom,
// filters, BitmapData, XML, LoadVars, style sheets, watches, listeners,
// loads); static texts in every font form with a text snapshot; nine-slice
// clips drawn on the stage and into a BitmapData; and the scripts once more
// as SWF 6 and SWF 4 movies.
#include "Avm1Assembler.h"
#include "ByteWriter.h"
#include "GifWriter.h"
#include "JpegWriter.h"
#include "PngImageWriter.h"
#include "SwfScriptTags.h"
#include "SwfWriter.h"
#include "gameswf/NineSliceFixtures.h"
#include "gameswf/ScriptBuilder.h"
#include "gameswf/StaticTextFixtures.h"

#include "SeedCorpus.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace tools;

std::vector<uint8_t> Box(uint16_t id)
{
    SwfShapeBuilder b;
    SwfFillStyle fill;
    fill.color = {200, 10, 10, 255};
    b.fills.push_back(fill);
    b.Rectangle({0, 2000, 0, 2000}, 1);
    return b.DefineShape(id, 3);
}

SwfWriter Movie()
{
    SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    w.Tag(kSwfDefineShape3, Box(1));
    SwfEditText t;
    t.id = 2;
    t.bounds = {0, 2000, 0, 400};
    t.hasText = true;
    t.initialText = "<font color='#ff0000'>hi</font>";
    t.flags2 = 0x02;
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));

    SwfBitWriter tags;
    SwfPlaceObject mask;
    mask.depth = 1;
    mask.characterId = 1;
    mask.clipDepth = 3;
    WriteTag(tags, kSwfPlaceObject2, PlaceObjectTag(mask));
    SwfPlaceObject label;
    label.depth = 2;
    label.characterId = 2;
    label.name = "label";
    WriteTag(tags, kSwfPlaceObject2, PlaceObjectTag(label));
    WriteTag(tags, kSwfFrameLabel, FrameLabelTag("focus_in"));
    WriteTag(tags, kSwfShowFrame, {});
    Avm1Assembler back;
    back.PushString("label.text").PushString("two").SetVariable().GotoLabel("focus_in");
    WriteTag(tags, kSwfDoAction, back.Take());
    WriteTag(tags, kSwfRemoveObject2, RemoveObject2Tag(1));
    WriteTag(tags, kSwfShowFrame, {});
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, tags.Take(), -1));

    SwfPlaceObject clip;
    clip.version = 3;
    clip.depth = 1;
    clip.characterId = 10;
    clip.name = "btnClip";
    clip.blendMode = 3;
    w.Tag(kSwfPlaceObject3, PlaceObjectTag(clip));
    Avm1Assembler script;
    script.PushString("n").PushInt(0).SetVariable();
    script.Label("loop").PushString("n").PushString("n").GetVariable().PushInt(1).Add2().SetVariable();
    script.PushString("n").GetVariable().PushInt(3).Equals2().Not().If("loop");
    script.PushString("btnClip._x").PushInt(40).SetVariable().PushString("n").GetVariable().Trace();
    script.FsCommand("menu", "main")
        .PushInt(0)
        .PushString("btnClip")
        .GetVariable()
        .PushString("play")
        .CallMethod();
    w.Tag(kSwfDoAction, script.Take());
    w.ShowFrame();
    w.ShowFrame();
    return w;
}

// Pushes args in reverse and their count.
Avm1Assembler& Args(Avm1Assembler& a, std::initializer_list<int> values)
{
    for (auto it = std::rbegin(values); it != std::rend(values); ++it)
        a.PushInt(*it);
    return a.PushInt(static_cast<int>(values.size()));
}

std::vector<uint8_t> LanguageScript()
{
    Avm1Assembler a;
    a.ConstantPool({"o", "P", "prototype", "get", "n"});
    // function P(n) { this.n = n } P.prototype.get = function2 with registers.
    Avm1Assembler ctor;
    ctor.PushString("this").GetVariable().PushString("n").PushString("n").GetVariable().SetMember();
    a.DefineFunction("P", {"n"}, ctor);
    Avm1Assembler get;
    get.PushRegister(1)
        .PushString("n")
        .GetMember()
        .PushRegister(2)
        .PushString("length")
        .GetMember()
        .Add2()
        .Return();
    a.PushConstant(1).GetVariable().PushConstant(2).GetMember().PushConstant(3);
    a.DefineFunction2("", 3, tools::kPreloadThis | tools::kPreloadArguments, {}, get);
    a.SetMember();
    // o = new P(4); trace(o.get(1, 2)); Q extends P; instanceof.
    a.PushString("o");
    Args(a, {4}).PushString("P").NewObject().SetVariable();
    Args(a, {1, 2}).PushString("o").GetVariable().PushString("get").CallMethod().Trace();
    Avm1Assembler q;
    Args(q, {}).PushString("super").GetVariable().PushUndefined().CallMethod().Pop();
    a.DefineFunction("Q", {}, q);
    a.PushString("Q").GetVariable().PushString("P").GetVariable().Extends();
    a.PushString("o").GetVariable().PushString("P").GetVariable().InstanceOf().Trace();
    // [3, 1, 2].sort() joined, {a: 1, b: 2} enumerated, with, try / throw.
    Args(a, {3, 1, 2}).InitArray().PushString("x").StackSwap().SetVariable();
    a.PushInt(0).PushString("x").GetVariable().PushString("sort").CallMethod().Trace();
    a.PushString("a").PushInt(1).PushString("b").PushInt(2).PushInt(2).InitObject().Enumerate2();
    a.Label("next").StoreRegister(0).PushNull().Equals2().If("done").PushRegister(0).Trace().Jump("next");
    a.Label("done");
    Avm1Assembler with;
    with.PushString("length").GetVariable().Trace();
    a.PushString("x").GetVariable().With(with);
    Avm1Assembler body, handler, last;
    body.PushString("e").PushInt(1).SetVariable().PushString("boom").Throw();
    handler.PushString("e").GetVariable().Trace();
    last.PushString("finally").Trace();
    a.Try(body, "e", -1, &handler, &last);
    // Bits, strings and conversions.
    a.PushInt(12).PushInt(10).BitAnd().PushInt(3).BitLShift().PushInt(1).BitURShift().Trace();
    a.PushString("abc").PushInt(2).PushInt(1).StringExtract().PushString("z").StringAdd().Trace();
    a.PushDouble(2.5).ToInteger().PushString("7").ToNumber().Add2().ToString().Trace();
    a.PushString("x").GetVariable().TypeOf().PushUndefined().StrictEquals().Trace();
    a.PushString("r").PushInt(10).RandomNumber().SetVariable().GetTime().Pop();
    // Clips made by script, a timer and properties by index.
    a.PushInt(1).PushString("made").PushInt(2).PushString("this").GetVariable().PushString(
        "createEmptyMovieClip");
    a.CallMethod().Pop();
    a.PushString("made").PushInt(0).PushInt(40).SetProperty();
    a.PushString("made").PushString("copy").PushInt(16390).CloneSprite().PushString("copy").RemoveSprite();
    a.PushString("made").TargetPath().Trace();
    Avm1Assembler tick;
    tick.PushString("tick").Trace();
    a.PushInt(50);
    a.DefineFunction("", {}, tick);
    a.PushInt(2).PushString("setInterval").CallFunction().Pop();
    a.PushString("made").GetVariable().PushInt(0).PushInt(1).StartDrag().EndDrag();
    return a.Take();
}

SwfWriter ScriptMovie(int version)
{
    SwfWriter w(version, {0, 9600, 0, 6400}, 30.f);
    w.Tag(kSwfDoAction, LanguageScript());
    w.ShowFrame();
    w.Tag(kSwfDoAction, Avm1Assembler().PushString("o.n").GetVariable().Trace().Stop().Take());
    w.ShowFrame();
    return w;
}

SwfWriter EventMovie()
{
    SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    w.Tag(kSwfDefineShape3, Box(1));
    SwfBitWriter tags;
    SwfPlaceObject inner;
    inner.characterId = 1;
    WriteTag(tags, kSwfPlaceObject2, PlaceObjectTag(inner));
    WriteTag(tags, kSwfShowFrame, {});
    w.Tag(kSwfDefineSprite, DefineSpriteTag(2, tags.Take(), -1));
    w.Tag(kSwfExportAssets, ExportAssetsTag({{2, "Item"}}));
    Avm1Assembler init;
    Avm1Assembler ctor;
    ctor.PushString("made").Trace();
    init.PushString("_global").GetVariable().PushString("Item");
    init.DefineFunction("", {}, ctor).SetMember();
    init.PushString("Item").PushString("_global").GetVariable().PushString("Item").GetMember();
    init.PushInt(2).PushString("Object").GetVariable().PushString("registerClass").CallMethod().Pop();
    w.Tag(kSwfDoInitAction, DoInitActionTag(2, init.Take()));
    SwfButton button;
    button.id = 3;
    SwfButtonRecord record;
    record.characterId = 1;
    button.records = {record};
    button.actions = {{0x0008, 0, Avm1Assembler().FsCommand("menu", "main").Take()},
                      {0x0001, 0, Avm1Assembler().PushString("over").Trace().Take()},
                      {0, 'a', Avm1Assembler().PushString("key").Trace().Take()}};
    w.Tag(kSwfDefineButton2, DefineButton2Tag(button));
    SwfEditText t;
    t.id = 4;
    t.bounds = {0, 2000, 0, 400};
    t.variableName = "score";
    t.hasText = true;
    t.initialText = "0";
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    SwfPlaceObject clip;
    clip.depth = 1;
    clip.characterId = 2;
    clip.name = "item";
    clip.clipActions =
        ClipActionsRecord({{0x1, 0, Avm1Assembler().PushString("load").Trace().Take()},
                           {0x2, 0, Avm1Assembler().PushString("score").PushInt(1).SetVariable().Take()},
                           {0x10 | 0x400 | 0x800, 0, Avm1Assembler().PushString("mouse").Trace().Take()},
                           {0x20000, 'b', Avm1Assembler().PushString("b").Trace().Take()}},
                          8);
    w.Tag(kSwfPlaceObject2, PlaceObjectTag(clip));
    SwfPlaceObject b;
    b.depth = 2;
    b.characterId = 3;
    b.name = "btn";
    w.Tag(kSwfPlaceObject2, PlaceObjectTag(b));
    SwfPlaceObject f;
    f.depth = 3;
    f.characterId = 4;
    f.name = "field";
    w.Tag(kSwfPlaceObject2, PlaceObjectTag(f));
    Avm1Assembler script;
    script.PushInt(0)
        .PushString("a")
        .PushInt(5)
        .PushString("Item")
        .PushInt(3)
        .PushString("this")
        .GetVariable();
    script.PushString("attachMovie").CallMethod().Pop();
    w.Tag(kSwfDoAction, script.Take());
    w.ShowFrame();
    w.ShowFrame();
    return w;
}
// The built-ins: a drawn and masked clip, geometry, filters, a bitmap drawn
// into and shown, XML built and written, variables, CSS, a watch, listeners
// and a load that fails.
std::vector<uint8_t> BuiltinsScript()
{
    using namespace gameswf_test;
    Avm1Assembler a;
    const auto geom = [](const std::string& package, const std::string& cls, const Emits& args) -> Emit
    {
        return [package, cls, args](Avm1Assembler& b)
        {
            PushArgs(b, args);
            b.PushString("flash").GetVariable().PushString(package).GetMember().PushString(cls).NewMethod();
        };
    };
    Do(a, Method(V("this"), "createEmptyMovieClip", {S("d"), N(1)}));
    Do(a, Method(V("d"), "lineStyle", {N(3), N(0xFF00), N(50)}));
    Do(a, Method(V("d"), "beginFill", {N(0xFF0000)}));
    Do(a, Method(V("d"), "moveTo", {N(0), N(0)}));
    Do(a, Method(V("d"), "curveTo", {N(50), N(-20), N(100), N(0)}));
    Do(a, Method(V("d"), "lineTo", {N(100), N(100)}));
    Do(a, Method(V("d"), "endFill"));
    Do(a, Method(V("this"), "createEmptyMovieClip", {S("m"), N(2)}));
    Do(a, Method(V("m"), "beginFill", {N(0xFFFFFF)}));
    Do(a, Method(V("m"), "lineTo", {N(40), N(40)}));
    Do(a, Method(V("m"), "lineTo", {N(0), N(40)}));
    Do(a, Method(V("d"), "setMask", {V("m")}));
    Trace(a, Method(V("d"), "hitTest", {N(20), N(10), B(true)}));
    Trace(a, M(Method(V("d"), "getRect"), "xMax"));
    SetVar(a, "p", geom("geom", "Point", {N(3), N(4)}));
    Trace(a, Method(Method(geom("geom", "Matrix", {N(2), N(0), N(0), N(2), N(1), N(1)}), "transformPoint",
                           {V("p")}),
                    "toString"));
    Trace(a, Method(Method(geom("geom", "Rectangle", {N(0), N(0), N(10), N(10)}), "union",
                           {geom("geom", "Rectangle", {N(5), N(5), N(10), N(10)})}),
                    "toString"));
    SetMem(a, V("d"), "filters",
           Arr({geom("filters", "GlowFilter", {}), geom("filters", "BlurFilter", {N(4), N(4), N(2)}),
                geom("filters", "ColorMatrixFilter", {})}));
    SetMem(a, M(V("d"), "transform"), "colorTransform", geom("geom", "ColorTransform", {N(0.5)}));
    SetVar(a, "b", geom("display", "BitmapData", {N(16), N(16), B(true), N(0x80FF0000)}));
    Do(a, Method(V("b"), "draw", {V("d")}));
    Do(a, Method(V("b"), "fillRect", {geom("geom", "Rectangle", {N(2), N(2), N(4), N(4)}), N(0xFF00FF00)}));
    Do(a, Method(V("b"), "floodFill", {N(0), N(0), N(0xFF0000FF)}));
    Do(a, Method(V("this"), "attachBitmap", {Method(V("b"), "clone"), N(5)}));
    SetVar(a, "x", New("XML", {S("<a k='v'><b>t&amp;</b><![CDATA[<c>]]></a>")}));
    Do(a, Method(M(V("x"), "firstChild"), "appendChild", {Method(V("x"), "createElement", {S("n")})}));
    Trace(a, V("x"));
    SetVar(a, "lv", New("LoadVars"));
    Do(a, Method(V("lv"), "decode", {S("a=1&b=%41+b")}));
    Trace(a, Method(V("lv"), "toString"));
    Do(a, Method(V("lv"), "load", {S("../../outside.txt")}));
    SetVar(a, "o", Obj({{"v", N(1)}}));
    Do(a,
       Method(V("o"), "watch", {S("v"), Fn({"n", "was", "now"}, [](Avm1Assembler& b) { Return(b, N(7)); })}));
    SetMem(a, V("o"), "v", N(2));
    Trace(a, M(V("o"), "v"));
    Do(a, Method(V("Stage"), "addListener", {V("o")}));
    Do(a, Method(V("Selection"), "setFocus", {V("d")}));
    SetVar(a, "l", New("MovieClipLoader"));
    Do(a, Method(V("l"), "loadClip", {S("missing.swf"), V("d")}));
    return a.Take();
}

SwfWriter BuiltinsMovie()
{
    SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    w.Tag(kSwfDoAction, BuiltinsScript());
    w.ShowFrame();
    w.ShowFrame();
    return w;
}
// Static texts of DefineFont (with its info) and DefineFont3 glyphs, read by a snapshot.
SwfWriter StaticTextSeed()
{
    using namespace gameswf_test;
    SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    WriteBlockFont(w, 1, 1);
    WriteBlockFont(w, 3, 3);
    w.Tag(kSwfDefineText, DefineTextTag(HiText(1, 2, 1, {10, 200, 10, 255})));
    w.Tag(kSwfDefineText2, DefineTextTag(HiText(2, 4, 3, {200, 10, 10, 128})));
    for (uint16_t id : {2, 4})
    {
        SwfPlaceObject p;
        p.depth = id;
        p.characterId = id;
        p.hasCxform = true;
        p.cxform.hasMult = true;
        w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
    }
    Avm1Assembler a;
    Local(a, "s", Method(V("this"), "getTextSnapshot"));
    Trace(a, Method(V("s"), "getText", {N(0), Method(V("s"), "getCount"), B(true)}));
    Trace(a, Method(V("s"), "findText", {N(1), S("hi"), B(false)}));
    w.Tag(kSwfDoAction, a.Take());
    w.ShowFrame();
    return w;
}

// Gradient fills of every kind and spread, a morph shape moved through its
// ratios, the SWF 1 place tag, a button's colour transform, a scaling grid,
// JPEG images with shared tables, with alpha and as a PNG, and an interlaced
// GIF with a transparent colour.
SwfWriter ShapeTagsSeed()
{
    SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    SwfShapeBuilder shape;
    const int kinds[][2] = {{0x10, 0}, {0x10, 1}, {0x10, 2}, {0x12, 0}, {0x13, 2}};
    for (const auto& kind : kinds)
    {
        SwfFillStyle f;
        f.type = kind[0];
        f.spread = kind[1];
        f.interpolation = kind[1] & 1;
        f.focalPoint = -0.75f;
        f.stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 128}}, {255, {0, 0, 255, 255}}};
        f.matrix.hasScale = true;
        f.matrix.scaleX = f.matrix.scaleY = 0.05f;
        f.matrix.translateX = 800;
        shape.fills.push_back(f);
    }
    for (int i = 0; i < 5; ++i)
        shape.Rectangle({i * 1600, i * 1600 + 1500, 0, 1500}, i + 1);
    w.Tag(kSwfDefineShape3, shape.DefineShape(1, 3));
    SwfMorphShape morph;
    morph.version = 2;
    morph.id = 2;
    morph.start.fills = {shape.fills[0]};
    morph.start.lines = {SwfLineStyle{20, {0, 0, 0, 255}}};
    morph.start.MoveTo(0, 2000);
    morph.start.SetStyles(0, 1, 1);
    morph.start.LineTo(2000, 2000);
    morph.start.CurveTo(2500, 3000, 2000, 4000);
    morph.start.LineTo(0, 2000);
    morph.end.fills = {shape.fills[3]};
    morph.end.lines = {SwfLineStyle{100, {255, 255, 255, 128}}};
    morph.end.MoveTo(1000, 2500);
    morph.end.CurveTo(2000, 2000, 3000, 2500);
    morph.end.LineTo(3000, 5000);
    morph.end.LineTo(1000, 2500);
    w.Tag(kSwfDefineMorphShape2, DefineMorphShapeTag(morph));
    SwfButton button;
    button.id = 3;
    button.records = {SwfButtonRecord{0x0F, 1, 1, {}}};
    w.Tag(kSwfDefineButton, DefineButtonTag(button, {0}));
    SwfCxform tint;
    tint.hasAdd = true;
    tint.add[2] = 100;
    w.Tag(kSwfDefineButtonCxform, DefineButtonCxformTag(3, tint));
    w.Tag(kSwfDefineSprite, DefineSpriteTag(4, {}, 1));
    w.Tag(kSwfDefineScalingGrid, DefineScalingGridTag(4, {100, 900, 100, 900}));
    const JpegParts parts = WriteJpegParts(SolidJpeg(8, 8, 10, 200, 30));
    w.Tag(kSwfJpegTables, parts.tables);
    w.Tag(kSwfDefineBitsJpeg, DefineBitsJpegTag(5, parts.image));
    const std::vector<uint8_t> whole = WriteJpeg(SolidJpeg(4, 4, 200, 10, 30));
    SwfBitWriter withAlpha;
    withAlpha.U32(static_cast<uint32_t>(whole.size()));
    withAlpha.Bytes(whole);
    withAlpha.Bytes(Deflate(std::vector<uint8_t>(16, 128)));
    w.Tag(kSwfDefineBitsJpeg3, DefineBitsJpegTag(6, withAlpha.Take()));
    w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(7, WritePng(GradientPng(4, 4, true))));
    GifImage gif = CheckerGif(6, 5);
    gif.interlaced = true;
    gif.transparentIndex = 2;
    w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(8, WriteGif(gif)));
    SwfPlaceObject old;
    old.version = 1;
    old.characterId = 1;
    old.depth = 1;
    old.hasCxform = true;
    old.cxform.hasMult = true;
    w.Tag(kSwfPlaceObject, PlaceObjectTag(old));
    for (uint16_t id : {2, 3, 4})
    {
        SwfPlaceObject p;
        p.characterId = id;
        p.depth = static_cast<uint16_t>(id + 1);
        p.ratio = 0;
        w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
    }
    w.ShowFrame();
    for (int ratio : {16384, 65535})
    {
        SwfPlaceObject p;
        p.move = true;
        p.depth = 3;
        p.ratio = ratio;
        w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
        w.ShowFrame();
    }
    return w;
}
// Clips with a scaling grid scaled, as a button, nested and shrunk, the grid
// set by script, and everything drawn into a BitmapData with a text field.
std::vector<std::vector<uint8_t>> NineSliceSeeds()
{
    using namespace gameswf_test;
    Avm1Assembler a;
    Do(a, Method(V("this"), "createTextField", {S("t"), N(5), N(0), N(0), N(100), N(20)}));
    SetMem(a, V("t"), "text", S("nine"));
    SetMem(a, V("t"), "border", B(true));
    SetMem(a, V("clip"), "scale9Grid", NewFlash("geom", "Rectangle", {N(2), N(3), N(10), N(9)}));
    SetVar(a, "b", NewFlash("display", "BitmapData", {N(64), N(64), B(true), N(0)}));
    Do(a, Method(V("b"), "draw",
                 {V("this"), NewFlash("geom", "Matrix", {N(2), N(0), N(0), N(0.5), N(1), N(1)})}));
    const std::vector<uint8_t> script = a.Take();
    std::vector<std::vector<uint8_t>> out;
    const float scales[][2] = {{3.f, 2.f}, {0.2f, 0.3f}, {-2.f, 1.f}};
    for (int i = 0; i < 3; ++i)
    {
        NineSliceClip c;
        c.nested = i == 1;
        c.button = i == 2;
        c.matrix.hasScale = true;
        c.matrix.scaleX = scales[i][0];
        c.matrix.scaleY = scales[i][1];
        c.matrix.translateX = c.matrix.translateY = 400;
        c.script = script;
        out.push_back(NineSliceMovie({0, 9600, 0, 6400}, c));
    }
    return out;
}
} // namespace

SeedList MakeSeeds()
{
    const SwfWriter movie = Movie();
    SeedList seeds = {movie.Fws(),          movie.Cws(),        ScriptMovie(8).Fws(),  ScriptMovie(6).Fws(),
                      ScriptMovie(4).Fws(), EventMovie().Fws(), BuiltinsMovie().Fws(), StaticTextSeed().Fws(),
                      ShapeTagsSeed().Fws()};
    for (std::vector<uint8_t>& seed : NineSliceSeeds())
        seeds.push_back(std::move(seed));
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
