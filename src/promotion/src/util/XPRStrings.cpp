/*
 * Copies and converts texts and buffers, replaces the first occurrence of a string, and checks the
 * syntax of email addresses. The copying functions allocate with NEW_XPR, which gives null instead
 * of throwing, so each tests the block before filling it. The address check has two stages:
 * ScanLocalPart finds the separating '@' and IsDomain examines what follows it.
 */
#include "promotion/src/util/XPRStrings.h"

#include "promotion/src/util/XPRMemory.h"

#include <algorithm>
#include <cstring>

namespace xpr
{
namespace
{
constexpr const char* kRfc822Specials = "()<>@,;:\\\"[]";
constexpr char kAsciiSpace = 32;
constexpr char kAsciiDelete = 127;

// A character of an atom: printable, no space, no special, no dot.
bool IsAtomChar(char c)
{
    // Bytes above 127 are refused whether char is signed (they are negative) or unsigned. The
    // first comparison also drops the zero character, which strchr would otherwise find as the end
    // of the list.
    return c > kAsciiSpace && c < kAsciiDelete && c != '.' && !std::strchr(kRfc822Specials, c);
}

// The local part: words (atoms or quoted strings) separated by single dots,
// ending at the '@' (returned), or null when it is malformed.
const char* ScanLocalPart(const char* p)
{
    enum class Place
    {
        WORD_EXPECTED, // at the start and after a dot
        IN_ATOM,
        AFTER_QUOTED, // only a dot or the '@' may follow
    };
    Place place = Place::WORD_EXPECTED;
    // Needs no end test: the terminating zero is no atom character and falls through to the last
    // branch, which returns null.
    for (;; ++p)
    {
        if (*p == '.' || *p == '@')
        {
            if (place == Place::WORD_EXPECTED)
                return nullptr; // empty, a leading dot, two in a row, or a dot before the '@'
            if (*p == '@')
                return p;
            place = Place::WORD_EXPECTED;
        }
        else if (*p == '"' && place == Place::WORD_EXPECTED)
        {
            // Starts after the opening quote and stops on the closing one, which the outer loop
            // then steps over. A backslash takes the next character with it, so an escaped quote
            // does not close the string, and an '@' inside the quotes does not end the local part.
            for (++p; *p != '"'; ++p)
            {
                if (*p == '\\' && p[1])
                    ++p;
                else if (*p == '\0' || *p == '\r' || *p == '\n')
                    return nullptr;
            }
            place = Place::AFTER_QUOTED;
        }
        else if (IsAtomChar(*p) && place != Place::AFTER_QUOTED)
            place = Place::IN_ATOM;
        else
            return nullptr;
    }
}

bool IsDomain(const char* p)
{
    int labels = 0;
    bool labelOpen = false;
    for (; *p; ++p)
    {
        if (*p == '.')
        {
            // A dot has to close an open label, which refuses a leading dot and two in a row.
            if (!labelOpen)
                return false;
            labelOpen = false;
        }
        else if (IsAtomChar(*p))
        {
            if (!labelOpen)
                ++labels;
            labelOpen = true;
        }
        else
            return false;
    }
    // The open label refuses a trailing dot: "a.b" passes, "a.b." and "host" do not.
    return labelOpen && labels >= 2;
}
} // namespace

int m_wcslen(const ACHAR* text)
{
    if (!text)
        return 0;
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

char* initWithCString(const char* text)
{
    // Empty text gives null here, whereas CopyText and WidenText return a new empty text for it.
    if (!text || !*text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new (NEW_XPR) char[n + 1];
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

ACHAR* CopyText(const ACHAR* text)
{
    if (!text)
        return nullptr;
    const size_t n = static_cast<size_t>(m_wcslen(text));
    ACHAR* copy = new (NEW_XPR) ACHAR[n + 1];
    if (copy)
        std::copy(text, text + n + 1, copy);
    return copy;
}

ACHAR* WidenText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    ACHAR* wide = new (NEW_XPR) ACHAR[n + 1];
    if (!wide)
        return nullptr;
    // Runs to n inclusive to carry the terminating zero over. Without the unsigned cast, byte 0xE9
    // would become 0xFFE9 where char is signed.
    for (size_t i = 0; i <= n; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    return wide;
}

ACHAR* bufferToACHAR(const uint8_t* bytes, int length)
{
    if (!bytes || length < 0)
        return nullptr;
    // Rounds down, so 5 bytes give 2 units.
    const int units = length / 2;
    ACHAR* text = new (NEW_XPR) ACHAR[static_cast<size_t>(units) + 1];
    if (!text)
        return nullptr;
    for (int i = 0; i < units; ++i)
        text[i] = static_cast<ACHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text[units] = 0;
    return text;
}

uint8_t* imageWithData(const uint8_t* bytes, int length)
{
    if (!bytes || length < 0)
        return nullptr;
    // Length 0 still gets a block, so an empty input can be told from a failure by its non-null
    // result.
    uint8_t* copy = new (NEW_XPR) uint8_t[length > 0 ? static_cast<size_t>(length) : 1];
    if (copy)
        std::memcpy(copy, bytes, static_cast<size_t>(length));
    return copy;
}

UIImage* imageFromBuffer(const uint8_t* bytes, int length)
{
    (void)bytes;
    (void)length;
    return nullptr;
}

char* stringByReplacingOccurrencesOfString(char* text, const char* search, const char* replacement,
                                           bool freeInput)
{
    if (!text)
        return nullptr;
    if (!replacement)
        replacement = "";
    const size_t textLength = std::strlen(text);
    const char* found = search && *search ? std::strstr(text, search) : nullptr;
    const size_t searchLength = found ? std::strlen(search) : 0;
    const size_t replacementLength = found ? std::strlen(replacement) : 0;
    // Without a match both lengths are 0 and this is the size of a plain copy. Replacing "-" by
    // "::" in "a-b" needs 3 - 1 + 2 + 1 = 5 characters.
    char* result = new (NEW_XPR) char[textLength - searchLength + replacementLength + 1];
    if (result)
    {
        if (found)
        {
            const size_t head = static_cast<size_t>(found - text);
            std::memcpy(result, text, head);
            std::memcpy(result + head, replacement, replacementLength);
            // The added 1 brings the terminating zero along with the tail.
            std::memcpy(result + head + replacementLength, found + searchLength,
                        textLength - head - searchLength + 1);
        }
        else
            std::memcpy(result, text, textLength + 1);
    }
    // Comes last because found points into text. The input is freed even when the allocation
    // failed, so with freeInput set the caller must not use it again, whatever is returned.
    if (freeInput)
        delete[] text;
    return result;
}

bool spc_email_isvalid(const char* address)
{
    if (!address)
        return false;
    const char* at = ScanLocalPart(address);
    return at && IsDomain(at + 1);
}

} // namespace xpr
