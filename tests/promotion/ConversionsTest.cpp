// The drawing layer's pixel conversions and its projection of points.
#include "promotion/src/drawing/XPRPixelFormats.h"
#include "promotion/src/drawing/XPRProjection.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// 2 x 2 RGBA pixels: red, green, blue with half alpha, white.
std::vector<uint8_t> Block()
{
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 255};
}

// Reads the first count 16-bit words of the buffer in the machine's own byte order. memcpy avoids
// casting a byte pointer to uint16_t. The bytes must hold at least 2 * count: 4 shorts take the
// first 8 of the block's 16.
std::vector<uint16_t> Shorts(const std::vector<uint8_t>& bytes, int count)
{
    std::vector<uint16_t> out(static_cast<size_t>(count));
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

TEST(PixelFormats, ConvertToFormatKeepsOrPacksInPlace)
{
    std::vector<uint8_t> pixels = Block();
    xpr::PixelLayout layout;
    ASSERT_TRUE(xpr::ConvertToFormat(pixels.data(), 2, 0, layout));
    EXPECT_EQ(pixels, Block());
    EXPECT_EQ(layout.format, static_cast<unsigned int>(GL_RGBA));
    EXPECT_EQ(layout.type, static_cast<unsigned int>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(layout.bytes, 16);

    // Type 0 left the buffer as it was, so it can be reused here. Type 2 drops alpha and closes
    // the gaps, 2 x 2 x 3 = 12 bytes, and the 4 bytes behind them are not compared.
    ASSERT_TRUE(xpr::ConvertToFormat(pixels.data(), 2, 2, layout));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 12),
              (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(layout.format, static_cast<unsigned int>(GL_RGB));
    EXPECT_EQ(layout.bytes, 12);

    // The packing overwrote the front of the buffer, so it is filled afresh.
    pixels = Block();
    ASSERT_TRUE(xpr::ConvertToFormat(pixels.data(), 2, 3, layout));
    // Five bits per colour and one of alpha: red is 31 << 11 = 0xF800 plus alpha 1, and blue is 31
    // << 1 = 0x3E, where alpha 128 still gives 1, so 0x3F.
    EXPECT_EQ(Shorts(pixels, 4), (std::vector<uint16_t>{0xF801, 0x07C1, 0x003F, 0xFFFF}));
    EXPECT_EQ(layout.format, static_cast<unsigned int>(GL_RGBA));
    EXPECT_EQ(layout.type, static_cast<unsigned int>(GL_UNSIGNED_SHORT_5_5_5_1));
    EXPECT_EQ(layout.bytes, 8);

    // A refused type must leave both the pixels and the layout alone, hence the new layout in each
    // round.
    for (const int type : {1, 4, -1})
    {
        pixels = Block();
        xpr::PixelLayout untouched;
        EXPECT_FALSE(xpr::ConvertToFormat(pixels.data(), 2, type, untouched)) << type;
        EXPECT_EQ(pixels, Block());
        EXPECT_EQ(untouched.bytes, 0);
    }
    EXPECT_FALSE(xpr::ConvertToFormat(pixels.data(), 0, 0, layout));
    // The side squared times 4 bytes is 2^34. The buffer holds only 16 bytes, so the refusal has
    // to come before any pixel is read.
    EXPECT_FALSE(xpr::ConvertToFormat(pixels.data(), 1 << 16, 0, layout)); // the block's size overflows
}

TEST(PixelFormats, Rgba4444KeepsTheHighNibbles)
{
    std::vector<uint8_t> pixels = Block();
    EXPECT_EQ(xpr::RGBA8888toRGBA4444(pixels.data(), 4), 8);
    // Alpha 128 is 0x80, whose high nibble makes blue 0x00F8. The second argument counts pixels
    // here, not the side, and the result is in bytes: 4 x 2 = 8.
    EXPECT_EQ(Shorts(pixels, 4), (std::vector<uint16_t>{0xF00F, 0x0F0F, 0x00F8, 0xFFFF}));
    EXPECT_EQ(xpr::RGBA8888toRGBA4444(pixels.data(), 0), 0);
}

TEST(Projection, TransformPointMultipliesByAColumnMajorMatrix)
{
    // The translation sits in elements 12 to 14. Read row by row instead, the same matrix would
    // leave x at 1 and give w = 39.
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const float in[4] = {1, 2, 3, 1};
    float out[4];
    xpr::transform_point(out, translate, in);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{6, 8, 10, 1}));
}

TEST(Projection, GluProjectMapsClipSpaceIntoTheViewport)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int screen[4] = {0, 0, 480, 320};
    const int offset[4] = {10, 20, 100, 50};
    struct Case
    {
        float x, y, z;
        const int* viewport;
        float wx, wy, wz;
    };
    // Each axis is origin + (v + 1) / 2 * size. With the offset viewport x = 10 + 0.75 * 100 = 85
    // and y = 20 + 0.25 * 50 = 32.5, while depth 0 maps to 0.5.
    for (const Case& c : {Case{0, 0, 0, screen, 240, 160, 0.5f}, Case{1, 1, 1, screen, 480, 320, 1},
                          Case{-1, -1, -1, screen, 0, 0, 0}, Case{0.5f, -0.5f, 0, offset, 85, 32.5f, 0.5f}})
    {
        float wx = 0, wy = 0, wz = 0;
        ASSERT_TRUE(xpr::gluProject(c.x, c.y, c.z, identity, identity, c.viewport, &wx, &wy, &wz));
        EXPECT_FLOAT_EQ(wx, c.wx);
        EXPECT_FLOAT_EQ(wy, c.wy);
        EXPECT_FLOAT_EQ(wz, c.wz);
    }
    // A perspective divide by w: (2, 2, 0) seen with w = 2 is (1, 1, 0).
    const float halve[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    float wx = 0, wy = 0, wz = 0;
    // Without the divide, x would come out as (2 + 1) / 2 * 480 = 720.
    ASSERT_TRUE(xpr::gluProject(2, 2, 0, identity, halve, screen, &wx, &wy, &wz));
    EXPECT_FLOAT_EQ(wx, 480);
    EXPECT_FLOAT_EQ(wy, 320);

    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}; // w = 0
    // The marker value shows that a failed projection writes none of its three outputs.
    wx = wy = wz = -7;
    EXPECT_FALSE(xpr::gluProject(1, 1, 1, identity, flat, screen, &wx, &wy, &wz));
    EXPECT_EQ(wx, -7);
    EXPECT_EQ(wy, -7);
    EXPECT_EQ(wz, -7);
}

} // namespace
