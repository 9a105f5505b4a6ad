// A generated menu movie played on a player context and drawn by the OpenGL
// ES back end into a 480 x 320 pbuffer: plates, bitmap badges and device-font
// text (DejaVu standing in for the movie's face) read back; text buffering,
// render caching and a lost context draw the same picture; a field drawn
// into a BitmapData takes the same glyphs.
#include "MenuMovieWriter.h"
#include "gameswf/FontTestSupport.h"

#include "Menu/RenderFX.h"
#include "Menu/render_handler_irrlicht.h"
#include "gameswf/builtins/as_bitmap_data.h"
#include "gameswf/character.h"
#include "gameswf/effect.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/root.h"
#include "support/EglContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
using tools::MenuMovie;

constexpr int kWidth = 480, kHeight = 320;

class SwfMenuMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        egl = std::make_unique<testsupport::EglContext>(kWidth, kHeight);
        ASSERT_TRUE(egl->Ok()) << "no headless EGL context";
        handler = std::make_unique<render_handler_irrlicht>(nullptr);
        gameswf::set_render_handler(handler.get());
        files.Map("Sans", gameswf_test::kDejaVuSans);
        // The game's set-up: a 512 x 256 TrueType atlas, no bitmap-font atlas.
        context = std::make_unique<gameswf::player_context>(gameswf::glyph_cache_size{512, 256, true},
                                                            gameswf::glyph_cache_size{});
        player = new gameswf::player(context.get());
        const std::vector<uint8_t> swf = tools::WriteMenuMovie(spec);
        movie = gameswf::create_movie_from_memory(swf.data(), swf.size());
        ASSERT_TRUE(movie);
        root = player->create_root(movie.get_ptr());
        root->set_display_viewport(0, 0, kWidth, kHeight);
        root->advance(0.f, false);
    }
    void TearDown() override
    {
        root = nullptr;
        movie = nullptr;
        player = nullptr;
        context.reset();
        gameswf::set_render_handler(nullptr);
        handler.reset();
        egl.reset();
    }

    std::vector<uint8_t> Frame()
    {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        root->display();
        return egl->ReadRGBA();
    }
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, kHeight - 1 - y); }
    // Pixels of a rectangle brighter than 200 in every channel.
    int Bright(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint32_t p = Pixel(x, y);
                if ((p >> 24) > 200 && (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200)
                    ++n;
            }
        return n;
    }

    MenuMovie spec;
    std::unique_ptr<testsupport::EglContext> egl;
    std::unique_ptr<render_handler_irrlicht> handler;
    gameswf_test::FontFiles files;
    std::unique_ptr<gameswf::player_context> context;
    gameswf::smart_ptr<gameswf::player> player;
    gameswf::smart_ptr<gameswf::movie_definition> movie;
    gameswf::smart_ptr<gameswf::root> root;
};

TEST_F(SwfMenuMovieTest, ShapesBitmapsAndTextReachThePixels)
{
    Frame();
    for (int i = 0; i < spec.clips; ++i)
    {
        SCOPED_TRACE(i);
        const int x = MenuMovie::ButtonX(i), y = MenuMovie::ButtonY(i);
        EXPECT_EQ(Pixel(x + 30, y + 3), 0xC82828FFu);             // the plate
        EXPECT_EQ(Pixel(x + 4 + 4, y + 6 + 4), 0x28C828FFu);      // the bitmap badge on it
        EXPECT_EQ(Pixel(x + MenuMovie::kPlateWidth + 2, y + 3), 0x000000FFu); // beside it: nothing
    }
    // "Menu 0" and "Menu 1" in white DejaVu at 16 pixels: ink in each line, none between them.
    for (int i = 0; i < spec.textFields; ++i)
    {
        SCOPED_TRACE(i);
        const int y = MenuMovie::TextY(i);
        EXPECT_GT(Bright(MenuMovie::TextX(), y, MenuMovie::TextX() + 80, y + 20), 40);
    }
    EXPECT_EQ(Bright(MenuMovie::TextX() + 100, MenuMovie::TextY(0), MenuMovie::TextX() + 300,
                     MenuMovie::TextY(0) + 20),
              0);
    EXPECT_GT(context->get_glyph_texture_cache()->get_used_count(), 4u); // M, e, n, u, digits
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SwfMenuMovieTest, BufferingCachingAndALostContextDrawTheSamePicture)
{
    const std::vector<uint8_t> plain = Frame();
    root->set_text_buffering(true);
    player->set_render_caching(true);
    EXPECT_EQ(Frame(), plain);
    handler->reset_statistics();
    EXPECT_EQ(Frame(), plain); // the texts replayed from their caches
    const int cached_calls = handler->get_statistics().draw_calls;
    EXPECT_GT(cached_calls, 0);

    // The context goes: every texture is dropped and made again.
    context->unload_textures();
    gameswf_unload_images();
    EXPECT_EQ(gameswf_refresh_images(), 0);
    EXPECT_EQ(Frame(), plain);
}

TEST_F(SwfMenuMovieTest, DrawingATextFieldIntoABitmapDataTakesItsTrueTypeGlyphs)
{
    // "Menu 0" from the atlas the back end keeps, at the field's own origin.
    gameswf::character* field = root->find_target("txt0");
    ASSERT_NE(field, nullptr);
    gameswf::smart_ptr<gameswf::as_bitmap_data> raster = new gameswf::as_bitmap_data(nullptr);
    ASSERT_TRUE(raster->create(200, 30, true, 0));
    raster->draw_clip(field, gameswf::matrix(), gameswf::cxform());
    const auto inked = [&](int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = x0; x < x1; ++x)
                n += (raster->get_pixel32(x, y) >> 24) > 200; // white ink, nearly opaque
        return n;
    };
    EXPECT_GT(inked(0, 80), 60);
    EXPECT_EQ(inked(80, 200), 0);
    EXPECT_EQ(raster->get_pixel32(20, 10) & 0xFFFFFFu, 0xFFFFFFu);
}

} // namespace

namespace
{

TEST_F(SwfMenuMovieTest, PreloadedGlyphsNeedNoRegionWhenTheTextIsDrawn)
{
    RenderFX fx;
    fx.Load("missing.swf", context.get()); // no movie: the glyphs belong to the context
    const unsigned short codes[] = {'M', 'e', 'n', 'u', ' ', '0', '1'};
    gameswf::filter glow;
    glow.m_type = gameswf::filter::GLOW;
    glow.m_blur_x = 2.f;
    glow.m_blur_y = 3.f;
    gameswf::glyph_texture_cache* atlas = context->get_glyph_texture_cache();
    fx.PreloadGlyphs(codes, 7, "Sans", spec.textHeight, false, false, &glow);
    const size_t preloaded = atlas->get_used_count();
    EXPECT_EQ(preloaded, 14u); // each plain and glowing
    Frame();
    EXPECT_EQ(atlas->get_used_count(), preloaded);
}

TEST_F(SwfMenuMovieTest, ColorFiltersChangeShadowsAndGlowsOfTheClipOnly)
{
    gameswf::character* first = root->find_target("btn0");
    gameswf::character* second = root->find_target("btn1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    RenderFX fx;
    // Placed without an effect: the identity, and nothing to colour.
    EXPECT_FALSE(fx.SetColorFilter(second, 0, 0xFF00FF00u));
    EXPECT_FALSE(second->has_own_effect());

    gameswf::effect e;
    e.m_filters.resize(3);
    e.m_filters[0].m_type = gameswf::filter::BLUR;
    e.m_filters[1].m_type = gameswf::filter::GLOW;
    e.m_filters[2].m_type = gameswf::filter::DROP_SHADOW;
    first->set_effect(e);
    EXPECT_TRUE(fx.SetColorFilter(first, 1, 0x80FF0000u));
    EXPECT_TRUE(fx.SetColorFilter(first, 2, 0xFF000080u));
    EXPECT_EQ(first->get_effect().m_filters[1].m_color, 0x80FF0000u);
    EXPECT_EQ(first->get_effect().m_filters[2].m_color, 0xFF000080u);
    for (int index : {-1, 0, 3})
        EXPECT_FALSE(fx.SetColorFilter(first, index, 0xFFFFFFFFu)) << index;
    EXPECT_FALSE(fx.SetColorFilter(static_cast<gameswf::character*>(nullptr), 1, 0xFFFFFFFFu));
    EXPECT_EQ(e.m_filters[1].m_color, 0u); // the clip has its own copy
}

TEST_F(SwfMenuMovieTest, OnlyEnabledButtonsTakePartInMouseHandling)
{
    gameswf::sprite_instance* button = root->find_target("btn0")->to_sprite();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(RenderFX::CanHandleMouseEvent(button));
    button->set_enabled(false);
    EXPECT_FALSE(RenderFX::CanHandleMouseEvent(button));
    EXPECT_FALSE(RenderFX::CanHandleMouseEvent(root->find_target("txt0")));
    EXPECT_FALSE(RenderFX::CanHandleMouseEvent(nullptr));
}

} // namespace
