// Base of the player's shared objects: an intrusive reference count, and a
// proxy that weak pointers hold so they can tell when the object is gone.
#pragma once

#include "gameswf/swf_allocator.h"

#include <cassert>
#include <memory>

namespace gameswf
{

class ref_counted;

// What a proxy keeps of its object for after the object is gone (a removed
// clip's path, by which references find the clip placed in its stead).
class weak_trail : public swf_allocated
{
public:
    virtual ~weak_trail() = default;
};

// Shared between an object and its weak pointers; lives until the last of
// them lets go.
class weak_proxy : public swf_allocated
{
public:
    void add_ref() { ++m_ref_count; }
    void drop_ref() // deletes the proxy at 0
    {
        assert(m_ref_count > 0);
        if (--m_ref_count == 0)
            delete this;
    }
    bool is_alive() const { return m_alive; }
    void notify_object_died() { m_alive = false; }
    // The object while alive (null once it has died).
    ref_counted* get_object() const { return m_alive ? m_object : nullptr; }
    const weak_trail* get_trail() const { return m_trail.get(); }
    void set_trail(std::unique_ptr<weak_trail> trail) { m_trail = std::move(trail); }

private:
    friend class ref_counted;
    int m_ref_count = 0; // the object (while alive) and every weak pointer
    bool m_alive = true;
    ref_counted* m_object = nullptr; // not owned
    std::unique_ptr<weak_trail> m_trail;
};

// Objects start with a count of 0; smart_ptr holds one reference each and the
// object deletes itself when the count returns to 0. Objects of the player are
// allocated through SwfAlloc.
class ref_counted : public swf_allocated
{
public:
    ref_counted() = default;
    ref_counted(const ref_counted&) = delete;
    ref_counted& operator=(const ref_counted&) = delete;
    virtual ~ref_counted();

    void add_ref() const { ++m_ref_count; }
    void drop_ref() const
    {
        assert(m_ref_count > 0);
        if (--m_ref_count == 0)
            destroy();
    }
    int get_ref_count() const { return m_ref_count; }
    // The proxy of this object, created on first use (held by the object).
    weak_proxy* get_weak_proxy() const;
    bool has_weak_proxy() const { return m_weak_proxy != nullptr; }

private:
    void destroy() const; // deletes the object (its count is 0)

    mutable int m_ref_count = 0;
    mutable weak_proxy* m_weak_proxy = nullptr; // owned reference, null until a weak pointer asks
};

} // namespace gameswf
