#include "app/StoragePaths.h"

#include "app/AppLog.h"
#include "platform/AtomicFile.h"
#include "platform/StorageFolders.h"

#include <cstdio>
#include <cstring>
#include <string>

char g_appPath[kAppPathSize];
char g_savePath[kSavePathSize];

namespace
{
bool CopyFolder(char* out, size_t outSize, const std::string& folder)
{
    out[0] = '\0';
    if (folder.size() >= outSize)
        return false;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return true;
}

bool Join(char* out, size_t outSize, const char* folder, const char* sep, const char* name)
{
    if (!out || outSize == 0)
        return false;
    int n = std::snprintf(out, outSize, "%s%s%s", folder, sep, name ? name : "");
    if (n < 0 || static_cast<size_t>(n) >= outSize)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

// Folders are taken from the platform until the shell has recorded them.
const char* AssetFolderNow(std::string& keep)
{
    if (g_appPath[0])
        return g_appPath;
    keep = platform::AssetFolder();
    return keep.c_str();
}

// The save folder, or null when it does not fit g_savePath: such a folder is
// refused whether or not the shell has recorded the folders yet, so no save
// ever goes to another place.
const char* SaveFolderNow(std::string& keep)
{
    if (g_savePath[0])
        return g_savePath;
    keep = platform::SaveFolder();
    return keep.size() < kSavePathSize ? keep.c_str() : nullptr;
}
} // namespace

bool InitStoragePaths()
{
    bool okSave = CopyFolder(g_savePath, sizeof(g_savePath), platform::SaveFolder());
    bool okApp = CopyFolder(g_appPath, sizeof(g_appPath), platform::AssetFolder());
    return okSave && okApp;
}

bool GetSaveFolder(char* out, size_t outSize)
{
    std::string keep;
    const char* folder = SaveFolderNow(keep);
    if (!out || outSize == 0)
        return false;
    out[0] = '\0';
    return folder && Join(out, outSize, folder, "", "");
}

bool CreateSaveFolder()
{
    char folder[kSavePathSize];
    if (!GetSaveFolder(folder, sizeof(folder)))
    {
        appDebugLog(kLogTag, "the save folder path is too long: nothing is saved");
        return false;
    }
    int error = 0;
    if (platform::MakeFolders(folder, &error))
    {
        // Nothing writes yet: a temporary file there is a save a kill cut short.
        platform::RemoveStaleTemporaries(folder);
        return true;
    }
    appPrint("the save folder %s cannot be created: %s", folder, std::strerror(error));
    return false;
}

bool GetSaveFilePath(char* out, size_t outSize, const char* name)
{
    std::string keep;
    const char* folder = SaveFolderNow(keep);
    if (!folder)
    {
        if (out && outSize > 0)
            out[0] = '\0';
        return false;
    }
    const char* sep = (folder[0] && folder[std::strlen(folder) - 1] == '/') ? "" : "/";
    bool ok = Join(out, outSize, folder, sep, name);
    if (ok)
        appDebugLog(kLogTag, out);
    return ok;
}

bool GetSaveFilePath_Kst(char* out, size_t outSize, const char* name)
{
    bool ok = GetAssetFilePath(out, outSize, name);
    if (ok)
        appDebugLog(kLogTag, out);
    return ok;
}

bool GetAssetFilePath(char* out, size_t outSize, const char* name)
{
    std::string keep;
    return Join(out, outSize, AssetFolderNow(keep), "", name);
}
