// The classes of services the phone's player has not (streams, video, local
// connections, file dialogs, printing, context menus, cameras, the page's
// scripts): objects with every operation, each failing as it fails on a
// player without the service (false, null, or an error status on the next
// frame), so that scripts go on.
#include "gameswf/builtins/as_unavailable.h"

#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/builtins/builtin_support.h"

namespace gameswf
{

namespace
{
void nothing(const fn_call&) {}

void answer_false(const fn_call& fn)
{
    fn.result(as_value(false));
}

void answer_null(const fn_call& fn)
{
    fn.result(as_value::null_value());
}

// target.onStatus({level: "error", code: code}) with the next timers.
void status_later(as_object* target, const char* code)
{
    as_global* g = get_current_global();
    if (!g || !target)
        return;
    smart_ptr<as_object> info = new as_object(g->get_object_proto());
    info->set_member("level", as_value("error"));
    info->set_member("code", as_value(code));
    as_global::timer t;
    t.m_function = as_value(target);
    t.m_method = "onStatus";
    t.m_args.push_back(as_value(info.get_ptr()));
    t.m_once = true;
    t.m_interval = 0;
    g->add_timer(std::move(t));
}

struct method
{
    const char* name;
    native_function_ptr f;
};

as_object* add_class(as_global& g, as_object* package, const char* name, native_function_ptr ctor,
                     std::initializer_list<method> methods)
{
    as_object* proto = g.add_class_to(package, name, ctor, nullptr, PROTO_COUNT)->get_prototype();
    for (const method& m : methods)
        g.add_function(proto, m.name, m.f);
    return proto;
}

// ---- NetConnection, NetStream ----

void net_connection_ctor(const fn_call& fn)
{
    if (fn.this_ptr())
        fn.this_ptr()->set_member("isConnected", as_value(false));
}

void net_connection_connect(const fn_call& fn)
{
    // connect(null) is the local (progressive) mode; a server cannot be reached.
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    const bool local = fn.arg(0).is_null() || fn.arg(0).to_string() == "null";
    o->set_member("isConnected", as_value(local));
    o->set_member("uri", fn.arg(0));
    if (!local)
        status_later(o, "NetConnection.Connect.Failed");
    fn.result(as_value(local));
}

void net_stream_ctor(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
        for (const char* name :
             {"time", "bytesLoaded", "bytesTotal", "bufferLength", "bufferTime", "currentFps"})
            o->set_member(name, as_value(0));
}

void net_stream_play(const fn_call& fn)
{
    status_later(fn.this_ptr(), "NetStream.Play.StreamNotFound");
}

// ---- LocalConnection ----

void local_connection_send(const fn_call& fn)
{
    status_later(fn.this_ptr(), "LocalConnection.Send.Failed");
    fn.result(as_value(false));
}

void local_connection_domain(const fn_call& fn)
{
    fn.result(as_value("localhost"));
}

// ---- FileReference, FileReferenceList ----

void file_reference_ctor(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (g && fn.this_ptr())
        make_broadcaster(*g, fn.this_ptr());
}

void file_reference_list_ctor(const fn_call& fn)
{
    file_reference_ctor(fn);
    if (fn.this_ptr())
        fn.this_ptr()->set_member("fileList", as_value::null_value());
}

// ---- PrintJob ----

void print_job_ctor(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
        for (const char* name : {"paperWidth", "paperHeight", "pageWidth", "pageHeight"})
            o->set_member(name, as_value(0));
}

// ---- ContextMenu, ContextMenuItem ----

const char* const kBuiltInItems[] = {"save", "zoom",   "quality",      "play",
                                     "loop", "rewind", "forward_back", "print"};

void set_built_in_items(as_object* menu, bool shown)
{
    as_global* g = get_current_global();
    smart_ptr<as_object> items = new as_object(g ? g->get_object_proto() : nullptr);
    for (const char* name : kBuiltInItems)
        items->set_member(name, as_value(shown));
    menu->set_member("builtInItems", as_value(items.get_ptr()));
}

void context_menu_ctor(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    set_built_in_items(o, true);
    o->set_member("customItems", as_value(static_cast<as_object*>(new_array())));
    if (fn.arg(0).to_function())
        o->set_member("onSelect", fn.arg(0));
}

void context_menu_hide_built_in_items(const fn_call& fn)
{
    if (fn.this_ptr())
        set_built_in_items(fn.this_ptr(), false);
}

void copy_members(as_object* from, as_object* to)
{
    array<tu_string> names;
    from->enumerate(names);
    for (size_t i = names.size(); i-- > 0;)
    {
        as_value v;
        if (from->get_member(names[i], &v))
            to->set_member(names[i], v);
    }
}

void context_menu_copy(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    smart_ptr<as_object> copy = new as_object(o->get_proto());
    copy_members(o, copy.get_ptr());
    as_value items;
    if (o->get_member("customItems", &items))
        if (auto* list = dynamic_cast<as_array*>(items.to_object()))
        {
            smart_ptr<as_array> again = new_array();
            again->elements() = list->elements();
            copy->set_member("customItems", as_value(static_cast<as_object*>(again.get_ptr())));
        }
    fn.result(as_value(copy.get_ptr()));
}

void context_menu_item_ctor(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    o->set_member("caption", fn.arg(0));
    o->set_member("onSelect", fn.arg(1));
    o->set_member("separatorBefore", as_value(fn.arg(2).to_bool()));
    o->set_member("enabled", as_value(fn.nargs() < 4 || fn.arg(3).to_bool()));
    o->set_member("visible", as_value(fn.nargs() < 5 || fn.arg(4).to_bool()));
}

void context_menu_item_copy(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    smart_ptr<as_object> copy = new as_object(o->get_proto());
    copy_members(o, copy.get_ptr());
    fn.result(as_value(copy.get_ptr()));
}

// A device class whose get() finds no device and whose names list is empty.
void add_device(as_global& g, const char* name)
{
    smart_ptr<as_object> device = new as_object(g.get_object_proto());
    g.add_function(device.get_ptr(), "get", answer_null);
    device->set_own("names", as_value(static_cast<as_object*>(new_array())), PROP_DONT_ENUM);
    g.set_own(name, as_value(device.get_ptr()), PROP_DONT_ENUM);
}
} // namespace

void init_unavailable_classes(as_global& g)
{
    add_class(g, &g, "NetConnection", net_connection_ctor,
              {{"connect", net_connection_connect},
               {"close", nothing},
               {"call", answer_false},
               {"addHeader", nothing}});
    add_class(g, &g, "NetStream", net_stream_ctor,
              {{"play", net_stream_play},
               {"pause", nothing},
               {"seek", nothing},
               {"close", nothing},
               {"setBufferTime", nothing},
               {"attachVideo", nothing},
               {"attachAudio", nothing},
               {"publish", nothing},
               {"receiveAudio", nothing},
               {"receiveVideo", nothing}});
    as_object* video = add_class(g, &g, "Video", nothing, {{"attachVideo", nothing}, {"clear", nothing}});
    for (const char* name : {"width", "height"})
        video->set_own(name, as_value(0), PROP_DONT_ENUM);
    add_class(g, &g, "LocalConnection", nothing,
              {{"connect", answer_false},
               {"send", local_connection_send},
               {"close", nothing},
               {"domain", local_connection_domain},
               {"allowDomain", answer_false},
               {"allowInsecureDomain", answer_false}});
    as_object* net = g.get_package("flash.net");
    add_class(g, net, "FileReference", file_reference_ctor,
              {{"browse", answer_false},
               {"upload", answer_false},
               {"download", answer_false},
               {"cancel", nothing}});
    add_class(g, net, "FileReferenceList", file_reference_list_ctor, {{"browse", answer_false}});
    add_class(g, &g, "PrintJob", print_job_ctor,
              {{"start", answer_false}, {"addPage", answer_false}, {"send", nothing}});
    add_class(g, &g, "ContextMenu", context_menu_ctor,
              {{"hideBuiltInItems", context_menu_hide_built_in_items}, {"copy", context_menu_copy}});
    add_class(g, &g, "ContextMenuItem", context_menu_item_ctor, {{"copy", context_menu_item_copy}});
    add_device(g, "Camera");
    add_device(g, "Microphone");
    smart_ptr<as_object> external = new as_object(g.get_object_proto());
    external->set_own("available", as_value(false), PROP_DONT_ENUM);
    g.add_function(external.get_ptr(), "addCallback", answer_false);
    g.add_function(external.get_ptr(), "call", answer_null);
    g.get_package("flash.external")
        ->set_own("ExternalInterface", as_value(external.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
