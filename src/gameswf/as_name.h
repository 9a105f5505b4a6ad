// The name of a member or variable as the object calls take it: a view of
// text that lives at least as long as the call (a literal, a string, or the
// shared text of a string value), with its hash worked out once. A name made
// from a string value's text lets a member keep that text without a copy and
// compares by identity first.
#pragma once

#include "gameswf/string_rep.h"
#include "gameswf/tu_string.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gameswf
{

class as_name
{
public:
    as_name(const char* text) : m_data(text), m_size(std::strlen(text)) {}
    as_name(const tu_string& text) : m_data(text.c_str()), m_size(text.size()) {}
    explicit as_name(const string_rep* rep)
        : m_data(rep->c_str()), m_size(rep->size()), m_hash(rep->hash()), m_hashed(true), m_rep(rep)
    {
    }

    const char* c_str() const { return m_data; } // NUL-terminated
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char operator[](size_t i) const { return m_data[i]; }
    const char* begin() const { return m_data; }
    const char* end() const { return m_data + m_size; }
    tu_string str() const { return tu_string(m_data, m_size); }

    uint32_t hash() const
    {
        if (!m_hashed)
        {
            m_hash = string_rep::hash_of(m_data, m_size);
            m_hashed = true;
        }
        return m_hash;
    }
    // The shared text this name views; null for a literal or a plain string.
    const string_rep* rep() const { return m_rep; }

    bool equals(const char* text, size_t size) const
    {
        return size == m_size && std::memcmp(text, m_data, size) == 0;
    }
    bool operator==(const as_name& o) const
    {
        return (m_rep && m_rep == o.m_rep) || o.equals(m_data, m_size);
    }
    bool operator!=(const as_name& o) const { return !(*this == o); }
    bool operator==(const char* text) const { return equals(text, std::strlen(text)); }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const tu_string& text) const { return equals(text.data(), text.size()); }
    bool operator!=(const tu_string& text) const { return !(*this == text); }

private:
    const char* m_data;
    size_t m_size;
    mutable uint32_t m_hash = 0;
    mutable bool m_hashed = false;
    const string_rep* m_rep = nullptr; // not held: the caller keeps it alive
};

inline bool operator==(const char* text, const as_name& name)
{
    return name == text;
}
inline bool operator!=(const char* text, const as_name& name)
{
    return name != text;
}
inline bool operator==(const tu_string& text, const as_name& name)
{
    return name == text;
}
inline bool operator!=(const tu_string& text, const as_name& name)
{
    return name != text;
}

} // namespace gameswf
