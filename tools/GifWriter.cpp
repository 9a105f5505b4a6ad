#include "GifWriter.h"

#include "ByteWriter.h"

#include <algorithm>

namespace tools
{

namespace
{
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr size_t kMaxSubBlock = 255;

// Bits of the colour table size (2^bits entries, 1..8).
int TableBits(size_t colours)
{
    int bits = 1;
    while ((size_t{1} << bits) < colours && bits < 8)
        ++bits;
    return bits;
}

class CodePacker
{
public:
    void Put(unsigned code, int width)
    {
        m_buffer |= static_cast<uint32_t>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8)
        {
            m_bytes.push_back(static_cast<uint8_t>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    std::vector<uint8_t> Finish()
    {
        if (m_bits > 0)
            m_bytes.push_back(static_cast<uint8_t>(m_buffer & 0xFF));
        return std::move(m_bytes);
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_buffer = 0;
    int m_bits = 0;
};

// LZW codes of min code size n: every index a literal of n + 1 bits; a
// decoder's table gains an entry per code, so a clear code comes before it
// would reach 2^(n + 1) entries.
std::vector<uint8_t> LzwData(const std::vector<uint8_t>& indices, int n)
{
    const unsigned clear = 1u << n, end = clear + 1;
    const int width = n + 1;
    const size_t run = (size_t{1} << n) - 2;
    CodePacker packer;
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (i % run == 0)
            packer.Put(clear, width);
        packer.Put(indices[i], width);
    }
    packer.Put(end, width);
    return packer.Finish();
}

// The rows of a frame in the order an interlaced one stores them.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced)
    {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}
} // namespace

std::vector<uint8_t> WriteGif(const GifImage& image)
{
    ByteWriter w;
    w.Text("GIF89a", false);
    w.U16(static_cast<uint16_t>(image.screenWidth));
    w.U16(static_cast<uint16_t>(image.screenHeight));
    const int bits = TableBits(std::max<size_t>(image.palette.size(), 2));
    w.U8(static_cast<uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1))); // global table, its size
    w.U8(0);                                                           // background index
    w.U8(0);                                                           // pixel aspect
    for (size_t i = 0; i < (size_t{1} << bits); ++i)
    {
        const std::array<uint8_t, 3> c =
            i < image.palette.size() ? image.palette[i] : std::array<uint8_t, 3>{};
        w.Bytes(c.data(), c.size());
    }
    if (image.transparentIndex >= 0)
    {
        w.U8(kExtensionIntroducer);
        w.U8(kGraphicControlLabel);
        w.U8(4);
        w.U8(0x01); // transparent index given
        w.U16(0);   // delay
        w.U8(static_cast<uint8_t>(image.transparentIndex));
        w.U8(0);
    }
    w.U8(kImageSeparator);
    w.U16(static_cast<uint16_t>(image.left));
    w.U16(static_cast<uint16_t>(image.top));
    w.U16(static_cast<uint16_t>(image.width));
    w.U16(static_cast<uint16_t>(image.height));
    w.U8(image.interlaced ? 0x40 : 0x00);
    std::vector<uint8_t> stored;
    for (int y : RowOrder(image.height, image.interlaced))
        for (int x = 0; x < image.width; ++x)
        {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
            stored.push_back(i < image.indices.size() ? image.indices[i] : 0);
        }
    const int codeSize = std::max(2, bits);
    w.U8(static_cast<uint8_t>(codeSize));
    const std::vector<uint8_t> lzw = LzwData(stored, codeSize);
    for (size_t at = 0; at < lzw.size(); at += kMaxSubBlock)
    {
        const size_t n = std::min(kMaxSubBlock, lzw.size() - at);
        w.U8(static_cast<uint8_t>(n));
        w.Bytes(lzw.data() + at, n);
    }
    w.U8(0); // the block terminator
    w.U8(kTrailer);
    return w.Take();
}

GifImage CheckerGif(int width, int height)
{
    GifImage image;
    image.screenWidth = image.width = width;
    image.screenHeight = image.height = height;
    image.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.indices.push_back(static_cast<uint8_t>((x / 2 + 2 * (y / 2)) % 4));
    return image;
}

} // namespace tools
