// The Object and Function classes, ASSetPropFlags and AsBroadcaster.
#include "gameswf/action_interpreter.h"
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/as_primitive.h"
#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
void object_ctor(const fn_call& fn)
{
    const as_value& v = fn.arg(0);
    if (v.is_object())
    {
        fn.result(v);
        return;
    }
    if (smart_ptr<as_object> wrapped = wrap_primitive(v))
    {
        fn.result(as_value(wrapped.get_ptr()));
        return;
    }
    if (!fn.m_is_new)
    {
        as_global* g = get_current_global();
        fn.result(as_value(new as_object(g ? g->get_object_proto() : nullptr)));
    }
}

void object_to_string(const fn_call& fn)
{
    fn.result(
        as_value(fn.this_ptr() && fn.this_ptr()->to_function() ? "[type Function]" : "[object Object]"));
}

void object_value_of(const fn_call& fn)
{
    fn.result(fn.this_ptr() ? as_value(fn.this_ptr()) : as_value());
}

void has_own_property(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    fn.result(as_value(o && fn.nargs() > 0 && o->has_own_property(fn.arg(0).to_string())));
}

void is_property_enumerable(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o || fn.nargs() < 1)
    {
        fn.result(as_value(false));
        return;
    }
    const tu_string name = fn.arg(0).to_string();
    as_property* p = o->find_own(name);
    fn.result(as_value(p ? !(p->m_flags & PROP_DONT_ENUM) : o->has_own_property(name)));
}

void is_prototype_of(const fn_call& fn)
{
    as_object* o = fn.arg(0).to_object();
    fn.result(as_value(o && fn.this_ptr() && o->has_in_chain(fn.this_ptr())));
}

void add_property(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    const tu_string name = fn.arg(0).to_string();
    as_function* getter = fn.arg(1).to_function();
    as_function* setter = fn.arg(2).to_function();
    if (!o || name.empty() || !getter || (!setter && !fn.arg(2).is_null()))
    {
        fn.result(as_value(false));
        return;
    }
    o->add_accessor(name, getter, setter);
    fn.result(as_value(true));
}

void object_watch(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    fn.result(as_value(o && fn.nargs() >= 2 &&
                       o->watch(fn.arg(0).to_string(), fn.arg(1).to_function(), fn.arg(2))));
}

void object_unwatch(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    fn.result(as_value(o && fn.nargs() >= 1 && o->unwatch(fn.arg(0).to_string())));
}

void register_class(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (!g || fn.nargs() < 2)
    {
        fn.result(as_value(false));
        return;
    }
    g->register_class(fn.arg(0).to_string(), fn.arg(1));
    fn.result(as_value(true));
}

void function_ctor(const fn_call&) {}

void function_call(const fn_call& fn)
{
    as_function* f = fn.this_ptr() ? fn.this_ptr()->to_function() : nullptr;
    if (!f)
        return;
    const as_value self = fn.arg(0);
    smart_ptr<as_object> wrapped = self.is_object() ? self.to_object() : wrap_primitive(self);
    fn.result(action_interpreter::call_function(
        f, wrapped.get_ptr(), fn.nargs() > 1 ? fn.m_args + 1 : nullptr, fn.nargs() > 1 ? fn.nargs() - 1 : 0));
}

void function_apply(const fn_call& fn)
{
    as_function* f = fn.this_ptr() ? fn.this_ptr()->to_function() : nullptr;
    if (!f)
        return;
    const as_value self = fn.arg(0);
    smart_ptr<as_object> wrapped = self.is_object() ? self.to_object() : wrap_primitive(self);
    array<as_value> args;
    if (as_array* a = dynamic_cast<as_array*>(fn.arg(1).to_object()))
        args = a->elements();
    fn.result(
        action_interpreter::call_function(f, wrapped.get_ptr(), args.data(), static_cast<int>(args.size())));
}

// ASSetPropFlags(object, names, set, clear): names null for all, a list "a,b"
// or an array of names.
void set_prop_flags(const fn_call& fn)
{
    as_object* o = fn.arg(0).to_object();
    if (!o)
        return;
    const uint8_t set = static_cast<uint8_t>(fn.arg(2).to_int32() & 0x07);
    const uint8_t clear = static_cast<uint8_t>(fn.arg(3).to_int32() & 0x07);
    const as_value& names = fn.arg(1);
    if (names.is_null() || names.is_undefined())
    {
        o->change_all_flags(set, clear);
        return;
    }
    if (as_array* list = dynamic_cast<as_array*>(names.to_object()))
    {
        for (const as_value& n : list->elements())
            o->change_flags(n.to_string(), set, clear);
        return;
    }
    const tu_string text = names.to_string();
    size_t from = 0;
    for (;;)
    {
        const size_t comma = text.find(',', from);
        o->change_flags(text.substr(from, comma == tu_string::npos ? tu_string::npos : comma - from), set,
                        clear);
        if (comma == tu_string::npos)
            break;
        from = comma + 1;
    }
}

as_array* listeners_of(as_object* o)
{
    as_value v;
    if (!o || !o->get_member("_listeners", &v))
        return nullptr;
    return dynamic_cast<as_array*>(v.to_object());
}

void remove_listener_from(as_array* list, as_object* listener)
{
    auto& e = list->elements();
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].to_object() == listener)
        {
            e.erase(e.begin() + static_cast<long>(i));
            return;
        }
}

void add_listener(const fn_call& fn)
{
    as_array* list = listeners_of(fn.this_ptr());
    as_object* listener = fn.arg(0).to_object();
    if (!list || !listener)
    {
        fn.result(as_value(false));
        return;
    }
    remove_listener_from(list, listener);
    list->push(fn.arg(0));
    fn.result(as_value(true));
}

void remove_listener(const fn_call& fn)
{
    as_array* list = listeners_of(fn.this_ptr());
    as_object* listener = fn.arg(0).to_object();
    if (!list || !listener)
    {
        fn.result(as_value(false));
        return;
    }
    const int before = list->size();
    remove_listener_from(list, listener);
    fn.result(as_value(list->size() != before));
}

void broadcast_message(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (!g || fn.nargs() < 1)
        return;
    const tu_string name = fn.arg(0).to_string();
    as_array* list = listeners_of(fn.this_ptr());
    const bool any = list && list->size() > 0;
    g->broadcast(fn.this_ptr(), name.c_str(), fn.nargs() > 1 ? fn.m_args + 1 : nullptr, fn.nargs() - 1);
    // True when there were listeners, else undefined.
    if (any)
        fn.result(as_value(true));
}
} // namespace

// Makes o a broadcaster: _listeners and the three methods, not enumerable.
void make_broadcaster(as_global& g, as_object* o)
{
    as_value v;
    as_object* broadcaster = g.get_member("AsBroadcaster", &v) ? v.to_object() : nullptr;
    o->set_own("_listeners", as_value(static_cast<as_object*>(new_array())), PROP_DONT_ENUM);
    for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
    {
        as_value f;
        if (broadcaster && broadcaster->get_member(name, &f))
            o->set_own(name, f, PROP_DONT_ENUM);
    }
}

namespace
{
void broadcaster_initialize(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (as_object* o = fn.arg(0).to_object())
        if (g)
            make_broadcaster(*g, o);
}
} // namespace

void init_object_class(as_global& g)
{
    as_native_function* object = g.add_class("Object", object_ctor, nullptr, PROTO_OBJECT);
    as_object* proto = g.get_object_proto();
    g.add_function(proto, "toString", object_to_string);
    g.add_function(proto, "toLocaleString", object_to_string);
    g.add_function(proto, "valueOf", object_value_of);
    g.add_function(proto, "hasOwnProperty", has_own_property);
    g.add_function(proto, "isPropertyEnumerable", is_property_enumerable);
    g.add_function(proto, "isPrototypeOf", is_prototype_of);
    g.add_function(proto, "addProperty", add_property);
    g.add_function(proto, "watch", object_watch);
    g.add_function(proto, "unwatch", object_unwatch);
    g.add_function(object, "registerClass", register_class);

    g.add_class("Function", function_ctor, nullptr, PROTO_FUNCTION);
    as_object* fproto = g.get_function_proto();
    g.add_function(fproto, "call", function_call);
    g.add_function(fproto, "apply", function_apply);

    g.add_function(&g, "ASSetPropFlags", set_prop_flags);

    // AsBroadcaster is a function whose members make other objects broadcasters.
    smart_ptr<as_object> broadcaster = new as_native_function([](const fn_call&) {});
    g.add_function(broadcaster.get_ptr(), "initialize", broadcaster_initialize);
    g.add_function(broadcaster.get_ptr(), "addListener", add_listener);
    g.add_function(broadcaster.get_ptr(), "removeListener", remove_listener);
    g.add_function(broadcaster.get_ptr(), "broadcastMessage", broadcast_message);
    g.set_own("AsBroadcaster", as_value(broadcaster.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
