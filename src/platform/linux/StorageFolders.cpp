#include "platform/StorageFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace platform
{
namespace
{
std::string FromEnv(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}
} // namespace

std::string AssetFolder()
{
    std::string s = FromEnv("TARMIQ_ASSET_DIR", kDefaultAssetFolder);
    while (s.size() > 1 && s[s.size() - 1] == '/' && s[s.size() - 2] == '/')
        s.pop_back();
    if (s.empty() || s.back() != '/')
        s.push_back('/');
    return s;
}

bool MakeFolders(const std::string& path, int* error)
{
    int failure = path.empty() ? ENOENT : 0;
    // Each prefix that ends before a '/' (and the whole path), shortest first.
    for (size_t end = 1; failure == 0 && end <= path.size(); ++end)
    {
        if (end < path.size() && path[end] != '/')
            continue;
        const std::string part = path.substr(0, end);
        struct stat st;
        if (stat(part.c_str(), &st) == 0)
        {
            if (!S_ISDIR(st.st_mode))
                failure = ENOTDIR;
            continue;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            failure = errno;
    }
    if (error)
        *error = failure;
    return failure == 0;
}

std::string SaveFolder()
{
    std::string s = FromEnv("TARMIQ_SAVE_DIR", kDefaultSaveFolder);
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace platform
