#include "gameswf/text_character_def.h"

#include "gameswf/movie_definition.h"
#include "gameswf/stream.h"
#include "gameswf/utf8.h"

namespace gameswf
{

namespace
{
constexpr int kTagDefineText2 = 33;

enum record_flags
{
    RECORD_TYPE = 0x80, // set on every text record; a 0 byte ends them
    HAS_FONT = 0x08,
    HAS_COLOR = 0x04,
    HAS_Y_OFFSET = 0x02,
    HAS_X_OFFSET = 0x01,
};
} // namespace

bool text_character_def::read(stream& tag, int tag_type, const movie_definition& movie)
{
    // The records are read from a copy of the rest of the tag, so that a cut
    // text costs only itself.
    stream in(tag.get_data_at_position(), tag.get_remaining());
    tag.skip_bytes(tag.get_remaining());
    const auto refuse = [&](const char* cause)
    {
        log_msg("error: text %d: %s, text not defined\n", get_id(), cause);
        m_records.clear();
        return false;
    };
    m_bound = read_rect(in);
    in.align();
    m_matrix = read_matrix(in);
    in.align();
    const int glyph_bits = in.read_u8();
    const int advance_bits = in.read_u8();
    if (in.failed())
        return refuse("the header is cut");
    if (glyph_bits > 32 || advance_bits > 32)
        return refuse("glyph entries wider than 32 bits");

    text_record style; // font, colour, height and pen carry over between records
    for (;;)
    {
        const int flags = in.read_u8();
        if (in.failed())
            return refuse("the text records are cut");
        if (flags == 0)
            break;
        if (!(flags & RECORD_TYPE))
            return refuse("a text record of an unknown type");
        if (flags & HAS_FONT)
        {
            const int font_id = in.read_u16();
            if (in.failed())
                return refuse("the text records are cut");
            font* f = movie.get_font(font_id);
            if (!f)
            {
                log_msg("error: text %d: font %d is not defined, text not defined\n", get_id(), font_id);
                m_records.clear();
                return false;
            }
            style.m_font = f;
        }
        if (flags & HAS_COLOR)
            style.m_color = tag_type == kTagDefineText2 ? read_rgba(in) : read_rgb(in);
        if (flags & HAS_X_OFFSET)
            style.m_x = in.read_s16();
        if (flags & HAS_Y_OFFSET)
            style.m_y = in.read_s16();
        if (flags & HAS_FONT)
            style.m_height = in.read_u16();
        const int count = in.read_u8();
        if (in.failed())
            return refuse("the text records are cut");
        text_record record = style;
        record.m_glyphs.clear();
        for (int i = 0; i < count; ++i)
        {
            text_glyph_entry entry;
            entry.m_index = static_cast<int>(in.read_uint(glyph_bits));
            entry.m_advance = static_cast<float>(in.read_sint(advance_bits));
            if (in.failed())
                return refuse("the text records are cut");
            if (!style.m_font)
                return refuse("glyphs before any font");
            if (entry.m_index >= style.m_font->get_glyph_count())
            {
                log_msg("error: text %d: glyph %d is past the %d glyphs of font %d, text not defined\n", get_id(),
                        entry.m_index, style.m_font->get_glyph_count(), style.m_font->get_id());
                m_records.clear();
                return false;
            }
            record.m_glyphs.push_back(entry);
            style.m_x += entry.m_advance; // the next record goes on from here without its own x
        }
        in.align();
        m_records.push_back(record);
    }
    return true;
}

tu_string text_character_def::get_text() const
{
    tu_string out;
    for (const text_record& r : m_records)
        for (const text_glyph_entry& g : r.m_glyphs)
            append_utf8(out, r.m_font->get_code(g.m_index));
    return out;
}

int text_character_def::get_character_count() const
{
    int count = 0;
    for (const text_record& r : m_records)
        count += static_cast<int>(r.m_glyphs.size());
    return count;
}

} // namespace gameswf
