/*
 * Turns the resource listing for one suffix into full paths by putting the asset folder in front
 * of each name, and releases the listing on the way.
 */
#include "Lib3D/ArchivePaths.h"

#include "app/StoragePaths.h"
#include "game/Memory.h"
#include "game/ResourceFileList.h"

std::vector<std::string> ListArchivePaths(const char* suffix)
{
    std::vector<std::string> paths;
    int count = 0;
    char** names = GetResourceFileList(suffix, count);
    if (!names)
        return paths;
    paths.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // Sized from the asset folder as it is, whatever its length.
        paths.push_back(std::string(g_appPath) + names[i]);
        Dealloc(names[i]);
    }
    Dealloc(names);
    return paths;
}
