#include "platform/AtomicFile.h"

#include "platform/LogSink.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr const char* kLogTag = "CORVANE";

// The folder part of a path ("." without one, "/" for a file at the root).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// 0, or the errno of the failed open or fsync.
int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}
constexpr const char* kTemporaryMark = ".tmp";
constexpr size_t kTemporaryLetters = 6; // the X of mkstemp's template

// "<name>.tmp" followed by the six letters or digits that mkstemp put in.
bool IsTemporaryName(const char* name)
{
    const size_t n = std::strlen(name);
    const size_t mark = std::strlen(kTemporaryMark);
    if (n <= mark + kTemporaryLetters)
        return false;
    const char* tail = name + n - kTemporaryLetters;
    if (std::strncmp(tail - mark, kTemporaryMark, mark) != 0)
        return false;
    for (size_t i = 0; i < kTemporaryLetters; ++i)
        if (!std::isalnum(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}
} // namespace

int RemoveStaleTemporaries(const char* folder)
{
    if (!folder || !*folder)
        return 0;
    DIR* dir = ::opendir(folder);
    if (!dir)
        return 0;
    const std::string base = std::string(folder) + (folder[std::strlen(folder) - 1] == '/' ? "" : "/");
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        if (!IsTemporaryName(entry->d_name))
            continue;
        const std::string path = base + entry->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::string line;
        if (::unlink(path.c_str()) == 0)
        {
            ++removed;
            line = "removed " + path + ", left by a save that did not end";
        }
        else
        {
            line = path + ", left by a save that did not end, cannot be removed: " + std::strerror(errno);
        }
        WriteLogLine(kLogTag, line.c_str());
    }
    ::closedir(dir);
    return removed;
}

AtomicFileWriter::~AtomicFileWriter()
{
    Abort();
}

void AtomicFileWriter::Fail(const char* step, int error)
{
    if (!m_failedStep)
    {
        m_failedStep = step;
        m_error = error;
    }
    m_failed = true;
}

std::string AtomicFileWriter::ErrorText() const
{
    if (!m_failedStep)
        return "";
    return std::string(m_failedStep) + ": " + (m_error ? std::strerror(m_error) : "an earlier step failed");
}

bool AtomicFileWriter::Open(const char* path)
{
    Abort();
    m_failed = false;
    m_failedStep = nullptr;
    m_error = 0;
    if (!path || !*path)
    {
        Fail("create", ENOENT);
        return false;
    }
    m_path = path;
    m_tmpPath = m_path + ".tmpXXXXXX";
    m_fd = mkstemp(&m_tmpPath[0]);
    if (m_fd < 0)
    {
        Fail("create", errno);
        m_tmpPath.clear();
        return false;
    }
    fchmod(m_fd, 0644);
    return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size)
{
    if (m_failed || m_fd < 0)
    {
        Fail("write", 0);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            Fail("write", n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (m_fd < 0)
    {
        Fail("create", 0);
        return false;
    }
    bool ok = !m_failed;
    if (ok && ::fsync(m_fd) != 0)
    {
        Fail("sync", errno);
        ok = false;
    }
    if (::close(m_fd) != 0 && ok)
    {
        Fail("close", errno);
        ok = false;
    }
    m_fd = -1;
    if (ok && std::rename(m_tmpPath.c_str(), m_path.c_str()) != 0)
    {
        Fail("rename", errno);
        ok = false;
    }
    if (!ok)
        ::unlink(m_tmpPath.c_str());
    m_tmpPath.clear();
    if (!ok)
        return false;
    const std::string folder = FolderOf(m_path);
    if (const int error = SyncFolder(folder))
    {
        const std::string line =
            folder + " could not be synced after replacing " + m_path + ": " + std::strerror(error);
        WriteLogLine(kLogTag, line.c_str());
    }
    return true;
}

void AtomicFileWriter::Abort()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tmpPath.empty())
    {
        ::unlink(m_tmpPath.c_str());
        m_tmpPath.clear();
    }
}

} // namespace platform
