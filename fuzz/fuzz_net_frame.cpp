// libFuzzer target of the local-network transport's receive paths: the join
// socket, discovery, the join answer, the data-frame parser and the system
// messages (HandlePacket). The first byte picks the role: 0 a host with one
// joined client, 1 a searching and joining client, 2 a joined client. The rest
// is a list of datagrams, each a flags byte (bit 0: from a stranger's address),
// a 16-bit little-endian length and the bytes; they are handed, in order, to
// whichever socket the manager reads next.
#include "network/NetworkListener.h"
#include "network/NetworkManagerWLAN.h"
#include "network/Packet.h"
#include "platform/UdpSocketLayer.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace
{

constexpr uint32_t kPeer = 0x0A000002;     // 10.0.0.2
constexpr uint32_t kStranger = 0x0A000063; // 10.0.0.99

struct Scripted
{
    uint32_t from;
    std::vector<uint8_t> bytes;
};

class ScriptedSockets final : public platform::UdpSocketLayer
{
public:
    std::deque<Scripted> script;

    int Open() override { return m_next++; }
    bool Bind(int, const platform::UdpEndpoint&) override { return true; }
    bool EnableBroadcast(int) override { return true; }
    bool EnableAddressReuse(int) override { return true; }
    int SendTo(int, const void*, int length, const platform::UdpEndpoint&) override { return length; }
    int Poll(int socket) override { return socket < 0 ? -1 : (script.empty() ? 0 : 1); }
    int ReceiveFrom(int, void* buffer, int capacity, platform::UdpEndpoint* from) override
    {
        if (script.empty())
            return -1;
        Scripted d = std::move(script.front());
        script.pop_front();
        const int n = static_cast<int>(d.bytes.size());
        if (n > 0)
            std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(n < capacity ? n : capacity));
        if (from)
        {
            from->address = d.from;
            from->port = 14367;
        }
        return n;
    }
    void Close(int) override {}
    bool GetHostName(char* out, int size) override
    {
        std::strncpy(out, "fuzz", static_cast<size_t>(size - 1));
        out[size - 1] = '\0';
        return true;
    }

private:
    int m_next = 3;
};

// Reads every game message the way a race would.
void DrainGameMessages(NetworkManager& net)
{
    while (Packet* p = net.RecvPacket())
    {
        p->SetCursor(0);
        volatile unsigned v = p->ReadU8() + p->ReadU32() + static_cast<unsigned>(p->GetSender());
        (void)v;
        delete p;
    }
}

std::vector<uint8_t> Accept(uint32_t slot)
{
    return {3, 0, static_cast<uint8_t>(slot), 0, 0, 0};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int role = data[0] % 3;
    std::deque<Scripted> fuzzed;
    size_t pos = 1;
    while (pos + 3 <= size)
    {
        const uint32_t from = (data[pos] & 1) ? kStranger : kPeer;
        size_t n = static_cast<size_t>(data[pos + 1] | data[pos + 2] << 8);
        pos += 3;
        if (n > size - pos)
            n = size - pos;
        fuzzed.push_back({from, std::vector<uint8_t>(data + pos, data + pos + n)});
        pos += n;
    }

    ScriptedSockets sockets;
    NetworkListener quiet;
    NetworkManagerWLAN net(sockets);
    net.RegisterListener(&quiet);
    unsigned char game[39] = {'h', 0};
    game[34] = 3; // laps
    game[35] = 1;
    game[36] = 6;
    const std::vector<uint8_t> discovery = [&]
    {
        std::vector<uint8_t> d = {0, 0xC8, 0x4D, 0, 0};
        d.insert(d.end(), game, game + sizeof(game));
        return d;
    }();

    if (role == 0)
    {
        net.SetGameInfo(game, sizeof(game), false);
        if (!net.StartServer(true, true))
            return 0;
        std::vector<uint8_t> join(33, 'j');
        join[0] = 1;
        sockets.script.push_back({kPeer, join});
        net.Update(20);
    }
    else
    {
        net.StartClient();
        net.StartServerSearch(nullptr);
        if (role == 2)
        {
            sockets.script.push_back({kPeer, discovery});
            net.Update(20);
            net.EndServerSearch();
            net.ConnectToServer(0);
            sockets.script.push_back({kPeer, Accept(1)});
            net.Update(20);
        }
    }
    sockets.script = std::move(fuzzed);
    for (int i = 0; i < 200 && !sockets.script.empty(); ++i)
    {
        net.Update(20);
        DrainGameMessages(net);
        if (net.m_nState == NetworkManager::STATE_SEARCHING && net.GetServerInfoCount() > 0)
        {
            net.EndServerSearch();
            net.ConnectToServer(0);
        }
    }
    net.Update(1000); // one keep-alive tick builds frames of whatever was queued
    return 0;
}
