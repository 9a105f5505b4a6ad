// Clips with a scaling grid drawn by the OpenGL ES back end and read back
// from the pbuffer: the 16 x 16 pixel square of nine parts (red corners 4
// pixels wide, green edges, a blue centre) placed scaled, shrunk, turned,
// nested, as a button, with its grid set or taken away by script, and with
// a line and a gradient fill.
#include "ScreenMovieWriter.h"
#include "SwfBackEndFixture.h"
#include "gameswf/NineSliceFixtures.h"
#include "gameswf/ScriptBuilder.h"
#include "gameswf/player.h"
#include "gameswf/root.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
using namespace gameswf_test;
using namespace swfbackend;

class SwfNineSliceTest : public SwfBackEndTest
{
protected:
    void SetUp() override
    {
        SwfBackEndTest::SetUp();
        player = new gameswf::player(nullptr);
    }
    void TearDown() override
    {
        root = nullptr;
        player = nullptr;
        SwfBackEndTest::TearDown();
    }
    // Plays the clip's movie on a 64 x 64 pixel stage and draws its first frame.
    void Show(const NineSliceClip& clip)
    {
        root = ShowFirstFrame(*player, NineSliceMovie({0, kSide * 20, 0, kSide * 20}, clip));
        ASSERT_TRUE(root);
    }

    // Each probe's pixel (x, y, expected 0xRRGGBBAA) as expected.
    template <class Probes> void ExpectPixels(const Probes& probes)
    {
        for (const auto& p : probes)
            EXPECT_EQ(Pixel(p.x, p.y), p.expected) << std::hex << "at " << std::dec << p.x << ", " << p.y;
    }

    gameswf::smart_ptr<gameswf::player> player;
    gameswf::smart_ptr<gameswf::root> root;
};

tools::SwfMatrix Scaled(float sx, float sy, int x, int y)
{
    tools::SwfMatrix m;
    m.hasScale = true;
    m.scaleX = sx;
    m.scaleY = sy;
    m.translateX = x;
    m.translateY = y;
    return m;
}

// The square's clip: with or without the tag's grid, placed by m.
NineSliceClip Clip(bool grid, const tools::SwfMatrix& m, std::vector<uint8_t> script = {},
                   std::vector<uint8_t> shape = {})
{
    NineSliceClip c;
    c.grid = grid;
    c.matrix = m;
    c.script = std::move(script);
    c.shape = std::move(shape);
    return c;
}

// The square in a child clip of the clip (nested), or the clip a button.
NineSliceClip Nested(NineSliceClip c, bool nested, bool button)
{
    c.nested = nested;
    c.button = button;
    return c;
}

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kBlack = 0x000000FFu;

struct Probe
{
    int x, y;
    uint32_t expected; // 0xRRGGBBAA
};

// The square at (4, 4) pixels scaled 3 x 2 (48 x 32 pixels) in nine slices:
// 4-pixel corners, edges 4 pixels thick, the centre from 8 to 48 and 8 to 32.
const std::vector<Probe> kSliced = {
    {5, 5, kRed},     {10, 5, kGreen},  {5, 10, kGreen}, {10, 10, kBlue}, {28, 20, kBlue},  {50, 34, kRed},
    {45, 34, kGreen}, {50, 30, kGreen}, {50, 5, kRed},   {5, 34, kRed},   {54, 20, kBlack}, {28, 38, kBlack},
};
// The same scaled as usual: 12 x 8 pixel corners.
const std::vector<Probe> kScaled = {
    {5, 5, kRed},     {10, 5, kRed},   {5, 10, kRed},  {14, 10, kRed},
    {18, 10, kGreen}, {28, 20, kBlue}, {50, 34, kRed},
};

// A frame's actions.
std::vector<uint8_t> Actions(const std::function<void(tools::Avm1Assembler&)>& body)
{
    tools::Avm1Assembler a;
    body(a);
    return a.Take();
}

Emit Rectangle(double x, double y, double w, double h)
{
    return [=](tools::Avm1Assembler& a)
    {
        PushArgs(a, {N(x), N(y), N(w), N(h)});
        a.PushString("flash")
            .GetVariable()
            .PushString("geom")
            .GetMember()
            .PushString("Rectangle")
            .NewMethod();
    };
}

TEST_F(SwfNineSliceTest, ScaledClipsKeepTheirCornersAndStretchEdgesAndCentre)
{
    tools::SwfMatrix turned; // 90 degrees at twice the size: the clip reaches left from x 40
    turned.hasScale = true;
    turned.scaleX = turned.scaleY = 0.f;
    turned.hasRotate = true;
    turned.rotate0 = 2.f;
    turned.rotate1 = -2.f;
    turned.translateX = 800;
    turned.translateY = 80;
    const struct
    {
        const char* name;
        NineSliceClip clip;
        std::vector<Probe> probes;
    } cases[] = {
        {"the tag's grid, scaled 3 x 2", Clip(true, Scaled(3, 2, 80, 80)), kSliced},
        {"no grid: scaled as usual", Clip(false, Scaled(3, 2, 80, 80)), kScaled},
        {"a button with the tag's grid", Nested(Clip(true, Scaled(3, 2, 80, 80)), false, true), kSliced},
        {"the square in a child clip scales as usual", Nested(Clip(true, Scaled(3, 2, 80, 80)), true, false),
         kScaled},
        {"shrunk to 4 x 4 pixels: only the corners, at half size",
         Clip(true, Scaled(0.25f, 0.25f, 80, 80)),
         {{4, 4, kRed}, {6, 6, kRed}, {4, 6, kRed}, {6, 4, kRed}, {8, 8, kBlack}}},
        {"turned: scaled as usual, the corners 8 pixels",
         Clip(true, turned),
         {{34, 10, kRed}, {30, 12, kBlue}, {34, 30, kRed}, {28, 30, kGreen}}},
        {"a grid set by script",
         Clip(false, Scaled(3, 2, 80, 80),
              Actions([](tools::Avm1Assembler& a)
                      { SetMem(a, V("clip"), "scale9Grid", Rectangle(4, 4, 8, 8)); })),
         kSliced},
        {"the tag's grid taken away by script",
         Clip(true, Scaled(3, 2, 80, 80),
              Actions([](tools::Avm1Assembler& a) { SetMem(a, V("clip"), "scale9Grid", Null()); })),
         kScaled},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Show(c.clip);
        ExpectPixels(c.probes);
    }
}

TEST_F(SwfNineSliceTest, AScreenMoviesFramedPlateKeepsItsFrameWidth)
{
    // A 48 x 32 pixel plate at (4, 4) with a red frame 2 pixels wide round a
    // blue centre; the writer draws it 8 pixels square and scales it 6 x 4.
    tools::ScreenMovie movie;
    movie.width = movie.height = kSide;
    tools::ScreenClip& plate = movie.root.Clip("panel", 4, 4);
    plate.plate = true;
    plate.width = 48;
    plate.height = 32;
    plate.color = {0, 0, 255, 255};
    plate.frameWidth = 2;
    plate.frameColor = {255, 0, 0, 255};
    root = ShowFirstFrame(*player, tools::WriteScreenMovie(movie));
    ASSERT_TRUE(root);
    ExpectPixels(std::vector<Probe>{{4, 20, kRed},
                                    {5, 20, kRed},
                                    {6, 20, kBlue},
                                    {28, 5, kRed},
                                    {28, 6, kBlue},
                                    {28, 20, kBlue},
                                    {49, 20, kBlue},
                                    {51, 20, kRed},
                                    {28, 35, kRed},
                                    {28, 33, kBlue},
                                    {54, 20, kBlack}});
}

TEST_F(SwfNineSliceTest, LinesKeepTheirWidthAndFillsStretchWithTheirShapes)
{
    // An outline 2 pixels wide around the square (scaled 3 x 2 it would be
    // 5 wide), its middle on the square's edges at x 4 and y 4.
    tools::SwfShapeBuilder outline;
    outline.lines = {{40, {0, 255, 0, 255}}};
    outline.SetStyles(0, 0, 1);
    outline.MoveTo(0, 0);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{320, 0}, {320, 320}, {0, 320}, {0, 0}})
        outline.LineTo(x, y);
    const NineSliceClip lined = Clip(true, Scaled(3, 2, 80, 80), {}, outline.DefineShape(1, 3));
    Show(lined);
    ExpectPixels(std::vector<Probe>{{28, 2, kBlack},
                                    {28, 3, kGreen},
                                    {28, 4, kGreen},
                                    {28, 5, kBlack},
                                    {2, 20, kBlack},
                                    {3, 20, kGreen},
                                    {4, 20, kGreen},
                                    {5, 20, kBlack},
                                    {28, 20, kBlack}});

    // A red to blue gradient across the square follows it over all 48 pixels.
    tools::SwfShapeBuilder graded;
    tools::SwfFillStyle fill;
    fill.type = 0x10;
    fill.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
    fill.matrix.hasScale = true;
    fill.matrix.scaleX = fill.matrix.scaleY = 320.f / 32768.f;
    fill.matrix.translateX = fill.matrix.translateY = 160;
    graded.fills = {fill};
    graded.Rectangle({0, 320, 0, 320}, 1);
    const NineSliceClip filled = Clip(true, Scaled(3, 2, 80, 80), {}, graded.DefineShape(1, 3));
    Show(filled);
    const uint32_t left = Pixel(5, 20), middle = Pixel(28, 20), right = Pixel(50, 20);
    EXPECT_GT(Red(left), 200);
    EXPECT_LT(Blue(left), 60);
    EXPECT_NEAR(Red(middle), 128, 30);
    EXPECT_NEAR(Blue(middle), 128, 30);
    EXPECT_LT(Red(right), 60);
    EXPECT_GT(Blue(right), 200);
}

} // namespace
