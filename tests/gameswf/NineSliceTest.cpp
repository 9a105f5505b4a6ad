// Nine-slice scaling: the mapping of a clip's own coordinates to the stage
// (corners kept, edges stretched one way, the centre both; corners shrinking
// once the centre is gone; turned clips left alone), triangles and lines cut
// at the grid lines, hit tests of sprites and buttons where their shapes are
// drawn, and scale9Grid read from the tag and set by script.
#include "NineSliceFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include "gameswf/geometry.h"
#include "gameswf/scaling/nine_slice_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;

gameswf::matrix Matrix(float a, float b, float c, float d, float tx, float ty)
{
    gameswf::matrix m;
    m.m_[0][0] = a;
    m.m_[1][0] = b;
    m.m_[0][1] = c;
    m.m_[1][1] = d;
    m.m_[0][2] = tx;
    m.m_[1][2] = ty;
    return m;
}

const gameswf::rect kBounds{0.f, 320.f, 0.f, 320.f};
const gameswf::rect kGrid{80.f, 240.f, 80.f, 240.f};

struct MappedPoint
{
    float x, y, stage_x, stage_y;
};

TEST(NineSliceTest, CornersKeepTheirSizeEdgesStretchOneWayTheCentreBoth)
{
    const struct
    {
        const char* name;
        gameswf::matrix world;
        gameswf::rect grid;
        bool applies;
        std::vector<MappedPoint> points;
    } cases[] = {
        {"scaled 3 x 2: 80-twip bands, the centre 5 and 3 times as large",
         Matrix(3, 0, 0, 2, 80, 80),
         kGrid,
         true,
         {{40, 40, 120, 120}, {160, 160, 560, 400}, {320, 320, 1040, 720}, {300, 20, 1020, 100}}},
        {"shrunk to a quarter: no centre, the corners at half size",
         Matrix(0.25f, 0, 0, 0.25f, 0, 0),
         kGrid,
         true,
         {{40, 40, 20, 20}, {160, 200, 40, 40}, {300, 320, 70, 80}}},
        {"mirrored across: the bands run the other way; down unchanged",
         Matrix(-2, 0, 0, 1, 1000, 0),
         kGrid,
         true,
         {{40, 40, 960, 40}, {160, 160, 680, 160}, {320, 320, 360, 320}}},
        {"a grid beside the bounds across: that way scales as usual",
         Matrix(3, 0, 0, 2, 80, 80),
         {400.f, 500.f, 80.f, 240.f},
         true,
         {{40, 40, 200, 120}, {320, 160, 1040, 400}}},
        {"unscaled: nothing to do", Matrix(1, 0, 0, 1, 50, 50), kGrid, false, {}},
        {"rotated: the grid is not used", Matrix(0, 2, -2, 0, 0, 0), kGrid, false, {}},
        {"skewed: the grid is not used", Matrix(2, 0, 0.5f, 2, 0, 0), kGrid, false, {}},
        {"an empty grid", Matrix(2, 0, 0, 2, 0, 0), {80.f, 80.f, 80.f, 240.f}, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gameswf::nine_slice_grid grid;
        ASSERT_EQ(grid.set(c.world, kBounds, c.grid), c.applies);
        for (const MappedPoint& p : c.points)
        {
            float x, y;
            grid.map(p.x, p.y, &x, &y);
            EXPECT_FLOAT_EQ(x, p.stage_x) << "at " << p.x << ", " << p.y;
            EXPECT_FLOAT_EQ(y, p.stage_y) << "at " << p.x << ", " << p.y;
        }
    }
}

// Whether (x, y) lies inside the triangle t by more than margin (in the
// triangle's own units of signed area per side length).
bool Inside(const float* t, float x, float y, float margin)
{
    const float area = (t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1]);
    if (area == 0.f)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        const float* a = &t[i * 2];
        const float* b = &t[((i + 1) % 3) * 2];
        const float side = std::hypot(b[0] - a[0], b[1] - a[1]);
        const float d = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / side;
        if ((area > 0.f ? d : -d) <= margin)
            return false;
    }
    return true;
}

TEST(NineSliceTest, CutTrianglesCoverExactlyTheMappedTriangle)
{
    // A triangle across all nine regions: every point inside it lands inside
    // one of the pieces drawn, every point outside it outside all of them.
    gameswf::nine_slice_grid grid;
    ASSERT_TRUE(grid.set(Matrix(3, 0, 0, 2, 80, 80), kBounds, kGrid));
    const float triangle[6] = {10, 300, 310, 10, 200, 316};
    gameswf::array<float> pieces;
    grid.map_triangles(triangle, 3, pieces);
    ASSERT_EQ(pieces.size() % 6, 0u);
    EXPECT_GT(pieces.size() / 6, 6u); // cut at every line it crosses
    int inside = 0, outside = 0;
    for (float y = 1.3f; y < 320.f; y += 6.1f)
        for (float x = 0.7f; x < 320.f; x += 5.3f)
        {
            float sx, sy;
            grid.map(x, y, &sx, &sy);
            bool covered = false;
            for (size_t i = 0; i < pieces.size() && !covered; i += 6)
                covered = Inside(&pieces[i], sx, sy, -0.01f);
            if (Inside(triangle, x, y, 0.05f))
            {
                ++inside;
                EXPECT_TRUE(covered) << "inside at " << x << ", " << y;
            }
            else if (!Inside(triangle, x, y, -0.05f))
            {
                ++outside;
                bool touched = false;
                for (size_t i = 0; i < pieces.size() && !touched; i += 6)
                    touched = Inside(&pieces[i], sx, sy, 0.01f);
                EXPECT_FALSE(touched) << "outside at " << x << ", " << y;
            }
        }
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 500);
}

TEST(NineSliceTest, SlantedLinesGainPointsAtTheGridLinesStraightOnesDoNot)
{
    gameswf::nine_slice_grid grid;
    ASSERT_TRUE(grid.set(Matrix(3, 0, 0, 2, 80, 80), kBounds, kGrid));
    gameswf::array<float> out;
    const float slanted[4] = {0, 20, 320, 180}; // crosses x 80, y 80 and x 240, in that order
    grid.map_polyline(slanted, 2, out);
    EXPECT_EQ(out, (std::vector<float>{80, 100, 160, 140, 360, 160, 960, 340, 1040, 460}));
    out.clear();
    const float outline[10] = {0, 0, 320, 0, 320, 320, 0, 320, 0, 0};
    grid.map_polyline(outline, 5, out);
    EXPECT_EQ(out, (std::vector<float>{80, 80, 1040, 80, 1040, 720, 80, 720, 80, 80}));
}

TEST(NineSliceTest, HitTestsFindTheOwnShapesWhereTheyAreDrawn)
{
    // Only the top-left and bottom-right corners of the square, scaled 3 x 2
    // at (4, 4) pixels: in nine slices they cover 4 x 4 pixels each.
    tools::SwfShapeBuilder corners;
    tools::SwfFillStyle fill;
    corners.fills = {fill};
    corners.Rectangle({0, 80, 0, 80}, 1);
    corners.Rectangle({240, 320, 240, 320}, 1);
    tools::SwfMatrix scaled;
    scaled.hasScale = true;
    scaled.scaleX = 3.f;
    scaled.scaleY = 2.f;
    scaled.translateX = scaled.translateY = 80;
    const struct
    {
        const char* name;
        bool grid, button, masked; // masked: the whole square under the corners as its mask
        std::vector<std::pair<int, int>> hits, misses; // stage pixels
    } cases[] = {
        {"a sprite in nine slices",
         true,
         false,
         false,
         {{5, 5}, {7, 7}, {50, 34}},
         {{10, 6}, {6, 10}, {42, 30}, {28, 20}}},
        {"a button in nine slices",
         true,
         true,
         false,
         {{5, 5}, {7, 7}, {50, 34}},
         {{10, 6}, {6, 10}, {42, 30}, {28, 20}}},
        {"the whole square under the corners as its mask",
         true,
         false,
         true,
         {{5, 5}, {50, 34}},
         {{10, 6}, {28, 20}}},
        {"no grid: scaled as usual",
         false,
         false,
         false,
         {{5, 5}, {10, 6}, {6, 10}, {42, 30}},
         {{28, 20}, {20, 6}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NineSliceClip clip;
        clip.grid = c.grid;
        clip.button = c.button;
        clip.matrix = scaled;
        clip.shape = c.masked ? NineSliceShape(1) : corners.DefineShape(1, 3);
        if (c.masked)
            clip.mask = corners.DefineShape(5, 3);
        PlayedMovie m(NineSliceMovie(kStage, clip));
        ASSERT_TRUE(m.root);
        m.root->advance(0.f, false);
        gameswf::character* ch = m.Find("clip");
        ASSERT_NE(ch, nullptr);
        const auto hit = [&](const std::pair<int, int>& p)
        {
            float x, y;
            gameswf::transform_point(gameswf::invert(ch->get_world_matrix()), p.first * 20.f + 10.f,
                                     p.second * 20.f + 10.f, &x, &y);
            return ch->hit_test_local(x, y);
        };
        for (const auto& p : c.hits)
            EXPECT_TRUE(hit(p)) << p.first << ", " << p.second;
        for (const auto& p : c.misses)
            EXPECT_FALSE(hit(p)) << p.first << ", " << p.second;
    }
}

Emit Rectangle(double x, double y, double w, double h)
{
    return NewFlash("geom", "Rectangle", {N(x), N(y), N(w), N(h)});
}

// clip.scale9Grid as text.
Emit Grid()
{
    return M(V("clip"), "scale9Grid");
}

TEST(NineSliceTest, Scale9GridReadsTheTagAndTakesRectanglesAndNull)
{
    const struct
    {
        const char* name;
        bool grid, button;
        std::function<void(tools::Avm1Assembler&)> script;
        std::vector<std::string> traces;
    } cases[] = {
        {"the tag's grid in pixels, a rectangle set, null removing it",
         true,
         false,
         [](tools::Avm1Assembler& a)
         {
             Trace(a, Grid());
             SetMem(a, V("clip"), "scale9Grid", Rectangle(1, 2, 3, 4));
             Trace(a, Grid());
             SetMem(a, V("clip"), "scale9Grid", Null());
             Trace(a, Grid());
         },
         {"(x=4, y=4, w=8, h=8)", "(x=1, y=2, w=3, h=4)", "undefined"}},
        {"no tag: none; a rectangle without width is none; one with a size is kept",
         false,
         false,
         [](tools::Avm1Assembler& a)
         {
             Trace(a, Grid());
             SetMem(a, V("clip"), "scale9Grid", Rectangle(4, 4, 0, 8));
             Trace(a, Grid());
             SetMem(a, V("clip"), "scale9Grid", Rectangle(4.5, 4, 8, 8));
             Trace(a, Grid());
             SetMem(a, V("clip"), "scale9Grid", N(7)); // not a rectangle: no change
             Trace(a, Grid());
         },
         {"undefined", "undefined", "(x=4.5, y=4, w=8, h=8)", "(x=4.5, y=4, w=8, h=8)"}},
        {"a button's grid from the tag",
         true,
         true,
         [](tools::Avm1Assembler& a) { Trace(a, Grid()); },
         {"(x=4, y=4, w=8, h=8)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NineSliceClip clip;
        clip.grid = c.grid;
        clip.button = c.button;
        clip.script = Script(c.script);
        TraceCapture capture;
        PlayedMovie m(NineSliceMovie(kStage, clip));
        ASSERT_TRUE(m.root);
        m.root->advance(0.f, false);
        EXPECT_EQ(capture.traces, c.traces);
    }
}

} // namespace
