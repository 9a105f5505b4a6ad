// An address of a peer: its IP text with a TCP, a UDP and a broadcast port.
#pragma once

class XIPAddress
{
public:
    // "host:port": the IP text before the first ':', the number after it as
    // both the TCP and the UDP port; broadcast port 0. Null, or text without
    // ':': no IP, every port 0.
    explicit XIPAddress(const char* text);
    // A copy of other (null: empty).
    explicit XIPAddress(const XIPAddress* other);
    XIPAddress(const XIPAddress&) = delete;
    XIPAddress& operator=(const XIPAddress&) = delete;
    ~XIPAddress();

    const char* getIP() const { return m_pIP; }
    // Replaces the owned copy (null clears it).
    void setIP(const char* ip);
    int getTcpPort() const { return m_iTcpPort; }
    void setTcpPort(int port) { m_iTcpPort = port; }
    int getUdpPort() const { return m_iUdpPort; }
    void setUdpPort(int port) { m_iUdpPort = port; }
    int getBroadcastPort() const { return m_iBroadcastPort; }
    void setBroadcastPort(int port) { m_iBroadcastPort = port; }

    // True for "10.", "172.16." to "172.31." and "192.168." addresses.
    bool IsPrivateAddress() const;

private:
    char* m_pIP;          // owned (new[]), or null
    int m_iTcpPort;
    int m_iUdpPort;
    int m_iBroadcastPort;
};
