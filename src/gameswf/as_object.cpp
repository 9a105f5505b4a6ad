#include "gameswf/as_object.h"

#include "gameswf/as_function.h"
#include "gameswf/gc.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <strings.h>
#include <unordered_set>

namespace gameswf
{

namespace
{
bool same_name(const tu_string& a, const as_name& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
} // namespace

as_value call_accessor(as_function* f, as_object* this_object, const as_value* arg)
{
    as_value result;
    if (!f)
        return result;
    smart_ptr<as_function> hold(f);
    fn_call call(&result, this_object, arg, arg ? 1 : 0);
    f->call(call);
    return result;
}

as_object::as_object() : m_tracked(true)
{
    gc_track(this);
}

as_object::as_object(as_object* proto) : as_object()
{
    m_proto = proto;
}

as_object::as_object(untracked) : m_tracked(false) {}

as_object::~as_object()
{
    if (m_tracked)
        gc_untrack(this);
}

as_property* as_object::find_own_ignoring_case(const as_name& name)
{
    if (names_case_sensitive())
        return nullptr;
    as_members::entry* e = m_members.find_ignoring_case(name);
    return e ? &e->m_property : nullptr;
}

bool as_object::get_own_value(const as_name& name, as_value* out) const
{
    as_property* p = const_cast<as_object*>(this)->find_own(name);
    if (!p || p->is_accessor())
        return false;
    *out = p->m_value;
    return true;
}

void as_object::set_own(const as_name& name, const as_value& value, uint8_t flags)
{
    if (as_property* p = find_own(name))
    {
        if (p->is_accessor())
            --m_accessor_count;
        p->m_value = value;
        p->m_getter = nullptr;
        p->m_setter = nullptr;
        p->m_flags = flags;
        return;
    }
    as_property& p = m_members.insert(name).m_property;
    p.m_value = value;
    p.m_flags = flags;
    p.m_order = m_next_order++;
}

void as_object::add_accessor(const as_name& name, as_function* getter, as_function* setter, uint8_t flags)
{
    as_property* p = find_own(name);
    if (!p)
    {
        p = &m_members.insert(name).m_property;
        p->m_order = m_next_order++;
    }
    if (p->is_accessor())
        --m_accessor_count;
    p->m_value = as_value();
    p->m_getter = getter;
    p->m_setter = setter;
    p->m_flags = flags;
    if (p->is_accessor())
        ++m_accessor_count;
}

void as_object::clear_members()
{
    // The values may hold the last references to objects that reach back here.
    as_members members;
    members.swap(m_members);
    m_accessor_count = 0;
    array<watcher> watchers;
    watchers.swap(m_watchers);
}

void as_object::change_flags(const as_name& name, uint8_t set, uint8_t clear)
{
    if (as_property* p = find_own(name))
        p->m_flags = static_cast<uint8_t>((p->m_flags & ~clear) | set);
}

void as_object::change_all_flags(uint8_t set, uint8_t clear)
{
    for (auto& entry : m_members)
        entry.m_property.m_flags = static_cast<uint8_t>((entry.m_property.m_flags & ~clear) | set);
}

void as_object::set_proto(as_object* proto)
{
    m_proto = proto;
}

bool as_object::has_in_chain(const as_object* o) const
{
    int steps = 0;
    for (const as_object* p = m_proto.get_ptr(); p && steps < kMaxChainLength;
         p = p->m_proto.get_ptr(), ++steps)
        if (p == o)
            return true;
    return false;
}

bool as_object::read_accessor(const as_property& p, as_object* this_object, as_value* out)
{
    smart_ptr<as_function> getter = p.m_getter;
    *out = call_accessor(getter.get_ptr(), this_object, nullptr);
    return true;
}

as_property* as_object::find_on_protos(const as_name& name)
{
    int steps = 0;
    for (as_object* o = m_proto.get_ptr(); o && steps < kMaxChainLength; o = o->m_proto.get_ptr(), ++steps)
        if (as_property* p = o->find_own(name))
            return p;
    return nullptr;
}

bool as_object::lookup_chain(const as_name& name, as_object* this_object, as_value* out)
{
    return read_found(find_on_protos(name), this_object, out);
}

bool as_object::lookup(const as_name& name, as_object* this_object, as_value* out)
{
    if (is_proto_name(name))
    {
        if (!m_proto)
            return false;
        *out = as_value(m_proto.get_ptr());
        return true;
    }
    if (read_own(name, this_object, out))
        return true;
    return lookup_chain(name, this_object, out);
}

bool as_object::get_member(const as_name& name, as_value* out)
{
    return lookup(name, this, out);
}

bool as_object::chain_has_accessors() const
{
    int steps = 0;
    for (const as_object* o = m_proto.get_ptr(); o && steps < kMaxChainLength; o = o->m_proto.get_ptr(), ++steps)
        if (o->m_accessor_count > 0)
            return true;
    return false;
}

bool as_object::set_through_accessor(const as_property& p, const as_value& value)
{
    smart_ptr<as_function> setter = p.m_setter;
    if (!setter)
        return false; // read-only
    call_accessor(setter.get_ptr(), this, &value);
    return true;
}

bool as_object::set_through_inherited_accessor(const as_name& name, const as_value& value, bool* refused)
{
    if (!chain_has_accessors())
        return false;
    as_property* p = nullptr;
    int steps = 0;
    for (as_object* o = m_proto.get_ptr(); !p && o && steps < kMaxChainLength;
         o = o->m_proto.get_ptr(), ++steps)
    {
        p = o->find_own(name);
        if (p && !p->is_accessor())
            return false; // a plain inherited member is shadowed by an own one
    }
    if (!p)
        return false;
    *refused = !set_through_accessor(*p, value);
    return true;
}

bool as_object::set_member(const as_name& name, const as_value& value)
{
    if (is_proto_name(name))
    {
        set_proto(value.to_object());
        return true;
    }
    as_property* p = find_own(name);
    if (p && p->is_accessor())
        return set_through_accessor(*p, value);
    if (!p)
    {
        bool refused = false;
        if (set_through_inherited_accessor(name, value, &refused))
            return !refused;
        set_own(name, m_watchers.empty() ? value : watched_value(name, value));
        return true;
    }
    if (p->m_flags & PROP_READ_ONLY)
        return false;
    if (m_watchers.empty())
        p->m_value = value;
    else
    {
        const as_value stored = watched_value(name, value);
        if (as_property* q = find_own(name)) // the watcher may have changed the members
            q->m_value = stored;
    }
    return true;
}

as_object::watcher* as_object::find_watcher(const as_name& name)
{
    for (watcher& w : m_watchers)
        if (w.m_name == name || (!names_case_sensitive() && same_name(w.m_name, name)))
            return &w;
    return nullptr;
}

as_value as_object::watched_value(const as_name& name, const as_value& value)
{
    watcher* w = find_watcher(name);
    if (!w || w->m_running || !w->m_callback)
        return value;
    smart_ptr<as_object> hold(this);
    smart_ptr<as_function> callback = w->m_callback;
    const as_value user = w->m_user;
    as_value old;
    get_own_value(name, &old);
    const as_value args[4] = {name.rep() ? as_value(const_cast<string_rep*>(name.rep())) : as_value(name.str()),
                              old, value, user};
    w->m_running = true;
    as_value result;
    fn_call call(&result, this, args, 4);
    call.m_callee = callback.get_ptr();
    callback->call(call);
    // The callback may have unwatched (or watched again) and moved the array.
    if (watcher* after = find_watcher(name))
        after->m_running = false;
    return result;
}

bool as_object::watch(const as_name& name, as_function* callback, const as_value& user)
{
    if (!callback)
        return false;
    if (watcher* w = find_watcher(name))
    {
        w->m_callback = callback;
        w->m_user = user;
        return true;
    }
    watcher w;
    w.m_name = name.str();
    w.m_callback = callback;
    w.m_user = user;
    m_watchers.push_back(std::move(w));
    return true;
}

bool as_object::unwatch(const as_name& name)
{
    for (size_t i = 0; i < m_watchers.size(); ++i)
        if (m_watchers[i].m_name == name ||
            (!names_case_sensitive() && same_name(m_watchers[i].m_name, name)))
        {
            watcher gone = std::move(m_watchers[i]);
            m_watchers.erase(m_watchers.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

bool as_object::delete_member(const as_name& name)
{
    as_members::entry* e = m_members.find(name);
    if (!e && !names_case_sensitive())
        e = m_members.find_ignoring_case(name);
    if (!e || (e->m_property.m_flags & PROP_DONT_DELETE))
        return false;
    // The value may hold the last reference to something that reaches back here.
    as_property gone;
    m_members.erase(e, &gone);
    if (gone.is_accessor())
        --m_accessor_count;
    return true;
}

bool as_object::has_own_property(const as_name& name)
{
    if (is_proto_name(name))
        return m_proto.get_ptr() != nullptr;
    return find_own(name) != nullptr;
}

void as_object::enumerate(array<tu_string>& names)
{
    std::unordered_set<tu_string> seen;
    int steps = 0;
    for (as_object* o = this; o && steps < kMaxChainLength; o = o->m_proto.get_ptr(), ++steps)
    {
        array<std::pair<uint32_t, const tu_string*>> own;
        for (const auto& entry : o->m_members)
        {
            if (!seen.insert(entry.name()).second)
                continue;
            if (!(entry.m_property.m_flags & PROP_DONT_ENUM))
                own.emplace_back(entry.m_property.m_order, &entry.name());
        }
        std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& entry : own)
            names.push_back(*entry.second);
    }
}

bool as_object::call_native_method(const as_name&, const as_value*, int, as_value*)
{
    return false;
}

void as_object::visit_refs(gc_visitor& visitor)
{
    for (const auto& entry : m_members)
    {
        const as_property& p = entry.m_property;
        p.m_value.visit(visitor);
        if (p.m_getter)
            visitor.visit(p.m_getter.get_ptr());
        if (p.m_setter)
            visitor.visit(p.m_setter.get_ptr());
    }
    if (m_proto)
        visitor.visit(m_proto.get_ptr());
    for (const watcher& w : m_watchers)
    {
        if (w.m_callback)
            visitor.visit(w.m_callback.get_ptr());
        w.m_user.visit(visitor);
    }
}

void as_object::clear_refs()
{
    as_members members;
    members.swap(m_members);
    m_accessor_count = 0;
    smart_ptr<as_object> proto = std::move(m_proto);
    m_proto = nullptr;
    array<watcher> watchers;
    watchers.swap(m_watchers);
}

} // namespace gameswf
