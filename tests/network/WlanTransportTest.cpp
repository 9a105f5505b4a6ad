// The local-network transport between managers on the in-memory network:
// discovery, joining, the reliable framing under loss, duplication and
// reordering, unreliable messages, time-outs and error codes, checks of
// senders and of the join answers, and sockets released on leaving.
#include "network/NetworkManagerWLAN.h"

#include "ListenerEvents.h"
#include "MemoryUdpNetwork.h"
#include "NetDatagramWriter.h"
#include "app/AppLog.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using nettest::Datagram;
using nettest::LanAddress;
using nettest::ListenerEvents;
using nettest::MemoryUdpHost;
using nettest::MemoryUdpNetwork;
using ::testing::ElementsAre;

namespace
{

// One step of simulated time: 50 steps make a second. Time-outs are noticed only on a step, which
// is why the upper bounds in the tests allow an extra kStepMs.
constexpr int kStepMs = 20;

platform::UdpEndpoint At(uint32_t address, int port)
{
    platform::UdpEndpoint e;
    e.address = address;
    e.port = static_cast<uint16_t>(port);
    return e;
}

// The messages inside a data frame, as written on the wire.
std::vector<std::vector<uint8_t>> FrameMessages(const std::vector<uint8_t>& d)
{
    // Returns the payloads without their entry headers. A datagram that is too short or does not
    // start with type 12 gives an empty list, so callers can pass whatever was sent.
    std::vector<std::vector<uint8_t>> messages;
    if (d.size() < 5 || d[0] != 12)
        return messages;
    // The frame header takes 5 bytes, and each entry then has a 6-byte header that begins with its
    // payload length.
    size_t pos = 5;
    while (pos + 6 <= d.size())
    {
        // The length is little-endian: bytes 0x2C 0x01 give 300.
        const size_t n = d[pos] | d[pos + 1] << 8;
        pos += 6;
        // A payload that would run past the end stops the walk and is not returned, so a damaged
        // entry shows up as missing bytes when a test adds up the sizes.
        if (pos + n > d.size())
            break;
        messages.emplace_back(d.begin() + static_cast<long>(pos), d.begin() + static_cast<long>(pos + n));
        pos += n;
    }
    return messages;
}

// Each test gets its own in-memory network and list of peers. Nothing runs in the background:
// managers and network move only when a test calls Step, directly or through Join and StepUntil,
// so timings can be checked to the step.
class WlanGame : public ::testing::Test
{
protected:
    struct Peer
    {
        // The device is declared before the manager because members are initialised in declaration
        // order and the manager is built on the device. The listener is registered in the body,
        // when events has been constructed.
        Peer(MemoryUdpNetwork& lan, int n, const std::string& name)
            : device(lan.AddHost(LanAddress(n), name)), net(device)
        {
            net.RegisterListener(&events);
            net.RegisterInRaceMenuControl(&events);
        }
        MemoryUdpHost& device;
        NetworkManagerWLAN net;
        ListenerEvents events;
        bool running = true; // a stopped peer is no longer updated (a killed program)
    };

    // Addresses follow the order of creation, so the first peer gets LanAddress(1). Peers are held
    // by pointer, so the returned reference stays valid when the vector grows.
    Peer& AddPeer(const std::string& name)
    {
        peers.push_back(std::make_unique<Peer>(lan, static_cast<int>(peers.size()) + 1, name));
        return *peers.back();
    }

    // The limit counts the host as well, so the manager is allowed one client fewer: the default 6
    // admits five, and Host(2) admits one.
    Peer& Host(int limit = 6)
    {
        Peer& host = AddPeer("host");
        tools::NetGameInfoFields game;
        game.limit = static_cast<uint8_t>(limit);
        std::vector<uint8_t> info = tools::WriteNetGameInfo(game);
        EXPECT_TRUE(host.net.SetGameInfo(info.data(), static_cast<int>(info.size()), false));
        host.net.SetMaxNumClient(limit - 1);
        EXPECT_TRUE(host.net.StartServer(true, true));
        return host;
    }

    // Running peers update in the order they were added, then the network clock moves by the same
    // 20 ms, keeping both clocks together. A stopped peer keeps its sockets open but neither reads
    // nor sends, which looks like silence to the others.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            for (auto& p : peers)
                if (p->running)
                    nettest::UpdateLikeTheFrame(p->net, kStepMs);
            lan.Advance(kStepMs);
        }
    }

    // Searches, lists the first host and joins it: the final state.
    int Join(Peer& client)
    {
        client.net.StartClient();
        EXPECT_TRUE(client.net.StartServerSearch(nullptr));
        // Waits at most 100 steps, 2 seconds, for a broadcast to be listed. If none came, the list
        // is still empty when ConnectToServer is called.
        for (int i = 0; i < 100 && client.net.GetServerInfoCount() == 0; ++i)
            Step();
        client.net.EndServerSearch();
        if (!client.net.ConnectToServer(0))
            return client.net.m_nState;
        // The 600 steps allow 12 seconds, longer than the roughly 8 seconds a client keeps asking
        // a silent host, so a failed join has also reached its final state on return.
        for (int i = 0; i < 600 && client.net.m_nState == NetworkManager::STATE_JOINING; ++i)
            Step();
        return client.net.m_nState;
    }

    // Steps until the predicate holds: the ms it took, or -1.
    template <typename Done> int StepUntil(Done done, int limitMs)
    {
        // The predicate is tested before each step, so a condition that already holds gives 0 and
        // one that becomes true after three steps gives 60. The limit itself is still tested.
        for (int t = 0; t <= limitMs; t += kStepMs)
        {
            if (done())
                return t;
            Step();
        }
        return -1;
    }

    // Declared before the peers so that it is destroyed after them: their managers refer to
    // devices that belong to this network.
    MemoryUdpNetwork lan{7};
    std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(WlanGame, ReliableMessagesArriveOnceAndInOrderUnderLossDuplicationAndReordering)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    Peer& b = AddPeer("b");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    ASSERT_EQ(Join(b), NetworkManager::STATE_JOINED);
    ASSERT_EQ(a.net.m_nLocalPlayer, 1);
    ASSERT_EQ(b.net.m_nLocalPlayer, 2);
    host.net.EndServerBroadcast(); // the race: state 11 on every side

    nettest::LinkFaults faults;
    faults.drop = 0.3;
    faults.duplicate = 0.1;
    faults.maxDelayMs = 150;
    lan.SetFaults(faults);
    constexpr uint32_t kMessages = 150;
    // Packet(0) makes a reliable message, while the unreliable test uses Packet(1). The type byte
    // comes first and the number after it, which the receiver's listener records under that type.
    auto send = [](Peer& p, int type, uint32_t value)
    {
        Packet m(0);
        m.WriteU8(static_cast<unsigned char>(type));
        m.WriteU32(value);
        return p.net.SendPacket(&m);
    };
    // Each sender has its own type, so the three streams can be checked apart. Messages leave
    // every 40 ms while a datagram may be held for up to 150 ms, so later ones can overtake
    // earlier ones.
    for (uint32_t i = 0; i < kMessages; ++i)
    {
        ASSERT_EQ(send(host, 25, i), 1);
        ASSERT_EQ(send(a, 24, i), 1);
        ASSERT_EQ(send(b, 26, i), 1);
        Step(2);
    }
    // With the faults gone, 150 steps give 3 seconds for whatever is still unacknowledged to be
    // sent again and confirmed.
    lan.SetFaults({});
    Step(150);

    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < kMessages; ++i)
        expected.push_back(i);
    // Comparing with the whole list 0 to 149 catches a lost, repeated or misplaced message in a
    // single check.
    EXPECT_EQ(a.events.Values(25), expected);
    EXPECT_EQ(b.events.Values(25), expected);
    EXPECT_EQ(host.events.Values(24), expected);
    EXPECT_EQ(host.events.Values(26), expected);
    for (Peer* p : {&host, &a, &b})
    {
        EXPECT_EQ(p->net.m_nState, NetworkManager::STATE_JOINED);
        // Losing 30 percent of the datagrams must not be taken for a dead link on either side.
        EXPECT_EQ(p->events.Count("error 3") + p->events.Count("error 1"), 0);
        EXPECT_EQ(p->net.GetSendQueueCount(), 0); // all acknowledged
    }
}

TEST_F(WlanGame, UnreliableMessagesTravelInOneFrameOnly)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    Peer& b = AddPeer("b");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    ASSERT_EQ(Join(b), NetworkManager::STATE_JOINED);
    // Lets the traffic of the two joins settle, so that the record cleared next holds little
    // besides what this test sends.
    Step(10);
    lan.ClearSent();
    Packet fromHost(1);
    fromHost.WriteU8(20);
    fromHost.WriteU32(777);
    Packet fromClient(1);
    fromClient.WriteU8(19);
    fromClient.WriteU32(555);
    ASSERT_EQ(host.net.SendPacket(&fromHost), 1);
    ASSERT_EQ(a.net.SendPacket(&fromClient), 1);
    Step(200); // four keep-alive ticks

    // Counts are taken over everything sent on the network, so a repeat in a later frame, or the
    // host passing the client's message on to b, would raise them.
    int hostFrames = 0;
    int clientFrames = 0;
    for (const Datagram& d : lan.Sent())
        for (const auto& m : FrameMessages(d.bytes))
        {
            hostFrames += m[0] == 20 ? 1 : 0;
            clientFrames += m[0] == 19 ? 1 : 0;
        }
    EXPECT_EQ(hostFrames, 2); // one frame to each client
    EXPECT_EQ(clientFrames, 1);
    // The exact one-element lists show that the message reached the listener once, not merely that
    // it arrived.
    EXPECT_EQ(a.events.Values(20), std::vector<uint32_t>{777});
    EXPECT_EQ(b.events.Values(20), std::vector<uint32_t>{777});
    EXPECT_EQ(host.events.Values(19), std::vector<uint32_t>{555});
}

TEST_F(WlanGame, LargeMessagesShareNoFrameTheyWouldOverrun)
{
    testsupport::LogCapture log;
    Peer& host = Host();
    Peer& a = AddPeer("a");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    // Two messages that fit one datagram only without the second entry's header.
    constexpr int kLength =
        (NetworkManager::kMaxDatagram - NetworkManager::kFrameHeaderSize - NetworkManager::kEntryHeaderSize) /
            2 -
        1;
    lan.ClearSent();
    // With the 5-byte frame header and 6-byte entry headers that FrameMessages walks, both
    // messages together need 5 + 12 + 2 * kLength bytes. That is 3 or 4 over kMaxDatagram,
    // depending on rounding, while counting one entry header would make them seem to fit.
    for (int i = 0; i < 2; ++i)
    {
        Packet big(0);
        big.WriteU8(25);
        big.WriteU32(static_cast<uint32_t>(i));
        // The type byte and the 32-bit number already take 5 bytes, so the fill brings the message
        // to exactly kLength.
        std::vector<unsigned char> fill(kLength - 5, 0xAB);
        big.WriteBuffer(fill.data(), static_cast<int>(fill.size()));
        ASSERT_EQ(a.net.SendPacket(&big), 1);
    }
    Packet huge(0);
    // By the same header sizes, kMaxDatagram - 10 bytes of payload plus 11 bytes of headers come
    // to one byte over the limit, even in a frame of its own.
    std::vector<unsigned char> fill(NetworkManager::kMaxDatagram - 10, 0xCD);
    huge.WriteBuffer(fill.data(), static_cast<int>(fill.size()));
    EXPECT_EQ(a.net.SendPacket(&huge), 0); // could never travel: refused rather than blocking the queue
    Step(100);
    EXPECT_EQ(host.events.Values(25), (std::vector<uint32_t>{0, 1}));
    for (const Datagram& d : lan.Sent())
    {
        ASSERT_LE(d.bytes.size(), static_cast<size_t>(NetworkManager::kMaxDatagram));
        // Frames are rebuilt from header and entries; other datagrams count as their full size and
        // pass. Since FrameMessages stops at a cut entry, an overrun would leave the sum below the
        // real size.
        size_t used = d.bytes[0] == 12 ? 5 : d.bytes.size();
        for (const auto& m : FrameMessages(d.bytes))
            used += 6 + m.size();
        EXPECT_EQ(used, d.bytes.size()); // every entry whole
    }
}

TEST_F(WlanGame, ClientReportsConnectionFailedWhenTheHostFallsSilent)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    Step(100);
    // The host stops updating without leaving, so the client gets no farewell and can notice only
    // by its timer.
    host.running = false;
    const int after = StepUntil([&] { return a.events.Has("error 3"); }, 10000);
    // The host's frames came at least once a second; the client waits 7 s.
    EXPECT_GT(after, 6000);
    EXPECT_LE(after, 7000 + kStepMs);
    EXPECT_EQ(a.net.m_nState, 0);
    EXPECT_EQ(a.device.OpenSockets(), 0);
}

TEST_F(WlanGame, HostDropsSilentClientsAndLosesTheLinkOnlyInARace)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    Peer& b = AddPeer("b");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    ASSERT_EQ(Join(b), NetworkManager::STATE_JOINED);
    Step(50);

    // In the lobby a lost client is only reported.
    b.running = false;
    const int after = StepUntil([&] { return host.events.Has("disconnect 2"); }, 10000);
    EXPECT_GT(after, 6000);
    EXPECT_LE(after, 7000 + kStepMs);
    EXPECT_EQ(host.net.m_nState, NetworkManager::STATE_HOSTING);
    EXPECT_FALSE(host.events.Has("error 1"));
    // Gives the host's notice time to travel to the remaining client.
    Step(10);
    EXPECT_TRUE(a.events.Has("disconnect 2")); // told by the host
    EXPECT_EQ(host.net.m_nConnectedClients, 1);

    // In the race the last client gone loses the link.
    host.net.EndServerBroadcast();
    a.running = false;
    // Greater than 0 rules out both -1, meaning it never happened, and an error that was already
    // there before the client stopped.
    EXPECT_GT(StepUntil([&] { return host.events.Has("error 1"); }, 10000), 0);
    EXPECT_TRUE(host.events.Has("disconnect 1"));
    EXPECT_EQ(host.net.m_nState, 0);
    EXPECT_EQ(host.device.OpenSockets(), 0);
}

TEST_F(WlanGame, JoiningASilentHostRepeatsTheRequestThenFails)
{
    Peer& a = AddPeer("a");
    // No host is added at this address. The injected broadcast alone puts it in the list, and the
    // requests sent there are never answered.
    const uint32_t silent = LanAddress(50);
    a.net.StartClient();
    ASSERT_TRUE(a.net.StartServerSearch(nullptr));
    lan.Inject(At(silent, 7000), At(platform::kUdpBroadcastAddress, NetworkManagerWLAN::kDiscoveryPort),
               tools::WriteDiscovery({}));
    // The entry appears only after the client has updated and read the broadcast.
    Step();
    ASSERT_EQ(a.net.GetServerInfoCount(), 1);
    a.net.EndServerSearch();
    lan.ClearSent();
    ASSERT_TRUE(a.net.ConnectToServer(0));
    const int after = StepUntil([&] { return a.events.Has("error 3"); }, 12000);

    // The first byte of each request goes into the list in sending order, which tells the first
    // request, type 1, from the repeats, type 2.
    std::vector<int> requests;
    for (const Datagram& d : lan.Sent())
        if (d.to.address == silent && d.to.port == NetworkManagerWLAN::kJoinPort)
        {
            requests.push_back(d.bytes[0]);
            EXPECT_EQ(d.bytes.size(), 33u);
            EXPECT_EQ(d.from.port, NetworkManagerWLAN::kClientPort);
        }
    EXPECT_THAT(requests, ElementsAre(1, 2, 2, 2)); // the join and three repeats
    // A wait of 2000 ms reaches 0 after 100 steps and goes below it on the next, 2020 ms in all.
    // Four of them make 8080 ms, which is the upper bound.
    EXPECT_GT(after, 8000);                         // four waits of 2000 ms, each ending below 0
    EXPECT_LE(after, 8000 + 4 * kStepMs);
    EXPECT_EQ(a.net.m_nState, 0);
    EXPECT_EQ(a.device.OpenSockets(), 0);
}

TEST_F(WlanGame, FullHostAnswersTwoAndTheClientReportsHostFull)
{
    Peer& host = Host(2); // one client at most
    Peer& a = AddPeer("a");
    Peer& b = AddPeer("b");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    lan.ClearSent();
    // The final state is 0, not a return to the ready state: a refused join ends the client's
    // session.
    EXPECT_EQ(Join(b), 0);
    EXPECT_TRUE(b.events.Has("error 2"));
    // Looks for the refusal on the wire, an answer of type 3 with code 2 sent to b's client port,
    // so that error 2 is tied to what the host really said.
    bool answeredFull = false;
    for (const Datagram& d : lan.Sent())
        answeredFull |= d.to.address == b.device.Address() && d.to.port == NetworkManagerWLAN::kClientPort &&
                        d.bytes == std::vector<uint8_t>{3, 2};
    EXPECT_TRUE(answeredFull);
    EXPECT_EQ(host.net.m_nConnectedClients, 1);
}

TEST_F(WlanGame, HostLeavingGivesLinkLostAndLeavingReleasesEverySocket)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    const int hostSockets = host.device.OpenSockets(); // slot 0, discovery, join
    // Five rounds through the same slot. A slot that was not freed would give the client another
    // number, and a socket left open would push the host's count above its starting value.
    for (int round = 0; round < 5; ++round)
    {
        ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED) << round;
        EXPECT_EQ(a.net.m_nLocalPlayer, 1);
        Step(10);
        a.net.DisconnectFromServer();
        EXPECT_EQ(a.device.OpenSockets(), 0);
        // The client's own sockets are closed as soon as the call returns, but the host needs a
        // few steps to hear of it.
        Step(10);
        // The events are not cleared between rounds, so the count grows by one each time.
        EXPECT_EQ(host.events.Count("disconnect 1"), round + 1);
        EXPECT_EQ(host.device.OpenSockets(), hostSockets) << round;
        EXPECT_EQ(host.net.m_nConnectedClients, 0);
    }
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    host.net.DisconnectAllClients(false);
    // Checked before the next step, so the closing has to happen inside the call itself.
    EXPECT_EQ(host.device.OpenSockets(), hostSockets); // the slot's send and receive sockets closed
    Step(10);
    EXPECT_TRUE(a.events.Has("error 1"));
    EXPECT_EQ(a.net.m_nState, 0);
}

TEST_F(WlanGame, DatagramsFromElsewhereAreDropped)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    Peer& b = AddPeer("b");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    ASSERT_EQ(Join(b), NetworkManager::STATE_JOINED);
    Step(10);
    const uint32_t spoofer = LanAddress(66);
    const platform::UdpEndpoint aPort = At(a.device.Address(), NetworkManagerWLAN::kClientPort);
    const platform::UdpEndpoint slot1 = At(host.device.Address(), NetworkManagerWLAN::HostSlotPort(1));
    // A well-formed frame with one entry, number 1000, holding game message 25 with the value 99.
    const std::vector<uint8_t> game = tools::WriteDataFrame(0, {{1000, tools::WriteGameMessage(25, 99)}});

    // One copy comes from the right port but the wrong address, the others from an unrelated port.
    // Neither the single type 4 byte nor the game frame may change the link or reach a listener.
    lan.Inject(At(spoofer, NetworkManagerWLAN::kClientPort), aPort, {4});
    lan.Inject(At(spoofer, 5555), slot1, {4});
    lan.Inject(At(spoofer, 5555), slot1, game);
    lan.Inject(At(spoofer, 5555), aPort, game);
    Step(5);
    EXPECT_EQ(a.net.m_nState, NetworkManager::STATE_JOINED);
    EXPECT_TRUE(host.net.IsPlayerActive(1));
    EXPECT_TRUE(host.events.Values(25).empty());
    EXPECT_TRUE(a.events.Values(25).empty());

    // The same frame from the client's own address is taken.
    lan.Inject(At(a.device.Address(), 5555), slot1, game);
    Step(5);
    EXPECT_EQ(host.events.Values(25), std::vector<uint32_t>{99});

    // A client speaks only for itself: another player's info and status, and
    // the host's own messages, are not taken from it nor passed on.
    const std::vector<uint8_t> info = tools::WriteUserInfo("forged", 1);
    // Slot 1 belongs to a, but these entries speak about player 2, about the game as a whole, or
    // ask for b to be removed. Their numbers run on from the 1000 just taken.
    lan.Inject(At(a.device.Address(), 5555), slot1,
               tools::WriteDataFrame(0, {{1001, tools::WritePlayerInfoMessage(2, 3, info)},
                                         {1002, tools::WritePlayerStatusMessage(2, 3)},
                                         {1003, tools::WriteGameInfoMessage({})},
                                         {1004, {8}},
                                         {1005, tools::WriteRemovePlayerMessage("b")}}));
    // The 1.2 seconds leave time for the host to pass something on to b, so the checks on b mean
    // more than that nothing had arrived yet.
    Step(60);
    EXPECT_EQ(host.net.GetPlayerInfo(2), nullptr);
    EXPECT_NE(host.net.GetPlayerStatus(2), 3);
    for (Peer* p : {&host, &b})
    {
        EXPECT_FALSE(p->events.Has("gameinfo"));
        EXPECT_FALSE(p->events.Has("gamestart"));
        EXPECT_FALSE(p->events.Has("disconnect 2"));
        EXPECT_FALSE(p->events.Has("status 2"));
    }
    EXPECT_TRUE(host.net.IsPlayerActive(2));
}

TEST_F(WlanGame, JoinAnswersKeepSlotsInsideTheRaceCarTable)
{
    testsupport::LogCapture log;
    Peer& host = AddPeer("host");
    tools::NetGameInfoFields game;
    std::vector<uint8_t> info = tools::WriteNetGameInfo(game);
    host.net.SetGameInfo(info.data(), static_cast<int>(info.size()), false);
    host.net.SetMaxNumClient(NetworkManager::kMaxPlayers); // the default: more than the race has cars for
    ASSERT_TRUE(host.net.StartServer(true, true));
    const platform::UdpEndpoint joinPort = At(host.device.Address(), NetworkManagerWLAN::kJoinPort);
    std::vector<MemoryUdpHost*> phones;
    // Thirteen bare devices without managers, two more than the eleven client slots. Nothing on
    // them reacts to an answer, so each request comes from the test.
    for (int i = 0; i < 13; ++i)
    {
        phones.push_back(&lan.AddHost(LanAddress(100 + i)));
        phones.back()->Open(); // descriptors only; the answers are read from Sent()
    }
    lan.ClearSent();
    for (int i = 0; i < 13; ++i)
    {
        lan.Inject(At(phones[i]->Address(), NetworkManagerWLAN::kClientPort), joinPort,
                   tools::WriteJoinRequest(1, "p" + std::to_string(i)));
        // Stepping after each request fixes the order of arrival, so phone i is given slot i + 1.
        Step();
    }
    // A repeated request from an accepted phone gets its slot again.
    lan.Inject(At(phones[2]->Address(), NetworkManagerWLAN::kClientPort), joinPort,
               tools::WriteJoinRequest(2, "p2"));
    Step();
    std::vector<std::vector<uint8_t>> answers;
    for (const Datagram& d : lan.Sent())
        if (d.bytes[0] == 3)
            answers.push_back(d.bytes);
    // Thirteen first requests and one repeat make 14 answers, in the order of the requests.
    ASSERT_EQ(answers.size(), 14u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(answers[i], tools::WriteJoinAnswer(0, i + 1)) << i;
    // The twelfth and thirteenth phones are told that the host is full. The repeat from phone 2
    // then gets slot 3 again, and the count below stays at 11, so it was not taken as a new
    // client.
    EXPECT_EQ(answers[11], std::vector<uint8_t>({3, 2}));
    EXPECT_EQ(answers[12], std::vector<uint8_t>({3, 2}));
    EXPECT_EQ(answers[13], tools::WriteJoinAnswer(0, 3));
    EXPECT_EQ(host.net.m_nConnectedClients, 11);

    // A join datagram stops at a message it does not know.
    std::vector<uint8_t> mixed = tools::WriteJoinRequest(2, "p0");
    mixed.push_back(9);
    std::vector<uint8_t> more = tools::WriteJoinRequest(1, "late");
    mixed.insert(mixed.end(), more.begin(), more.end());
    lan.ClearSent();
    lan.Inject(At(phones[0]->Address(), NetworkManagerWLAN::kClientPort), joinPort, mixed);
    Step();
    answers.clear();
    for (const Datagram& d : lan.Sent())
        if (d.bytes[0] == 3)
            answers.push_back(d.bytes);
    EXPECT_THAT(answers, ElementsAre(tools::WriteJoinAnswer(0, 1)));

    // A client takes an answer only from the host it asked, and only a slot 1..11.
    Peer& a = AddPeer("a");
    // An address with no host behind it, so the test alone decides which answers the client gets.
    const uint32_t fake = LanAddress(200);
    a.net.StartClient();
    a.net.StartServerSearch(nullptr);
    lan.Inject(At(fake, 1), At(platform::kUdpBroadcastAddress, NetworkManagerWLAN::kDiscoveryPort),
               tools::WriteDiscovery({}));
    Step();
    a.net.EndServerSearch();
    ASSERT_TRUE(a.net.ConnectToServer(0));
    const platform::UdpEndpoint aPort = At(a.device.Address(), NetworkManagerWLAN::kClientPort);
    // The first answer has a valid slot but the wrong sender; the next two come from the right
    // host with slots 12 and 0, just outside the range on either side.
    lan.Inject(At(LanAddress(201), 1), aPort, tools::WriteJoinAnswer(0, 3));
    lan.Inject(At(fake, 1), aPort, tools::WriteJoinAnswer(0, 12));
    lan.Inject(At(fake, 1), aPort, tools::WriteJoinAnswer(0, 0));
    lan.Inject(At(fake, 1), aPort, {3, 0, 5}); // cut short
    // Four steps are only 80 ms, far less than the 2000 ms wait for an answer, so the client is
    // still joining because it ignored the answers and not because it was about to give up.
    Step(4);
    EXPECT_EQ(a.net.m_nState, NetworkManager::STATE_JOINING);
    // Slot 11 is the top of the range and must be accepted, even after the refused answers.
    lan.Inject(At(fake, 1), aPort, tools::WriteJoinAnswer(0, 11));
    Step();
    EXPECT_EQ(a.net.m_nState, NetworkManager::STATE_JOINED);
    EXPECT_EQ(a.net.m_nLocalPlayer, 11);
}

TEST_F(WlanGame, DiscoveryListsValidHostsAndForgetsSilentOnes)
{
    testsupport::LogCapture log;
    Peer& a = AddPeer("a");
    a.net.StartClient();
    ASSERT_TRUE(a.net.StartServerSearch(nullptr));
    const platform::UdpEndpoint discovery =
        At(platform::kUdpBroadcastAddress, NetworkManagerWLAN::kDiscoveryPort);
    // Starts from a description with the default fields and changes one of them, so a refusal can
    // be traced to that field.
    auto variant = [](auto change)
    {
        tools::NetGameInfoFields f;
        change(f);
        return tools::WriteDiscovery(f);
    };
    std::vector<uint8_t> cut = tools::WriteDiscovery({});
    cut.pop_back();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> datagram;
    };
    // Each case is injected alone and must leave the list empty. The datagram cases break the
    // magic, length or type; the others carry a single field value that the list must not accept.
    const Case refused[] = {
        {"wrong magic", tools::WriteDiscovery({}, 19913)},
        {"byte-swapped magic", tools::WriteDiscovery({}, 0xC84D0000u)},
        {"43 bytes", cut},
        {"not type 0",
         []
         {
             auto d = tools::WriteDiscovery({});
             d[0] = 1;
             return d;
         }()},
        {"laps 0", variant([](tools::NetGameInfoFields& f) { f.laps = 0; })},
        {"laps 16", variant([](tools::NetGameInfoFields& f) { f.laps = 16; })},
        {"variant 4", variant([](tools::NetGameInfoFields& f) { f.variant = 4; })},
        {"class 4", variant([](tools::NetGameInfoFields& f) { f.carClass = 4; })},
        {"limit 0", variant([](tools::NetGameInfoFields& f) { f.limit = 0; })},
        {"limit 17", variant([](tools::NetGameInfoFields& f) { f.limit = 17; })},
    };
    for (const Case& c : refused)
    {
        lan.Inject(At(LanAddress(40), 1), discovery, c.datagram);
        Step();
        EXPECT_EQ(a.net.GetServerInfoCount(), 0) << c.what;
    }
    EXPECT_FALSE(a.events.Has("serverlist"));

    // Three broadcasts from one host keep one entry and renew its 5000 ms.
    tools::NetGameInfoFields named;
    named.hostName = std::string(32, 'N'); // no terminator of its own
    // Each round takes 50 steps, one second: one step to read the broadcast and 49 of silence.
    for (int i = 0; i < 3; ++i)
    {
        // Cleared each round so that the check speaks only of the latest broadcast: the listener
        // is told for a renewal too, not just for a new entry.
        a.events.lines.clear();
        lan.Inject(At(LanAddress(41), 1), discovery, tools::WriteDiscovery(named));
        Step();
        EXPECT_TRUE(a.events.Has("serverlist")) << i;
        Step(49);
    }
    ASSERT_EQ(a.net.GetServerInfoCount(), 1);
    const ServerInfo* entry = a.net.GetServerInfo(0);
    EXPECT_EQ(entry->address, LanAddress(41));
    // The last broadcast set the time back to 5000 ms and 49 silent steps took off 980, leaving
    // 4020. Without renewal the first broadcast's time would be nearly 2000 ms lower.
    EXPECT_EQ(entry->timeLeft, ServerInfo::kLifeTimeMs - 49 * kStepMs);
    EXPECT_EQ(entry->description.size(), 39u);
    // Byte 31 is 0 although the name was sent as 32 letters, so the stored text ends inside its
    // field.
    EXPECT_EQ(entry->description[31], 0);

    // Not heard for more than 5000 ms: gone, and the listener is told.
    a.events.lines.clear();
    // About 4020 ms remain at this point, which fits between the bounds of 4000 and 5000.
    const int gone = StepUntil([&] { return a.net.GetServerInfoCount() == 0; }, 8000);
    EXPECT_GT(gone, 5000 - 50 * kStepMs);
    EXPECT_LE(gone, 5000);
    EXPECT_TRUE(a.events.Has("serverlist"));
    // An index that was valid a moment ago must now be refused, both when asked about and when
    // used to connect.
    EXPECT_FALSE(a.net.GetServerActive(0));
    EXPECT_FALSE(a.net.ConnectToServer(0));
}

TEST_F(WlanGame, BusyPortsFailCleanly)
{
    struct Case
    {
        const char* what;
        int port;
    };
    const Case cases[] = {
        {"join port", NetworkManagerWLAN::kJoinPort},
        {"discovery port", NetworkManagerWLAN::kDiscoveryPort},
        {"client port", NetworkManagerWLAN::kClientPort},
    };
    for (const Case& c : cases)
    {
        // Each case uses a fresh network instead of the fixture's, so a port taken in one case
        // cannot affect the next.
        MemoryUdpNetwork net;
        MemoryUdpHost& phone = net.AddHost(LanAddress(1));
        // The blocker sits on the same device as the manager and holds the port before the manager
        // tries to bind it.
        const int blocker = phone.Open();
        ASSERT_TRUE(phone.Bind(blocker, At(0, c.port)));
        NetworkManagerWLAN wlan(phone);
        // The three ports are needed at different moments: the join port by StartServer, the
        // discovery port by the search, and the client port only by ConnectToServer. That is why
        // the last case goes through a search first.
        if (c.port == NetworkManagerWLAN::kJoinPort)
        {
            std::vector<uint8_t> info = tools::WriteNetGameInfo({});
            wlan.SetGameInfo(info.data(), static_cast<int>(info.size()), false);
            EXPECT_FALSE(wlan.StartServer(true, true)) << c.what;
            EXPECT_EQ(wlan.m_nState, 0) << c.what;
        }
        else
        {
            wlan.StartClient();
            if (c.port == NetworkManagerWLAN::kDiscoveryPort)
            {
                EXPECT_FALSE(wlan.StartServerSearch(nullptr)) << c.what;
            }
            else
            {
                ASSERT_TRUE(wlan.StartServerSearch(nullptr));
                net.Inject(At(LanAddress(2), 1),
                           At(platform::kUdpBroadcastAddress, NetworkManagerWLAN::kDiscoveryPort),
                           tools::WriteDiscovery({}));
                // One update reads the injected broadcast, so the host is listed before the search
                // ends.
                wlan.Update(kStepMs);
                ASSERT_TRUE(wlan.EndServerSearch());
                EXPECT_FALSE(wlan.ConnectToServer(0)) << c.what;
            }
            // A client that fails to bind stays ready, so it can try again without a new
            // StartClient, while a failed server goes back to state 0.
            EXPECT_EQ(wlan.m_nState, NetworkManager::STATE_CLIENT_READY) << c.what;
        }
        // Sockets the manager opened before the failing bind have to be closed again, which leaves
        // a count of one.
        EXPECT_EQ(phone.OpenSockets(), 1) << c.what; // only the blocker
    }
}

TEST_F(WlanGame, PausedHostHandsThePauseMenuOverWhenTheTimerRunsOut)
{
    Peer& host = Host();
    Peer& a = AddPeer("a");
    ASSERT_EQ(Join(a), NetworkManager::STATE_JOINED);
    host.net.m_bGamePaused = 1;
    host.net.m_nPauseTimer = 500;
    host.net.m_bTakeMenu = 1;
    // 24 steps take 480 of the 500 ms, so the menu must not have been handed over yet. Two more
    // make 520 and pass the end.
    Step(24);
    EXPECT_FALSE(host.events.Has("takemenu"));
    Step(2);
    EXPECT_EQ(host.events.Count("takemenu"), 1);
    // The request flag is cleared with the handover, and the ten further steps check that the call
    // is not repeated while the game stays paused.
    EXPECT_EQ(host.net.m_bTakeMenu, 0);
    Step(10);
    EXPECT_EQ(host.events.Count("takemenu"), 1);
}

} // namespace
