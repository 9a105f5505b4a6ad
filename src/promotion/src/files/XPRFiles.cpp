/*
 * Forms file names and paths for the controller's data folder and opens, writes and removes files
 * there. The name builders check their codes before formatting, and demo names are checked again
 * once complete. The path and file calls do not apply these checks themselves, so a name from a
 * download has to pass IsValidRecordFileName or IsValidDemoFileName before it reaches them. The
 * folder is taken from s_xprInstance on each call, so the result depends on the controller
 * existing at that moment.
 */
#include "promotion/src/files/XPRFiles.h"

#include "app/AppLog.h"
#include "platform/AtomicFile.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/util/XPRLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace xpr
{
namespace
{
constexpr const char* kModuleFiles[] = {"XPRConfig", "xprdata",   "textures",
                                        "demodata",  "first_run", "xpr_textinfo.bar"};
constexpr const char* kModulePrefixes[] = {"FontMapping_", "priceUpdate_", "XPRCFG_"};
constexpr const char* kModuleSuffixes[] = {".bsprite", "_image.mp3", ".save"};
constexpr size_t kLogLineSize = 512;
constexpr const char* kDemoIconFormat = "%s_icon.png";
constexpr const char* kDemoTitleFormat = "%s_gametitle_%s.txt";
constexpr const char* kDemoDescriptionFormat = "%s_gamedescription_%s.txt";

bool HasPrefix(const char* name, const char* prefix)
{
    // The comparison ends at the name's terminating zero, so a name shorter than the prefix does
    // not match.
    return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

bool HasSuffix(const char* name, size_t length, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The length test comes first, as a shorter name would put the start of the comparison before
    // the string.
    return length >= n && strcasecmp(name + length - n, suffix) == 0;
}

bool IsAsciiAlnum(char c)
{
    // Plain ranges do not depend on the C locale, and a negative char is simply refused, where
    // isalnum would be undefined.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsSafeFileName(const char* name, size_t maxLength)
{
    // Refusing a leading dot rules out "." and ".."; the slash is missing from the characters
    // allowed below, so the name stays a single path component.
    if (!name || name[0] == '\0' || name[0] == '.')
        return false;
    size_t length = 0;
    for (; name[length]; ++length)
    {
        const char c = name[length];
        // With a limit of 15 the character at index 15, the sixteenth, is refused, and an overlong
        // name is read no further.
        if (length >= maxLength || !(IsAsciiAlnum(c) || c == '_' || c == '.' || c == '-'))
            return false;
    }
    // Names such as "xprdata" consist of allowed characters, so they need this separate test.
    return !IsModuleFileName(name);
}

bool DemoFileName(char* out, size_t size, const char* format, const char* demoCode, const char* languageCode)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    // FormatPath runs only after both codes have been looked at. "AB12" and "en" give
    // "AB12_gametitle_en.txt", 21 characters.
    if (!IsValidGameCode(demoCode) || !languageCode || !FormatPath(out, size, format, demoCode, languageCode))
        return false;
    // The language code was tested only for null; a bad character in it, or too great a length, is
    // caught here in the finished name.
    if (IsValidDemoFileName(out))
        return true;
    out[0] = '\0';
    return false;
}

void LogWriteFailure(const char* name, const std::string& cause)
{
    char line[kLogLineSize];
    std::snprintf(line, sizeof(line), "cannot write %s: %s", name, cause.c_str());
    appDebugLog(kXprLogTag, line);
}
} // namespace

bool FormatPath(char* out, size_t size, const char* format, ...)
{
    if (!out || size == 0)
        return false;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, size, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs without its zero, so a result equal to
    // size is already cut: 512 bytes hold at most 511 characters.
    if (n < 0 || static_cast<size_t>(n) >= size)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool PathInFolder(const char* folder, const char* name, char* out, size_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    if (!folder || !name)
        return false;
    return FormatPath(out, size, "%s/%s", folder, name);
}

bool GetFileName(const char* name, int flag, char* out, size_t size)
{
    (void)flag;
    // Without a controller the folder is null, which PathInFolder turns into an empty out and
    // false.
    return PathInFolder(s_xprInstance ? s_xprInstance->m_dataDir.c_str() : nullptr, name, out, size);
}

bool getSaveFileName(const char* name, char* out, size_t size)
{
    return GetFileName(name, 0, out, size);
}

XPRLZMAFile* openFile(const char* name)
{
    char path[kPathSize];
    if (!GetFileName(name, 0, path, sizeof(path)))
        return nullptr;
    return XPRLZMAFile::Open(path);
}

bool fileExists(const char* name)
{
    XPRLZMAFile* file = openFile(name);
    const bool exists = file != nullptr;
    XPRLZMAFile::Close(file);
    return exists;
}

bool WriteDataFile(const char* name, const void* data, size_t size)
{
    char path[kPathSize];
    if (!GetFileName(name, 0, path, sizeof(path)))
    {
        // The name itself may be null here. Past this point it cannot be, as a path was formed
        // from it.
        LogWriteFailure(name ? name : "", "no path");
        return false;
    }
    platform::AtomicFileWriter writer;
    // The first step that fails ends the chain, so Commit is reached only after all bytes were
    // accepted.
    if (!writer.Open(path) || !writer.Write(data, size) || !writer.Commit())
    {
        LogWriteFailure(name, writer.ErrorText());
        writer.Abort();
        return false;
    }
    return true;
}

bool IsValidGameCode(const char* code)
{
    if (!code)
        return false;
    // A terminating zero is no letter or digit, so a short code ends the loop before anything past
    // its end is read.
    for (size_t i = 0; i < kGameCodeLength; ++i)
        if (!IsAsciiAlnum(code[i]))
            return false;
    return code[kGameCodeLength] == '\0';
}

bool IsModuleFileName(const char* name)
{
    if (!name)
        return false;
    for (const char* file : kModuleFiles)
        if (strcasecmp(name, file) == 0)
            return true;
    for (const char* prefix : kModulePrefixes)
        if (HasPrefix(name, prefix))
            return true;
    const size_t length = std::strlen(name);
    for (const char* suffix : kModuleSuffixes)
        if (HasSuffix(name, length, suffix))
            return true;
    return false;
}

bool IsValidRecordFileName(const char* name)
{
    return IsSafeFileName(name, kRecordFileNameLength);
}

bool IsValidDemoFileName(const char* name)
{
    return IsSafeFileName(name, kDemoFileNameLength);
}

bool DemoIconFileName(const char* demoCode, char* out, size_t size)
{
    // The icon's format has one field: the language is not used.
    return DemoFileName(out, size, kDemoIconFormat, demoCode, "");
}

bool DemoTitleFileName(const char* demoCode, const char* languageCode, char* out, size_t size)
{
    return DemoFileName(out, size, kDemoTitleFormat, demoCode, languageCode);
}

bool DemoDescriptionFileName(const char* demoCode, const char* languageCode, char* out, size_t size)
{
    return DemoFileName(out, size, kDemoDescriptionFormat, demoCode, languageCode);
}

namespace
{
bool IsShortCode(const char* code)
{
    // Evaluated left to right, so a string of one character is not read beyond its zero.
    return code && IsAsciiAlnum(code[0]) && IsAsciiAlnum(code[1]) && code[2] == '\0';
}
} // namespace

bool ConfigFileName(const char* languageCode, const char* locale, bool old, char* out, size_t size)
{
    if (out && size)
        out[0] = '\0';
    if (!IsShortCode(languageCode) || !IsShortCode(locale))
        return false;
    // "en" and "US" with old set give "XPRCFG_en_US_old". The prefix makes it one of the module's
    // own names, which IsValidRecordFileName and IsValidDemoFileName refuse.
    return FormatPath(out, size, old ? "XPRCFG_%s_%s_old" : "XPRCFG_%s_%s", languageCode, locale);
}

bool MarkFileName(const char* gameCode, const char* languageCode, char* out, size_t size)
{
    if (out && size)
        out[0] = '\0';
    if (!IsValidGameCode(gameCode) || !IsShortCode(languageCode))
        return false;
    // "AB12" and "en" give "AB12_en.save", a module name by its suffix.
    return FormatPath(out, size, "%s_%s.save", gameCode, languageCode);
}

bool RemoveDataFile(const char* name)
{
    char path[kPathSize];
    // remove is called only with a complete path; a file that does not exist also gives false.
    return GetFileName(name, 0, path, sizeof(path)) && std::remove(path) == 0;
}

} // namespace xpr
