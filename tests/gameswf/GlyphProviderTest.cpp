// The TrueType glyph provider over FreeType with DejaVu: face look-up by
// name and style (found, shared, missing, broken, bitmap-font paths), glyph
// metrics, rendering into the alpha atlas plain, glowing and blurred, whole
// sizes in the atlas key, recycling a full atlas, and glyphs without an atlas.
#include "FontTestSupport.h"
#include "MemoryBitmapHandler.h"
#include "SwfLogCapture.h"

#include "gameswf/glyph_provider.h"
#include "gameswf/glyph_texture_cache.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace gameswf_test;
using gameswf::glyph_provider;
using gameswf::glyph_texture_cache;
using gameswf::texture_cache;

class GlyphProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameswf::set_render_handler(&handler);
        files.Map("Sans", kDejaVuSans);
        files.Map("SansB", kDejaVuSansBold);
        files.Map("Alias", kDejaVuSans);
    }
    void TearDown() override { gameswf::set_render_handler(nullptr); }

    // The atlas pixels of a region, summed.
    static int Ink(const MemoryBitmap& atlas, const texture_cache::bounds& b)
    {
        int sum = 0;
        for (int y = b.m_y0; y < b.m_y1; ++y)
            for (int x = b.m_x0; x < b.m_x1; ++x)
                sum += atlas.at(x, y);
        return sum;
    }

    MemoryBitmapHandler handler;
    FontFiles files;
    SwfLogCapture log;
};

TEST_F(GlyphProviderTest, FacesAreFoundSharedAndMissingOnesLoggedOnce)
{
    testsupport::TempFolders folders;
    folders.WriteAsset("broken.ttf", std::vector<uint8_t>(100, 7));
    files.Map("Broken", folders.AssetPath("broken.ttf"));
    files.Map("Bitmap", folders.AssetPath("tahoma_bold_reflected.fnt"));
    const std::string opening = "some error opening font '" + folders.AssetPath("broken.ttf") + "'\n";
    for (bool in_memory : {true, false})
    {
        SCOPED_TRACE(in_memory ? "in memory" : "by path");
        // Counts before this provider.
        const int sans = files.Lookups("Sans"), tahoma = files.Lookups("TahomaBI");
        const int broken = files.Lookups("Broken"), missing_logged = log.Count("can't find font file 'Tahoma'\n");
        const int broken_logged = log.Count(opening);
        glyph_provider p(512, 256, in_memory);
        ASSERT_TRUE(p.is_started());
        gameswf::face_entity* face = p.get_face_entity("Sans", false, false);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(p.get_face_entity("Alias", false, false), face); // the same file: one face
        EXPECT_NE(p.get_face_entity("Sans", true, false), face);
        EXPECT_EQ(p.get_face_entity("Sans", false, false), face);
        EXPECT_EQ(files.Lookups("Sans"), sans + 1);

        // "Tahoma" bold italic is looked up under its style; a failed look-up
        // is answered from the table the next time.
        EXPECT_EQ(p.get_face_entity("Tahoma", true, true), nullptr);
        EXPECT_EQ(p.get_face_entity("Tahoma", true, true), nullptr);
        EXPECT_EQ(files.Lookups("TahomaBI"), tahoma + 1);
        EXPECT_EQ(log.Count("can't find font file 'Tahoma'\n"), missing_logged + 1);

        // A file FreeType cannot open is remembered too, and logged once.
        EXPECT_EQ(p.get_face_entity("Broken", false, false), nullptr);
        EXPECT_EQ(p.get_face_entity("Broken", false, false), nullptr);
        EXPECT_EQ(files.Lookups("Broken"), broken + 1);
        EXPECT_EQ(log.Count(opening), broken_logged + 1);

        // A bitmap font's file is never handed to FreeType.
        EXPECT_EQ(p.get_face_entity("Bitmap", false, false), nullptr);
        EXPECT_EQ(log.Count("some error opening font '" + folders.AssetPath("tahoma_bold_reflected.fnt") + "'\n"),
                  0);

        p.clear_faces(); // forgets the missing names as well
        EXPECT_EQ(p.get_face_entity("Tahoma", true, true), nullptr);
        EXPECT_EQ(files.Lookups("TahomaBI"), tahoma + 2);
    }
}

TEST_F(GlyphProviderTest, GlyphsRenderIntoTheAtlasPlainGlowingAndBlurred)
{
    glyph_provider p(256, 256, true);
    gameswf::glyph_placement place;
    float advance = 0.f;
    gameswf::face_entity* face = nullptr;
    gameswf::bitmap_info* bitmap = p.get_char_image('H', "Sans", false, false, 32, &place, &advance, &face);
    glyph_texture_cache* cache = p.get_texture_cache();
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap, cache->get_bitmap());
    EXPECT_GT(place.m_u_extent, 0.f);
    EXPECT_LE(place.m_u_extent, 1.f);
    EXPECT_LT(place.m_x_offset, 0.f); // the ink starts right of the pen
    EXPECT_GT(place.m_y_offset, 0.f); // and above the baseline
    EXPECT_GT(advance, 400.f);        // 1/1024 em: 'H' is wide
    EXPECT_LT(advance, 1024.f);
    EXPECT_EQ(cache->get_used_count(), 0u); // regions are made when drawn

    auto* atlas = static_cast<MemoryBitmap*>(bitmap);
    texture_cache::bounds plain, glow, blur;
    ASSERT_TRUE(cache->get_glyph_region('H', face, 32, gameswf::filter_info(), &plain));
    gameswf::filter_info glowing;
    glowing.m_glow = 3;
    ASSERT_TRUE(cache->get_glyph_region('H', face, 32, glowing, &glow));
    gameswf::filter_info blurred;
    blurred.m_blur_x = 4;
    blurred.m_blur_y = 2;
    ASSERT_TRUE(cache->get_glyph_region('H', face, 32, blurred, &blur));
    EXPECT_EQ(cache->get_used_count(), 3u);
    EXPECT_GT(Ink(*atlas, plain), 0);
    EXPECT_GT(Ink(*atlas, glow), Ink(*atlas, plain)); // the glow adds ink around the glyph
    EXPECT_GT(Ink(*atlas, blur), 0);                  // the blurred raster is the one copied
    // The blur spreads into the margin the plain glyph leaves empty.
    int margin = 0;
    for (int y = blur.m_y0; y < blur.m_y1; ++y)
        margin += atlas->at(blur.m_x0 + 1, y);
    EXPECT_GT(margin, 0);
    EXPECT_GE(blur.m_x1 - blur.m_x0, plain.m_x1 - plain.m_x0);

    // The same glyph again: no new region.
    texture_cache::bounds again;
    ASSERT_TRUE(cache->get_glyph_region('H', face, 32, gameswf::filter_info(), &again));
    EXPECT_EQ(again.m_x0, plain.m_x0);
    EXPECT_EQ(cache->get_used_count(), 3u);

    // Sizes 300 and 44 share their low byte but are different glyphs.
    texture_cache::bounds big, small;
    ASSERT_TRUE(cache->get_glyph_region('i', face, 300, gameswf::filter_info(), &big));
    ASSERT_TRUE(cache->get_glyph_region('i', face, 44, gameswf::filter_info(), &small));
    EXPECT_NE(big.m_y1 - big.m_y0, small.m_y1 - small.m_y0);
}

TEST_F(GlyphProviderTest, FullAtlasRecyclesAfterFlushingThenResets)
{
    glyph_provider p(64, 32, true); // 4 x 2 cells
    gameswf::face_entity* face = p.get_face_entity("Sans", false, false);
    ASSERT_NE(face, nullptr);
    glyph_texture_cache* cache = p.get_texture_cache();
    texture_cache::bounds b;
    for (uint32_t code : {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})
        ASSERT_TRUE(cache->get_glyph_region(code, face, 10, gameswf::filter_info(), &b));
    EXPECT_EQ(cache->get_used_count(), 8u);
    const uint64_t generation = cache->get_generation();
    EXPECT_EQ(handler.flushes, 0);
    ASSERT_TRUE(cache->get_glyph_region('x', face, 10, gameswf::filter_info(), &b));
    EXPECT_EQ(handler.flushes, 1); // queued quads drawn before their region goes
    EXPECT_GT(cache->get_generation(), generation);
    EXPECT_EQ(cache->get_used_count(), 8u);
    EXPECT_FALSE(cache->find(glyph_texture_cache::make_key('a', face, 10, gameswf::filter_info())));

    // A glyph no used region fits: the atlas is reset for it.
    ASSERT_TRUE(cache->get_glyph_region('W', face, 28, gameswf::filter_info(), &b));
    EXPECT_EQ(cache->get_used_count(), 1u);
    // One larger than the atlas is refused without harm.
    EXPECT_FALSE(cache->get_glyph_region('W', face, 200, gameswf::filter_info(), &b));
}

TEST_F(GlyphProviderTest, WithoutAnAtlasEachGlyphHasItsOwnBitmap)
{
    glyph_provider p(0, 0, false);
    EXPECT_EQ(p.get_texture_cache(), nullptr);
    gameswf::glyph_placement place;
    float advance = 0.f;
    gameswf::bitmap_info* b = p.get_char_image('M', "Sans", false, false, 20, &place, &advance);
    ASSERT_NE(b, nullptr);
    // A power-of-two image at least 4 wide; the extents cover the glyph's part.
    const int w = b->get_width(), h = b->get_height();
    EXPECT_EQ(w & (w - 1), 0);
    EXPECT_EQ(h & (h - 1), 0);
    EXPECT_GE(w, 4);
    EXPECT_GT(place.m_u_extent, 0.5f);
    EXPECT_LE(place.m_u_extent, 1.f);
    EXPECT_EQ(p.get_char_image('M', "Sans", false, false, 20, &place, &advance), b); // cached
    EXPECT_EQ(p.get_char_image('M', "Missing", false, false, 20, &place, &advance), nullptr);
}

} // namespace
