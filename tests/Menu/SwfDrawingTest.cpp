// What movies draw, read back from a 64 x 64 pbuffer through the OpenGL ES
// back end: a drawing-API fill and line, a clip masked by another with
// setMask, a static text, and gradient fills of every kind and spread.
#include "Menu/render_handler_irrlicht.h"
#include "SwfBackEndFixture.h"
#include "SwfWriter.h"
#include "gameswf/ScriptBuilder.h"
#include "gameswf/StaticTextFixtures.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/root.h"
#include "support/EglContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

constexpr int kSide = 64; // pixels

class SwfDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        egl = std::make_unique<testsupport::EglContext>(kSide, kSide);
        ASSERT_TRUE(egl->Ok()) << "no headless EGL context";
        handler = std::make_unique<render_handler_irrlicht>(nullptr);
        gameswf::set_render_handler(handler.get());
        player = new gameswf::player(nullptr);
    }
    void TearDown() override
    {
        root = nullptr;
        player = nullptr;
        gameswf::set_render_handler(nullptr);
        handler.reset();
        egl.reset();
    }

    // Plays a movie whose first frame runs script, and draws it once.
    void Play(const std::function<void(Avm1Assembler&)>& script)
    {
        tools::SwfWriter w(8, {0, kSide * 20, 0, kSide * 20}, 12.f);
        Avm1Assembler a;
        a.Stop();
        script(a);
        w.Tag(tools::kSwfDoAction, a.Take());
        w.ShowFrame();
        Show(w.Fws());
    }
    // Plays the first frame of a movie and draws it once.
    void Show(const std::vector<uint8_t>& swf)
    {
        root = swfbackend::ShowFirstFrame(*player, swf);
        ASSERT_TRUE(root);
    }
    // 0xRRGGBBAA of pixel (x, y) from the top-left corner.
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, kSide - 1 - y); }

    std::unique_ptr<testsupport::EglContext> egl;
    std::unique_ptr<render_handler_irrlicht> handler;
    gameswf::smart_ptr<gameswf::player> player;
    gameswf::smart_ptr<gameswf::root> root;
};

void Square(Avm1Assembler& a, const std::string& clip, int x, int y, int side)
{
    Do(a, Method(V(clip), "moveTo", {N(x), N(y)}));
    Do(a, Method(V(clip), "lineTo", {N(x + side), N(y)}));
    Do(a, Method(V(clip), "lineTo", {N(x + side), N(y + side)}));
    Do(a, Method(V(clip), "lineTo", {N(x), N(y + side)}));
}

TEST_F(SwfDrawingTest, DrawnFillAndLineReachThePixels)
{
    Play(
        [](Avm1Assembler& a)
        {
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("d"), N(1)}));
            Do(a, Method(V("d"), "beginFill", {N(0xFF0000)}));
            Square(a, "d", 8, 8, 32);
            Do(a, Method(V("d"), "endFill"));
            Do(a, Method(V("d"), "lineStyle", {N(4), N(0x00FF00), N(100)}));
            Do(a, Method(V("d"), "moveTo", {N(52), N(8)}));
            Do(a, Method(V("d"), "lineTo", {N(52), N(56)}));
        });
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu); // the fill
    EXPECT_EQ(Pixel(4, 4), 0x000000FFu);
    EXPECT_EQ(Pixel(44, 20), 0x000000FFu);
    EXPECT_EQ(Pixel(52, 30), 0x00FF00FFu); // the line, 4 px wide
    EXPECT_EQ(Pixel(51, 30), 0x00FF00FFu);
    EXPECT_EQ(Pixel(57, 30), 0x000000FFu);
}

TEST_F(SwfDrawingTest, SetMaskShowsTheClipOnlyUnderTheMask)
{
    Play(
        [](Avm1Assembler& a)
        {
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("content"), N(1)}));
            Do(a, Method(V("content"), "beginFill", {N(0x0000FF)}));
            Square(a, "content", 0, 0, 64);
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("mask"), N(2)}));
            Do(a, Method(V("mask"), "beginFill", {N(0xFFFFFF)}));
            Square(a, "mask", 16, 16, 16);
            Do(a, Method(V("content"), "setMask", {V("mask")}));
        });
    EXPECT_EQ(Pixel(24, 24), 0x0000FFFFu); // under the mask: the clip, not the mask's white
    EXPECT_EQ(Pixel(8, 8), 0x000000FFu);
    EXPECT_EQ(Pixel(40, 40), 0x000000FFu);
    EXPECT_EQ(Pixel(24, 40), 0x000000FFu);
}

TEST_F(SwfDrawingTest, AttachedBitmapDataReachesThePixels)
{
    Play(
        [](Avm1Assembler& a)
        {
            PushArgs(a, {N(16), N(16), B(false), N(0x00FF00)});
            a.PushString("flash")
                .GetVariable()
                .PushString("display")
                .GetMember()
                .PushString("BitmapData")
                .NewMethod();
            a.PushString("b").StackSwap().SetVariable();
            Do(a, Method(V("b"), "setPixel", {N(0), N(0), N(0xFF0000)}));
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("holder"), N(1)}));
            SetMem(a, V("holder"), "_x", N(32));
            Do(a, Method(V("holder"), "attachBitmap", {V("b"), N(1)}));
        });
    EXPECT_EQ(Pixel(40, 8), 0x00FF00FFu);
    EXPECT_EQ(Pixel(32, 0), 0xFF0000FFu); // the pixel set by script
    EXPECT_EQ(Pixel(20, 8), 0x000000FFu);
    EXPECT_EQ(Pixel(40, 20), 0x000000FFu);
}

TEST_F(SwfDrawingTest, StaticTextGlyphsReachThePixelsInTheTextColour)
{
    // "Hi" in red, placed 4 pixels to the right with blue added: "H" covers
    // x 14..34 and y 10..30, "i" x 44..49.
    tools::SwfPlaceObject p;
    p.characterId = 2;
    p.hasMatrix = true;
    p.matrix.translateX = 80;
    p.hasCxform = true;
    p.cxform.hasAdd = true;
    p.cxform.add[2] = 255;
    Show(StaticTextMovie({0, kSide * 20, 0, kSide * 20}, 3, HiText(2, 2, 1, {255, 0, 0, 255}), p));
    EXPECT_EQ(Pixel(24, 20), 0xFF00FFFFu); // inside "H"
    EXPECT_EQ(Pixel(15, 11), 0xFF00FFFFu);
    EXPECT_EQ(Pixel(46, 20), 0xFF00FFFFu); // inside "i"
    EXPECT_EQ(Pixel(11, 20), 0x000000FFu); // left of the placed text
    EXPECT_EQ(Pixel(39, 20), 0x000000FFu); // between the glyphs
    EXPECT_EQ(Pixel(52, 20), 0x000000FFu);
    EXPECT_EQ(Pixel(24, 6), 0x000000FFu); // above and below the line
    EXPECT_EQ(Pixel(24, 40), 0x000000FFu);
}

// Whether each channel of a pixel lies within tolerance of the expected one.
::testing::AssertionResult Near(uint32_t pixel, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((pixel >> shift) & 0xFF),
                  b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << pixel << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

struct GradientProbe
{
    int x, y;
    uint32_t expected; // 0xRRGGBBAA
};

struct GradientCase
{
    const char* name;
    int type, spread, interpolation;
    float focalPoint;
    std::vector<GradientProbe> probes;
};

TEST_F(SwfDrawingTest, GradientFillsReachThePixelsAsGradients)
{
    // A 64 x 64 pixel square filled red to blue; the gradient's square is 32
    // pixels wide at the top-left corner (a radial one: centre 16, 16, radius 16).
    const std::vector<GradientCase> cases = {
        {"linear, padded",
         0x10,
         0,
         0,
         0.f,
         {{1, 8, 0xF3000CFFu}, {16, 40, 0x7C0083FFu}, {30, 8, 0x0B00F4FFu}, {50, 8, 0x0000FFFFu}}},
        {"linear, repeated",
         0x10,
         2,
         0,
         0.f,
         {{34, 8, 0xEB0014FFu}, {48, 8, 0x7C0083FFu}, {62, 8, 0x0B00F4FFu}}},
        {"linear, reflected",
         0x10,
         1,
         0,
         0.f,
         {{34, 8, 0x1400EBFFu}, {48, 8, 0x7C0083FFu}, {62, 8, 0xF3000CFFu}}},
        {"linear, in linear RGB", 0x10, 0, 1, 0.f, {{16, 8, 0xB900BDFFu}, {1, 8, 0xF9003FFFu}}},
        {"radial", 0x12, 0, 0, 0.f, {{16, 16, 0xFF0000FFu}, {16, 24, 0x780087FFu}, {48, 48, 0x0000FFFFu}}},
        {"focal, the focus halfway to the right",
         0x13,
         0,
         0,
         0.5f,
         {{24, 16, 0xFF0000FFu}, {16, 16, 0xAA0055FFu}, {2, 16, 0x1300ECFFu}}},
    };
    for (const GradientCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tools::SwfShapeBuilder shape;
        tools::SwfFillStyle fill;
        fill.type = c.type;
        fill.spread = c.spread;
        fill.interpolation = c.interpolation;
        fill.focalPoint = c.focalPoint;
        fill.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
        fill.matrix.hasScale = true;
        fill.matrix.scaleX = fill.matrix.scaleY = 640.f / 32768.f;
        fill.matrix.translateX = fill.matrix.translateY = 320;
        shape.fills = {fill};
        shape.Rectangle({0, kSide * 20, 0, kSide * 20}, 1);
        tools::SwfWriter w(8, {0, kSide * 20, 0, kSide * 20}, 12.f);
        w.Tag(tools::kSwfDefineShape3, shape.DefineShape(1, 3));
        tools::SwfPlaceObject p;
        p.characterId = 1;
        w.Tag(tools::kSwfPlaceObject2, tools::PlaceObjectTag(p));
        w.ShowFrame();
        Show(w.Fws());
        for (const GradientProbe& probe : c.probes)
            EXPECT_TRUE(Near(Pixel(probe.x, probe.y), probe.expected, 20))
                << "at " << probe.x << ", " << probe.y;
    }
}

TEST_F(SwfDrawingTest, DrawnGradientFillTakesItsSpreadAndColourTransform)
{
    // A reflected gradient over a 32-pixel box, drawn at half alpha over black.
    Play(
        [](Avm1Assembler& a)
        {
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("d"), N(1)}));
            Do(a, Method(V("d"), "beginGradientFill",
                         {S("linear"), Arr({N(0xFF0000), N(0x0000FF)}), Arr({N(100), N(100)}),
                          Arr({N(0), N(255)}),
                          Obj({{"matrixType", S("box")},
                               {"x", N(0)},
                               {"y", N(0)},
                               {"w", N(32)},
                               {"h", N(32)},
                               {"r", N(0)}}),
                          S("reflect")}));
            Square(a, "d", 0, 0, 64);
            Do(a, Method(V("d"), "endFill"));
            SetMem(a, V("d"), "_alpha", N(50));
        });
    EXPECT_TRUE(Near(Pixel(1, 8), 0x790006BFu, 12));
    EXPECT_TRUE(Near(Pixel(30, 8), 0x060079BFu, 12));
    EXPECT_TRUE(Near(Pixel(62, 8), 0x790006BFu, 12));
}

} // namespace
