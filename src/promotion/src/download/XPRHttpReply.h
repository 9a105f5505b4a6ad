// The downloader's reading of an HTTP/1.x reply, over bytes already received:
// where the head ends, whether it is a success, what its Content-Length
// promises and where a redirect points. Nothing here touches a socket, so the
// fuzzer and the tests call it as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xpr
{

constexpr int kMaxReplyHead = 16384;  // bytes of a reply's status line and headers, blank line included
constexpr int kMaxReplyBody = 524287; // bytes of a body (the receive buffer keeps one for a zero)

struct XPRReplyHead
{
    int status = 0;              // the status code of the status line, 0 when unreadable
    bool hasLength = false;      // a Content-Length header was given
    int64_t contentLength = 0;   // its value
    bool lengthMalformed = false; // a Content-Length that is not a decimal number, or two that differ
};

// The bytes up to and including the first CR LF CR LF, or -1 when the data
// holds none.
int FindReplyHeadEnd(const uint8_t* data, int length);
// Reads a reply head (status line and headers). True only for "HTTP/1.x 200"
// with a well-formed (or no) Content-Length.
bool ParseReplyHead(const char* head, int length, XPRReplyHead& out);
// The body is the one the head announced: its length equals a given
// Content-Length, and it is at most kMaxReplyBody bytes.
bool ReplyBodyMatches(const XPRReplyHead& head, int64_t bodyLength);
// The value of the head's "Location:" header (name in any case, spaces after
// the colon passed over) up to the end of its line, without the CR, into out
// (zero-terminated). False when there is none or it does not fit in
// size - 1 characters.
bool ReplyLocation(const char* head, int length, char* out, size_t size);

// A whole reply in memory (head and body): ok when the head ends within
// kMaxReplyHead bytes, is a success and the rest of the bytes is its body.
struct XPRReply
{
    bool ok = false;
    const uint8_t* body = nullptr;
    int bodyLength = 0;
};
XPRReply ParseReply(const uint8_t* data, int length);

} // namespace xpr
