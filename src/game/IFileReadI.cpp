#include "game/IFileReadI.h"

#include "app/AppLog.h"
#include "game/Memory.h"
#include "platform/RegularFile.h"

#include <climits>
#include <cstring>
#include <new>

FILE* IFileReadI::OpenRegularStream(const char* path, bool logMissing)
{
    platform::OpenFailure failure = platform::OpenFailure::NONE;
    FILE* stream = platform::OpenRegularFile(path, &failure, nullptr);
    if (stream)
        return stream;
    if (failure == platform::OpenFailure::NOT_REGULAR)
        appPrint("%s is not a regular file: not opened", path);
    else if (logMissing)
        appDebugLog(kLogTag, "not found");
    return nullptr;
}

IFileReadI::~IFileReadI()
{
    Release();
}

IFileReadI* IFileReadI::Open(const char* path)
{
    FILE* stream = OpenRegularStream(path, true);
    return stream ? OpenStream(stream) : nullptr;
}

IFileReadI* IFileReadI::OpenStream(FILE* stream)
{
    if (!stream)
        return nullptr;
    IFileReadI* reader = new (std::nothrow) IFileReadI();
    if (!reader)
    {
        std::fclose(stream);
        return nullptr;
    }
    if (!reader->OpenStreamResource(stream))
    {
        delete reader;
        return nullptr;
    }
    return reader;
}

void IFileReadI::Close(IFileReadI*& reader)
{
    if (!reader)
        return;
    delete reader; // the destructor releases
    reader = nullptr;
}

bool IFileReadI::OpenResource(const char* path)
{
    FILE* stream = OpenRegularStream(path, true);
    return stream ? OpenStreamResource(stream) : false;
}

bool IFileReadI::OpenStreamResource(FILE* stream)
{
    Release();
    if (!stream)
        return false;
    m_pFile = stream;
    long size = -1;
    if (std::fseek(m_pFile, 0, SEEK_END) == 0)
        size = std::ftell(m_pFile);
    if (size < 0 || size > INT32_MAX || std::fseek(m_pFile, 0, SEEK_SET) != 0)
    {
        Release();
        return false;
    }
    m_nSize = static_cast<int32_t>(size);
    m_nStreamPos = 0;
    m_nCacheCapacity = kCacheCapacity;
    m_pCache = static_cast<uint8_t*>(Alloc(m_nCacheCapacity));
    if (!m_pCache)
    {
        Release();
        return false;
    }
    m_nCacheCursor = 0;
    m_nCachedLeft = 0;
    return true;
}

void IFileReadI::Release()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (m_pCache)
    {
        Dealloc(m_pCache);
        m_pCache = nullptr;
    }
    m_nSize = 0;
    m_nCacheCursor = 0;
    m_nCachedLeft = 0;
    m_nStreamPos = 0;
}

void IFileReadI::Refill()
{
    if (m_nCachedLeft > 0)
        LogFailedCheck(); // unread bytes would be lost; Read never asks for this
    m_nCacheCursor = 0;
    m_nCachedLeft = 0;
    if (!m_pFile || !m_pCache)
        return;

    const int64_t remaining = static_cast<int64_t>(m_nSize) - m_nStreamPos;
    if (remaining <= 0)
        return;
    uint32_t n = remaining < m_nCacheCapacity ? static_cast<uint32_t>(remaining) : m_nCacheCapacity;
    // Round the count up to the alignment by re-reading bytes just before the
    // position. A start that would lie before the beginning of the file (a small
    // file read from its start, which is normal) is not backed up and logs
    // nothing: the bytes are read from the position as they are.
    uint32_t back = 0;
    if (n % kRefillAlign != 0)
    {
        back = kRefillAlign - n % kRefillAlign;
        if (back > m_nStreamPos)
            back = 0;
        n += back;
    }
    const uint32_t start = m_nStreamPos - back;
    if (std::fseek(m_pFile, static_cast<long>(start), SEEK_SET) != 0)
        return;
    const size_t got = std::fread(m_pCache, 1, n, m_pFile);
    if (got <= back)
        return; // nothing new: the logical position stays where it was
    m_nStreamPos = start + static_cast<uint32_t>(got);
    m_nCacheCursor = back;
    m_nCachedLeft = static_cast<int32_t>(got - back);
}

unsigned IFileReadI::Read(void* dst, unsigned n)
{
    if (!dst)
        return 0;
    auto* out = static_cast<uint8_t*>(dst);
    unsigned wanted = n;
    while (wanted > 0)
    {
        if (m_nCachedLeft <= 0)
        {
            Refill();
            if (m_nCachedLeft <= 0)
                break;
        }
        const unsigned take =
            wanted < static_cast<unsigned>(m_nCachedLeft) ? wanted : static_cast<unsigned>(m_nCachedLeft);
        std::memcpy(out, m_pCache + m_nCacheCursor, take);
        out += take;
        wanted -= take;
        m_nCacheCursor += take;
        m_nCachedLeft -= static_cast<int32_t>(take);
    }
    return n - wanted;
}

int IFileReadI::Skip(int n)
{
    if (n <= 0)
        return 0;
    if (m_nCachedLeft >= n)
    {
        m_nCacheCursor += static_cast<uint32_t>(n);
        m_nCachedLeft -= n;
        return 0;
    }
    // Past the cache: consume it, move the stream position over whole words (the
    // next refill seeks there) and read the rest, which refills the cache.
    const uint32_t rest = static_cast<uint32_t>(n - (m_nCachedLeft > 0 ? m_nCachedLeft : 0));
    m_nCacheCursor = 0;
    m_nCachedLeft = 0;
    const uint32_t tail = rest % 4;
    const uint64_t target = static_cast<uint64_t>(m_nStreamPos) + (rest - tail);
    m_nStreamPos = target > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(target);
    if (tail > 0)
    {
        uint32_t scratch = 0;
        const unsigned got = Read(&scratch, tail);
        // At the end of the file the skipped bytes still count, as for a seek.
        m_nStreamPos += tail - got;
    }
    return 0;
}

int IFileReadI::FSeek(unsigned offset)
{
    m_nCacheCursor = 0;
    m_nCachedLeft = 0;
    m_nStreamPos = offset;
    if (!m_pFile)
        return -1;
    if (offset > static_cast<unsigned>(LONG_MAX))
        return -1;
    return std::fseek(m_pFile, static_cast<long>(offset), SEEK_SET);
}
