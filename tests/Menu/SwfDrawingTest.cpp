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

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

// Movie bounds are written as kSide * 20 twips, that is 1280, so at 20 twips to the pixel the
// stage has the pbuffer's size and script coordinates can be compared directly with probe
// coordinates.
constexpr int kSide = 64; // pixels

// Each test builds a one-frame movie in memory, has it drawn through the installed render handler,
// and compares pixels read back from the pbuffer. Play wraps a script in such a movie and hands it
// to Show; tests that need shape or text tags call Show themselves. The GL context, the handler
// and the player last for one test, while root is replaced by each Show.
class SwfDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context comes first because the handler draws through OpenGL ES. If it fails, the
        // assertion leaves SetUp, gtest skips the test body but still runs TearDown, which copes
        // with members that are still null.
        egl = std::make_unique<testsupport::EglContext>(kSide, kSide);
        ASSERT_TRUE(egl->Ok()) << "no headless EGL context";
        handler = std::make_unique<render_handler_irrlicht>(nullptr);
        gameswf::set_render_handler(handler.get());
        player = new gameswf::player(nullptr);
    }
    void TearDown() override
    {
        // Taken down in the reverse of SetUp: the movie and player go while a handler and a
        // context still exist for whatever they release.
        root = nullptr;
        player = nullptr;
        // The global handler pointer is raw and does not own the object, so it is cleared before
        // the handler is destroyed.
        gameswf::set_render_handler(nullptr);
        handler.reset();
        egl.reset();
    }

    // Plays a movie whose first frame runs script, and draws it once.
    void Play(const std::function<void(Avm1Assembler&)>& script)
    {
        tools::SwfWriter w(8, {0, kSide * 20, 0, kSide * 20}, 12.f);
        Avm1Assembler a;
        // Stop leads the same action block as the script, so the playhead is already halted when
        // the script's own actions run.
        a.Stop();
        script(a);
        // A tag belongs to the frame closed by the next ShowFrame, so the actions must be written
        // before it to run in the first frame.
        w.Tag(tools::kSwfDoAction, a.Take());
        w.ShowFrame();
        Show(w.Fws());
    }
    // Plays the first frame of a movie and draws it once.
    void Show(const std::vector<uint8_t>& swf)
    {
        // Assigning here lets go of the movie from an earlier call, which is how the table-driven
        // tests show one movie after another on the same player and context.
        root = swfbackend::ShowFirstFrame(*player, swf);
        // A failure ends this helper but not the test that called it, which goes on to its pixel
        // checks.
        ASSERT_TRUE(root);
    }
    // 0xRRGGBBAA of pixel (x, y) from the top-left corner.
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, kSide - 1 - y); }

    // Declared in the order SetUp fills them. Members are destroyed in reverse, so even without
    // TearDown the movie would go before the handler and the handler before the context.
    std::unique_ptr<testsupport::EglContext> egl;
    std::unique_ptr<render_handler_irrlicht> handler;
    gameswf::smart_ptr<gameswf::player> player;
    gameswf::smart_ptr<gameswf::root> root;
};

// Emits a path with three of the four sides and leaves the last to the fill, which closes an open
// path by itself. For 8, 8, 32 it runs (8, 8), (40, 8), (40, 40), (8, 40). The caller must have
// begun a fill on the clip, and under a line style the left side would get no stroke.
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
            // Set after the fill has ended, so the square keeps no outline and its edges can be
            // probed as pure fill.
            Do(a, Method(V("d"), "lineStyle", {N(4), N(0x00FF00), N(100)}));
            Do(a, Method(V("d"), "moveTo", {N(52), N(8)}));
            Do(a, Method(V("d"), "lineTo", {N(52), N(56)}));
        });
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu); // the fill
    // The square spans 8 to 40 on both axes, so (4, 4) lies before it and (44, 20) between it and
    // the line.
    EXPECT_EQ(Pixel(4, 4), 0x000000FFu);
    EXPECT_EQ(Pixel(44, 20), 0x000000FFu);
    // A stroke is centred on its path: 4 pixels around x 52 cover 50 to 54, which takes in 51 and
    // leaves 57 black.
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
            // The content covers the whole stage, so a black pixel can only come from masking.
            // Neither clip calls endFill, so the test also relies on a fill that is still open
            // being drawn.
            Square(a, "content", 0, 0, 64);
            // Depth 2 puts the white square above the blue content; if setMask did not turn it
            // into a mask, it would show as white at (24, 24).
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("mask"), N(2)}));
            Do(a, Method(V("mask"), "beginFill", {N(0xFFFFFF)}));
            Square(a, "mask", 16, 16, 16);
            Do(a, Method(V("content"), "setMask", {V("mask")}));
        });
    EXPECT_EQ(Pixel(24, 24), 0x0000FFFFu); // under the mask: the clip, not the mask's white
    EXPECT_EQ(Pixel(8, 8), 0x000000FFu);
    EXPECT_EQ(Pixel(40, 40), 0x000000FFu);
    // The mask spans 16 to 32 both ways. This point is inside its columns but below its rows, so
    // clipping in x alone would not pass.
    EXPECT_EQ(Pixel(24, 40), 0x000000FFu);
}

TEST_F(SwfDrawingTest, AttachedBitmapDataReachesThePixels)
{
    Play(
        [](Avm1Assembler& a)
        {
            // The false makes the bitmap opaque, so the fill colour 0x00FF00 needs no alpha byte.
            SetVar(a, "b", NewFlash("display", "BitmapData", {N(16), N(16), B(false), N(0x00FF00)}));
            Do(a, Method(V("b"), "setPixel", {N(0), N(0), N(0xFF0000)}));
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("holder"), N(1)}));
            // Moves the 16 pixel bitmap to x 32 to 48, y 0 to 16; the black probes below lie to
            // its left and beneath it.
            SetMem(a, V("holder"), "_x", N(32));
            Do(a, Method(V("holder"), "attachBitmap", {V("b"), N(1)}));
        });
    EXPECT_EQ(Pixel(40, 8), 0x00FF00FFu);
    // Bitmap pixel (0, 0) must land on the holder's origin. A picture drawn upside down would put
    // the red at (32, 15) instead, and blending with neighbouring pixels would break the exact
    // match.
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
    // 80 twips are the 4 pixels of the shift.
    p.matrix.translateX = 80;
    p.hasCxform = true;
    p.cxform.hasAdd = true;
    // Adding 255 blue turns the text's red into (255, 0, 255), the 0xFF00FFFF expected below;
    // plain red would mean the placement's colour transform was lost.
    p.cxform.add[2] = 255;
    Show(StaticTextMovie({0, kSide * 20, 0, kSide * 20}, 3, HiText(2, 2, 1, {255, 0, 0, 255}), p));
    EXPECT_EQ(Pixel(24, 20), 0xFF00FFFFu); // inside "H"
    EXPECT_EQ(Pixel(15, 11), 0xFF00FFFFu);
    EXPECT_EQ(Pixel(46, 20), 0xFF00FFFFu); // inside "i"
    // Without the 4 pixel shift "H" would start at x 10 and cover this pixel, so the probe also
    // proves the placement's matrix.
    EXPECT_EQ(Pixel(11, 20), 0x000000FFu); // left of the placed text
    EXPECT_EQ(Pixel(39, 20), 0x000000FFu); // between the glyphs
    EXPECT_EQ(Pixel(52, 20), 0x000000FFu);
    EXPECT_EQ(Pixel(24, 6), 0x000000FFu); // above and below the line
    EXPECT_EQ(Pixel(24, 40), 0x000000FFu);
}

// Whether each channel of a pixel lies within tolerance of the expected one.
::testing::AssertionResult Near(uint32_t pixel, uint32_t expected, int tolerance)
{
    // Visits the four bytes from alpha at shift 0 up to red at shift 24, so alpha has to match
    // within the tolerance too.
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Converted to int before subtracting, since an unsigned difference would wrap whenever
        // the expected channel is the larger.
        const int a = static_cast<int>((pixel >> shift) & 0xFF),
                  b = static_cast<int>((expected >> shift) & 0xFF);
        // The limit is inclusive: with a tolerance of 20 a difference of 20 passes and 21 fails.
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

// One fill and the pixels it must give. The numbers are the raw SWF codes: type 0x10 linear, 0x12
// radial, 0x13 focal; spread 0 pad, 1 reflect, 2 repeat; interpolation 1 mixes in linear RGB. The
// focal point is a fraction of the radius and matters to type 0x13.
struct GradientCase
{
    const char* name;
    int type, spread, interpolation;
    float focalPoint;
    std::vector<GradientProbe> probes;
};

// Expected colours are worked out at pixel centres. Pixel 16 of the linear ramp is 16.5 / 32 =
// 0.516 along, giving blue 131 (0x83) and red 124 (0x7C). Pixel 34 is at 1.078: repeated it
// becomes 0.078, nearly red (0xEB0014), and reflected 0.922, nearly blue (0x1400EB). With focal
// point 0.5 the focus sits at x 24, so x 16 is 8 of the 24 pixels to the left edge, a third of the
// way: 0xAA0055.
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
        {"radial, repeated: the rings start again outside the circle",
         0x12,
         2,
         0,
         0.f,
         {{40, 16, 0x770088FFu}, {46, 16, 0x1800E7FFu}, {16, 50, 0xD70028FFu}, {56, 56, 0x6B0094FFu}}},
        {"radial, reflected: every other ring runs back",
         0x12,
         1,
         0,
         0.f,
         {{40, 16, 0x880077FFu}, {46, 16, 0xE70018FFu}, {56, 56, 0x94006BFFu}, {16, 16, 0xFF0000FFu}}},
        {"focal, repeated",
         0x13,
         2,
         0,
         0.5f,
         {{52, 16, 0x6F0090FFu}, {16, 40, 0x6F0090FFu}, {5, 16, 0x3A00C5FFu}}},
        {"focal, reflected", 0x13, 1, 0, 0.5f, {{52, 16, 0x90006FFFu}, {16, 40, 0x90006FFFu}}},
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
        // SWF gradients are defined on a square 32768 units wide centred on the origin. This scale
        // makes it 640 twips, or 32 pixels, and the 320 twip translation moves its corner to the
        // stage's corner.
        fill.matrix.scaleX = fill.matrix.scaleY = 640.f / 32768.f;
        fill.matrix.translateX = fill.matrix.translateY = 320;
        shape.fills = {fill};
        // The rectangle is twice as wide as the gradient's square, so everything beyond pixel 32
        // shows the spread mode. Fill styles count from 1, 0 meaning no fill.
        shape.Rectangle({0, kSide * 20, 0, kSide * 20}, 1);
        tools::SwfWriter w(8, {0, kSide * 20, 0, kSide * 20}, 12.f);
        // The shape is defined as character 1, the id the placement below refers to, and has to
        // come before it in the stream.
        w.Tag(tools::kSwfDefineShape3, shape.DefineShape(1, 3));
        tools::SwfPlaceObject p;
        p.characterId = 1;
        w.Tag(tools::kSwfPlaceObject2, tools::PlaceObjectTag(p));
        w.ShowFrame();
        Show(w.Fws());
        // A tolerance of 20 still separates the spreads: at (34, 8) repeating gives red 0xEB and
        // reflecting 0x14.
        for (const GradientProbe& probe : c.probes)
            EXPECT_TRUE(Near(Pixel(probe.x, probe.y), probe.expected, 20))
                << "at " << probe.x << ", " << probe.y;
    }
}

struct TexturedCxformCase
{
    const char* name;
    bool gradient; // the linear gradient, else the bitmap
    tools::SwfCxform cxform;
    std::vector<GradientProbe> probes;
};

// Terms are in red, green, blue, alpha order. Multipliers are 8.8 fixed point, so 256 leaves a
// channel as it is and 128 halves it; additive terms are in channel units. Both flags are set even
// for neutral terms.
tools::SwfCxform Cxform(std::array<int16_t, 4> mult, std::array<int16_t, 4> add)
{
    tools::SwfCxform c;
    c.hasMult = c.hasAdd = true;
    std::copy(mult.begin(), mult.end(), c.mult);
    std::copy(add.begin(), add.end(), c.add);
    return c;
}

// Each channel becomes colour * multiplier / 256 + term, then is clamped to 0..255. The first case
// takes (100, 150, 200) to (200, 50, 230), or 0xC832E6; a multiplier of 3 takes red to 300, held
// at 255. Clear pixels stay invisible whatever colour is added, until the alpha term of 255 makes
// them show as (50, 0, 0).
TEST_F(SwfDrawingTest, ColourTransformsApplyWholeToBitmapAndGradientFills)
{
    // A 32 x 32 pixel square at the top-left corner filled with an 8 x 8
    // bitmap: its left half (100, 150, 200) opaque, its right half clear; or
    // with a red to blue gradient across the square.
    const std::vector<TexturedCxformCase> cases = {
        {"additive terms alone, up and down",
         false,
         Cxform({256, 256, 256, 256}, {100, -100, 30, 0}),
         {{4, 16, 0xC832E6FFu}, {24, 16, 0x000000FFu}}},
        {"multipliers with additive terms",
         false,
         Cxform({128, 128, 128, 256}, {20, 20, 20, 0}),
         {{4, 16, 0x465F78FFu}, {24, 16, 0x000000FFu}}},
        {"multipliers above 1", false, Cxform({512, 384, 256, 256}, {0, 0, 0, 0}), {{4, 16, 0xC8E1C8FFu}}},
        {"a multiplier of 3 with an additive term",
         false,
         Cxform({768, 256, 256, 256}, {0, 0, -100, 0}),
         {{4, 16, 0xFF9664FFu}}},
        {"a negative multiplier with its additive term inverts",
         false,
         Cxform({-256, -256, -256, 256}, {255, 255, 255, 0}),
         {{4, 16, 0x9B6937FFu}}},
        {"an additive alpha term shows the clear pixels",
         false,
         Cxform({256, 256, 256, 256}, {50, 0, 0, 255}),
         {{4, 16, 0x9696C8FFu}, {24, 16, 0x320000FFu}}},
        {"a gradient takes its additive terms",
         true,
         Cxform({256, 256, 256, 256}, {0, 128, -255, 0}),
         {{1, 8, 0xF38000FFu}, {30, 8, 0x0B8000FFu}, {48, 48, 0x000000FFu}}},
    };
    std::vector<tools::SwfRgba> pixels;
    // Filled row by row, the left four columns opaque and the right four clear.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(x < 4 ? tools::SwfRgba{100, 150, 200, 255} : tools::SwfRgba{0, 0, 0, 0});
    for (const TexturedCxformCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tools::SwfFillStyle fill;
        if (c.gradient)
        {
            fill.type = 0x10;
            fill.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
            fill.matrix.hasScale = true;
            fill.matrix.scaleX = fill.matrix.scaleY = 640.f / 32768.f;
            fill.matrix.translateX = fill.matrix.translateY = 320;
        }
        else
        {
            fill.type = 0x41; // clipped
            fill.bitmapId = 2;
            fill.matrix.hasScale = true;
            // The 8 bitmap pixels cover 640 twips, exactly the square, so the opaque half is x 0
            // to 16 and the clear half 16 to 32, probed at x 4 and 24.
            fill.matrix.scaleX = fill.matrix.scaleY = 80.f; // 4 pixels per bitmap pixel
        }
        tools::SwfShapeBuilder shape;
        shape.fills = {fill};
        // Half the stage's side, which leaves (48, 48) outside the shape: the gradient case checks
        // there that its added green does not spread to the background.
        shape.Rectangle({0, 640, 0, 640}, 1);
        tools::SwfWriter w(8, {0, kSide * 20, 0, kSide * 20}, 12.f);
        // Written ahead of the shape whose fill names bitmap 2. The gradient case carries it as
        // well, though its fill does not use it.
        w.Tag(tools::kSwfDefineBitsLossless2, tools::DefineBitsLosslessTag(2, 2, 5, 8, 8, pixels));
        w.Tag(tools::kSwfDefineShape3, shape.DefineShape(1, 3));
        tools::SwfPlaceObject p;
        p.characterId = 1;
        p.hasCxform = true;
        p.cxform = c.cxform;
        w.Tag(tools::kSwfPlaceObject2, tools::PlaceObjectTag(p));
        w.ShowFrame();
        Show(w.Fws());
        for (const GradientProbe& probe : c.probes)
            EXPECT_TRUE(Near(Pixel(probe.x, probe.y), probe.expected, 4))
                << "at " << probe.x << ", " << probe.y;
    }
}

TEST_F(SwfDrawingTest, AttachedBitmapDataTakesTheWholeColourTransform)
{
    // A green 16 x 16 BitmapData with one red pixel, red and green halved,
    // 100 red and 50 blue added.
    Play(
        [](Avm1Assembler& a)
        {
            SetVar(a, "b", NewFlash("display", "BitmapData", {N(16), N(16), B(false), N(0x00FF00)}));
            Do(a, Method(V("b"), "setPixel", {N(0), N(0), N(0xFF0000)}));
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("holder"), N(1)}));
            Do(a, Method(V("holder"), "attachBitmap", {V("b"), N(1)}));
            // Script multipliers are plain factors, 0.5 being half, followed by the four offsets.
            // Green (0, 255, 0) becomes (100, 127, 50), or 0x647F32, and the red pixel (227, 0,
            // 50), or 0xE30032.
            SetMem(
                a, M(V("holder"), "transform"), "colorTransform",
                NewFlash("geom", "ColorTransform", {N(0.5), N(0.5), N(1), N(1), N(100), N(0), N(50), N(0)}));
        });
    EXPECT_TRUE(Near(Pixel(8, 8), 0x647F32FFu, 3));
    EXPECT_TRUE(Near(Pixel(0, 0), 0xE30032FFu, 3));
    // Just outside the 16 pixel bitmap, where the offsets must not tint the background.
    EXPECT_EQ(Pixel(20, 8), 0x000000FFu);
}

TEST_F(SwfDrawingTest, DrawnGradientFillTakesItsSpreadAndColourTransform)
{
    // A reflected gradient over a 32-pixel box, drawn at half alpha over black.
    Play(
        [](Avm1Assembler& a)
        {
            Do(a, Method(V("this"), "createEmptyMovieClip", {S("d"), N(1)}));
            // The box maps the ramp onto x 0 to 32, while the square drawn next is 64 wide, so its
            // right half shows the reflection.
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
    // Half of the ramp's 0xF3000C over black is 0x790006. The alpha byte is blended the same way:
    // 0.5 * 0.5 + 1 * 0.5 = 0.75, or 0xBF.
    EXPECT_TRUE(Near(Pixel(1, 8), 0x790006BFu, 12));
    EXPECT_TRUE(Near(Pixel(30, 8), 0x060079BFu, 12));
    // Pixel 62 mirrors pixel 1 about x 32, so it is red again; a repeated ramp would be blue here,
    // as at x 30.
    EXPECT_TRUE(Near(Pixel(62, 8), 0x790006BFu, 12));
}

} // namespace
