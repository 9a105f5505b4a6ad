/*
 * Computes MD5 digests piece by piece and compares data with a digest given as text. Update
 * collects bytes in a 64-byte buffer and passes each full block to Transform, which folds it into
 * the four state words. Final sends the padding and the message length through the same Update
 * path and then writes the state out. Both MD5Matches functions parse the wanted digest before
 * hashing, so a malformed one costs no reading.
 */
#include "promotion/src/util/MD5.h"

#include "promotion/src/files/XPRLZMAFile.h"

#include <cstring>

namespace xpr
{
namespace
{
// floor(|sin(i + 1)| x 2^32), i = 0 .. 63.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts: four per round, repeated over the round's 16 steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
constexpr int kLengthBytes = 8;
constexpr uint8_t kPadStart = 0x80;
constexpr int kReadChunk = 4096;

uint32_t RotateLeft(uint32_t x, int n)
{
    // n must be 1 to 31, because shifting a 32-bit value by 32 is undefined; kShift holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16 bytes of a 32-character hexadecimal digest; false when malformed.
bool ParseDigest(const char* text, uint8_t (&digest)[MD5::kDigestSize])
{
    if (!text)
        return false;
    for (int i = 0; i < MD5::kDigestSize; ++i)
    {
        // The terminating zero is no hexadecimal digit, so a short text stops here; the second
        // character is looked at only when the first was valid, which keeps the scan from passing
        // the end.
        const int high = HexValue(text[2 * i]);
        const int low = high < 0 ? -1 : HexValue(text[2 * i + 1]);
        if (low < 0)
            return false;
        digest[i] = static_cast<uint8_t>(high << 4 | low);
    }
    // Rejects a text that goes on after 32 valid characters.
    return text[MD5::kHexSize] == '\0';
}
} // namespace

MD5::MD5()
{
    Reset();
}

void MD5::Reset()
{
    std::memcpy(m_state, kInitialState, sizeof(m_state));
    m_bitCount = 0;
    m_buffered = 0;
}

void MD5::Transform(const uint8_t* block)
{
    uint32_t x[16];
    // Words are put together low byte first, whatever the host's byte order or the block's
    // alignment: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i)
    {
        const int round = i / 16;
        uint32_t f = 0;
        int k = 0;
        switch (round)
        {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Each round reads all 16 words once in its own order: this one starts at i = 16 with
            // 81 % 16 = 1, then 6, 11 and so on.
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        // Needs the old a and b, so it is computed before the four registers shift along.
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the state from before it, which chains the blocks; the sums
    // wrap at 32 bits.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::Update(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bitCount += static_cast<uint64_t>(size) * 8u;
    while (size > 0)
    {
        // Takes no more than the buffer has room for: 100 bytes into an empty buffer go in as 64,
        // which are transformed, and 36, which wait for the next call.
        const size_t n = size < kBlockSize - m_buffered ? size : kBlockSize - m_buffered;
        std::memcpy(m_buffer + m_buffered, p, n);
        m_buffered += n;
        p += n;
        size -= n;
        if (m_buffered == kBlockSize)
        {
            Transform(m_buffer);
            m_buffered = 0;
        }
    }
}

void MD5::Final(uint8_t (&digest)[kDigestSize])
{
    // Taken before padding, because the Update calls below also raise m_bitCount while the stored
    // length must cover the message alone.
    const uint64_t bits = m_bitCount;
    uint8_t pad[kBlockSize + kLengthBytes] = {kPadStart};
    const size_t used = m_buffered;
    // Fills up to byte 56 of a block so that the 8 length bytes end it exactly. With 3 bytes used
    // the padding is 53 long; with 56 used there is no room left, so it runs into the next block
    // with 120 - 56 = 64. The result is 1 to 64, within the pad array.
    const size_t padLength = used < kBlockSize - kLengthBytes ? kBlockSize - kLengthBytes - used
                                                              : 2 * kBlockSize - kLengthBytes - used;
    Update(pad, padLength);
    uint8_t length[kLengthBytes];
    // The length goes out low byte first, like the message words.
    for (int i = 0; i < kLengthBytes; ++i)
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    Update(length, sizeof(length));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
}

void MD5::HexDigest(const void* data, size_t size, char (&text)[kHexSize + 1])
{
    static constexpr char kHex[] = "0123456789abcdef";
    MD5 md5;
    md5.Update(data, size);
    uint8_t digest[kDigestSize];
    md5.Final(digest);
    for (int i = 0; i < kDigestSize; ++i)
    {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    text[kHexSize] = '\0';
}

bool MD5Matches(XPRLZMAFile* file, const char* digest)
{
    uint8_t wanted[MD5::kDigestSize];
    if (!file || !ParseDigest(digest, wanted))
        return false;
    MD5 md5;
    uint8_t chunk[kReadChunk];
    // Works in pieces so that memory use does not grow with the file: 10000 bytes are read as
    // 4096, 4096 and 1808.
    while (file->remaining() > 0)
    {
        const int n = file->remaining() < kReadChunk ? file->remaining() : kReadChunk;
        // After a failed or short read the chunk may not hold n fresh bytes, so the comparison is
        // given up.
        if (file->read(chunk, n) != 0 || file->shortRead())
            return false;
        md5.Update(chunk, static_cast<size_t>(n));
    }
    uint8_t got[MD5::kDigestSize];
    md5.Final(got);
    return std::memcmp(got, wanted, sizeof(got)) == 0;
}

bool MD5Matches(const void* data, size_t size, const char* digest)
{
    uint8_t wanted[MD5::kDigestSize];
    // Null data with size 0 is accepted as the empty message; Update's loop then never touches the
    // pointer.
    if ((!data && size > 0) || !ParseDigest(digest, wanted))
        return false;
    MD5 md5;
    md5.Update(data, size);
    uint8_t got[MD5::kDigestSize];
    md5.Final(got);
    return std::memcmp(got, wanted, sizeof(got)) == 0;
}

} // namespace xpr
