// The members of one object by exact name: an open-addressed table (linear
// probing, a power-of-two number of slots) whose keys share the text of the
// names they were set with and keep its hash, so that a look-up with a
// script's name compares hashes and, mostly, text identities. Memory from
// SwfAlloc; an empty table holds none. Adding or removing a member moves
// others: pointers into the table last until the next change.
#pragma once

#include "gameswf/as_name.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

// The stamp last given to a member table's state: every table that adds,
// removes or moves a member (or takes another's) takes the next one, so a
// stamp names one table's entries as they are until its next change.
inline uint64_t g_member_table_stamp = 0;

// Property is the member record (as_property): it has an m_order, the
// member's creation order.
template <class Property> class as_member_table
{
public:
    struct entry
    {
        string_rep* m_key = nullptr; // one reference held; null: a free slot
        uint32_t m_hash = 0;
        Property m_property;
        const tu_string& name() const { return m_key->text(); }
    };

    as_member_table() = default;
    ~as_member_table();
    as_member_table(const as_member_table&) = delete;
    as_member_table& operator=(const as_member_table&) = delete;
    void swap(as_member_table& o);

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // The member of exactly this name; null when none.
    entry* find(const as_name& name)
    {
        return m_size == 0 ? nullptr : find(name.hash(), name.c_str(), name.size(), name.rep());
    }
    entry* find(const string_rep* name)
    {
        return m_size == 0 ? nullptr : find(name->hash(), name->c_str(), name->size(), name);
    }
    // The same through the name's memo of its last table and entry: a name
    // looked up in the same table again, unchanged since, takes its entry
    // from there.
    entry* find_remembered(const string_rep* name)
    {
        if (name->memo_stamp() == m_stamp)
            return static_cast<entry*>(name->memo_entry());
        entry* e = find(name);
        if (e)
            name->remember(m_stamp, e);
        return e;
    }
    // The oldest member whose name equals name in ASCII letters of either
    // case; null when none.
    entry* find_ignoring_case(const as_name& name);
    // A new member (name must not be there yet) with a default property.
    entry& insert(const as_name& name);
    // Takes e out; its property moves to *gone (which may end the last
    // reference to something that reaches back here, so the caller drops it).
    void erase(entry* e, Property* gone);
    void clear();

    class iterator
    {
    public:
        iterator(entry* at, entry* end) : m_at(at), m_end(end) { skip(); }
        entry& operator*() const { return *m_at; }
        entry* operator->() const { return m_at; }
        iterator& operator++()
        {
            ++m_at;
            skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_at != o.m_at; }

    private:
        void skip()
        {
            while (m_at != m_end && !m_at->m_key)
                ++m_at;
        }
        entry* m_at;
        entry* m_end;
    };
    iterator begin() const { return iterator(m_slots, m_slots + m_capacity); }
    iterator end() const { return iterator(m_slots + m_capacity, m_slots + m_capacity); }

private:
    entry* find(uint32_t hash, const char* text, size_t size, const string_rep* rep) // m_size > 0
    {
        const size_t mask = m_capacity - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            entry& e = m_slots[i];
            if (!e.m_key)
                return nullptr;
            if (e.m_hash == hash && same_text(e.m_key, text, size, rep))
                return &e;
        }
    }
    // Names are short: a plain loop beats a call to memcmp.
    static bool same_text(const string_rep* key, const char* text, size_t size, const string_rep* rep)
    {
        if (key == rep)
            return true;
        if (key->size() != size)
            return false;
        const char* a = key->c_str();
        for (size_t i = 0; i < size; ++i)
            if (a[i] != text[i])
                return false;
        return true;
    }
    void grow();
    void free_slots();

    void changed() { m_stamp = ++g_member_table_stamp; }

    entry* m_slots = nullptr; // m_capacity slots, or null while empty
    size_t m_capacity = 0;    // 0 or a power of two
    size_t m_size = 0;
    uint64_t m_stamp = 0; // 0 while no member was ever added: the table is empty
};

} // namespace gameswf
