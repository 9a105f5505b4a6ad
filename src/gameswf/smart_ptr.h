// Owning (smart_ptr) and non-owning (weak_ptr) pointers to ref_counted objects.
#pragma once

#include "gameswf/ref_counted.h"

#include <utility>

namespace gameswf
{

// Each non-null m_ptr stands for one reference: a constructor or assignment either calls add_ref
// or takes over the reference of the pointer moved from, and the destructor drops it once.
template <class T> class smart_ptr
{
public:
    smart_ptr() = default;
    smart_ptr(T* p) : m_ptr(p) { retain(); }
    smart_ptr(const smart_ptr& o) : m_ptr(o.m_ptr) { retain(); }
    // Takes over o's reference without touching the count; o must be nulled or its destructor
    // would drop the same reference again.
    smart_ptr(smart_ptr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    template <class U> smart_ptr(const smart_ptr<U>& o) : m_ptr(o.get_ptr()) { retain(); }
    ~smart_ptr() { release(); }

    smart_ptr& operator=(const smart_ptr& o)
    {
        set(o.m_ptr);
        return *this;
    }
    smart_ptr& operator=(smart_ptr&& o) noexcept
    {
        if (this != &o)
        {
            release();
            m_ptr = o.m_ptr;
            o.m_ptr = nullptr;
        }
        return *this;
    }
    smart_ptr& operator=(T* p)
    {
        set(p);
        return *this;
    }

    T* get_ptr() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const T* p) const { return m_ptr == p; }
    bool operator!=(const T* p) const { return m_ptr != p; }

private:
    void retain()
    {
        if (m_ptr)
            m_ptr->add_ref();
    }
    void release()
    {
        if (m_ptr)
            m_ptr->drop_ref();
        m_ptr = nullptr;
    }
    void set(T* p)
    {
        // The new reference is taken before the old one is dropped. Setting the pointer already
        // held goes 1, 2, 1; the other order would reach 0 and lose the object.
        if (p)
            p->add_ref();
        release();
        m_ptr = p;
    }

    T* m_ptr = nullptr; // one reference held while not null
};

// Answers null once the object has been deleted.
template <class T> class weak_ptr
{
public:
    weak_ptr() = default;
    weak_ptr(T* p) { set(p); }
    weak_ptr(const smart_ptr<T>& p) { set(p.get_ptr()); }
    // Copies through get_ptr, so a copy of an expired pointer starts empty instead of sharing the
    // old proxy.
    weak_ptr(const weak_ptr& o) { set(o.get_ptr()); }
    weak_ptr(weak_ptr&& o) noexcept : m_ptr(o.m_ptr), m_proxy(o.m_proxy)
    {
        o.m_ptr = nullptr;
        o.m_proxy = nullptr;
    }
    ~weak_ptr() { set(nullptr); }

    weak_ptr& operator=(const weak_ptr& o)
    {
        set(o.get_ptr());
        return *this;
    }
    weak_ptr& operator=(weak_ptr&& o) noexcept
    {
        if (this != &o)
        {
            if (m_proxy)
                m_proxy->drop_ref();
            m_ptr = o.m_ptr;
            m_proxy = o.m_proxy;
            o.m_ptr = nullptr;
            o.m_proxy = nullptr;
        }
        return *this;
    }
    weak_ptr& operator=(T* p)
    {
        set(p);
        return *this;
    }

    // m_ptr is not cleared when the object goes, so it may dangle. Only the proxy knows, which is
    // why reads go through this test and not through m_ptr.
    T* get_ptr() const { return m_proxy && m_proxy->is_alive() ? m_ptr : nullptr; }
    T* operator->() const { return get_ptr(); }
    explicit operator bool() const { return get_ptr() != nullptr; }

private:
    void set(T* p)
    {
        weak_proxy* proxy = p ? p->get_weak_proxy() : nullptr;
        // Added before the old proxy is dropped, so setting the same object again cannot let their
        // shared proxy go in between.
        if (proxy)
            proxy->add_ref();
        if (m_proxy)
            m_proxy->drop_ref();
        m_proxy = proxy;
        m_ptr = p;
    }

    T* m_ptr = nullptr;
    weak_proxy* m_proxy = nullptr; // one proxy reference held while not null
};

} // namespace gameswf
