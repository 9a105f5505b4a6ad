// The Math object.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/vm_context.h"

#include <cmath>

namespace gameswf
{

namespace
{
double number(const fn_call& fn, int i)
{
    return fn.arg(i).to_number();
}

template <double (*F)(double)> void unary(const fn_call& fn)
{
    fn.result(as_value(F(number(fn, 0))));
}

double abs_value(double v)
{
    return std::fabs(v);
}
double round_half_up(double v)
{
    return std::floor(v + 0.5);
}

void math_atan2(const fn_call& fn)
{
    fn.result(as_value(std::atan2(number(fn, 0), number(fn, 1))));
}

void math_pow(const fn_call& fn)
{
    fn.result(as_value(std::pow(number(fn, 0), number(fn, 1))));
}

void min_max(const fn_call& fn, bool max)
{
    double r = max ? -INFINITY : INFINITY;
    for (int i = 0; i < fn.nargs(); ++i)
    {
        const double v = number(fn, i);
        if (std::isnan(v))
        {
            r = NAN;
            break;
        }
        r = max ? std::fmax(r, v) : std::fmin(r, v);
    }
    fn.result(as_value(r));
}

void math_min(const fn_call& fn)
{
    min_max(fn, false);
}

void math_max(const fn_call& fn)
{
    min_max(fn, true);
}

void math_random(const fn_call& fn)
{
    as_global* g = get_current_global();
    fn.result(as_value(g ? g->random() : 0.0));
}
} // namespace

void init_math(as_global& g)
{
    smart_ptr<as_object> math = new as_object(g.get_object_proto());
    struct entry
    {
        const char* name;
        native_function_ptr f;
    };
    const entry functions[] = {
        {"abs", unary<abs_value>},  {"acos", unary<std::acos>},
        {"asin", unary<std::asin>}, {"atan", unary<std::atan>},
        {"ceil", unary<std::ceil>}, {"cos", unary<std::cos>},
        {"exp", unary<std::exp>},   {"floor", unary<std::floor>},
        {"log", unary<std::log>},   {"round", unary<round_half_up>},
        {"sin", unary<std::sin>},   {"sqrt", unary<std::sqrt>},
        {"tan", unary<std::tan>},   {"atan2", math_atan2},
        {"pow", math_pow},          {"min", math_min},
        {"max", math_max},          {"random", math_random},
    };
    for (const entry& e : functions)
        g.add_function(math.get_ptr(), e.name, e.f);
    const uint8_t fixed = PROP_DONT_ENUM | PROP_DONT_DELETE | PROP_READ_ONLY;
    const std::pair<const char*, double> constants[] = {
        {"E", M_E},         {"LN10", M_LN10}, {"LN2", M_LN2},         {"LOG10E", M_LOG10E},
        {"LOG2E", M_LOG2E}, {"PI", M_PI},     {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2},
    };
    for (const auto& c : constants)
        math->set_own(c.first, as_value(c.second), fixed);
    g.set_own("Math", as_value(math.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
