#include "promotion/src/texts/XPRResLib.h"

#include "app/AppLog.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"

#include <cstdio>

namespace xpr
{
namespace
{
constexpr int kCountBytes = 2;
constexpr int kOffsetBytes = 4;
constexpr size_t kLogLineSize = 256;

void LogRefused(const char* name, const char* cause)
{
    char line[kLogLineSize];
    std::snprintf(line, sizeof(line), "%s: %s; no texts", name ? name : "", cause);
    appDebugLog(kXprLogTag, line);
}
} // namespace

int XPRResLibHeader::LoadHeader(XPRLZMAFile* file, int base)
{
    m_offsets.clear();
    if (!file)
        return kNoFile;
    const int n = file->readShort();
    if (file->shortRead())
        return kCut;
    if (n <= 0)
        return kNoOffsets;
    const int64_t end = static_cast<int64_t>(base) + kCountBytes + static_cast<int64_t>(kOffsetBytes) * n;
    m_offsets.resize(static_cast<size_t>(n));
    for (int64_t& offset : m_offsets)
        offset = end + file->readInt();
    if (file->shortRead())
    {
        m_offsets.clear();
        return kCut;
    }
    return static_cast<int>(end);
}

XPRResLib* XPRResLib::Open(const char* path)
{
    return Open(XPRLZMAFile::Open(path), path);
}

XPRResLib* XPRResLib::Open(XPRLZMAFile* file, const char* name)
{
    if (!file)
        return nullptr;
    XPRResLib* library = new (NEW_XPR) XPRResLib();
    if (!library)
    {
        XPRLZMAFile::Close(file);
        return nullptr;
    }
    library->m_file = file;
    const int end = library->m_header.LoadHeader(file, 0);
    const char* cause = end == XPRResLibHeader::kNoOffsets ? "no offsets"
                        : end < 0                          ? "its header is cut"
                                                           : nullptr;
    int64_t previous = end;
    for (int64_t offset : library->m_header.m_offsets)
    {
        if (cause)
            break;
        if (offset < previous)
            cause = "an offset goes back";
        else if (offset > file->size())
            cause = "an offset is outside the file";
        previous = offset;
    }
    if (cause)
    {
        LogRefused(name, cause);
        Close(library);
        return nullptr;
    }
    return library;
}

void XPRResLib::Close(XPRResLib*& library)
{
    delete library;
    library = nullptr;
}

XPRResLib::~XPRResLib()
{
    XPRLZMAFile::Close(m_file);
}

int XPRResLib::BlockCount() const
{
    const int n = static_cast<int>(m_header.m_offsets.size());
    return n > 0 ? n - 1 : 0;
}

int XPRResLib::BlockSize(int index) const
{
    if (index < 0 || index >= BlockCount())
        return -1;
    const size_t i = static_cast<size_t>(index);
    return static_cast<int>(m_header.m_offsets[i + 1] - m_header.m_offsets[i]);
}

int XPRResLib::ReadFile(uint8_t** buffer, int index, int capacity, int* length)
{
    if (length)
        *length = 0;
    const int size = BlockSize(index);
    if (!buffer || size < 0 ||
        !m_file->seek(static_cast<int>(m_header.m_offsets[static_cast<size_t>(index)])))
        return 0;
    m_nextBlock = index;
    uint8_t* target = *buffer;
    int want = size;
    if (!target)
    {
        target = new (NEW_XPR) uint8_t[size > 0 ? static_cast<size_t>(size) : 1];
        if (!target)
            return 0;
    }
    else
        want = capacity < size ? (capacity > 0 ? capacity : 0) : size;
    if (want > 0 && (m_file->read(target, want) != 0 || m_file->shortRead()))
    {
        if (target != *buffer)
            delete[] target;
        return 0;
    }
    *buffer = target;
    m_nextBlock = index + 1;
    if (length)
        *length = want;
    return 1;
}

} // namespace xpr
