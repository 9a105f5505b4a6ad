// What needs a network or a store of its own, as a player without them
// answers: SharedObject data is never flushed to a disk, XMLSocket never
// connects.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
void answer_false(const fn_call& fn)
{
    fn.result(as_value(false));
}

void nothing(const fn_call&) {}

void shared_object_get_local(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (!g)
        return;
    smart_ptr<as_object> so = new as_object(g->get_object_proto());
    so->set_own("data", as_value(new as_object(g->get_object_proto())));
    g->add_function(so.get_ptr(), "flush", answer_false);
    g->add_function(so.get_ptr(), "clear", nothing);
    g->add_function(so.get_ptr(), "getSize", [](const fn_call& call) { call.result(as_value(0)); });
    fn.result(as_value(so.get_ptr()));
}

void socket_ctor(const fn_call&) {}
} // namespace

void init_offline_classes(as_global& g)
{
    smart_ptr<as_object> shared = new as_object(g.get_object_proto());
    g.add_function(shared.get_ptr(), "getLocal", shared_object_get_local);
    g.set_own("SharedObject", as_value(shared.get_ptr()), PROP_DONT_ENUM);

    as_native_function* socket = g.add_function(&g, "XMLSocket", socket_ctor);
    as_object* sproto = socket->get_prototype();
    g.add_function(sproto, "connect", answer_false);
    g.add_function(sproto, "send", nothing);
    g.add_function(sproto, "close", nothing);
}

} // namespace gameswf
