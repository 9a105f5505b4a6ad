// Base of the promotion module's byte readers (a memory buffer or a file)
// that XPRLZMAFile reads through. A reader reports what it really delivered:
// Read and Skip return the count moved, and a read or skip that ends short
// of what was asked sets a sticky short-read flag.
#pragma once

#include <cstdint>
#include <cstdio>

namespace xpr
{

class XPRIResourceReadI
{
public:
    virtual ~XPRIResourceReadI(); // calls Close
    // Moves forward by count bytes; the count moved. The base moves nothing.
    virtual int Skip(int count);
    // The base fetches nothing: 0.
    virtual int FetchData();
    // Copies up to length bytes into destination: the count copied (0 for a
    // length of 0 or less).
    virtual int Read(void* destination, int length) = 0;
    // Zeroes the bookkeeping and the buffer pointers.
    virtual void Release();
    // Releases; a file reader also closes its file.
    virtual void Close();

    // Position from the start, bytes left after it, and an absolute move
    // (false, nothing moved, for a position outside 0 .. size). The base has
    // no data: 0, 0 and false.
    virtual int Tell() const;
    virtual int Remaining() const;
    virtual bool Seek(int position);

    bool ShortRead() const { return m_shortRead; }

protected:
    // Books n bytes delivered or skipped of the asked ones: the total, the
    // limit, and the short-read flag when n is below asked.
    void Count(int n, int asked);

    int64_t m_total = 0;              // bytes delivered or skipped so far (skips past the end count)
    int m_limit = 0;                  // bytes still allowed; 0 after Release
    const uint8_t* m_start = nullptr; // memory readers: the borrowed buffer
    const uint8_t* m_end = nullptr;
    const uint8_t* m_cursor = nullptr;
    std::FILE* m_file = nullptr; // file readers: the open file, owned
    bool m_shortRead = false;    // sticky: a read or skip ended short
};

} // namespace xpr
