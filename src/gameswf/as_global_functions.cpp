// The global functions and values: parseInt, parseFloat, isNaN, isFinite,
// NaN, Infinity, escape, unescape, getTimer, getVersion, updateAfterEvent and
// the interval timers (setInterval, clearInterval, setTimeout, clearTimeout).
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/loading/url_variables.h"
#include "gameswf/vm_context.h"

#include <cmath>
#include <cstring>

namespace gameswf
{

namespace
{
constexpr char kPlayerVersion[] = "LNX 8,0,0,0";

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

void parse_int(const fn_call& fn)
{
    const tu_string text = fn.arg(0).to_string();
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    bool negative = false;
    if (*s == '-' || *s == '+')
        negative = *s++ == '-';
    int radix = 0;
    if (!fn.arg(1).is_undefined())
    {
        const double r = fn.arg(1).to_number();
        if (!(r >= 2 && r <= 36))
        {
            fn.result(as_value(NAN));
            return;
        }
        radix = static_cast<int>(r);
    }
    if ((radix == 0 || radix == 16) && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    {
        s += 2;
        radix = 16;
    }
    else if (radix == 0 && s[0] == '0' && s[1] >= '0' && s[1] <= '7')
        radix = 8;
    if (radix == 0)
        radix = 10;
    double v = 0;
    bool any = false;
    for (; *s && digit_value(*s) < radix; ++s)
    {
        v = v * radix + digit_value(*s);
        any = true;
    }
    fn.result(as_value(any ? (negative ? -v : v) : NAN));
}

void parse_float(const fn_call& fn)
{
    const tu_string text = fn.arg(0).to_string();
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    // The longest decimal prefix.
    const char* p = s;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p == '.')
    {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    if (p == digits || (p == digits + 1 && *digits == '.'))
    {
        fn.result(as_value(NAN));
        return;
    }
    if (*p == 'e' || *p == 'E')
    {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (*e >= '0' && *e <= '9')
        {
            p = e;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
    }
    fn.result(as_value(std::strtod(tu_string(s, static_cast<size_t>(p - s)).c_str(), nullptr)));
}

void is_nan(const fn_call& fn)
{
    fn.result(as_value(std::isnan(fn.arg(0).to_number())));
}

void is_finite(const fn_call& fn)
{
    fn.result(as_value(std::isfinite(fn.arg(0).to_number())));
}

void escape(const fn_call& fn)
{
    fn.result(as_value(url_escape(fn.arg(0).to_string())));
}

void unescape(const fn_call& fn)
{
    fn.result(as_value(url_unescape(fn.arg(0).to_string(), false)));
}

void get_timer(const fn_call& fn)
{
    as_global* g = get_current_global();
    fn.result(as_value(g ? std::floor(g->get_time_ms()) : 0.0));
}

void get_version(const fn_call& fn)
{
    fn.result(as_value(kPlayerVersion));
}

void nothing(const fn_call&) {}

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...).
void add_timer(const fn_call& fn, bool once)
{
    as_global* g = get_current_global();
    if (!g || fn.nargs() < 2)
        return;
    as_global::timer t;
    t.m_once = once;
    int first_arg = 2;
    if (fn.arg(0).to_function())
    {
        t.m_function = fn.arg(0);
        t.m_interval = fn.arg(1).to_number();
    }
    else if (fn.arg(0).to_object() && fn.nargs() >= 3)
    {
        t.m_function = fn.arg(0);
        t.m_method = fn.arg(1).to_string();
        t.m_interval = fn.arg(2).to_number();
        first_arg = 3;
    }
    else
        return;
    for (int i = first_arg; i < fn.nargs(); ++i)
        t.m_args.push_back(fn.arg(i));
    fn.result(as_value(g->add_timer(std::move(t))));
}

void set_interval(const fn_call& fn)
{
    add_timer(fn, false);
}

void set_timeout(const fn_call& fn)
{
    add_timer(fn, true);
}

void clear_timer(const fn_call& fn)
{
    as_global* g = get_current_global();
    const double id = fn.arg(0).to_number();
    if (g && id >= 1 && id < 2147483647.0)
        g->clear_timer(static_cast<int>(id));
}
} // namespace

void init_global_functions(as_global& g)
{
    g.add_function(&g, "parseInt", parse_int);
    g.add_function(&g, "parseFloat", parse_float);
    g.add_function(&g, "isNaN", is_nan);
    g.add_function(&g, "isFinite", is_finite);
    g.add_function(&g, "escape", escape);
    g.add_function(&g, "unescape", unescape);
    g.add_function(&g, "getTimer", get_timer);
    g.add_function(&g, "getVersion", get_version);
    g.add_function(&g, "updateAfterEvent", nothing);
    g.add_function(&g, "setInterval", set_interval);
    g.add_function(&g, "clearInterval", clear_timer);
    g.add_function(&g, "setTimeout", set_timeout);
    g.add_function(&g, "clearTimeout", clear_timer);
    g.set_own("NaN", as_value(NAN), PROP_DONT_ENUM);
    g.set_own("Infinity", as_value(INFINITY), PROP_DONT_ENUM);
}

} // namespace gameswf
