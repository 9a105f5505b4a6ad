// The MD5 message digest (RFC 1321), written for the promotion module's
// record checks, and the check itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xpr
{

class XPRLZMAFile;

class MD5
{
public:
    static constexpr int kDigestSize = 16;
    static constexpr int kHexSize = 2 * kDigestSize; // characters of the text form

    MD5();
    void Update(const void* data, size_t size);
    // Ends the message; the object is then spent (Reset to reuse it).
    void Final(uint8_t (&digest)[kDigestSize]);
    void Reset();

    // The digest of size bytes as 32 lower-case hexadecimal characters and a
    // terminating zero.
    static void HexDigest(const void* data, size_t size, char (&text)[kHexSize + 1]);

private:
    static constexpr int kBlockSize = 64;
    void Transform(const uint8_t* block);

    uint32_t m_state[4];
    uint64_t m_bitCount = 0;
    uint8_t m_buffer[kBlockSize] = {};
    size_t m_buffered = 0; // bytes of m_buffer in use, 0 .. 63
};

// True when the MD5 of the file's bytes from its position to its end equals
// the digest: exactly 32 hexadecimal characters, either case. A null file, a
// null digest, one of another length or with other characters, or a file
// that cannot be read to its end never matches. The file is left at its end.
bool MD5Matches(XPRLZMAFile* file, const char* digest);
// The same for bytes in memory.
bool MD5Matches(const void* data, size_t size, const char* digest);

} // namespace xpr
