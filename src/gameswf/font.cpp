/*
 * Reads glyph outlines, character codes and metrics from font tags and answers lookups on them.
 * Either read takes all of it from one tag, or read_outlines stores the shapes and read_info adds
 * their codes later. Glyphs, codes, advances and bounds are parallel arrays indexed by glyph
 * number, and a map leads from a code to that number. read_info and read_align_zones size their
 * work by the glyphs already loaded, so they must come after them. Much damage costs only the part
 * it touches, with a log message.
 */
#include "gameswf/font.h"

#include "gameswf/stream.h"

namespace gameswf
{

namespace
{
constexpr int kTagDefineFont3 = 75;

enum font_flags
{
    FLAG_BOLD = 0x01,
    FLAG_ITALIC = 0x02,
    FLAG_WIDE_CODES = 0x04,
    FLAG_WIDE_OFFSETS = 0x08,
    FLAG_ANSI = 0x10,
    FLAG_SMALL_TEXT = 0x20,
    FLAG_SHIFT_JIS = 0x40,
    FLAG_HAS_LAYOUT = 0x80,
};
} // namespace

bool font::read(stream& in, int tag_type)
{
    m_font3 = tag_type == kTagDefineFont3;
    const int flags = in.read_u8();
    m_bold = flags & FLAG_BOLD;
    m_italic = flags & FLAG_ITALIC;
    m_wide_codes = flags & FLAG_WIDE_CODES;
    m_wide_offsets = flags & FLAG_WIDE_OFFSETS;
    m_ansi = flags & FLAG_ANSI;
    m_small_text = flags & FLAG_SMALL_TEXT;
    m_shift_jis = flags & FLAG_SHIFT_JIS;
    m_has_layout = flags & FLAG_HAS_LAYOUT;
    m_language = in.read_u8();
    m_name = in.read_string_with_length(in.read_u8());
    const size_t count = in.read_u16();
    if (in.failed())
        return false;
    if (count == 0 && in.get_remaining() == 0)
        return true; // a font without glyphs may end after its count

    // Offsets count from the start of the offset table; the last one is the
    // code table's. A broken table drops only what it locates: the glyph
    // outlines, or (when the code table cannot be found) every glyph.
    const size_t table_start = in.get_position();
    const size_t tag_size = in.get_tag_end_position() - table_start;
    const size_t offset_size = m_wide_offsets ? 4 : 2;
    // The table has one more entry than there are glyphs: 3 glyphs with wide offsets need 4 * 4 =
    // 16 bytes. Dropping the glyphs still counts as success, so the font stays usable without
    // them.
    if (tag_size / offset_size < count + 1)
    {
        log_msg("error: font %d: the offset table of %zu glyphs runs past the tag, glyphs dropped\n",
                get_id(), count);
        in.skip_bytes(in.get_remaining());
        return !in.failed();
    }
    array<size_t> offsets(count + 1);
    for (size_t i = 0; i <= count; ++i)
        offsets[i] = m_wide_offsets ? in.read_u32() : in.read_u16();
    const size_t table_size = in.get_position() - table_start;
    // Offsets may not point back into the offset table itself. One equal to tag_size is accepted,
    // as it marks an empty range at the end.
    const auto inside = [&](size_t offset) { return offset >= table_size && offset <= tag_size; };
    bool outlines_ok = true;
    // Neighbouring offsets may be equal, which means an empty glyph; a decreasing pair would give
    // a negative length below.
    for (size_t i = 0; i <= count && outlines_ok; ++i)
        outlines_ok = inside(offsets[i]) && (i == 0 || offsets[i] >= offsets[i - 1]);
    if (!inside(offsets[count]))
    {
        log_msg("error: font %d: the code table offset lies outside the tag, glyphs dropped\n", get_id());
        in.skip_bytes(in.get_remaining());
        return !in.failed();
    }
    if (!outlines_ok)
        log_msg("error: font %d: glyph offsets out of order or outside the tag, outlines dropped\n",
                get_id());
    // The stream now stands just after the table, so going back by its size gives the address the
    // offsets count from.
    const uint8_t* table = in.get_data_at_position() - table_size;
    for (size_t i = 0; i < count; ++i)
    {
        smart_ptr<shape_character_def> glyph = new shape_character_def(0);
        // A glyph without a usable outline still gets an empty definition, because its slot keeps
        // the later glyphs in line with their codes.
        if (outlines_ok && offsets[i + 1] > offsets[i])
        {
            // Each glyph is read inside its own range of the tag.
            stream glyph_in(table + offsets[i], offsets[i + 1] - offsets[i]);
            if (!glyph->read_glyph(glyph_in))
            {
                log_msg("error: font %d: glyph %zu is cut, its outline dropped\n", get_id(), i);
                // A new definition replaces the half-read one, so no partial outline is kept.
                glyph = new shape_character_def(0);
            }
        }
        m_glyphs.push_back(glyph);
    }
    // The distance cannot be negative: the code table offset was checked to lie at or after the
    // end of the offset table, where the stream still stands, the glyphs having been read through
    // streams of their own.
    in.skip_bytes(table_start + offsets[count] - in.get_position());
    // DefineFont3 codes take two bytes whatever the flag says.
    const bool wide = m_wide_codes || m_font3;
    const size_t code_size = wide ? 2 : 1;
    if (in.get_remaining() / code_size < count)
    {
        log_msg("error: font %d: the code table runs past the tag, glyphs dropped\n", get_id());
        m_glyphs.clear();
        in.skip_bytes(in.get_remaining());
        return !in.failed();
    }
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t code = wide ? in.read_u16() : in.read_u8();
        m_codes.push_back(code);
        // emplace keeps an existing entry, so when a code occurs twice the first glyph answers for
        // it.
        m_code_to_glyph.emplace(code, static_cast<int>(i));
    }
    if (m_has_layout)
        read_layout(in, count, wide);
    return !in.failed();
}

bool font::read_outlines(stream& in)
{
    // The first offset tells the size of the offset table, hence the count.
    const size_t table_start = in.get_position();
    const size_t tag_size = in.get_remaining();
    if (tag_size == 0)
        return !in.failed(); // no glyphs
    const size_t first = in.read_u16();
    // The table holds two bytes per glyph and the first glyph follows it directly, so a first
    // offset of 6 means 3 glyphs. An odd value or one below 2 cannot be a table size.
    if (in.failed() || first < 2 || first % 2 != 0 || first > tag_size)
    {
        log_msg("error: font %d: the glyph offset table is cut\n", get_id());
        return false;
    }
    const size_t count = first / 2;
    array<size_t> offsets;
    offsets.push_back(first);
    for (size_t i = 1; i < count; ++i)
        offsets.push_back(in.read_u16());
    // The end of the tag serves as a closing offset, so the last glyph gets its length like the
    // others.
    offsets.push_back(tag_size);
    for (size_t i = 1; i <= count; ++i)
        if (offsets[i] < offsets[i - 1] || offsets[i] > tag_size)
        {
            log_msg("error: font %d: glyph offsets out of order or outside the tag\n", get_id());
            return false;
        }
    const uint8_t* table = in.get_data_at_position() - (in.get_position() - table_start);
    for (size_t i = 0; i < count; ++i)
    {
        smart_ptr<shape_character_def> glyph = new shape_character_def(0);
        stream glyph_in(table + offsets[i], offsets[i + 1] - offsets[i]);
        // Equal offsets are an empty glyph and not an error. A cut outline ends the read here,
        // with the glyphs before it kept.
        if (offsets[i + 1] > offsets[i] && !glyph->read_glyph(glyph_in))
        {
            log_msg("error: font %d: glyph %zu is cut\n", get_id(), i);
            return false;
        }
        m_glyphs.push_back(glyph);
        // This tag carries no codes. The zeros keep m_codes as long as m_glyphs, which read_info
        // relies on when it writes by index.
        m_codes.push_back(0);
    }
    in.skip_bytes(in.get_remaining());
    return !in.failed();
}

bool font::read_info(stream& tag, int tag_type)
{
    stream in(tag.get_data_at_position(), tag.get_remaining()); // a cut info costs only itself
    // The outer tag is consumed at once, so it ends up at its end whether or not the info turns
    // out to be readable.
    tag.skip_bytes(tag.get_remaining());
    enum info_flags
    {
        INFO_WIDE_CODES = 0x01,
        INFO_BOLD = 0x02,
        INFO_ITALIC = 0x04,
        INFO_ANSI = 0x08,
        INFO_SHIFT_JIS = 0x10,
        INFO_SMALL_TEXT = 0x20,
    };
    constexpr int kTagDefineFontInfo2 = 62;
    const tu_string name = in.read_string_with_length(in.read_u8());
    const int flags = in.read_u8();
    const int language = tag_type == kTagDefineFontInfo2 ? in.read_u8() : 0;
    const bool wide = (flags & INFO_WIDE_CODES) || tag_type == kTagDefineFontInfo2;
    // Checked before any member is changed, so a cut info leaves the font's earlier name, style
    // and codes in place.
    if (in.failed() || in.get_remaining() / (wide ? 2 : 1) < m_glyphs.size())
    {
        log_msg("error: font %d: the font info is cut\n", get_id());
        return false;
    }
    m_name = name;
    m_bold = flags & INFO_BOLD;
    m_italic = flags & INFO_ITALIC;
    m_ansi = flags & INFO_ANSI;
    m_shift_jis = flags & INFO_SHIFT_JIS;
    m_small_text = flags & INFO_SMALL_TEXT;
    m_wide_codes = wide;
    m_language = language;
    // The old codes are replaced as a whole; entries left in the map would still lead to glyphs
    // under codes they no longer have.
    m_code_to_glyph.clear();
    for (size_t i = 0; i < m_glyphs.size(); ++i)
    {
        const uint16_t code = wide ? in.read_u16() : in.read_u8();
        m_codes[i] = code;
        m_code_to_glyph.emplace(code, static_cast<int>(i));
    }
    return !in.failed();
}

void font::read_layout(stream& in, size_t count, bool wide)
{
    // The layout is read from a copy of the rest of the tag so that a cut
    // table costs only the layout (or only the kerning pairs that are cut).
    stream rest(in.get_data_at_position(), in.get_remaining());
    in.skip_bytes(in.get_remaining());
    m_ascent = rest.read_u16();
    m_descent = rest.read_u16();
    m_leading = rest.read_s16();
    for (size_t i = 0; i < count && !rest.failed(); ++i)
        m_advances.push_back(rest.read_s16());
    for (size_t i = 0; i < count && !rest.failed(); ++i)
    {
        m_bounds.push_back(read_rect(rest));
        // Rectangles are packed in bits, and each one starts on a byte boundary.
        rest.align();
    }
    const size_t kernings = rest.read_u16();
    if (rest.failed())
    {
        log_msg("error: font %d: the layout runs past the tag, layout dropped\n", get_id());
        // Part of the layout may have been stored by now. Clearing it all makes get_advance answer
        // 0 for every glyph instead of only for the missing ones.
        m_has_layout = false;
        m_ascent = m_descent = m_leading = 0.f;
        m_advances.clear();
        m_bounds.clear();
        return;
    }
    // A pair is two codes and a 16-bit adjustment: 2 + 2 + 2 bytes with wide codes, 1 + 1 + 2
    // without.
    const size_t record_size = wide ? 6 : 4;
    size_t kept = kernings;
    if (rest.get_remaining() / record_size < kernings)
    {
        // Only whole records count: 20 bytes of wide records give 20 / 6 = 3 pairs.
        kept = rest.get_remaining() / record_size;
        log_msg("error: font %d: the kerning table runs past the tag, %zu of %zu pairs kept\n", get_id(),
                kept, kernings);
    }
    for (size_t i = 0; i < kept; ++i)
    {
        const uint32_t left = wide ? rest.read_u16() : rest.read_u8();
        const uint32_t right = wide ? rest.read_u16() : rest.read_u8();
        const float adjust = rest.read_s16();
        // Both codes share one key, the left one in the upper half: 65 and 86 give 65 * 65536 + 86
        // = 4259926. get_kerning_adjustment must build it the same way. The first of two equal
        // pairs wins.
        m_kerning.emplace(left << 16 | right, adjust);
    }
}

bool font::read_align_zones(stream& in)
{
    // The hint is in the top two bits of the byte: 0x80 gives 2.
    m_csm_table_hint = static_cast<int>(in.read_u8() >> 6);
    m_align_zones.clear();
    // The loop also ends when the tag does, so there may be fewer zone entries than glyphs.
    for (size_t i = 0; i < m_glyphs.size() && in.get_remaining() > 0 && !in.failed(); ++i)
    {
        glyph_align_zones z;
        const int zones = in.read_u8();
        // Zones past the second are read and dropped, because the mask byte follows the last of
        // them.
        for (int k = 0; k < zones && !in.failed(); ++k)
        {
            align_zone a;
            a.m_position = in.read_half();
            a.m_range = in.read_half();
            if (k == 0)
                z.m_x = a;
            else if (k == 1)
                z.m_y = a;
        }
        z.m_mask = in.read_u8() & 0x03;
        m_align_zones.push_back(z);
    }
    if (in.failed())
        return false;
    // Set only after a complete read; after a failure, the zones read so far stay in the array
    // without this flag.
    m_has_align_zones = true;
    return true;
}

// Gives -1 for an unknown code, which the getters by index accept and answer with null or 0.
int font::get_glyph_index(uint16_t code) const
{
    const auto it = m_code_to_glyph.find(code);
    return it == m_code_to_glyph.end() ? -1 : it->second;
}

uint16_t font::get_code(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_codes.size() ? m_codes[static_cast<size_t>(index)]
                                                                     : 0;
}

// The pointer is borrowed: the font's smart pointer keeps the glyph, so a caller that outlives the
// font needs a reference of its own.
shape_character_def* font::get_glyph(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_glyphs.size()
               ? m_glyphs[static_cast<size_t>(index)].get_ptr()
               : nullptr;
}

float font::get_advance(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_advances.size()
               ? m_advances[static_cast<size_t>(index)]
               : 0.f;
}

// Takes character codes, not glyph indexes. A pair without an entry needs no adjustment and gives
// 0.
float font::get_kerning_adjustment(uint16_t left, uint16_t right) const
{
    const auto it = m_kerning.find(static_cast<uint32_t>(left) << 16 | right);
    return it == m_kerning.end() ? 0.f : it->second;
}

} // namespace gameswf
