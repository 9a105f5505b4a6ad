// PVRTC1 decoding. Each 64-bit word holds 32 bits of modulation data (low half)
// and a colour word (high half): bit 0 the mode flag M, bits 1..15 colour A, bits
// 16..31 colour B, each colour with its opacity flag in its top bit. The colours
// of all words form two low-resolution pictures A and B; they are upscaled
// bilinearly (one colour sample per word, centred in the word's pixel block, the
// picture wrapping at its edges) and then blended pixel by pixel with a weight
// 0..8 taken from the modulation data.
#include "platform/pvrtc/PVRTCDecompress.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform
{
namespace
{

constexpr uint32_t kBlockHeight = 4;    // pixels of one word's block, both modes
constexpr uint32_t kBlockWidth4Bpp = 4; // pixels
constexpr uint32_t kBlockWidth2Bpp = 8; // pixels
constexpr uint32_t kMinGridWords = 2;   // words per side at least
constexpr size_t kWordBytes = 8;
constexpr uint32_t kFullWeight = 8;     // modulation weight of picture B alone
constexpr uint8_t kPunchThrough = 0x10; // set in a weight-map entry: alpha 0

// Weights of the 2-bit modulation values: standard mode, and punch-through mode
// (4 bpp with M set; 2 bpp interpolated mode uses the same weights).
constexpr std::array<uint8_t, 4> kStandardWeights = {0, 3, 5, 8};
constexpr std::array<uint8_t, 4> kPunchThroughWeights = {0, 4, 4, 8};

// One colour of a word widened to 5 bits of red, green, blue and 4 bits of alpha.
struct Colour
{
    int r, g, b, a;
};

// One word with its two colours unpacked.
struct Word
{
    Colour a;
    Colour b;
    uint32_t modulation; // the 32 modulation bits
    bool modeFlag;       // M: punch-through (4 bpp) or interpolated modulation (2 bpp)
};

struct Layout
{
    uint32_t blockWidth;  // pixels per word horizontally, 4 or 8
    uint32_t gridWidth;   // words
    uint32_t gridHeight;  // words
    uint32_t paddedWidth; // pixels of the grid's picture
    uint32_t paddedHeight;
};

bool IsPowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

bool MakeLayout(uint32_t width, uint32_t height, bool twoBpp, Layout& layout)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > kPvrtcMaxSide || height > kPvrtcMaxSide)
        return false;
    layout.blockWidth = twoBpp ? kBlockWidth2Bpp : kBlockWidth4Bpp;
    layout.gridWidth = std::max(width / layout.blockWidth, kMinGridWords);
    layout.gridHeight = std::max(height / kBlockHeight, kMinGridWords);
    layout.paddedWidth = layout.gridWidth * layout.blockWidth;
    layout.paddedHeight = layout.gridHeight * kBlockHeight;
    return true;
}

// Position of word (x, y) in the data: the bits of y and x interleaved (y in the
// lower bit of each pair) as far as the shorter side needs, then the remaining
// high bits of the longer side's coordinate.
size_t MortonIndex(uint32_t x, uint32_t y, uint32_t gridWidth, uint32_t gridHeight)
{
    const uint32_t shorter = std::min(gridWidth, gridHeight);
    size_t index = 0;
    unsigned bit = 0;
    unsigned pairs = 0;
    for (uint32_t mask = 1; mask < shorter; mask <<= 1, ++pairs)
    {
        index |= static_cast<size_t>((y & mask) != 0) << bit++;
        index |= static_cast<size_t>((x & mask) != 0) << bit++;
    }
    const uint32_t rest = (gridWidth > gridHeight ? x : y) >> pairs;
    return index | (static_cast<size_t>(rest) << bit);
}

int Widen4(uint32_t c)
{
    return static_cast<int>((c << 1) | (c >> 3));
}

int Widen3(uint32_t c)
{
    return static_cast<int>((c << 2) | (c >> 1));
}

// Colour B: opaque 1:5:5:5 (flag, R, G, B) or translucent 1:3:4:4:4 (flag, A, R, G, B).
Colour UnpackColourB(uint32_t bits)
{
    if (bits & 0x8000)
        return {static_cast<int>((bits >> 10) & 31), static_cast<int>((bits >> 5) & 31),
                static_cast<int>(bits & 31), 15};
    return {Widen4((bits >> 8) & 15), Widen4((bits >> 4) & 15), Widen4(bits & 15),
            static_cast<int>(((bits >> 12) & 7) << 1)};
}

// Colour A (bit 0 is the mode flag): opaque 1:5:5:4 or translucent 1:3:4:4:3; the
// blue channel is one bit shorter than colour B's.
Colour UnpackColourA(uint32_t bits)
{
    if (bits & 0x8000)
        return {static_cast<int>((bits >> 10) & 31), static_cast<int>((bits >> 5) & 31),
                Widen4((bits >> 1) & 15), 15};
    return {Widen4((bits >> 8) & 15), Widen4((bits >> 4) & 15), Widen3((bits >> 1) & 7),
            static_cast<int>(((bits >> 12) & 7) << 1)};
}

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The words in raster order (row of words after row of words).
std::vector<Word> UnpackWords(const uint8_t* data, const Layout& layout)
{
    std::vector<Word> words(static_cast<size_t>(layout.gridWidth) * layout.gridHeight);
    for (uint32_t y = 0; y < layout.gridHeight; ++y)
    {
        for (uint32_t x = 0; x < layout.gridWidth; ++x)
        {
            const uint8_t* p = data + MortonIndex(x, y, layout.gridWidth, layout.gridHeight) * kWordBytes;
            const uint32_t colours = ReadU32(p + 4);
            Word& w = words[static_cast<size_t>(y) * layout.gridWidth + x];
            w.modulation = ReadU32(p);
            w.modeFlag = (colours & 1) != 0;
            w.a = UnpackColourA(colours & 0xFFFF);
            w.b = UnpackColourB(colours >> 16);
        }
    }
    return words;
}

// Weight map of the 4 bpp mode: 2 bits per pixel, row by row, first pixel lowest.
void FillWeights4Bpp(const std::vector<Word>& words, const Layout& layout, std::vector<uint8_t>& weights)
{
    for (uint32_t wy = 0; wy < layout.gridHeight; ++wy)
    {
        for (uint32_t wx = 0; wx < layout.gridWidth; ++wx)
        {
            const Word& w = words[static_cast<size_t>(wy) * layout.gridWidth + wx];
            for (uint32_t y = 0; y < kBlockHeight; ++y)
            {
                uint8_t* row = &weights[static_cast<size_t>(wy * kBlockHeight + y) * layout.paddedWidth +
                                        wx * kBlockWidth4Bpp];
                for (uint32_t x = 0; x < kBlockWidth4Bpp; ++x)
                {
                    const uint32_t value = (w.modulation >> (2 * (y * kBlockWidth4Bpp + x))) & 3;
                    if (!w.modeFlag)
                        row[x] = kStandardWeights[value];
                    else
                        row[x] = kPunchThroughWeights[value] | (value == 2 ? kPunchThrough : 0);
                }
            }
        }
    }
}

// Weight map of the 2 bpp mode. With M clear every pixel has one bit (0 picture A,
// 1 picture B). With M set only the pixels of one checkerboard colour ((x + y)
// even) are stored, as 2-bit values four to a row in order of x; the pixel (0, 0)
// has one bit (bit 0 of the word is a flag), duplicated to 0 or 3. The other
// pixels are the rounded mean of the weights of their neighbours, read across
// word edges and wrapping at the picture's: the four adjacent ones when bit 0 is
// clear; when bit 0 is set, the two vertical ones if bit 20 is set, else the two
// horizontal ones (and then the pixel (4, 2) also has a single bit, 21).
// Punch-through alpha is a feature of the 4 bpp mode only: a stored value 2 here
// weighs 4 like value 1.
void FillWeights2Bpp(const std::vector<Word>& words, const Layout& layout, std::vector<uint8_t>& weights)
{
    const uint32_t pw = layout.paddedWidth;
    const uint32_t ph = layout.paddedHeight;
    // Stored pixels first: every value an interpolated pixel reads is one of them.
    for (uint32_t wy = 0; wy < layout.gridHeight; ++wy)
    {
        for (uint32_t wx = 0; wx < layout.gridWidth; ++wx)
        {
            const Word& w = words[static_cast<size_t>(wy) * layout.gridWidth + wx];
            const bool lineMode = (w.modulation & 1) != 0;
            for (uint32_t y = 0; y < kBlockHeight; ++y)
            {
                uint8_t* row =
                    &weights[static_cast<size_t>(wy * kBlockHeight + y) * pw + wx * kBlockWidth2Bpp];
                for (uint32_t x = 0; x < kBlockWidth2Bpp; ++x)
                {
                    if (!w.modeFlag)
                    {
                        row[x] = ((w.modulation >> (y * kBlockWidth2Bpp + x)) & 1) ? kFullWeight : 0;
                        continue;
                    }
                    if (((x + y) & 1) != 0)
                        continue;
                    const unsigned shift = y * kBlockWidth2Bpp + 2 * (x / 2);
                    uint32_t value = (w.modulation >> shift) & 3;
                    if ((x == 0 && y == 0) || (lineMode && x == 4 && y == 2))
                        value = (value & 2) ? 3 : 0;
                    row[x] = kPunchThroughWeights[value];
                }
            }
        }
    }
    for (uint32_t wy = 0; wy < layout.gridHeight; ++wy)
    {
        for (uint32_t wx = 0; wx < layout.gridWidth; ++wx)
        {
            const Word& w = words[static_cast<size_t>(wy) * layout.gridWidth + wx];
            if (!w.modeFlag)
                continue;
            const bool lineMode = (w.modulation & 1) != 0;
            const bool vertical = (w.modulation & (1u << 20)) != 0;
            for (uint32_t y = 0; y < kBlockHeight; ++y)
            {
                const uint32_t py = wy * kBlockHeight + y;
                const uint32_t up = (py + ph - 1) % ph;
                const uint32_t down = (py + 1) % ph;
                for (uint32_t x = (y & 1) ^ 1; x < kBlockWidth2Bpp; x += 2)
                {
                    const uint32_t px = wx * kBlockWidth2Bpp + x;
                    const uint32_t left = (px + pw - 1) % pw;
                    const uint32_t right = (px + 1) % pw;
                    const unsigned h = weights[static_cast<size_t>(py) * pw + left] +
                                       weights[static_cast<size_t>(py) * pw + right];
                    const unsigned v = weights[static_cast<size_t>(up) * pw + px] +
                                       weights[static_cast<size_t>(down) * pw + px];
                    unsigned weight;
                    if (!lineMode)
                        weight = (h + v + 2) / 4;
                    else
                        weight = ((vertical ? v : h) + 1) / 2;
                    weights[static_cast<size_t>(py) * pw + px] = static_cast<uint8_t>(weight);
                }
            }
        }
    }
}

Colour Mix(const Colour& c0, int w0, const Colour& c1, int w1)
{
    return {c0.r * w0 + c1.r * w1, c0.g * w0 + c1.g * w1, c0.b * w0 + c1.b * w1, c0.a * w0 + c1.a * w1};
}

Colour Times(const Colour& c, int k)
{
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

Colour Minus(const Colour& c0, const Colour& c1)
{
    return {c0.r - c1.r, c0.g - c1.g, c0.b - c1.b, c0.a - c1.a};
}

void Add(Colour& c, const Colour& d)
{
    c.r += d.r;
    c.g += d.g;
    c.b += d.b;
    c.a += d.a;
}

// The upscaled sums have 4 (4 bpp) or 5 (2 bpp) fraction bits over 5-bit colour
// and 4-bit alpha; bit replication takes them to 8 bits.
template <int FractionBits> int Widen8(int c)
{
    return (c >> (FractionBits - 3)) + (c >> (FractionBits + 2));
}

template <int FractionBits> int Widen8Alpha(int c)
{
    return (c >> (FractionBits - 4)) + (c >> FractionBits);
}

uint8_t Blend(int a, int b, unsigned weight)
{
    const unsigned mixed =
        static_cast<unsigned>(a) * (kFullWeight - weight) + static_cast<unsigned>(b) * weight;
    return static_cast<uint8_t>(mixed / kFullWeight);
}

// One output pixel from the upscaled sums of pictures A and B and its weight-map entry.
template <int FractionBits> void WritePixel(uint8_t* out, const Colour& a, const Colour& b, uint8_t entry)
{
    const unsigned weight = entry & ~kPunchThrough;
    out[0] = Blend(Widen8<FractionBits>(a.r), Widen8<FractionBits>(b.r), weight);
    out[1] = Blend(Widen8<FractionBits>(a.g), Widen8<FractionBits>(b.g), weight);
    out[2] = Blend(Widen8<FractionBits>(a.b), Widen8<FractionBits>(b.b), weight);
    out[3] = (entry & kPunchThrough)
                 ? 0
                 : Blend(Widen8Alpha<FractionBits>(a.a), Widen8Alpha<FractionBits>(b.a), weight);
}

// BlockWidth is the layout's, 4 or 8 pixels.
template <uint32_t BlockWidth>
void Reconstruct(const std::vector<Word>& words, const std::vector<uint8_t>& weights, const Layout& layout,
                 uint32_t width, uint32_t height, uint8_t* rgba)
{
    constexpr int bw = static_cast<int>(BlockWidth);
    constexpr int bh = static_cast<int>(kBlockHeight);
    constexpr int fractionBits = BlockWidth == kBlockWidth4Bpp ? 4 : 5;
    const uint32_t visibleWidth = std::min(width, layout.paddedWidth);
    const uint32_t visibleHeight = std::min(height, layout.paddedHeight);
    for (uint32_t wy = 0; wy < layout.gridHeight; ++wy)
    {
        const uint32_t wy1 = (wy + 1) % layout.gridHeight;
        for (uint32_t wx = 0; wx < layout.gridWidth; ++wx)
        {
            const uint32_t wx1 = (wx + 1) % layout.gridWidth;
            const Word& p = words[static_cast<size_t>(wy) * layout.gridWidth + wx];
            const Word& q = words[static_cast<size_t>(wy) * layout.gridWidth + wx1];
            const Word& r = words[static_cast<size_t>(wy1) * layout.gridWidth + wx];
            const Word& s = words[static_cast<size_t>(wy1) * layout.gridWidth + wx1];
            // The pixels between the four samples, from the centre of word (wx, wy) to
            // just before the centre of word (wx + 1, wy + 1). For a row yr the
            // left and right columns are mixed vertically; along the row the sum
            // moves from blockWidth x left towards blockWidth x right in equal steps.
            for (int yr = 0; yr < bh; ++yr)
            {
                const uint32_t py = (wy * kBlockHeight + kBlockHeight / 2 + yr) % layout.paddedHeight;
                if (py >= visibleHeight)
                    continue;
                const Colour leftA = Mix(p.a, bh - yr, r.a, yr);
                const Colour leftB = Mix(p.b, bh - yr, r.b, yr);
                const Colour stepA = Minus(Mix(q.a, bh - yr, s.a, yr), leftA);
                const Colour stepB = Minus(Mix(q.b, bh - yr, s.b, yr), leftB);
                Colour a = Times(leftA, bw);
                Colour b = Times(leftB, bw);
                uint32_t px = wx * BlockWidth + BlockWidth / 2;
                const uint8_t* weightRow = &weights[static_cast<size_t>(py) * layout.paddedWidth];
                uint8_t* outRow = rgba + static_cast<size_t>(py) * width * 4;
                if (px + BlockWidth <= visibleWidth)
                {
                    // The usual case: the whole run is inside the picture, no wrap.
                    for (int xr = 0; xr < bw; ++xr, ++px, Add(a, stepA), Add(b, stepB))
                        WritePixel<fractionBits>(outRow + static_cast<size_t>(px) * 4, a, b, weightRow[px]);
                    continue;
                }
                for (int xr = 0; xr < bw; ++xr, ++px, Add(a, stepA), Add(b, stepB))
                {
                    if (px == layout.paddedWidth)
                        px = 0;
                    if (px < visibleWidth)
                        WritePixel<fractionBits>(outRow + static_cast<size_t>(px) * 4, a, b, weightRow[px]);
                }
            }
        }
    }
}

} // namespace

size_t PvrtcDataSize(uint32_t width, uint32_t height, bool twoBpp)
{
    Layout layout;
    if (!MakeLayout(width, height, twoBpp, layout))
        return 0;
    return static_cast<size_t>(layout.gridWidth) * layout.gridHeight * kWordBytes;
}

size_t PVRTCDecompress(const void* data, size_t dataSize, bool twoBpp, uint32_t width, uint32_t height,
                       uint8_t* rgba)
{
    if (rgba == nullptr)
        return 0;
    Layout layout;
    const size_t needed = PvrtcDataSize(width, height, twoBpp);
    if (data == nullptr || needed == 0 || dataSize < needed || !MakeLayout(width, height, twoBpp, layout))
    {
        if (width <= kPvrtcMaxSide && height <= kPvrtcMaxSide)
            std::memset(rgba, 0, static_cast<size_t>(width) * height * 4);
        return 0;
    }
    const std::vector<Word> words = UnpackWords(static_cast<const uint8_t*>(data), layout);
    std::vector<uint8_t> weights(static_cast<size_t>(layout.paddedWidth) * layout.paddedHeight);
    if (twoBpp)
    {
        FillWeights2Bpp(words, layout, weights);
        Reconstruct<kBlockWidth2Bpp>(words, weights, layout, width, height, rgba);
    }
    else
    {
        FillWeights4Bpp(words, layout, weights);
        Reconstruct<kBlockWidth4Bpp>(words, weights, layout, width, height, rgba);
    }
    return needed;
}

} // namespace platform
