#include "PvrtcReference.h"
#include "platform/pvrtc/PVRTCDecompress.h"
#include "tools/PvrtcWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using tools::PvrtcColour;
using tools::PvrtcInterpolation;
using tools::PvrtcWord;
using tools::PvrtcWriter;

namespace
{

using Rgba = std::array<uint8_t, 4>;

struct Picture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    Rgba At(uint32_t x, uint32_t y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Picture Decode(const std::vector<uint8_t>& data, bool twoBpp, uint32_t width, uint32_t height)
{
    Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0xCD)};
    EXPECT_EQ(platform::PVRTCDecompress(data.data(), data.size(), twoBpp, width, height, p.rgba.data()),
              data.size());
    return p;
}

// Colours used across the cases, in stored bit widths, with their 8-bit values
// worked out by bit replication (5 -> 8 bits: c << 3 | c >> 2; 4-bit alpha a * 17).
constexpr PvrtcColour kOpaqueA{true, 31, 16, 5, 0}; // blue 4 bits 0101 -> 01010
constexpr Rgba kOpaqueA8{255, 132, 82, 255};
constexpr PvrtcColour kOpaqueB{true, 1, 30, 17, 0};
constexpr Rgba kOpaqueB8{8, 247, 140, 255};
constexpr PvrtcColour kTranslucentA{false, 9, 2, 6, 5}; // r 1001 -> 10011, b 110 -> 11011, a 101 -> 1010
constexpr Rgba kTranslucentA8{156, 33, 222, 170};
constexpr PvrtcColour kTranslucentB{false, 15, 0, 8, 3}; // b 1000 -> 10001, a 011 -> 0110
constexpr Rgba kTranslucentB8{255, 0, 140, 102};
constexpr PvrtcColour kBlack{true, 0, 0, 0, 0};
constexpr PvrtcColour kWhite{true, 31, 31, 31, 0}; // as colour B
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

std::array<uint8_t, 32> Filled32(uint8_t v)
{
    std::array<uint8_t, 32> a;
    a.fill(v);
    return a;
}

struct OneColourCase
{
    const char* name;
    bool twoBpp;
    uint32_t width, height;
    PvrtcColour a, b;
    bool modeFlag;
    uint32_t modulation;
    Rgba expected;
};

TEST(PvrtcDecodeTest, OneColourWithModulationZeroOrThreeIsExactlyColourAOrB)
{
    const uint32_t interpolatedOnes =
        PvrtcWriter::Modulation2BppInterpolated(Filled32(3), PvrtcInterpolation::FourNeighbours);
    const uint32_t interpolatedZeros =
        PvrtcWriter::Modulation2BppInterpolated(Filled32(0), PvrtcInterpolation::Vertical);
    const OneColourCase cases[] = {
        {"4bpp opaque A", false, 16, 8, kOpaqueA, kOpaqueB, false, 0, kOpaqueA8},
        {"4bpp opaque B", false, 8, 32, kOpaqueA, kOpaqueB, false, kAllOnes, kOpaqueB8},
        {"4bpp translucent A", false, 32, 32, kTranslucentA, kTranslucentB, false, 0, kTranslucentA8},
        {"4bpp translucent B", false, 8, 8, kTranslucentA, kTranslucentB, false, kAllOnes, kTranslucentB8},
        {"4bpp punch-through mode A", false, 16, 8, kTranslucentA, kOpaqueB, true, 0, kTranslucentA8},
        {"4bpp punch-through mode B", false, 16, 8, kOpaqueA, kTranslucentB, true, kAllOnes, kTranslucentB8},
        {"2bpp direct A", true, 32, 8, kOpaqueA, kTranslucentB, false, 0, kOpaqueA8},
        {"2bpp direct B", true, 16, 32, kOpaqueA, kTranslucentB, false, kAllOnes, kTranslucentB8},
        {"2bpp interpolated B", true, 32, 16, kTranslucentA, kOpaqueB, true, interpolatedOnes, kOpaqueB8},
        {"2bpp interpolated A", true, 16, 8, kTranslucentA, kOpaqueB, true, interpolatedZeros,
         kTranslucentA8},
    };
    for (const OneColourCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PvrtcWriter writer(c.width, c.height, c.twoBpp);
        writer.Fill({c.a, c.b, c.modeFlag, c.modulation});
        const Picture p = Decode(writer.Data(), c.twoBpp, c.width, c.height);
        size_t wrong = 0;
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                wrong += p.At(x, y) != c.expected;
        EXPECT_EQ(wrong, 0u) << "first pixel " << int(p.At(0, 0)[0]) << "," << int(p.At(0, 0)[1]) << ","
                             << int(p.At(0, 0)[2]) << "," << int(p.At(0, 0)[3]);
    }
}

// Black A and white B: a pixel of weight w is 255 * w / 8, rounded down.
TEST(PvrtcDecodeTest, FourBppModulationValuesWeighAAndB)
{
    struct Case
    {
        bool punchThrough;
        std::array<Rgba, 4> expected; // for modulation values 0..3
    };
    const Case cases[] = {
        {false, {{{0, 0, 0, 255}, {95, 95, 95, 255}, {159, 159, 159, 255}, {255, 255, 255, 255}}}},
        {true, {{{0, 0, 0, 255}, {127, 127, 127, 255}, {127, 127, 127, 0}, {255, 255, 255, 255}}}},
    };
    std::array<uint8_t, 16> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(i % 4); // column x has value x
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.punchThrough ? "punch-through" : "standard");
        PvrtcWriter writer(8, 8, false);
        writer.Fill({kBlack, kWhite, c.punchThrough, PvrtcWriter::Modulation4Bpp(values)});
        const Picture p = Decode(writer.Data(), false, 8, 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                EXPECT_EQ(p.At(x, y), c.expected[x % 4]) << x << "," << y;
    }
}

// Colour A of the four words of the smallest grid varies: red 0 on the left words
// and 16 on the right ones, green 0 on the top words and 8 on the bottom ones. Each
// sample sits at the centre of its word's block and the picture wraps, so red
// depends only on x and green only on y. 4 bpp, x = 5: 16 * 3 * 4 = 192 (5.4 bits)
// -> 192 / 2 + 192 / 64 = 99. 2 bpp, x = 11: 16 * 7 * 4 = 448 (5.5 bits) -> 112 + 3.
TEST(PvrtcDecodeTest, GradientOfColourSamplesIsBilinearAndWraps)
{
    struct Case
    {
        bool twoBpp;
        uint32_t width;
        std::vector<uint8_t> red; // by x
    };
    const std::vector<uint8_t> green = {33, 16, 0, 16, 33, 49, 66, 49}; // by y, both modes
    const Case cases[] = {
        {false, 8, {66, 33, 0, 33, 66, 99, 132, 99}},
        {true, 16, {66, 49, 33, 16, 0, 16, 33, 49, 66, 82, 99, 115, 132, 115, 99, 82}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.twoBpp ? "2bpp" : "4bpp");
        PvrtcWriter writer(c.width, 8, c.twoBpp);
        for (uint32_t wy = 0; wy < 2; ++wy)
            for (uint32_t wx = 0; wx < 2; ++wx)
            {
                const PvrtcColour a{true, static_cast<uint8_t>(16 * wx), static_cast<uint8_t>(8 * wy), 0, 0};
                writer.SetWord(wx, wy, {a, kWhite, false, 0});
            }
        const Picture p = Decode(writer.Data(), c.twoBpp, c.width, 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(p.At(x, y), (Rgba{c.red[x], green[y], 0, 255})) << x << "," << y;
    }
}

// 2 bpp interpolated modulation, black A and white B, every word the same: stored
// values 3 (weight 8) except (0, 0), (2, 0) and (1, 3), which are 0. The 16 x 8
// picture wraps, so (1, 0) reads (1, 7) = the word's (1, 3) above it and (15, 0)
// reads (0, 0) to its right. Grey = 255 * weight / 8.
TEST(PvrtcDecodeTest, TwoBppInterpolatedModulationAveragesNeighbours)
{
    struct Pixel
    {
        uint32_t x, y;
        uint8_t grey;
    };
    struct Case
    {
        PvrtcInterpolation interpolation;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        // (0 + 0 + 0 + 8 + 2) / 4 = 2 -> 63; (0 + 8 + 8 + 8 + 2) / 4 = 6 -> 191
        {PvrtcInterpolation::FourNeighbours,
         {{1, 0, 63},
          {3, 0, 191},
          {15, 0, 191},
          {2, 1, 191},
          {1, 2, 191},
          {0, 1, 191},
          {5, 0, 255},
          {0, 0, 0},
          {2, 0, 0},
          {10, 0, 0},
          {4, 2, 255}}},
        // (up + down + 1) / 2
        {PvrtcInterpolation::Vertical,
         {{1, 0, 127}, {3, 0, 255}, {15, 0, 255}, {2, 1, 127}, {0, 1, 127}, {4, 2, 255}}},
        // (left + right + 1) / 2; (4, 2) is stored in one bit, bit 20 being the flag
        {PvrtcInterpolation::Horizontal,
         {{1, 0, 0}, {3, 0, 127}, {15, 0, 127}, {2, 1, 255}, {0, 1, 255}, {4, 2, 255}}},
    };
    std::array<uint8_t, 32> values = Filled32(3);
    values[0 * 8 + 0] = 0;
    values[0 * 8 + 2] = 0;
    values[3 * 8 + 1] = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.interpolation));
        PvrtcWriter writer(16, 8, true);
        writer.Fill({kBlack, kWhite, true, PvrtcWriter::Modulation2BppInterpolated(values, c.interpolation)});
        const Picture p = Decode(writer.Data(), true, 16, 8);
        for (const Pixel& px : c.pixels)
            EXPECT_EQ(p.At(px.x, px.y), (Rgba{px.grey, px.grey, px.grey, 255})) << px.x << "," << px.y;
    }
}

TEST(PvrtcDecodeTest, TwoBppDirectModulationPicksAOrBPerPixel)
{
    std::array<uint8_t, 32> bits{};
    bits[0 * 8 + 3] = 1;
    bits[2 * 8 + 7] = 1;
    PvrtcWriter writer(16, 8, true);
    writer.Fill({kOpaqueA, kOpaqueB, false, PvrtcWriter::Modulation2BppDirect(bits)});
    const Picture p = Decode(writer.Data(), true, 16, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            EXPECT_EQ(p.At(x, y), bits[(y % 4) * 8 + x % 8] ? kOpaqueB8 : kOpaqueA8) << x << "," << y;
}

TEST(PvrtcWriterTest, WordsAreLittleEndianInReflectedMortonOrder)
{
    // Bits of y and x interleaved, y lowest, then the rest of the longer side.
    EXPECT_EQ(PvrtcWriter::WordIndex(13, 2, 16, 4), 54u);
    EXPECT_EQ(PvrtcWriter::WordIndex(1, 5, 2, 8), 11u);
    EXPECT_EQ(PvrtcWriter::WordIndex(3, 1, 4, 4), 11u);
    EXPECT_EQ(PvrtcWriter::WordIndex(1, 0, 2, 2), 2u);

    // Colour A 1 11111 10000 0101 + M = 0xFE0B, colour B 1 00001 11110 10001 = 0x87D1.
    PvrtcWriter writer(64, 16, false);
    writer.SetWord(13, 2, {kOpaqueA, kOpaqueB, true, 0x12345678});
    const std::vector<uint8_t> data = writer.Data();
    ASSERT_EQ(data.size(), 64u * 8);
    const std::vector<uint8_t> word(data.begin() + 54 * 8, data.begin() + 55 * 8);
    EXPECT_EQ(word, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0x0B, 0xFE, 0xD1, 0x87}));
}

// Every word gets its own colour A; the pixel at the centre of a word's block is
// that colour alone, wherever the word lies in non-square grids of both modes.
TEST(PvrtcDecodeTest, NonSquareSizesFindEveryWord)
{
    struct Case
    {
        bool twoBpp;
        uint32_t width, height;
    };
    const Case cases[] = {{false, 16, 8}, {false, 8, 32}, {false, 64, 16}, {true, 32, 8}, {true, 16, 32}};
    const auto widen5 = [](uint32_t c) { return static_cast<uint8_t>(c << 3 | c >> 2); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.twoBpp ? " 2bpp" : " 4bpp"));
        PvrtcWriter writer(c.width, c.height, c.twoBpp);
        for (uint32_t wy = 0; wy < writer.GridHeight(); ++wy)
            for (uint32_t wx = 0; wx < writer.GridWidth(); ++wx)
            {
                const PvrtcColour a{true, static_cast<uint8_t>(wx * 2 + 1), static_cast<uint8_t>(wy * 3 + 2),
                                    0, 0};
                writer.SetWord(wx, wy, {a, kWhite, false, 0});
            }
        const Picture p = Decode(writer.Data(), c.twoBpp, c.width, c.height);
        const uint32_t blockWidth = c.twoBpp ? 8 : 4;
        for (uint32_t wy = 0; wy < writer.GridHeight(); ++wy)
            for (uint32_t wx = 0; wx < writer.GridWidth(); ++wx)
                EXPECT_EQ(p.At(wx * blockWidth + blockWidth / 2, wy * 4 + 2),
                          (Rgba{widen5(wx * 2 + 1), widen5(wy * 3 + 2), 0, 255}))
                    << wx << "," << wy;
    }
}

TEST(PvrtcDecodeTest, DataSizeCoversTheMinimumGrid)
{
    struct Case
    {
        uint32_t width, height;
        bool twoBpp;
        size_t bytes;
    };
    const Case cases[] = {
        {8, 8, false, 32},
        {4, 4, false, 32},
        {1, 1, false, 32},
        {16, 8, true, 32},
        {8, 4, true, 32},
        {16, 8, false, 64},
        {8, 32, false, 128},
        {32, 8, true, 64},
        {1024, 1024, false, 524288},
        {1024, 1024, true, 262144},
        {12, 8, false, 0},
        {0, 8, false, 0},
        {8, 0, true, 0},
        {1u << 16, 8, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::PvrtcDataSize(c.width, c.height, c.twoBpp), c.bytes)
            << c.width << "x" << c.height << (c.twoBpp ? " 2bpp" : " 4bpp");
}

// A level below the minimum grid is the top-left corner of the grid's picture.
TEST(PvrtcDecodeTest, SizesBelowTheMinimumGridAreTheTopLeftCorner)
{
    struct Case
    {
        bool twoBpp;
        uint32_t width, height;
    };
    const Case cases[] = {{false, 4, 4}, {false, 2, 2}, {false, 1, 1}, {false, 8, 2},
                          {true, 8, 4},  {true, 4, 4},  {true, 1, 1},  {true, 16, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.twoBpp ? " 2bpp" : " 4bpp"));
        const uint32_t gridWidth = c.twoBpp ? 16 : 8;
        PvrtcWriter writer(c.width, c.height, c.twoBpp);
        ASSERT_EQ(writer.GridWidth(), 2u);
        ASSERT_EQ(writer.GridHeight(), 2u);
        for (uint32_t wy = 0; wy < 2; ++wy)
            for (uint32_t wx = 0; wx < 2; ++wx)
            {
                const PvrtcColour a{true, static_cast<uint8_t>(20 * wx + 3), static_cast<uint8_t>(9 * wy), 7,
                                    0};
                writer.SetWord(wx, wy, {a, kTranslucentB, c.twoBpp, 0x9C3A65F0u * (wx + 2 * wy + 1)});
            }
        const std::vector<uint8_t> data = writer.Data();
        ASSERT_EQ(data.size(), 32u);
        const Picture full = Decode(data, c.twoBpp, gridWidth, 8);
        const Picture small = Decode(data, c.twoBpp, c.width, c.height);
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(small.At(x, y), full.At(x, y)) << x << "," << y;
    }
}

TEST(PvrtcDecodeTest, RefusesShortDataAndBadSizesAndClearsTheOutput)
{
    struct Case
    {
        const char* name;
        bool twoBpp;
        uint32_t width, height;
        size_t dataSize;
        bool nullData;
    };
    const Case cases[] = {
        {"one byte short 4bpp", false, 16, 8, 63, false},
        {"one byte short 2bpp", true, 32, 8, 63, false},
        {"one byte short below the grid", false, 2, 2, 31, false},
        {"empty", false, 8, 8, 0, false},
        {"null data", false, 8, 8, 32, true},
        {"width not a power of two", false, 12, 8, 256, false},
        {"height not a power of two", true, 16, 6, 256, false},
        {"zero width", false, 0, 8, 256, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Exactly dataSize bytes on the heap, so a read past them is caught.
        std::vector<uint8_t> data(c.dataSize, 0x5A);
        std::vector<uint8_t> rgba(static_cast<size_t>(c.width) * c.height * 4, 0xCD);
        EXPECT_EQ(platform::PVRTCDecompress(c.nullData ? nullptr : data.data(), c.dataSize, c.twoBpp, c.width,
                                            c.height, rgba.data()),
                  0u);
        EXPECT_EQ(rgba, std::vector<uint8_t>(rgba.size(), 0));
    }
    const std::vector<uint8_t> data(32, 0);
    EXPECT_EQ(platform::PVRTCDecompress(data.data(), data.size(), false, 8, 8, nullptr), 0u);
}

// Random words (every mode, flag and modulation pattern) at every width and
// every height the format takes, 1 to kPvrtcMaxSide pixels, in all their
// pairings of up to kPvrtcMaxSide pixels in all: each picture equals the
// pixel-by-pixel decoding bit for bit, below the minimum grid, at the wrap of
// the edges and in long thin levels alike.
TEST(PvrtcDecodeTest, EverySizeMatchesThePixelByPixelDecoding)
{
    constexpr uint32_t kMaxPixels = platform::kPvrtcMaxSide;
    std::mt19937 random(43);
    for (const bool twoBpp : {false, true})
        for (uint32_t width = 1; width <= platform::kPvrtcMaxSide; width *= 2)
            for (uint32_t height = 1; height <= platform::kPvrtcMaxSide && width * height <= kMaxPixels;
                 height *= 2)
            {
                const std::string size =
                    std::to_string(width) + "x" + std::to_string(height) + (twoBpp ? " 2bpp" : " 4bpp");
                std::vector<uint8_t> data(platform::PvrtcDataSize(width, height, twoBpp));
                for (uint8_t& b : data)
                    b = static_cast<uint8_t>(random());
                std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0xCD);
                ASSERT_EQ(platform::PVRTCDecompress(data.data(), data.size(), twoBpp, width, height, rgba.data()),
                          data.size())
                    << size;
                const std::vector<uint8_t> expected = pvrtctest::ReferenceDecode(data, twoBpp, width, height);
                size_t first = 0;
                while (first < rgba.size() && rgba[first] == expected[first])
                    ++first;
                ASSERT_EQ(first, rgba.size()) << size << ": first wrong pixel " << first / 4 % width << ","
                                              << first / 4 / width;
            }
}

TEST(PvrtcDecodeTest, ReadsOnlyTheLevelOfLongerData)
{
    PvrtcWriter writer(8, 8, false);
    writer.Fill({kOpaqueA, kOpaqueB, false, 0});
    std::vector<uint8_t> data = writer.Data();
    data.resize(data.size() + 24, 0xFF); // a further level after this one
    std::vector<uint8_t> rgba(8 * 8 * 4);
    EXPECT_EQ(platform::PVRTCDecompress(data.data(), data.size(), false, 8, 8, rgba.data()), 32u);
    EXPECT_EQ((Rgba{rgba[0], rgba[1], rgba[2], rgba[3]}), kOpaqueA8);
}

} // namespace
