// An in-memory IPv4 UDP network for the network tests: devices with their own
// addresses, sockets bound to ports, broadcasts to every device, and links that
// drop, duplicate and delay (so reorder) datagrams from a seeded random stream.
// Time only moves with Advance. Everything that was sent is kept for checks.
#pragma once

#include "platform/UdpSocketLayer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace nettest
{

struct Datagram
{
    platform::UdpEndpoint from;
    platform::UdpEndpoint to;
    std::vector<uint8_t> bytes;
};

struct LinkFaults
{
    double drop = 0;      // chance that a datagram is lost
    double duplicate = 0; // chance that it arrives twice
    int maxDelayMs = 0;   // each copy is delayed by 0..maxDelayMs, so later ones may overtake it
};

class MemoryUdpNetwork;

// One device: the socket layer a manager under test is given.
class MemoryUdpHost : public platform::UdpSocketLayer
{
public:
    MemoryUdpHost(MemoryUdpNetwork& network, uint32_t address, std::string hostName);

    int Open() override;
    bool Bind(int socket, const platform::UdpEndpoint& local) override;
    bool EnableBroadcast(int socket) override;
    bool EnableAddressReuse(int socket) override;
    int SendTo(int socket, const void* data, int length, const platform::UdpEndpoint& to) override;
    int Poll(int socket) override;
    int ReceiveFrom(int socket, void* buffer, int capacity, platform::UdpEndpoint* from) override;
    void Close(int socket) override;
    bool GetHostName(char* out, int size) override;

    uint32_t Address() const { return m_address; }
    // Sockets of this device that are open.
    int OpenSockets() const;
    // Whether some socket of this device is bound to the port.
    bool IsBound(int port) const;
    // While set, every receive fails.
    bool m_bFailReceives = false;

private:
    MemoryUdpNetwork& m_network;
    uint32_t m_address;
    std::string m_hostName;
};

class MemoryUdpNetwork
{
public:
    explicit MemoryUdpNetwork(uint32_t seed = 1) : m_random(seed) {}
    MemoryUdpNetwork(const MemoryUdpNetwork&) = delete;
    MemoryUdpNetwork& operator=(const MemoryUdpNetwork&) = delete;

    // A device with that address (host byte order); owned by the network.
    MemoryUdpHost& AddHost(uint32_t address, const std::string& hostName = "device");
    // Faults applied to every datagram sent from now on.
    void SetFaults(const LinkFaults& faults) { m_faults = faults; }
    // Moves time on; delayed datagrams whose time has come reach their sockets.
    void Advance(int ms);
    // Delivers at once, without faults, as if sent from `from`.
    void Inject(const platform::UdpEndpoint& from, const platform::UdpEndpoint& to,
                const std::vector<uint8_t>& bytes);
    // Every datagram handed to SendTo, in order, before any fault.
    const std::vector<Datagram>& Sent() const { return m_sent; }
    void ClearSent() { m_sent.clear(); }

private:
    friend class MemoryUdpHost;
    struct Socket
    {
        MemoryUdpHost* host = nullptr;
        int port = -1; // -1 unbound
        bool reuse = false;
        bool broadcast = false;
        std::deque<Datagram> queue;
    };
    struct InFlight
    {
        int due = 0; // ms on the network's clock
        long order = 0;
        Datagram datagram;
    };

    Socket* Find(int socket);
    const Socket* Find(int socket) const;
    bool PortFree(const MemoryUdpHost* host, int port, bool reuse) const;
    int Ephemeral(const MemoryUdpHost* host);
    void Route(const Datagram& d, bool faults);
    void Deliver(const Datagram& d);

    std::vector<std::unique_ptr<MemoryUdpHost>> m_hosts;
    std::map<int, Socket> m_sockets;
    int m_nextSocket = 3;
    int m_nextEphemeral = 40000;
    int m_now = 0;
    long m_order = 0;
    std::vector<InFlight> m_inFlight;
    std::vector<Datagram> m_sent;
    LinkFaults m_faults;
    std::mt19937 m_random;
};

// 10.0.0.n
constexpr uint32_t LanAddress(int n)
{
    return (10u << 24) | static_cast<uint32_t>(n);
}

} // namespace nettest
