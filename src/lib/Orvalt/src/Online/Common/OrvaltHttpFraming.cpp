/*
 * Reads the parts of an HTTP reply that tell where its body ends: the header's status, length and
 * coding, and the chunk sizes of a chunked body. Nothing is remembered between calls;
 * DecodeChunked walks from the first chunk each time, so the data passed must begin there. Numbers
 * are capped while they are read, so a long run of digits cannot overflow and simply comes out as
 * too large.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltHttpFraming.h"

#include <cstring>

namespace orvalt_http
{
namespace
{
// A longer Content-Length is read as this (no overflow while reading); the
// caller refuses anything past kMaxReplyBytes.
constexpr long long kLengthLimit = static_cast<long long>(kMaxReplyBytes) + 1;

char Lower(char c)
{
    // Changes ASCII letters only, so the result does not depend on the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// True when [begin, end) is name in any letter case.
bool SameName(const char* begin, const char* end, const char* name)
{
    // Only the received text is lowered, so name must be given in lower case.
    const size_t length = std::strlen(name);
    if (static_cast<size_t>(end - begin) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(begin[i]) != name[i])
            return false;
    return true;
}

// The decimal number [begin, end) with blanks around it (kLengthLimit when it
// is larger), or -1.
long long ParseLength(const char* begin, const char* end)
{
    // " 42 " reads as 42, while "4 2" keeps its inner blank and gives -1.
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    if (begin == end)
        return -1;
    long long value = 0;
    for (const char* p = begin; p < end; ++p)
    {
        if (*p < '0' || *p > '9')
            return -1; // a sign, a second number, any other text
        // Once the limit is reached, further digits are checked but not added, so the value stays
        // below ten times the limit.
        if (value < kLengthLimit)
            value = value * 10 + (*p - '0');
    }
    return value < kLengthLimit ? value : kLengthLimit;
}

// True when the field value [begin, end) lists the chunked coding.
bool NamesChunked(const char* begin, const char* end)
{
    static const char kChunked[] = "chunked";
    const size_t length = sizeof(kChunked) - 1;
    // Looks at every position, so a list such as "gzip, chunked" matches as well.
    for (const char* p = begin; p + length <= end; ++p)
        if (SameName(p, p + length, kChunked))
            return true;
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The size of the chunk-size line [begin, end) (CRLF excluded), or -1 when it
// is malformed; a size above limit gives limit + 1.
long long ParseChunkSize(const char* begin, const char* end, size_t limit)
{
    const char* p = begin;
    unsigned long long value = 0;
    bool big = false;
    for (; p < end && HexDigit(*p) >= 0; ++p)
    {
        // With limit 100, "1F4" goes 1, 31, 500 and is then marked big, giving 101. Later digits
        // are only skipped.
        if (!big)
        {
            value = value * 16 + static_cast<unsigned long long>(HexDigit(*p));
            big = value > limit;
        }
    }
    if (p == begin)
        return -1;
    // A blank or ";" may follow the digits, and the rest of the line is ignored: "1A;x" is 26,
    // "1G" is malformed.
    if (p < end && !IsBlank(*p) && *p != ';')
        return -1;
    return big ? static_cast<long long>(limit) + 1 : static_cast<long long>(value);
}

const char* FindCrlf(const char* begin, const char* end)
{
    // Both bytes must lie inside the range, so a CR as the last byte received is not yet a match.
    for (const char* p = begin; p + 1 < end; ++p)
        if (p[0] == '\r' && p[1] == '\n')
            return p;
    return nullptr;
}

// "HTTP/<version> <three digits>[ <reason>]": the code, or 0.
int ParseStatus(const char* begin, const char* end)
{
    constexpr char kProtocol[] = "HTTP/";
    const size_t protocolLength = sizeof(kProtocol) - 1;
    if (static_cast<size_t>(end - begin) < protocolLength || std::memcmp(begin, kProtocol, protocolLength) != 0)
        return 0;
    const char* p = static_cast<const char*>(std::memchr(begin, ' ', static_cast<size_t>(end - begin)));
    // Needs the blank and three digits. "HTTP/1.1 200 OK" and "HTTP/1.1 204" are read, but
    // "HTTP/1.1 2000" gives 0 because a fourth digit follows.
    if (!p || end - p < 4)
        return 0;
    int code = 0;
    for (int i = 1; i <= 3; ++i)
    {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        code = code * 10 + (p[i] - '0');
    }
    return p + 4 == end || p[4] == ' ' ? code : 0;
}
} // namespace

ReplyHeader ParseReplyHeader(const char* header, size_t length)
{
    ReplyHeader result;
    if (!header)
        return result;
    const char* end = header + length;
    bool lengthSeen = false;
    const char* line = FindCrlf(header, end);
    result.status = ParseStatus(header, line ? line : end);
    // line is the CRLF in front of the next header line, so the last line counts even without its
    // own CRLF. An empty line has no colon and changes nothing, nor does it stop the loop; length
    // must therefore end with the header.
    while (line)
    {
        const char* begin = line + 2;
        const char* next = FindCrlf(begin, end);
        const char* lineEnd = next ? next : end;
        const char* colon =
            static_cast<const char*>(std::memchr(begin, ':', static_cast<size_t>(lineEnd - begin)));
        if (colon)
        {
            if (!lengthSeen && SameName(begin, colon, "content-length"))
            {
                // Set before the value is parsed, so the first Content-Length decides even when it
                // is malformed and gives -1.
                lengthSeen = true;
                result.contentLength = ParseLength(colon + 1, lineEnd);
            }
            else if (SameName(begin, colon, "transfer-encoding") && NamesChunked(colon + 1, lineEnd))
            {
                result.chunked = true;
            }
        }
        line = next;
    }
    return result;
}

// Decoded chunks are appended to out as they are passed, and out is never cleared. After an
// incomplete result it holds the whole chunks so far, so a retry from the start needs an empty
// string. With a null out the body is only checked.
ChunkedState DecodeChunked(const char* data, size_t size, std::string* out, size_t maxBody)
{
    if (!data)
        return ChunkedState::kIncomplete;
    const char* p = data;
    const char* end = data + size;
    size_t decoded = 0;
    for (;;)
    {
        const char* crlf = FindCrlf(p, end);
        if (!crlf)
        {
            // Without a CRLF the size line may still be arriving, unless it is already longer than
            // allowed.
            return static_cast<size_t>(end - p) > kMaxChunkLineBytes ? ChunkedState::kMalformed
                                                                     : ChunkedState::kIncomplete;
        }
        if (static_cast<size_t>(crlf - p) > kMaxChunkLineBytes)
            return ChunkedState::kMalformed;
        const long long chunk = ParseChunkSize(p, crlf, maxBody);
        if (chunk < 0)
            return ChunkedState::kMalformed;
        // The zero size alone completes the body; nothing after that line is looked at.
        if (chunk == 0)
            return ChunkedState::kComplete;
        const size_t bytes = static_cast<size_t>(chunk);
        // decoded never exceeds maxBody, so the subtraction cannot wrap. With maxBody 10 and 6
        // decoded, a chunk of 5 is refused, and at once, before its bytes have arrived.
        if (bytes > maxBody - decoded)
            return ChunkedState::kTooLarge;
        const char* chunkData = crlf + 2;
        const size_t left = static_cast<size_t>(end - chunkData);
        // The CRLF behind the data must be there too: a chunk of 5 needs 7 bytes. A partly
        // received chunk is not appended.
        if (left < bytes + 2)
            return ChunkedState::kIncomplete;
        if (chunkData[bytes] != '\r' || chunkData[bytes + 1] != '\n')
            return ChunkedState::kMalformed;
        if (out)
            out->append(chunkData, bytes);
        decoded += bytes;
        p = chunkData + bytes + 2;
    }
}

} // namespace orvalt_http
