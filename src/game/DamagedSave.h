// The rule for save files that exist but cannot be used: never overwrite them.
// Such a file is renamed to "<name>.bad" beside it (replacing an older one) and
// logged with its cause before the game starts that file afresh, so the
// player's data can still be recovered by hand. Every loader of a save file
// ("data.sav", "profiles.sav", the profile files, "profile.sav") follows it.
#pragma once

#include <cstdint>
#include <vector>

// Suffix of a save file that was set aside.
constexpr const char* kDamagedSaveSuffix = ".bad";

// How a save file was found by ReadSaveFile.
enum class SaveFileState
{
    READ,       // bytes holds the whole file
    MISSING,    // no such file (or something else than a regular file there)
    UNREADABLE, // a regular file whose bytes could not all be read
};

// The whole save file `name` of the save folder into bytes (empty unless READ).
SaveFileState ReadSaveFile(const char* name, std::vector<uint8_t>& bytes);

// Moves save file `name` aside as "<name>.bad" and logs one line naming the
// file and the cause (a short text such as "version 17, not 18"). True when the
// file was moved; false (also logged) when it could not be.
bool SetDamagedSaveAside(const char* name, const char* cause);
