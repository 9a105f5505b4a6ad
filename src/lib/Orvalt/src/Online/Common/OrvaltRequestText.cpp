/*
 * Builds a request as one growing zero-terminated string in a fixed buffer. The public calls check
 * their arguments for null and hand each key and value to PutField, which appends the field with
 * its separator or turns to Refuse. All of them share m_reason: once it is set the writers do
 * nothing, so a whole chain of calls needs checking just once, at its end. m_nLength marks where
 * the next field starts and moves on only after a field was written whole.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"

#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/internal/BoundedText.h"

#include <cstring>

namespace
{
constexpr char kSeparator = '|';
constexpr char kOwnKind[] = "f";
} // namespace

OrvaltRequestText::OrvaltRequestText(int fid) : m_text(), m_nFid(fid)
{
    PutField(kOwnKind);
    PutField(static_cast<long long>(fid));
}

OrvaltRequestText::OrvaltRequestText(const char* kind, int number) : m_text(), m_nFid(number)
{
    if (!kind || kind[0] == '\0')
        Refuse("missing value");
    PutField(kind);
    PutField(static_cast<long long>(number));
}

OrvaltRequestText::OrvaltRequestText(int fid, unsigned int ggi, const char* user) : OrvaltRequestText(fid)
{
    Add("i", ggi).Add("u", user);
}

OrvaltRequestText::~OrvaltRequestText()
{
    OrvaltWipe(m_text, sizeof(m_text));
}

OrvaltRequestText& OrvaltRequestText::Add(const char* key, const char* value)
{
    // No return is needed after the refusal: it makes IsValid() false, so PutField leaves before
    // it touches the null pointer.
    if (!key || !value)
        Refuse("missing value");
    PutField(key);
    PutField(value);
    return *this;
}

OrvaltRequestText& OrvaltRequestText::Add(const char* key, long long value)
{
    if (!key)
        Refuse("missing value");
    PutField(key);
    PutField(value);
    return *this;
}

OrvaltRequestText& OrvaltRequestText::AddOptional(const char* key, const char* value)
{
    if (value && value[0] != '\0')
        Add(key, value);
    return *this;
}

OrvaltRequestText& OrvaltRequestText::Unterminated()
{
    // The flag, not the last character, stops a second call: a text ending "k||" still ends with
    // "|" after the first one, and a second removal would eat the separator behind the key.
    if (IsValid() && !m_unterminated && m_nLength > 0 && m_text[m_nLength - 1] == kSeparator)
    {
        m_text[--m_nLength] = '\0';
        m_unterminated = true;
    }
    return *this;
}

OrvaltRequestText& OrvaltRequestText::AddPairs(const char* pairs)
{
    if (!pairs)
    {
        Refuse("missing value");
        return *this;
    }
    const size_t length = std::strlen(pairs);
    size_t separators = 0;
    for (size_t i = 0; i < length; ++i)
        separators += pairs[i] == kSeparator ? 1 : 0;
    // "k1|v1|k2|v2|" has four separators and passes; "k1|v1|k2|" has three and is refused, since
    // the next key added would be read as the value of k2.
    if (length > 0 && (pairs[length - 1] != kSeparator || separators % 2 != 0))
    {
        Refuse("pairs not whole");
        return *this;
    }
    if (!IsValid())
        return *this;
    // An empty row writes nothing, so it must also leave the final "|" off when Unterminated took
    // it back.
    if (length > 0)
        PutBackSeparator();
    orvalt_internal::BoundedText out(m_text + m_nLength, sizeof(m_text) - static_cast<size_t>(m_nLength));
    out.Put(pairs, length);
    if (!out.Ok())
    {
        Refuse("too long");
        return *this;
    }
    m_nLength += static_cast<int>(out.Length());
    return *this;
}

void OrvaltRequestText::PutBackSeparator()
{
    if (!m_unterminated)
        return;
    // Both bytes fit without a check: Unterminated freed exactly this place, and nothing is
    // written in between.
    m_text[m_nLength++] = kSeparator;
    m_text[m_nLength] = '\0';
    m_unterminated = false;
}

void OrvaltRequestText::PutField(const char* field)
{
    if (!IsValid())
        return;
    PutBackSeparator();
    if (std::strchr(field, kSeparator))
    {
        Refuse("separator in a field");
        return;
    }
    orvalt_internal::BoundedText out(m_text + m_nLength, sizeof(m_text) - static_cast<size_t>(m_nLength));
    out.Put(field).Put(&kSeparator, 1);
    if (!out.Ok())
    {
        Refuse("too long");
        return;
    }
    m_nLength += static_cast<int>(out.Length());
}

void OrvaltRequestText::PutField(long long value)
{
    char digits[24];
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 bytes
    // hold every long long.
    orvalt_internal::BoundedText(digits, sizeof(digits)).PutInt(value);
    PutField(digits);
}

void OrvaltRequestText::Refuse(const char* reason)
{
    // The first reason is kept, so Reason() names the cause and not a later failure in the same
    // chain.
    if (m_reason)
        return;
    m_reason = reason;
    OrvaltWipe(m_text, sizeof(m_text));
    m_nLength = 0;
}
