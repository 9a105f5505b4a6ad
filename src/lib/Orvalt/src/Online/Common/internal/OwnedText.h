// Owned texts of the service components: when an argument counts as given,
// releasing a text made with new[], and OwnedText, a text a component keeps
// from a reply (or a password it was handed): null until set, a copy cut to a
// fixed capacity, and wiped before it is released or replaced, since what it
// holds may be a secret (a password, an e-mail address, a name).
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"

#include <cstddef>
#include <cstring>

namespace orvalt_internal
{

// A text argument is given when it is not null and not "".
inline bool Given(const char* text)
{
    return text && text[0] != '\0';
}

// Releases a text made with new[] and forgets it.
inline void Release(char*& text)
{
    delete[] text;
    text = nullptr;
}

class OwnedText
{
public:
    static constexpr size_t kUnbounded = 0;

    OwnedText() = default;
    ~OwnedText() { Clear(); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    OwnedText(OwnedText&& other) noexcept : m_text(other.m_text), m_length(other.m_length)
    {
        other.m_text = nullptr;
        other.m_length = 0;
    }
    OwnedText& operator=(OwnedText&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            m_text = other.m_text;
            m_length = other.m_length;
            other.m_text = nullptr;
            other.m_length = 0;
        }
        return *this;
    }

    // The text, or null when none is held.
    const char* Get() const { return m_text; }
    // Replaces the text by a copy of length bytes at data (null data: cleared),
    // cut to capacity - 1 characters unless capacity is kUnbounded: the size
    // of the fixed buffer the value is meant for, terminator included.
    void Set(const char* data, size_t length, size_t capacity = kUnbounded)
    {
        Clear();
        if (!data)
            return;
        if (capacity != kUnbounded && length > capacity - 1)
            length = capacity - 1;
        m_text = new char[length + 1];
        if (length > 0)
            std::memcpy(m_text, data, length);
        m_text[length] = '\0';
        m_length = length;
    }
    // The same for a whole zero-terminated text (null: cleared).
    void SetText(const char* text)
    {
        if (text)
            Set(text, std::strlen(text));
        else
            Clear();
    }
    // Wipes and releases the text; Get() is null afterwards.
    void Clear()
    {
        if (!m_text)
            return;
        OrvaltWipe(m_text, m_length);
        delete[] m_text;
        m_text = nullptr;
        m_length = 0;
    }

private:
    char* m_text = nullptr; // owned (new[])
    size_t m_length = 0;    // characters before the terminator
};

} // namespace orvalt_internal
