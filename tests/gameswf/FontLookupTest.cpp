// The device-font look-up of a player context: a ".fnt" font found for the
// name wins over TrueType, which wins over the movie's own outlines; glyph
// quads land at their bearing and pixel size, grow with a baked filter, and
// the movie font answers its units per em and height from the same order.
#include "BitmapFontWriter.h"
#include "FontTestSupport.h"
#include "MemoryBitmapHandler.h"
#include "SwfWriter.h"

#include "gameswf/bitmap_glyph_provider.h"
#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/device_glyph_source.h"
#include "gameswf/font.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/player_context.h"
#include "gameswf/stream.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace gameswf_test;
using gameswf::device_glyph;

class FontLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameswf::set_render_handler(&handler);
        tools::BitmapFont f;
        f.cellWidth = 8;
        f.cellHeight = 10;
        f.ascent = 8;
        f.firstCode = 'A';
        tools::BitmapFontGlyph a;
        a.x1 = 7;
        a.pixels.assign(80, 0xFFFFFFFFu);
        f.glyphs = {a};
        folders.WriteAsset("bitmap.fnt", tools::WriteBitmapFont(f));
        files.Map("Both", folders.AssetPath("bitmap.fnt"));
        files.Map("Sans", kDejaVuSans);
        // A movie font named "Sans" with an outline for 'z' (DejaVu has one too).
        tools::SwfFont movie_font;
        movie_font.name = "Sans";
        tools::SwfFontGlyph z;
        z.code = 'q';
        z.shape.fills.push_back(tools::SwfFillStyle());
        z.shape.Rectangle({0, 100, -100, 0}, 1);
        movie_font.glyphs.push_back(z);
        const std::vector<uint8_t> body = tools::DefineFontTag(movie_font);
        gameswf::stream in(body.data() + 2, body.size() - 2);
        font = new gameswf::font(1);
        ASSERT_TRUE(font->read(in, tools::kSwfDefineFont2));
    }
    void TearDown() override { gameswf::set_render_handler(nullptr); }

    MemoryBitmapHandler handler;
    testsupport::TempFolders folders;
    FontFiles files;
    gameswf::smart_ptr<gameswf::font> font;
};

TEST_F(FontLookupTest, BitmapFontThenTrueTypeThenTheMovieOutline)
{
    gameswf::player_context both(gameswf::glyph_cache_size{128, 128, true},
                                 gameswf::glyph_cache_size{64, 64, true});
    gameswf::player_context no_bitmap_atlas(gameswf::glyph_cache_size{128, 128, true}, gameswf::glyph_cache_size{});
    const struct
    {
        const char* name;
        gameswf::player_context* context;
        const char* face;
        uint32_t code;
        int kind;
    } cases[] = {
        {".fnt found: bitmap font", &both, "Both", 'A', device_glyph::BITMAP_FONT},
        {"no such glyph in the .fnt, no TrueType file: none", &both, "Both", 'B', device_glyph::NONE},
        {"no bitmap atlas: the .fnt gives nothing and is no TrueType file", &no_bitmap_atlas, "Both", 'A',
         device_glyph::NONE},
        {"TrueType", &both, "Sans", 'q', device_glyph::TRUETYPE},
        {"no device font: the movie's outline", &both, "Unknown", 'q', device_glyph::EMBEDDED},
        {"no outline either", &both, "Unknown", 'x', device_glyph::NONE},
        {"no context: the movie's outline", nullptr, "Sans", 'q', device_glyph::EMBEDDED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        device_glyph g;
        const bool found =
            gameswf::lookup_device_glyph(c.context, font.get_ptr(), c.face, false, false, c.code, 16, &g);
        EXPECT_EQ(found, c.kind != device_glyph::NONE);
        EXPECT_EQ(g.m_kind, c.kind);
    }
    EXPECT_FLOAT_EQ(font->get_units_per_em(&both), 2048.f); // DejaVu's em
    EXPECT_GT(font->get_height(&both), 2048.f);
    EXPECT_FLOAT_EQ(font->get_units_per_em(nullptr), 1.f);
    EXPECT_FLOAT_EQ(font->get_height(nullptr), 0.f);
}

TEST_F(FontLookupTest, DeviceGlyphQuadsSitAtTheirBearingAndGrowWithAFilter)
{
    gameswf::player_context context(gameswf::glyph_cache_size{256, 256, true},
                                    gameswf::glyph_cache_size{64, 64, true});
    gameswf::glyph_source* source = context.get_glyph_source();
    const gameswf::tu_string sans = "Sans", bitmap = "Both";
    gameswf::glyph_request r;
    r.font_name = &sans;
    r.code = 'H';
    r.size = 640; // 32 pixels
    gameswf::glyph_image plain;
    ASSERT_TRUE(source->get_glyph(r, &plain));
    ASSERT_NE(plain.bitmap, nullptr);
    EXPECT_EQ(plain.bitmap, context.get_glyph_texture_cache()->get_bitmap());
    // 'H' stands on the baseline, a little right of the pen, about 23 pixels high.
    EXPECT_NEAR(plain.bounds.m_y_max, 0.f, 20.f);
    EXPECT_LT(plain.bounds.m_y_min, -20.f * 20.f);
    EXPECT_GT(plain.bounds.m_y_min, -640.f);
    EXPECT_GT(plain.bounds.m_x_min, 0.f);
    // The texture rectangle is the glyph's pixels: quad size in twips / 20.
    const float atlas = 256.f;
    EXPECT_NEAR((plain.uv.m_x_max - plain.uv.m_x_min) * atlas * 20.f,
                plain.bounds.m_x_max - plain.bounds.m_x_min, 1.f);
    EXPECT_NEAR((plain.uv.m_y_max - plain.uv.m_y_min) * atlas * 20.f,
                plain.bounds.m_y_max - plain.bounds.m_y_min, 1.f);
    EXPECT_GT(plain.advance, 300.f); // twips

    r.filter.m_blur_x = 3;
    r.filter.m_blur_y = 1;
    gameswf::glyph_image blurred;
    ASSERT_TRUE(source->get_glyph(r, &blurred));
    EXPECT_FLOAT_EQ(blurred.bounds.m_x_max - blurred.bounds.m_x_min,
                    plain.bounds.m_x_max - plain.bounds.m_x_min + 2 * 3 * 20.f);
    EXPECT_FLOAT_EQ(blurred.bounds.m_y_max - blurred.bounds.m_y_min,
                    plain.bounds.m_y_max - plain.bounds.m_y_min + 2 * 1 * 20.f);
    EXPECT_NE(blurred.uv.m_x_min, plain.uv.m_x_min); // its own region
    EXPECT_FLOAT_EQ(blurred.advance, plain.advance);

    // Layout asks for metrics only: no region is made.
    const size_t regions = context.get_glyph_texture_cache()->get_used_count();
    r.filter = gameswf::filter_info();
    r.code = 'k';
    r.metrics_only = true;
    gameswf::glyph_image metrics;
    ASSERT_TRUE(source->get_glyph(r, &metrics));
    EXPECT_GT(metrics.advance, 0.f);
    EXPECT_EQ(context.get_glyph_texture_cache()->get_used_count(), regions);

    // A bitmap-font glyph: 8 x 10 pixels whatever the size asked, the
    // baseline 8 pixels down from its top.
    r.font_name = &bitmap;
    r.code = 'A';
    r.metrics_only = false;
    r.size = 320;
    gameswf::glyph_image fnt;
    ASSERT_TRUE(source->get_glyph(r, &fnt));
    EXPECT_EQ(fnt.bitmap, context.get_bitmap_glyph_texture_cache()->get_bitmap());
    EXPECT_FLOAT_EQ(fnt.bounds.m_x_max - fnt.bounds.m_x_min, 8.f * 20.f);
    EXPECT_FLOAT_EQ(fnt.bounds.m_y_min, -8.f * 20.f);
    EXPECT_FLOAT_EQ(fnt.bounds.m_y_max, 2.f * 20.f);
    EXPECT_FLOAT_EQ(fnt.advance, 8.f * 20.f); // (0 + 7 - 0 + 1) pixels

    float ascent = 0.f, descent = 0.f;
    r.font_name = &sans;
    source->get_line_metrics(r, &ascent, &descent);
    EXPECT_GT(ascent, 0.7f * 320.f);
    EXPECT_GT(descent, 0.1f * 320.f);
}

} // namespace
