// Opening the game's files for reading. Only a regular file is opened: a FIFO,
// a device or a folder under the name of a save or asset file is refused
// without waiting for a writer, so it can neither block the start nor feed a
// loader an endless stream.
#pragma once

#include <cstdio>

namespace platform
{

enum class OpenFailure
{
    NONE = 0,
    MISSING,     // no such file
    NOT_REGULAR, // a FIFO, device, socket or folder
    OTHER,       // permissions and other errors of the system
};

// The file at path opened for reading in binary mode, or null with the reason
// in *failure (when failure is not null) and the system's error number in
// *error (when error is not null; 0 for NOT_REGULAR).
std::FILE* OpenRegularFile(const char* path, OpenFailure* failure, int* error);

} // namespace platform
