// Uploads of decoded pictures on the headless context: rows of any width
// arrive whole, the texture is zero outside the picture, and the upload
// leaves the unpack alignment and the texture binding as it found them.
#include "PromotionImages.h"

#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRImages.h"

#include "PngImageWriter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

using promotiontest::DecodePng;
using promotiontest::ReadTexture;
using promotiontest::RecordFixture;
using promotiontest::Texel;

namespace
{

using ImageUpload = RecordFixture;

// The expected texels are taken from the decoded pixels before the upload, because UploadImage
// leaves m_pixels null and TexelAt would have nothing to read afterwards.
TEST_F(ImageUpload, NarrowRgbRowsReadBackWhole)
{
    struct Case
    {
        int width, height;
    };
    // One and two texels of 3 bytes make rows of 3 and 6 bytes, which an unpack alignment of 4
    // would read skewed. Widths 3 and 5 widen to 4 and 8 texels and so also test the padding.
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{5, 1}})
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        tools::PngImage png = tools::GradientPng(c.width, c.height, false);
        // The largest pictures hold 18 samples, so the highest value is 40 + 7 * 17 = 159 and
        // still fits in 8 bits.
        for (size_t i = 0; i < png.samples.size(); ++i)
            png.samples[i] = static_cast<uint16_t>(40 + 7 * i); // every texel its own colour
        xpr::UIImagePtr image = DecodePng(tools::WritePng(png));
        ASSERT_NE(image, nullptr);
        std::vector<Texel> want;
        for (int y = 0; y < image->m_texHeight; ++y)
            for (int x = 0; x < image->m_texWidth; ++x)
                want.push_back(x < c.width && y < c.height ? promotiontest::TexelAt(*image, x, y)
                                                           : Texel{0, 0, 0, 255});
        ASSERT_TRUE(xpr::UploadImage(*image));
        EXPECT_NE(image->m_texture, 0u);
        EXPECT_EQ(image->m_pixels, nullptr);
        EXPECT_EQ(ReadTexture(*image), want);
    }
}

TEST_F(ImageUpload, RgbaPicturesKeepTheirAlpha)
{
    xpr::UIImagePtr image = DecodePng(tools::WritePng(tools::GradientPng(3, 2, true)));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(xpr::UploadImage(*image));
    const std::vector<Texel> texels = ReadTexture(*image); // 4 x 2
    // Index 1 * 4 + 2 is column 2 of row 1; rows are 4 texels wide because width 3 rounds up to 4.
    EXPECT_EQ(texels[1 * 4 + 2], (Texel{2, 1, 3, 253}));
    // Column 3 is padding. With an alpha channel its zero bytes read back as alpha 0, not the 255
    // of an RGB texture.
    EXPECT_EQ(texels[1 * 4 + 3], (Texel{0, 0, 0, 0}));
}

TEST_F(ImageUpload, LeavesAlignmentBindingAndFiltersAsExpected)
{
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    // 8 differs from GL's default of 4, so an upload that merely put the default back would fail
    // the check below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

    const std::vector<uint8_t> png = tools::WritePng(tools::GradientPng(2, 2, false));
    // The PNG's size fills just one byte of this five-byte head, so the picture must stay under
    // 256 bytes or the cast would cut the size.
    std::vector<uint8_t> record = {0, static_cast<uint8_t>(png.size()), 0, 0, 0};
    record.insert(record.end(), png.begin(), png.end());
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(record.data(), static_cast<int>(record.size()));
    xpr::UIImagePtr image(xpr::loadImage(*file));
    xpr::XPRLZMAFile::Close(file);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->m_texture, 0u);

    GLint value = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 8);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), other);

    // Filters and wrap modes belong to the bound texture, so the image's own must be bound before
    // they are queried.
    glBindTexture(GL_TEXTURE_2D, image->m_texture);
    const GLenum names[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                            GL_TEXTURE_WRAP_T};
    const GLint wanted[] = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    for (int i = 0; i < 4; ++i)
    {
        glGetTexParameteriv(GL_TEXTURE_2D, names[i], &value);
        EXPECT_EQ(value, wanted[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(ImageUpload, ReleaseDeletesTheTexture)
{
    xpr::UIImagePtr image = DecodePng(tools::WritePng(tools::GradientPng(2, 2, false)));
    ASSERT_TRUE(xpr::UploadImage(*image));
    // The name is copied first because reset() destroys the image that holds it.
    const GLuint name = image->m_texture;
    EXPECT_TRUE(glIsTexture(name));
    image.reset();
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
