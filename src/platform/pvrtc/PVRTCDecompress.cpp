// PVRTC1 decoding. Each 64-bit word holds 32 bits of modulation data (low half)
// and a colour word (high half): bit 0 the mode flag M, bits 1..15 colour A, bits
// 16..31 colour B, each colour with its opacity flag in its top bit. The colours
// of all words form two low-resolution pictures A and B; they are upscaled
// bilinearly (one colour sample per word, centred in the word's pixel block, the
// picture wrapping at its edges) and then blended pixel by pixel with a weight
// 0..8 taken from the modulation data.
//
// The picture is made one pixel row at a time. The two rows of words whose
// samples a pixel row lies between are unpacked once, mixed vertically into
// one colour per word column, and every pixel of the row is then mixed
// horizontally from the two columns around it. Channels are 16-bit lanes
// (GCC and Clang vector extensions, SSE2 or NEON underneath), two pixels per
// vector: all the sums are exact integers, so the lanes give the same bytes
// as one channel at a time would.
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
constexpr int kFullWeight = 8; // modulation weight of picture B alone
constexpr int kChannels = 4;   // R, G, B, A

// Weights of the 2-bit modulation values: standard mode, and punch-through mode
// (4 bpp with M set; 2 bpp interpolated mode uses the same weights).
constexpr std::array<uint8_t, 4> kStandardWeights = {0, 3, 5, 8};
constexpr std::array<uint8_t, 4> kPunchThroughWeights = {0, 4, 4, 8};

// A pixel's weight code: 0..8 the weight of picture B, kPunchThroughCode the
// punch-through value of 4 bpp (weight 4, alpha 0).
constexpr uint8_t kPunchThroughCode = 9;
constexpr int kCodeBits = 4;
constexpr int kPunchThroughCodeWeight = 4;

// Eight 16-bit lanes: R, G, B, A of two pixels, or of one colour twice.
typedef int16_t Lanes __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "lane 0 is the low 16 bits of a packed colour");
typedef uint8_t LaneBytes __attribute__((vector_size(8)));

constexpr Lanes Splat(int v)
{
    const int16_t s = static_cast<int16_t>(v);
    return Lanes{s, s, s, s, s, s, s, s};
}

// Two pixels' lanes from one value for the first pixel and one for the second.
constexpr Lanes Pair(int first, int second)
{
    const int16_t f = static_cast<int16_t>(first), s = static_cast<int16_t>(second);
    return Lanes{f, f, f, f, s, s, s, s};
}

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
// high bits of the longer side's coordinate. The bits of x and of y land in
// different places, so the position is MortonIndex(x, 0) | MortonIndex(0, y).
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

uint32_t Widen4(uint32_t c)
{
    return (c << 1) | (c >> 3);
}

uint32_t Widen3(uint32_t c)
{
    return (c << 2) | (c >> 1);
}

// A colour's four channels as 16-bit lanes of one 64-bit value: 5 bits of R,
// G, B, and alpha as 4 bits times 2. The doubled alpha lets the 8-bit widening
// below treat all four lanes with the same shift (a sum of alpha has one
// fraction bit more than one of colour).
uint64_t PackChannels(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha4)
{
    return static_cast<uint64_t>(r) | static_cast<uint64_t>(g) << 16 | static_cast<uint64_t>(b) << 32 |
           static_cast<uint64_t>(alpha4 * 2) << 48;
}

// Both forms of a colour are worked out and one is picked without a branch:
// with mixed words a branch would guess wrong half the time.
Lanes PickColour(bool opaque, uint64_t opaqueChannels, uint64_t translucentChannels)
{
    const uint64_t mask = 0 - static_cast<uint64_t>(opaque);
    const uint64_t channels = (opaqueChannels & mask) | (translucentChannels & ~mask);
    typedef uint64_t Halves __attribute__((vector_size(16)));
    const Halves twice = {channels, channels};
    Lanes lanes;
    std::memcpy(&lanes, &twice, sizeof(lanes));
    return lanes;
}

// Colour B: opaque 1:5:5:5 (flag, R, G, B) or translucent 1:3:4:4:4 (flag, A, R, G, B).
Lanes UnpackColourB(uint32_t bits)
{
    return PickColour((bits & 0x8000) != 0, PackChannels((bits >> 10) & 31, (bits >> 5) & 31, bits & 31, 15),
                      PackChannels(Widen4((bits >> 8) & 15), Widen4((bits >> 4) & 15), Widen4(bits & 15),
                                   ((bits >> 12) & 7) << 1));
}

// Colour A (bit 0 is the mode flag): opaque 1:5:5:4 or translucent 1:3:4:4:3; the
// blue channel is one bit shorter than colour B's.
Lanes UnpackColourA(uint32_t bits)
{
    return PickColour((bits & 0x8000) != 0,
                      PackChannels((bits >> 10) & 31, (bits >> 5) & 31, Widen4((bits >> 1) & 15), 15),
                      PackChannels(Widen4((bits >> 8) & 15), Widen4((bits >> 4) & 15), Widen3((bits >> 1) & 7),
                                   ((bits >> 12) & 7) << 1));
}

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One row of words, unpacked, in order of x.
struct WordRow
{
    uint32_t y = UINT32_MAX;          // the row of words held; UINT32_MAX none yet
    std::vector<Lanes> a, b;          // the colours, twice over (PackChannels)
    std::vector<uint32_t> modulation; // the 32 modulation bits
    std::vector<uint8_t> modeFlag;    // M: punch-through (4 bpp) or interpolated modulation (2 bpp)
};

// The lanes of two pixels: the weight of picture B, 8 minus it, and the mask
// that clears the alpha of a punch-through pixel.
struct PairWeights
{
    Lanes b, a;
    Lanes keep;
};

PairWeights MakePairWeights(int code0, int code1)
{
    const auto weightOf = [](int code) { return code == kPunchThroughCode ? kPunchThroughCodeWeight : code; };
    PairWeights p;
    p.b = Pair(weightOf(code0), weightOf(code1));
    p.a = Splat(kFullWeight) - p.b;
    p.keep = Splat(-1);
    if (code0 == kPunchThroughCode)
        p.keep[3] = 0;
    if (code1 == kPunchThroughCode)
        p.keep[7] = 0;
    return p;
}

// Two pixels of 2 bpp by their weight codes, the first in the low 4 bits.
using CodePairTable = std::array<PairWeights, 1 << (2 * kCodeBits)>;
const CodePairTable& CodePairs()
{
    static const CodePairTable kTable = [] {
        CodePairTable t{};
        for (int c0 = 0; c0 <= kFullWeight; ++c0)
            for (int c1 = 0; c1 <= kFullWeight; ++c1)
                t[static_cast<size_t>(c0 | c1 << kCodeBits)] = MakePairWeights(c0, c1);
        return t;
    }();
    return kTable;
}

// Two pixels of 4 bpp by their 4 modulation bits, and by the mode flag above them.
using ModulationPairTable = std::array<PairWeights, 2 << 4>;
const ModulationPairTable& ModulationPairs()
{
    static const ModulationPairTable kTable = [] {
        ModulationPairTable t{};
        for (int punch = 0; punch < 2; ++punch)
            for (int bits = 0; bits < 16; ++bits)
            {
                int codes[2];
                for (int i = 0; i < 2; ++i)
                {
                    const int value = (bits >> (2 * i)) & 3;
                    codes[i] = !punch ? kStandardWeights[static_cast<size_t>(value)]
                               : value == 2 ? kPunchThroughCode
                                            : kPunchThroughWeights[static_cast<size_t>(value)];
                }
                t[static_cast<size_t>(punch << 4 | bits)] = MakePairWeights(codes[0], codes[1]);
            }
        return t;
    }();
    return kTable;
}

// The sums have log2(BlockWidth x kBlockHeight) fraction bits over 5-bit colour
// (4 or 5); bit replication takes them to 8 bits: c >> (f - 3) plus that value's
// own top 3 bits. Alpha, doubled at unpacking, gets its top 4 bits added instead.
template <uint32_t BlockWidth> Lanes Widen8(Lanes sum)
{
    constexpr int kShift = BlockWidth == kBlockWidth4Bpp ? 1 : 2;
    constexpr Lanes kTopBits = {8, 8, 8, 16, 8, 8, 8, 16}; // x t >> 8: t >> 5, alpha t >> 4
    const Lanes t = sum >> kShift;
    return t + ((t * kTopBits) >> 8);
}

class Decoder
{
public:
    Decoder(const uint8_t* data, const Layout& layout) : m_data(data), m_layout(layout)
    {
        const uint32_t gw = layout.gridWidth;
        m_columnIndex.resize(gw);
        for (uint32_t x = 0; x < gw; ++x)
            m_columnIndex[x] = MortonIndex(x, 0, gw, layout.gridHeight);
        for (WordRow& row : m_rows)
        {
            row.a.resize(gw);
            row.b.resize(gw);
            row.modulation.resize(gw);
            row.modeFlag.resize(gw);
        }
        for (std::vector<uint8_t>& codes : m_codes)
            codes.resize(layout.paddedWidth);
        m_rowOut.resize(static_cast<size_t>(layout.paddedWidth) * kChannels);
    }

    // BlockWidth is the layout's, 4 or 8 pixels.
    template <uint32_t BlockWidth> void Decode(uint32_t width, uint32_t height, uint8_t* rgba)
    {
        const uint32_t ph = m_layout.paddedHeight;
        for (uint32_t y = 0; y < height; ++y)
        {
            // The row lies between the samples of word rows wy0 and wy1.
            const uint32_t sy = (y + ph - kBlockHeight / 2) % ph;
            const uint32_t wy0 = sy / kBlockHeight;
            const uint32_t wy1 = (wy0 + 1) % m_layout.gridHeight;
            const WordRow& top = Row(wy0, UINT32_MAX);
            const WordRow& bottom = Row(wy1, wy0);
            const WordRow& own = y / kBlockHeight == wy0 ? top : bottom;
            // Levels narrower than the grid's picture are its top-left corner.
            const bool whole = width == m_layout.paddedWidth;
            uint8_t* out = whole ? rgba + static_cast<size_t>(y) * width * kChannels : m_rowOut.data();
            const int fy = static_cast<int>(sy % kBlockHeight);
            if (BlockWidth == kBlockWidth4Bpp)
            {
                const ModulationPairTable& pairs = ModulationPairs();
                const unsigned shift = 8 * (y % kBlockHeight);
                WriteRow<BlockWidth>(top, bottom, fy, out, [&](uint32_t wx, int pair) -> const PairWeights& {
                    const uint32_t bits = (own.modulation[wx] >> (shift + 4 * pair)) & 15;
                    return pairs[own.modeFlag[wx] << 4 | bits];
                });
            }
            else
            {
                const CodePairTable& pairs = CodePairs();
                const uint8_t* codes = Codes2Bpp(y, wy0, top, bottom);
                WriteRow<BlockWidth>(top, bottom, fy, out, [&](uint32_t wx, int pair) -> const PairWeights& {
                    const uint8_t* c = codes + wx * BlockWidth + 2 * pair;
                    return pairs[static_cast<size_t>(c[0] | c[1] << kCodeBits)];
                });
            }
            if (!whole)
                std::memcpy(rgba + static_cast<size_t>(y) * width * kChannels, out,
                            static_cast<size_t>(width) * kChannels);
        }
    }

private:
    // The unpacked row of words y, kept while the rows around it are made;
    // the other held row is replaced, never `keep`.
    const WordRow& Row(uint32_t y, uint32_t keep)
    {
        for (WordRow& row : m_rows)
            if (row.y == y)
                return row;
        WordRow& row = m_rows[0].y == keep ? m_rows[1] : m_rows[0];
        const size_t rowIndex = MortonIndex(0, y, m_layout.gridWidth, m_layout.gridHeight);
        // The words of a row are spread over the data in Morton order; a cache
        // line holds words of four rows. Ask early for the lines of the next four.
        const uint32_t ahead = y + kBlockHeight;
        const size_t aheadIndex =
            ahead < m_layout.gridHeight ? MortonIndex(0, ahead, m_layout.gridWidth, m_layout.gridHeight) : rowIndex;
        for (uint32_t x = 0; x < m_layout.gridWidth; ++x)
        {
            __builtin_prefetch(m_data + (m_columnIndex[x] | aheadIndex) * kWordBytes);
            const uint8_t* p = m_data + (m_columnIndex[x] | rowIndex) * kWordBytes;
            const uint32_t colours = ReadU32(p + 4);
            row.modulation[x] = ReadU32(p);
            row.modeFlag[x] = static_cast<uint8_t>(colours & 1);
            row.a[x] = UnpackColourA(colours & 0xFFFF);
            row.b[x] = UnpackColourB(colours >> 16);
        }
        row.y = y;
        return row;
    }

    // The weights a 2 bpp pixel row stores itself. With M clear every pixel has
    // one bit (0 picture A, 1 picture B). With M set only the pixels of one
    // checkerboard colour ((x + y) even) are stored, as 2-bit values four to a
    // row in order of x; the pixel (0, 0) has one bit (bit 0 of the word is a
    // flag), duplicated to 0 or 3, and so has (4, 2) when bit 0 is set. The
    // other pixels of such words are left as they are.
    void StoredWeights2Bpp(uint32_t y, const WordRow& row, uint8_t* weights)
    {
        const uint32_t ly = y % kBlockHeight;
        for (uint32_t wx = 0; wx < m_layout.gridWidth; ++wx)
        {
            uint8_t* out = weights + wx * kBlockWidth2Bpp;
            const uint32_t m = row.modulation[wx];
            if (!row.modeFlag[wx])
            {
                for (uint32_t x = 0; x < kBlockWidth2Bpp; ++x)
                    out[x] = ((m >> (ly * kBlockWidth2Bpp + x)) & 1) ? kFullWeight : 0;
                continue;
            }
            const bool lineMode = (m & 1) != 0;
            for (uint32_t x = ly & 1; x < kBlockWidth2Bpp; x += 2)
            {
                uint32_t value = (m >> (ly * kBlockWidth2Bpp + 2 * (x / 2))) & 3;
                if ((x == 0 && ly == 0) || (lineMode && x == 4 && ly == 2))
                    value = (value & 2) ? 3 : 0;
                out[x] = kPunchThroughWeights[value];
            }
        }
    }

    // Weight codes of a 2 bpp pixel row; rows are made in order from 0. The
    // pixels an interpolated word does not store are the rounded mean of the
    // weights of their neighbours, read across word edges and wrapping at the
    // picture's: the four adjacent ones when bit 0 is clear; when bit 0 is set,
    // the two vertical ones if bit 20 is set, else the two horizontal ones.
    // Every neighbour is a stored pixel, so the rows above and below keep what
    // they need while their own interpolated pixels are filled in place.
    // Punch-through alpha is a feature of the 4 bpp mode only: a stored value 2
    // here weighs 4 like value 1.
    const uint8_t* Codes2Bpp(uint32_t y, uint32_t wy0, const WordRow& top, const WordRow& bottom)
    {
        // Both sides are powers of two: a mask wraps them. The rows next to y
        // lie in the same two rows of words as y.
        const uint32_t pw = m_layout.paddedWidth, ph = m_layout.paddedHeight;
        const auto stored = [&](uint32_t row, uint8_t* into) {
            StoredWeights2Bpp(row, row / kBlockHeight == wy0 ? top : bottom, into);
        };
        if (y == 0)
        {
            m_up = m_codes[0].data();
            m_at = m_codes[1].data();
            m_down = m_codes[2].data();
            stored(ph - 1, m_up);
            stored(0, m_at);
        }
        else
        {
            std::swap(m_up, m_at);
            std::swap(m_at, m_down);
        }
        stored((y + 1) & (ph - 1), m_down);
        const WordRow& row = y / kBlockHeight == wy0 ? top : bottom;
        uint8_t* codes = m_at;
        for (uint32_t wx = 0; wx < m_layout.gridWidth; ++wx)
        {
            if (!row.modeFlag[wx])
                continue;
            const uint32_t m = row.modulation[wx];
            const bool lineMode = (m & 1) != 0;
            const bool vertical = (m & (1u << 20)) != 0;
            for (uint32_t x = (y & 1) ^ 1; x < kBlockWidth2Bpp; x += 2)
            {
                const uint32_t px = wx * kBlockWidth2Bpp + x;
                const unsigned h = codes[(px - 1) & (pw - 1)] + codes[(px + 1) & (pw - 1)];
                const unsigned v = m_up[px] + m_down[px];
                const unsigned weight = !lineMode ? (h + v + 2) / 4 : ((vertical ? v : h) + 1) / 2;
                codes[px] = static_cast<uint8_t>(weight);
            }
        }
        return codes;
    }

    // One pixel row of the grid's picture into out, fy of kBlockHeight of the
    // way from the samples of the top row of words to the bottom row's.
    // weightsOf(wx, pair) gives the weights of pixels 2 pair and 2 pair + 1 of
    // word column wx. Pixel lx of a word's block lies between the samples of
    // columns wx - 1 and wx (first half of the block) or wx and wx + 1 (second
    // half), at lx + BlockWidth / 2 or lx - BlockWidth / 2 of BlockWidth from the
    // left one. Each column is mixed vertically once, as it comes into view.
    template <uint32_t BlockWidth, class WeightsOf>
    void WriteRow(const WordRow& top, const WordRow& bottom, int fy, uint8_t* out, WeightsOf weightsOf)
    {
        constexpr int bw = static_cast<int>(BlockWidth);
        constexpr int kPairs = bw / 2;
        struct Along
        {
            Lanes left, right;
        };
        static const std::array<Along, kPairs> kAlong = [] {
            std::array<Along, kPairs> t{};
            for (int pair = 0; pair < kPairs; ++pair)
            {
                const int lx = 2 * pair;
                const int f0 = lx < bw / 2 ? lx + bw / 2 : lx - bw / 2;
                const int f1 = f0 + 1;
                t[static_cast<size_t>(pair)] = {Pair(bw - f0, bw - f1), Pair(f0, f1)};
            }
            return t;
        }();
        const uint32_t gw = m_layout.gridWidth;
        const Lanes wTop = Splat(static_cast<int>(kBlockHeight) - fy), wBottom = Splat(fy);
        // Columns wx - 1, wx and wx + 1 of both pictures.
        Lanes a[3], b[3];
        const auto mix = [&](uint32_t x, int into) {
            a[into] = top.a[x] * wTop + bottom.a[x] * wBottom;
            b[into] = top.b[x] * wTop + bottom.b[x] * wBottom;
        };
        mix(gw - 1, 0);
        mix(0, 1);
        for (uint32_t wx = 0; wx < gw; ++wx)
        {
            mix(wx + 1 < gw ? wx + 1 : 0, 2);
            for (int pair = 0; pair < kPairs; ++pair)
            {
                const int left = 2 * pair < bw / 2 ? 0 : 1;
                const Along& along = kAlong[static_cast<size_t>(pair)];
                const Lanes a8 = Widen8<BlockWidth>(a[left] * along.left + a[left + 1] * along.right);
                const Lanes b8 = Widen8<BlockWidth>(b[left] * along.left + b[left + 1] * along.right);
                const PairWeights& w = weightsOf(wx, pair);
                const Lanes mixed = ((a8 * w.a + b8 * w.b) >> 3) & w.keep;
                const LaneBytes bytes = __builtin_convertvector(mixed, LaneBytes);
                std::memcpy(out + (static_cast<size_t>(wx) * bw + 2 * pair) * kChannels, &bytes, sizeof(bytes));
            }
            a[0] = a[1];
            a[1] = a[2];
            b[0] = b[1];
            b[1] = b[2];
        }
    }

    const uint8_t* m_data;
    Layout m_layout;
    std::vector<size_t> m_columnIndex; // MortonIndex(x, 0) of each word column
    WordRow m_rows[2];                 // the two rows of words last unpacked
    std::vector<uint8_t> m_codes[3];   // 2 bpp weights of three pixel rows
    uint8_t* m_up = nullptr;           // m_codes of the rows above, at and below the pixel row
    uint8_t* m_at = nullptr;
    uint8_t* m_down = nullptr;
    std::vector<uint8_t> m_rowOut;     // a row of the grid's picture, for levels narrower than it
};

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
    Decoder decoder(static_cast<const uint8_t*>(data), layout);
    if (twoBpp)
        decoder.Decode<kBlockWidth2Bpp>(width, height, rgba);
    else
        decoder.Decode<kBlockWidth4Bpp>(width, height, rgba);
    return needed;
}

} // namespace platform
