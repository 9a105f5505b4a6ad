// Appending texts and numbers into a fixed buffer without ever writing past it:
// the one way the online client composes request texts, HTTP requests and
// cache lines. A text that does not fit is refused whole: Ok() turns false and
// the buffer is wiped to "" (what was written may have been a secret).
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"

#include <cstddef>
#include <cstring>

namespace orvalt_internal
{

class BoundedText
{
public:
    // capacity counts the terminator; the buffer holds "" from here on.
    BoundedText(char* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity)
    {
        if (m_capacity == 0)
            m_ok = false;
        else
            m_buffer[0] = '\0';
    }

    // null counts as "".
    BoundedText& Put(const char* text) { return text ? Put(text, std::strlen(text)) : *this; }
    BoundedText& Put(const char* data, size_t length)
    {
        if (!m_ok)
            return *this;
        if (length >= m_capacity - m_length)
        {
            Refuse();
            return *this;
        }
        std::memcpy(m_buffer + m_length, data, length);
        m_length += length;
        m_buffer[m_length] = '\0';
        return *this;
    }
    // Decimal, with '-' when negative.
    BoundedText& PutInt(long long value)
    {
        char digits[24];
        size_t count = 0;
        unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        do
        {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            digits[count++] = '-';
        char text[24];
        for (size_t i = 0; i < count; ++i)
            text[i] = digits[count - 1 - i];
        return Put(text, count);
    }

    bool Ok() const { return m_ok; }
    size_t Length() const { return m_length; }

private:
    void Refuse()
    {
        OrvaltWipe(m_buffer, m_length);
        m_buffer[0] = '\0';
        m_length = 0;
        m_ok = false;
    }

    char* m_buffer;
    size_t m_capacity;
    size_t m_length = 0;
    bool m_ok = true;
};

} // namespace orvalt_internal
