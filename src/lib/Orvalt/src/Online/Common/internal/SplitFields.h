// The fields of a reply text, cut once at a separator ("|" between records,
// "^" between the fields of a record, "," inside a field) and read by index.
// Nothing reads past the length given, and a missing field reads as empty, so
// a parser can index the positions its layout names without checking each.
#pragma once

#include "lib/Orvalt/src/Online/Common/internal/ReplyFields.h"

#include <cstddef>
#include <cstdint>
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
        FieldReader reader(text, length, separator);
        FieldSpan field;
        while (m_fields.size() < maxFields && reader.Next(&field))
            m_fields.emplace_back(field.data, field.length);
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

inline FieldSpan Span(std::string_view field)
{
    FieldSpan span;
    span.data = field.data();
    span.length = field.size();
    return span;
}

// A field copied into a fixed buffer, cut to N - 1 characters, terminated.
template <size_t N> void CopyField(std::string_view field, char (&buffer)[N])
{
    CopyField(Span(field), buffer, N);
}

// A decimal number read the way atoi reads one, held at INT_MIN or INT_MAX.
inline int FieldInt(std::string_view field)
{
    return FieldInt(Span(field));
}

// A decimal number read as strtod reads one, from at most its first 63
// characters; 0.0 when there is none.
inline double FieldDouble(std::string_view field)
{
    char text[64];
    CopyField(Span(field), text, sizeof(text));
    return std::strtod(text, nullptr);
}

// The records a list reply holds after its count (field 0), when it
// announces announced of them: at most the fields there (the empty field
// after a final separator is none) and cap; 0 for a count of 0 or less.
inline size_t HeldRecordCount(int announced, const SplitFields& fields, size_t cap)
{
    if (announced <= 0)
        return 0;
    size_t present = fields.Count() > 0 ? fields.Count() - 1 : 0;
    if (present > 0 && fields[fields.Count() - 1].empty())
        --present;
    size_t count = static_cast<size_t>(announced);
    if (count > present)
        count = present;
    return count < cap ? count : cap;
}

} // namespace orvalt_internal
