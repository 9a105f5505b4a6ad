// The Error class: message and name, thrown by scripts.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"

namespace gameswf
{

namespace
{
void error_ctor(const fn_call& fn)
{
    if (fn.this_ptr() && fn.nargs() > 0 && !fn.arg(0).is_undefined())
        fn.this_ptr()->set_member("message", fn.arg(0));
}

void error_to_string(const fn_call& fn)
{
    as_value message;
    if (fn.this_ptr() && fn.this_ptr()->get_member("message", &message))
        fn.result(as_value(message.to_string()));
    else
        fn.result(as_value("Error"));
}
} // namespace

void init_error_class(as_global& g)
{
    g.add_class("Error", error_ctor, nullptr, PROTO_ERROR);
    as_object* proto = g.get_builtin_proto(PROTO_ERROR);
    proto->set_own("message", as_value("Error"), PROP_DONT_ENUM);
    proto->set_own("name", as_value("Error"), PROP_DONT_ENUM);
    g.add_function(proto, "toString", error_to_string);
}

} // namespace gameswf
