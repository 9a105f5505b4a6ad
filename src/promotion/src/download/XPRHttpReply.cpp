/*
 * Parses HTTP/1.x replies held in memory, keeping no state between calls. FindReplyHeadEnd finds
 * the blank line, ParseReplyHead reads the status and Content-Length before it, and
 * ReplyBodyMatches compares the body with them; ParseReply chains the three over one buffer.
 * ReplyLocation walks the header lines separately, for redirects. Lengths are passed explicitly,
 * so the data needs no terminating zero.
 */
#include "promotion/src/download/XPRHttpReply.h"

#include <cstring>
#include <strings.h>

namespace xpr
{

namespace
{
// One header line [begin, end) without its CR LF; value after the colon.
bool HeaderValue(const char* begin, const char* end, const char* name, const char*& value)
{
    const size_t nameLength = std::strlen(name);
    // The length test comes first so that neither the comparison nor the look at the colon reads
    // past the line. The colon must follow the name directly, so "Content-Length-X: 5" is no match
    // for "Content-Length".
    if (static_cast<size_t>(end - begin) <= nameLength || strncasecmp(begin, name, nameLength) != 0 ||
        begin[nameLength] != ':')
        return false;
    value = begin + nameLength + 1;
    while (value < end && (*value == ' ' || *value == '\t'))
        ++value;
    return true;
}

// A decimal number filling [begin, end) but for trailing blanks.
bool ReadLength(const char* begin, const char* end, int64_t& out)
{
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    // Fifteen digits stay far below the int64_t limit, so the loop cannot overflow. Leading zeros
    // count towards the fifteen, and an empty value is refused.
    if (begin == end || end - begin > 15)
        return false;
    int64_t value = 0;
    for (const char* p = begin; p < end; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
    }
    out = value;
    return true;
}

const char* LineEnd(const char* p, const char* end)
{
    // Stops at the LF, or at end when the last line has none.
    while (p < end && *p != '\n')
        ++p;
    return p;
}
} // namespace

int FindReplyHeadEnd(const uint8_t* data, int length)
{
    static const uint8_t kEnd[4] = {'\r', '\n', '\r', '\n'};
    // The result is both the length of the head and the offset of the first body byte. Data
    // shorter than four bytes never enters the loop.
    for (int i = 0; i + 4 <= length; ++i)
        if (std::memcmp(data + i, kEnd, 4) == 0)
            return i + 4;
    return -1;
}

bool ParseReplyHead(const char* head, int length, XPRReplyHead& out)
{
    out = XPRReplyHead();
    // "HTTP/1.1 200" is exactly 12 characters, so the fixed offsets read below stay inside the
    // data.
    if (!head || length < 12)
        return false;
    const char* end = head + length;
    const char* lineEnd = LineEnd(head, end);
    // "HTTP/1.x 200" then a blank or the end of the line.
    if (std::memcmp(head, "HTTP/1.", 7) != 0 || head[7] < '0' || head[7] > '9' || head[8] != ' ')
        return false;
    const char* code = head + 9;
    // The head may be long enough while its first line is not, as in "HTTP/1.1 20" followed by
    // headers.
    if (lineEnd - code < 3)
        return false;
    int status = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (code[i] < '0' || code[i] > '9')
            return false;
        status = status * 10 + (code[i] - '0');
    }
    // Refuses a longer number such as "2000", and leaves out.status at 0.
    if (code + 3 < lineEnd && code[3] != ' ' && code[3] != '\r')
        return false;
    out.status = status;

    for (const char* line = lineEnd + 1; line < end; line = lineEnd + 1)
    {
        lineEnd = LineEnd(line, end);
        const char* contentEnd = (lineEnd > line && lineEnd[-1] == '\r') ? lineEnd - 1 : lineEnd;
        const char* value = nullptr;
        if (!HeaderValue(line, contentEnd, "Content-Length", value))
            continue;
        int64_t parsed = 0;
        // A repeated header with the same value is accepted. Once set, lengthMalformed is not
        // cleared by a later good header.
        if (!ReadLength(value, contentEnd, parsed) || (out.hasLength && parsed != out.contentLength))
            out.lengthMalformed = true;
        out.hasLength = true;
        out.contentLength = parsed;
    }
    // On false, out keeps what was read, which lets Fetch tell a malformed length from another
    // status.
    return out.status == 200 && !out.lengthMalformed;
}

bool ReplyBodyMatches(const XPRReplyHead& head, int64_t bodyLength)
{
    if (bodyLength < 0 || bodyLength > kMaxReplyBody)
        return false;
    return !head.hasLength || head.contentLength == bodyLength;
}

bool ReplyLocation(const char* head, int length, char* out, size_t size)
{
    if (!head || !out || size == 0 || length <= 0)
        return false;
    // Emptied before the search, so a missing header leaves an empty string and not old contents.
    out[0] = '\0';
    const char* end = head + length;
    for (const char* line = LineEnd(head, end) + 1; line < end;)
    {
        const char* lineEnd = LineEnd(line, end);
        const char* contentEnd = (lineEnd > line && lineEnd[-1] == '\r') ? lineEnd - 1 : lineEnd;
        const char* value = nullptr;
        if (HeaderValue(line, contentEnd, "Location", value))
        {
            const size_t valueLength = static_cast<size_t>(contentEnd - value);
            // The terminating zero needs a byte too: a buffer of 256 takes at most 255 characters.
            // The first Location line decides, even when its value is refused.
            if (valueLength == 0 || valueLength >= size)
                return false;
            std::memcpy(out, value, valueLength);
            out[valueLength] = '\0';
            return true;
        }
        line = lineEnd + 1;
    }
    return false;
}

XPRReply ParseReply(const uint8_t* data, int length)
{
    XPRReply reply;
    if (!data || length <= 0)
        return reply;
    // Limiting the search also bounds the head: a blank line that ends beyond kMaxReplyHead is not
    // found.
    const int headEnd = FindReplyHeadEnd(data, length < kMaxReplyHead ? length : kMaxReplyHead);
    XPRReplyHead head;
    if (headEnd < 0 || !ParseReplyHead(reinterpret_cast<const char*>(data), headEnd, head) ||
        !ReplyBodyMatches(head, length - headEnd))
        return reply;
    reply.ok = true;
    // Points into the caller's data, so it is valid only as long as that buffer is.
    reply.body = data + headEnd;
    reply.bodyLength = length - headEnd;
    return reply;
}

} // namespace xpr
