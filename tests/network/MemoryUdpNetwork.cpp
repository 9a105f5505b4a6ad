/*
 * Simulates UDP between devices inside one process. Each host works on the socket table of the
 * shared network and refuses handles opened by another host. SendTo records a datagram and gives
 * it to Route, which may lose, copy or delay it; Deliver then puts it in the queues of matching
 * sockets, where Poll and ReceiveFrom find it. Delayed copies wait in a list until Advance brings
 * the clock to their due time.
 */
#include "MemoryUdpNetwork.h"

#include <algorithm>
#include <cstring>

namespace nettest
{

// --- one device ---

MemoryUdpHost::MemoryUdpHost(MemoryUdpNetwork& network, uint32_t address, std::string hostName)
    : m_network(network), m_address(address), m_hostName(std::move(hostName))
{
}

// Handles come from one counter shared by all hosts, so a closed handle is not given out again and
// cannot reach a newer socket.
int MemoryUdpHost::Open()
{
    const int s = m_network.m_nextSocket++;
    m_network.m_sockets[s].host = this;
    return s;
}

bool MemoryUdpHost::Bind(int socket, const platform::UdpEndpoint& local)
{
    MemoryUdpNetwork::Socket* s = m_network.Find(socket);
    // A socket gets its port once. One that has already sent holds an ephemeral port, so binding
    // it afterwards fails too.
    if (!s || s->host != this || s->port >= 0)
        return false;
    if (local.address != platform::kUdpAnyAddress && local.address != m_address)
        return false;
    if (local.port == 0)
    {
        s->port = m_network.Ephemeral(this);
        return true;
    }
    if (!m_network.PortFree(this, local.port, s->reuse))
        return false;
    s->port = local.port;
    return true;
}

bool MemoryUdpHost::EnableBroadcast(int socket)
{
    MemoryUdpNetwork::Socket* s = m_network.Find(socket);
    if (!s || s->host != this)
        return false;
    s->broadcast = true;
    return true;
}

bool MemoryUdpHost::EnableAddressReuse(int socket)
{
    MemoryUdpNetwork::Socket* s = m_network.Find(socket);
    if (!s || s->host != this)
        return false;
    s->reuse = true;
    return true;
}

int MemoryUdpHost::SendTo(int socket, const void* data, int length, const platform::UdpEndpoint& to)
{
    MemoryUdpNetwork::Socket* s = m_network.Find(socket);
    if (!s || s->host != this || length < 0 || (!data && length > 0))
        return -1;
    if (to.address == platform::kUdpBroadcastAddress && !s->broadcast)
        return -1;
    // An unbound sender gets a port here and keeps it, so that replies to the datagram's source
    // can reach its queue.
    if (s->port < 0)
        s->port = m_network.Ephemeral(this);
    Datagram d;
    d.from.address = m_address;
    d.from.port = static_cast<uint16_t>(s->port);
    d.to = to;
    const auto* bytes = static_cast<const uint8_t*>(data);
    d.bytes.assign(bytes, bytes + length);
    m_network.m_sent.push_back(d);
    m_network.Route(d, true);
    return length;
}

int MemoryUdpHost::Poll(int socket)
{
    const MemoryUdpNetwork::Socket* s = m_network.Find(socket);
    if (!s || s->host != this)
        return -1;
    return s->queue.empty() ? 0 : 1;
}

int MemoryUdpHost::ReceiveFrom(int socket, void* buffer, int capacity, platform::UdpEndpoint* from)
{
    MemoryUdpNetwork::Socket* s = m_network.Find(socket);
    // An empty queue is an error, not a wait, so callers poll first. While m_bFailReceives is set
    // the queue is left alone, and its datagrams can be read once the flag is cleared.
    if (!s || s->host != this || s->queue.empty() || m_bFailReceives)
        return -1;
    Datagram d = std::move(s->queue.front());
    s->queue.pop_front();
    const int n = static_cast<int>(d.bytes.size());
    // The copy is cut to the buffer but the full length is returned: 100 bytes read with capacity
    // 60 fill 60, return 100, and the other 40 are gone.
    if (capacity > 0 && n > 0)
        std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(std::min(n, capacity)));
    if (from)
        *from = d.from;
    return n;
}

void MemoryUdpHost::Close(int socket)
{
    auto it = m_network.m_sockets.find(socket);
    if (it != m_network.m_sockets.end() && it->second.host == this)
        m_network.m_sockets.erase(it);
}

bool MemoryUdpHost::GetHostName(char* out, int size)
{
    if (!out || size < 1)
        return false;
    std::memset(out, 0, static_cast<size_t>(size));
    // At most size - 1 bytes are copied over the zeroed buffer, so the name stays terminated even
    // when cut.
    std::memcpy(out, m_hostName.data(), std::min(m_hostName.size(), static_cast<size_t>(size - 1)));
    return true;
}

int MemoryUdpHost::OpenSockets() const
{
    int n = 0;
    for (const auto& entry : m_network.m_sockets)
        n += entry.second.host == this ? 1 : 0;
    return n;
}

bool MemoryUdpHost::IsBound(int port) const
{
    for (const auto& entry : m_network.m_sockets)
        if (entry.second.host == this && entry.second.port == port)
            return true;
    return false;
}

// --- the network ---

MemoryUdpHost& MemoryUdpNetwork::AddHost(uint32_t address, const std::string& hostName)
{
    m_hosts.push_back(std::make_unique<MemoryUdpHost>(*this, address, hostName));
    return *m_hosts.back();
}

MemoryUdpNetwork::Socket* MemoryUdpNetwork::Find(int socket)
{
    auto it = m_sockets.find(socket);
    return it == m_sockets.end() ? nullptr : &it->second;
}

const MemoryUdpNetwork::Socket* MemoryUdpNetwork::Find(int socket) const
{
    auto it = m_sockets.find(socket);
    return it == m_sockets.end() ? nullptr : &it->second;
}

// Two sockets of one host share a port only when both have reuse set, so it must be enabled before
// Bind. Equal ports on different hosts do not clash.
bool MemoryUdpNetwork::PortFree(const MemoryUdpHost* host, int port, bool reuse) const
{
    for (const auto& entry : m_sockets)
        if (entry.second.host == host && entry.second.port == port && !(reuse && entry.second.reuse))
            return false;
    return true;
}

int MemoryUdpNetwork::Ephemeral(const MemoryUdpHost* host)
{
    // Asking without reuse keeps an ephemeral port from being one that another socket of the host
    // already holds.
    while (!PortFree(host, m_nextEphemeral, false))
        ++m_nextEphemeral;
    return m_nextEphemeral++;
}

void MemoryUdpNetwork::Route(const Datagram& d, bool faults)
{
    if (!faults)
    {
        Deliver(d);
        return;
    }
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The draw lies in [0, 1), so a drop of 0 loses nothing and a drop of 1 loses everything.
    if (chance(m_random) < m_faults.drop)
        return;
    const int copies = chance(m_random) < m_faults.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i)
    {
        // Each copy draws its own delay. With a maximum of 50, copies drawn at 40 and 10 arrive in
        // reverse order.
        const int delay = m_faults.maxDelayMs > 0
                              ? std::uniform_int_distribution<int>(0, m_faults.maxDelayMs)(m_random)
                              : 0;
        if (delay == 0)
            Deliver(d);
        else
            m_inFlight.push_back({m_now + delay, m_order++, d});
    }
}

// Sockets are visited in handle order, so a unicast to a shared port goes to the lowest handle. A
// broadcast reaches each socket on the port, the sender's own included. Without a match the
// datagram vanishes silently, as in UDP.
void MemoryUdpNetwork::Deliver(const Datagram& d)
{
    const bool broadcast = d.to.address == platform::kUdpBroadcastAddress;
    for (auto& entry : m_sockets)
    {
        Socket& s = entry.second;
        if (s.port != d.to.port)
            continue;
        if (!broadcast && s.host->Address() != d.to.address)
            continue;
        s.queue.push_back(d);
        if (!broadcast)
            return; // one receiver for a unicast
    }
}

void MemoryUdpNetwork::Advance(int ms)
{
    m_now += ms;
    std::vector<InFlight> due;
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();)
    {
        if (it->due <= m_now)
        {
            due.push_back(std::move(*it));
            it = m_inFlight.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // One large step can release many datagrams, so they are put back in time order: after
    // Advance(100), one due at 30 precedes one due at 70. Equal times fall back to the sending
    // order, which keeps runs repeatable.
    std::sort(due.begin(), due.end(),
              [](const InFlight& a, const InFlight& b)
              { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (const InFlight& f : due)
        Deliver(f.datagram);
}

void MemoryUdpNetwork::Inject(const platform::UdpEndpoint& from, const platform::UdpEndpoint& to,
                              const std::vector<uint8_t>& bytes)
{
    Datagram d;
    d.from = from;
    d.to = to;
    d.bytes = bytes;
    Route(d, false);
}

} // namespace nettest
