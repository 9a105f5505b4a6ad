#include "gameswf/string_rep.h"

#include "gameswf/property_names.h"
#include "gameswf/swf_allocator.h"

#include <cassert>
#include <cstring>
#include <new>

namespace gameswf
{

namespace
{
string_rep* s_free = nullptr; // released texts, newest first
int s_free_count = 0;
} // namespace

string_rep* string_rep::take()
{
    if (string_rep* rep = s_free)
    {
        s_free = rep->m_next_free;
        --s_free_count;
        rep->m_next_free = nullptr;
        return rep;
    }
    void* memory = swf_allocated::operator new(sizeof(string_rep));
    return new (memory) string_rep();
}

string_rep* string_rep::make(const char* text, size_t size)
{
    string_rep* rep = take();
    rep->m_text.assign(text, size);
    rep->m_ref_count = 1;
    return rep;
}

string_rep* string_rep::make(tu_string&& text)
{
    string_rep* rep = take();
    // A text on the heap moves in; a short one is copied into the kept buffer.
    if (text.capacity() > tu_string().capacity())
        rep->m_text = std::move(text);
    else
        rep->m_text.assign(text);
    rep->m_ref_count = 1;
    return rep;
}

void string_rep::release()
{
    assert(m_ref_count == 0);
    m_flags = 0;
    m_hash = 0;
    m_memo_stamp = 0;
    m_memo_entry = nullptr;
    if (s_free_count >= kMaxFree)
    {
        this->~string_rep();
        swf_allocated::operator delete(this);
        return;
    }
    if (m_text.capacity() > kMaxKeptCapacity)
        tu_string().swap(m_text);
    else
        m_text.clear();
    m_next_free = s_free;
    s_free = this;
    ++s_free_count;
}

void string_rep::compute_hash() const
{
    m_hash = hash_of(m_text.data(), m_text.size());
    m_flags |= HASHED;
}

void string_rep::scan() const
{
    if (m_text.find_first_of(".:/") != tu_string::npos)
        m_flags |= PATH;
    if (may_be_clip_property(m_text.data(), m_text.size()))
        m_flags |= PROPERTY;
    m_flags |= SCANNED;
}

} // namespace gameswf
