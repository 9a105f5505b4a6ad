#include "gameswf/as_primitive.h"

#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/utf8.h"
#include "gameswf/vm_context.h"

#include <cfloat>
#include <cmath>

namespace gameswf
{

namespace
{
as_object* make_number(as_object* proto)
{
    return new as_primitive_object(proto, as_value(0.0));
}

as_object* make_boolean(as_object* proto)
{
    return new as_primitive_object(proto, as_value(false));
}

void number_ctor(const fn_call& fn)
{
    const double v = fn.nargs() > 0 ? fn.arg(0).to_number() : 0.0;
    if (fn.m_is_new)
    {
        if (auto* o = dynamic_cast<as_primitive_object*>(fn.this_ptr()))
            o->set_value(as_value(v));
        return;
    }
    fn.result(as_value(v));
}

void boolean_ctor(const fn_call& fn)
{
    const bool v = fn.nargs() > 0 && fn.arg(0).to_bool();
    if (fn.m_is_new)
    {
        if (auto* o = dynamic_cast<as_primitive_object*>(fn.this_ptr()))
            o->set_value(as_value(v));
        return;
    }
    fn.result(as_value(v));
}

tu_string number_in_radix(double v, int radix)
{
    if (radix == 10 || !std::isfinite(v))
        return as_value::number_to_string(v);
    // Integers print in the radix (two's complement is not used: a sign).
    const bool negative = v < 0;
    double n = std::trunc(std::fabs(v));
    tu_string digits;
    do
    {
        const int d = static_cast<int>(std::fmod(n, radix));
        digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        n = std::floor(n / radix);
    } while (n > 0 && digits.size() < 1100);
    return negative ? "-" + digits : digits;
}

void number_to_string(const fn_call& fn)
{
    const double v = this_primitive(fn).to_number();
    int radix = 10;
    if (!fn.arg(0).is_undefined())
    {
        const double r = fn.arg(0).to_number();
        if (r >= 2 && r <= 36)
            radix = static_cast<int>(r);
    }
    fn.result(as_value(number_in_radix(v, radix)));
}

void value_of(const fn_call& fn)
{
    fn.result(this_primitive(fn));
}

void boolean_to_string(const fn_call& fn)
{
    fn.result(as_value(this_primitive(fn).to_bool() ? "true" : "false"));
}
} // namespace

bool as_primitive_object::get_member(const as_name& name, as_value* out)
{
    if (m_value.is_string() && name == "length")
    {
        *out = as_value(static_cast<double>(utf8_to_utf16(m_value.get_string()).size()));
        return true;
    }
    return as_object::get_member(name, out);
}

as_primitive_object* wrap_primitive(const as_value& value)
{
    as_global* g = get_current_global();
    builtin_proto which;
    switch (value.get_type())
    {
    case as_value::STRING:
        which = PROTO_STRING;
        break;
    case as_value::NUMBER:
        which = PROTO_NUMBER;
        break;
    case as_value::BOOLEAN:
        which = PROTO_BOOLEAN;
        break;
    default:
        return nullptr;
    }
    return new as_primitive_object(g ? g->get_builtin_proto(which) : nullptr, value);
}

as_value this_primitive(const fn_call& fn)
{
    if (auto* o = dynamic_cast<as_primitive_object*>(fn.this_ptr()))
        return o->get_value();
    return fn.this_ptr() ? as_value(fn.this_ptr()) : as_value();
}

void init_primitive_classes(as_global& g)
{
    as_native_function* number = g.add_class("Number", number_ctor, make_number, PROTO_NUMBER);
    as_object* proto = g.get_builtin_proto(PROTO_NUMBER);
    g.add_function(proto, "toString", number_to_string);
    g.add_function(proto, "valueOf", value_of);
    const uint8_t fixed = PROP_DONT_ENUM | PROP_DONT_DELETE | PROP_READ_ONLY;
    number->set_own("MAX_VALUE", as_value(DBL_MAX), fixed);
    number->set_own("MIN_VALUE", as_value(4.9406564584124654e-324), fixed);
    number->set_own("NaN", as_value(NAN), fixed);
    number->set_own("NEGATIVE_INFINITY", as_value(-INFINITY), fixed);
    number->set_own("POSITIVE_INFINITY", as_value(INFINITY), fixed);

    g.add_class("Boolean", boolean_ctor, make_boolean, PROTO_BOOLEAN);
    as_object* bproto = g.get_builtin_proto(PROTO_BOOLEAN);
    g.add_function(bproto, "toString", boolean_to_string);
    g.add_function(bproto, "valueOf", value_of);
}

} // namespace gameswf
