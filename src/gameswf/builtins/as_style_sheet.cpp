#include "gameswf/builtins/as_style_sheet.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/builtins/as_loading.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/gc.h"

#include <cctype>

namespace gameswf
{

namespace
{
tu_string lower(const tu_string& s)
{
    tu_string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

tu_string trimmed(const tu_string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// The text without its /* comments */; false when one is not closed.
bool without_comments(const tu_string& css, tu_string* out)
{
    for (size_t i = 0; i < css.size(); ++i)
    {
        if (css.compare(i, 2, "/*") == 0)
        {
            const size_t end = css.find("*/", i + 2);
            if (end == tu_string::npos)
                return false;
            i = end + 1;
            continue;
        }
        *out += css[i];
    }
    return true;
}
} // namespace

tu_string css_property_name(const tu_string& name)
{
    tu_string out;
    bool upper = false;
    for (const char c : trimmed(name))
    {
        if (c == '-')
        {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

bool as_style_sheet::parse_css(const tu_string& css_in)
{
    tu_string css;
    if (!without_comments(css_in, &css))
        return false;
    as_global* g = get_current_global();
    std::map<tu_string, smart_ptr<as_object>> rules;
    size_t pos = 0;
    while (true)
    {
        const size_t open = css.find('{', pos);
        if (open == tu_string::npos)
        {
            if (!trimmed(css.substr(pos)).empty())
                return false; // a selector without its block
            break;
        }
        const size_t close = css.find('}', open);
        if (close == tu_string::npos || css.find('{', open + 1) < close)
            return false;
        const tu_string selectors = css.substr(pos, open - pos);
        const tu_string body = css.substr(open + 1, close - open - 1);
        pos = close + 1;
        smart_ptr<as_object> style = new as_object(g ? g->get_object_proto() : nullptr);
        size_t from = 0;
        while (from < body.size())
        {
            size_t semi = body.find(';', from);
            if (semi == tu_string::npos)
                semi = body.size();
            const tu_string declaration = body.substr(from, semi - from);
            from = semi + 1;
            const size_t colon = declaration.find(':');
            if (colon == tu_string::npos)
            {
                if (!trimmed(declaration).empty())
                    return false;
                continue;
            }
            tu_string value = trimmed(declaration.substr(colon + 1));
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            style->set_member(css_property_name(declaration.substr(0, colon)), as_value(value));
        }
        size_t s = 0;
        while (s <= selectors.size())
        {
            size_t comma = selectors.find(',', s);
            if (comma == tu_string::npos)
                comma = selectors.size();
            const tu_string selector = lower(trimmed(selectors.substr(s, comma - s)));
            s = comma + 1;
            if (selector.empty())
                return false;
            rules[selector] = style;
        }
    }
    for (auto& [selector, style] : rules)
        set_style(selector, style.get_ptr());
    return true;
}

void as_style_sheet::set_style(const tu_string& selector, as_object* style)
{
    const tu_string key = lower(trimmed(selector));
    if (!style)
    {
        m_styles.erase(key);
        return;
    }
    as_global* g = get_current_global();
    smart_ptr<as_object> copy = new as_object(g ? g->get_object_proto() : nullptr);
    array<tu_string> names;
    style->enumerate(names);
    for (size_t i = names.size(); i-- > 0;)
    {
        as_value v;
        if (style->get_member(names[i], &v))
            copy->set_member(names[i], as_value(v.to_string()));
    }
    m_styles[key] = copy;
}

as_object* as_style_sheet::find_style(const tu_string& selector) const
{
    auto it = m_styles.find(lower(selector));
    return it == m_styles.end() ? nullptr : it->second.get_ptr();
}

void as_style_sheet::visit_refs(gc_visitor& visitor)
{
    as_object::visit_refs(visitor);
    for (const auto& entry : m_styles)
        visitor.visit(entry.second.get_ptr());
}

void as_style_sheet::clear_refs()
{
    as_object::clear_refs();
    std::map<tu_string, smart_ptr<as_object>> styles;
    styles.swap(m_styles);
}

namespace
{
as_style_sheet* this_sheet(const fn_call& fn)
{
    return dynamic_cast<as_style_sheet*>(fn.this_ptr());
}

as_object* make_sheet(as_object* proto)
{
    return new as_style_sheet(proto);
}

void sheet_ctor(const fn_call&) {}

void sheet_parse_css(const fn_call& fn)
{
    as_style_sheet* s = this_sheet(fn);
    fn.result(as_value(s && s->parse_css(fn.arg(0).to_string())));
}

void sheet_set_style(const fn_call& fn)
{
    if (as_style_sheet* s = this_sheet(fn))
        s->set_style(fn.arg(0).to_string(), fn.arg(1).to_object());
}

void sheet_get_style(const fn_call& fn)
{
    as_style_sheet* s = this_sheet(fn);
    as_object* style = s ? s->find_style(fn.arg(0).to_string()) : nullptr;
    if (!style)
    {
        fn.result(as_value::null_value());
        return;
    }
    smart_ptr<as_object> copy = new as_object(style->get_proto());
    array<tu_string> names;
    style->enumerate(names);
    for (size_t i = names.size(); i-- > 0;)
    {
        as_value v;
        if (style->get_member(names[i], &v))
            copy->set_member(names[i], v);
    }
    fn.result(as_value(copy.get_ptr()));
}

void sheet_get_style_names(const fn_call& fn)
{
    smart_ptr<as_array> names = new_array();
    if (as_style_sheet* s = this_sheet(fn))
        for (const auto& entry : s->get_styles())
            names->push(as_value(entry.first));
    fn.result(as_value(static_cast<as_object*>(names.get_ptr())));
}

void sheet_clear(const fn_call& fn)
{
    if (as_style_sheet* s = this_sheet(fn))
        s->clear_styles();
}

void sheet_load(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o || fn.nargs() < 1)
    {
        fn.result(as_value(false));
        return;
    }
    o->set_own("loaded", as_value(false), PROP_DONT_ENUM);
    fn.result(as_value(request_text_load(o, fn.arg(0).to_string())));
}

void sheet_on_data(const fn_call& fn)
{
    // The default: the text parsed as CSS, then onLoad(success).
    as_style_sheet* s = this_sheet(fn);
    if (!s)
        return;
    const bool success = !fn.arg(0).is_undefined() && s->parse_css(fn.arg(0).to_string());
    s->set_own("loaded", as_value(success), PROP_DONT_ENUM);
    const as_value arg(success);
    as_value result;
    action_interpreter::call_method(s, "onLoad", &arg, 1, &result);
}

void sheet_transform(const fn_call& fn)
{
    // A TextFormat of the style's properties.
    as_object* style = fn.arg(0).to_object();
    as_global* g = get_current_global();
    if (!style || !g)
    {
        fn.result(as_value::null_value());
        return;
    }
    smart_ptr<as_object> format = new as_object(g->get_builtin_proto(PROTO_TEXTFORMAT));
    as_value v;
    if (style->get_member("fontFamily", &v))
        format->set_member("font", as_value(v.to_string()));
    if (style->get_member("fontSize", &v))
    {
        tu_string size = trimmed(v.to_string());
        const size_t px = size.find("px");
        if (px != tu_string::npos)
            size.resize(px);
        format->set_member("size", as_value(as_value::string_to_number(size, kDefaultVersion)));
    }
    if (style->get_member("color", &v))
    {
        tu_string text = trimmed(v.to_string());
        if (!text.empty() && text[0] == '#')
            text = "0x" + text.substr(1);
        format->set_member("color", as_value(as_value::string_to_number(text, kDefaultVersion)));
    }
    if (style->get_member("fontWeight", &v))
        format->set_member("bold", as_value(v.to_string() == "bold"));
    if (style->get_member("fontStyle", &v))
        format->set_member("italic", as_value(v.to_string() == "italic"));
    if (style->get_member("textDecoration", &v))
        format->set_member("underline", as_value(v.to_string() == "underline"));
    if (style->get_member("textAlign", &v))
        format->set_member("align", as_value(v.to_string()));
    fn.result(as_value(format.get_ptr()));
}
} // namespace

void init_style_sheet_class(as_global& g)
{
    as_value text_field;
    as_object* field = g.get_own_value("TextField", &text_field) ? text_field.to_object() : nullptr;
    if (!field)
        return;
    g.add_class_to(field, "StyleSheet", sheet_ctor, make_sheet, PROTO_STYLE_SHEET);
    as_object* proto = g.get_builtin_proto(PROTO_STYLE_SHEET);
    struct method
    {
        const char* name;
        native_function_ptr f;
    };
    const method methods[] = {
        {"parseCSS", sheet_parse_css}, {"setStyle", sheet_set_style},
        {"getStyle", sheet_get_style}, {"getStyleNames", sheet_get_style_names},
        {"clear", sheet_clear},        {"load", sheet_load},
        {"onData", sheet_on_data},     {"transform", sheet_transform},
    };
    for (const method& m : methods)
        g.add_function(proto, m.name, m.f);
    proto->set_own("loaded", as_value(false), PROP_DONT_ENUM);
}

} // namespace gameswf
