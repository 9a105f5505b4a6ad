// Buffered reader of one stdio file with a 128 KB cache; the byte source under
// every BaseFile and LZMAFile. Game thread only.
#pragma once

#include <cstdint>
#include <cstdio>

class IFileReadI
{
public:
    static constexpr uint32_t kCacheCapacity = 131072;
    static constexpr uint32_t kRefillAlign = 32; // every refill reads a multiple of this

    IFileReadI() = default;
    ~IFileReadI();
    IFileReadI(const IFileReadI&) = delete;
    IFileReadI& operator=(const IFileReadI&) = delete;

    // A new reader on the file (mode "rb"), or null: a missing file logs "not
    // found"; a FIFO, device or folder is not opened and logs its path; an
    // allocation failure leaves nothing open. Free it with Close.
    static IFileReadI* Open(const char* path);
    // The same over a stream opened by the caller (a memory stream in tests and
    // fuzzers). The reader owns the stream from here on, and closes it on failure.
    static IFileReadI* OpenStream(FILE* stream);
    // The file opened "rb" when it is a regular file, else null: something else
    // (a FIFO, device or folder) is never opened and logs its path; a file that
    // cannot be opened logs "not found" when logMissing is set.
    static FILE* OpenRegularStream(const char* path, bool logMissing);
    // Releases the reader, frees it and nulls the pointer; null is left alone.
    static void Close(IFileReadI*& reader);

    // Open on an existing, released reader object; false as Open's null.
    bool OpenResource(const char* path);
    bool OpenStreamResource(FILE* stream);
    // Closes the stream and frees the cache (each only when present).
    void Release();

    // Copies up to n bytes from the logical position; fewer only at the end of the
    // file. Returns the number of bytes copied.
    unsigned Read(void* dst, unsigned n);
    // Advances the logical position by n (nothing for n <= 0), also past the end
    // of the file, where reads then deliver nothing. Returns 0.
    int Skip(int n);
    // Moves to an absolute offset and empties the cache; the stdio seek result.
    int FSeek(unsigned offset);
    // Logical position: stream position - cached bytes left.
    unsigned FTell() const { return m_nStreamPos - static_cast<uint32_t>(m_nCachedLeft); }
    int fileSize() const { return m_nSize; }

private:
    void Refill();

    int32_t m_nSize = 0;                        // bytes, measured at open
    uint32_t m_nCacheCursor = 0;                // index of the next unread cache byte
    uint32_t m_nCacheCapacity = kCacheCapacity; // bytes of m_pCache
    uint8_t* m_pCache = nullptr;                // owned, from Alloc
    int32_t m_nCachedLeft = 0;                  // unread bytes in the cache
    uint32_t m_nStreamPos = 0;                  // file offset past the last cached byte
    FILE* m_pFile = nullptr;                    // owned
};
