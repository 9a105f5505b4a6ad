// A static text of a movie (DefineText and DefineText2): its bounds, the text
// matrix and the text records, each a run of glyphs of one font, colour and
// height from a pen position.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character_def.h"
#include "gameswf/font.h"
#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_records.h"
#include "gameswf/tu_string.h"

namespace gameswf
{

class movie_definition;
class stream;

struct text_glyph_entry
{
    int m_index = 0;        // glyph of the record's font
    float m_advance = 0.f; // twips to the next glyph's pen position
};

struct text_record
{
    smart_ptr<font> m_font;
    rgba m_color;
    float m_x = 0.f, m_y = 0.f; // pen position of the first glyph, twips
    float m_height = 0.f;       // em height, twips
    array<text_glyph_entry> m_glyphs;
};

class text_character_def : public character_def
{
public:
    explicit text_character_def(int id) : character_def(id) {}
    kind get_kind() const override { return TEXT; }

    // The tag after its id (tag_type 11 or 33, colours RGBA). False, with a
    // log line naming the text and the cause, when the records are cut, name
    // a font that is not defined or a glyph past their font, or give glyphs
    // before any font.
    bool read(stream& in, int tag_type, const movie_definition& movie);

    const rect& get_bound() const { return m_bound; }
    const matrix& get_matrix() const { return m_matrix; }
    const array<text_record>& get_records() const { return m_records; }
    // The characters of the glyphs (their fonts' codes) as UTF-8, one per glyph.
    tu_string get_text() const;
    int get_character_count() const;

private:
    rect m_bound;
    matrix m_matrix;
    array<text_record> m_records;
};

} // namespace gameswf
