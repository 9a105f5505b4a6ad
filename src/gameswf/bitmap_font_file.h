// Reader of the game's ".fnt" bitmap font data: the big-endian header, the
// glyph offset table and the run-length packed 32-bit ARGB glyph images, with
// every count, offset and packet bounded by the data.
#pragma once

#include "gameswf/array.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

class bitmap_font_file
{
public:
    // Header and offset table of data (kept by pointer: it must outlive the
    // reader). False when the data is shorter than they are, a count or cell size
    // is beyond the limits, or an offset lies outside the data or before the
    // previous one.
    bool read(const uint8_t* data, size_t size);
    // The same from the header and offset table alone (the first bytes of a
    // file of file_size bytes): offsets are checked against file_size, glyphs
    // are then decoded from records read by the caller (decode_record).
    bool read_table(const uint8_t* table, size_t table_size, size_t file_size);
    // Bytes offset .. end of the record of code; false for a missing glyph.
    bool get_record(uint32_t code, uint32_t* offset, uint32_t* end) const;
    // Decodes one glyph record (ink columns, then packets) into cell width x
    // height pixels; false when the packets end early or run past the image.
    static bool decode_record(const uint8_t* record, size_t size, uint32_t width, uint32_t height,
                              array<uint32_t>& pixels, int* x0, int* x1);

    uint32_t get_glyph_count() const { return m_glyph_count; }
    uint32_t get_cell_width() const { return m_cell_width; }   // pixels
    uint32_t get_cell_height() const { return m_cell_height; } // pixels
    uint32_t get_ascent() const { return m_ascent; }
    uint32_t get_font_size() const { return m_font_size; }
    uint32_t get_extra_advance() const { return m_extra_advance; }
    uint32_t get_first_code() const { return m_first_code; }
    // size x 1024 / (size x 20): 51.2 for any non-zero size, 0 for size 0.
    float get_unit_scale() const;
    // Bytes of the header and the offset table: (count + 11) x 4.
    size_t get_table_size() const { return (static_cast<size_t>(m_glyph_count) + 11) * 4; }
    // True when the font has a non-empty record for code.
    bool has_glyph(uint32_t code) const;

    // Decodes the glyph of code into pixels (cell width x height ARGB words,
    // row-major) with its ink columns. False for a missing glyph, or a record
    // whose packets end before the image is full or run past it.
    bool decode_glyph(uint32_t code, array<uint32_t>& pixels, int* x0, int* x1) const;

    static constexpr uint32_t kMaxGlyphs = 65536;
    static constexpr uint32_t kMaxCellSide = 512; // pixels

private:
    const uint8_t* m_data = nullptr; // null after read_table
    size_t m_size = 0;
    uint32_t m_glyph_count = 0, m_cell_width = 0, m_cell_height = 0, m_ascent = 0, m_font_size = 0;
    uint32_t m_extra_advance = 0, m_first_code = 0;
    array<uint32_t> m_offsets; // glyph count + 1 entries, checked
};

} // namespace gameswf
