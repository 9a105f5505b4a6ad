// libFuzzer target of the online transport: the input is a run of records,
// each a kind byte, a 16-bit length and that many bytes. Kinds 0-7 hand the
// bytes to the transport as a lobby payload (a join reply, a list reply, the
// pushes 17, 47, 38, 41, 21 and 32, and the game server push 50, which moves
// it to the relay), kind 8 as a datagram from the relay, kind 9 as one from a
// stranger; every record is followed by one update. Nothing is sent anywhere:
// the socket layer is a stand-in that holds the queued datagrams.
#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPLobby.h"
#include "network/NetworkManagerOnline.h"
#include "network/Packet.h"
#include "platform/LogSink.h"
#include "platform/UdpSocketLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace
{

constexpr uint32_t kRelay = 0x0A000009u;
constexpr uint16_t kRelayPort = 7777;

class HeldSockets final : public platform::UdpSocketLayer
{
public:
    int Open() override { return 5; }
    bool Bind(int, const platform::UdpEndpoint&) override { return true; }
    bool EnableBroadcast(int) override { return true; }
    bool EnableAddressReuse(int) override { return true; }
    int SendTo(int, const void*, int length, const platform::UdpEndpoint&) override { return length; }
    int Poll(int) override { return queue.empty() ? 0 : 1; }
    int ReceiveFrom(int, void* buffer, int capacity, platform::UdpEndpoint* from) override
    {
        if (queue.empty())
            return -1;
        const Held h = queue.front();
        queue.pop_front();
        const int n = static_cast<int>(h.bytes.size());
        std::memcpy(buffer, h.bytes.data(), static_cast<size_t>(n < capacity ? n : capacity));
        if (from)
            *from = h.from;
        return n;
    }
    void Close(int) override {}
    bool GetHostName(char* out, int size) override
    {
        std::strncpy(out, "fuzz", static_cast<size_t>(size));
        out[size - 1] = '\0';
        return true;
    }
    struct Held
    {
        platform::UdpEndpoint from;
        std::vector<uint8_t> bytes;
    };
    std::deque<Held> queue;
};

// No component at all: only the transport's own reading runs.
class NoComponents final : public OnlineComponentFactory
{
public:
    std::unique_ptr<OrvaltSereverConfig> MakeServerConfig() override { return nullptr; }
    std::unique_ptr<OrvaltLogin> MakeLogin() override { return nullptr; }
    std::unique_ptr<OrvaltUser> MakeUser() override { return nullptr; }
    std::unique_ptr<OrvaltUserFriend> MakeFriends() override { return nullptr; }
    std::unique_ptr<OrvaltMessage> MakeMessage() override { return nullptr; }
    std::unique_ptr<OrvaltLeaderboard> MakeLeaderboard() override { return nullptr; }
    std::unique_ptr<OrvaltMPLobby> MakeLobby(OrvaltMPBaseObserver*, char*) override { return nullptr; }
};

constexpr int kPushes[] = {17, 47, 38, 41, 21, 32, 50};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Refused payloads log a line each; the lines are dropped.
    static const bool quiet = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)quiet;
    HeldSockets sockets;
    NoComponents factory;
    NetworkManagerOnline net(sockets, factory);
    net.m_nState = NetworkManager::STATE_LOGGED_IN;
    size_t at = 0;
    while (at + 3 <= size)
    {
        const int kind = data[at] % 10;
        size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        if (length > size - at)
            length = size - at;
        const uint8_t* bytes = data + at;
        at += length;
        if (kind <= 7)
        {
            DataPacketLobby packet;
            if (!packet.setMessageBody(bytes, static_cast<int>(length)))
                continue;
            if (kind == 0)
            {
                net.m_nState = NetworkManager::STATE_JOINING;
                net.OnMPJoinSessionSuccess(&packet);
            }
            else if (kind == 1)
            {
                net.StartServerSearch(nullptr);
                net.OnMPListSessionSuccessWithGameParam(&packet);
                net.EndServerSearch();
            }
            else
            {
                net.OnMPProcessPushMessages(&packet, kPushes[kind - 2]);
            }
        }
        else
        {
            HeldSockets::Held h;
            h.from.address = kind == 8 ? kRelay : kRelay + 1;
            h.from.port = kRelayPort;
            h.bytes.assign(bytes, bytes + length);
            sockets.queue.push_back(h);
        }
        net.Update(16);
        for (int slot = 0; slot < NetworkManager::kMaxPlayers; ++slot)
        {
            const NetPlayerSlot& p = net.GetPlayerSlot(slot);
            if (strnlen(p.name, sizeof(p.name)) >= sizeof(p.name))
                __builtin_trap();
        }
        while (Packet* p = net.RecvPacket())
            delete p;
        if (net.m_nState == NetworkManager::STATE_IDLE)
            net.m_nState = NetworkManager::STATE_LOGGED_IN;
    }
    return 0;
}
