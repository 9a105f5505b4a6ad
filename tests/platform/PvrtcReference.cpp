// Pixel-by-pixel PVRTC1 decoding (see the header). Every output pixel is found
// from scratch: the four words around it for colours A and B, and its own
// word (and, for 2 bpp interpolated words, its neighbours) for the weight.
#include "PvrtcReference.h"

#include "tools/PvrtcWriter.h"

#include <algorithm>
#include <array>

namespace pvrtctest
{
namespace
{

using Channels = std::array<int, 4>; // r, g, b, a

uint32_t Bits(uint64_t v, unsigned first, unsigned count)
{
    return static_cast<uint32_t>((v >> first) & ((1u << count) - 1));
}

// A field of n bits stretched to 5 by repeating its top bits.
int To5(uint32_t field, unsigned n)
{
    uint32_t v = field << (5 - n);
    v |= v >> n;
    return static_cast<int>(v & 31);
}

// Colour A sits in bits 33..47 of the word, colour B in 48..63; the top bit of
// each says opaque. Alpha comes out in 4 bits.
Channels ColourOf(uint64_t word, bool colourB)
{
    const unsigned base = colourB ? 48 : 32;
    const bool opaque = Bits(word, base + 15, 1) != 0;
    // Colour A's blue is one bit shorter: its lowest bit is the mode flag.
    const unsigned blueFirst = colourB ? 0 : 1;
    const unsigned blueBits = (opaque ? 5 : 4) - blueFirst;
    const uint32_t blue = Bits(word, base + blueFirst, blueBits);
    if (opaque)
        return {To5(Bits(word, base + 10, 5), 5), To5(Bits(word, base + 5, 5), 5), To5(blue, blueBits), 15};
    return {To5(Bits(word, base + 8, 4), 4), To5(Bits(word, base + 4, 4), 4), To5(blue, blueBits),
            static_cast<int>(Bits(word, base + 12, 3) * 2)};
}

// The words read once from their Morton positions, with their two colours.
struct Level
{
    Level(const std::vector<uint8_t>& data, bool twoBpp, uint32_t width, uint32_t height)
        : twoBpp(twoBpp), blockWidth(twoBpp ? 8 : 4), gridWidth(std::max(width / blockWidth, 2u)),
          gridHeight(std::max(height / 4, 2u))
    {
        for (uint32_t wy = 0; wy < gridHeight; ++wy)
            for (uint32_t wx = 0; wx < gridWidth; ++wx)
            {
                const size_t at =
                    static_cast<size_t>(tools::PvrtcWriter::WordIndex(wx, wy, gridWidth, gridHeight)) * 8;
                uint64_t w = 0;
                for (int i = 7; i >= 0; --i)
                    w = (w << 8) | data[at + static_cast<size_t>(i)];
                words.push_back(w);
                coloursA.push_back(ColourOf(w, false));
                coloursB.push_back(ColourOf(w, true));
            }
    }
    uint32_t PaddedWidth() const { return gridWidth * blockWidth; }
    uint32_t PaddedHeight() const { return gridHeight * 4; }
    size_t At(uint32_t wx, uint32_t wy) const { return static_cast<size_t>(wy) * gridWidth + wx; }
    uint64_t WordOfPixel(uint32_t x, uint32_t y) const { return words[At(x / blockWidth, y / 4)]; }

    bool twoBpp;
    uint32_t blockWidth; // pixels per word across: 4 or 8
    uint32_t gridWidth, gridHeight; // words
    std::vector<uint64_t> words;    // raster order
    std::vector<Channels> coloursA, coloursB;
};

struct Weight
{
    unsigned value; // 0 (colour A) .. 8 (colour B)
    bool punchThrough;
};

// The weight a 2 bpp pixel stores itself: every pixel of a direct word, the
// (x + y) even ones of an interpolated word.
unsigned StoredWeight2Bpp(const Level& level, uint32_t x, uint32_t y)
{
    const uint64_t word = level.WordOfPixel(x, y);
    const uint32_t lx = x % 8, ly = y % 4;
    if (Bits(word, 32, 1) == 0)
        return Bits(word, ly * 8 + lx, 1) ? 8 : 0;
    uint32_t v = Bits(word, ly * 8 + (lx / 2) * 2, 2);
    const bool lineMode = Bits(word, 0, 1) != 0;
    if ((lx == 0 && ly == 0) || (lineMode && lx == 4 && ly == 2))
        v = (v & 2) ? 3 : 0;
    static constexpr unsigned kWeights[4] = {0, 4, 4, 8};
    return kWeights[v];
}

Weight WeightOf(const Level& level, uint32_t x, uint32_t y)
{
    const uint64_t word = level.WordOfPixel(x, y);
    const bool modeFlag = Bits(word, 32, 1) != 0;
    if (!level.twoBpp)
    {
        const uint32_t v = Bits(word, 2 * ((y % 4) * 4 + x % 4), 2);
        static constexpr unsigned kStandard[4] = {0, 3, 5, 8};
        static constexpr unsigned kPunch[4] = {0, 4, 4, 8};
        return {modeFlag ? kPunch[v] : kStandard[v], modeFlag && v == 2};
    }
    if (!modeFlag || (x + y) % 2 == 0)
        return {StoredWeight2Bpp(level, x, y), false};
    const uint32_t pw = level.PaddedWidth(), ph = level.PaddedHeight();
    const unsigned across = StoredWeight2Bpp(level, (x + pw - 1) % pw, y) + StoredWeight2Bpp(level, (x + 1) % pw, y);
    const unsigned down = StoredWeight2Bpp(level, x, (y + ph - 1) % ph) + StoredWeight2Bpp(level, x, (y + 1) % ph);
    if (Bits(word, 0, 1) == 0)
        return {(across + down + 2) / 4, false};
    return {((Bits(word, 20, 1) ? down : across) + 1) / 2, false};
}

uint8_t Channel(int sumA, int sumB, unsigned fractionBits, bool alpha, const Weight& weight)
{
    const auto to8 = [&](int c) {
        return alpha ? (c >> (fractionBits - 4)) + (c >> fractionBits)
                     : (c >> (fractionBits - 3)) + (c >> (fractionBits + 2));
    };
    const unsigned mixed = static_cast<unsigned>(to8(sumA)) * (8 - weight.value) +
                           static_cast<unsigned>(to8(sumB)) * weight.value;
    return static_cast<uint8_t>(mixed / 8);
}

} // namespace

std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& data, bool twoBpp, uint32_t width,
                                     uint32_t height)
{
    const Level level(data, twoBpp, width, height);
    const uint32_t blockWidth = level.blockWidth;
    const uint32_t pw = level.PaddedWidth(), ph = level.PaddedHeight();
    const unsigned fractionBits = twoBpp ? 5 : 4; // log2 of blockWidth x 4
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        // The colour samples sit at the centres of the word blocks.
        const uint32_t sy = (y + ph - 2) % ph;
        const uint32_t wy0 = sy / 4, wy1 = (wy0 + 1) % level.gridHeight;
        const int fy = static_cast<int>(sy % 4);
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t sx = (x + pw - blockWidth / 2) % pw;
            const uint32_t wx0 = sx / blockWidth, wx1 = (wx0 + 1) % level.gridWidth;
            const int fx = static_cast<int>(sx % blockWidth);
            const int bw = static_cast<int>(blockWidth);
            const int corner[4] = {(4 - fy) * (bw - fx), (4 - fy) * fx, fy * (bw - fx), fy * fx};
            const size_t words[4] = {level.At(wx0, wy0), level.At(wx1, wy0), level.At(wx0, wy1),
                                     level.At(wx1, wy1)};
            Channels sumA{}, sumB{};
            for (int k = 0; k < 4; ++k)
            {
                const Channels& a = level.coloursA[words[k]];
                const Channels& b = level.coloursB[words[k]];
                for (int c = 0; c < 4; ++c)
                {
                    sumA[c] += a[c] * corner[k];
                    sumB[c] += b[c] * corner[k];
                }
            }
            const Weight weight = WeightOf(level, x, y);
            uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c)
                out[c] = Channel(sumA[c], sumB[c], fractionBits, c == 3, weight);
            if (weight.punchThrough)
                out[3] = 0;
        }
    }
    return rgba;
}

} // namespace pvrtctest
