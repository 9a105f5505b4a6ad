// PNG decoding: every colour type and bit depth becomes 8-bit RGB or RGBA in
// a zeroed power-of-two block; bad, cut and oversized pictures give none.
#include "PromotionImages.h"

#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRPng.h"
#include "promotion/src/util/XPRLog.h"

#include "PngImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using promotiontest::DecodePng;
using promotiontest::Texel;
using promotiontest::TexelAt;

namespace
{

// These are the PNG standard's own colour type numbers, handed to the writer unchanged.
constexpr int kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6;

// Samples run row by row with one entry per channel, so a 3 x 2 picture needs 6 for grey or
// palette, 12 for grey with alpha, 18 for RGB and 24 for RGBA. Palette samples are indices, and
// 16-bit samples are given whole.
tools::PngImage Picture(int colorType, int depth, std::vector<uint16_t> samples, int width = 3,
                        int height = 2)
{
    tools::PngImage png;
    png.width = width;
    png.height = height;
    png.colorType = colorType;
    png.bitDepth = depth;
    png.samples = std::move(samples);
    return png;
}

// Builds the expected texels of a grey picture. alphaFor counts only when withAlpha is set; then
// each value equal to it becomes transparent, otherwise all stay opaque.
std::vector<Texel> Greys(const std::vector<uint8_t>& values, uint8_t alphaFor = 0, bool withAlpha = false)
{
    std::vector<Texel> t;
    for (uint8_t v : values)
        t.push_back({v, v, v, static_cast<uint8_t>(withAlpha && v == alphaFor ? 0 : 255)});
    return t;
}

// Expected texels always have four parts. For a picture decoded without alpha the fourth is 255,
// which TexelAt supplies for RGB blocks.
struct ColourCase
{
    const char* name;
    tools::PngImage png;
    bool alpha;                  // decoded with 4 bytes per pixel
    std::vector<Texel> expected; // the 3 x 2 picture, rows top first
};

std::vector<ColourCase> ColourCases()
{
    std::vector<ColourCase> cases;
    cases.push_back({"grey1", Picture(kGrey, 1, {1, 0, 1, 0, 1, 0}), false, Greys({255, 0, 255, 0, 255, 0})});
    // Low depths are stretched to the full range, not just shifted: 2-bit values are multiplied by
    // 85 and 4-bit values by 17, so the highest sample always becomes 255.
    cases.push_back(
        {"grey2", Picture(kGrey, 2, {0, 1, 2, 3, 2, 1}), false, Greys({0, 85, 170, 255, 170, 85})});
    cases.push_back(
        {"grey4", Picture(kGrey, 4, {0, 5, 10, 15, 1, 14}), false, Greys({0, 85, 170, 255, 17, 238})});
    cases.push_back(
        {"grey8", Picture(kGrey, 8, {0, 7, 200, 255, 128, 1}), false, Greys({0, 7, 200, 255, 128, 1})});
    // 16-bit samples keep their high byte without rounding: 0x12FF gives 0x12, and 0x00FF gives 0.
    cases.push_back({"grey16", Picture(kGrey, 16, {0x0000, 0x12FF, 0xAB01, 0xFFFF, 0x8000, 0x00FF}), false,
                     Greys({0x00, 0x12, 0xAB, 0xFF, 0x80, 0x00})});

    // A transparent colour turns the whole picture into RGBA. Both pixels of value 7 get alpha 0
    // and keep their grey.
    tools::PngImage greyKey = Picture(kGrey, 8, {0, 7, 200, 255, 128, 7});
    greyKey.hasTransparentColor = true;
    greyKey.transparentGrey = 7;
    cases.push_back({"grey8 tRNS", greyKey, true, Greys({0, 7, 200, 255, 128, 7}, 7, true)});

    // Samples alternate grey and alpha, so the first pixel is grey 10 with alpha 255 and the
    // second grey 20 with alpha 0.
    cases.push_back({"grey alpha",
                     Picture(kGreyAlpha, 8, {10, 255, 20, 0, 30, 128, 40, 1, 50, 2, 60, 3}),
                     true,
                     {{10, 10, 10, 255},
                      {20, 20, 20, 0},
                      {30, 30, 30, 128},
                      {40, 40, 40, 1},
                      {50, 50, 50, 2},
                      {60, 60, 60, 3}}});

    // Two bits per index address exactly the four entries of this palette, and each row of three
    // indices is packed into one byte.
    tools::PngImage palette = Picture(kPalette, 2, {0, 1, 2, 3, 2, 1});
    palette.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}, {{9, 8, 7}}};
    cases.push_back({"palette2",
                     palette,
                     false,
                     {{255, 0, 0, 255},
                      {0, 255, 0, 255},
                      {0, 0, 255, 255},
                      {9, 8, 7, 255},
                      {0, 0, 255, 255},
                      {0, 255, 0, 255}}});

    // The alpha list is shorter than the palette. Index 1 takes 128 from it, while the missing
    // entries must not be read as 0.
    tools::PngImage keyed = Picture(kPalette, 8, {0, 1, 2, 3, 0, 1});
    keyed.palette = palette.palette;
    keyed.paletteAlpha = {0, 128}; // entries 2 and 3 stay opaque
    cases.push_back({"palette8 tRNS",
                     keyed,
                     true,
                     {{255, 0, 0, 0},
                      {0, 255, 0, 128},
                      {0, 0, 255, 255},
                      {9, 8, 7, 255},
                      {255, 0, 0, 0},
                      {0, 255, 0, 128}}});

    cases.push_back({"rgb8",
                     Picture(kRgb, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
                     false,
                     {{1, 2, 3, 255},
                      {4, 5, 6, 255},
                      {7, 8, 9, 255},
                      {10, 11, 12, 255},
                      {13, 14, 15, 255},
                      {16, 17, 18, 255}}});
    // The low bytes FF and 80 in the first pixel would change 2 and 3 if the decoder rounded
    // instead of dropping them.
    cases.push_back({"rgb16",
                     Picture(kRgb, 16,
                             {0x0100, 0x02FF, 0x0380, 0x0400, 0x0500, 0x0600, 0xFF00, 0xFE00, 0xFD00, 0x0A0A,
                              0x0B0B, 0x0C0C, 0x0D0D, 0x0E0E, 0x0F0F, 0x1010, 0x1111, 0x1212}),
                     false,
                     {{1, 2, 3, 255},
                      {4, 5, 6, 255},
                      {255, 254, 253, 255},
                      {10, 11, 12, 255},
                      {13, 14, 15, 255},
                      {16, 17, 18, 255}}});

    // All three channels must match the key: 1, 2, 4 differs only in blue and stays opaque.
    // Matching pixels keep their colour and lose only their alpha.
    tools::PngImage rgbKey = Picture(kRgb, 8, {1, 2, 3, 4, 5, 6, 1, 2, 3, 0, 0, 0, 1, 2, 4, 255, 255, 255});
    rgbKey.hasTransparentColor = true;
    rgbKey.transparentRgb = {1, 2, 3};
    cases.push_back(
        {"rgb8 tRNS",
         rgbKey,
         true,
         {{1, 2, 3, 0}, {4, 5, 6, 255}, {1, 2, 3, 0}, {0, 0, 0, 255}, {1, 2, 4, 255}, {255, 255, 255, 255}}});

    cases.push_back({"rgba8",
                     Picture(kRgba, 8, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
                     true,
                     {{1, 2, 3, 4},
                      {5, 6, 7, 8},
                      {9, 10, 11, 12},
                      {13, 14, 15, 16},
                      {17, 18, 19, 20},
                      {21, 22, 23, 24}}});
    return cases;
}

TEST(PngDecode, EveryColourTypeBecomesEightBitRgbOrRgba)
{
    for (const ColourCase& c : ColourCases())
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = tools::WritePng(c.png);
        ASSERT_FALSE(bytes.empty());
        int after = 0;
        xpr::UIImagePtr image = DecodePng(bytes, &after);
        ASSERT_NE(image, nullptr);
        // The decoder must end right behind the picture, since a caller reads on from that
        // position.
        EXPECT_EQ(after, static_cast<int>(bytes.size()));
        EXPECT_EQ(image->m_width, 3);
        EXPECT_EQ(image->m_height, 2);
        EXPECT_EQ(image->m_texWidth, 4);
        EXPECT_EQ(image->m_texHeight, 2);
        EXPECT_EQ(image->HasAlpha(), c.alpha);
        // The stride follows the texture's width, not the picture's: 4 texels of 4 bytes make 16,
        // of 3 bytes 12.
        EXPECT_EQ(image->m_stride, c.alpha ? 16 : 12);
        EXPECT_EQ(image->m_texture, 0u); // decoded only
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                const Texel got = TexelAt(*image, x, y);
                const Texel& want = c.expected[static_cast<size_t>(y * 3 + x)];
                EXPECT_EQ(got, want) << "pixel " << x << ", " << y;
            }
            // Column 3 lies outside the picture. Its bytes are zero in both formats, but an RGB
            // block has no alpha, so TexelAt reports 255.
            EXPECT_EQ(TexelAt(*image, 3, y), (Texel{0, 0, 0, static_cast<uint8_t>(c.alpha ? 0 : 255)}));
        }
    }
}

TEST(PngDecode, InterlacedPicturesDecodeLikePlainOnes)
{
    // Interlacing works in blocks of 8 x 8 pixels. A width of 9 reaches into a second block and a
    // height of 7 leaves the first one incomplete, so the passes have uneven sizes.
    tools::PngImage png = tools::GradientPng(9, 7, false);
    const xpr::UIImagePtr plain = DecodePng(tools::WritePng(png));
    // Only this flag differs between the two files, so any difference in the result comes from the
    // interlacing.
    png.interlaced = true;
    const std::vector<uint8_t> bytes = tools::WritePng(png);
    const xpr::UIImagePtr interlaced = DecodePng(bytes);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(interlaced, nullptr);
    ASSERT_EQ(interlaced->m_texWidth, 16);
    ASSERT_EQ(interlaced->m_texHeight, 8);
    // Checking against the gradient's formula comes first: comparing the two decodes alone would
    // miss an error they share.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(TexelAt(*interlaced, x, y), (Texel{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                                         static_cast<uint8_t>(x + y), 255}));
    // This compares the whole blocks, padding included, so no interlace pass may write outside the
    // picture.
    EXPECT_EQ(std::vector<uint8_t>(interlaced->m_pixels, interlaced->m_pixels + interlaced->PixelBytes()),
              std::vector<uint8_t>(plain->m_pixels, plain->m_pixels + plain->PixelBytes()));
}

TEST(PngDecode, TexturesArePowersOfTwoWithZerosOutsideThePicture)
{
    for (bool alpha : {false, true})
    {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const xpr::UIImagePtr image = DecodePng(tools::WritePng(tools::GradientPng(100, 60, alpha)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_texWidth, 128);
        EXPECT_EQ(image->m_texHeight, 64);
        // 128 texels per row make 512 bytes with alpha and 384 without.
        EXPECT_EQ(image->m_stride, alpha ? 512 : 384);
        const int bytes = alpha ? 4 : 3;
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 128; ++x)
            {
                // Raw bytes are read here because TexelAt reports alpha 255 for RGB and would not
                // show the padding as it is stored.
                const uint8_t* p = image->m_pixels + y * image->m_stride + x * bytes;
                if (x < 100 && y < 60)
                {
                    ASSERT_EQ(p[0], x);
                    ASSERT_EQ(p[1], y);
                }
                else
                {
                    for (int c = 0; c < bytes; ++c)
                        ASSERT_EQ(p[c], 0) << x << ", " << y;
                }
            }
        }
    }
}

TEST(PngDecode, PowerOfTwoSizes)
{
    // Zero gives 1, so the result is a usable size even for an empty side. Exact powers stay as
    // they are.
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(0), 1);
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(1), 1);
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(2), 2);
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(3), 4);
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(2048), 2048);
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(2049), 4096);
    // The next power would be 2 to the 31st, which an int cannot hold; 0 marks that there is no
    // such size.
    EXPECT_EQ(xpr::UIImage::PowerOfTwo(0x7FFFFFFF), 0);
}

class PngFailures : public ::testing::Test
{
protected:
    testsupport::LogCapture m_log;
};

// The two texts tell apart data too short for the 8-byte signature, here 5 bytes, and data long
// enough whose signature is wrong.
TEST_F(PngFailures, MissingShortAndForeignDataLogTheirText)
{
    EXPECT_EQ(DecodePng({0x89, 'P', 'N', 'G', 0x0D}), nullptr);
    EXPECT_TRUE(m_log.Contains(xpr::kXprLogTag, "LOAD PNG: can't read file"));
    m_log.Clear();
    EXPECT_EQ(DecodePng({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}), nullptr);
    EXPECT_EQ(m_log.Count(xpr::kXprLogTag, "LOAD PNG: not really a png"), 1);
    m_log.Clear();
    // A failed load leaves the info at its initial zero width.
    xpr::PngRawInfo info;
    EXPECT_EQ(xpr::getPng2Raw("/nonexistent/picture.png", info), nullptr);
    EXPECT_EQ(info.width, 0);
    EXPECT_TRUE(m_log.Contains(xpr::kXprLogTag, "LOAD PNG: can't read file"));
}

TEST_F(PngFailures, CorruptCutAndOversizedPicturesGiveNone)
{
    const std::vector<uint8_t> good = tools::WritePng(tools::GradientPng(5, 4, true));
    // The untouched picture must decode first, or the failures below would prove nothing about the
    // damage.
    ASSERT_NE(DecodePng(good), nullptr);

    // Behind the changed byte lie the last 3 bytes of image data, the 4 of their CRC and the 12 of
    // the IEND chunk, which makes 20 with the byte itself.
    std::vector<uint8_t> corrupt = good;
    corrupt[corrupt.size() - 20] ^= 0x55; // inside the image data: its CRC no longer matches
    EXPECT_EQ(DecodePng(corrupt), nullptr);
    std::vector<uint8_t> badHeader = good;
    // Offset 24 follows the 8-byte signature, the chunk's length and type, and the width and
    // height of 4 bytes each.
    badHeader[24] = 3; // IHDR bit depth 3
    EXPECT_EQ(DecodePng(badHeader), nullptr);
    EXPECT_TRUE(m_log.Contains(xpr::kXprLogTag, "PNG FATAL ERROR"));

    // Tries each length from an empty file to one that lacks only its last byte. Even a failed
    // decode has to use up the given length, so that the position stays predictable for whatever
    // is read next.
    for (size_t length = 0; length < good.size(); ++length)
    {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        int after = -1;
        EXPECT_EQ(DecodePng(cut, &after), nullptr) << "cut at " << length;
        EXPECT_EQ(after, static_cast<int>(length));
    }

    const std::vector<uint8_t> wide = tools::WritePng(tools::GradientPng(3000, 10, false));
    ASSERT_FALSE(wide.empty());
    // The corrupt pictures above may have logged the same text, so the log is emptied to tie the
    // message to the wide picture.
    m_log.Clear();
    EXPECT_EQ(DecodePng(wide), nullptr);
    EXPECT_TRUE(m_log.Contains(xpr::kXprLogTag, "PNG FATAL ERROR"));
    // A width of 2048 is still accepted, so the refusal above is due to size and not to wide
    // pictures in general.
    EXPECT_NE(DecodePng(tools::WritePng(tools::GradientPng(2048, 2, false))), nullptr);
}

TEST_F(PngFailures, TheLengthBoundsWhatIsRead)
{
    std::vector<uint8_t> bytes = tools::WritePng(tools::GradientPng(6, 6, false));
    const int size = static_cast<int>(bytes.size());
    // Four foreign bytes follow the picture, so reading past the given length would succeed
    // unnoticed if the position were not checked.
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(xpr::getPNG(*file, size - 1), nullptr); // the last byte of IEND lies outside
    // The bounded length is used up although decoding failed. It is no short read, because the
    // file did hold all the bytes asked for.
    EXPECT_EQ(file->tell(), size - 1);
    EXPECT_FALSE(file->shortRead());
    ASSERT_TRUE(file->seek(0));
    xpr::UIImagePtr image(xpr::getPNG(*file, size));
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(file->tell(), size);
    ASSERT_TRUE(file->seek(0));
    // The file holds size + 4 bytes, so this asks for just one too many. Like the negative length
    // below, it is refused before the position moves.
    EXPECT_EQ(xpr::getPNG(*file, size + 5), nullptr); // longer than the file: nothing read
    EXPECT_EQ(file->tell(), 0);
    EXPECT_EQ(xpr::getPNG(*file, -1), nullptr);
    EXPECT_EQ(file->tell(), 0);
    xpr::XPRLZMAFile::Close(file);
}

TEST(PngDecode, RawPixelsComeWithTheirSizes)
{
    const std::vector<uint8_t> bytes = tools::WritePng(tools::GradientPng(5, 3, true));
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(file, nullptr);
    xpr::PngRawInfo info;
    // The caller owns the returned array, hence the array form of unique_ptr. The pixels remain
    // valid after the file is closed.
    std::unique_ptr<uint8_t[]> pixels(xpr::getPng2Raw(*file, info));
    xpr::XPRLZMAFile::Close(file);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.texWidth, 8);
    EXPECT_EQ(info.texHeight, 4);
    EXPECT_TRUE(info.hasAlpha);
    // A row takes 8 texels of 4 bytes, or 32, so the pixel starts at 32 + 16 = 48 and its alpha is
    // byte 51.
    EXPECT_EQ(pixels[1 * 32 + 4 * 4 + 0], 4); // pixel (4, 1): red 4, green 1, alpha 251
    EXPECT_EQ(pixels[1 * 32 + 4 * 4 + 1], 1);
    EXPECT_EQ(pixels[1 * 32 + 4 * 4 + 3], 251);
}

} // namespace
