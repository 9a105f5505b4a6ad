// The MovieClip drawing API and what reads a clip's drawn shape: scripts
// draw on a clip of a movie played on a player, and the recording handler,
// getBounds / getRect and hitTest show what was drawn; setMask clips a clip
// by another; the stroker on its own.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include "gameswf/drawing/stroker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;
using Lines = std::vector<std::string>;

struct DrawingCase
{
    const char* name;
    std::function<void(Avm1Assembler&)> script; // runs on the root movie clip
    Lines drawing;                              // the drawing calls of one display
    Lines traces;
    bool check_drawing = true;
};

void RunDrawing(const std::vector<DrawingCase>& cases)
{
    for (const DrawingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TraceCapture capture;
        PlayedMovie m(ScriptMovie(8, Script([](Avm1Assembler& a) { a.Stop(); })));
        ASSERT_TRUE(m.root);
        m.UsePlayer();
        m.root->advance(0.f, false);
        RunOn(m, c.script);
        const Lines drawn = m.Draw();
        if (c.check_drawing)
            EXPECT_EQ(drawn, c.drawing);
        EXPECT_EQ(capture.traces, c.traces);
    }
}

void Make(Avm1Assembler& a, const std::string& name, int depth)
{
    Do(a, Method(V("this"), "createEmptyMovieClip", {S(name), N(depth)}));
}

void Draw(Avm1Assembler& a, const std::string& clip, const std::string& method, const Emits& args)
{
    Do(a, Method(V(clip), method, args));
}

// A closed square path from (x, y) with side s.
void Square(Avm1Assembler& a, const std::string& clip, double x, double y, double s)
{
    Draw(a, clip, "moveTo", {N(x), N(y)});
    Draw(a, clip, "lineTo", {N(x + s), N(y)});
    Draw(a, clip, "lineTo", {N(x + s), N(y + s)});
    Draw(a, clip, "lineTo", {N(x), N(y + s)});
}

Emit Bounds(const std::string& clip, const char* method)
{
    Emit b = Method(V(clip), method);
    return Join({M(b, "xMin"), M(b, "xMax"), M(b, "yMin"), M(b, "yMax")});
}

Emit Hit(const std::string& clip, double x, double y)
{
    return Method(V(clip), "hitTest", {N(x), N(y), B(true)});
}

TEST(DrawingApiTest, FillsLinesBoundsAndHits)
{
    // A 10 px line: four segments and five round joins of 10 sides.
    const int strokeVertices = 4 * 6 + 5 * 10 * 3;
    const std::vector<DrawingCase> cases = {
        {"a filled square with a line: fill and stroke triangles, bounds with and without the line",
         [](Avm1Assembler& a)
         {
             Make(a, "d", 1);
             Draw(a, "d", "lineStyle", {N(10), N(0x0000FF), N(100)});
             Draw(a, "d", "beginFill", {N(0xFF0000), N(50)});
             Square(a, "d", 10, 10, 100);
             Draw(a, "d", "endFill", {});
             Trace(a, Bounds("d", "getBounds"));
             Trace(a, Bounds("d", "getRect"));
             Trace(a, Join({Hit("d", 60, 60), Hit("d", 113, 60), Hit("d", 200, 200)}));
         },
         {"tri ff00007f 6", "tri 0000ffff " + std::to_string(strokeVertices)},
         {"5,115,5,115", "10,110,10,110", "true,true,false"}},
        {"a move inside a fill starts a new part; clear takes everything away",
         [](Avm1Assembler& a)
         {
             Make(a, "d", 1);
             Draw(a, "d", "beginFill", {N(0x00FF00)});
             Square(a, "d", 0, 0, 10);
             Square(a, "d", 50, 0, 10);
             Draw(a, "d", "endFill", {});
             Trace(a, Join({Hit("d", 5, 5), Hit("d", 55, 5), Hit("d", 30, 5)}));
             Draw(a, "d", "clear", {});
             Trace(a, Join({M(Method(V("d"), "getBounds"), "xMin"), Hit("d", 5, 5)}));
             Draw(a, "d", "lineTo", {N(20), N(20)}); // no line style after clear: nothing drawn
         },
         {},
         {"true,true,false", "6710886.35,false"}},
        {"a gradient fill draws as a texture (white vertices); a square in a square is a hole",
         [](Avm1Assembler& a)
         {
             Make(a, "d", 1);
             Draw(a, "d", "beginGradientFill",
                  {S("linear"), Arr({N(0xFF0000), N(0x00FF00), N(0x0000FF)}), Arr({N(100), N(100), N(100)}),
                   Arr({N(0), N(128), N(255)}),
                   Obj({{"matrixType", S("box")},
                        {"x", N(0)},
                        {"y", N(0)},
                        {"w", N(100)},
                        {"h", N(100)},
                        {"r", N(0)}})});
             Square(a, "d", 0, 0, 100);
             Square(a, "d", 25, 25, 50);
             Draw(a, "d", "endFill", {});
             Trace(a, Join({Hit("d", 10, 10), Hit("d", 50, 50)}));
         },
         {"tri ffffffff 24"},
         {"true,false"}},
        {"a curve's bounds reach its highest point; a fill with stops that do not match is none",
         [](Avm1Assembler& a)
         {
             Make(a, "d", 1);
             Draw(a, "d", "lineStyle", {N(0)});
             Draw(a, "d", "moveTo", {N(0), N(0)});
             Draw(a, "d", "curveTo", {N(50), N(100), N(100), N(0)});
             Trace(a, Bounds("d", "getRect"));
             Make(a, "e", 2);
             Draw(a, "e", "beginGradientFill",
                  {S("radial"), Arr({N(1), N(2)}), Arr({N(100)}), Arr({N(0), N(255)}), Obj({})});
             Square(a, "e", 0, 0, 10);
             Draw(a, "e", "endFill", {});
             Trace(a, Hit("e", 5, 5));
         },
         {},
         {"0,100,0,50", "false"},
         false},
    };
    RunDrawing(cases);
}

TEST(DrawingApiTest, SetMaskClipsByTheMasksShape)
{
    const std::vector<DrawingCase> cases = {
        {"the mask's shape clips the clip and is not drawn itself; null gives the clip back",
         [](Avm1Assembler& a)
         {
             Make(a, "content", 1);
             Draw(a, "content", "beginFill", {N(0xFF0000)});
             Square(a, "content", 0, 0, 100);
             Make(a, "hole", 2);
             Draw(a, "hole", "beginFill", {N(0xFFFFFF)});
             Square(a, "hole", 40, 40, 20);
             Draw(a, "content", "setMask", {V("hole")});
             Trace(a, Join({Method(V("this"), "hitTest", {N(10), N(10), B(true)}),
                            Method(V("this"), "hitTest", {N(50), N(50), B(true)}),
                            M(Method(V("this"), "getBounds"), "xMax")}));
         },
         {"mask begin", "tri ffffffff 6", "mask end", "tri ff0000ff 6", "mask off"},
         {"false,true,100"}},
        {"setMask(null) draws both again",
         [](Avm1Assembler& a)
         {
             Make(a, "content", 1);
             Draw(a, "content", "beginFill", {N(0xFF0000)});
             Square(a, "content", 0, 0, 100);
             Make(a, "hole", 2);
             Draw(a, "hole", "beginFill", {N(0xFFFFFF)});
             Square(a, "hole", 40, 40, 20);
             Draw(a, "content", "setMask", {S("hole")});
             Draw(a, "content", "setMask", {Null()});
         },
         {"tri ff0000ff 6", "tri ffffffff 6"},
         {}},
    };
    RunDrawing(cases);
}

TEST(DrawingApiTest, StrokerCoversTheLineAndItsJoins)
{
    const float points[] = {0.f, 0.f, 100.f, 0.f, 100.f, 0.f, 100.f, 100.f};
    gameswf::array<float> out;
    gameswf::stroke_polyline(points, 4, 20.f, out);
    const int sides = gameswf::join_sides(20.f);
    // Two segments (the repeated point is skipped) and three joins.
    EXPECT_EQ(out.size(), static_cast<size_t>((2 * 2 + 3 * sides) * 6));
    const auto covered = [&](float x, float y)
    {
        for (size_t i = 0; i + 6 <= out.size(); i += 6)
        {
            const float* t = &out[i];
            const auto side = [&](int p, int q) {
                return (t[q * 2] - t[p * 2]) * (y - t[p * 2 + 1]) -
                       (t[q * 2 + 1] - t[p * 2 + 1]) * (x - t[p * 2]);
            };
            const float d0 = side(0, 1), d1 = side(1, 2), d2 = side(2, 0);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(covered(50.f, 9.f));
    EXPECT_FALSE(covered(50.f, 11.f));
    EXPECT_TRUE(covered(107.f, -7.f)); // the round outer corner
    EXPECT_FALSE(covered(109.f, -9.f));
    EXPECT_TRUE(covered(-8.f, 0.f)); // the round cap

    out.clear();
    gameswf::stroke_polyline(points, 4, 0.f, out);
    gameswf::stroke_polyline(points, 4, NAN, out);
    EXPECT_TRUE(out.empty());
    gameswf::stroke_polyline(points, 1, 20.f, out);
    EXPECT_EQ(out.size(), static_cast<size_t>(sides * 6)); // a dot
}

} // namespace
