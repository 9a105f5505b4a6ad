#include "lib/Orvalt/src/Online/Lobby/XIPAddress.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstdlib>
#include <cstring>
#include <string>

XIPAddress::XIPAddress(const char* text) : m_pIP(nullptr), m_iTcpPort(0), m_iUdpPort(0), m_iBroadcastPort(0)
{
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon)
        return;
    setIP(std::string(text, static_cast<size_t>(colon - text)).c_str());
    m_iTcpPort = m_iUdpPort = std::atoi(colon + 1);
}

XIPAddress::XIPAddress(const XIPAddress* other)
    : m_pIP(nullptr), m_iTcpPort(0), m_iUdpPort(0), m_iBroadcastPort(0)
{
    if (!other)
        return;
    setIP(other->m_pIP);
    m_iTcpPort = other->m_iTcpPort;
    m_iUdpPort = other->m_iUdpPort;
    m_iBroadcastPort = other->m_iBroadcastPort;
}

XIPAddress::~XIPAddress()
{
    delete[] m_pIP;
}

void XIPAddress::setIP(const char* ip)
{
    char* copy = QV_API_STRNEW(ip);
    delete[] m_pIP;
    m_pIP = copy;
}

bool XIPAddress::IsPrivateAddress() const
{
    if (!m_pIP)
        return false;
    if (std::strncmp(m_pIP, "10.", 3) == 0 || std::strncmp(m_pIP, "192.168.", 8) == 0)
        return true;
    if (std::strncmp(m_pIP, "172.", 4) != 0)
        return false;
    const int second = std::atoi(m_pIP + 4);
    return second >= 16 && second <= 31;
}
