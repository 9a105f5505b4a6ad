#include "gameswf/as_value.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_function.h"
#include "gameswf/as_object.h"
#include "gameswf/character.h"
#include "gameswf/gc.h"
#include "gameswf/vm_context.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gameswf
{

namespace
{
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A primitive from calling method on o; false when it has none or it answers an object.
bool call_conversion(as_object* o, const char* method, as_value* out)
{
    as_value result;
    if (!action_interpreter::call_method(o, method, nullptr, 0, &result))
        return false;
    if (result.is_object())
        return false;
    *out = result;
    return true;
}

// Decimal text: [sign] digits [. digits] [e [sign] digits], or a leading "." form.
bool is_decimal(const char* s, const char* end)
{
    if (s < end && (*s == '+' || *s == '-'))
        ++s;
    bool digits = false;
    while (s < end && *s >= '0' && *s <= '9')
    {
        ++s;
        digits = true;
    }
    if (s < end && *s == '.')
    {
        ++s;
        while (s < end && *s >= '0' && *s <= '9')
        {
            ++s;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (s < end && (*s == 'e' || *s == 'E'))
    {
        ++s;
        if (s < end && (*s == '+' || *s == '-'))
            ++s;
        bool exponent = false;
        while (s < end && *s >= '0' && *s <= '9')
        {
            ++s;
            exponent = true;
        }
        if (!exponent)
            return false;
    }
    return s == end;
}
} // namespace

as_value::as_value(const char* v) : m_type(UNDEFINED), m_bits(0)
{
    if (v)
    {
        m_type = STRING;
        m_string = string_rep::make(v, std::strlen(v));
    }
}

as_value::as_value(as_object* v) : m_type(NULLTYPE), m_bits(0)
{
    if (!v)
        return;
    if (v->to_character())
    {
        m_type = CHARACTER;
        m_clip = v->get_weak_proxy();
        m_clip->add_ref();
    }
    else
    {
        m_type = OBJECT;
        m_object = v;
        v->add_ref();
    }
}

as_value as_value::null_value()
{
    as_value v;
    v.m_type = NULLTYPE;
    return v;
}


tu_string as_value::number_to_string(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0.0)
        return "0";
    char text[64];
    std::snprintf(text, sizeof(text), "%.15g", v);
    char* e = std::strchr(text, 'e');
    if (!e)
        return text;
    // "1e+021" / "1e-05" from the C library become "1e+21" / "1e-5".
    tu_string out(text, static_cast<size_t>(e - text));
    const char sign = e[1] == '-' ? '-' : '+';
    const char* digits = e + 2;
    while (*digits == '0' && digits[1])
        ++digits;
    out += 'e';
    out += sign;
    out += digits;
    return out;
}

double as_value::string_to_number(const tu_string& text, int version)
{
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end && is_space(*s))
        ++s;
    while (end > s && is_space(end[-1]))
        --end;
    if (version < 5)
    {
        // SWF 4 knows no NaN: the decimal number the text starts with, else 0.
        const char* p = s;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* digits = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p < end && *p == '.')
            for (++p; p < end && *p >= '0' && *p <= '9'; ++p)
            {
            }
        if (p == digits || (p == digits + 1 && *digits == '.'))
            return 0.0;
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            const char* e = p + 1;
            if (e < end && (*e == '+' || *e == '-'))
                ++e;
            if (e < end && *e >= '0' && *e <= '9')
                for (p = e; p < end && *p >= '0' && *p <= '9'; ++p)
                {
                }
        }
        return std::strtod(tu_string(s, static_cast<size_t>(p - s)).c_str(), nullptr);
    }
    if (s == end)
        return NAN;
    const tu_string body(s, static_cast<size_t>(end - s));
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
    {
        double v = 0.0;
        for (size_t i = 2; i < body.size(); ++i)
        {
            const char c = body[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return NAN;
            v = v * 16.0 + digit;
        }
        return v;
    }
    if (body == "Infinity" || body == "+Infinity")
        return INFINITY;
    if (body == "-Infinity")
        return -INFINITY;
    if (!is_decimal(body.c_str(), body.c_str() + body.size()))
        return NAN;
    return std::strtod(body.c_str(), nullptr);
}

int32_t as_value::to_int32(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    const double m = std::fmod(t, 4294967296.0);
    const double u = m < 0 ? m + 4294967296.0 : m;
    return static_cast<int32_t>(static_cast<uint32_t>(u));
}

int32_t as_value::to_int32() const
{
    return to_int32(to_number());
}

as_value as_value::to_primitive(hint h) const
{
    as_object* o = to_object();
    if (!o)
        return *this;
    if (o->to_character())
        return as_value(to_string()); // clips convert to their path
    as_value out;
    const char* first = h == HINT_STRING ? "toString" : "valueOf";
    const char* second = h == HINT_STRING ? "valueOf" : "toString";
    if (call_conversion(o, first, &out) || call_conversion(o, second, &out))
        return out;
    return as_value(o->to_function() ? "[type Function]" : "[object Object]");
}

tu_string as_value::to_string() const
{
    switch (get_type())
    {
    case UNDEFINED:
        return get_current_version() >= 7 ? "undefined" : "";
    case NULLTYPE:
        return "null";
    case BOOLEAN:
        return m_bool ? "true" : "false";
    case NUMBER:
        return number_to_string(m_number);
    case STRING:
        return m_string->text();
    case CHARACTER:
        return live_clip()->to_character()->get_target_path();
    case OBJECT:
    {
        as_value out;
        if (!m_object->to_function() && call_conversion(m_object, "toString", &out))
            return out.to_string();
        return m_object->to_function() ? "[type Function]" : "[object Object]";
    }
    }
    return "undefined";
}

double as_value::to_number_other() const
{
    const int version = get_current_version();
    switch (get_type())
    {
    case UNDEFINED:
    case NULLTYPE:
        return version >= 7 ? NAN : 0.0;
    case BOOLEAN:
        return m_bool ? 1.0 : 0.0;
    case NUMBER:
        return m_number;
    case STRING:
        return string_to_number(m_string->text(), version);
    case CHARACTER:
        return NAN;
    case OBJECT:
    {
        as_value out;
        if (call_conversion(m_object, "valueOf", &out))
            return out.to_number();
        return NAN;
    }
    }
    return NAN;
}

bool as_value::to_bool_other() const
{
    switch (get_type())
    {
    case BOOLEAN:
        return m_bool;
    case NUMBER:
        return m_number != 0.0 && !std::isnan(m_number);
    case STRING:
        if (get_current_version() >= 7)
            return !m_string->text().empty();
        {
            const double n = string_to_number(m_string->text(), get_current_version());
            return n != 0.0 && !std::isnan(n);
        }
    case OBJECT:
    case CHARACTER:
        return true;
    default:
        return false;
    }
}

character* as_value::to_character() const
{
    as_object* o = to_object();
    return o ? o->to_character() : nullptr;
}

as_function* as_value::to_function() const
{
    as_object* o = to_object();
    return o ? o->to_function() : nullptr;
}

const char* as_value::type_of() const
{
    switch (get_type())
    {
    case UNDEFINED:
        return "undefined";
    case NULLTYPE:
        return "null";
    case BOOLEAN:
        return "boolean";
    case NUMBER:
        return "number";
    case STRING:
        return "string";
    case CHARACTER:
        return to_character()->to_sprite() ? "movieclip" : "object";
    case OBJECT:
        return m_object->to_function() ? "function" : "object";
    }
    return "undefined";
}

bool as_value::strictly_equals(const as_value& o) const
{
    const type a = get_type(), b = o.get_type();
    const bool a_object = a == OBJECT || a == CHARACTER;
    const bool b_object = b == OBJECT || b == CHARACTER;
    if (a_object && b_object)
        return to_object() == o.to_object();
    if (a != b)
        return false;
    switch (a)
    {
    case UNDEFINED:
    case NULLTYPE:
        return true;
    case BOOLEAN:
        return m_bool == o.m_bool;
    case NUMBER:
        return m_number == o.m_number;
    case STRING:
        return m_string == o.m_string || m_string->text() == o.m_string->text();
    default:
        return false;
    }
}

bool as_value::equals(const as_value& o) const
{
    const type a = get_type(), b = o.get_type();
    const bool a_nullish = a == UNDEFINED || a == NULLTYPE;
    const bool b_nullish = b == UNDEFINED || b == NULLTYPE;
    if (a_nullish || b_nullish)
        return a_nullish && b_nullish;
    const bool a_object = a == OBJECT || a == CHARACTER;
    const bool b_object = b == OBJECT || b == CHARACTER;
    if (a_object && b_object)
        return to_object() == o.to_object();
    if (a == b)
        return strictly_equals(o);
    if (a == BOOLEAN)
        return as_value(to_number()).equals(o);
    if (b == BOOLEAN)
        return equals(as_value(o.to_number()));
    if (a_object)
        return to_primitive().equals(o);
    if (b_object)
        return equals(o.to_primitive());
    // A number and a string compare as numbers.
    return to_number() == o.to_number();
}

void as_value::visit(gc_visitor& visitor) const
{
    if (m_type == OBJECT)
        visitor.visit(m_object);
}

} // namespace gameswf
