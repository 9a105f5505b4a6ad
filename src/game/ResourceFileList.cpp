#include "game/ResourceFileList.h"

#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "game/Memory.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

char** GetResourceFileList(const char* pattern, int& count)
{
    count = 0;
    const char* wanted = pattern ? pattern : "";
    appDebugLog(kLogTag, wanted);

    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(g_appPath, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        std::string name = it->path().filename().string();
        if (name.find(wanted) != std::string::npos)
            names.push_back(std::move(name));
    }
    if (names.empty())
    {
        appDebugLog(kLogTag, "NOT FOUND");
        return nullptr;
    }
    // Sorted, so that archive indices are the same on every run.
    std::sort(names.begin(), names.end());

    auto** list = static_cast<char**>(Alloc(names.size() * sizeof(char*)));
    if (!list)
        return nullptr;
    int stored = 0;
    for (const std::string& name : names)
    {
        auto* copy = static_cast<char*>(Alloc(kResourceNameSize));
        if (!copy)
            break;
        // A longer name keeps its first kResourceNameSize - 1 characters.
        const size_t kept = std::min(name.size(), static_cast<size_t>(kResourceNameSize - 1));
        std::memcpy(copy, name.data(), kept);
        copy[kept] = '\0';
        list[stored++] = copy;
    }
    if (stored == 0)
    {
        Dealloc(list);
        return nullptr;
    }
    count = stored;
    return list;
}
