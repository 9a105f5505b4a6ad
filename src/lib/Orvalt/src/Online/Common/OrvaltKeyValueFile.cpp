/*
 * Turns a small text file of "key: value" lines into an ordered list of pairs. Read loads the
 * whole file into memory, bounded by kMaxFileBytes, and hands it to Parse, so a read that fails
 * yields no partial list. ReadOnlineFile puts a path step in front of Read, and Find searches the
 * finished list. No state is kept between calls.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"

#include "app/StoragePaths.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// Drops the leading blanks (' ' only) of [begin, end).
const char* SkipBlanks(const char* begin, const char* end)
{
    while (begin < end && *begin == ' ')
        ++begin;
    return begin;
}
} // namespace

// Blanks are dropped at the front only: "  host : a:b\r\n" gives the key "host " with its trailing
// blank and the value "a:b", because the first colon splits the line.
OrvaltKeyValues OrvaltKeyValueFile::Parse(const char* text, size_t size)
{
    OrvaltKeyValues lines;
    if (!text)
        return lines;
    const char* p = text;
    const char* end = text + size;
    while (p < end)
    {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = newline ? newline : end;
        const char* next = newline ? newline + 1 : end;
        // The test against p keeps lineEnd[-1] inside the current line. A line of just "\r\n"
        // becomes empty here and so ends the parse.
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        if (lineEnd == p)
            break; // the first empty line ends the file
        const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(lineEnd - p)));
        if (colon)
        {
            const char* key = SkipBlanks(p, colon);
            const char* value = SkipBlanks(colon + 1, lineEnd);
            lines.emplace_back(std::string(key, static_cast<size_t>(colon - key)),
                               std::string(value, static_cast<size_t>(lineEnd - value)));
        }
        p = next;
    }
    return lines;
}

bool OrvaltKeyValueFile::Read(const char* path, OrvaltKeyValues* lines)
{
    lines->clear();
    platform::OpenFailure failure = platform::OpenFailure::NONE;
    int error = 0;
    std::FILE* file = path ? platform::OpenRegularFile(path, &failure, &error) : nullptr;
    if (!file)
    {
        QV_DEBUG_OUT("OrvaltKeyValueFile: %s cannot be opened (%s)\n", path,
                     failure == platform::OpenFailure::MISSING       ? "missing"
                     : failure == platform::OpenFailure::NOT_REGULAR ? "not a regular file"
                                                                     : std::strerror(error));
        return false;
    }
    std::string text;
    char block[4096];
    bool tooLarge = false;
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
    {
        // Checked before the append, so text stays within the cap: 16 full blocks (65536 bytes)
        // pass, one byte more is refused.
        if (text.size() + got > kMaxFileBytes)
        {
            tooLarge = true;
            break;
        }
        text.append(block, got);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (tooLarge || failed)
    {
        QV_DEBUG_OUT("OrvaltKeyValueFile: %s refused (%s)\n", path,
                     tooLarge ? "larger than 64 KiB" : std::strerror(readError));
        return false;
    }
    *lines = Parse(text.data(), text.size());
    return true;
}

// The result points into lines, so it is valid only while that list is unchanged.
const std::string* OrvaltKeyValueFile::Find(const OrvaltKeyValues& lines, const char* key)
{
    for (const auto& line : lines)
        if (line.first == key)
            return &line.second;
    return nullptr;
}

bool OrvaltKeyValueFile::ReadOnlineFile(const char* name, OrvaltKeyValues* lines)
{
    // Cleared here too, because Read does not run when no path can be made.
    lines->clear();
    char path[kAppPathSize];
    return GetSaveFilePath_Kst(path, sizeof(path), name) && Read(path, lines);
}
