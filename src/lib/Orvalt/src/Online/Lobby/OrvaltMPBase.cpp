/*
 * Keeps the state that the lobby client shares between its request methods and its getters: user
 * name, host and port, error code and error text. It also drives the plain session connection.
 * Requests set the error code to -1 while a reply is outstanding, or call the observer at once
 * when the lobby state leaves nothing to send. Disconnecting goes through the pure virtual
 * mpDisconnect, so a subclass decides how the link is closed.
 */
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBase.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Lobby/Connection.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBaseObserver.h"

#include <cstdlib>
#include <cstring>
#include <string>

OrvaltMPBase::OrvaltMPBase(OrvaltMPBaseObserver* observer)
    : m_UserName(), m_pObserver(observer), m_iGameId(0), m_pErrMsg(nullptr), m_iErrCode(kErrorNone),
      m_pHost(nullptr), m_iPort(0), m_LobbyState(kStateNotConnected), m_iConnectStep(kStepNone)
{
}

// Defined here, where Connection and DataPacket are complete types, because the header only
// forward-declares them and unique_ptr needs the full type to delete.
OrvaltMPBase::~OrvaltMPBase()
{
    m_pCurrentPacket.reset();
    delete[] m_pErrMsg;
    delete[] m_pHost;
}

void OrvaltMPBase::SetUserName(const char* name)
{
    // The buffer is cleared first, so the 63-character copy stays terminated; name must therefore
    // not point into m_UserName.
    std::memset(m_UserName, 0, sizeof(m_UserName));
    if (name)
        std::strncpy(m_UserName, name, sizeof(m_UserName) - 1);
}

void OrvaltMPBase::SetHostAndPort(const char* hostAndPort)
{
    delete[] m_pHost;
    m_pHost = nullptr;
    m_iPort = 0;
    const char* colon = hostAndPort ? std::strchr(hostAndPort, ':') : nullptr;
    if (!colon)
        return;
    m_pHost = QV_API_STRNEW(std::string(hostAndPort, static_cast<size_t>(colon - hostAndPort)).c_str());
    // "host:7000" gives port 7000; "host:70000" is out of range and gives port 0 while the host is
    // kept.
    const long port = std::strtol(colon + 1, nullptr, 10);
    m_iPort = port > 0 && port <= 65535 ? static_cast<int>(port) : 0;
}

void OrvaltMPBase::mpSendEstablishConnection()
{
    if (m_LobbyState != kStateNotConnected)
    {
        m_iErrCode = kErrorNone;
        if (m_pObserver)
            m_pObserver->OnMPEstablishConnectionSuccess();
        return;
    }
    if (m_pConnection)
    {
        mpDisconnect();
        m_pConnection.reset();
    }
    m_iErrCode = kErrorInFlight;
    m_pConnection = std::make_unique<Connection>(m_pHost, m_iPort);
    m_pConnection->setName(m_UserName);
    m_iConnectStep = kStepConnecting;
}

int OrvaltMPBase::mpPrepareGameData()
{
    return 0;
}

void OrvaltMPBase::mpSendDisconnect()
{
    if (m_pConnection && m_pConnection->isConnected())
    {
        m_pConnection->sendFinishConnectionPackage();
        return;
    }
    mpDisconnect();
    if (m_pObserver)
        m_pObserver->OnMPDisconnectSuccess();
}

// Empty defaults: without an override these requests send nothing and do not call the observer.
void OrvaltMPBase::mpSendKickOutPlayer(char*) {}
void OrvaltMPBase::mpSendKickOutPlayer(unsigned short*) {}
void OrvaltMPBase::mpSendLeaveGame() {}
void OrvaltMPBase::mpSendStartGame() {}
void OrvaltMPBase::mpSendFinishGame() {}
void OrvaltMPBase::mpSendUPnPPortMapping() {}
void OrvaltMPBase::mpProcessPushMessages() {}

void OrvaltMPBase::mpSendLogin(char* name)
{
    if (m_LobbyState != kStateConnected)
    {
        m_iErrCode = kErrorNone;
        if (m_pObserver)
            m_pObserver->OnMPLoginSuccess(nullptr);
        return;
    }
    const std::string nickname = name ? std::string(name, strnlen(name, kMaxLoginNameLength)) : std::string();
    QV_DEBUG_OUT("OrvaltMPbyP2P::mpLoginNickname %s\n", nickname.c_str());
    m_iErrCode = kErrorInFlight;
    if (m_pConnection)
        m_pConnection->sendLoginPackage(nickname.c_str());
}

void OrvaltMPBase::setErrMsg(char* text)
{
    // Copied before the old text is freed, so text may be the current m_pErrMsg.
    char* copy = QV_API_STRNEW(text);
    delete[] m_pErrMsg;
    m_pErrMsg = copy;
}

void OrvaltMPBase::setErrMsg()
{
    delete[] m_pErrMsg;
    m_pErrMsg = nullptr;
    if (!m_pCurrentPacket)
        return;
    const int length = m_pCurrentPacket->getMessageLen();
    const unsigned char* body = m_pCurrentPacket->getMessageBody();
    if (length < 0 || !body)
        return;
    // The extra zeroed byte terminates the text: a body of 5 bytes takes 6, and an empty body
    // gives "" and not null.
    m_pErrMsg = new char[static_cast<size_t>(length) + 1]();
    std::memcpy(m_pErrMsg, body, static_cast<size_t>(length));
}
