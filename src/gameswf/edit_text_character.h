// A placed text field: its UTF-8 text, set plain or as the HTML subset the
// menus use (<font color> and <font size>, nested, <br>, <p>, <b>, <i>,
// entities), laid out in lines against the movie's glyph source and drawn as
// glyph quads; "text" and "htmlText" for ActionScript.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/glyph_record.h"
#include "gameswf/render_cache.h"
#include "gameswf/swf_records.h"

#include <cstdint>

namespace gameswf
{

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

    edit_text_character* to_edit_text() override { return this; }
    const edit_text_character_def& get_text_definition() const { return *m_text_def; }

    // UTF-8; with html true the text is read as HTML.
    void set_text(const char* text, bool html);
    const tu_string& get_text() const { return m_text; } // without the HTML markup
    tu_string get_html_text() const;

    // The laid-out glyphs (laid out again after a text change).
    const array<text_glyph>& get_glyphs();
    int get_line_count();

    // Display (edit_text_display.cpp): deferred while text buffering is on,
    // otherwise draw_text.
    void display(display_context& context) override;
    // Draws the field now (text buffering calls it for the deferred fields):
    // border and background, the text passes of its filters (or the replay of
    // its render cache), the plain pass, the caret and its display callback.
    void draw_text(render_handler& handler);
    // The caret: a red line from the end of the text down by the text height
    // (drawn only while shown; back ends that draw only 5-point line strips
    // do not show it).
    void show_cursor(render_handler& handler);
    void set_cursor_visible(bool visible) { m_cursor_visible = visible; }
    bool get_cursor_visible() const { return m_cursor_visible; }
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
    bool get_property(const tu_string& name, as_value* out) override;
    bool set_property(const tu_string& name, const as_value& value) override;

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
    const tu_string& get_font_name() const;
    // One pass of the glyphs: colour replaces each glyph's (null keeps them),
    // filter baked into TrueType glyphs, shifted by (dx, dy) pixels.
    void draw_pass(render_handler& handler, const rgba* color, const filter_info& filter, float dx, float dy);
    void draw_border(render_handler& handler);

    edit_text_character_def* m_text_def; // held by the base
    tu_string m_text;                    // plain
    tu_string m_html;                    // as set, when set as HTML
    bool m_is_html = false;
    array<text_run> m_runs;
    array<text_glyph> m_glyphs;
    int m_line_count = 0;
    bool m_layout_valid = false;
    uint64_t m_text_version = 0;
    bool m_cursor_visible = false;
    render_cache m_render_cache;
};

} // namespace gameswf
