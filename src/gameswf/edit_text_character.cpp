#include "gameswf/edit_text_character.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/builtins/as_style_sheet.h"
#include "gameswf/geometry.h"
#include "gameswf/glyph_source.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/spare_storage.h"
#include "gameswf/utf8.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace gameswf
{

namespace
{
constexpr int kMaxFontNesting = 64;
const tu_string kDefaultFontName = "_sans";

bool iequals(const tu_string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value of an attribute inside a tag's text ("color='#FF0000' size=\"80%\"").
bool find_attribute(const tu_string& tag, const char* name, tu_string* value)
{
    const size_t n = std::strlen(name);
    size_t pos = 0;
    while (pos < tag.size())
    {
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos])))
            ++pos;
        const size_t key_start = pos;
        while (pos < tag.size() && tag[pos] != '=' && !std::isspace(static_cast<unsigned char>(tag[pos])))
            ++pos;
        const tu_string key = tag.substr(key_start, pos - key_start);
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos])))
            ++pos;
        if (pos >= tag.size() || tag[pos] != '=')
        {
            if (pos == key_start)
                ++pos;
            continue;
        }
        ++pos;
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos])))
            ++pos;
        tu_string v;
        if (pos < tag.size() && (tag[pos] == '\'' || tag[pos] == '"'))
        {
            const char quote = tag[pos++];
            const size_t end = tag.find(quote, pos);
            v = tag.substr(pos, end == tu_string::npos ? tu_string::npos : end - pos);
            pos = end == tu_string::npos ? tag.size() : end + 1;
        }
        else
        {
            const size_t start = pos;
            while (pos < tag.size() && !std::isspace(static_cast<unsigned char>(tag[pos])))
                ++pos;
            v = tag.substr(start, pos - start);
        }
        if (key.size() == n && iequals(key, name))
        {
            *value = v;
            return true;
        }
    }
    return false;
}

bool parse_color(const tu_string& text, rgba* out)
{
    const char* s = text.c_str();
    if (*s == '#')
        ++s;
    else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s += 2;
    if (std::strlen(s) != 6)
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s, &end, 16);
    if (!end || *end)
        return false;
    out->m_r = static_cast<uint8_t>(v >> 16);
    out->m_g = static_cast<uint8_t>(v >> 8);
    out->m_b = static_cast<uint8_t>(v);
    return true;
}

// "80%" of the enclosing size, "+2" / "-2" pixels relative to it, "12" pixels.
float parse_size(const tu_string& text, float current)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
        return current;
    float size = current;
    if (*end == '%')
        size = static_cast<float>(current * v / 100.0);
    else if (text[0] == '+' || text[0] == '-')
        size = current + static_cast<float>(v) * kTwipsPerPixel;
    else
        size = static_cast<float>(v) * kTwipsPerPixel;
    return size > 0.f ? size : current;
}

uint32_t decode_entity(const tu_string& name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (name == "nbsp")
        return 0xA0;
    if (name.size() > 1 && name[0] == '#')
    {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        char* end = nullptr;
        const unsigned long v = std::strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
        if (end && !*end && v > 0 && v <= 0x10FFFF)
            return static_cast<uint32_t>(v);
    }
    return 0;
}

void escape_html(const tu_string& text, tu_string& out)
{
    for (char c : text)
    {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '\n')
            out += "<br>";
        else
            out += c;
    }
}
} // namespace

edit_text_character::edit_text_character(edit_text_character_def* def, movie_definition* movie, root* owner,
                                         character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_text_def(def)
{
    spare_arrays<text_run>::take(m_runs);
    spare_arrays<text_glyph>::take(m_glyphs);
    spare_arrays<layout_line>::take(m_lines);
    m_format.m_color = def->get_color();
    m_format.m_size = def->get_text_height();
    m_format.m_align = def->get_alignment();
    m_format.m_left_margin = def->get_left_margin();
    m_format.m_right_margin = def->get_right_margin();
    m_format.m_indent = def->get_indent();
    m_format.m_leading = def->get_leading();
    m_state.m_selectable = !def->no_select();
    m_state.m_border = m_state.m_background = def->border();
    m_state.m_type = def->readonly() ? "dynamic" : "input";
    m_state.m_max_chars = def->get_max_length();
    m_state.m_word_wrap = def->word_wrap();
    m_state.m_multiline = def->multiline();
    m_state.m_password = def->password();
    m_state.m_embed_fonts = def->use_outlines();
    m_state.m_auto_size = def->auto_size() ? "left" : "none";
    if (def->has_text())
        replace_text(def->get_default_text(), def->html());
    m_variable = def->get_variable_name();
    update_from_variable();
}

void edit_text_character::set_selection(int begin, int end)
{
    const int length = static_cast<int>(utf8_to_utf16(m_text).size());
    begin = std::clamp(begin, 0, length);
    end = std::clamp(end, 0, length);
    if (end < begin)
        std::swap(begin, end);
    m_selection_begin = begin;
    m_selection_end = end;
}

edit_text_character::~edit_text_character()
{
    spare_arrays<text_run>::give(m_runs);
    spare_arrays<text_glyph>::give(m_glyphs);
    spare_arrays<layout_line>::give(m_lines);
}

void* edit_text_character::operator new(std::size_t size)
{
    return recycled_blocks<sizeof(edit_text_character)>::allocate(size);
}

void edit_text_character::operator delete(void* p, std::size_t size) noexcept
{
    recycled_blocks<sizeof(edit_text_character)>::release(p, size);
}

void edit_text_character::set_style_sheet(as_style_sheet* sheet)
{
    m_style_sheet = sheet;
    if (m_is_html)
        replace_text(m_html, true);
}

edit_text_character::range_format edit_text_character::get_range_format(int begin, int end) const
{
    range_format f;
    f.m_size = m_format.m_size;
    f.m_color = m_format.m_color;
    f.m_bold = m_format.m_bold;
    f.m_italic = m_format.m_italic;
    f.m_has_size = f.m_has_color = f.m_has_bold = f.m_has_italic = true;
    const int count = static_cast<int>(m_runs.size());
    begin = std::clamp(begin, 0, count);
    end = std::clamp(end, begin, count);
    for (int i = begin; i < end; ++i)
    {
        const text_run& r = m_runs[static_cast<size_t>(i)];
        if (i == begin)
        {
            f.m_size = r.m_size;
            f.m_color = r.m_color;
            f.m_bold = r.m_bold;
            f.m_italic = r.m_italic;
            continue;
        }
        f.m_has_size = f.m_has_size && r.m_size == f.m_size;
        f.m_has_color = f.m_has_color && r.m_color.m_r == f.m_color.m_r && r.m_color.m_g == f.m_color.m_g &&
                        r.m_color.m_b == f.m_color.m_b;
        f.m_has_bold = f.m_has_bold && r.m_bold == f.m_bold;
        f.m_has_italic = f.m_has_italic && r.m_italic == f.m_italic;
    }
    return f;
}

void edit_text_character::set_range_format(int begin, int end, const range_format& f)
{
    const int count = static_cast<int>(m_runs.size());
    begin = std::clamp(begin, 0, count);
    end = std::clamp(end, begin, count);
    for (int i = begin; i < end; ++i)
    {
        text_run& r = m_runs[static_cast<size_t>(i)];
        if (f.m_has_size)
            r.m_size = f.m_size;
        if (f.m_has_color)
        {
            r.m_color.m_r = f.m_color.m_r;
            r.m_color.m_g = f.m_color.m_g;
            r.m_color.m_b = f.m_color.m_b;
        }
        if (f.m_has_bold)
            r.m_bold = f.m_bold;
        if (f.m_has_italic)
            r.m_italic = f.m_italic;
    }
    m_layout_valid = false;
    ++m_text_version;
}

void edit_text_character::replace_range(int begin, int end, const tu_string& text)
{
    const int count = static_cast<int>(m_runs.size());
    begin = std::clamp(begin, 0, count);
    end = std::clamp(end, begin, count);
    // The new characters take the format of the one before them (the new
    // text format at the start).
    text_run like{0, m_format.m_size, m_format.m_color, m_format.m_bold, m_format.m_italic};
    if (begin > 0)
        like = m_runs[static_cast<size_t>(begin - 1)];
    array<text_run> fresh;
    for (size_t i = 0; i < text.size();)
    {
        uint32_t code = decode_utf8(text, &i);
        if (code == '\r')
        {
            if (i < text.size() && text[i] == '\n')
                ++i;
            code = '\n';
        }
        like.m_code = code;
        fresh.push_back(like);
    }
    m_runs.erase(m_runs.begin() + begin, m_runs.begin() + end);
    m_runs.insert(m_runs.begin() + begin, fresh.begin(), fresh.end());
    // The text is plain from now on.
    m_text.clear();
    for (const text_run& r : m_runs)
        append_utf8(m_text, r.m_code);
    m_is_html = false;
    m_html.clear();
    m_layout_valid = false;
    ++m_text_version;
    const int caret = begin + static_cast<int>(fresh.size());
    set_selection(caret, caret);
    write_variable();
}

void edit_text_character::set_text(const char* text, bool html)
{
    if (!text)
        text = "";
    replace_text(text, std::strlen(text), html);
    write_variable();
}

void edit_text_character::replace_text(const tu_string& text_in, bool html)
{
    // The text ends at its first NUL.
    replace_text(text_in.c_str(), std::strlen(text_in.c_str()), html);
}

void edit_text_character::replace_text(const char* text, size_t size, bool html)
{
    const bool nested = m_parsing;
    tu_string own;
    tu_string& source = nested ? own : m_source;
    source.assign(text, size); // text may be one of the field's own strings
    m_parsing = true;
    m_runs.clear();
    m_is_html = html;
    if (html)
    {
        m_html = source;
        parse_html(source);
    }
    else
    {
        m_html.clear();
        parse_plain(source);
    }
    m_parsing = nested;
    m_text.clear();
    for (const text_run& r : m_runs)
        append_utf8(m_text, r.m_code);
    m_layout_valid = false;
    ++m_text_version;
}

tu_string edit_text_character::get_html_text() const
{
    if (m_is_html)
        return m_html;
    tu_string out;
    escape_html(m_text, out);
    return out;
}

void edit_text_character::parse_plain(const tu_string& text)
{
    const rgba color = m_format.m_color;
    const float size = m_format.m_size;
    for (size_t i = 0; i < text.size();)
    {
        uint32_t code = decode_utf8(text, &i);
        if (code == '\r')
        {
            if (i < text.size() && text[i] == '\n')
                ++i;
            code = '\n';
        }
        m_runs.push_back({code, size, color, m_format.m_bold, m_format.m_italic});
    }
}

void edit_text_character::parse_html(const tu_string& text)
{
    using style = html_style;
    // The outermost parse keeps the field's list (nested ones start below
    // the styles of the parse they run in).
    array<style> own;
    array<style>& stack = m_styles.empty() ? m_styles : own;
    struct release_styles
    {
        array<style>& list;
        ~release_styles() { list.clear(); }
    } release{stack};
    stack.push_back({m_format.m_size, m_format.m_color, m_format.m_bold, m_format.m_italic, false});
    const as_style_sheet* sheet = m_style_sheet.get_ptr();
    // The styles of a tag and of its class attribute, over s.
    const auto styled = [&](const tu_string& name, const tu_string& attributes, style s)
    {
        tu_string cls;
        const bool has_class = find_attribute(attributes, "class", &cls);
        for (const tu_string& selector : {name, has_class ? "." + cls : tu_string()})
        {
            as_object* css = selector.empty() ? nullptr : sheet->find_style(selector);
            if (!css)
                continue;
            as_value v;
            if (css->get_member("color", &v))
                parse_color(v.to_string(), &s.m_color);
            if (css->get_member("fontSize", &v))
                s.m_size = parse_size(v.to_string(), s.m_size);
            if (css->get_member("fontWeight", &v))
                s.m_bold = iequals(v.to_string(), "bold");
            if (css->get_member("fontStyle", &v))
                s.m_italic = iequals(v.to_string(), "italic");
            if (css->get_member("display", &v))
                s.m_hidden = iequals(v.to_string(), "none");
        }
        return s;
    };
    auto newline = [&]()
    {
        const style& s = stack.back();
        if (!s.m_hidden)
            m_runs.push_back({'\n', s.m_size, s.m_color, s.m_bold, s.m_italic});
    };
    bool paragraph_open = false;
    bool ends_paragraph = false; // the last run is the line end of a closed paragraph
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '<')
        {
            const size_t end = text.find('>', i);
            if (end == tu_string::npos)
                break; // an unclosed tag ends the text
            tu_string tag = text.substr(i + 1, end - i - 1);
            i = end + 1;
            const bool closing = !tag.empty() && tag[0] == '/';
            if (closing)
                tag.erase(0, 1);
            size_t name_end = 0;
            while (name_end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[name_end])) &&
                   tag[name_end] != '/')
                ++name_end;
            const tu_string name = tag.substr(0, name_end);
            const tu_string attributes = tag.substr(name_end);
            const bool font_tag = iequals(name, "font") || iequals(name, "b") || iequals(name, "i");
            const bool scoped = font_tag || (sheet && !iequals(name, "br"));
            if (iequals(name, "br"))
            {
                newline();
                ends_paragraph = false;
            }
            else if (iequals(name, "p") || iequals(name, "li"))
            {
                if (closing)
                {
                    newline();
                    paragraph_open = false;
                    ends_paragraph = true;
                }
                else
                {
                    if (paragraph_open)
                        newline();
                    paragraph_open = true;
                }
            }
            if (!scoped)
                continue;
            if (closing)
            {
                if (stack.size() > 1)
                    stack.pop_back();
                continue;
            }
            if (stack.size() >= static_cast<size_t>(kMaxFontNesting) || (!tag.empty() && tag.back() == '/'))
                continue;
            style s = stack.back();
            if (iequals(name, "b"))
                s.m_bold = true;
            else if (iequals(name, "i"))
                s.m_italic = true;
            else if (iequals(name, "font"))
            {
                tu_string value;
                if (find_attribute(attributes, "color", &value))
                    parse_color(value, &s.m_color);
                if (find_attribute(attributes, "size", &value))
                    s.m_size = parse_size(value, s.m_size);
            }
            stack.push_back(sheet ? styled(name, attributes, s) : s);
            continue;
        }
        uint32_t code = 0;
        if (c == '&')
        {
            const size_t end = text.find(';', i);
            if (end != tu_string::npos && end - i <= 10)
            {
                code = decode_entity(text.substr(i + 1, end - i - 1));
                if (code)
                    i = end + 1;
            }
            if (!code)
            {
                code = '&';
                ++i;
            }
        }
        else
            code = decode_utf8(text, &i);
        if (code == '\r')
        {
            if (i < text.size() && text[i] == '\n')
                ++i;
            code = '\n';
        }
        const style& s = stack.back();
        if (!s.m_hidden)
            m_runs.push_back({code, s.m_size, s.m_color, s.m_bold, s.m_italic});
        ends_paragraph = false;
    }
    // The last paragraph's end adds no empty line.
    if (ends_paragraph && !m_runs.empty() && m_runs.back().m_code == '\n')
        m_runs.pop_back();
}

void edit_text_character::layout()
{
    m_layout_valid = true;
    m_glyphs.clear();
    root* r = get_root();
    glyph_source* source = r ? r->get_glyph_source() : nullptr;
    const font* f = m_text_def->get_font();
    const tu_string& font_name =
        f ? f->get_name()
          : (m_text_def->get_font_class().empty() ? kDefaultFontName : m_text_def->get_font_class());
    const rect& bound = m_text_def->get_bound();
    const float left = bound.m_x_min + m_format.m_left_margin;
    const float right = bound.m_x_max - m_format.m_right_margin;
    const bool wrap = m_state.m_word_wrap;

    glyph_request request;
    request.font_name = &font_name;
    request.movie_font = f;
    request.metrics_only = true;
    auto metrics = [&](const text_run& run, float* ascent, float* descent)
    {
        *ascent = run.m_size * kDefaultAscent;
        *descent = run.m_size * kDefaultDescent;
        if (source)
        {
            request.bold = run.m_bold || (f && f->is_bold());
            request.italic = run.m_italic || (f && f->is_italic());
            request.size = run.m_size;
            request.code = run.m_code;
            source->get_line_metrics(request, ascent, descent);
        }
    };

    // Lines: glyph index ranges, with their widths and heights.
    using line = layout_line;
    array<line>& lines = m_lines;
    lines.clear();
    line current{0, 0, 0.f, 0.f, 0.f};
    size_t last_space = SIZE_MAX; // glyph index of the last space on the current line
    float pen = left + m_format.m_indent;
    auto finish_line = [&](size_t end)
    {
        current.m_end = end;
        lines.push_back(current);
        current = line{end, end, 0.f, 0.f, 0.f};
        last_space = SIZE_MAX;
        pen = left;
    };
    for (const text_run& run : m_runs)
    {
        float ascent, descent;
        metrics(run, &ascent, &descent);
        current.m_ascent = std::fmax(current.m_ascent, ascent);
        current.m_descent = std::fmax(current.m_descent, descent);
        if (run.m_code == '\n')
        {
            finish_line(m_glyphs.size());
            continue;
        }
        text_glyph g;
        g.m_code = run.m_code;
        g.m_size = run.m_size;
        g.m_color = run.m_color;
        g.m_bold = run.m_bold;
        g.m_italic = run.m_italic;
        g.m_advance = run.m_code == ' ' ? run.m_size * 0.25f : run.m_size * kDefaultAdvance;
        if (source)
        {
            request.bold = run.m_bold || (f && f->is_bold());
            request.italic = run.m_italic || (f && f->is_italic());
            request.size = run.m_size;
            request.code = run.m_code;
            glyph_image image;
            if (source->get_glyph(request, &image))
                g.m_advance = image.advance;
        }
        if (wrap && pen + g.m_advance > right && m_glyphs.size() > current.m_first)
        {
            if (last_space != SIZE_MAX && last_space > current.m_first)
            {
                // Break after the last space; the word after it moves down.
                const size_t next_first = last_space + 1;
                finish_line(next_first);
                for (size_t k = next_first; k < m_glyphs.size(); ++k)
                {
                    m_glyphs[k].m_x = pen;
                    pen += m_glyphs[k].m_advance;
                }
            }
            else
                finish_line(m_glyphs.size());
            current.m_ascent = ascent;
            current.m_descent = descent;
        }
        if (run.m_code == ' ')
            last_space = m_glyphs.size();
        g.m_x = pen;
        pen += g.m_advance;
        m_glyphs.push_back(g);
    }
    finish_line(m_glyphs.size());

    // Vertical placement and alignment.
    float y = bound.m_y_min;
    for (size_t li = 0; li < lines.size(); ++li)
    {
        line& l = lines[li];
        if (l.m_ascent == 0.f && l.m_descent == 0.f)
        {
            l.m_ascent = m_format.m_size * kDefaultAscent;
            l.m_descent = m_format.m_size * kDefaultDescent;
        }
        float width = 0.f;
        for (size_t k = l.m_first; k < l.m_end; ++k)
            if (m_glyphs[k].m_code != ' ' || k + 1 < l.m_end)
                width = m_glyphs[k].m_x + m_glyphs[k].m_advance - m_glyphs[l.m_first].m_x;
        float shift = 0.f;
        const float room = right - left - width;
        if (m_format.m_align == edit_text_character_def::ALIGN_RIGHT)
            shift = room;
        else if (m_format.m_align == edit_text_character_def::ALIGN_CENTER)
            shift = room / 2.f;
        if (l.m_end > l.m_first)
            shift += left - m_glyphs[l.m_first].m_x + (li == 0 ? m_format.m_indent : 0.f);
        y += l.m_ascent;
        for (size_t k = l.m_first; k < l.m_end; ++k)
        {
            m_glyphs[k].m_x += shift;
            m_glyphs[k].m_y = y;
            m_glyphs[k].m_line = static_cast<int>(li);
        }
        y += l.m_descent + m_format.m_leading;
    }
    m_line_count = static_cast<int>(lines.size());
}

const tu_string& edit_text_character::get_font_name() const
{
    const font* f = m_text_def->get_font();
    if (f)
        return f->get_name();
    return m_text_def->get_font_class().empty() ? kDefaultFontName : m_text_def->get_font_class();
}

const array<text_glyph>& edit_text_character::get_glyphs()
{
    if (!m_layout_valid)
        layout();
    return m_glyphs;
}

int edit_text_character::get_line_count()
{
    if (!m_layout_valid)
        layout();
    return m_line_count;
}

rect edit_text_character::get_bound() const
{
    return m_text_def->get_bound();
}

bool edit_text_character::hit_test_local(float x, float y) const
{
    const rect& b = m_text_def->get_bound();
    return x >= b.m_x_min && x <= b.m_x_max && y >= b.m_y_min && y <= b.m_y_max;
}

namespace
{
double color_number(const rgba& c)
{
    return static_cast<double>(static_cast<uint32_t>(c.m_r) << 16 | static_cast<uint32_t>(c.m_g) << 8 |
                               c.m_b);
}

rgba color_of(const as_value& v, uint8_t alpha)
{
    const uint32_t n = static_cast<uint32_t>(v.to_int32());
    rgba c;
    c.m_r = static_cast<uint8_t>(n >> 16);
    c.m_g = static_cast<uint8_t>(n >> 8);
    c.m_b = static_cast<uint8_t>(n);
    c.m_a = alpha;
    return c;
}
} // namespace

void edit_text_character::set_format(const text_format& format)
{
    m_format = format;
    replace_text(m_is_html ? m_html : m_text, m_is_html);
}

void edit_text_character::set_variable(const tu_string& variable)
{
    m_variable = variable;
    m_variable_seen = false;
    update_from_variable();
}

character* edit_text_character::variable_holder(tu_string* member)
{
    character* parent = get_parent();
    if (m_variable.empty() || !parent)
        return nullptr;
    const size_t split = m_variable.find_last_of(".:");
    if (split == tu_string::npos)
    {
        *member = m_variable;
        return parent;
    }
    *member = m_variable.substr(split + 1);
    const tu_string head = m_variable.substr(0, split);
    return action_interpreter::resolve_target(parent, head.empty() ? tu_string("/") : head);
}

void edit_text_character::update_from_variable()
{
    if (m_updating)
        return;
    tu_string member;
    smart_ptr<character> holder = variable_holder(&member);
    if (!holder || member.empty())
        return;
    m_updating = true;
    root* r = get_root();
    as_global* g = r ? r->get_global() : nullptr;
    vm_scope scope(g, g ? g->get_version() : kDefaultVersion);
    as_value v;
    if (holder->get_member(member, &v) && !v.is_undefined())
    {
        const tu_string text = v.to_string();
        if (!m_variable_seen || text != m_variable_text)
        {
            m_variable_text = text;
            replace_text(text, m_text_def->html());
        }
    }
    else if (!m_variable_seen)
    {
        // The variable starts with the field's text.
        m_variable_text = m_is_html ? m_html : m_text;
        holder->set_member(member, as_value(m_variable_text));
    }
    m_variable_seen = true;
    m_updating = false;
}

void edit_text_character::write_variable()
{
    tu_string member;
    smart_ptr<character> holder = variable_holder(&member);
    if (!holder || member.empty() || m_updating)
        return;
    m_variable_text = m_is_html ? m_html : m_text;
    m_variable_seen = true;
    holder->set_member(member, as_value(m_variable_text));
}

void edit_text_character::advance()
{
    update_from_variable();
}

bool edit_text_character::get_property(const as_name& name, as_value* out)
{
    if (name.empty())
        return false;
    if (name == "text" || name == "htmlText" || name == "length" || name == "textWidth" ||
        name == "textHeight")
        update_from_variable();
    if (name == "text")
        *out = as_value(m_text);
    else if (name == "htmlText")
        *out = as_value(get_html_text());
    else if (name == "html")
        *out = as_value(m_is_html || m_text_def->html());
    else if (name == "length")
        *out = as_value(static_cast<double>(utf8_to_utf16(m_text).size()));
    else if (name == "textColor")
        *out = as_value(color_number(m_format.m_color));
    else if (name == "textWidth" || name == "textHeight")
    {
        const array<text_glyph>& glyphs = get_glyphs();
        float x0 = 0.f, x1 = 0.f, y1 = 0.f;
        bool any = false;
        for (const text_glyph& gl : glyphs)
        {
            x0 = any ? std::fmin(x0, gl.m_x) : gl.m_x;
            x1 = any ? std::fmax(x1, gl.m_x + gl.m_advance) : gl.m_x + gl.m_advance;
            y1 = std::fmax(y1, gl.m_y + gl.m_size * kDefaultDescent);
            any = true;
        }
        const float top = m_text_def->get_bound().m_y_min;
        const float size = name == "textWidth" ? x1 - x0 : (any ? y1 - top : 0.f);
        *out = as_value(std::round(static_cast<double>(size / kTwipsPerPixel)));
    }
    else if (name == "variable")
        *out = m_variable.empty() ? as_value::null_value() : as_value(m_variable);
    else if (name == "maxChars")
        *out = m_state.m_max_chars ? as_value(m_state.m_max_chars) : as_value::null_value();
    else if (name == "type")
        *out = as_value(m_state.m_type);
    else if (name == "autoSize")
        *out = as_value(m_state.m_auto_size);
    else if (name == "selectable")
        *out = as_value(m_state.m_selectable);
    else if (name == "border")
        *out = as_value(m_state.m_border);
    else if (name == "background")
        *out = as_value(m_state.m_background);
    else if (name == "borderColor")
        *out = as_value(static_cast<double>(m_state.m_border_color));
    else if (name == "backgroundColor")
        *out = as_value(static_cast<double>(m_state.m_background_color));
    else if (name == "wordWrap")
        *out = as_value(m_state.m_word_wrap);
    else if (name == "multiline")
        *out = as_value(m_state.m_multiline);
    else if (name == "password")
        *out = as_value(m_state.m_password);
    else if (name == "embedFonts")
        *out = as_value(m_state.m_embed_fonts);
    else if (name == "condenseWhite")
        *out = as_value(m_state.m_condense_white);
    else if (name == "styleSheet")
        *out = m_style_sheet ? as_value(static_cast<as_object*>(m_style_sheet.get_ptr())) : as_value();
    else if (name == "scroll" || name == "hscroll" || name == "maxhscroll")
        *out = as_value(name == "scroll" ? 1 : 0);
    else if (name == "maxscroll")
        *out = as_value(std::max(1, get_line_count()));
    else if (name == "bottomScroll")
        *out = as_value(std::max(1, get_line_count()));
    else
        return character::get_property(name, out);
    return true;
}

bool edit_text_character::set_property(const as_name& name, const as_value& value)
{
    if (name.empty())
        return false;
    if (name == "text" || name == "htmlText")
    {
        set_text(value.to_string().c_str(), name == "htmlText");
        return true;
    }
    if (name == "html")
    {
        m_is_html = value.to_bool();
        return true;
    }
    if (name == "styleSheet")
    {
        set_style_sheet(dynamic_cast<as_style_sheet*>(value.to_object()));
        return true;
    }
    if (name == "textColor")
    {
        text_format f = m_format;
        f.m_color = color_of(value, m_format.m_color.m_a);
        set_format(f);
        return true;
    }
    if (name == "variable")
    {
        set_variable(value.is_null() || value.is_undefined() ? tu_string() : value.to_string());
        return true;
    }
    if (name == "maxChars")
        m_state.m_max_chars = value.is_null() ? 0 : std::max(0, value.to_int32());
    else if (name == "type")
        m_state.m_type = value.to_string() == "input" ? "input" : "dynamic";
    else if (name == "autoSize")
    {
        const tu_string v =
            value.is_bool() ? tu_string(value.to_bool() ? "left" : "none") : value.to_string();
        m_state.m_auto_size = v == "left" || v == "center" || v == "right" ? v : "none";
    }
    else if (name == "selectable")
        m_state.m_selectable = value.to_bool();
    else if (name == "border")
        m_state.m_border = value.to_bool();
    else if (name == "background")
        m_state.m_background = value.to_bool();
    else if (name == "borderColor")
        m_state.m_border_color = static_cast<uint32_t>(value.to_int32()) & 0xFFFFFF;
    else if (name == "backgroundColor")
        m_state.m_background_color = static_cast<uint32_t>(value.to_int32()) & 0xFFFFFF;
    else if (name == "wordWrap")
        m_state.m_word_wrap = value.to_bool();
    else if (name == "multiline")
        m_state.m_multiline = value.to_bool();
    else if (name == "password")
        m_state.m_password = value.to_bool();
    else if (name == "embedFonts")
        m_state.m_embed_fonts = value.to_bool();
    else if (name == "condenseWhite")
        m_state.m_condense_white = value.to_bool();
    else if (name == "length" || name == "textWidth" || name == "textHeight" || name == "maxscroll" ||
             name == "bottomScroll" || name == "maxhscroll")
        return true; // read-only
    else if (name == "scroll" || name == "hscroll")
        return true; // one page: nothing scrolls
    else
        return character::set_property(name, value);
    return true;
}

} // namespace gameswf
