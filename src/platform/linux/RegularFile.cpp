#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

std::FILE* OpenRegularFile(const char* path, OpenFailure* failure, int* error)
{
    OpenFailure why = OpenFailure::NONE;
    int code = 0;
    std::FILE* stream = nullptr;
    // Non-blocking, so that opening a FIFO returns at once; the flag is cleared
    // again once the file is known to be regular.
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
    struct stat st;
    if (fd < 0)
    {
        code = path ? errno : ENOENT;
        why = code == ENOENT || code == ENOTDIR ? OpenFailure::MISSING : OpenFailure::OTHER;
    }
    else if (fstat(fd, &st) != 0)
    {
        code = errno;
        why = OpenFailure::OTHER;
    }
    else if (!S_ISREG(st.st_mode))
    {
        why = OpenFailure::NOT_REGULAR;
    }
    else
    {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(stream = fdopen(fd, "rb")))
        {
            code = errno;
            why = OpenFailure::OTHER;
        }
    }
    if (!stream && fd >= 0)
        close(fd);
    if (failure)
        *failure = why;
    if (error)
        *error = code;
    return stream;
}

} // namespace platform
