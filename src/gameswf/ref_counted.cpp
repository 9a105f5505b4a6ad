/*
 * Deletes counted objects and tells weak pointers of it through a proxy, made on first request,
 * that can outlive the object.
 */
#include "gameswf/ref_counted.h"

#include <cassert>

namespace gameswf
{

ref_counted::~ref_counted()
{
    assert(m_ref_count == 0);
    if (m_weak_proxy)
    {
        // Notify first: dropping the object's own reference may free the proxy.
        m_weak_proxy->notify_object_died();
        m_weak_proxy->drop_ref();
    }
}

void ref_counted::destroy() const
{
    assert(m_ref_count == 0);
    delete this;
}

weak_proxy* ref_counted::get_weak_proxy() const
{
    if (!m_weak_proxy)
    {
        m_weak_proxy = new weak_proxy;
        m_weak_proxy->m_object = const_cast<ref_counted*>(this);
        m_weak_proxy->add_ref();
    }
    return m_weak_proxy;
}

} // namespace gameswf
