/*
 * Reads a regular file through stdio while keeping its own size and position as ints. Opening
 * prefixes the path, measures the file by seeking to its end and back, and builds a reader only if
 * that worked. Tell and Remaining then answer from the stored numbers, so Read, Skip and Seek must
 * keep m_position in step with the stream.
 */
#include "promotion/src/files/XPRIFileReadI.h"

#include "app/AppLog.h"
#include "platform/RegularFile.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"

#include <climits>

namespace xpr
{

char GLOBAL_FILE_PATH[kGlobalFilePathSize] = {};

namespace
{
constexpr const char* kOpenErrorText = "file open err";

std::FILE* OpenWithPrefix(const char* path)
{
    if (!path)
        return nullptr;
    char full[kPathSize];
    if (!FormatPath(full, sizeof(full), "%s%s", GLOBAL_FILE_PATH, path))
        return nullptr;
    return platform::OpenRegularFile(full, nullptr, nullptr);
}

// The size of an open file (its position is put back to the start); -1 when
// it cannot be measured or does not fit an int.
long MeasuredSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    // The rewind comes after ftell, which needs the position at the end. Sizes above INT_MAX are
    // refused because the reader stores size and position as int.
    if (std::fseek(file, 0, SEEK_SET) != 0 || size < 0 || size > INT_MAX)
        return -1;
    return size;
}
} // namespace

XPRIFileReadI::~XPRIFileReadI()
{
    // A destructor does not dispatch to derived overrides, and the base destructor can reach only
    // its own Close, so the file has to be closed here.
    Close();
}

XPRIFileReadI* XPRIFileReadI::Open(const char* path)
{
    std::FILE* file = OpenWithPrefix(path);
    const long size = file ? MeasuredSize(file) : -1;
    XPRIFileReadI* reader = size >= 0 ? new (NEW_XPR) XPRIFileReadI() : nullptr;
    // One branch handles a failed open, a failed measurement and a failed allocation; in the last
    // two the file is open and still has to be closed.
    if (!reader)
    {
        if (file)
            std::fclose(file);
        appDebugLog(kXprLogTag, kOpenErrorText);
        return nullptr;
    }
    reader->m_file = file;
    reader->m_size = static_cast<int>(size);
    reader->m_limit = reader->m_size;
    return reader;
}

int XPRIFileReadI::GetSize(const char* path)
{
    std::FILE* file = OpenWithPrefix(path);
    if (!file)
        return 0;
    const long size = MeasuredSize(file);
    std::fclose(file);
    // An empty file, a missing one and one that cannot be measured give the same 0.
    return size > 0 ? static_cast<int>(size) : 0;
}

int XPRIFileReadI::Read(void* destination, int length)
{
    if (length <= 0)
        return 0;
    const size_t n = m_file ? std::fread(destination, 1, static_cast<size_t>(length), m_file) : 0;
    const int got = static_cast<int>(n);
    m_position += got;
    Count(got, length);
    return got;
}

int XPRIFileReadI::Skip(int count)
{
    if (count <= 0 || !m_file)
        return 0;
    const int left = Remaining();
    const int n = count < left ? count : left;
    // The seek is absolute, from the tracked position. If it fails, neither the position nor the
    // total changes. At the end of the file n is 0, so no seek happens and Count(0, count) sets
    // the flag.
    if (n > 0 && std::fseek(m_file, m_position + n, SEEK_SET) != 0)
    {
        m_shortRead = true;
        return 0;
    }
    m_position += n;
    Count(n, count);
    return n;
}

void XPRIFileReadI::Close()
{
    if (m_file)
    {
        std::fclose(m_file);
        // Nulling the handle lets the destructor run after an explicit Close without closing
        // twice.
        m_file = nullptr;
    }
    m_size = 0;
    m_position = 0;
    Release();
}

int XPRIFileReadI::Tell() const
{
    return m_position;
}

int XPRIFileReadI::Remaining() const
{
    return m_size - m_position;
}

bool XPRIFileReadI::Seek(int position)
{
    if (!m_file || position < 0 || position > m_size)
        return false;
    if (std::fseek(m_file, position, SEEK_SET) != 0)
        return false;
    // Updated only after fseek succeeded, so a failed move leaves the tracked position unchanged.
    m_position = position;
    return true;
}

} // namespace xpr
