/*
 * Reads a big-endian bitmap font: a 40-byte header, a table of glyph offsets, then run-length
 * coded glyph records. Call read with the whole file to decode by character code; it keeps the
 * pointer and copies nothing, so the bytes must outlive the decoding. With only the start of a
 * file, read_table and get_record locate a record, which decode_record can then unpack from a
 * separate buffer.
 */
#include "gameswf/bitmap_font_file.h"

namespace gameswf
{

namespace
{
constexpr size_t kHeaderSize = 40;
constexpr size_t kGlyphHeaderSize = 4; // x0, x1
constexpr size_t kPixelSize = 4;
constexpr uint8_t kRunBit = 0x80;
constexpr float kUnitsPerEm = 1024.f;
constexpr float kTwipsPerPixel = 20.f;

uint32_t be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
} // namespace

bool bitmap_font_file::read(const uint8_t* data, size_t size)
{
    if (!read_table(data, size, size))
        return false;
    m_data = data;
    return true;
}

bool bitmap_font_file::read_table(const uint8_t* data, size_t size, size_t file_size)
{
    *this = bitmap_font_file();
    if (!data || size < kHeaderSize || size > file_size)
        return false;
    const uint32_t count = be32(data + 12);
    const uint32_t width = be32(data + 16);
    const uint32_t height = be32(data + 20);
    if (count > kMaxGlyphs || width == 0 || height == 0 || width > kMaxCellSide || height > kMaxCellSide)
        return false;
    // Header plus count + 1 offsets: 2 glyphs need (2 + 11) * 4 = 52 bytes, which is 40 + 3 * 4.
    // The extra offset marks the end of the last record.
    const size_t table = (static_cast<size_t>(count) + 11) * 4;
    if (size < table)
        return false;
    array<uint32_t> offsets(count + 1);
    for (uint32_t i = 0; i <= count; ++i)
    {
        offsets[i] = be32(data + kHeaderSize + i * 4);
        // Offsets count from the start of the file and are checked against its full size, as size
        // may cover just the table. They may repeat but not fall, which keeps record lengths from
        // going negative.
        if (offsets[i] < table || offsets[i] > file_size || (i > 0 && offsets[i] < offsets[i - 1]))
            return false;
    }
    m_size = file_size;
    m_glyph_count = count;
    m_cell_width = width;
    m_cell_height = height;
    m_ascent = be32(data + 24);
    m_font_size = be32(data + 28);
    m_extra_advance = be32(data + 32);
    m_first_code = be32(data + 36);
    m_offsets = std::move(offsets);
    return true;
}

bool bitmap_font_file::get_record(uint32_t code, uint32_t* offset, uint32_t* end) const
{
    if (!has_glyph(code))
        return false;
    const uint32_t i = code - m_first_code;
    *offset = m_offsets[i];
    *end = m_offsets[i + 1];
    return true;
}

// The font size cancels out, so any non-zero size gives about 51.2 (1024 / 20).
float bitmap_font_file::get_unit_scale() const
{
    if (m_font_size == 0)
        return 0.f;
    const float size = static_cast<float>(m_font_size);
    return size * kUnitsPerEm / (size * kTwipsPerPixel);
}

bool bitmap_font_file::has_glyph(uint32_t code) const
{
    // The first test keeps the unsigned subtraction from wrapping. With first code 32 and 96
    // glyphs, codes 32 to 127 pass.
    if (code < m_first_code || code - m_first_code >= m_glyph_count)
        return false;
    const uint32_t i = code - m_first_code;
    // Two equal offsets mean an empty record, reported as no glyph.
    return m_offsets[i + 1] > m_offsets[i];
}

bool bitmap_font_file::decode_glyph(uint32_t code, array<uint32_t>& pixels, int* x0, int* x1) const
{
    uint32_t offset = 0, end = 0;
    if (!m_data || !get_record(code, &offset, &end))
        return false;
    return decode_record(m_data + offset, end - offset, m_cell_width, m_cell_height, pixels, x0, x1);
}

// Unpacks one cell of width * height pixels. On failure x0, x1 and part of pixels may already be
// written, so callers should use them only after true.
bool bitmap_font_file::decode_record(const uint8_t* record, size_t size, uint32_t width, uint32_t height,
                                     array<uint32_t>& pixels, int* x0, int* x1)
{
    const uint8_t* p = record;
    const uint8_t* end = record + size;
    if (!record || size < kGlyphHeaderSize)
        return false;
    if (x0)
        *x0 = p[0] << 8 | p[1];
    if (x1)
        *x1 = p[2] << 8 | p[3];
    p += kGlyphHeaderSize;
    const size_t total = static_cast<size_t>(width) * height;
    pixels.assign(total, 0);
    size_t filled = 0;
    while (filled < total)
    {
        if (p >= end)
            return false;
        const uint8_t control = *p++;
        // The low seven bits hold the count less one: 0x82 repeats one pixel 3 times, while 0x02
        // is followed by 3 separate pixels, 12 bytes.
        const size_t n = (control & 0x7F) + 1u;
        // A run may cross rows but must not pass the end of the cell.
        if (n > total - filled)
            return false;
        if (control & kRunBit)
        {
            if (static_cast<size_t>(end - p) < kPixelSize)
                return false;
            const uint32_t pixel = be32(p);
            p += kPixelSize;
            for (size_t k = 0; k < n; ++k)
                pixels[filled++] = pixel;
        }
        else
        {
            if (static_cast<size_t>(end - p) < n * kPixelSize)
                return false;
            for (size_t k = 0; k < n; ++k, p += kPixelSize)
                pixels[filled++] = be32(p);
        }
    }
    return true;
}

} // namespace gameswf
