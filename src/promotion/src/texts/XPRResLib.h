// The promotion module's block library ("xpr_textinfo.bar"): an int16 count n,
// n int32 offsets relative to the end of this header (2 + 4n bytes), then the
// blocks. Block i spans from offset i to offset i + 1, so there are n - 1
// blocks. A library opens only when its offsets are non-decreasing and lie
// inside the file; blocks are then read in any order.
#pragma once

#include <cstdint>
#include <vector>

namespace xpr
{

class XPRLZMAFile;

class XPRResLibHeader
{
public:
    static constexpr int kNoFile = -1;
    static constexpr int kNoOffsets = -2; // n is not positive
    static constexpr int kCut = -3;       // the offsets end early

    // Reads n and the offsets from the file's position, adds base + 2 + 4n
    // to each and returns that header end; a negative code on failure
    // (offsets then empty).
    int LoadHeader(XPRLZMAFile* file, int base);

    std::vector<int64_t> m_offsets; // absolute block offsets, n of them
};

class XPRResLib
{
public:
    // The library of the file at path, or null when it is missing or its
    // header is refused (logged). The caller closes it with Close.
    static XPRResLib* Open(const char* path);
    // The same over an open file, which it takes over (closed on failure);
    // name labels the log lines.
    static XPRResLib* Open(XPRLZMAFile* file, const char* name);
    // Closes the file, frees the library and nulls the caller's pointer; null
    // does nothing.
    static void Close(XPRResLib*& library);
    ~XPRResLib();

    int BlockCount() const; // n - 1
    // Bytes of block index, -1 outside 0 .. BlockCount() - 1.
    int BlockSize(int index) const;
    // Reads block index. With *buffer null a buffer of the block's size (at
    // least 1 byte) is allocated and handed to the caller (delete[]), and the
    // whole block is read; else at most capacity bytes go into *buffer. The
    // bytes read go to *length (when not null). 1 on success; 0 for an index
    // outside the blocks, a failed allocation or a read error (nothing is
    // then handed over).
    int ReadFile(uint8_t** buffer, int index, int capacity, int* length);

private:
    XPRResLib() = default;

    XPRLZMAFile* m_file = nullptr; // owned
    XPRResLibHeader m_header;
    int m_nextBlock = 0; // the block the stream stands at
};

} // namespace xpr
