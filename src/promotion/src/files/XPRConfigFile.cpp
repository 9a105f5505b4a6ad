/*
 * Reads a promotion configuration in sequence and keeps, from each value list, only the value for
 * the reader's locale. ReadHeader must come first, since each read continues where the last one
 * stopped. ReadEntry does not compare its progress with Count, so the caller's loop has to stop
 * there. A failure sets m_failed, which makes later ReadEntry calls return at once.
 */
#include "promotion/src/files/XPRConfigFile.h"

#include "app/AppLog.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/util/NSScanner.h"
#include "promotion/src/util/XPRLog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xpr
{
namespace
{
constexpr int kCodeBytes = 4;
constexpr int kDigestBytes = 32;
constexpr int kPriorityCount = 4;
constexpr size_t kLogLineSize = 256;
} // namespace

bool ScanValueList(char* list, const char* locale, std::string* value)
{
    value->clear();
    if (!list || !locale)
        return false;
    NSScanner scanner(list);
    while (!scanner.isAtEnd())
    {
        // With locale "DE", the list "US:3;DE:5;" yields "US" and "3", which do not match, then
        // "DE" and "5", and the value becomes "5".
        const char* itemLocale = scanner.scanUpToCharactersFromSet(':', true);
        scanner.scanString(":", 0);
        const char* itemValue = scanner.scanUpToCharactersFromSet(';', true);
        scanner.scanString(";", 0);
        if (!itemLocale || !itemValue || !*itemLocale || !*itemValue)
            continue;
        if (std::strcmp(itemLocale, locale) == 0)
        {
            *value = itemValue;
            return true;
        }
    }
    return false;
}

int ParseDecimal(const std::string& text)
{
    // strtol stops at the limits of long. Where long is wider than int the checks below do the
    // rest, so 3000000000 gives 2147483647 either way.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

XPRConfigReader::XPRConfigReader(XPRLZMAFile& file, const char* name, const char* locale)
    : m_file(file), m_name(name ? name : ""), m_locale(locale ? locale : "")
{
}

bool XPRConfigReader::Fail(const char* cause)
{
    // Nothing resets this flag. The entry number logged counts from 1: with 3 entries kept, the
    // fault is in entry 4.
    m_failed = true;
    char line[kLogLineSize];
    std::snprintf(line, sizeof(line), "%s: entry %d %s; %d entries kept", m_name, m_entries + 1, cause,
                  m_entries);
    appDebugLog(kXprLogTag, line);
    return false;
}

bool XPRConfigReader::ReadHeader()
{
    char version[kVersionSize] = {};
    m_file.read(version, kVersionSize);
    if (m_file.shortRead())
    {
        m_failed = true;
        return false;
    }
    // The version has no terminating zero, hence memcmp. Another version does not set m_failed, so
    // the caller must heed the result.
    if (std::memcmp(version, kVersion, kVersionSize) != 0)
        return false;
    const int count = m_file.readInt();
    if (m_file.shortRead())
    {
        m_failed = true;
        return false;
    }
    m_count = count > 0 ? count : 0;
    return true;
}

bool XPRConfigReader::ReadEntry(XPRConfigEntry& entry)
{
    if (m_failed)
        return false;
    // Clears what a reused entry still holds and supplies the zero after the codes, digest and
    // texts, which are read without one.
    entry = XPRConfigEntry();
    m_file.read(entry.code, kCodeBytes);
    m_file.read(entry.demoCode, kCodeBytes);
    for (int i = 0; i < kPriorityCount; ++i)
        entry.priorities[i] = m_file.readInt();
    int lengths[kValueLists];
    for (int& length : lengths)
        length = m_file.readInt();
    if (m_file.shortRead())
        return Fail("is cut");
    for (int length : lengths)
        if (length < 0)
            return Fail("has a negative list length");

    for (int i = 0; i < kValueLists; ++i)
    {
        if (lengths[i] == 0)
            continue;
        // At most 1022 bytes are read, so the zero-filled buffer always ends in a zero for the
        // scan.
        if (lengths[i] >= kListBufferSize)
        {
            // Passed over: no value, but the entry goes on after it.
            if (m_file.skip(lengths[i]) < lengths[i])
                return Fail("is cut");
            continue;
        }
        char list[kListBufferSize] = {};
        m_file.read(list, lengths[i]);
        if (m_file.shortRead())
            return Fail("is cut");
        entry.found[i] = ScanValueList(list, m_locale.c_str(), &entry.values[i]);
    }

    char digest[kDigestBytes] = {};
    m_file.read(digest, kDigestBytes);
    std::memcpy(entry.digest, digest, kDigestBytes);
    // A length of zero or less reads no text and leaves the field empty; the largest, 127, still
    // leaves room for the final zero.
    const int linkLength = m_file.readChar();
    if (linkLength > 0)
        m_file.read(entry.link, linkLength);
    const int nameLength = m_file.readChar();
    if (nameLength > 0)
        m_file.read(entry.fileName, nameLength);
    if (m_file.shortRead())
        return Fail("is cut");
    ++m_entries;
    return true;
}

} // namespace xpr
