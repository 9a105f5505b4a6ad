// libFuzzer target of the HTTP reply framing: the input's first line says how
// much of it is the header (its first byte); the header is read for its length
// and coding, and the rest is decoded as a chunked body, once only checking,
// once decoding, once against a small cap. The three must agree and the
// decoded body must stay within its cap.
#include "lib/Orvalt/src/Online/Common/OrvaltHttpFraming.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kSmallCap = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 20))
        return 0;
    const size_t headerSize = data[0] < size - 1 ? data[0] : size - 1;
    const char* header = reinterpret_cast<const char*>(data + 1);
    const orvalt_http::ReplyHeader h = orvalt_http::ParseReplyHeader(header, headerSize);
    if (h.contentLength < -1 || h.contentLength > static_cast<long long>(orvalt_http::kMaxReplyBytes) + 1)
        std::abort();

    const std::string body(header + headerSize, size - 1 - headerSize); // exact: overreads are caught
    const orvalt_http::ChunkedState checked = orvalt_http::DecodeChunked(body.data(), body.size(), nullptr);
    std::string decoded;
    const orvalt_http::ChunkedState state = orvalt_http::DecodeChunked(body.data(), body.size(), &decoded);
    if (state != checked || decoded.size() > body.size())
        std::abort();
    std::string small;
    const orvalt_http::ChunkedState capped =
        orvalt_http::DecodeChunked(body.data(), body.size(), &small, kSmallCap);
    if (small.size() > kSmallCap || (capped == orvalt_http::ChunkedState::kComplete && small != decoded))
        std::abort();
    return 0;
}
