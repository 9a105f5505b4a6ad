// Where an HTTP/1.1 reply's body ends: the header fields that say so and the
// chunked transfer coding. Pure functions over bytes in memory, used by the
// socket's receive step and fuzzed on their own. Nothing here trusts a size it
// reads: every length is checked against the bytes that are there and against
// the reply cap.
#pragma once

#include <cstddef>
#include <string>

namespace orvalt_http
{

// The most body bytes (and, before the header has ended, header bytes) one
// reply may bring. A reply that announces or sends more is refused.
constexpr size_t kMaxReplyBytes = 1024 * 1024;
// A chunk-size line longer than this (extensions included) is malformed.
constexpr size_t kMaxChunkLineBytes = 1024;

struct ReplyHeader
{
    bool chunked = false;         // "Transfer-Encoding" names the chunked coding
    long long contentLength = -1; // "Content-Length" in any letter case; -1 when absent,
                                  // negative or not a plain decimal; a value past
                                  // kMaxReplyBytes reads as kMaxReplyBytes + 1
    int status = 0;               // the status line's code ("HTTP/1.1 206 ..."); 0 when unreadable
};

// Reads the header (status line and fields, without the blank line that ends
// it; length bytes, no terminator needed): the status code, the body's
// framing fields; every other field is ignored. The first Content-Length
// field counts.
ReplyHeader ParseReplyHeader(const char* header, size_t length);

enum class ChunkedState
{
    kComplete,   // the 0-size chunk's line is there: the body is whole
    kIncomplete, // more bytes are needed
    kMalformed,  // a size line or a chunk's end is wrong: no more bytes can mend it
    kTooLarge,   // the chunks add up to more than maxBody
};

// Decodes the chunked body in data[0, size): appends the chunks' bytes to out
// (when out is not null; null only checks) as far as they are whole and
// well-formed, and says how the coding stands there. A size line is
// hexadecimal digits, then nothing or a blank, tab or ';' and text that is
// ignored, then CRLF; every chunk's data ends with CRLF; trailers after the
// 0-size line are ignored.
ChunkedState DecodeChunked(const char* data, size_t size, std::string* out, size_t maxBody = kMaxReplyBytes);

} // namespace orvalt_http
