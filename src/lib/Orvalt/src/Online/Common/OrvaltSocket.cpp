/*
 * Carries one HTTP exchange through a state machine that advances a step with each call of Run.
 * Start resets the exchange; Run then resolves the host, connects, sends the observer's request
 * and receives the reply, until Deliver hands the body to the observer and the state becomes
 * kStateDone. m_reply first collects the header and, once that is parsed and cut off, only the
 * body. Fail and Cancel leave this path early: both close the socket and drop what was received.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"

#include "lib/Orvalt/src/Online/Common/OrvaltHttpFraming.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocketObserver.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstring>

namespace
{
constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr size_t kHeaderEndLength = sizeof(kHeaderEnd) - 1;

uint32_t Now()
{
    return QV_API_GET_TIME();
}
} // namespace

OrvaltSocket::OrvaltSocket(const char* host, int port, OrvaltSocketObserver* observer)
    : m_state(kStateIdle), m_socket(-1), m_pHostEntry(nullptr), m_nPort(port),
      m_pHostName(QV_API_STRNEW(host)), m_pObserver(observer), m_recvBuffer(), m_nSocketType(0),
      m_pAcceptIP(nullptr), m_nAcceptPort(0), m_bHeaderPending(false), m_bLengthKnown(false),
      m_bChunked(false), m_nContentLength(-1), m_nStatusCode(0), m_nBytesSent(0), m_nConnectedTime(0), m_nSentTime(0),
      m_nConnectStep(kConnectNotStarted), m_nLookupBusy(0), m_nConnectStart(0), m_nLookupStart(0)
{
}

OrvaltSocket::~OrvaltSocket()
{
    delete[] m_pHostName;
    delete[] m_pAcceptIP;
}

void OrvaltSocket::SetAcceptIP(const char* text)
{
    // The copy is made before the old text is deleted, so passing m_pAcceptIP itself also works.
    char* copy = QV_API_STRNEW(text);
    delete[] m_pAcceptIP;
    m_pAcceptIP = copy;
}

void OrvaltSocket::Start()
{
    std::memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    m_pHostEntry = nullptr;
    // An exchange that did not finish may still hold its descriptor.
    CloseSocket();
    m_nConnectStep = kConnectNotStarted;
    m_reply.clear();
    m_bHeaderPending = false;
    m_bLengthKnown = false;
    m_bChunked = false;
    m_nContentLength = -1;
    m_nStatusCode = 0;
    m_nBytesSent = 0;
    m_nLookupStart = Now();
    m_state = kStateResolving;
}

void OrvaltSocket::Run()
{
    switch (m_state)
    {
    case kStateResolving:
        // The entry found is kept in m_pHostEntry, so a later call in this state goes straight to
        // CreateSocket. A null result is not yet an error: the lookup is asked again on each Run
        // until kLookupTimeoutMs has passed since Start.
        if (!m_pHostEntry)
        {
            if (!m_pHostName)
            {
                QV_DEBUG_OUT("OrvaltSocket::Run(): no host to connect to\n");
                m_state = kStateError;
                return;
            }
            m_pHostEntry = GetHostByName(m_pHostName);
            if (!m_pHostEntry)
            {
                // The unsigned difference stays right when the clock wraps: from 4294967290 to 10
                // it gives 16.
                if (Now() - m_nLookupStart < kLookupTimeoutMs)
                    return;
                QV_DEBUG_OUT("OrvaltSocket::Run(): host not resolved in %d ms\n",
                             static_cast<int>(kLookupTimeoutMs));
                m_nLookupBusy = 0;
                m_state = kStateError;
                return;
            }
        }
        if (CreateSocket())
            m_state = kStateConnecting;
        return;

    case kStateConnecting:
    {
        // Connect has three outcomes here: 1 is connected, 0 with the step at kConnectInProgress
        // means try again on the next Run, and everything else, also 0 with another step, ends the
        // exchange.
        const int connected = Connect();
        if (connected == 1)
        {
            m_nBytesSent = 0;
            m_nConnectedTime = Now();
            m_nConnectStep = kConnectNotStarted;
            m_state = kStateSending;
        }
        else if (connected != 0 || m_nConnectStep != kConnectInProgress)
        {
            CloseSocket();
            m_state = kStateError;
            m_nConnectStep = kConnectNotStarted;
        }
        return;
    }

    case kStateSending:
        RunSend();
        return;

    case kStateReceiving:
        RunReceive();
        return;

    // A body completed by RunReceive is handed over on the next Run, not in the call that received
    // its last bytes.
    case kStateBodyComplete:
        Deliver();
        return;

    case kStateDone:
        return;

    // Idle, cancelled and error have no case of their own and end here: the call is logged and
    // changes nothing.
    default:
        QV_DEBUG_OUT("OrvaltSocket::Run(): m_state is %d, quit Run()!!\n", m_state);
        return;
    }
}

void OrvaltSocket::RunSend()
{
    const int ready = Select(XSOCKET_SELECT_WRITE);
    if (ready < 0)
    {
        Fail("select before sending failed");
        return;
    }
    if (ready == 0)
        return;
    // Length and data are asked for again on each step, and m_nBytesSent is an offset into them,
    // so the observer must keep the request unchanged until it is sent whole. A length that has
    // shrunk below that offset fails the exchange.
    const int length = m_pObserver ? m_pObserver->GetRequestLength() : 0;
    const char* data = m_pObserver ? m_pObserver->GetRequestData() : nullptr;
    if (!data || length < 0 || m_nBytesSent > length)
    {
        Fail("no request to send");
        return;
    }
    const int left = length - m_nBytesSent;
    if (left > 0)
    {
        // One Send per Run, of at most kMaxBytesPerStep bytes: a request two and a half times that
        // size needs three calls or more. A short send just leaves the rest for the next one.
        const int sent = Send(data + m_nBytesSent, left < kMaxBytesPerStep ? left : kMaxBytesPerStep);
        if (sent < 0)
        {
            Fail("send failed");
            return;
        }
        m_nBytesSent += sent;
    }
    if (m_nBytesSent < length)
        return;
    m_reply.clear();
    m_bHeaderPending = true;
    m_bLengthKnown = false;
    m_bChunked = false;
    m_nContentLength = -1;
    m_nStatusCode = 0;
    m_nSentTime = Now();
    m_state = kStateReceiving;
}

void OrvaltSocket::RunReceive()
{
    if (Select(XSOCKET_SELECT_READ) < 1)
        return; // a failing select counts as nothing to read
    std::memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    const int received = Recv(m_recvBuffer, kMaxBytesPerStep);
    if (received < 0)
    {
        Fail("receive failed");
        // Earlier steps may have reported a length for the partial body that Fail has just
        // dropped, so it is set back to 0.
        if (m_pObserver)
            m_pObserver->SetResponseLen(0);
        return;
    }
    if (received == 0)
    {
        // The server closed the connection: the body is what came.
        if (m_bHeaderPending)
            m_reply.clear(); // no whole header: no body
        else if (m_bChunked)
            ParseChunkedContent();
        Deliver();
        return;
    }
    // Tested before the append, so m_reply never grows past the limit. Until the header is cut
    // off, its bytes count too.
    if (m_reply.size() + static_cast<size_t>(received) > orvalt_http::kMaxReplyBytes)
    {
        Fail("reply too large");
        return;
    }
    m_reply.append(m_recvBuffer, static_cast<size_t>(received));
    if (m_bHeaderPending)
    {
        // The search covers the whole text received so far, because the blank line may be split
        // between two receives.
        const size_t end = m_reply.find(kHeaderEnd, 1);
        if (end == std::string::npos)
            return; // wait for the rest of the header
        const orvalt_http::ReplyHeader header = orvalt_http::ParseReplyHeader(m_reply.data(), end);
        m_bChunked = header.chunked;
        m_nStatusCode = header.status;
        // A chunked reply ignores any announced length. With neither, m_bLengthKnown stays false
        // and the body ends when the server closes the connection.
        if (!m_bChunked && header.contentLength >= 0)
        {
            // Compared as long long before the cast to int below, which could otherwise cut a huge
            // value down to a plausible one.
            if (header.contentLength > static_cast<long long>(orvalt_http::kMaxReplyBytes))
            {
                Fail("announced reply too large");
                return;
            }
            m_nContentLength = static_cast<int>(header.contentLength);
            m_bLengthKnown = true;
        }
        // Only the header and its blank line go: with end at 100, 104 bytes are erased. What the
        // same receive brought after them is the start of the body.
        m_reply.erase(0, end + kHeaderEndLength);
        m_bHeaderPending = false;
    }
    if (m_pObserver)
        m_pObserver->SetResponseLen(static_cast<int>(m_reply.size()));
    if (m_bChunked)
    {
        // The null output makes this a test only; the coded text must stay in m_reply until it is
        // whole, because each further receive appends to it and tests it again from the start.
        const orvalt_http::ChunkedState coding =
            orvalt_http::DecodeChunked(m_reply.data(), m_reply.size(), nullptr);
        if (coding == orvalt_http::ChunkedState::kTooLarge)
        {
            Fail("chunked reply too large");
            return;
        }
        if (coding == orvalt_http::ChunkedState::kIncomplete)
            return;
        // A malformed chunk does not fail the exchange: it is logged, and the reply is decoded and
        // delivered like a complete one.
        if (coding == orvalt_http::ChunkedState::kMalformed)
            QV_DEBUG_OUT("OrvaltSocket::Run(): malformed chunk after %d bytes\n",
                         static_cast<int>(m_reply.size()));
        ParseChunkedContent();
        m_state = kStateBodyComplete;
    }
    else if (m_bLengthKnown && m_reply.size() >= static_cast<size_t>(m_nContentLength))
    {
        m_reply.resize(static_cast<size_t>(m_nContentLength)); // bytes past the length are not the body's
        m_state = kStateBodyComplete;
    }
}

bool OrvaltSocket::ParseChunkedContent()
{
    // Decoding writes into m_reply, so the coded text has to be moved out of the way first.
    const std::string coded = m_reply;
    m_reply.clear();
    return orvalt_http::DecodeChunked(coded.data(), coded.size(), &m_reply) ==
           orvalt_http::ChunkedState::kComplete;
}

void OrvaltSocket::Deliver()
{
    CloseSocket();
    // The observer gets a pointer into m_reply, which is cleared right after, so it must copy what
    // it wants to keep. For an empty body the pointer still refers to a terminator and the length
    // is 0.
    if (m_pObserver)
        m_pObserver->SetResponseData(&m_reply[0], static_cast<int>(m_reply.size()));
    m_reply.clear();
    m_state = kStateDone;
}

void OrvaltSocket::Fail(const char* why)
{
    // Logged before the state changes, so the line shows the state in which it failed.
    QV_DEBUG_OUT("OrvaltSocket::Run(): %s in state %d\n", why, m_state);
    CloseSocket();
    m_reply.clear();
    m_state = kStateError;
}

void OrvaltSocket::Cancel()
{
    // A finished or failed exchange keeps its state, so IsErrorOccurred still answers 1 when
    // Cancel comes after an error. The observer is not told of a cancel.
    if (m_state == kStateIdle || m_state == kStateDone || m_state == kStateError)
        return;
    m_state = kStateCancelled;
    m_nConnectStep = kConnectNotStarted;
    CloseSocket();
    m_reply.clear();
}

int OrvaltSocket::IsInProgress()
{
    // Relies on the numeric order of the states: every state from resolving to body complete must
    // lie between these two, and idle, done, error and cancelled outside them.
    return m_state >= kStateResolving && m_state <= kStateBodyComplete ? 1 : 0;
}

int OrvaltSocket::IsErrorOccurred()
{
    return m_state == kStateError ? 1 : 0;
}
