// Reading the separated lists of a service reply front to back, in one pass:
// records at "|", fields of a record at "^", entries of a field at ",". A
// reader never looks past the length it was given, and every copy out of it
// is bounded by the receiving buffer (a longer field is cut).
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>

namespace orvalt_internal
{

// One field of a separated text: length bytes at data (not terminated).
struct FieldSpan
{
    const char* data = nullptr;
    size_t length = 0;
    bool terminated = false; // a separator followed it
};

// Hands out the fields of length bytes of text at separator, as the splitters
// count them: a text with n separators has n + 1 fields (the last one empty
// when the text ends with the separator).
class FieldReader
{
public:
    FieldReader(const char* text, size_t length, char separator)
        : m_next(text), m_end(text ? text + length : text), m_separator(separator), m_done(!text)
    {
    }
    explicit FieldReader(const FieldSpan& span, char separator)
        : FieldReader(span.data, span.length, separator)
    {
    }

    // The next field into *field; false (and *field empty) once all are read.
    bool Next(FieldSpan* field)
    {
        *field = FieldSpan();
        if (m_done)
            return false;
        const size_t left = static_cast<size_t>(m_end - m_next);
        const char* separator =
            static_cast<const char*>(left ? std::memchr(m_next, m_separator, left) : nullptr);
        field->data = m_next;
        field->length = separator ? static_cast<size_t>(separator - m_next) : left;
        field->terminated = separator != nullptr;
        if (separator)
            m_next = separator + 1;
        else
            m_done = true;
        return true;
    }
    // The next field, or an empty one once all are read.
    FieldSpan Next()
    {
        FieldSpan field;
        Next(&field);
        return field;
    }
    // Passes over count fields.
    void Skip(int count)
    {
        FieldSpan field;
        for (int i = 0; i < count && Next(&field); ++i)
        {
        }
    }
    // Field n (0-based) of what is still unread, or an empty field.
    FieldSpan At(int n)
    {
        Skip(n);
        return Next();
    }

private:
    const char* m_next;
    const char* m_end;
    char m_separator;
    bool m_done;
};

// The number of separator characters in length bytes of text.
inline size_t CountSeparators(const char* text, size_t length, char separator)
{
    size_t count = 0;
    const char* end = text ? text + length : text;
    for (const char* p = text; p && p < end;)
    {
        const char* hit = static_cast<const char*>(std::memchr(p, separator, static_cast<size_t>(end - p)));
        if (!hit)
            break;
        ++count;
        p = hit + 1;
    }
    return count;
}

// Copies the field into buffer (capacity bytes, terminator included), cut to
// capacity - 1 characters. Returns buffer.
inline char* CopyField(const FieldSpan& field, char* buffer, size_t capacity)
{
    if (!buffer || capacity == 0)
        return buffer;
    const size_t copied = field.length < capacity - 1 ? field.length : capacity - 1;
    if (copied > 0)
        std::memcpy(buffer, field.data, copied);
    buffer[copied] = '\0';
    return buffer;
}

// A new zero-terminated copy (new[]) of at most maxLength characters of the field.
inline char* NewFieldText(const FieldSpan& field, size_t maxLength)
{
    const size_t copied = field.length < maxLength ? field.length : maxLength;
    char* text = new char[copied + 1]();
    if (copied > 0)
        std::memcpy(text, field.data, copied);
    return text;
}

// The field as a decimal number the way atoi reads one (leading blanks, a
// sign, the digits up to the first other character; 0 when there are none),
// held at INT_MIN or INT_MAX instead of overflowing.
inline int FieldInt(const FieldSpan& field)
{
    const char* p = field.data;
    const char* end = field.data ? field.data + field.length : field.data;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace orvalt_internal
