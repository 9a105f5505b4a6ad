// The ".fnt" glyph provider: fonts found by case-insensitive name and style
// through the font-file look-up (".fnt" paths only), read whole or glyph by
// glyph from the open file, glyphs copied into the RGBA atlas with their
// placement and advance, and the atlas reset when full.
#include "BitmapFontWriter.h"
#include "FontTestSupport.h"
#include "MemoryBitmapHandler.h"
#include "SwfLogCapture.h"

#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/default_bitmap_glyph_provider.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace gameswf_test;
using gameswf::default_bitmap_glyph_provider;
using gameswf::texture_cache;

// 'A' and 'C' (6 x 4 cells), 'B' missing.
tools::BitmapFont TestFont()
{
    tools::BitmapFont f;
    f.cellWidth = 6;
    f.cellHeight = 4;
    f.ascent = 3;
    f.fontSize = 16;
    f.extraAdvance = 1;
    f.firstCode = 'A';
    tools::BitmapFontGlyph a;
    a.x0 = 1;
    a.x1 = 4;
    a.pixels.assign(24, 0x80FF0000u); // half-transparent red
    a.pixels[0] = 0xFF00FF00u;        // one opaque green pixel
    tools::BitmapFontGlyph missing;
    missing.present = false;
    tools::BitmapFontGlyph c;
    c.pixels.assign(24, 0xFFFFFFFFu);
    f.glyphs = {a, missing, c};
    return f;
}

class BitmapGlyphProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameswf::set_render_handler(&handler);
        folders.WriteAsset("tahoma_bold_reflected.fnt", tools::WriteBitmapFont(TestFont()));
        files.Map("Arial Black", folders.AssetPath("tahoma_bold_reflected.fnt"));
        files.Map("Other", folders.AssetPath("tahoma_bold_reflected.fnt"));
        files.Map("Sans", kDejaVuSans);
    }
    void TearDown() override { gameswf::set_render_handler(nullptr); }

    MemoryBitmapHandler handler;
    testsupport::TempFolders folders;
    FontFiles files;
    SwfLogCapture log;
};

TEST_F(BitmapGlyphProviderTest, FontsAreFoundByNameOnlyForFntPaths)
{
    default_bitmap_glyph_provider p(64, 64, true);
    gameswf::bitmap_font_entity* font = p.get_font_entity("Arial Black", false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(p.get_font_entity("arial BLACK", false, false), font); // case does not matter
    EXPECT_EQ(files.Lookups("arial BLACK"), 0);
    EXPECT_EQ(p.get_font_entity("Other", false, false), font); // the same file: one entity
    EXPECT_EQ(p.get_font_entity("Sans", false, false), nullptr); // a TrueType path is not a bitmap font
    EXPECT_EQ(p.get_font_entity("Sans", false, false), nullptr);
    EXPECT_EQ(files.Lookups("Sans"), 1);
    EXPECT_EQ(p.get_font_entity("Arial Black", true, false), nullptr); // no such style
    EXPECT_FLOAT_EQ(font->get_unit_scale(), 51.2f);
    p.clear_fonts();
    EXPECT_NE(p.get_font_entity("Arial Black", false, false), nullptr);
    EXPECT_EQ(files.Lookups("Arial Black"), 2);
}

TEST_F(BitmapGlyphProviderTest, GlyphsReadWholeOrFromTheOpenFileFillTheAtlas)
{
    for (bool in_memory : {true, false})
    {
        SCOPED_TRACE(in_memory ? "in memory" : "from the file");
        default_bitmap_glyph_provider p(64, 64, in_memory);
        gameswf::bitmap_font_entity* font = p.get_font_entity("Arial Black", false, false);
        ASSERT_NE(font, nullptr);
        gameswf::glyph_placement place;
        float advance = 0.f;
        gameswf::bitmap_info* atlas = font->get_char_image('A', 16, &place, &advance);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas, p.get_texture_cache()->get_bitmap());
        // Box 7 x 5 raised to one cell: extents 6 / 16 and 4 / 16.
        EXPECT_FLOAT_EQ(place.m_u_extent, 6.f / 16.f);
        EXPECT_FLOAT_EQ(place.m_v_extent, 4.f / 16.f);
        EXPECT_FLOAT_EQ(place.m_x_offset, 1.f / 6.f * 6.f / 16.f);
        EXPECT_FLOAT_EQ(place.m_y_offset, 3.f / 4.f * 4.f / 16.f);
        // (extra 1 + x1 4 - x0 1 + 1) = 5 pixels, in 1/1024 em of 16 pixels.
        EXPECT_FLOAT_EQ(advance, 5.f * 1024.f / 16.f);
        EXPECT_EQ(font->get_char_image('B', 16, &place, &advance), nullptr);
        EXPECT_EQ(font->get_char_image('Z', 16, &place, &advance), nullptr);

        texture_cache::bounds b;
        ASSERT_TRUE(p.get_texture_cache()->get_glyph_region('A', font, 16, &b));
        auto* pixels = static_cast<MemoryBitmap*>(atlas);
        // ARGB words become R, G, B, A bytes.
        EXPECT_EQ(pixels->at(b.m_x0, b.m_y0, 1), 255);
        EXPECT_EQ(pixels->at(b.m_x0, b.m_y0, 3), 255);
        EXPECT_EQ(pixels->at(b.m_x0 + 1, b.m_y0, 0), 255);
        EXPECT_EQ(pixels->at(b.m_x0 + 1, b.m_y0, 3), 0x80);
        EXPECT_EQ(pixels->at(b.m_x0 + 6, b.m_y0, 3), 0); // right of the glyph: cleared
    }
}

TEST_F(BitmapGlyphProviderTest, FullAtlasIsResetAndMissingAtlasLoggedOnce)
{
    default_bitmap_glyph_provider p(16, 16, true); // one cell
    gameswf::bitmap_font_entity* font = p.get_font_entity("Arial Black", false, false);
    gameswf::bitmap_glyph_texture_cache* cache = p.get_texture_cache();
    texture_cache::bounds b;
    ASSERT_TRUE(cache->get_glyph_region('A', font, 16, &b));
    const uint64_t generation = cache->get_generation();
    ASSERT_TRUE(cache->get_glyph_region('C', font, 16, &b));
    EXPECT_EQ(handler.flushes, 1);
    EXPECT_GT(cache->get_generation(), generation);
    EXPECT_EQ(cache->get_used_count(), 1u);

    default_bitmap_glyph_provider none(0, 0, true);
    gameswf::bitmap_font_entity* f = none.get_font_entity("Arial Black", false, false);
    ASSERT_NE(f, nullptr);
    gameswf::glyph_placement place;
    float advance = 0.f;
    EXPECT_EQ(f->get_char_image('A', 16, &place, &advance), nullptr);
    EXPECT_EQ(f->get_char_image('A', 16, &place, &advance), nullptr);
    EXPECT_EQ(log.Count("bitmap texture cache not initialized\n"), 1);
}

TEST_F(BitmapGlyphProviderTest, UnreadableFilesGiveAFontWithoutGlyphs)
{
    folders.WriteAsset("cut.fnt", std::vector<uint8_t>(30, 0));
    files.Map("Cut", folders.AssetPath("cut.fnt"));
    files.Map("Gone", folders.AssetPath("gone.fnt"));
    for (bool in_memory : {true, false})
    {
        default_bitmap_glyph_provider p(64, 64, in_memory);
        for (const char* name : {"Cut", "Gone"})
        {
            SCOPED_TRACE(name);
            auto* font = static_cast<gameswf::default_bitmap_font_entity*>(p.get_font_entity(name, false, false));
            ASSERT_NE(font, nullptr);
            EXPECT_FALSE(font->has_data());
            gameswf::glyph_placement place;
            float advance = 0.f;
            EXPECT_EQ(font->get_char_image('A', 16, &place, &advance), nullptr);
        }
    }
}

} // namespace
