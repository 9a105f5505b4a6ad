#include "gameswf/loading/url_variables.h"

#include "gameswf/as_object.h"

#include <cstring>

namespace gameswf
{

namespace
{
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

tu_string url_escape(const tu_string& s)
{
    static const char kHex[] = "0123456789ABCDEF";
    tu_string out;
    for (const unsigned char c : s)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c && std::strchr("@-_.*+/", c) != nullptr))
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

tu_string url_unescape(const tu_string& s, bool plus_is_space)
{
    tu_string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0)
        {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        }
        else if (plus_is_space && s[i] == '+')
            out += ' ';
        else
            out += s[i];
    }
    return out;
}

void decode_variables(const tu_string& text, as_object* into)
{
    if (!into)
        return;
    size_t from = 0;
    while (from < text.size())
    {
        size_t amp = text.find('&', from);
        if (amp == tu_string::npos)
            amp = text.size();
        const tu_string pair = text.substr(from, amp - from);
        from = amp + 1;
        const size_t eq = pair.find('=');
        const tu_string name = url_unescape(pair.substr(0, eq), true);
        if (name.empty())
            continue;
        const tu_string value = eq == tu_string::npos ? tu_string() : url_unescape(pair.substr(eq + 1), true);
        into->set_member(name, as_value(value));
    }
}

tu_string encode_variables(as_object* o)
{
    tu_string out;
    if (!o)
        return out;
    array<tu_string> names;
    o->enumerate(names);
    for (const tu_string& name : names)
    {
        as_value v;
        if (!o->get_member(name, &v) || v.to_function())
            continue;
        if (!out.empty())
            out += '&';
        out += url_escape(name) + "=" + url_escape(v.to_string());
    }
    return out;
}

} // namespace gameswf
