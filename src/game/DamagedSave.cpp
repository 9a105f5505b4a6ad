#include "game/DamagedSave.h"

#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "game/BaseFile.h"
#include "game/IFileReadI.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
constexpr size_t kPathSize = kSavePathSize + 64;
} // namespace

SaveFileState ReadSaveFile(const char* name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    char path[kPathSize];
    if (!GetSaveFilePath(path, sizeof(path), name))
        return SaveFileState::MISSING;
    IFileReadI* reader = IFileReadI::Open(path);
    if (!reader)
    {
        // A regular file that exists but cannot be opened is not a missing one.
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) ? SaveFileState::UNREADABLE
                                                          : SaveFileState::MISSING;
    }
    BaseFile file;
    file.OpenAttached(reader);
    const unsigned size = file.fileSize();
    bytes.assign(size, 0);
    const int got = size ? file.read(bytes.data(), size) : 0;
    if (got == static_cast<int>(size))
        return SaveFileState::READ;
    bytes.clear();
    return SaveFileState::UNREADABLE;
}

bool SetDamagedSaveAside(const char* name, const char* cause)
{
    char path[kPathSize];
    if (!GetSaveFilePath(path, sizeof(path), name))
        return false;
    const std::string aside = std::string(path) + kDamagedSaveSuffix;
    if (std::rename(path, aside.c_str()) != 0)
    {
        appPrint("%s cannot be used (%s) and cannot be set aside: %s", path, cause ? cause : "",
                 std::strerror(errno));
        return false;
    }
    appPrint("%s cannot be used (%s): kept as %s, starting afresh", path, cause ? cause : "", aside.c_str());
    return true;
}
