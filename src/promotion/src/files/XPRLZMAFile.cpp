/*
 * Turns a byte reader into typed little-endian reads. Both ways of opening go through Wrap, which
 * takes ownership of the reader, and the typed reads go through ReadExactly, which delivers the
 * full field or zeros. The wrapper keeps a sticky short-read flag of its own beside the reader's,
 * and seeking does not clear it.
 */
#include "promotion/src/files/XPRLZMAFile.h"

#include "promotion/src/files/XPRIBufferReadI.h"
#include "promotion/src/files/XPRIFileReadI.h"
#include "promotion/src/util/XPRMemory.h"

#include <cstring>

namespace xpr
{

XPRLZMAFile::~XPRLZMAFile()
{
    delete m_reader;
}

XPRLZMAFile* XPRLZMAFile::Wrap(XPRIResourceReadI* reader)
{
    if (!reader)
        return nullptr;
    XPRLZMAFile* file = new (NEW_XPR) XPRLZMAFile(reader);
    // Ownership passed in with the argument, so a failed allocation must delete the reader or it
    // would leak.
    if (!file)
        delete reader;
    return file;
}

XPRLZMAFile* XPRLZMAFile::Open(const char* path)
{
    return Wrap(XPRIFileReadI::Open(path));
}

XPRLZMAFile* XPRLZMAFile::OpenBuffer(const void* buffer, int length)
{
    return Wrap(XPRIBufferReadI::Open(buffer, length));
}

int XPRLZMAFile::GetSize(const char* path)
{
    return XPRIFileReadI::GetSize(path);
}

void XPRLZMAFile::Close(XPRLZMAFile*& file)
{
    if (!file)
        return;
    file->m_bytesRead = 0;
    file->m_bytesSkipped = 0;
    file->m_reads = 0;
    delete file;
    file = nullptr;
}

int XPRLZMAFile::read(void* destination, int length)
{
    if (length <= 0)
        return 0;
    const int got = m_reader->Read(destination, length);
    ++m_reads;
    m_bytesRead += got;
    if (got < length)
        m_shortRead = true;
    // A partial read counts as success: asking for 10 bytes with 3 left returns 0 and sets the
    // flag, while asking at the end returns -1.
    return got > 0 ? 0 : -1;
}

int XPRLZMAFile::skip(int count)
{
    if (count <= 0)
        return 0;
    const int moved = m_reader->Skip(count);
    m_bytesSkipped += moved;
    if (moved < count)
        m_shortRead = true;
    return moved;
}

bool XPRLZMAFile::ReadExactly(uint8_t* destination, int length)
{
    const int got = m_reader->Read(destination, length);
    ++m_reads;
    m_bytesRead += got > 0 ? got : 0;
    if (got == length)
        return true;
    m_shortRead = true;
    // Bytes that did arrive are wiped too, so a field cut in half reads as 0 and not as a partial
    // value.
    std::memset(destination, 0, static_cast<size_t>(length));
    return false;
}

int XPRLZMAFile::readChar()
{
    uint8_t b[1];
    ReadExactly(b, sizeof(b));
    return static_cast<int8_t>(b[0]);
}

int XPRLZMAFile::readShort()
{
    uint8_t b[2];
    ReadExactly(b, sizeof(b));
    // Narrowing to 16 bits before the signed cast extends the sign: bytes FE FF form 0xFFFE, which
    // gives -2.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int XPRLZMAFile::readInt()
{
    uint8_t b[4];
    ReadExactly(b, sizeof(b));
    // Each byte is widened to unsigned first; a plain byte promotes to int, where shifting 0x80 or
    // more by 24 would reach the sign bit.
    const uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return static_cast<int32_t>(v);
}

double XPRLZMAFile::readDouble()
{
    uint8_t b[8];
    ReadExactly(b, sizeof(b));
    uint64_t bits = 0;
    // Starts with the last byte, the most significant, so the result does not depend on the host's
    // byte order. Bytes 00 00 00 00 00 00 F0 3F build 0x3FF0000000000000, which is 1.0.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    double v = 0;
    static_assert(sizeof(v) == sizeof(bits), "double is 64 bits");
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

int XPRLZMAFile::tell() const
{
    return m_reader->Tell();
}

int XPRLZMAFile::remaining() const
{
    return m_reader->Remaining();
}

bool XPRLZMAFile::seek(int position)
{
    return m_reader->Seek(position);
}

} // namespace xpr
