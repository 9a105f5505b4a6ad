// One row of a table of damaged archives: the bytes written in place of the
// archive and the line its loader logs about them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lib3dtest
{

struct DamagedArchiveCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    std::string cause;   // why the archive cannot be used
    std::string outcome; // what the game does instead
};

// The loader's line for `path` in this case.
inline std::string FileProblemLine(const std::string& path, const DamagedArchiveCase& c)
{
    return path + " cannot be used (" + c.cause + "): " + c.outcome;
}

} // namespace lib3dtest
