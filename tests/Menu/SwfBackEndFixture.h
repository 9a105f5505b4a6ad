// A headless 64 x 64 context with the OpenGL ES back end of the SWF player as
// the player's render handler; the display maps 1280 x 1280 twips (64 x 64
// pixels) onto it.
#pragma once

#include "Menu/bitmap_info_ogl.h"
#include "Menu/render_handler_irrlicht.h"
#include "gameswf/image.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "support/EglContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace swfbackend
{

constexpr int kSide = 64;          // pixels
constexpr float kTwips = 20.f;     // per pixel
constexpr float kStage = kSide * kTwips;

inline gameswf::rgba Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    gameswf::rgba c;
    c.m_r = r;
    c.m_g = g;
    c.m_b = b;
    c.m_a = a;
    return c;
}

// An image of one colour.
inline gameswf::image Solid(gameswf::image::kind kind, int w, int h, gameswf::rgba c)
{
    gameswf::image im(kind, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = im.row(y) + x * static_cast<int>(kind);
            const uint8_t v[4] = {c.m_r, c.m_g, c.m_b, c.m_a};
            for (int k = 0; k < static_cast<int>(kind); ++k)
                p[k] = v[k];
        }
    return im;
}

class SwfBackEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        egl = std::make_unique<testsupport::EglContext>(kSide, kSide);
        ASSERT_TRUE(egl->Ok()) << "no headless EGL context";
        handler = std::make_unique<render_handler_irrlicht>(nullptr);
        gameswf::set_render_handler(handler.get());
    }
    void TearDown() override
    {
        gameswf::set_render_handler(nullptr);
        handler.reset();
        egl.reset();
    }

    // Clears to background and begins a display of the whole surface.
    void Begin(gameswf::rgba background = Color(0, 0, 0))
    {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(background.m_r / 255.f, background.m_g / 255.f, background.m_b / 255.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        handler->begin_display(background, 0, 0, kSide, kSide, 0.f, kStage, 0.f, kStage);
    }
    void End() { handler->end_display(); }

    // A quad over pixels x0..x1, y0..y1 (from the top-left corner).
    void Quad(float x0, float y0, float x1, float y1, gameswf::rgba color, gameswf::bitmap_info* bitmap = nullptr)
    {
        const gameswf::rect coords{x0 * kTwips, x1 * kTwips, y0 * kTwips, y1 * kTwips};
        const gameswf::rect uv{0.f, 1.f, 0.f, 1.f};
        handler->draw_bitmap(gameswf::matrix(), bitmap, coords, uv, color);
    }

    // A solid rectangle through the mesh path.
    void Rect(float x0, float y0, float x1, float y1, gameswf::rgba color)
    {
        x0 *= kTwips, y0 *= kTwips, x1 *= kTwips, y1 *= kTwips;
        const float tris[12] = {x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1};
        handler->set_matrix(gameswf::matrix());
        handler->set_cxform(gameswf::cxform());
        handler->fill_style_color(0, color);
        handler->draw_triangle_list(tris, 6, nullptr, 0);
    }

    // 0xRRGGBBAA at pixel (x, y) from the top-left corner.
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, kSide - 1 - y); }

    std::unique_ptr<testsupport::EglContext> egl;
    std::unique_ptr<render_handler_irrlicht> handler;
};

// Plays the first frame of a movie on player and draws it once onto the
// 64 x 64 surface cleared to black; null when the movie is not read.
inline gameswf::smart_ptr<gameswf::root> ShowFirstFrame(gameswf::player& player,
                                                        const std::vector<uint8_t>& swf)
{
    gameswf::smart_ptr<gameswf::movie_definition> movie =
        gameswf::create_movie_from_memory(swf.data(), swf.size());
    if (!movie)
        return nullptr;
    gameswf::smart_ptr<gameswf::root> root = player.create_root(movie.get_ptr());
    root->set_display_viewport(0, 0, kSide, kSide);
    root->advance(0.f, false);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    root->display();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return root;
}

// Channels of a 0xRRGGBBAA pixel.
inline int Red(uint32_t p)
{
    return static_cast<int>(p >> 24);
}
inline int Green(uint32_t p)
{
    return static_cast<int>(p >> 16 & 0xFF);
}
inline int Blue(uint32_t p)
{
    return static_cast<int>(p >> 8 & 0xFF);
}

} // namespace swfbackend
