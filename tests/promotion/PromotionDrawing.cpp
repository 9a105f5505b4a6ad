/*
 * Gives a test a headless surface with the fixed-function OpenGL state the module draws with, and
 * makes textures from code. The context is created before the controller and destroyed after it,
 * so textures can still be released. The screen scales are globals, saved in SetUp and put back in
 * TearDown. The surface is landscape and the logical screen portrait, so PixelAtLogical and
 * ToLogical swap the axes.
 */
#include "PromotionDrawing.h"

#include "promotion/src/XPRAD.h"

#include <GLES/gl.h>

#include <cstdlib>

namespace promotiontest
{

void PrintTo(const SurfaceSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

::testing::AssertionResult SameRgb(Rgba got, Rgba want)
{
    // The unary plus in the message turns bytes into ints, which would otherwise print as
    // characters.
    constexpr int kTolerance = 3;
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > kTolerance)
            return ::testing::AssertionFailure()
                   << "got " << +got[0] << "," << +got[1] << "," << +got[2] << ", want " << +want[0] << ","
                   << +want[1] << "," << +want[2];
    return ::testing::AssertionSuccess();
}

// Gives null when the image cannot be created or uploaded. The callback is a plain function
// pointer, so a lambda passed here cannot capture.
xpr::UIImagePtr PatternTexture(int w, int h, Rgba (*texel)(int x, int y))
{
    xpr::UIImagePtr image(xpr::UIImage::Create(w, h, 4));
    if (!image)
        return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Rgba c = texel(x, y);
            // Rows are stepped by the stride, which need not equal w * 4.
            uint8_t* p =
                image->m_pixels + static_cast<size_t>(y) * image->m_stride + static_cast<size_t>(x) * 4;
            for (int i = 0; i < 4; ++i)
                p[i] = c[i];
        }
    if (!xpr::UploadImage(*image))
        return nullptr;
    return image;
}

xpr::UIImagePtr SolidTexture(Rgba color, int w, int h)
{
    // A static can be read by a lambda without capturing it. It is assigned separately because an
    // initialiser would run on the first call only.
    static Rgba s_color;
    s_color = color;
    return PatternTexture(w, h, [](int, int) { return s_color; });
}

void DrawingFixture::SetUp()
{
    const SurfaceSize size = Surface();
    m_egl = std::make_unique<testsupport::EglContext>(size.width, size.height);
    ASSERT_TRUE(m_egl->Ok()) << "no headless EGL context";
    PromotionFixture::SetUp();
    m_savedWidthScale = SCREEN_WIDTH_SCALE;
    m_savedHeightScale = SCREEN_HEIGHT_SCALE;
    // The width scale takes the smaller side: a 480 x 320 surface gives 320 and 480.
    SCREEN_WIDTH_SCALE = size.height;
    SCREEN_HEIGHT_SCALE = size.width;
    // The module's state, as XPR_init leaves it.
    glAlphaFunc(GL_GREATER, 0.f);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glViewport(0, 0, size.width, size.height);
    ClearBlack();
}

void DrawingFixture::TearDown()
{
    SCREEN_WIDTH_SCALE = m_savedWidthScale;
    SCREEN_HEIGHT_SCALE = m_savedHeightScale;
    PromotionFixture::TearDown();
    m_egl.reset();
}

void DrawingFixture::ClearBlack(float alpha) const
{
    // glClear obeys the colour mask, so a mask left by earlier drawing would keep old channels.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, alpha);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgba DrawingFixture::Pixel(int x, int y) const
{
    // Red sits in the top byte: 0xFF8000FF becomes 255, 128, 0, 255.
    const uint32_t p = m_egl->PixelRGBA(x, y);
    return {static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
            static_cast<uint8_t>(p)};
}

Rgba DrawingFixture::PixelAtLogical(float x, float y) const
{
    // The logical point (x, y) lies at (y, x) of the surface seen as 480 x 320
    // units with its origin bottom left.
    const float px = y * static_cast<float>(m_egl->Width()) / static_cast<float>(XPRAD::kLogicalHeight);
    // On an 800 x 480 surface, logical (100, 300) gives px = 300 * 800 / 480 = 500 and py = 100 *
    // 480 / 320 = 150.
    const float py = x * static_cast<float>(m_egl->Height()) / static_cast<float>(XPRAD::kLogicalWidth);
    return Pixel(static_cast<int>(px), static_cast<int>(py));
}

// The added half aims at the middle of the pixel: (500, 150) on 800 x 480 gives about (100.3,
// 300.3).
LogicalPoint DrawingFixture::ToLogical(int px, int py) const
{
    const float x = (static_cast<float>(py) + 0.5f) * static_cast<float>(XPRAD::kLogicalWidth) /
                    static_cast<float>(m_egl->Height());
    const float y = (static_cast<float>(px) + 0.5f) * static_cast<float>(XPRAD::kLogicalHeight) /
                    static_cast<float>(m_egl->Width());
    return {x, y};
}

} // namespace promotiontest
