// An ActionScript object: named members with their attribute flags and
// getter / setter pairs (addProperty), the prototype chain through
// "__proto__", enumeration in the order for..in gives (the newest member
// first), and the hooks clips, arrays and functions use to add their own
// properties. Every object but a clip is watched by the cycle collector (gc.h).
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_member_table.h"
#include "gameswf/as_name.h"
#include "gameswf/as_value.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_allocator.h"
#include "gameswf/tu_string.h"

#include <cstdint>

namespace gameswf
{

class as_function;
class character;
class gc_visitor;

// Member attribute bits (the ASSetPropFlags numbering).
enum as_property_flags : uint8_t
{
    PROP_DONT_ENUM = 0x01,
    PROP_DONT_DELETE = 0x02,
    PROP_READ_ONLY = 0x04,
};

struct as_property
{
    as_value m_value;
    smart_ptr<as_function> m_getter; // addProperty: read through the getter when set
    smart_ptr<as_function> m_setter; // null: the property is read-only
    uint32_t m_order = 0;            // creation order, for enumeration
    uint8_t m_flags = 0;
    bool is_accessor() const { return m_getter.get_ptr() != nullptr; }
};

using as_members = as_member_table<as_property>;

// Whether name is "__proto__" (the prototype link, no member).
inline bool is_proto_name(const as_name& name)
{
    return name.size() == 9 && name == "__proto__";
}

class as_object : public ref_counted
{
public:
    as_object();
    explicit as_object(as_object* proto);
    ~as_object() override;

    // The member through the prototype chain (a getter is called with this
    // object as "this"); false when there is none (out untouched).
    virtual bool get_member(const as_name& name, as_value* out);
    // Sets an own member, or calls a setter found on the chain; false when the
    // member is read-only.
    virtual bool set_member(const as_name& name, const as_value& value);
    // Removes an own member; false when there is none or it may not be deleted.
    virtual bool delete_member(const as_name& name);
    virtual bool has_own_property(const as_name& name);
    // The names for..in visits: enumerable own members (newest first), then
    // those of the prototypes not already given.
    virtual void enumerate(array<tu_string>& names);
    // A method the object implements in C++ without a member; false when none.
    virtual bool call_native_method(const as_name& name, const as_value* args, int arg_count,
                                    as_value* result);
    // Which primitive the object gives first in Add2 and comparisons.
    virtual as_value::hint get_default_hint() const { return as_value::HINT_NUMBER; }

    virtual character* to_character() { return nullptr; }
    virtual as_function* to_function() { return nullptr; }
    // Whether values naming the object reach it (a clip taken off the stage
    // reads as undefined; character.h keeps this).
    bool is_script_reachable() const { return m_script_reachable; }

    // Own members, without the chain and without calling accessors.
    as_property* find_own(const as_name& name) // case rule of the running code
    {
        if (as_members::entry* e = m_members.find(name))
            return &e->m_property;
        return m_members.empty() ? nullptr : find_own_ignoring_case(name);
    }
    // The own member of exactly this name (no case rule); null when none.
    as_property* find_own_exact(const string_rep* name)
    {
        as_members::entry* e = m_members.find_remembered(name);
        return e ? &e->m_property : nullptr;
    }
    bool get_own_value(const as_name& name, as_value* out) const;
    // The first member of name up the chain: the own one, else that of the
    // nearest prototype (at most kMaxChainLength of them); null when none.
    // "__proto__" is no member here.
    as_property* find_on_chain(const as_name& name)
    {
        as_property* p = find_own(name);
        return p ? p : find_on_protos(name);
    }
    as_property* find_on_protos(const as_name& name);
    // The value a set of name on this object stores into and does nothing
    // else: an own plain member, not read-only, and no watcher to ask; null
    // when set_member would do more or refuse. "__proto__" is no member here.
    as_value* find_plain_store(const as_name& name) { return plain_store(find_own(name)); }
    // The same for p, one of the own members (or null).
    as_value* plain_store(as_property* p)
    {
        return p && !p->is_accessor() && !(p->m_flags & PROP_READ_ONLY) && m_watchers.empty() ? &p->m_value
                                                                                            : nullptr;
    }
    void set_own(const as_name& name, const as_value& value, uint8_t flags = 0);
    // A getter / setter pair; a null setter makes it read-only.
    void add_accessor(const as_name& name, as_function* getter, as_function* setter, uint8_t flags = 0);
    // Object.watch: callback(name, old, new, user) runs when a script sets
    // the member (not for getter / setter members); what it answers is stored.
    // A second watch of the name replaces the first. False for a null callback.
    bool watch(const as_name& name, as_function* callback, const as_value& user);
    bool unwatch(const as_name& name); // false when the name is not watched
    // ASSetPropFlags on one member: (flags & ~clear) | set.
    void change_flags(const as_name& name, uint8_t set, uint8_t clear);
    void change_all_flags(uint8_t set, uint8_t clear);
    const as_members& get_own_members() const { return m_members; }
    // Every own member and watch goes (the prototype stays).
    void clear_members();

    as_object* get_proto() const { return m_proto.get_ptr(); }
    void set_proto(as_object* proto);
    // Whether o lies on this object's prototype chain.
    bool has_in_chain(const as_object* o) const;

    // The collector's view: every strong reference to another object.
    virtual void visit_refs(gc_visitor& visitor);
    // Drops every strong reference (the collector breaks a dead cycle).
    virtual void clear_refs();
    bool is_tracked() const { return m_tracked; }

    static constexpr int kMaxChainLength = 256; // a prototype cycle stops here

protected:
    struct untracked
    {
    };
    explicit as_object(untracked);
    void set_script_reachable(bool reachable) { m_script_reachable = reachable; }

    // Looks up a member through the chain with this_object for accessors.
    bool lookup(const as_name& name, as_object* this_object, as_value* out);
    bool lookup_chain(const as_name& name, as_object* this_object, as_value* out);
    // An own member read through its accessor; false when there is none.
    bool read_own(const as_name& name, as_object* this_object, as_value* out)
    {
        return read_found(find_own(name), this_object, out);
    }
    // A member found (p, or none) read through its accessor.
    bool read_found(const as_property* p, as_object* this_object, as_value* out)
    {
        if (!p)
            return false;
        if (p->is_accessor())
            return read_accessor(*p, this_object, out);
        *out = p->m_value;
        return true;
    }
    // Set through an accessor member's setter; false when it has none (read-only).
    bool set_through_accessor(const as_property& p, const as_value& value);
    // Set through an inherited setter (the name is no own member); true when
    // one took the value or refused it (*refused: the member is read-only).
    bool set_through_inherited_accessor(const as_name& name, const as_value& value, bool* refused);
    // Whether any prototype up the chain has an accessor member.
    bool chain_has_accessors() const;

private:
    // Before SWF 7: the member whose name matches ignoring case (null after).
    as_property* find_own_ignoring_case(const as_name& name);
    // An accessor member read through its getter.
    bool read_accessor(const as_property& p, as_object* this_object, as_value* out);

    struct watcher
    {
        tu_string m_name;
        smart_ptr<as_function> m_callback;
        as_value m_user;
        bool m_running = false; // the callback's own set does not call it again
    };
    watcher* find_watcher(const as_name& name);
    // The value a watcher answers for a set of name (value itself when none).
    as_value watched_value(const as_name& name, const as_value& value);

    friend void gc_track(as_object*);
    friend void gc_untrack(as_object*);
    friend int collect_garbage();

    as_members m_members;
    smart_ptr<as_object> m_proto; // "__proto__", null at the top
    array<watcher> m_watchers;    // Object.watch, usually empty
    uint32_t m_next_order = 0;
    uint32_t m_accessor_count = 0; // own members with a getter
    bool m_tracked;
    bool m_script_reachable = true;
    as_object* m_gc_prev = nullptr; // the collector's registry
    as_object* m_gc_next = nullptr;
};

// Calls an accessor with this_object and no arguments (getter) or one (setter).
as_value call_accessor(as_function* f, as_object* this_object, const as_value* arg);

// as_value's parts that need the object class (as_value.h).
inline as_object* as_value::to_object() const
{
    if (m_type == OBJECT)
        return m_object;
    if (m_type == CHARACTER)
        return live_clip();
    return nullptr;
}

// The clip now at the path of a removed clip that proxy stood for; null when
// there is none (character.cpp).
as_object* rebound_clip(const weak_proxy* proxy);

inline as_object* as_value::live_clip() const
{
    as_object* clip = static_cast<as_object*>(m_clip->get_object());
    if (clip && clip->is_script_reachable())
        return clip;
    return m_clip->get_trail() ? rebound_clip(m_clip) : nullptr;
}

inline bool as_value::clip_alive() const
{
    return live_clip() != nullptr;
}

inline void as_value::object_add_ref() const
{
    m_object->add_ref();
}

inline void as_value::object_drop_ref()
{
    m_object->drop_ref();
}

} // namespace gameswf
