// The TextField class (its methods; the properties are the field's own) and
// TextFormat with the fields menus set: font, size, color, bold, italic,
// underline, align, margins, indent, leading.
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/builtins/as_text_snapshot.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/edit_text_character_def.h"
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
const char* const kFormatFields[] = {"font",        "size",   "color",  "bold",  "italic",
                                     "underline",   "url",    "target", "align", "leftMargin",
                                     "rightMargin", "indent", "leading"};
const char* const kAlignNames[] = {"left", "right", "center", "justify"};

edit_text_character* this_field(const fn_call& fn)
{
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    return ch ? ch->to_edit_text() : nullptr;
}

void text_format_ctor(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    for (int i = 0; i < static_cast<int>(sizeof(kFormatFields) / sizeof(kFormatFields[0])); ++i)
        o->set_member(kFormatFields[i], i < fn.nargs() ? fn.arg(i) : as_value::null_value());
}

bool field_of(as_object* format, const char* name, as_value* out)
{
    return format->get_member(name, out) && !out->is_null() && !out->is_undefined();
}

void apply_format(edit_text_character& field, as_object* format)
{
    edit_text_character::text_format f = field.get_format();
    as_value v;
    if (field_of(format, "font", &v))
        f.m_font = v.to_string();
    if (field_of(format, "size", &v) && v.to_number() > 0 && v.to_number() < 10000)
        f.m_size = static_cast<float>(v.to_number() * kTwipsPerPixel);
    if (field_of(format, "color", &v))
    {
        const uint32_t c = static_cast<uint32_t>(v.to_int32());
        f.m_color.m_r = static_cast<uint8_t>(c >> 16);
        f.m_color.m_g = static_cast<uint8_t>(c >> 8);
        f.m_color.m_b = static_cast<uint8_t>(c);
    }
    if (field_of(format, "bold", &v))
        f.m_bold = v.to_bool();
    if (field_of(format, "italic", &v))
        f.m_italic = v.to_bool();
    if (field_of(format, "underline", &v))
        f.m_underline = v.to_bool();
    if (field_of(format, "align", &v))
        for (int i = 0; i < 4; ++i)
            if (v.to_string() == kAlignNames[i])
                f.m_align = i;
    const auto twips = [&](const char* name, float* out)
    {
        as_value n;
        if (field_of(format, name, &n) && std::isfinite(n.to_number()) && std::fabs(n.to_number()) < 1e6)
            *out = static_cast<float>(n.to_number() * kTwipsPerPixel);
    };
    twips("leftMargin", &f.m_left_margin);
    twips("rightMargin", &f.m_right_margin);
    twips("indent", &f.m_indent);
    twips("leading", &f.m_leading);
    field.set_format(f);
}

int index_arg(const as_value& v)
{
    const double d = v.to_number();
    return std::isfinite(d) ? static_cast<int>(std::fmax(-1.0, std::fmin(d, 1e9))) : 0;
}

// The range of (index, ...) or (begin, end, ...) arguments before the last
// one; false for the one-argument form (the whole text).
bool range_args(const fn_call& fn, int args_before, int* begin, int* end)
{
    if (args_before < 1)
        return false;
    *begin = index_arg(fn.arg(0));
    *end = args_before >= 2 ? index_arg(fn.arg(1)) : *begin + 1;
    return true;
}

void set_text_format(const fn_call& fn)
{
    edit_text_character* field = this_field(fn);
    // (format): the whole field; (index, format) one character; (begin, end,
    // format) the characters begin .. end - 1.
    as_object* format = fn.nargs() > 0 ? fn.arg(fn.nargs() - 1).to_object() : nullptr;
    if (!field || !format)
        return;
    int begin = 0, end = 0;
    if (!range_args(fn, fn.nargs() - 1, &begin, &end))
    {
        apply_format(*field, format);
        return;
    }
    if (begin < 0 || end <= begin)
        return;
    edit_text_character::range_format r;
    as_value v;
    if (field_of(format, "size", &v) && v.to_number() > 0 && v.to_number() < 10000)
    {
        r.m_has_size = true;
        r.m_size = static_cast<float>(v.to_number() * kTwipsPerPixel);
    }
    if (field_of(format, "color", &v))
    {
        const uint32_t c = static_cast<uint32_t>(v.to_int32());
        r.m_has_color = true;
        r.m_color.m_r = static_cast<uint8_t>(c >> 16);
        r.m_color.m_g = static_cast<uint8_t>(c >> 8);
        r.m_color.m_b = static_cast<uint8_t>(c);
    }
    if (field_of(format, "bold", &v))
    {
        r.m_has_bold = true;
        r.m_bold = v.to_bool();
    }
    if (field_of(format, "italic", &v))
    {
        r.m_has_italic = true;
        r.m_italic = v.to_bool();
    }
    field->set_range_format(begin, end, r);
}

void text_format_of(const fn_call& fn, bool with_text)
{
    edit_text_character* field = this_field(fn);
    as_global* g = get_current_global();
    if (!field || !g)
        return;
    const edit_text_character::text_format& f = field->get_format();
    smart_ptr<as_object> out = new as_object(g->get_builtin_proto(PROTO_TEXTFORMAT));
    const font* def_font = field->get_text_definition().get_font();
    tu_string font_name = f.m_font;
    if (font_name.empty())
        font_name = def_font ? def_font->get_name() : field->get_text_definition().get_font_class();
    out->set_member("font", as_value(font_name.empty() ? tu_string("_sans") : font_name));
    out->set_member("size", as_value(static_cast<double>(f.m_size / kTwipsPerPixel)));
    out->set_member("color",
                    as_value(static_cast<double>(static_cast<uint32_t>(f.m_color.m_r) << 16 |
                                                 static_cast<uint32_t>(f.m_color.m_g) << 8 | f.m_color.m_b)));
    out->set_member("bold", as_value(f.m_bold));
    out->set_member("italic", as_value(f.m_italic));
    out->set_member("underline", as_value(f.m_underline));
    out->set_member("url", as_value(""));
    out->set_member("target", as_value(""));
    out->set_member("align", as_value(kAlignNames[f.m_align >= 0 && f.m_align < 4 ? f.m_align : 0]));
    out->set_member("leftMargin", as_value(static_cast<double>(f.m_left_margin / kTwipsPerPixel)));
    out->set_member("rightMargin", as_value(static_cast<double>(f.m_right_margin / kTwipsPerPixel)));
    out->set_member("indent", as_value(static_cast<double>(f.m_indent / kTwipsPerPixel)));
    out->set_member("leading", as_value(static_cast<double>(f.m_leading / kTwipsPerPixel)));
    if (with_text && field->get_char_count() > 0)
    {
        // What the characters of the range share; null where they differ.
        int begin = 0, end = field->get_char_count();
        range_args(fn, fn.nargs(), &begin, &end);
        const edit_text_character::range_format r = field->get_range_format(begin, end);
        const auto put = [&](bool has, const char* name, const as_value& v)
        { out->set_member(name, has ? v : as_value::null_value()); };
        put(r.m_has_size, "size", as_value(static_cast<double>(r.m_size / kTwipsPerPixel)));
        put(r.m_has_color, "color",
            as_value(static_cast<double>(static_cast<uint32_t>(r.m_color.m_r) << 16 |
                                         static_cast<uint32_t>(r.m_color.m_g) << 8 | r.m_color.m_b)));
        put(r.m_has_bold, "bold", as_value(r.m_bold));
        put(r.m_has_italic, "italic", as_value(r.m_italic));
    }
    fn.result(as_value(out.get_ptr()));
}

void get_text_format(const fn_call& fn)
{
    text_format_of(fn, true);
}

void get_new_text_format(const fn_call& fn)
{
    text_format_of(fn, false);
}

void replace_sel(const fn_call& fn)
{
    // The selection of the field (the caret when nothing is selected).
    if (edit_text_character* field = this_field(fn))
        field->replace_range(field->get_selection_begin(), field->get_selection_end(), fn.arg(0).to_string());
}

void replace_text(const fn_call& fn)
{
    edit_text_character* field = this_field(fn);
    const int begin = index_arg(fn.arg(0)), end = index_arg(fn.arg(1));
    if (field && begin >= 0 && end >= begin)
        field->replace_range(begin, end, fn.arg(2).to_string());
}

void get_font_list(const fn_call& fn)
{
    // The device fonts the player's text fields draw with.
    smart_ptr<as_array> fonts = new_array();
    for (const char* name : {"_sans", "_serif", "_typewriter"})
        fonts->push(as_value(name));
    fn.result(as_value(static_cast<as_object*>(fonts.get_ptr())));
}

void remove_text_field(const fn_call& fn)
{
    edit_text_character* field = this_field(fn);
    sprite_instance* parent = field && field->get_parent() ? field->get_parent()->to_sprite() : nullptr;
    if (parent && field->get_as_depth() >= 0)
    {
        // Through the parent's depth swap machinery: the field's depth goes.
        smart_ptr<edit_text_character> hold(field);
        parent->remove_child_at(field->get_depth());
    }
}

void get_depth(const fn_call& fn)
{
    if (edit_text_character* field = this_field(fn))
        fn.result(as_value(field->get_as_depth()));
}

void nothing(const fn_call&) {}

} // namespace

void init_textfield_class(as_global& g)
{
    as_native_function* text_field = g.add_class("TextField", nothing, nullptr, PROTO_TEXTFIELD);
    g.add_function(text_field, "getFontList", get_font_list);
    as_object* proto = g.get_builtin_proto(PROTO_TEXTFIELD);
    g.add_function(proto, "setTextFormat", set_text_format);
    g.add_function(proto, "setNewTextFormat",
                   [](const fn_call& fn)
                   {
                       edit_text_character* field = this_field(fn);
                       if (field && fn.arg(0).to_object())
                           apply_format(*field, fn.arg(0).to_object());
                   });
    g.add_function(proto, "getTextFormat", get_text_format);
    g.add_function(proto, "getNewTextFormat", get_new_text_format);
    g.add_function(proto, "replaceSel", replace_sel);
    g.add_function(proto, "replaceText", replace_text);
    g.add_function(proto, "removeTextField", remove_text_field);
    g.add_function(proto, "getDepth", get_depth);

    g.add_class("TextFormat", text_format_ctor, nullptr, PROTO_TEXTFORMAT);

    init_text_snapshot_class(g);
}

} // namespace gameswf
