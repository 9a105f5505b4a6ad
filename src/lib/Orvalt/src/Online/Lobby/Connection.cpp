#include "lib/Orvalt/src/Online/Lobby/Connection.h"

#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocketFactory.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Lobby/DefaultDataPacket.h"

#include <cerrno>
#include <cstring>

namespace
{
constexpr int kClearedAfterFrame = 128; // bytes of the receive buffer cleared after each frame
constexpr int kMaxByteLength = 255;     // what one length byte carries
constexpr int kMaxShortLength = 32767;  // what a 16-bit length carries
constexpr int kByteFrameMinimumBody = 1;

DataPacket* NewDefaultPacket(DataPacket* copyOf)
{
    return copyOf ? new DefaultDataPacket(copyOf) : new DefaultDataPacket;
}

const char* kSessionLogin = "gri";
const char* kSessionCreate = "grc";
const char* kSessionQuickGame = "gru";
const char* kSessionJoin = "grj";
const char* kSessionLeave = "grq";
const char* kSessionList = "grl";
const char* kSessionStart = "grs";
const char* kSessionFinish = "grf";
const char* kSessionUpdate = "gre";
const char* kSessionKickOut = "grk";
const char* kEstablishFirst = "sw";
const char* kEstablishSecond = "sr";
const char* kFinish = "sx";
const char* kKeepAlive = "ga";
constexpr unsigned char kListAll = 'a';
constexpr unsigned char kListByName = 'n';
constexpr unsigned char kListByData = 'd';

int Now()
{
    return static_cast<int>(QV_API_GET_TIME());
}

bool IsEmpty(const char* text)
{
    return !text || text[0] == '\0';
}
} // namespace

Connection::Connection(const char* host, int port)
    : m_iConnectState(kConnectNotStarted), m_iRequestTime(0), m_bConnected(false), m_RecvDataBuf(),
      m_SendDataBuf(), m_pSocket(OrvaltSocketFactory::GetSocket(host, port, nullptr)),
      m_pHost(QV_API_STRNEW(host)), m_iPort(port), m_pOutgoingHead(nullptr), m_pOutgoingTail(nullptr),
      m_pIncomingHead(nullptr), m_pIncomingTail(nullptr), m_iTimeOfLastSend(0), m_iTimeOfLastRequest(0),
      m_pRetryData(nullptr), m_pName(nullptr), m_iRecvDataBufLen(0), m_iNeedRecvDataLen(0),
      m_iRecvStep(kRecvStepHeader)
{
}

Connection::~Connection()
{
    disconnect();
    delete[] m_pHost;
    delete[] m_pName;
}

const Connection::FrameRules& Connection::Rules() const
{
    static const FrameRules s_rules = {1, kByteFrameMinimumBody, false, "Connection", &NewDefaultPacket};
    return s_rules;
}

DataPacket* Connection::NewPacket() const
{
    return Rules().newPacket(nullptr);
}

bool Connection::connect()
{
    switch (m_iConnectState)
    {
    case kConnectNotStarted:
        if (!m_pHost || m_iPort == 0 || !m_pSocket)
        {
            m_iConnectState = kConnectFailed;
            return false;
        }
        m_iConnectState = m_pSocket->CreateSocket() ? kConnecting : kConnectFailed;
        return false;
    case kConnecting:
        if (!m_pSocket)
        {
            m_iConnectState = kConnectFailed;
            return false;
        }
        // The socket's own name: the factory has split a "name:port" host.
        if (m_pSocket->ConnectByName(m_pSocket->m_pHostName) == 1)
        {
            m_bConnected = true;
            sendEstablishConnectionPackage();
            receiveDataLen();
            m_iTimeOfLastSend = Now();
            m_iConnectState = kConnected;
            if (m_pSocket)
                m_pSocket->m_nConnectStep = OrvaltSocket::kConnectNotStarted;
            return true;
        }
        if (m_pSocket->m_nConnectStep == OrvaltSocket::kConnectNotStarted ||
            m_pSocket->m_nConnectStep == OrvaltSocket::kConnectInProgress)
            return false;
        m_iConnectState = kConnectFailed;
        m_pSocket->m_nConnectStep = OrvaltSocket::kConnectNotStarted;
        return false;
    default:
        return false;
    }
}

void Connection::addOutgoingPacket(DataPacket* p)
{
    if (!p)
        return;
    if (!m_bConnected)
    {
        delete p;
        return;
    }
    Append(m_pOutgoingHead, m_pOutgoingTail, p);
    sendData();
}

DataPacket* Connection::getNextIncomingPacket()
{
    DataPacket* p = m_pIncomingHead;
    if (!p)
        return nullptr;
    m_pIncomingHead = p->getNextPacket();
    if (!m_pIncomingHead)
        m_pIncomingTail = nullptr;
    p->setNextPacket(nullptr);
    return p;
}

void Connection::addIncomingPacket(DataPacket* p)
{
    if (p)
        Append(m_pIncomingHead, m_pIncomingTail, p);
}

void Connection::Append(DataPacket*& head, DataPacket*& tail, DataPacket* p)
{
    p->setNextPacket(nullptr);
    if (tail)
        tail->setNextPacket(p);
    else
        head = p;
    tail = p;
}

int Connection::WriteFrame(DataPacket* p)
{
    const int length = p->getMessageLen();
    const unsigned char* body = p->getMessageBody();
    const unsigned char* frame = body;
    int frameLength = length;
    if (Rules().headerBytes == 1)
    {
        // One length byte: a longer body could not be framed without cutting the stream.
        if (length > kMaxByteLength)
            return 0;
        m_SendDataBuf[0] = static_cast<unsigned char>(length);
        if (length > 0)
            std::memcpy(m_SendDataBuf + 1, body, static_cast<size_t>(length));
        frame = m_SendDataBuf;
        frameLength = length + 1;
    }
    else if (length <= 0 || !body)
    {
        return 0; // never packed: nothing to send
    }
    // A blocking send may still take part of the message: go on until all is written.
    int sent = 0;
    while (sent < frameLength)
    {
        const int n = m_pSocket->Send(reinterpret_cast<const char*>(frame) + sent, frameLength - sent);
        if (n <= 0)
            return -1;
        sent += n;
    }
    return 1;
}

void Connection::sendData()
{
    while (m_pOutgoingHead)
    {
        if (!m_bConnected || !m_pSocket)
        {
            QV_DEBUG_OUT("sendData: PPP not open, disconnect.\n");
            disconnect();
            return;
        }
        const int ready = m_pSocket->Select(OrvaltSocket::XSOCKET_SELECT_WRITE);
        if (ready < 0)
        {
            QV_DEBUG_OUT("sendData: select error.\n");
            return;
        }
        if (ready == 0)
            return; // no room now: a later call sends it
        DataPacket* head = m_pOutgoingHead;
        const int written = WriteFrame(head);
        if (written < 0)
        {
            QV_DEBUG_OUT("%s::sendData: send failed, errno %d, disconnect.\n", Rules().className,
                         m_pSocket->GetLastError());
            disconnect();
            return;
        }
        if (written == 0)
            QV_DEBUG_OUT("%s::sendData: a message of %d bytes cannot be framed, dropped.\n", Rules().className,
                         head->getMessageLen());
        else
            m_iTimeOfLastSend = Now();
        m_pOutgoingHead = head->getNextPacket();
        if (!m_pOutgoingHead)
            m_pOutgoingTail = nullptr;
        delete head;
    }
}

bool Connection::ReadSome()
{
    if (!m_pSocket || m_pSocket->Select(OrvaltSocket::XSOCKET_SELECT_READ) < 0 || !m_pSocket->IsReadyForRW())
        return false;
    const int n = m_pSocket->Recv(reinterpret_cast<char*>(m_RecvDataBuf) + m_iRecvDataBufLen,
                                  m_iNeedRecvDataLen - m_iRecvDataBufLen);
    if (n < 0)
    {
        const int error = m_pSocket->GetLastError();
        if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK)
            return false; // try again on a later call
        QV_DEBUG_OUT("%s::receiveDataLen-- receive failed, errno %d, disconnect.\n", Rules().className, error);
        disconnect();
        return false;
    }
    if (n == 0)
    {
        QV_DEBUG_OUT("%s::receiveDataLen-- the peer closed the connection.\n", Rules().className);
        disconnect();
        return false;
    }
    m_iRecvDataBufLen += n;
    return true;
}

void Connection::receiveDataLen()
{
    if (m_pOutgoingHead)
        sendData();
    if (!m_pSocket)
        return;
    const FrameRules& rules = Rules();
    if (m_iRecvStep == kRecvStepHeader)
    {
        m_iNeedRecvDataLen = rules.headerBytes;
        if (m_iRecvDataBufLen == 0)
            std::memset(m_RecvDataBuf, 0, sizeof m_RecvDataBuf);
        if (!ReadSome() || m_iRecvDataBufLen < m_iNeedRecvDataLen)
            return;
        const int length = rules.headerBytes == 2 ? m_RecvDataBuf[0] << 8 | m_RecvDataBuf[1] : m_RecvDataBuf[0];
        if (length > kMaxFrameBody)
        {
            QV_DEBUG_OUT("%s::receiveDataLen-- error frame length = %d, disconnect.\n", rules.className, length);
            disconnect();
            return;
        }
        m_iRecvDataBufLen = 0;
        if (length == 0)
        {
            // Nothing to read for it (a read of 0 bytes would look like a close).
            QV_DEBUG_OUT("%s::receiveDataLen-- empty frame dropped.\n", rules.className);
            m_iNeedRecvDataLen = 0;
            return;
        }
        m_iNeedRecvDataLen = length;
        m_iRecvStep = kRecvStepBody;
    }
    else if (m_iRecvStep == kRecvStepBody)
    {
        if (!ReadSome() || m_iRecvDataBufLen < m_iNeedRecvDataLen)
            return;
        if (m_iNeedRecvDataLen < rules.minimumBody)
        {
            QV_DEBUG_OUT("%s::receiveDataLen-- frame of %d bytes too short, dropped.\n", rules.className,
                         m_iNeedRecvDataLen);
        }
        else
        {
            DataPacket* p = NewPacket();
            p->setMessageBody(m_RecvDataBuf, m_iNeedRecvDataLen); // at most 4096: always held
            addIncomingPacket(p);
        }
        std::memset(m_RecvDataBuf, 0, kClearedAfterFrame);
        ResetReceive();
    }
    else
    {
        QV_DEBUG_OUT("%s::receiveDataLen-- error m_iRecvStep = %d\n", rules.className, m_iRecvStep);
    }
}

void Connection::ResetReceive()
{
    m_iRecvDataBufLen = 0;
    m_iNeedRecvDataLen = 0;
    m_iRecvStep = kRecvStepHeader;
}

void Connection::SetRequestTime()
{
    m_iRequestTime = Now();
}

void Connection::SetTimeOfLastRequest()
{
    m_iTimeOfLastRequest = Now();
}

void Connection::saveRetryData(DataPacket* p)
{
    if (!p)
        return;
    delete m_pRetryData;
    m_pRetryData = Rules().newPacket(p);
    SetTimeOfLastRequest();
}

void Connection::sendRetryData()
{
    if (!m_pRetryData)
        return;
    addOutgoingPacket(Rules().newPacket(m_pRetryData));
    SetTimeOfLastRequest();
}

void Connection::cleanRetryData()
{
    delete m_pRetryData;
    m_pRetryData = nullptr;
}

bool Connection::KeepAliveDue() const
{
    return QV_API_GET_TIME() - static_cast<uint32_t>(m_iTimeOfLastSend) >= kKeepAliveAfterMs;
}

bool Connection::keepConnectionAlive()
{
    if (!KeepAliveDue())
        return false;
    return QueueMessage(NewSessionCommand(kKeepAlive), false);
}

void Connection::DeleteQueue(DataPacket*& head, DataPacket*& tail)
{
    while (head)
    {
        DataPacket* next = head->getNextPacket();
        delete head;
        head = next;
    }
    tail = nullptr;
}

void Connection::disconnect()
{
    m_bConnected = false;
    if (m_pSocket)
    {
        m_pSocket->CloseSocket();
        delete m_pSocket;
        m_pSocket = nullptr;
    }
    cleanRetryData();
    DeleteQueue(m_pIncomingHead, m_pIncomingTail);
    DeleteQueue(m_pOutgoingHead, m_pOutgoingTail);
    std::memset(m_RecvDataBuf, 0, sizeof m_RecvDataBuf);
    std::memset(m_SendDataBuf, 0, sizeof m_SendDataBuf);
    m_iRequestTime = 0;
    m_iTimeOfLastSend = 0;
    m_iTimeOfLastRequest = 0;
}

void Connection::setName(const char* name)
{
    delete[] m_pName;
    m_pName = QV_API_STRNEW(name);
}

bool Connection::QueueMessage(DataPacket* p, bool retryCopy)
{
    p->packMessage();
    if (retryCopy)
        saveRetryData(p);
    addOutgoingPacket(p);
    return true;
}

bool Connection::Refuse(const char* builder, const char* why) const
{
    QV_DEBUG_OUT("%s::%s: refused, %s\n", Rules().className, builder, why);
    return false;
}

bool Connection::Drop(DataPacket* p, const char* builder, const char* why) const
{
    delete p;
    return Refuse(builder, why);
}

bool Connection::QueueWithName(DataPacket* p, const char* builder, const char* name)
{
    if (IsEmpty(name))
        return Drop(p, builder, "no name");
    if (!AddSessionText(p, name, static_cast<int>(std::strlen(name))))
        return Drop(p, builder, "name too long");
    return QueueMessage(p, true);
}

DataPacket* Connection::NewSessionCommand(const char* letters) const
{
    DataPacket* p = NewPacket();
    for (const char* c = letters; *c; ++c)
        p->addByte(static_cast<unsigned char>(*c));
    return p;
}

bool Connection::AddSessionText(DataPacket* p, const char* text, int length) const
{
    if (!text || length < 0)
        length = 0;
    if (Rules().shortLengthTexts)
    {
        if (length > kMaxShortLength)
            return false;
        return length == 0 ? p->addShort(0) : p->addShortLenString(text, static_cast<short>(length));
    }
    if (length > kMaxByteLength)
        return false;
    return p->addByteLenString(text, static_cast<unsigned char>(length));
}

void Connection::sendEstablishConnectionPackage()
{
    ResetReceive();
    const int random = static_cast<int>(QV_API_GET_RANDOM(m_pName));
    QV_DEBUG_OUT("EstablishConnection random = %d\n", random);
    DataPacket* first = NewSessionCommand(kEstablishFirst);
    first->addInt(random);
    DataPacket* second = NewSessionCommand(kEstablishSecond);
    second->addInt(random);
    QueueMessage(first, false);
    QueueMessage(second, false);
    SetTimeOfLastRequest();
    SetRequestTime();
}

void Connection::sendFinishConnectionPackage()
{
    QueueMessage(NewSessionCommand(kFinish), false);
    SetTimeOfLastRequest();
    SetRequestTime();
}

bool Connection::sendLoginPackage(const char* user)
{
    // The user name is not logged.
    QV_DEBUG_OUT("%s::sendLoginPackage()\n", Rules().className);
    if (!QueueWithName(NewSessionCommand(kSessionLogin), "sendLoginPackage", user))
        return false;
    SetRequestTime();
    return true;
}

bool Connection::sendCreateSessionPackage(const char* name, const char* description, int length)
{
    if (IsEmpty(name))
        return Refuse("sendCreateSessionPackage", "no name");
    if (!description || length <= 0)
    {
        description = " ";
        length = 1;
    }
    DataPacket* p = NewSessionCommand(kSessionCreate);
    if (!AddSessionText(p, name, static_cast<int>(std::strlen(name))) || !AddSessionText(p, description, length))
        return Drop(p, "sendCreateSessionPackage", "text too long");
    return QueueMessage(p, true);
}

bool Connection::sendQuickGamePackage()
{
    return QueueMessage(NewSessionCommand(kSessionQuickGame), true);
}

bool Connection::sendJoinSessionPackage(const char* name)
{
    return QueueWithName(NewSessionCommand(kSessionJoin), "sendJoinSessionPackage", name);
}

bool Connection::sendLeaveSessionPackage()
{
    return QueueMessage(NewSessionCommand(kSessionLeave), true);
}

DataPacket* Connection::NewListSessions(unsigned char value, int number) const
{
    DataPacket* p = NewSessionCommand(kSessionList);
    p->addByte(value);
    p->addInt(number);
    return p;
}

bool Connection::sendListSessionsPackage(unsigned char value, int number)
{
    return QueueMessage(NewListSessions(value, number), true);
}

bool Connection::sendListSessionsAllPackage(unsigned char value, int number)
{
    DataPacket* p = NewListSessions(value, number);
    p->addByte(kListAll);
    return QueueMessage(p, true);
}

bool Connection::sendListSessionsByNamePackage(unsigned char value, int number, const char* name)
{
    DataPacket* p = NewListSessions(value, number);
    p->addByte(kListByName);
    return QueueWithName(p, "sendListSessionsByNamePackage", name);
}

bool Connection::sendListSessionsByDataPackage(unsigned char value, int number, const char* data, int length)
{
    DataPacket* p = NewListSessions(value, number);
    p->addByte(kListByData);
    if (!AddSessionText(p, data, length))
        return Drop(p, "sendListSessionsByDataPackage", "data too long");
    return QueueMessage(p, true);
}

bool Connection::sendStartGamePackage()
{
    return QueueMessage(NewSessionCommand(kSessionStart), true);
}

bool Connection::sendFinishGamePackage()
{
    return QueueMessage(NewSessionCommand(kSessionFinish), true);
}

bool Connection::sendUpdateSessionPackage(int value)
{
    DataPacket* p = NewSessionCommand(kSessionUpdate);
    p->addByte(static_cast<unsigned char>(value & 0xFF));
    return QueueMessage(p, true);
}

bool Connection::sendKickOutPlayerPackage(const char* name)
{
    return QueueWithName(NewSessionCommand(kSessionKickOut), "sendKickOutPlayerPackage", name);
}
