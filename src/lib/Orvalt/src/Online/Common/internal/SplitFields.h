// The fields of a reply text, cut once at a separator ("|" between records,
// "^" between the fields of a record, "," inside a field) and read by index.
// Nothing reads past the length given, and a missing field reads as empty, so
// a parser can index the positions its layout names without checking each.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace orvalt_internal
{

class SplitFields
{
public:
    // n separators give n + 1 fields (the last one empty when the text ends
    // with the separator), as the splitters count them; at most maxFields
    // are kept (the others count as missing). A null text has no field.
    SplitFields(const char* text, size_t length, char separator, size_t maxFields = SIZE_MAX)
    {
        if (!text)
            return;
        const char* at = text;
        const char* end = text + length;
        while (m_fields.size() < maxFields)
        {
            const char* next = static_cast<const char*>(std::memchr(at, separator, static_cast<size_t>(end - at)));
            if (!next)
            {
                m_fields.emplace_back(at, static_cast<size_t>(end - at));
                break;
            }
            m_fields.emplace_back(at, static_cast<size_t>(next - at));
            at = next + 1;
        }
    }
    SplitFields(std::string_view text, char separator, size_t maxFields = SIZE_MAX)
        : SplitFields(text.data(), text.size(), separator, maxFields)
    {
    }

    size_t Count() const { return m_fields.size(); }
    // Field i, or "" when there is none.
    std::string_view operator[](size_t i) const { return i < m_fields.size() ? m_fields[i] : std::string_view(); }
    bool Is(size_t i, const char* text) const { return (*this)[i] == text; }

private:
    std::vector<std::string_view> m_fields;
};

// A field copied into a fixed buffer, cut to N - 1 characters, terminated.
template <size_t N> void CopyField(std::string_view field, char (&buffer)[N])
{
    const size_t copied = field.size() < N - 1 ? field.size() : N - 1;
    if (copied > 0)
        std::memcpy(buffer, field.data(), copied);
    buffer[copied] = '\0';
}

// A decimal number read the way atoi reads one (leading blanks, a sign, the
// digits up to the first other character; 0 when there are none), held at
// INT_MIN or INT_MAX instead of overflowing.
inline int FieldInt(std::string_view field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        if (value <= static_cast<long long>(INT_MAX))
            value = value * 10 + (field[i] - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// A decimal number read as strtod reads one, from at most its first 63
// characters; 0.0 when there is none.
inline double FieldDouble(std::string_view field)
{
    char text[64];
    const size_t length = field.size() < sizeof(text) - 1 ? field.size() : sizeof(text) - 1;
    if (length > 0)
        std::memcpy(text, field.data(), length);
    text[length] = '\0';
    return std::strtod(text, nullptr);
}

} // namespace orvalt_internal
