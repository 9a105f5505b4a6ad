// The String class: methods count in UTF-16 units as ActionScript does.
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/as_primitive.h"
#include "gameswf/utf8.h"

#include <cmath>
#include <cwctype>

namespace gameswf
{

namespace
{
std::u16string this_text(const fn_call& fn)
{
    return utf8_to_utf16(this_primitive(fn).to_string());
}

void result_text(const fn_call& fn, const std::u16string& s)
{
    fn.result(as_value(utf16_to_utf8(s)));
}

// An integer argument, NaN as 0, clamped into [lo, hi].
double int_arg(const as_value& v, double fallback, double lo, double hi)
{
    if (v.is_undefined())
        return fallback;
    double n = v.to_number();
    if (std::isnan(n))
        n = 0;
    n = std::trunc(n);
    return std::fmin(std::fmax(n, lo), hi);
}

as_object* make_string(as_object* proto)
{
    return new as_primitive_object(proto, as_value(""));
}

void string_ctor(const fn_call& fn)
{
    const tu_string v = fn.nargs() > 0 ? fn.arg(0).to_string() : tu_string();
    if (fn.m_is_new)
    {
        if (auto* o = dynamic_cast<as_primitive_object*>(fn.this_ptr()))
            o->set_value(as_value(v));
        return;
    }
    fn.result(as_value(v));
}

void string_to_string(const fn_call& fn)
{
    fn.result(as_value(this_primitive(fn).to_string()));
}

void char_at(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const double i = int_arg(fn.arg(0), 0, -1, static_cast<double>(s.size()));
    result_text(fn, i >= 0 && i < s.size() ? s.substr(static_cast<size_t>(i), 1) : std::u16string());
}

void char_code_at(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const double i = int_arg(fn.arg(0), 0, -1, static_cast<double>(s.size()));
    fn.result(i >= 0 && i < s.size() ? as_value(static_cast<double>(s[static_cast<size_t>(i)]))
                                     : as_value(NAN));
}

void concat(const fn_call& fn)
{
    tu_string s = this_primitive(fn).to_string();
    for (int i = 0; i < fn.nargs(); ++i)
        s += fn.arg(i).to_string();
    fn.result(as_value(s));
}

void index_of(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const std::u16string what = utf8_to_utf16(fn.arg(0).to_string());
    const double from = int_arg(fn.arg(1), 0, 0, static_cast<double>(s.size()));
    const size_t at = s.find(what, static_cast<size_t>(from));
    fn.result(as_value(at == std::u16string::npos ? -1.0 : static_cast<double>(at)));
}

void last_index_of(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const std::u16string what = utf8_to_utf16(fn.arg(0).to_string());
    const double from = int_arg(fn.arg(1), static_cast<double>(s.size()), -1, static_cast<double>(s.size()));
    if (from < 0)
    {
        fn.result(as_value(-1));
        return;
    }
    const size_t at = s.rfind(what, static_cast<size_t>(from));
    fn.result(as_value(at == std::u16string::npos ? -1.0 : static_cast<double>(at)));
}


void slice(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const size_t start = slice_position(fn.arg(0), s.size(), 0);
    const size_t end = slice_position(fn.arg(1), s.size(), s.size());
    result_text(fn, start < end ? s.substr(start, end - start) : std::u16string());
}

void substring(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const double size = static_cast<double>(s.size());
    size_t start = static_cast<size_t>(int_arg(fn.arg(0), 0, 0, size));
    size_t end = static_cast<size_t>(int_arg(fn.arg(1), size, 0, size));
    if (start > end)
        std::swap(start, end);
    result_text(fn, s.substr(start, end - start));
}

void substr(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    const size_t start = slice_position(fn.arg(0), s.size(), 0);
    const double rest = static_cast<double>(s.size() - start);
    const double length = int_arg(fn.arg(1), rest, 0, rest);
    result_text(fn, s.substr(start, static_cast<size_t>(length)));
}

void split(const fn_call& fn)
{
    const std::u16string s = this_text(fn);
    smart_ptr<as_array> out = new_array();
    const double limit = fn.arg(1).is_undefined() ? 1e300 : fn.arg(1).to_number();
    const auto add = [&](const std::u16string& part)
    {
        if (out->size() < limit)
            out->push(as_value(utf16_to_utf8(part)));
    };
    if (fn.arg(0).is_undefined())
        add(s);
    else
    {
        const std::u16string separator = utf8_to_utf16(fn.arg(0).to_string());
        if (separator.empty())
        {
            for (char16_t c : s)
                add(std::u16string(1, c));
        }
        else
        {
            size_t from = 0;
            for (;;)
            {
                const size_t at = s.find(separator, from);
                if (at == std::u16string::npos)
                {
                    add(s.substr(from));
                    break;
                }
                add(s.substr(from, at - from));
                from = at + separator.size();
            }
        }
    }
    fn.result(as_value(static_cast<as_object*>(out.get_ptr())));
}

void change_case(const fn_call& fn, bool upper)
{
    std::u16string s = this_text(fn);
    for (char16_t& c : s)
        c = static_cast<char16_t>(upper ? std::towupper(c) : std::towlower(c));
    result_text(fn, s);
}

void to_lower(const fn_call& fn)
{
    change_case(fn, false);
}

void to_upper(const fn_call& fn)
{
    change_case(fn, true);
}

void from_char_code(const fn_call& fn)
{
    std::u16string s;
    for (int i = 0; i < fn.nargs(); ++i)
        s += static_cast<char16_t>(static_cast<uint32_t>(fn.arg(i).to_int32()) & 0xFFFF);
    result_text(fn, s);
}
} // namespace

void init_string_class(as_global& g)
{
    as_native_function* ctor = g.add_class("String", string_ctor, make_string, PROTO_STRING);
    as_object* proto = g.get_builtin_proto(PROTO_STRING);
    g.add_function(proto, "toString", string_to_string);
    g.add_function(proto, "valueOf", string_to_string);
    g.add_function(proto, "charAt", char_at);
    g.add_function(proto, "charCodeAt", char_code_at);
    g.add_function(proto, "concat", concat);
    g.add_function(proto, "indexOf", index_of);
    g.add_function(proto, "lastIndexOf", last_index_of);
    g.add_function(proto, "slice", slice);
    g.add_function(proto, "substring", substring);
    g.add_function(proto, "substr", substr);
    g.add_function(proto, "split", split);
    g.add_function(proto, "toLowerCase", to_lower);
    g.add_function(proto, "toUpperCase", to_upper);
    g.add_function(ctor, "fromCharCode", from_char_code);
}

} // namespace gameswf
