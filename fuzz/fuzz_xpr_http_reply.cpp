// libFuzzer target of what the promotion downloader receives: a whole reply
// read as the downloader reads it (head within 16 KB, "HTTP/1.x 200", the
// Content-Length against the body, the Location header), then the check that
// the body's first byte picks: a configuration ('v'), a game record (0, with
// its own digest so the layout checks all run), a demo icon (0x89) or a demo
// text (0xFF).
#include "promotion/src/download/XPRDownloadChecks.h"
#include "promotion/src/download/XPRHttpReply.h"
#include "promotion/src/util/MD5.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const int length = static_cast<int>(size);
    const int headEnd = xpr::FindReplyHeadEnd(data, length);
    if (headEnd > 0)
    {
        char location[256];
        volatile bool found = xpr::ReplyLocation(reinterpret_cast<const char*>(data), headEnd, location, sizeof(location));
        (void)found;
    }
    const xpr::XPRReply reply = xpr::ParseReply(data, length);
    if (!reply.ok || reply.bodyLength == 0)
        return 0;
    volatile bool passed = false;
    switch (reply.body[0])
    {
    case 'v':
        passed = xpr::CheckConfigBody(reply.body, reply.bodyLength);
        break;
    case 0:
    {
        char digest[xpr::MD5::kHexSize + 1];
        xpr::MD5::HexDigest(reply.body, static_cast<size_t>(reply.bodyLength), digest);
        passed = xpr::CheckRecordBody(reply.body, reply.bodyLength, digest);
        break;
    }
    case 0x89:
        passed = xpr::CheckDemoIcon(reply.body, reply.bodyLength);
        break;
    case 0xFF:
        passed = xpr::CheckDemoText(reply.body, reply.bodyLength);
        break;
    default:
        break;
    }
    (void)passed;
    return 0;
}
