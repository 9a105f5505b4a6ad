/*
 * Builds HTTP requests as text, feeds them to a socket and keeps the reply body. Each send checks
 * its arguments and writes into a local buffer first, so a refusal leaves the current request and
 * reply as they were. Then it wipes the old request, stores the new one and calls Begin, in that
 * order. Each UpdateRequest moves the socket one step; the socket reads the request and delivers
 * the reply through the observer methods. GET and download requests live in m_request, POSTs in
 * m_longRequest, and m_bLongRequest tells which one counts.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"

#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocketFactory.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/BoundedText.h"

#include <climits>
#include <cstring>

using orvalt_internal::BoundedText;

namespace
{
// The Content-Type header names the boundary with four leading dashes. A delimiter line in the
// body puts two more in front, hence six here, and the closing one in kMultipartTail also ends in
// two dashes.
constexpr char kMultipartHead1[] =
    "------CV_HTTP_POST_AVI\r\nContent-Disposition: form-data; name=\"file\"; filename=\"";
constexpr char kMultipartHead2[] = "\"\r\nContent-Type: video/avi\r\n\r\n";
constexpr char kMultipartTail[] = "\r\n------CV_HTTP_POST_AVI--\r\n";
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)";
// Room for a decimal int with its sign.
constexpr size_t kIntDigits = 12;

size_t Length(const char* text)
{
    return text ? std::strlen(text) : 0;
}

bool UrlFits(const char* url)
{
    // strnlen stops at the limit, so an overlong text is not scanned to its end: 255 characters
    // pass, 256 do not.
    return strnlen(url, OrvaltHttp::kUrlBufferSize) < static_cast<size_t>(OrvaltHttp::kUrlBufferSize);
}

// A text that may go inside a header line as it is.
bool IsHeaderSafe(const char* text)
{
    // A line break inside a value would end its header line early and turn the rest into another
    // header. Null counts as unusable too, so callers test optional values for null first.
    return text && !std::strpbrk(text, "\r\n");
}

// A text that may stand in the request line (no blank to end it early).
bool IsRequestLineSafe(const char* text)
{
    return text && !std::strpbrk(text, "\r\n ");
}
} // namespace

OrvaltHttp::OrvaltHttp(const char* host, const char* version, const char* path)
    : m_pSocket(nullptr), m_request(), m_pHost(QV_API_STRNEW(host)), m_pVersion(QV_API_STRNEW(version)),
      m_pPath(QV_API_STRNEW(path)), m_bLongRequest(0), m_pResponse(nullptr), m_nResponseLen(0),
      m_bRequestHeld(false)
{
    // The socket gets this object as its observer and calls back into it, so the other members are
    // set before it is made.
    m_pSocket = OrvaltSocketFactory::GetSocket(host, kServicePort, this);
}

OrvaltHttp::~OrvaltHttp()
{
    // Cancel uses the socket, so it has to run before the delete.
    Cancel();
    delete m_pSocket;
    delete[] m_pHost;
    delete[] m_pVersion;
    delete[] m_pPath;
}

bool OrvaltHttp::SplitUrl(const char* url, std::string* host, std::string* path)
{
    host->clear();
    path->clear();
    // "//name:81/a/b" gives the host "name:81" and the path "/a/b"; "//name" gives the path "".
    // "///a" has no host and fails.
    const char* slashes = url ? std::strstr(url, "//") : nullptr;
    if (!slashes)
        return false;
    const char* begin = slashes + 2;
    const char* end = std::strchr(begin, '/');
    if (!end)
        end = begin + std::strlen(begin);
    if (end == begin)
        return false;
    host->assign(begin, static_cast<size_t>(end - begin));
    path->assign(end);
    return true;
}

// Shared by both GET sends; operation serves only the trace. The request line carries the whole
// URL, not just its path, so the split is needed for the Host header and to reject a URL without a
// host.
int OrvaltHttp::SendGet(const char* url, const char* query, bool withVersion, const char* operation)
{
    if (!url || !query)
    {
        QV_DEBUG_OUT("OrvaltHttp::%s() invalid parameters\n", operation);
        return 0;
    }
    std::string host;
    std::string path;
    if (!UrlFits(url) || !SplitUrl(url, &host, &path) || !IsRequestLineSafe(url) || !IsRequestLineSafe(query))
    {
        QV_DEBUG_OUT("OrvaltHttp::%s(): no usable URL (%d characters)\n", operation,
                     static_cast<int>(Length(url)));
        return 0;
    }
    // The buffer includes the terminator, so the longest request has 1023 characters.
    char text[kRequestBufferSize];
    BoundedText out(text, sizeof(text));
    out.Put("GET ").Put(url).Put("?").Put(query);
    if (withVersion)
        out.Put("&v=").Put(m_pVersion);
    out.Put(" HTTP/1.1\r\nHost: ").Put(host.c_str()).Put("\r\n\r\n");
    if (!out.Ok())
    {
        QV_DEBUG_OUT("OrvaltHttp::%s(): request too long for %d bytes\n", operation,
                     static_cast<int>(kRequestBufferSize));
        return 0;
    }
    // The whole old buffer is wiped first, so no tail of a longer request stays behind the new
    // text. The copy includes the terminator, which GetRequestLength relies on.
    WipeRequest();
    std::memcpy(m_request, text, out.Length() + 1);
    // The stack copy holds the same secrets as m_request and would otherwise linger after the
    // return.
    OrvaltWipe(text, out.Length());
    QV_DEBUG_OUT("OrvaltHttp::%s(): %d bytes\n", operation, static_cast<int>(out.Length()));
    Begin(false);
    return 1;
}

int OrvaltHttp::sendByGet(const char* url, const char* query)
{
    return SendGet(url, query, true, "sendByGet");
}

int OrvaltHttp::sendByGetWithNoVer(const char* url, const char* query)
{
    return SendGet(url, query, false, "sendByGetWithNoVer");
}

int OrvaltHttp::sendByPost(const char* url, const char* body)
{
    if (!url || !body)
    {
        QV_DEBUG_OUT("OrvaltHttp::sendByPost() invalid parameters\n");
        return 0;
    }
    std::string host;
    std::string path;
    if (!UrlFits(url) || !SplitUrl(url, &host, &path) || !IsRequestLineSafe(url))
    {
        QV_DEBUG_OUT("OrvaltHttp::sendByPost(): no usable URL (%d characters)\n",
                     static_cast<int>(Length(url)));
        return 0;
    }
    // The 3 stands for "&v=". A body "a=1" with version "12" makes 3 + 3 + 2 = 8, and this must
    // match the bytes written below exactly, since it is sent as Content-length.
    const size_t bodyLength = std::strlen(body) + 3 + Length(m_pVersion);
    // Leaves room for a full header, so that the total still fits the int GetRequestLength
    // returns.
    if (bodyLength > static_cast<size_t>(INT_MAX) - kRequestBufferSize)
    {
        QV_DEBUG_OUT("OrvaltHttp::sendByPost(): body too long\n");
        return 0;
    }
    char header[kRequestBufferSize];
    BoundedText head(header, sizeof(header));
    head.Put("POST ").Put(url).Put(" HTTP/1.1\r\nHost: ").Put(host.c_str());
    head.Put("\r\nContent-type: application/x-www-form-urlencoded\r\nContent-length: ");
    head.PutInt(static_cast<long long>(bodyLength)).Put("\r\n\r\n");
    if (!head.Ok())
    {
        QV_DEBUG_OUT("OrvaltHttp::sendByPost(): header too long\n");
        return 0;
    }
    // One byte more than is sent, for the terminator written behind the text.
    std::vector<char> request(head.Length() + bodyLength + 1);
    BoundedText whole(request.data(), request.size());
    whole.Put(header, head.Length()).Put(body).Put("&v=").Put(m_pVersion);
    request.pop_back(); // the terminator is not sent
    WipeRequest();
    // Swapping moves the bytes without leaving a second copy; the local vector takes over the
    // emptied one.
    m_longRequest.swap(request);
    QV_DEBUG_OUT("OrvaltHttp::sendByPost(): %d bytes\n", static_cast<int>(m_longRequest.size()));
    Begin(true);
    return 1;
}

int OrvaltHttp::downloadFile(const char* host, const char* path, const char* cookie, const char* referer,
                             int from, int to)
{
    if (!host || !path || !IsHeaderSafe(host) || !IsRequestLineSafe(path) ||
        (cookie && !IsHeaderSafe(cookie)) || (referer && !IsHeaderSafe(referer)))
    {
        QV_DEBUG_OUT("OrvaltHttp::downloadFile() invalid parameters\n");
        return 0;
    }
    char text[kRequestBufferSize];
    BoundedText out(text, sizeof(text));
    out.Put("GET ").Put(path).Put(" HTTP/1.1\r\n");
    out.Put("Host:").Put(host).Put("\r\n");
    if (referer)
        out.Put("Referer:").Put(referer).Put("\r\n");
    out.Put("Accept:*/*\r\n");
    out.Put("User-Agent:").Put(kUserAgent).Put("\r\n");
    out.Put("Connection:Keep-Alive\r\n");
    if (cookie)
        out.Put("Set Cookie:0").Put(cookie).Put("\r\n");
    // From 100 to 199 gives "bytes=100-199". When to is not above from, the range stays open, as
    // in "bytes=100-". With from at 0 or below there is no Range line and to is ignored.
    if (from > 0)
    {
        out.Put("Range: bytes=").PutInt(from).Put("-");
        if (from < to)
            out.PutInt(to);
        out.Put("\r\n");
    }
    out.Put("\r\n");
    if (!out.Ok())
    {
        QV_DEBUG_OUT("OrvaltHttp::downloadFile(): request too long for %d bytes\n",
                     static_cast<int>(kRequestBufferSize));
        return 0;
    }
    WipeRequest();
    std::memcpy(m_request, text, out.Length() + 1);
    OrvaltWipe(text, out.Length());
    QV_DEBUG_OUT("OrvaltHttp::downloadFile(): %d bytes from %d\n", static_cast<int>(out.Length()), from);
    Begin(false);
    return 1;
}

int OrvaltHttp::sendVideoByPost(const char* url, const char* query, const char* data, int& length,
                                const char* filename)
{
    // length is both input and output: it is overwritten only on success, so after a refusal it
    // still holds the data size. Null data is accepted when length is 0.
    if (!url || !query || !filename || length < 0 || (!data && length > 0))
    {
        QV_DEBUG_OUT("OrvaltHttp::sendVideoByPost() invalid parameters\n");
        return 0;
    }
    std::string host;
    std::string path;
    // The file name is written between quotes, so a quote inside it would end it early.
    if (!UrlFits(url) || !SplitUrl(url, &host, &path) || !IsRequestLineSafe(url) ||
        !IsRequestLineSafe(query) || !IsHeaderSafe(filename) || std::strchr(filename, '"'))
    {
        QV_DEBUG_OUT("OrvaltHttp::sendVideoByPost(): no usable URL, query or file name\n");
        return 0;
    }
    const size_t dataLength = static_cast<size_t>(length);
    // Adds up exactly the pieces written after the header below; each "- 1" drops a literal's
    // terminator. Changing one of those pieces means changing this sum.
    const size_t bodyLength = (sizeof(kMultipartHead1) - 1) + std::strlen(filename) +
                              (sizeof(kMultipartHead2) - 1) + dataLength + (sizeof(kMultipartTail) - 1);
    // The query has no length limit here, unlike in a GET, so the header buffer grows with it and
    // with the version. The fixed part covers the URL, its host and the constant lines.
    const size_t headerRoom = kRequestBufferSize + std::strlen(query) + Length(m_pVersion) + kIntDigits;
    if (bodyLength > static_cast<size_t>(INT_MAX) - headerRoom)
    {
        QV_DEBUG_OUT("OrvaltHttp::sendVideoByPost(): %d bytes too long\n", length);
        return 0;
    }
    std::vector<char> header(headerRoom);
    BoundedText head(header.data(), header.size());
    head.Put("POST ").Put(url).Put("?").Put(query).Put("&v=").Put(m_pVersion).Put(" HTTP/1.1\r\nHost: ");
    head.Put(host.c_str())
        .Put("\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=----CV_HTTP_POST_AVI");
    head.Put("\r\nContent-length: ").PutInt(static_cast<long long>(bodyLength));
    head.Put("\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n");
    if (!head.Ok())
    {
        QV_DEBUG_OUT("OrvaltHttp::sendVideoByPost(): header too long\n");
        return 0;
    }
    std::vector<char> request(head.Length() + bodyLength + 1);
    BoundedText whole(request.data(), request.size());
    whole.Put(header.data(), head.Length()).Put(kMultipartHead1).Put(filename).Put(kMultipartHead2);
    // The data goes in by count because video bytes may hold zeros; the "" stands in for a null
    // pointer with length 0.
    whole.Put(data ? data : "", dataLength).Put(kMultipartTail);
    // The header contains the query, which may carry secrets, and it has already been copied into
    // the request.
    OrvaltWipe(header.data(), head.Length());
    request.pop_back();
    WipeRequest();
    m_longRequest.swap(request);
    length = static_cast<int>(m_longRequest.size());
    QV_DEBUG_OUT("OrvaltHttp::sendVideoByPost(): %d bytes\n", length);
    Begin(true);
    return 1;
}

// Must follow WipeRequest, which resets both flags set here. They are set before Start so that the
// socket finds the right buffer whenever it asks. The old reply goes last, so the arguments of a
// send may point into it while the text is being built.
void OrvaltHttp::Begin(bool longRequest)
{
    m_bLongRequest = longRequest ? 1 : 0;
    m_bRequestHeld = true;
    m_pSocket->Start();
    ReleaseResponse();
}

void OrvaltHttp::UpdateRequest()
{
    m_pSocket->Run();
    const int state = m_pSocket->m_state;
    // Relies on the socket's states being numbered in order from resolving to sending. Outside
    // that range the request bytes are no longer needed, whether they were sent or the attempt
    // ended.
    const bool needsRequest = state >= OrvaltSocket::kStateResolving && state <= OrvaltSocket::kStateSending;
    // The flag limits this to one wipe per request instead of one every frame.
    if (m_bRequestHeld && !needsRequest)
        WipeRequest();
}

int OrvaltHttp::IsInProgress()
{
    return m_pSocket->IsInProgress();
}

int OrvaltHttp::IsErrorOccurred()
{
    return m_pSocket->IsErrorOccurred();
}

int OrvaltHttp::GetStatusCode()
{
    return m_pSocket->m_nStatusCode;
}

void OrvaltHttp::Cancel()
{
    m_pSocket->Cancel();
    WipeRequest();
    ReleaseResponse();
}

char* OrvaltHttp::GetRequestData()
{
    return m_bLongRequest ? m_longRequest.data() : m_request;
}

int OrvaltHttp::GetRequestLength()
{
    // A long request goes by the vector's size, as its bytes may include zeros; a short one is
    // text and is measured up to its terminator.
    if (m_bLongRequest)
        return static_cast<int>(m_longRequest.size());
    return static_cast<int>(strnlen(m_request, sizeof(m_request)));
}

void OrvaltHttp::SetResponseData(char* data, int length)
{
    // Null data or a length of 0 or less still produces an empty, non-null reply, which differs
    // from the null that means no reply yet.
    const int count = data && length > 0 ? length : 0;
    char* copy = new char[static_cast<size_t>(count) + 1];
    if (count > 0)
        std::memcpy(copy, data, static_cast<size_t>(count));
    copy[count] = '\0';
    // The old reply is freed only after the copy, so data may point into it.
    delete[] m_pResponse;
    m_pResponse = copy;
    m_nResponseLen = count;
}

void OrvaltHttp::SetResponseLen(int length)
{
    // Changes only the count. During receiving it can be above 0 while GetResponse() is still
    // null, so a reader must check the pointer as well.
    m_nResponseLen = length;
}

void OrvaltHttp::ReleaseResponse()
{
    delete[] m_pResponse;
    m_pResponse = nullptr;
    m_nResponseLen = 0;
}

void OrvaltHttp::WipeRequest()
{
    OrvaltWipe(m_request, sizeof(m_request));
    // Has to come before clear(), after which the size is 0 and the old bytes would be out of
    // reach.
    OrvaltWipe(m_longRequest.data(), m_longRequest.size());
    m_longRequest.clear();
    m_longRequest.shrink_to_fit();
    m_bLongRequest = 0;
    m_bRequestHeld = false;
}
