/*
 * Carries one request at a time to the service and turns its outcome into calls on the observer. A
 * request text is checked, encoded and handed to the HTTP requester, which needs the configuration
 * loaded and the requester created first. Repeated Update() calls then drive it until it times
 * out, fails or is answered. An answer is copied and read token by token through a shared cursor:
 * the head selects the success or failure handler, and derived handlers read on from where the
 * head ended. Sending, refusing and cancelling all reset that cursor.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltObserver.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/SSEncDec.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kFidFieldSize = 16;
constexpr char kQueryKey[] = "b=";

// Takes the pointer by reference to null it, so the same member can be released again, as
// LoadConfigFrom and later the destructor do.
void Release(char*& text)
{
    delete[] text;
    text = nullptr;
}

// Field 1 of a request text (its function id), -1 when there is none.
int RequestFid(const char* request)
{
    if (!request)
        return -1;
    // Field 0 is the kind, so "f|61|a|0|" gives 61. The id serves the log, the observer and the
    // timeout; the sending itself does not use it.
    char field[kFidFieldSize];
    if (QV_API_PARSE_DATA_N(request, field, sizeof(field), 1, '|') < 0)
        return -1;
    return QV_API_ATOI(field);
}

const char* MethodName(bool post)
{
    return post ? "SendByPost" : "SendByGet";
}
} // namespace

OrvaltWebComponent::~OrvaltWebComponent()
{
    // Must come before the delete, because Cancel still calls into the requester.
    Cancel();
    delete m_pHttp;
    Release(m_pHost);
    Release(m_pPath);
    Release(m_pServiceVersion);
    Release(m_pGameVersion);
    Release(m_pServiceURL);
}

void OrvaltWebComponent::CreateRequester()
{
    // The requester is built from the strings loaded by LoadConfigFrom, so load them first, and
    // call this again after a reload or the old requester stays in use.
    delete m_pHttp;
    m_pHttp = new OrvaltHttp(m_pHost, m_pServiceVersion, m_pPath);
}

int OrvaltWebComponent::LoadConfig()
{
    // The return value is 1 even when no usable URL was found; that shows only later, when
    // SendEncoded refuses with "no service URL".
    LoadConfigFrom(OrvaltSereverConfig::GetOStrelURL(), true);
    return 1;
}

void OrvaltWebComponent::LoadConfigFrom(const char* url, bool withGameVersion)
{
    Release(m_pHost);
    Release(m_pPath);
    Release(m_pServiceVersion);
    Release(m_pGameVersion);
    Release(m_pServiceURL);
    std::string host;
    std::string path;
    // On failure host, path and URL all stay null, since they were released above; nothing of an
    // earlier configuration is left to send to.
    if (url && url[0] != '\0' && OrvaltHttp::SplitUrl(url, &host, &path))
    {
        m_pServiceURL = QV_API_STRNEW(url);
        m_pHost = QV_API_STRNEW(host.c_str());
        m_pPath = QV_API_STRNEW(path.c_str());
    }
    else
    {
        QV_DEBUG_OUT("OrvaltWebComponent::LoadConfig(): no usable service URL\n");
    }
    m_pServiceVersion = QV_API_STRNEW(OrvaltSereverConfig::GetPhpVer());
    if (withGameVersion)
        m_pGameVersion = QV_API_STRNEW(OrvaltSereverConfig::GetGameVersion());
    SetGGI(OrvaltSereverConfig::GetGgi());
}

int OrvaltWebComponent::SendByGet(const char* request)
{
    return SendEncoded(request, Method::kGet);
}

int OrvaltWebComponent::SendByPost(const char* request)
{
    return SendEncoded(request, Method::kPost);
}

int OrvaltWebComponent::SendRequestByGet(const OrvaltRequestText& text)
{
    // A text that could not be built properly is never sent. The bool given to Refuse only picks
    // the method name for the log.
    if (!text.IsValid())
        return Refuse(text.GetFunctionID(), false, text.Reason());
    return SendByGet(text.GetText());
}

int OrvaltWebComponent::SendRequestByPost(const OrvaltRequestText& text)
{
    if (!text.IsValid())
        return Refuse(text.GetFunctionID(), true, text.Reason());
    return SendByPost(text.GetText());
}

int OrvaltWebComponent::Refuse(int fid, bool post, const char* why)
{
    QV_DEBUG_OUT("OrvaltWebComponent::%s(): fid %d refused: %s\n", MethodName(post), fid, why);
    // The earlier request is dropped before the observer is told, so a new request sent from
    // inside the callback is not cancelled by this one's refusal.
    Cancel();
    NotifyFailure(fid, kRefused);
    return 0;
}

std::vector<char> OrvaltWebComponent::BlobQuery(const char* request)
{
    char* blob = SSEncDec_String2Blob(request);
    const size_t blobLength = std::strlen(blob);
    // Room for "b=", the blob and one terminator: a blob of 10 characters needs 2 + 10 + 1 = 13
    // bytes. The second memcpy brings the terminator along.
    std::vector<char> query(sizeof(kQueryKey) - 1 + blobLength + 1);
    std::memcpy(query.data(), kQueryKey, sizeof(kQueryKey) - 1);
    std::memcpy(query.data() + sizeof(kQueryKey) - 1, blob, blobLength + 1);
    // Overwritten before it is freed, so the encoded request does not linger in released memory;
    // the caller does the same with the query.
    OrvaltWipe(blob, blobLength);
    delete[] blob;
    return query;
}

int OrvaltWebComponent::SendEncoded(const char* request, Method method)
{
    const bool post = method == Method::kPost;
    const int fid = RequestFid(request);
    // The first check that fails sets the reason and the rest are skipped. The length is measured
    // with a bound, so a text of kRequestTextSize bytes or more is refused without being read
    // further.
    const char* refusal = nullptr;
    int sent = 0;
    size_t length = 0;
    if (!request)
        refusal = "no request";
    else if ((length = strnlen(request, kRequestTextSize)) >= static_cast<size_t>(kRequestTextSize))
        refusal = "request text too long";
    else if (!m_pHttp || !m_pServiceURL)
        refusal = "no service URL";
    if (!refusal)
    {
        std::vector<char> query = BlobQuery(request);
        if (method == Method::kPost)
            sent = m_pHttp->sendByPost(m_pServiceURL, query.data());
        else if (method == Method::kGet)
            sent = m_pHttp->sendByGet(m_pServiceURL, query.data());
        else
            sent = m_pHttp->sendByGetWithNoVer(m_pServiceURL, query.data());
        // Wiped before the result is looked at, so a request the requester did not accept is
        // cleared too.
        OrvaltWipe(query.data(), query.size());
        if (!sent)
            refusal = "request does not fit";
    }
    if (refusal)
        return Refuse(fid, post, refusal);
    // Reached only once the requester has accepted the query. Dropping the cursor matters when
    // this runs inside a reply callback: the handlers then find no tokens of the older reply.
    m_enable = 1;
    m_pCursor = nullptr;
    m_pCursorEnd = nullptr;
    // A pending id of -1 switches off the timeout in AdvanceRequest, so a POST waits for as long
    // as the requester reports progress.
    m_nPendingFid = post ? -1 : fid;
    m_nRequestTime = post ? 0 : QV_API_GET_TIME();
    QV_DEBUG_OUT("OrvaltWebComponent::%s(): fid %d, %d bytes\n", MethodName(post), fid,
                 static_cast<int>(length));
    return 1;
}

void OrvaltWebComponent::Cancel()
{
    // Ends the request silently: no observer call is made here, so callers that owe one make it
    // themselves.
    m_enable = 0;
    m_pCursor = nullptr;
    m_pCursorEnd = nullptr;
    if (m_pHttp)
        m_pHttp->Cancel();
    m_nRequestTime = 0;
    m_nPendingFid = -1;
}

OrvaltWebComponent::RequestStep OrvaltWebComponent::AdvanceRequest(int* fid)
{
    if (!m_enable || !m_pHttp)
        return RequestStep::kIdle;
    m_pHttp->UpdateRequest();
    if (m_pHttp->IsInProgress())
    {
        // Only a request with a pending id can time out. The id is copied out before Cancel, which
        // resets it to -1.
        if (m_nPendingFid == -1 || QV_API_GET_TIME() - m_nRequestTime < kGetTimeoutMs)
            return RequestStep::kInFlight;
        *fid = m_nPendingFid;
        QV_DEBUG_OUT("OrvaltWebComponent::Update(): fid %d timed out\n", *fid);
        Cancel();
        return RequestStep::kTimedOut;
    }
    // Closed before the reply is handled, so one reply is delivered once, and a handler that sends
    // can open the next request by setting it again.
    m_enable = 0;
    if (m_pHttp->IsErrorOccurred())
    {
        *fid = m_nPendingFid;
        QV_DEBUG_OUT("OrvaltWebComponent::Update(): fid %d failed on the network\n", *fid);
        Cancel();
        return RequestStep::kNetworkError;
    }
    return RequestStep::kReplied;
}

void OrvaltWebComponent::Dispatch(RequestStep step, int fid)
{
    switch (step)
    {
    case RequestStep::kTimedOut:
        NotifyTimeout(fid);
        break;
    // The observer's network error call carries no function id, so the id is used only in the log.
    case RequestStep::kNetworkError:
        NotifyNetworkError();
        break;
    case RequestStep::kReplied:
        OnUpdateParse();
        break;
    case RequestStep::kIdle:
    case RequestStep::kInFlight:
        break;
    }
}

void OrvaltWebComponent::Update()
{
    int fid = -1;
    // AdvanceRequest settles the request's state before Dispatch calls out, which lets a callback
    // start the next request at once.
    const RequestStep step = AdvanceRequest(&fid);
    Dispatch(step, fid);
}

void OrvaltWebComponent::OnUpdateParse()
{
    const char* reply = m_pHttp ? m_pHttp->GetResponse() : nullptr;
    const int length = m_pHttp ? m_pHttp->GetResponseLen() : 0;
    if (!reply || length <= 0)
    {
        QV_DEBUG_OUT("OrvaltWebComponent::OnUpdateParse(): empty reply\n");
        NotifyNetworkError();
        return;
    }
    // Our own copy for the whole dispatch: an observer that sends from its
    // callback makes the requester drop its reply, which the cursor points into.
    std::vector<char> held(reply, reply + length);
    // The terminator is not part of length, but handlers that take no length depend on it.
    held.push_back('\0');
    StartResponseParser(held.data(), length);

    char kind[kParseTokenSize];
    char token[kParseTokenSize];
    // The calls must keep this order, since each one moves the cursor. "f|61|r|s|..." yields kind
    // "f", number 61, "r" and "s", and leaves the cursor at byte 9, where the handler's own fields
    // begin.
    GetNextResponseToken(kind, sizeof(kind));
    const int number = QV_API_ATOI(GetNextResponseToken(token, sizeof(token)));
    const int fid = GetFunctionID(kind, number);
    const bool knownKind = std::strcmp(kind, "f") == 0 || std::strcmp(kind, "g") == 0;
    if (!knownKind || std::strcmp(GetNextResponseToken(token, sizeof(token)), "r") != 0)
    {
        QV_DEBUG_OUT("OrvaltWebComponent::OnUpdateParse(): reply of %d bytes not understood\n", length);
        NotifyNetworkError();
    }
    else if (std::strcmp(GetNextResponseToken(token, sizeof(token)), "s") == 0)
    {
        OnUpdateSuccess(fid);
    }
    else if (std::strcmp(token, "e") == 0)
    {
        OnUpdateFailure(fid);
    }
    else
    {
        QV_DEBUG_OUT("OrvaltWebComponent::OnUpdateParse(): fid %d has no known status\n", fid);
    }
    // The copy dies with this call, so no pointer into it may remain. These members are written
    // after the callbacks, so an observer must not delete the component from inside one.
    m_pCursor = nullptr;
    m_pCursorEnd = nullptr;
    OrvaltWipe(held.data(), held.size());
}

void OrvaltWebComponent::OnUpdateSuccess(int fid)
{
    // Whatever the head left unread goes to the observer. It points into the temporary copy, so it
    // is valid only during the callback.
    const int left = m_pCursor ? static_cast<int>(m_pCursorEnd - m_pCursor) : 0;
    NotifySuccess(fid, m_pCursor, left);
}

void OrvaltWebComponent::OnUpdateFailure(int fid)
{
    // The token after the status is the error code: "f|61|r|e|5|" reports code 5 for function 61.
    NotifyFailure(fid, GetNextResponseIntToken());
}

void OrvaltWebComponent::StartResponseParser(char* text, int length)
{
    m_pCursor = text;
    // A null text or a length of 0 or less puts the end at the start, so later reads find nothing.
    m_pCursorEnd = text && length > 0 ? text + length : text;
}

char* OrvaltWebComponent::GetNextResponseToken(char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return buffer;
    // Emptied first, so an exhausted reply reads as ""; an empty field gives the same result.
    buffer[0] = '\0';
    if (!m_pCursor || m_pCursor >= m_pCursorEnd)
        return buffer;
    const size_t left = static_cast<size_t>(m_pCursorEnd - m_pCursor);
    char* separator = static_cast<char*>(std::memchr(m_pCursor, '|', left));
    const size_t length = separator ? static_cast<size_t>(separator - m_pCursor) : left;
    // A long token is cut to the buffer, but the cursor still passes all of it, so later tokens
    // stay aligned: with capacity 4, "abcdef|x" gives "abc" and then "x".
    const size_t copied =
        length < static_cast<size_t>(capacity - 1) ? length : static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, m_pCursor, copied);
    buffer[copied] = '\0';
    m_pCursor = separator ? separator + 1 : m_pCursorEnd;
    return buffer;
}

int OrvaltWebComponent::GetNextResponseIntToken()
{
    char token[kTokenSize];
    return QV_API_ATOI(GetNextResponseToken(token, sizeof(token)));
}

bool OrvaltWebComponent::IsNextResponseIntToken(int value)
{
    // The token is consumed even when it does not match, so a second call tests the following
    // token, not the same one.
    return GetNextResponseIntToken() == value;
}

bool OrvaltWebComponent::IsNextResponseStringToken(const char* text)
{
    char token[kTokenSize];
    GetNextResponseToken(token, sizeof(token));
    // A null text gives false, but its token has been consumed by then.
    return text && std::strcmp(token, text) == 0;
}

int OrvaltWebComponent::GetFunctionID(const char* kind, int number)
{
    if (!kind)
        return -1;
    if (std::strcmp(kind, "f") == 0)
        return number;
    // The offset keeps a "g" reply apart from an "f" reply with the same number, so one switch
    // over ids can serve both.
    if (std::strcmp(kind, "g") == 0)
        return number + OrvaltFid::kGameReplyOffset;
    return -1;
}

void OrvaltWebComponent::NotifyNetworkError()
{
    // An observer is optional; without one the outcome is dropped, here and in the other
    // notifiers.
    if (m_pObserver)
        m_pObserver->OnNetworkError();
}

void OrvaltWebComponent::NotifyTimeout(int fid)
{
    if (m_pObserver)
        m_pObserver->OnRequestTimeout(fid);
}

void OrvaltWebComponent::NotifySuccess(int fid, char* rest, int length)
{
    if (m_pObserver)
        m_pObserver->OnRequestSuccess(fid, rest, length);
}

void OrvaltWebComponent::NotifyFailure(int fid, int code)
{
    // The code is either the one read from the service's reply or kRefused for a request that was
    // not sent.
    if (m_pObserver)
        m_pObserver->OnRequestFailure(fid, code);
}
