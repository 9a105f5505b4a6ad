// Morph shapes: the shape between start and end at the ratio the place tags
// give (edges, bounds, fills, lines, gradients), and the morphs that cannot
// be read.
#include "SwfWriter.h"
#include "TimelineFixtures.h"

#include "gameswf/morph_character_def.h"
#include "gameswf/movie_definition.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace tools;
using namespace gameswf_test;

SwfFillStyle Solid(uint8_t r, uint8_t g, uint8_t b)
{
    SwfFillStyle f;
    f.color = {r, g, b, 255};
    return f;
}

// A red 100-pixel square at the origin turning into a blue 200 x 100 pixel
// rectangle at (100, 50).
SwfMorphShape SquareToRectangle(int version)
{
    SwfMorphShape m;
    m.version = version;
    m.id = 1;
    // Start and end fills pair up by index, so each side has exactly one.
    m.start.fills = {Solid(255, 0, 0)};
    m.start.Rectangle({0, 2000, 0, 2000}, 1);
    m.end.fills = {Solid(0, 0, 255)};
    // Four lines, as many as the start rectangle has edges, so each start edge has an end edge to
    // move towards. Coordinates are twips, 20 to the pixel: 2000 to 6000 is 100 to 300 pixels.
    m.end.MoveTo(2000, 1000);
    m.end.LineTo(6000, 1000);
    m.end.LineTo(6000, 3000);
    m.end.LineTo(2000, 3000);
    m.end.LineTo(2000, 1000);
    return m;
}

// What one ratio must give: the bounds in twips and the single line the handler records.
struct RatioCase
{
    int ratio; // -1: the place tag gives none
    gameswf::rect bound;
    std::string drawn;
};

TEST(MorphShapeTest, PlacedMorphDrawsTheShapeAtItsRatioAndFollowsMoves)
{
    // The ratio runs from 0 to 65535, so 13107 is 0.2. The left edge goes 0 + 0.2 * 2000 = 400 and
    // the right edge 2000 + 0.2 * 4000 = 2800; red falls from 255 to 204 (cc) and blue rises to 51
    // (33). Without a ratio the start shape is drawn.
    const RatioCase cases[] = {
        {-1, {0, 2000, 0, 2000}, "tri ff0000ff 6"},
        {0, {0, 2000, 0, 2000}, "tri ff0000ff 6"},
        {13107, {400, 2800, 200, 2200}, "tri cc0033ff 6"}, // a fifth of the way
        {65535, {2000, 6000, 1000, 3000}, "tri 0000ffff 6"},
    };
    for (int version : {1, 2})
        for (const RatioCase& c : cases)
        {
            SCOPED_TRACE("DefineMorphShape" + std::string(version == 2 ? "2" : "") + " at " +
                         std::to_string(c.ratio));
            SwfWriter w(8, kStage, 10.f);
            w.Tag(version == 2 ? kSwfDefineMorphShape2 : kSwfDefineMorphShape,
                  DefineMorphShapeTag(SquareToRectangle(version)));
            SwfPlaceObject p;
            p.characterId = 1;
            p.ratio = c.ratio;
            w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
            w.ShowFrame();
            // Carries no character id, only the move flag and a new ratio, so it changes the morph
            // already at that depth. The pointer taken below from the display list is used again
            // after the step for that reason.
            SwfPlaceObject end;
            end.move = true;
            end.ratio = 65535;
            w.Tag(kSwfPlaceObject2, PlaceObjectTag(end));
            w.ShowFrame();
            PlayedMovie m(w.Fws());
            ASSERT_TRUE(m.root);
            m.root->advance(0.f, false);
            gameswf::character* morph = m.Movie()->get_display_list().get_at_depth(1);
            ASSERT_NE(morph, nullptr);
            const gameswf::rect b = morph->get_bound();
            EXPECT_NEAR(b.m_x_min, c.bound.m_x_min, 0.5f);
            EXPECT_NEAR(b.m_x_max, c.bound.m_x_max, 0.5f);
            EXPECT_NEAR(b.m_y_min, c.bound.m_y_min, 0.5f);
            EXPECT_NEAR(b.m_y_max, c.bound.m_y_max, 0.5f);
            EXPECT_EQ(m.Draw(), std::vector<std::string>{c.drawn});
            // A point 100 twips inside the top left corner of the expected bounds.
            EXPECT_EQ(morph->hit_test_local(c.bound.m_x_min + 100.f, c.bound.m_y_min + 100.f), true);
            Step(m);
            EXPECT_NEAR(morph->get_bound().m_x_max, 6000.f, 0.5f);
            EXPECT_EQ(m.Draw(), std::vector<std::string>{"tri 0000ffff 6"});
            EXPECT_TRUE(morph->hit_test_local(5000.f, 2000.f));
            // (500, 500) lay inside the start square but is outside the end rectangle, so a hit
            // test still using the start shape would fail here.
            EXPECT_FALSE(morph->hit_test_local(500.f, 500.f));
        }
}

TEST(MorphShapeTest, EdgesLinesAndGradientsMeetHalfway)
{
    // One straight edge turning into a curve, an outline growing from 1 to 3
    // pixels and going from black to white, a gradient whose stops move.
    SwfMorphShape m;
    m.version = 2;
    SwfFillStyle a, b;
    a.type = b.type = 0x10;
    // Stops pair up by index: 0 and 50 meet at 25, 100 and 200 at 150. Both gradients therefore
    // have two stops.
    a.stops = {{0, {255, 0, 0, 255}}, {100, {0, 255, 0, 255}}};
    b.stops = {{50, {0, 0, 255, 255}}, {200, {255, 255, 255, 255}}};
    b.matrix.translateX = 1000;
    m.start.fills = {a};
    m.start.lines = {SwfLineStyle{20, {0, 0, 0, 255}}};
    m.start.MoveTo(0, 0);
    m.start.SetStyles(0, 1, 1);
    m.start.LineTo(1000, 0);
    m.start.LineTo(1000, 1000);
    m.start.LineTo(0, 0);
    m.end.fills = {b};
    m.end.lines = {SwfLineStyle{60, {255, 255, 255, 255}}};
    m.end.MoveTo(0, 200);
    m.end.CurveTo(500, 1200, 1000, 200);
    m.end.LineTo(1000, 1000);
    m.end.LineTo(0, 200);
    SwfWriter w(8, kStage, 10.f);
    w.Tag(kSwfDefineMorphShape2, DefineMorphShapeTag(m));
    w.ShowFrame();
    const std::vector<uint8_t> swf = w.Fws();
    // The movie is loaded but not played: the test asks the definition itself for a shape at a
    // ratio.
    gameswf::smart_ptr<gameswf::movie_definition> movie =
        gameswf::create_movie_from_memory(swf.data(), swf.size());
    ASSERT_TRUE(movie);
    auto* morph = static_cast<gameswf::morph_character_def*>(movie->get_character_def(1));
    ASSERT_TRUE(morph && morph->get_kind() == gameswf::character_def::MORPH);
    const gameswf::shape_character_def* half = morph->shape_at(32768);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->get_paths().size(), 1u);
    const gameswf::path& p = half->get_paths()[0];
    // The path starts at y 0 in one shape and 200 in the other.
    EXPECT_NEAR(p.m_ay, 100.f, 0.1f);
    ASSERT_EQ(p.m_edges.size(), 3u);
    // The line's control point is its middle (500, 0); the curve's (500, 1200).
    EXPECT_NEAR(p.m_edges[0].m_cx, 500.f, 0.1f);
    // Control y is (0 + 1200) / 2 = 600 and the edge's end is (0 + 200) / 2 = 100. A straight edge
    // can meet a curve because it counts as a curve with its control point in the middle.
    EXPECT_NEAR(p.m_edges[0].m_cy, 600.f, 0.1f);
    EXPECT_NEAR(p.m_edges[0].m_ay, 100.f, 0.1f);
    EXPECT_TRUE(p.m_edges[1].is_straight());
    EXPECT_NEAR(p.m_edges[1].m_ay, 1000.f, 0.1f);
    const gameswf::line_style& line = half->get_line_styles()[0];
    EXPECT_EQ(line.m_width, 40);
    // 255 * 32768 / 65535 is 127.502, which rounds up to 128.
    EXPECT_EQ(line.m_color.m_r, 128);
    const gameswf::fill_style& f = half->get_fill_styles()[0];
    ASSERT_EQ(f.m_gradient.size(), 2u);
    EXPECT_EQ(f.m_gradient[0].m_ratio, 25);
    EXPECT_EQ(f.m_gradient[1].m_ratio, 150);
    // Red falls to 127.498 and rounds to 7F, while blue rises to 127.502 and rounds to 80.
    EXPECT_EQ(f.m_gradient[0].m_color.to_argb(), 0xFF7F0080u); // 32768 is just past half
    EXPECT_NEAR(f.m_matrix.m_[0][2], 500.f, 0.1f);
    // The shape comes back ready to draw, with no separate tessellate() call.
    EXPECT_TRUE(half->is_tessellated());
    EXPECT_EQ(morph->shape_at(32768), half); // kept
    // Ratio 0 gives the start shape itself, not a copy.
    EXPECT_EQ(morph->shape_at(0), &morph->get_start());
}

// The body is a function, so its bytes are built when the case runs. The defined flag says whether
// character 1 exists after the load, and logged is the exact message expected.
struct BadMorphCase
{
    const char* name;
    std::function<std::vector<uint8_t>()> body;
    bool defined;
    std::string logged;
};

TEST(MorphShapeTest, MorphsThatCannotBeReadAreLoggedAndTheMovieGoesOn)
{
    const std::vector<BadMorphCase> cases = {
        {"cut in the styles",
         []
         {
             std::vector<uint8_t> body = DefineMorphShapeTag(SquareToRectangle(1));
             body.resize(24);
             return body;
         },
         false, "error: morph shape 1: styles or start edges cut"},
        {"end edges past the tag",
         []
         {
             std::vector<uint8_t> body = DefineMorphShapeTag(SquareToRectangle(1));
             // The offset field follows the id and the two bounds.
             const SwfMorphShape m = SquareToRectangle(1);
             // The bounds are bit-packed and their length depends on the coordinates, so they are
             // written again here to measure it. The leading 2 in the sum below is the character
             // id.
             SwfBitWriter bounds;
             WriteRect(bounds, m.start.Bounds());
             WriteRect(bounds, m.end.Bounds());
             const size_t at = 2 + bounds.Data().size();
             // The offset is little-endian: FF 7F reads as 0x7FFF, the 32767 in the message.
             body[at] = 0xFF;
             body[at + 1] = 0x7F;
             return body;
         },
         false, "error: morph shape 1: end edges at 32767 outside the tag"},
        {"an unknown fill type",
         []
         {
             SwfMorphShape m = SquareToRectangle(1);
             m.start.fills[0].type = 0x30;
             m.end.fills[0].type = 0x30;
             return DefineMorphShapeTag(m);
         },
         false, "error: morph shape 1: unknown fill style type 0x30"},
        {"fewer end edges than start edges",
         []
         {
             SwfMorphShape m = SquareToRectangle(1);
             // A new builder drops the four end edges along with the fill, so the fill is set
             // again. One line then stands against four start edges; the morph is still defined.
             m.end = SwfShapeBuilder();
             m.end.fills = {Solid(0, 0, 255)};
             m.end.MoveTo(0, 0);
             m.end.LineTo(100, 100);
             return DefineMorphShapeTag(m);
         },
         true, "error: morph shape 1: 4 start edges but 1 end edges; the others stay"},
    };
    for (const BadMorphCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SwfWriter w(8, kStage, 10.f);
        w.Tag(kSwfDefineMorphShape, c.body());
        SwfPlaceObject p;
        p.characterId = 1;
        // Between both ends, so drawing a defined morph needs an interpolated shape rather than
        // the stored start.
        p.ratio = 30000;
        w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
        // Comes after the morph and its placement in the file; its trace shows that neither
        // stopped the frame.
        w.Tag(kSwfDoAction, Traced("after"));
        w.ShowFrame();
        // Capturing starts before the movie is made, because the errors are logged while it loads.
        // The inner block ends the movie before the log is checked.
        TraceCapture capture;
        {
            PlayedMovie m(w.Fws());
            ASSERT_TRUE(m.root);
            m.root->advance(0.f, false);
            EXPECT_EQ(m.movie->get_character_def(1) != nullptr, c.defined);
            // The drawn lines are not compared; drawing just has to get through, even when the
            // placed character is undefined.
            m.Draw();
        }
        EXPECT_TRUE(capture.Logged(c.logged));
        EXPECT_EQ(capture.traces, std::vector<std::string>{"after"});
    }
}

} // namespace
