// What needs a network or a store of its own, as a player without them
// answers: XML and LoadVars loads fail (their onLoad hears false on the next
// frame), sends do nothing, SharedObject data is never flushed to a disk,
// XMLSocket never connects.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
void load_fails(const fn_call& fn)
{
    // The load "starts" and fails: onLoad(false) comes with the next timers.
    as_global* g = get_current_global();
    if (g && fn.this_ptr())
    {
        as_global::timer t;
        t.m_function = as_value(fn.this_ptr());
        t.m_method = "onLoad";
        t.m_args.push_back(as_value(false));
        t.m_once = true;
        t.m_interval = 0;
        g->add_timer(std::move(t));
    }
    fn.result(as_value(false));
}

void answer_false(const fn_call& fn)
{
    fn.result(as_value(false));
}

void nothing(const fn_call&) {}

void xml_ctor(const fn_call& fn)
{
    if (fn.this_ptr() && fn.nargs() > 0)
        fn.this_ptr()->set_member("__source__", fn.arg(0));
}

void xml_to_string(const fn_call& fn)
{
    as_value source;
    if (fn.this_ptr() && fn.this_ptr()->get_member("__source__", &source))
        fn.result(as_value(source.to_string()));
    else
        fn.result(as_value(""));
}

void loadvars_ctor(const fn_call&) {}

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
    g.add_class("XML", xml_ctor, nullptr, PROTO_XML);
    as_object* xml = g.get_builtin_proto(PROTO_XML);
    g.add_function(xml, "load", load_fails);
    g.add_function(xml, "sendAndLoad", load_fails);
    g.add_function(xml, "send", answer_false);
    g.add_function(xml, "toString", xml_to_string);
    g.add_function(xml, "getBytesLoaded", [](const fn_call& fn) { fn.result(as_value(0)); });
    g.add_function(xml, "getBytesTotal", [](const fn_call& fn) { fn.result(as_value(0)); });

    g.add_class("LoadVars", loadvars_ctor, nullptr, PROTO_LOADVARS);
    as_object* vars = g.get_builtin_proto(PROTO_LOADVARS);
    g.add_function(vars, "load", load_fails);
    g.add_function(vars, "sendAndLoad", load_fails);
    g.add_function(vars, "send", answer_false);
    g.add_function(vars, "getBytesLoaded", [](const fn_call& fn) { fn.result(as_value(0)); });
    g.add_function(vars, "getBytesTotal", [](const fn_call& fn) { fn.result(as_value(0)); });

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
