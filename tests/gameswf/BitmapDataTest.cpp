// flash.display.BitmapData as tables of scripts with their trace lines:
// made, filled, read and written pixel by pixel, copied, cloned, disposed,
// clips and rasters drawn into it, and shown by attachBitmap.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

Emit Bitmap(const Emits& args)
{
    return [args](Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString("flash")
            .GetVariable()
            .PushString("display")
            .GetMember()
            .PushString("BitmapData")
            .NewMethod();
    };
}

Emit Geom(const std::string& cls, const Emits& args)
{
    return [cls, args](Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString("flash").GetVariable().PushString("geom").GetMember().PushString(cls).NewMethod();
    };
}

Emit Hex(Emit v)
{
    return Method(v, "toString", {N(16)});
}

Emit Px(const std::string& bmp, int x, int y)
{
    return Hex(Method(V(bmp), "getPixel32", {N(x), N(y)}));
}

struct BitmapCase
{
    const char* name;
    std::function<void(Avm1Assembler&)> script;
    std::vector<std::string> traces;
    std::vector<std::string> drawing = {}; // empty: not checked
};

void RunBitmaps(const std::vector<BitmapCase>& cases)
{
    for (const BitmapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TraceCapture capture;
        PlayedMovie m(ScriptMovie(8, Script([](Avm1Assembler& a) { a.Stop(); })));
        ASSERT_TRUE(m.root);
        m.UsePlayer();
        m.root->advance(0.f, false);
        RunOn(m, c.script);
        const std::vector<std::string> drawn = m.Draw();
        if (!c.drawing.empty())
        {
            EXPECT_EQ(drawn, c.drawing);
        }
        EXPECT_EQ(capture.traces, c.traces);
    }
}

TEST(BitmapDataTest, PixelsCopiesAndDrawing)
{
    const std::vector<BitmapCase> cases = {
        {"made with a size and a colour; opaque rasters keep alpha 255; a bad size makes none",
         [](Avm1Assembler& a)
         {
             SetVar(a, "b", Bitmap({N(4), N(3), B(true), N(0x80112233)}));
             Trace(a, Join({M(V("b"), "width"), M(V("b"), "height"), M(V("b"), "transparent"), Px("b", 0, 0),
                            Method(M(V("b"), "rectangle"), "toString")}));
             SetVar(a, "o", Bitmap({N(2), N(2), B(false), N(0x00FF0000)}));
             Trace(a, Join({Px("o", 1, 1), M(V("o"), "transparent")}));
             SetVar(a, "bad", Bitmap({N(0), N(10)}));
             Trace(a, Join({M(V("bad"), "width"), Px("bad", 0, 0), M(Bitmap({N(1), N(1)}), "transparent"),
                            Px("b", 4, 0)}));
         },
         {"4,3,true,80112233,(x=0, y=0, w=4, h=3)", "ffff0000,false", "-1,0,true,0"}},
        {"setPixel keeps alpha, setPixel32 takes it, getPixel gives the colour; fillRect is clipped",
         [](Avm1Assembler& a)
         {
             SetVar(a, "b", Bitmap({N(4), N(4), B(true), N(0x40000000)}));
             Do(a, Method(V("b"), "setPixel", {N(1), N(1), N(0xABCDEF)}));
             Do(a, Method(V("b"), "setPixel32", {N(2), N(2), N(0xFF010203)}));
             Trace(a, Join({Px("b", 1, 1), Hex(Method(V("b"), "getPixel", {N(1), N(1)})), Px("b", 2, 2)}));
             Do(a,
                Method(V("b"), "fillRect", {Geom("Rectangle", {N(2), N(-1), N(10), N(2)}), N(0xFF00FF00)}));
             Trace(a, Join({Px("b", 3, 0), Px("b", 1, 0), Px("b", 3, 1)}));
         },
         {"40abcdef,abcdef,ff010203", "ff00ff00,40000000,40000000"}},
        {"copyPixels replaces or blends; clone is apart; dispose empties",
         [](Avm1Assembler& a)
         {
             SetVar(a, "dst", Bitmap({N(4), N(4), B(true), N(0xFFFFFFFF)}));
             SetVar(a, "src", Bitmap({N(2), N(2), B(true), N(0x80000000)}));
             Do(a, Method(V("dst"), "copyPixels",
                          {V("src"), M(V("src"), "rectangle"), Geom("Point", {N(0), N(0)})}));
             Do(a, Method(V("dst"), "copyPixels",
                          {V("src"), M(V("src"), "rectangle"), Geom("Point", {N(3), N(3)}), Null(), Null(),
                           B(true)}));
             Trace(a, Join({Px("dst", 0, 0), Px("dst", 3, 3), Px("dst", 2, 2)}));
             SetVar(a, "c", Method(V("dst"), "clone"));
             Do(a, Method(V("dst"), "setPixel32", {N(0), N(0), N(0xFF123456)}));
             Trace(a, Join({Px("c", 0, 0), Px("dst", 0, 0)}));
             Do(a, Method(V("dst"), "dispose"));
             Do(a, Method(V("dst"), "setPixel32", {N(0), N(0), N(0xFF123456)}));
             Trace(a, Join({M(V("dst"), "width"), Px("dst", 0, 0)}));
         },
         {"80000000,ff7f7f7f,ffffffff", "80000000,ff123456", "-1,0"}},
        {"draw: a clip's shapes through a matrix and a colour transform, and another raster scaled",
         [](Avm1Assembler& a)
         {
             Do(a, Method(V("this"), "createEmptyMovieClip", {S("d"), N(1)}));
             Do(a, Method(V("d"), "beginFill", {N(0xFF0000)}));
             Do(a, Method(V("d"), "moveTo", {N(0), N(0)}));
             Do(a, Method(V("d"), "lineTo", {N(4), N(0)}));
             Do(a, Method(V("d"), "lineTo", {N(4), N(4)}));
             Do(a, Method(V("d"), "lineTo", {N(0), N(4)}));
             Do(a, Method(V("d"), "endFill"));
             SetMem(a, V("d"), "_x", N(100)); // the clip's own place does not count
             SetVar(a, "b", Bitmap({N(8), N(8), B(true), N(0)}));
             Do(a, Method(V("b"), "draw",
                          {V("d"), Geom("Matrix", {N(1), N(0), N(0), N(1), N(2), N(2)}),
                           Geom("ColorTransform", {N(1), N(1), N(1), N(1), N(0), N(0), N(255), N(0)})}));
             Trace(a, Join({Px("b", 1, 1), Px("b", 2, 2), Px("b", 5, 5), Px("b", 6, 6)}));
             SetVar(a, "s", Bitmap({N(8), N(8), B(true), N(0)}));
             Do(a,
                Method(V("s"), "draw", {V("b"), Geom("Matrix", {N(0.5), N(0), N(0), N(0.5), N(0), N(0)})}));
             Trace(a, Join({Px("s", 1, 1), Px("s", 2, 2), Px("s", 3, 3)}));
         },
         {"0,ffff00ff,ffff00ff,0", "ffff00ff,ffff00ff,0"}},
        {"floodFill, getColorBoundsRect and scroll",
         [](Avm1Assembler& a)
         {
             SetVar(a, "b", Bitmap({N(5), N(5), B(false), N(0xFFFFFF)}));
             Do(a, Method(V("b"), "fillRect", {Geom("Rectangle", {N(2), N(0), N(1), N(5)}), N(0x000000)}));
             Do(a, Method(V("b"), "floodFill", {N(0), N(0), N(0xFF0000)}));
             Trace(a, Join({Px("b", 1, 4), Px("b", 3, 0)}));
             Trace(a,
                   Method(Method(V("b"), "getColorBoundsRect", {N(0xFFFFFFFF), N(0xFFFF0000)}), "toString"));
             Do(a, Method(V("b"), "scroll", {N(1), N(0)}));
             Trace(a, Join({Px("b", 3, 0), Px("b", 2, 0)}));
         },
         {"ffff0000,ffffffff", "(x=0, y=0, w=2, h=5)", "ff000000,ffff0000"}},
        {"attachBitmap shows the raster as a quad of its size",
         [](Avm1Assembler& a)
         {
             SetVar(a, "b", Bitmap({N(10), N(6), B(true), N(0xFF00FF00)}));
             Do(a, Method(V("this"), "attachBitmap", {V("b"), N(3)}));
             Trace(a, Join({M(Method(V("this"), "getInstanceAtDepth", {N(3)}), "_width"),
                            M(Method(V("this"), "getBounds"), "yMax")}));
         },
         {"10,6"},
         {"bitmap ffffffff 0 120"}},
    };
    RunBitmaps(cases);
}

} // namespace
