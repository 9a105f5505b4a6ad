#include "gameswf/as_member_table.h"

#include "gameswf/as_function.h"
#include "gameswf/as_object.h"
#include "gameswf/swf_allocator.h"

#include <new>
#include <strings.h>
#include <utility>

namespace gameswf
{

namespace
{
constexpr size_t kMinCapacity = 8;

// Kept at most three quarters full.
bool needs_room(size_t size, size_t capacity)
{
    return (size + 1) * 4 > capacity * 3;
}

} // namespace

template <class Property> as_member_table<Property>::~as_member_table()
{
    free_slots();
}

template <class Property> void as_member_table<Property>::swap(as_member_table& o)
{
    std::swap(m_slots, o.m_slots);
    std::swap(m_capacity, o.m_capacity);
    std::swap(m_size, o.m_size);
    changed();
    o.changed();
}

template <class Property> void as_member_table<Property>::free_slots()
{
    entry* slots = m_slots;
    const size_t capacity = m_capacity;
    m_slots = nullptr;
    m_capacity = 0;
    m_size = 0;
    for (size_t i = 0; i < capacity; ++i)
    {
        if (slots[i].m_key)
            slots[i].m_key->drop_ref();
        slots[i].~entry();
    }
    swf_allocator<entry>().deallocate(slots, capacity);
}

template <class Property> void as_member_table<Property>::clear()
{
    as_member_table gone;
    swap(gone);
}

template <class Property>
typename as_member_table<Property>::entry* as_member_table<Property>::find_ignoring_case(const as_name& name)
{
    entry* found = nullptr;
    for (size_t i = 0; i < m_capacity; ++i)
    {
        entry& e = m_slots[i];
        if (e.m_key && e.m_key->size() == name.size() &&
            strncasecmp(e.m_key->c_str(), name.c_str(), name.size()) == 0 &&
            (!found || e.m_property.m_order < found->m_property.m_order))
            found = &e;
    }
    return found;
}

template <class Property>
typename as_member_table<Property>::entry& as_member_table<Property>::insert(const as_name& name)
{
    if (needs_room(m_size, m_capacity))
        grow();
    const uint32_t hash = name.hash();
    const size_t mask = m_capacity - 1;
    size_t i = hash & mask;
    while (m_slots[i].m_key)
        i = (i + 1) & mask;
    entry& e = m_slots[i];
    if (const string_rep* rep = name.rep())
    {
        e.m_key = const_cast<string_rep*>(rep);
        e.m_key->add_ref();
    }
    else
        e.m_key = string_rep::make(name.c_str(), name.size());
    e.m_hash = hash;
    ++m_size;
    changed();
    return e;
}

template <class Property> void as_member_table<Property>::erase(entry* e, Property* gone)
{
    changed();
    *gone = std::move(e->m_property);
    e->m_property = Property();
    e->m_key->drop_ref();
    e->m_key = nullptr;
    --m_size;
    // Backward shift: later entries of the probe run move up into the hole.
    const size_t mask = m_capacity - 1;
    size_t hole = static_cast<size_t>(e - m_slots);
    for (size_t j = (hole + 1) & mask; m_slots[j].m_key; j = (j + 1) & mask)
    {
        const size_t home = m_slots[j].m_hash & mask;
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays)
            continue;
        m_slots[hole] = std::move(m_slots[j]);
        m_slots[j].m_key = nullptr;
        m_slots[j].m_property = Property();
        hole = j;
    }
}

template <class Property> void as_member_table<Property>::grow()
{
    const size_t capacity = m_capacity ? m_capacity * 2 : kMinCapacity;
    entry* slots = swf_allocator<entry>().allocate(capacity);
    for (size_t i = 0; i < capacity; ++i)
        new (&slots[i]) entry();
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_capacity; ++i)
    {
        entry& from = m_slots[i];
        if (!from.m_key)
            continue;
        size_t j = from.m_hash & mask;
        while (slots[j].m_key)
            j = (j + 1) & mask;
        slots[j] = std::move(from);
        from.m_key = nullptr;
    }
    const size_t size = m_size;
    free_slots();
    m_slots = slots;
    m_capacity = capacity;
    m_size = size;
}

template class as_member_table<as_property>;

} // namespace gameswf
