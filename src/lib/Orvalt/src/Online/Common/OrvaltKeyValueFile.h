// The online client's "key: value" text files: the shipped "oconf.bar" (read
// by the server configuration, the lobby and the chat client) and the cache
// "serverConfig.sav". Lines are separated by "\n" (a "\r" before it is
// dropped); the key is the text before the first ":", the value all the text
// after it, both without their leading blanks; a line without ":" is skipped;
// reading stops at the first empty line.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

using OrvaltKeyValues = std::vector<std::pair<std::string, std::string>>;

class OrvaltKeyValueFile
{
public:
    // A file larger than this is refused.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    // The lines of size bytes of text, in file order (a key may repeat).
    static OrvaltKeyValues Parse(const char* text, size_t size);
    // Reads the file at path: true with its lines, false (logged with the name
    // and the cause, lines empty) when it is missing, not a regular file,
    // unreadable or larger than kMaxFileBytes.
    static bool Read(const char* path, OrvaltKeyValues* lines);
    // Read() on the file called name in the online file folder
    // (GetSaveFilePath_Kst); false when no path can be made for it.
    static bool ReadOnlineFile(const char* name, OrvaltKeyValues* lines);
    // The value of the first line with key, or null.
    static const std::string* Find(const OrvaltKeyValues& lines, const char* key);
};
