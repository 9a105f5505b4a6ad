#include "gameswf/builtins/as_text_snapshot.h"

#include "gameswf/as_array.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/geometry.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/text_character_def.h"
#include "gameswf/utf8.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr float kAscent = 0.8f;  // of the em height above the baseline
constexpr float kDescent = 0.2f; // below it
constexpr uint32_t kDefaultSelectColor = 0xFFFF00;

// One glyph of a static text as the snapshot keeps it.
struct snapshot_glyph
{
    uint32_t m_code = 0;
    bool m_starts_line = false; // begins a text or a record on another line
    bool m_selected = false;
    matrix m_matrix;            // the text's place in the clip, then its text matrix (twips)
    float m_x = 0.f, m_y = 0.f; // pen position and baseline in the text (twips)
    float m_advance = 0.f, m_height = 0.f;
    tu_string m_font;
    rgba m_color;
};

// The characters of a clip's static texts (its own, in depth order) as they
// were when the snapshot was taken, with the selection scripts set on them.
class text_snapshot : public as_object
{
public:
    explicit text_snapshot(as_object* proto) : as_object(proto) {}
    array<snapshot_glyph> m_glyphs;
    uint32_t m_select_color = kDefaultSelectColor;

    size_t size() const { return m_glyphs.size(); }
    // An index argument clamped to 0..size.
    size_t index_arg(const fn_call& fn, int i, double fallback) const
    {
        const double v = number_arg(fn, i, fallback);
        if (!(v > 0.0))
            return 0;
        return v >= static_cast<double>(size()) ? size() : static_cast<size_t>(v);
    }
    // The glyph's box corners in the clip (twips): top left, top right,
    // bottom right, bottom left.
    void corners(const snapshot_glyph& g, float* out) const
    {
        const float top = g.m_y - g.m_height * kAscent, bottom = g.m_y + g.m_height * kDescent;
        const float xs[4] = {g.m_x, g.m_x + g.m_advance, g.m_x + g.m_advance, g.m_x};
        const float ys[4] = {top, top, bottom, bottom};
        for (int i = 0; i < 4; ++i)
            transform_point(g.m_matrix, xs[i], ys[i], &out[i * 2], &out[i * 2 + 1]);
    }
};

text_snapshot* this_snapshot(const fn_call& fn)
{
    return dynamic_cast<text_snapshot*>(fn.this_ptr());
}

tu_string text_of(const text_snapshot& s, size_t start, size_t end, bool line_endings, bool selected_only)
{
    tu_string out;
    bool first = true;
    for (size_t i = start; i < end; ++i)
    {
        const snapshot_glyph& g = s.m_glyphs[i];
        if (selected_only && !g.m_selected)
            continue;
        if (line_endings && g.m_starts_line && !first)
            out += "\n";
        append_utf8(out, g.m_code);
        first = false;
    }
    return out;
}

void snapshot_count(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    fn.result(as_value(s ? static_cast<double>(s->size()) : 0.0));
}

// getText(start, end[, includeLineEndings]): the characters start to end - 1.
void snapshot_text(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    if (!s || fn.nargs() < 2)
    {
        fn.result(as_value(tu_string()));
        return;
    }
    const size_t start = s->index_arg(fn, 0, 0), end = s->index_arg(fn, 1, 0);
    fn.result(
        as_value(text_of(*s, start, std::max(start, end), fn.nargs() >= 3 && fn.arg(2).to_bool(), false)));
}

// getSelectedText([includeLineEndings]): the selected characters in order.
void snapshot_selected_text(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    fn.result(
        as_value(s ? text_of(*s, 0, s->size(), fn.nargs() >= 1 && fn.arg(0).to_bool(), true) : tu_string()));
}

// findText(start, text, caseSensitive): the first index at or after start, -1 when none.
void snapshot_find(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    double found = -1.0;
    if (s && fn.nargs() >= 2)
    {
        const tu_string wanted = fn.arg(1).to_string();
        const bool case_sensitive = fn.nargs() >= 3 && fn.arg(2).to_bool();
        array<uint32_t> needle;
        for (size_t i = 0; i < wanted.size();)
            needle.push_back(decode_utf8(wanted, &i));
        const auto fold = [&](uint32_t c)
        { return case_sensitive || c > 127 ? c : static_cast<uint32_t>(std::tolower(static_cast<int>(c))); };
        const size_t size = s->size();
        for (size_t at = s->index_arg(fn, 0, 0); !needle.empty() && at + needle.size() <= size && found < 0.0;
             ++at)
        {
            size_t k = 0;
            while (k < needle.size() && fold(s->m_glyphs[at + k].m_code) == fold(needle[k]))
                ++k;
            if (k == needle.size())
                found = static_cast<double>(at);
        }
    }
    fn.result(as_value(found));
}

// getSelected(start, end): whether any character start to end - 1 is selected.
void snapshot_get_selected(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    bool any = false;
    if (s)
        for (size_t i = s->index_arg(fn, 0, 0), end = s->index_arg(fn, 1, 0); i < end && !any; ++i)
            any = s->m_glyphs[i].m_selected;
    fn.result(as_value(any));
}

// setSelected(start, end, select): selects or deselects start to end - 1.
void snapshot_set_selected(const fn_call& fn)
{
    text_snapshot* s = this_snapshot(fn);
    if (!s || fn.nargs() < 2)
        return;
    const bool select = fn.nargs() < 3 || fn.arg(2).to_bool();
    for (size_t i = s->index_arg(fn, 0, 0), end = s->index_arg(fn, 1, 0); i < end; ++i)
        s->m_glyphs[i].m_selected = select;
}

void snapshot_set_select_color(const fn_call& fn)
{
    if (text_snapshot* s = this_snapshot(fn))
        s->m_select_color = static_cast<uint32_t>(fn.arg(0).to_int32()) & 0xFFFFFF;
}

// hitTestTextNearPos(x, y[, closeDist]): the character whose box is nearest
// to the point of the clip (pixels) and at most closeDist pixels from it; -1
// when none is.
void snapshot_hit_test(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    double found = -1.0;
    const double x = number_arg(fn, 0, NAN) * kTwipsPerPixel, y = number_arg(fn, 1, NAN) * kTwipsPerPixel;
    const double reach = std::max(0.0, number_arg(fn, 2, 0.0)) * kTwipsPerPixel;
    if (s && std::isfinite(x) && std::isfinite(y))
    {
        double best = reach;
        for (size_t i = 0; i < s->size(); ++i)
        {
            // The distance in the glyph's own box: the point taken back into the text.
            const snapshot_glyph& g = s->m_glyphs[i];
            float tx, ty;
            transform_point(invert(g.m_matrix), static_cast<float>(x), static_cast<float>(y), &tx, &ty);
            const float top = g.m_y - g.m_height * kAscent, bottom = g.m_y + g.m_height * kDescent;
            const double dx = std::max({0.f, g.m_x - tx, tx - (g.m_x + g.m_advance)});
            const double dy = std::max({0.f, top - ty, ty - bottom});
            const double d = std::sqrt(dx * dx + dy * dy) * std::fabs(get_x_scale(g.m_matrix));
            if (d <= best)
            {
                best = d;
                found = static_cast<double>(i);
                if (d == 0.0)
                    break;
            }
        }
    }
    fn.result(as_value(found));
}

// getTextRunInfo(begin, end): one object per character begin to end - 1
// (end included when it is a character): its index, selection, font, colour,
// height, matrix and box corners in the clip (pixels).
void snapshot_runs(const fn_call& fn)
{
    const text_snapshot* s = this_snapshot(fn);
    as_array* runs = new_array();
    fn.result(as_value(static_cast<as_object*>(runs)));
    if (!s || s->size() == 0)
        return;
    const size_t begin = s->index_arg(fn, 0, 0);
    const size_t last = std::min(s->index_arg(fn, 1, 0), s->size() - 1);
    for (size_t i = begin; i <= last && i < s->size(); ++i)
    {
        const snapshot_glyph& g = s->m_glyphs[i];
        smart_ptr<as_object> run = new_instance(PROTO_OBJECT);
        if (!run)
            return;
        run->set_member("indexInRun", as_value(static_cast<double>(i)));
        run->set_member("selected", as_value(g.m_selected));
        run->set_member("font", as_value(g.m_font));
        run->set_member(
            "color", as_value(static_cast<double>(g.m_color.m_r << 16 | g.m_color.m_g << 8 | g.m_color.m_b)));
        run->set_member("height", as_value(g.m_height / kTwipsPerPixel));
        const matrix& m = g.m_matrix;
        run->set_member("matrix_a", as_value(m.m_[0][0]));
        run->set_member("matrix_b", as_value(m.m_[1][0]));
        run->set_member("matrix_c", as_value(m.m_[0][1]));
        run->set_member("matrix_d", as_value(m.m_[1][1]));
        run->set_member("matrix_tx",
                        as_value((m.m_[0][2] + m.m_[0][0] * g.m_x + m.m_[0][1] * g.m_y) / kTwipsPerPixel));
        run->set_member("matrix_ty",
                        as_value((m.m_[1][2] + m.m_[1][0] * g.m_x + m.m_[1][1] * g.m_y) / kTwipsPerPixel));
        float c[8];
        s->corners(g, c);
        const char* names[8] = {"corner0x", "corner0y", "corner1x", "corner1y",
                                "corner2x", "corner2y", "corner3x", "corner3y"};
        for (int k = 0; k < 8; ++k)
            run->set_member(names[k], as_value(c[k] / kTwipsPerPixel));
        runs->push(as_value(run.get_ptr()));
    }
}

void mc_get_text_snapshot(const fn_call& fn)
{
    as_global* g = get_current_global();
    as_value ctor;
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    sprite_instance* clip = ch ? ch->to_sprite() : nullptr;
    if (!g || !clip || !g->get_own_value("TextSnapshot", &ctor) || !ctor.to_function())
        return;
    smart_ptr<text_snapshot> snapshot = new text_snapshot(ctor.to_function()->get_prototype());
    for (int i = 0; i < clip->get_child_count(); ++i)
    {
        const character* child = clip->get_child(i);
        const character_def* def = child ? child->get_definition() : nullptr;
        if (!def || def->get_kind() != character_def::TEXT)
            continue;
        const auto* text = static_cast<const text_character_def*>(def);
        const matrix placed = concatenate(child->get_matrix(), text->get_matrix());
        bool first = true;
        float line_y = 0.f;
        for (const text_record& r : text->get_records())
        {
            float x = r.m_x;
            for (const text_glyph_entry& e : r.m_glyphs)
            {
                snapshot_glyph glyph;
                glyph.m_code = r.m_font->get_code(e.m_index);
                glyph.m_starts_line = first || r.m_y != line_y;
                glyph.m_matrix = placed;
                glyph.m_x = x;
                glyph.m_y = r.m_y;
                glyph.m_advance = e.m_advance;
                glyph.m_height = r.m_height;
                glyph.m_font = r.m_font->get_name();
                glyph.m_color = r.m_color;
                snapshot->m_glyphs.push_back(glyph);
                x += e.m_advance;
                first = false;
                line_y = r.m_y;
            }
        }
    }
    fn.result(as_value(static_cast<as_object*>(snapshot.get_ptr())));
}

void nothing(const fn_call&) {}
} // namespace

void init_text_snapshot_class(as_global& g)
{
    as_object* snapshot = g.add_class("TextSnapshot", nothing, nullptr, PROTO_COUNT)->get_prototype();
    const std::pair<const char*, native_function_ptr> methods[] = {
        {"getCount", snapshot_count},
        {"getText", snapshot_text},
        {"getSelectedText", snapshot_selected_text},
        {"findText", snapshot_find},
        {"hitTestTextNearPos", snapshot_hit_test},
        {"getSelected", snapshot_get_selected},
        {"setSelected", snapshot_set_selected},
        {"setSelectColor", snapshot_set_select_color},
        {"getTextRunInfo", snapshot_runs},
    };
    for (const auto& [name, f] : methods)
        g.add_function(snapshot, name, f);
    g.add_function(g.get_builtin_proto(PROTO_MOVIECLIP), "getTextSnapshot", mc_get_text_snapshot);
}

} // namespace gameswf
