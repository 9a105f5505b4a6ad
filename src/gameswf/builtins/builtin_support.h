// Small helpers the built-in classes share: numbers read from members and
// arguments with a fallback, instances of the player's classes made from C++.
#pragma once

#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/vm_context.h"

#include <cmath>

namespace gameswf
{

// The member as a number; fallback when it is missing or undefined (a
// member that is there reads as its number, NaN included, unless finite_only).
inline double number_member(as_object* o, const char* name, double fallback, bool finite_only = false)
{
    as_value v;
    if (!o || !o->get_member(name, &v) || v.is_undefined())
        return fallback;
    const double d = v.to_number();
    return finite_only && !std::isfinite(d) ? fallback : d;
}

// An argument as a number; fallback when it was not given or is undefined.
inline double number_arg(const fn_call& fn, int i, double fallback)
{
    return i < fn.nargs() && !fn.arg(i).is_undefined() ? fn.arg(i).to_number() : fallback;
}

// A new plain instance of a built-in class of the running player (no
// constructor runs); null outside a script.
inline smart_ptr<as_object> new_instance(builtin_proto which)
{
    as_global* g = get_current_global();
    return g ? smart_ptr<as_object>(new as_object(g->get_builtin_proto(which))) : smart_ptr<as_object>();
}

// Whether o was made by the class (its prototype on o's chain).
inline bool is_instance_of(as_object* o, builtin_proto which)
{
    as_global* g = get_current_global();
    return o && g &&
           (o->get_proto() == g->get_builtin_proto(which) || o->has_in_chain(g->get_builtin_proto(which)));
}

} // namespace gameswf
