/*
 * Decodes PNG bytes with the module's own reader and gives texels from two places: TexelAt from
 * the image's memory, ReadTexture from the uploaded texture. ReadTexture needs a current context,
 * which RecordFixture supplies, and leaves the viewport, matrices and several switches changed, so
 * drawing after it must set its own state.
 */
#include "PromotionImages.h"

#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/XPRPng.h"

#include <GLES/gl.h>

namespace promotiontest
{

// If the buffer cannot be opened the result is null and positionAfter is not written.
xpr::UIImagePtr DecodePng(const std::vector<uint8_t>& bytes, int* positionAfter)
{
    // data() of an empty vector may be null; this byte gives a valid address to go with the size
    // 0.
    static const uint8_t kNothing = 0;
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.empty() ? &kNothing : bytes.data(),
                                                          static_cast<int>(bytes.size()));
    if (!file)
        return nullptr;
    xpr::UIImagePtr image(xpr::getPNG(*file));
    if (positionAfter)
        *positionAfter = file->tell();
    xpr::XPRLZMAFile::Close(file);
    return image;
}

Texel TexelAt(const xpr::UIImage& image, int x, int y)
{
    // The pixel size follows the image: texel 2 of a row starts at byte 6 in RGB and at byte 8 in
    // RGBA.
    const int bytes = image.HasAlpha() ? 4 : 3;
    const uint8_t* p =
        image.m_pixels + static_cast<size_t>(y) * image.m_stride + static_cast<size_t>(x) * bytes;
    return {p[0], p[1], p[2], static_cast<uint8_t>(bytes == 4 ? p[3] : 255)};
}

std::vector<Texel> ReadTexture(const xpr::UIImage& image)
{
    const int w = image.m_texWidth;
    const int h = image.m_texHeight;
    // One viewport pixel per texel, so nothing is scaled. The surface must be at least w x h,
    // since pixels outside it cannot be read.
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, image.m_texture);
    // GL_REPLACE takes the texel as it is; modulating would multiply it by the current colour.
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLfloat corners[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    // t = 0 lies on the bottom edge, which glReadPixels returns first, so the rows come out in
    // texture order.
    const GLfloat uv[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);

    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The buffer has no room for padding between rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<Texel> texels;
    for (size_t i = 0; i < rgba.size(); i += 4)
        texels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    return texels;
}

void RecordFixture::SetUp()
{
    // The context comes before the controller, so it is current for whatever the controller
    // uploads.
    m_egl = std::make_unique<testsupport::EglContext>();
    ASSERT_TRUE(m_egl->Ok()) << "no headless EGL context";
    PromotionFixture::SetUp();
}

void RecordFixture::TearDown()
{
    PromotionFixture::TearDown();
    m_egl.reset();
}

} // namespace promotiontest
