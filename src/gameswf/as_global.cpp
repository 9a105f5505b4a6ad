#include "gameswf/as_global.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/builtins/as_bitmap_data.h"
#include "gameswf/builtins/as_filters.h"
#include "gameswf/builtins/as_geom.h"
#include "gameswf/builtins/as_loading.h"
#include "gameswf/builtins/as_style_sheet.h"
#include "gameswf/builtins/as_unavailable.h"
#include "gameswf/builtins/as_xml.h"
#include "gameswf/character.h"
#include "gameswf/gc.h"
#include "gameswf/vm_context.h"

#include <algorithm>

namespace gameswf
{

namespace
{
constexpr uint32_t kRandomSeed = 0x5EED5EEDu;
} // namespace

as_global::as_global(root* owner, int version) : m_root(owner), m_version(version), m_random(kRandomSeed)
{
    vm_scope scope(this, version);
    m_protos[PROTO_OBJECT] = new as_object();
    m_protos[PROTO_FUNCTION] = new as_object(m_protos[PROTO_OBJECT].get_ptr());
    set_proto(m_protos[PROTO_OBJECT].get_ptr());
    init_builtins(*this);
}

as_global::~as_global() = default;

as_native_function* as_global::add_function(as_object* target, const char* name, native_function_ptr function,
                                            uint8_t flags)
{
    vm_scope scope(this, m_version);
    smart_ptr<as_native_function> f = new as_native_function(function);
    if (target)
        target->set_own(name, as_value(static_cast<as_object*>(f.get_ptr())), flags);
    return f.get_ptr();
}

as_native_function* as_global::add_class(const char* name, native_function_ptr constructor,
                                         native_factory_ptr factory, builtin_proto which, as_object* parent)
{
    return add_class_to(this, name, constructor, factory, which, parent);
}

as_object* as_global::get_package(const char* path)
{
    vm_scope scope(this, m_version);
    as_object* at = this;
    const tu_string text = path ? path : "";
    size_t from = 0;
    while (from <= text.size())
    {
        size_t dot = text.find('.', from);
        if (dot == tu_string::npos)
            dot = text.size();
        const tu_string part = text.substr(from, dot - from);
        from = dot + 1;
        if (part.empty())
            continue;
        as_value v;
        as_object* next = at->get_own_value(part, &v) ? v.to_object() : nullptr;
        if (!next)
        {
            smart_ptr<as_object> made = new as_object(get_object_proto());
            at->set_own(part, as_value(made.get_ptr()), PROP_DONT_ENUM);
            next = made.get_ptr();
        }
        at = next;
    }
    return at;
}

as_native_function* as_global::add_class_to(as_object* package, const char* name,
                                            native_function_ptr constructor, native_factory_ptr factory,
                                            builtin_proto which, as_object* parent)
{
    vm_scope scope(this, m_version);
    smart_ptr<as_native_function> ctor = new as_native_function(constructor, factory);
    smart_ptr<as_object> own; // PROTO_COUNT: a prototype of the class's own
    as_object* proto = which < PROTO_COUNT ? m_protos[which].get_ptr() : nullptr;
    if (!proto)
    {
        own = new as_object(parent ? parent : get_object_proto());
        if (which < PROTO_COUNT)
            m_protos[which] = own;
        proto = own.get_ptr();
    }
    proto->set_own("constructor", as_value(static_cast<as_object*>(ctor.get_ptr())), PROP_DONT_ENUM);
    ctor->set_own("prototype", as_value(proto), PROP_DONT_ENUM | PROP_DONT_DELETE);
    if (package)
        package->set_own(name, as_value(static_cast<as_object*>(ctor.get_ptr())), PROP_DONT_ENUM);
    return ctor.get_ptr();
}

void as_global::register_class(const tu_string& symbol, const as_value& constructor)
{
    if (constructor.to_function())
        m_registered_classes[symbol] = constructor;
    else
        m_registered_classes.erase(symbol);
}

as_value as_global::get_registered_class(const tu_string& symbol) const
{
    auto it = m_registered_classes.find(symbol);
    return it == m_registered_classes.end() ? as_value() : it->second;
}

void as_global::advance_time(double ms)
{
    if (ms > 0)
        m_time_ms += ms;
}

int as_global::add_timer(timer t)
{
    t.m_id = m_next_timer_id++;
    if (!(t.m_interval >= kMinTimerInterval))
        t.m_interval = kMinTimerInterval;
    t.m_next = m_time_ms + t.m_interval;
    m_timers.push_back(std::move(t));
    return m_timers.back().m_id;
}

bool as_global::clear_timer(int id)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](const timer& t) { return t.m_id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

void as_global::run_timers()
{
    smart_ptr<as_global> hold(this);
    // Due timers fire in the order they fell due, each at most
    // kMaxTimerCatchUp times per call.
    std::map<int, int> fired;
    for (;;)
    {
        auto due = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->m_next <= m_time_ms && fired[it->m_id] < kMaxTimerCatchUp &&
                (due == m_timers.end() || it->m_next < due->m_next))
                due = it;
        if (due == m_timers.end())
            break;
        timer t = *due; // the call may clear or add timers
        ++fired[t.m_id];
        due->m_next += due->m_interval;
        if (t.m_once)
            m_timers.erase(due);
        as_value result;
        if (t.m_method.empty())
            action_interpreter::call_function(t.m_function.to_function(), nullptr, t.m_args.data(),
                                              static_cast<int>(t.m_args.size()));
        else if (as_object* o = t.m_function.to_object())
            action_interpreter::call_method(o, t.m_method, t.m_args.data(), static_cast<int>(t.m_args.size()),
                                            &result);
    }
    // Time that passed while a timer could not keep up is skipped.
    for (timer& t : m_timers)
        if (t.m_next <= m_time_ms)
            t.m_next = m_time_ms + t.m_interval;
}

void as_global::set_key_state(int code, int ascii, bool down)
{
    if (code >= 0 && code < 256)
        m_keys_down[code] = down ? 1 : 0;
    if (down)
    {
        m_last_key = code;
        m_last_ascii = ascii;
    }
}

bool as_global::is_key_down(int code) const
{
    return code >= 0 && code < 256 && m_keys_down[code] != 0;
}

void as_global::broadcast(as_object* source, const char* method, const as_value* args, int nargs)
{
    if (!source)
        return;
    smart_ptr<as_object> hold(source);
    as_value listeners;
    if (!source->get_member("_listeners", &listeners))
        return;
    as_array* list = dynamic_cast<as_array*>(listeners.to_object());
    if (!list)
        return;
    const array<as_value> copy = list->elements(); // a listener may remove itself
    for (const as_value& l : copy)
    {
        as_value result;
        if (as_object* o = l.to_object())
            action_interpreter::call_method(o, method, args, nargs, &result);
    }
}

void as_global::set_focus(character* focus)
{
    m_focus = focus ? as_value(static_cast<as_object*>(focus)) : as_value();
}

double as_global::random()
{
    return std::generate_canonical<double, 32>(m_random);
}

void as_global::visit_refs(gc_visitor& visitor)
{
    as_object::visit_refs(visitor);
    for (const auto& p : m_protos)
        if (p)
            visitor.visit(p.get_ptr());
    for (const auto& entry : m_registered_classes)
        entry.second.visit(visitor);
    for (const timer& t : m_timers)
    {
        t.m_function.visit(visitor);
        for (const as_value& v : t.m_args)
            v.visit(visitor);
    }
    for (const as_value& v : m_stack)
        v.visit(visitor);
    for (const as_value& v : m_registers)
        v.visit(visitor);
    m_exception.visit(visitor);
}

void as_global::clear_refs()
{
    as_object::clear_refs();
    for (auto& p : m_protos)
        p = nullptr;
    m_registered_classes.clear();
    m_timers.clear();
    m_stack.clear();
    m_registers.clear();
    m_exception = as_value();
}

void init_builtins(as_global& g)
{
    init_object_class(g);
    init_primitive_classes(g);
    init_string_class(g);
    init_array_class(g);
    init_math(g);
    init_global_functions(g);
    init_date_class(g);
    init_error_class(g);
    init_input_classes(g);
    init_system_classes(g);
    init_offline_classes(g);
    init_movieclip_class(g);
    init_textfield_class(g);
    init_button_class(g);
    init_color_class(g);
    init_sound_classes(g);
    init_selection_class(g);
    init_geom_classes(g);
    init_filter_classes(g);
    init_bitmap_data_class(g);
    init_loading_classes(g);
    init_xml_classes(g);
    init_unavailable_classes(g);
    init_style_sheet_class(g);
}

} // namespace gameswf
