// The file wrapper that every parser of the promotion module reads through:
// typed little-endian reads over a reader it owns, a file (despite the name,
// plain uncompressed bytes) or a buffer in memory (tests, fuzzers, downloads).
//
// Short reads are never silent: a read, typed read or skip that delivers less
// than asked sets a sticky flag (shortRead) and the typed read gives 0, so a
// parser checks the flag once after a group of fields.
#pragma once

#include <cstdint>

namespace xpr
{

class XPRIResourceReadI;

class XPRLZMAFile
{
public:
    ~XPRLZMAFile(); // destroys the reader

    // A new wrapper over the file at path, or null when it is missing.
    static XPRLZMAFile* Open(const char* path);
    // A new wrapper over length bytes in memory (borrowed: kept alive by the
    // caller until Close); null for a null buffer or a negative length.
    static XPRLZMAFile* OpenBuffer(const void* buffer, int length);
    // The size of the file at path, 0 when it is missing.
    static int GetSize(const char* path);
    // Destroys the reader and the wrapper and nulls the caller's pointer;
    // null does nothing.
    static void Close(XPRLZMAFile*& file);

    // 0 when the reader delivered bytes (also fewer than asked: see
    // shortRead), -1 when it delivered none; a length of 0 gives 0.
    int read(void* destination, int length);
    // Forward by count (nothing for 0 or less); the bytes moved. A skip cut
    // by the end sets the short-read flag.
    int skip(int count);
    // 1, 2, 4 or 8 bytes, little-endian; the char and the short sign-extended.
    // 0 after a short read.
    int readChar();
    int readShort();
    int readInt();
    double readDouble();

    bool shortRead() const { return m_shortRead; }
    int tell() const;      // bytes from the start
    int remaining() const; // bytes after the position
    int size() const { return tell() + remaining(); }
    // Absolute move; false (nothing moved) outside 0 .. size.
    bool seek(int position);

private:
    explicit XPRLZMAFile(XPRIResourceReadI* reader) : m_reader(reader) {}
    // A wrapper owning the reader; null (the reader deleted) when either is null.
    static XPRLZMAFile* Wrap(XPRIResourceReadI* reader);
    // Reads exactly length bytes or sets the flag and zero-fills them.
    bool ReadExactly(uint8_t* destination, int length);

    XPRIResourceReadI* m_reader = nullptr; // owned
    int m_bytesRead = 0;                   // counters since the open, zeroed by Close
    int m_bytesSkipped = 0;
    int m_reads = 0;
    bool m_shortRead = false; // sticky
};

} // namespace xpr
