// Reading the promotion configuration ("XPRConfig", and the old copy
// "XPRCFG_<lang>_<locale>_old" in the same format) entry by entry, from a file
// or from bytes in memory. The reader checks every length before it is used:
// a cut or malformed entry ends the reading (one log line) and the entries
// before it stay good.
//
// Format, little-endian: "v1.4.0", an int32 game count, then per game: code
// (4), demo code (4), four int32 priorities, six int32 list lengths, the six
// value lists, a 32-character MD5 digest, a signed length byte and the link,
// a signed length byte and the record file name. A value list is a run of
// items "LOC:value;" (the last ';' may be missing).
#pragma once

#include <cstdint>
#include <string>

namespace xpr
{

class XPRLZMAFile;

// The six value lists of an entry, in file order.
enum XPRValueList
{
    kListFullCount = 0,
    kListFullRating,
    kListDemoCount,
    kListDemoRating,
    kListDemoPrice,
    kListFullPrice,
    kValueLists
};

// One game entry as read; texts are zero-terminated.
struct XPRConfigEntry
{
    static constexpr int kMaxText = 127; // the length bytes are signed: at most 127

    char code[5] = {};
    char demoCode[5] = {};
    int32_t priorities[4] = {};
    bool found[kValueLists] = {};    // the list held a value for the locale
    std::string values[kValueLists]; // the value ("" when not found)
    char digest[33] = {};            // the 32 digest bytes, cut at a zero byte
    char link[kMaxText + 1] = {};
    char fileName[kMaxText + 1] = {};
};

class XPRConfigReader
{
public:
    static constexpr const char* kVersion = "v1.4.0";
    static constexpr int kVersionSize = 6;
    // Lists are scanned in a zero-filled buffer of this size; a longer list is
    // passed over and yields no value.
    static constexpr int kListBufferSize = 1023;

    // Reads from the file's position; name only labels the log lines; locale
    // picks the values (null reads as "").
    XPRConfigReader(XPRLZMAFile& file, const char* name, const char* locale);

    // The version and the game count: false for another version or a cut
    // header (nothing is logged for another version). A negative count reads
    // as 0.
    bool ReadHeader();
    int Count() const { return m_count; }
    // The next entry into entry: false when it is cut or a list length is
    // negative; then the reading has ended (Failed) and one line is logged.
    bool ReadEntry(XPRConfigEntry& entry);
    bool Failed() const { return m_failed; }
    int EntriesRead() const { return m_entries; }

private:
    bool Fail(const char* cause);

    XPRLZMAFile& m_file;
    const char* m_name;
    std::string m_locale;
    int m_count = 0;
    int m_entries = 0; // complete entries so far
    bool m_failed = false;
};

// The value of the first item of the list whose locale is locale; items with
// an empty locale or value are skipped. The list (zero-terminated) is split in
// place. False, value empty, when no item fits.
bool ScanValueList(char* list, const char* locale, std::string* value);

// A decimal integer as the C library reads it ("12x" is 12, no digits 0),
// limited to the int range.
int ParseDecimal(const std::string& text);

} // namespace xpr
