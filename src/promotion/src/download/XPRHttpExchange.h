// One request and its reply over a plain TCP connection, as the downloader
// makes them: the host name looked up (up to three tries), a connect (up to
// six attempts), the request sent, the head read up to its blank line (at most
// kMaxReplyHead bytes) and then, unless only the head is wanted, the body to
// the end of the stream (at most kMaxReplyBody bytes). Every step is bounded
// by one overall deadline, and the abort flag is looked at between reads (at
// least every 50 ms), so a stalled or silent peer never blocks the caller for
// longer than the deadline. The caller's thread blocks meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace xpr
{

enum class XPRExchangeResult
{
    kDone,    // the stream ended after a head with its blank line (and the body)
    kFailed,  // see cause
    kAborted, // the abort flag was set
};

struct XPRExchange
{
    const char* host = nullptr; // a name or a dotted address
    int port = 80;
    std::string request;        // the bytes to send
    bool headOnly = false;      // stop once the head is complete
    int deadlineMs = 16000;
    const std::atomic<bool>* abort = nullptr;

    // Out: the head (status line and headers with the blank line), the body
    // in the caller's buffer of bodyCapacity bytes, and a short cause of a
    // failure (never the request or the link).
    std::string head;
    uint8_t* body = nullptr;
    int bodyCapacity = 0;
    int bodyLength = 0;
    const char* cause = "";
};

XPRExchangeResult RunExchange(XPRExchange& exchange);

} // namespace xpr
