// An ActionScript object: named members with their attribute flags and
// getter / setter pairs (addProperty), the prototype chain through
// "__proto__", enumeration in the order for..in gives (the newest member
// first), and the hooks clips, arrays and functions use to add their own
// properties. Every object but a clip is watched by the cycle collector (gc.h).
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_value.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_allocator.h"
#include "gameswf/tu_string.h"

#include <cstdint>
#include <unordered_map>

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

// Members by exact name, their memory taken from SwfAlloc.
using as_member_map =
    std::unordered_map<tu_string, as_property, std::hash<tu_string>, std::equal_to<tu_string>,
                       swf_allocator<std::pair<const tu_string, as_property>>>;

class as_object : public ref_counted
{
public:
    as_object();
    explicit as_object(as_object* proto);
    ~as_object() override;

    // The member through the prototype chain (a getter is called with this
    // object as "this"); false when there is none (out untouched).
    virtual bool get_member(const tu_string& name, as_value* out);
    // Sets an own member, or calls a setter found on the chain; false when the
    // member is read-only.
    virtual bool set_member(const tu_string& name, const as_value& value);
    // Removes an own member; false when there is none or it may not be deleted.
    virtual bool delete_member(const tu_string& name);
    virtual bool has_own_property(const tu_string& name);
    // The names for..in visits: enumerable own members (newest first), then
    // those of the prototypes not already given.
    virtual void enumerate(array<tu_string>& names);
    // A method the object implements in C++ without a member; false when none.
    virtual bool call_native_method(const tu_string& name, const as_value* args, int arg_count,
                                    as_value* result);
    // Which primitive the object gives first in Add2 and comparisons.
    virtual as_value::hint get_default_hint() const { return as_value::HINT_NUMBER; }

    virtual character* to_character() { return nullptr; }
    virtual as_function* to_function() { return nullptr; }

    // Own members, without the chain and without calling accessors.
    as_property* find_own(const tu_string& name); // case rule of the running code
    bool get_own_value(const tu_string& name, as_value* out) const;
    void set_own(const tu_string& name, const as_value& value, uint8_t flags = 0);
    // A getter / setter pair; a null setter makes it read-only.
    void add_accessor(const tu_string& name, as_function* getter, as_function* setter, uint8_t flags = 0);
    // Object.watch: callback(name, old, new, user) runs when a script sets
    // the member (not for getter / setter members); what it answers is stored.
    // A second watch of the name replaces the first. False for a null callback.
    bool watch(const tu_string& name, as_function* callback, const as_value& user);
    bool unwatch(const tu_string& name); // false when the name is not watched
    // ASSetPropFlags on one member: (flags & ~clear) | set.
    void change_flags(const tu_string& name, uint8_t set, uint8_t clear);
    void change_all_flags(uint8_t set, uint8_t clear);
    const as_member_map& get_own_members() const { return m_members; }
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

    // Looks up a member through the chain with this_object for accessors.
    bool lookup(const tu_string& name, as_object* this_object, as_value* out);
    bool lookup_chain(const tu_string& name, as_object* this_object, as_value* out);
    // An own member read through its accessor; false when there is none.
    bool read_own(const tu_string& name, as_object* this_object, as_value* out);
    // Set through an own or inherited setter; true when one took the value (or
    // refused it because the member is read-only).
    bool set_through_accessor(const tu_string& name, const as_value& value, bool* refused);

private:
    struct watcher
    {
        tu_string m_name;
        smart_ptr<as_function> m_callback;
        as_value m_user;
        bool m_running = false; // the callback's own set does not call it again
    };
    watcher* find_watcher(const tu_string& name);
    // The value a watcher answers for a set of name (value itself when none).
    as_value watched_value(const tu_string& name, const as_value& value);

    friend void gc_track(as_object*);
    friend void gc_untrack(as_object*);
    friend int collect_garbage();

    as_member_map m_members;
    smart_ptr<as_object> m_proto; // "__proto__", null at the top
    array<watcher> m_watchers;    // Object.watch, usually empty
    uint32_t m_next_order = 0;
    bool m_tracked;
    as_object* m_gc_prev = nullptr; // the collector's registry
    as_object* m_gc_next = nullptr;
};

// Calls an accessor with this_object and no arguments (getter) or one (setter).
as_value call_accessor(as_function* f, as_object* this_object, const as_value* arg);

} // namespace gameswf
