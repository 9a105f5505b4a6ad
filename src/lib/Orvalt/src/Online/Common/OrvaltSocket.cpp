#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstring>

namespace
{
constexpr int kStateResolving = 1;
constexpr int kStateLastBusy = 5; // states 1..5 are a request in progress
constexpr int kStateDone = 6;
} // namespace

OrvaltSocket::OrvaltSocket(const char* host, int port, OrvaltSocketObserver* observer)
    : m_state(kStateIdle), m_socket(-1), m_pHostEntry(nullptr), m_nPort(port),
      m_pHostName(QV_API_STRNEW(host)), m_pObserver(observer), m_recvBuffer(), m_nSocketType(0),
      m_pAcceptIP(nullptr), m_nAcceptPort(0), m_bHeaderPending(false), m_bLengthKnown(false),
      m_nContentLength(-1), m_nBytesSent(0), m_nConnectedTime(0), m_nSentTime(0),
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
    char* copy = QV_API_STRNEW(text);
    delete[] m_pAcceptIP;
    m_pAcceptIP = copy;
}

void OrvaltSocket::Start()
{
    std::memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    m_pHostEntry = nullptr;
    // A request that did not finish may still hold its descriptor.
    CloseSocket();
    m_state = kStateResolving;
}

void OrvaltSocket::Run()
{
    if (m_state == kStateIdle || m_state == kStateError || m_state == kStateCancelled)
        QV_DEBUG_OUT("OrvaltSocket::Run(): m_state is %d, quit Run()!!\n", m_state);
}

void OrvaltSocket::Cancel()
{
    if (m_state == kStateIdle || m_state == kStateDone || m_state == kStateError)
        return;
    m_state = kStateCancelled;
    m_nConnectStep = kConnectNotStarted;
    CloseSocket();
}

int OrvaltSocket::IsInProgress()
{
    return m_state >= kStateResolving && m_state <= kStateLastBusy ? 1 : 0;
}

int OrvaltSocket::IsErrorOccurred()
{
    return m_state == kStateError ? 1 : 0;
}
