// Atomic replacement of a save file: the data goes to a temporary file in the same
// folder, every write is checked, the file is flushed and fsync'ed, closed and
// renamed over the old one, and the folder is fsync'ed so that the rename
// survives a crash. On any failure before the rename the temporary file is
// removed and the old file stays as it was. Every save file of the game is
// written through this.
#pragma once

#include <cstddef>
#include <string>

namespace platform
{

class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter(); // an uncommitted writer aborts
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside path; false when it cannot be created.
    bool Open(const char* path);
    // Appends bytes; after the first failure every call returns false.
    bool Write(const void* data, size_t size);
    // Flush, fsync, close and rename; false (old file kept) on any failure or
    // when a write failed before. Once renamed the result is true: a folder that
    // then cannot be fsync'ed is logged (the new file is in place, but a crash
    // may still bring the old one back).
    bool Commit();
    // Drops the temporary file; the old file is untouched.
    void Abort();

    bool Failed() const { return m_failed; }
    // The first failure as "<step>: <system error text>" (step create, write,
    // sync, close or rename), or "" when nothing failed.
    std::string ErrorText() const;

private:
    void Fail(const char* step, int error);

    std::string m_path;    // final name
    std::string m_tmpPath; // temporary name beside it
    int m_fd = -1;         // open descriptor of the temporary file, -1 none
    bool m_failed = false; // sticky: a write or open failed
    const char* m_failedStep = nullptr; // step of the first failure, null none
    int m_error = 0;                    // errno of the first failure (0: none reported)
};

// Removes what writers left behind when the process ended before their commit
// or abort: the regular files of `folder` named "<name>.tmp" followed by six
// letters or digits (the writer's temporary names). Each removal is logged with
// the file's path. Call only while no writer is open on the folder (the start).
// Returns the number of files removed.
int RemoveStaleTemporaries(const char* folder);

} // namespace platform
