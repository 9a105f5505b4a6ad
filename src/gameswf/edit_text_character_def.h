// A text field of a movie (DefineEditText): bounds, flags, font, colour,
// layout, the variable it is bound to and its initial text.
#pragma once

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

class edit_text_character_def : public character_def
{
public:
    enum alignment
    {
        ALIGN_LEFT = 0,
        ALIGN_RIGHT = 1,
        ALIGN_CENTER = 2,
        ALIGN_JUSTIFY = 3,
    };

    explicit edit_text_character_def(int id) : character_def(id) {}
    kind get_kind() const override { return EDIT_TEXT; }

    // The tag after its id; the font is looked up in movie (null when missing).
    bool read(stream& in, movie_definition* movie);
    // A field made by createTextField: the bounds (twips), the device font,
    // 12 pixels, black, one line.
    void init_dynamic(const rect& bounds);

    const rect& get_bound() const { return m_rect; }
    const tu_string& get_variable_name() const { return m_variable_name; }
    const tu_string& get_default_text() const { return m_default_text; }
    const tu_string& get_font_class() const { return m_font_class; }
    int get_font_id() const { return m_font_id; }
    font* get_font() const { return m_font.get_ptr(); }
    float get_text_height() const { return m_text_height; }
    const rgba& get_color() const { return m_color; }
    int get_max_length() const { return m_max_length; }
    alignment get_alignment() const { return m_alignment; }
    float get_left_margin() const { return m_left_margin; }
    float get_right_margin() const { return m_right_margin; }
    float get_indent() const { return m_indent; }
    float get_leading() const { return m_leading; }
    bool has_text() const { return m_has_text; }
    bool word_wrap() const { return m_word_wrap; }
    bool multiline() const { return m_multiline; }
    bool password() const { return m_password; }
    bool readonly() const { return m_readonly; }
    bool auto_size() const { return m_auto_size; }
    bool no_select() const { return m_no_select; }
    bool border() const { return m_border; }
    bool was_static() const { return m_was_static; }
    bool html() const { return m_html; }
    bool use_outlines() const { return m_use_outlines; }

private:
    rect m_rect; // twips
    tu_string m_variable_name, m_default_text, m_font_class;
    int m_font_id = -1; // -1 without a font
    smart_ptr<font> m_font;
    float m_text_height = 0.f; // twips
    rgba m_color;              // white without a colour
    int m_max_length = 0;      // 0: no limit
    alignment m_alignment = ALIGN_LEFT;
    float m_left_margin = 0.f, m_right_margin = 0.f, m_indent = 0.f, m_leading = 0.f; // twips
    bool m_has_text = false, m_word_wrap = false, m_multiline = false, m_password = false, m_readonly = false;
    bool m_auto_size = false, m_no_select = false, m_border = false, m_was_static = false, m_html = false;
    bool m_use_outlines = false;
};

} // namespace gameswf
