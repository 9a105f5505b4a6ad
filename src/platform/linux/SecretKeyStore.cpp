#include "platform/SecretKeyStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
bool ReadAll(int fd, uint8_t* out, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadKeyFile(const std::string& path, uint8_t key[kSecretKeySize])
{
    // Non-blocking: a FIFO in place of the key file is refused at once below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
              st.st_size == static_cast<off_t>(kSecretKeySize) && ReadAll(fd, key, kSecretKeySize);
    close(fd);
    return ok;
}

// Writes a new key to a private temporary file and links it in place; when
// another writer was first, its key is the one kept.
bool CreateKeyFile(const std::string& path, uint8_t key[kSecretKeySize])
{
    if (!FillRandom(key, kSecretKeySize))
        return false;
    std::string tmp = path + ".tmpXXXXXX";
    const int fd = mkstemp(&tmp[0]);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, key, kSecretKeySize) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && link(tmp.c_str(), path.c_str()) != 0)
        ok = errno == EEXIST && ReadKeyFile(path, key);
    unlink(tmp.c_str());
    return ok;
}
} // namespace

bool FillRandom(uint8_t* out, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (done == size)
        return true;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ReadAll(fd, out + done, size - done);
    close(fd);
    return ok;
}

bool LoadOrCreateSecretKey(const char* folder, uint8_t key[kSecretKeySize])
{
    bool ok = false;
    if (folder && *folder)
    {
        const std::string path = std::string(folder) + "/" + kSecretKeyFileName;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0)
            ok = ReadKeyFile(path, key);
        else if (errno == ENOENT)
            ok = CreateKeyFile(path, key);
    }
    if (!ok)
        std::memset(key, 0, kSecretKeySize);
    return ok;
}

} // namespace platform
