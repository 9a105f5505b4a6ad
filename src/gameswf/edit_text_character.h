// A placed text field: its UTF-8 text, set plain or as the HTML subset the
// menus use (<font color> and <font size>, nested, <br>, <p>, <b>, <i>,
// entities), laid out in lines against the movie's glyph source and drawn as
// glyph quads; its TextField properties for ActionScript (text, htmlText,
// textColor, textWidth, variable, ...) and its text format; bound to the
// variable its definition names: the field shows the variable's value and a
// text set on the field goes to the variable.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/glyph_record.h"
#include "gameswf/render_cache.h"
#include "gameswf/swf_records.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

class as_style_sheet;

// One laid-out character.
struct text_glyph
{
    uint32_t m_code = 0;
    float m_x = 0.f, m_y = 0.f; // pen position on the baseline, twips in the field
    float m_size = 0.f;         // em height, twips
    float m_advance = 0.f;      // twips
    rgba m_color;
    bool m_bold = false, m_italic = false;
    int m_line = 0;
};

class edit_text_character : public character
{
public:
    edit_text_character(edit_text_character_def* def, movie_definition* movie, root* owner, character* parent,
                        int depth);
    // Fields come and go with their frames: their blocks are kept for reuse.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    ~edit_text_character() override;

    edit_text_character* to_edit_text() override { return this; }
    const edit_text_character_def& get_text_definition() const { return *m_text_def; }

    // UTF-8; with html true the text is read as HTML. A bound variable gets the text.
    void set_text(const char* text, bool html);
    const tu_string& get_text() const { return m_text; } // without the HTML markup
    tu_string get_html_text() const;

    // The laid-out glyphs (laid out again after a text change).
    const array<text_glyph>& get_glyphs();
    int get_line_count();

    // The default format of the field's text (TextField.setTextFormat and
    // textColor change it; the text is laid out again).
    struct text_format
    {
        rgba m_color;
        float m_size = 0.f; // twips
        bool m_bold = false, m_italic = false, m_underline = false;
        tu_string m_font; // empty: the definition's
        int m_align = 0;  // edit_text_character_def::alignment
        float m_left_margin = 0.f, m_right_margin = 0.f, m_indent = 0.f, m_leading = 0.f; // twips
    };
    const text_format& get_format() const { return m_format; }
    void set_format(const text_format& format);

    // The variable the field shows (a name relative to the field's timeline,
    // or a path); empty when unbound.
    const tu_string& get_variable() const { return m_variable; }
    void set_variable(const tu_string& variable);
    // Takes a changed value of the bound variable into the field (also done
    // every frame and before the field is read or drawn).
    void update_from_variable();

    void advance() override;
    // Display (edit_text_display.cpp): deferred while text buffering is on,
    // otherwise draw_text.
    void display(display_context& context) override;
    // Draws the field now (text buffering calls it for the deferred fields):
    // border and background, the text passes of its filters (or the replay of
    // its render cache), the plain pass, the caret and its display callback.
    void draw_text(render_handler& handler);
    // Draws the field's border and background and its text passes under
    // world and cx (its own placement does not count): BitmapData.draw. No
    // render cache, caret or display callback.
    void draw_text_into(render_handler& handler, const matrix& world, const cxform& cx);
    // The caret: a red line from the end of the text down by the text height
    // (drawn only while shown; back ends that draw only 5-point line strips
    // do not show it).
    void show_cursor(render_handler& handler);
    void set_cursor_visible(bool visible) { m_cursor_visible = visible; }
    bool get_cursor_visible() const { return m_cursor_visible; }
    // The style sheet the HTML text takes its tags' styles from (null: none);
    // setting it reads the HTML text again.
    void set_style_sheet(as_style_sheet* sheet);

    // The format of the characters [begin, end) (clamped to the text): a
    // field is set when every character has the same (the text's new format
    // for an empty range).
    struct range_format
    {
        float m_size = 0.f; // twips
        rgba m_color;
        bool m_bold = false, m_italic = false;
        bool m_has_size = false, m_has_color = false, m_has_bold = false, m_has_italic = false;
    };
    range_format get_range_format(int begin, int end) const;
    // The fields of f that are set, given to the characters [begin, end).
    void set_range_format(int begin, int end, const range_format& f);
    // The characters [begin, end) replaced by plain text formatted as the
    // character before them; the caret goes after it, the bound variable
    // takes the new text.
    void replace_range(int begin, int end, const tu_string& text);
    int get_char_count() const { return static_cast<int>(m_runs.size()); }

    // The selected characters [begin, end) (Selection, replaceSel), clamped
    // to the text; both are the caret when nothing is selected.
    int get_selection_begin() const { return m_selection_begin; }
    int get_selection_end() const { return m_selection_end; }
    void set_selection(int begin, int end);
    // Moves on at every set_text (render caches compare it).
    uint64_t get_text_version() const { return m_text_version; }
    // The filters drawn as text passes: the field's own, or those of the
    // nearest ancestor clip that has any.
    const array<filter>& get_text_filters() const;
    render_cache& get_render_cache() { return m_render_cache; }
    rect get_bound() const override;
    bool hit_test_local(float x, float y) const override;

    static constexpr float kDefaultAdvance = 0.5f; // of the size, without a glyph source
    static constexpr float kDefaultAscent = 0.8f;  // of the size
    static constexpr float kDefaultDescent = 0.2f;

protected:
    bool get_property(const as_name& name, as_value* out) override;
    bool set_property(const as_name& name, const as_value& value) override;

private:
    struct text_run
    {
        uint32_t m_code;
        float m_size; // twips
        rgba m_color;
        bool m_bold, m_italic;
    };
    void parse_plain(const tu_string& text);
    void parse_html(const tu_string& text);
    void layout();
    void replace_text(const tu_string& text, bool html); // without the variable
    void replace_text(const char* text, size_t size, bool html);
    // The clip holding the bound variable and the variable's name there.
    character* variable_holder(tu_string* member);
    void write_variable();
    const tu_string& get_font_name() const;
    // The passes of the text filters (or of the nearest filtered ancestor's)
    // and the plain pass, under the field's matrix world and colours cx.
    void draw_passes(render_handler& handler, const matrix& world, const cxform& cx);
    // One pass of the glyphs: colour replaces each glyph's (null keeps them),
    // filter baked into TrueType glyphs, shifted by (dx, dy) pixels.
    void draw_pass(render_handler& handler, const matrix& world, const cxform& cx, const rgba* color,
                   const filter_info& filter, float dx, float dy);
    void draw_border(render_handler& handler, const matrix& world, const cxform& cx);

    edit_text_character_def* m_text_def; // held by the base
    tu_string m_text;                    // plain
    tu_string m_html;                    // as set, when set as HTML
    bool m_is_html = false;
    array<text_run> m_runs;
    array<text_glyph> m_glyphs;
    int m_line_count = 0;
    bool m_layout_valid = false;
    text_format m_format;
    tu_string m_variable;
    tu_string m_variable_text; // the variable's value as last shown
    bool m_variable_seen = false;
    bool m_updating = false; // inside update_from_variable
    // TextField properties kept for scripts (the drawing reads the definition).
    struct field_state
    {
        bool m_selectable = true, m_border = false, m_background = false;
        uint32_t m_border_color = 0x000000, m_background_color = 0xFFFFFF;
        tu_string m_auto_size = "none", m_type = "dynamic";
        int m_max_chars = 0; // 0: none
        bool m_word_wrap = false, m_multiline = false, m_password = false, m_embed_fonts = false;
        bool m_condense_white = false;
    } m_state;
    uint64_t m_text_version = 0;
    bool m_cursor_visible = false;
    int m_selection_begin = 0, m_selection_end = 0; // characters
    smart_ptr<as_style_sheet> m_style_sheet;
    render_cache m_render_cache;

    // Kept from one change of the text to the next for their storage (a
    // steady field allocates nothing). A change made while one is parsed
    // (a style sheet's getter may set the text) uses its own.
    struct html_style
    {
        float m_size;
        rgba m_color;
        bool m_bold, m_italic;
        bool m_hidden; // a style sheet's display: none
    };
    struct layout_line // glyph index range, with its width and height
    {
        size_t m_first, m_end;
        float m_width, m_ascent, m_descent;
    };
    bool m_parsing = false;
    tu_string m_source;
    array<html_style> m_styles;
    array<layout_line> m_lines;
};

} // namespace gameswf
