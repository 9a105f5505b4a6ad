// The manager core on its own: sending rules, the operation timer, life times,
// the player table helpers, and the system messages with their authority and
// length checks (fed straight to HandlePacket).
#include "network/NetworkManager.h"

#include "ListenerEvents.h"
#include "MemoryUdpNetwork.h"
#include "NetDatagramWriter.h"
#include "app/AppLog.h"
#include "career/TrackManager.h"
#include "network/NetGameInfo.h"
#include "network/NetworkManagerOnline.h"
#include "network/NetworkManagerWLAN.h"
#include "network/UserInfo.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using nettest::ListenerEvents;
using ::testing::ElementsAre;

namespace
{

struct RecordingListener : NetworkListener
{
    std::vector<int> errors;
    std::vector<int> loginFailures;
    void OnNetworkError(int code) override { errors.push_back(code); }
    void OnRequestLoginFailed(int code) override { loginFailures.push_back(code); }
};

// A manager without sockets whose connection a test sets up directly; its
// datagrams are the base's (no relay).
class TableManager : public NetworkManagerOnline
{
public:
    int ProcessRecvPacket(int slot) override { return NetworkManager::ProcessRecvPacket(slot); }
    using NetworkManager::m_gameQueue;
    using NetworkManager::m_players;
    using NetworkManager::m_sendQueue;

    void SetConnected(int state, bool server, int clients)
    {
        m_nState = state;
        m_bIsServer = server ? 1 : 0;
        m_nConnectedClients = clients;
    }
    void SetPlayer(int slot, const char* name, bool withInfo = true)
    {
        NetPlayerSlot& p = m_players[slot];
        std::strncpy(p.name, name, sizeof(p.name) - 1);
        p.active = 1;
        p.timeLeft = 7000;
        if (withInfo)
        {
            const std::vector<uint8_t> info = tools::WriteUserInfo(name, 10 + slot);
            p.info.assign(info.begin(), info.end());
        }
    }
    // A client that joined a listed host whose description it keeps.
    void SetCurrentServer(const tools::NetGameInfoFields& f)
    {
        ResetServerList(kServerListSize);
        const std::vector<uint8_t> d = tools::WriteNetGameInfo(f);
        m_servers[0].active = 1;
        m_servers[0].timeLeft = ServerInfo::kLifeTimeMs;
        m_servers[0].description.assign(d.begin(), d.end());
        m_nServerCount = 1;
        m_nCurrentServer = 0;
    }
    // The datagram as received from the slot's peer: ProcessRecvPacket's result.
    int Process(const std::vector<uint8_t>& datagram, int slot)
    {
        m_recvFrame.SetData(datagram.data(), static_cast<int>(datagram.size()));
        return ProcessRecvPacket(slot);
    }
    void Receive(const std::vector<uint8_t>& bytes, int sender)
    {
        auto* p = new Packet(0);
        p->SetData(bytes.data(), static_cast<int>(bytes.size()));
        p->SetSender(sender);
        HandlePacket(p);
    }
    // Types of the queued outgoing messages.
    std::vector<int> SentTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < m_sendQueue.Count(); ++i)
            types.push_back(m_sendQueue.At(i)->GetData()[0]);
        return types;
    }
};

TEST(NetworkManagerTest, TransportsStartIdleAndDropWhatIsSent)
{
    std::unique_ptr<NetworkManager> managers[] = {std::make_unique<NetworkManagerWLAN>(),
                                                  std::make_unique<NetworkManagerOnline>()};
    for (auto& net : managers)
    {
        net->Update(16);
        EXPECT_EQ(net->m_nState, 0);
        EXPECT_FALSE(net->IsServer());
        Packet pause(0);
        pause.WriteU8(21);
        pause.WriteU8(0);
        EXPECT_EQ(net->SendPacket(&pause), 0);
        EXPECT_EQ(net->GetSendQueueCount(), 0);
        EXPECT_EQ(net->RecvPacket(), nullptr);
        EXPECT_EQ(net->SendFendrelRequest(nullptr), 0);
        EXPECT_EQ(net->GetServerInfoCount(), 0);
        EXPECT_FALSE(net->GetServerActive(0));
        EXPECT_EQ(net->GetServerInfo(0), nullptr);
        EXPECT_EQ(net->GetCurrentServerInfo(), nullptr);
        EXPECT_EQ(net->GetGameInfo(), nullptr);
        EXPECT_FALSE(net->IsPlayerActive(0));
        EXPECT_EQ(net->GetPlayerInfo(3), nullptr);
    }
}

TEST(NetworkManagerTest, SendingNeedsAConnectionAndNumbersEachMessage)
{
    RecordingListener listener;
    TableManager net;
    net.RegisterListener(&listener);
    Packet msg(0);
    msg.WriteU8(25);

    net.SetConnected(NetworkManager::STATE_HOSTING, true, 0);
    EXPECT_EQ(net.SendPacket(&msg), 0); // a host without clients queues nothing
    net.SetConnected(NetworkManager::STATE_NOT_SERVER, true, 1);
    EXPECT_FALSE(net.IsServer());
    EXPECT_EQ(net.SendPacket(&msg), 0);

    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    Packet empty(0);
    EXPECT_EQ(net.SendPacket(&empty), 0); // a message needs its type byte
    for (int i = 1; i <= PacketQueue::kMaxPackets; ++i)
    {
        ASSERT_EQ(net.SendPacket(&msg), 1);
        EXPECT_EQ(msg.GetSequence(), static_cast<unsigned>(i));
    }
    EXPECT_EQ(net.GetSendQueueCount(), PacketQueue::kMaxPackets);
    EXPECT_TRUE(listener.errors.empty());

    EXPECT_EQ(net.SendPacket(&msg), 0); // the 65th closes the connection and is not sent
    EXPECT_THAT(listener.errors, ElementsAre(NetworkManager::ERROR_CONNECTION_FAILED));
    EXPECT_EQ(net.m_nState, 0);
    EXPECT_EQ(net.GetSendQueueCount(), 0);
}

TEST(NetworkManagerTest, ReceivedMessagesAreDeliveredOnlyWhileConnected)
{
    TableManager net;
    Packet msg(0);
    msg.WriteU8(25);
    net.m_gameQueue.PushPacket(&msg);
    EXPECT_EQ(net.RecvPacket(), nullptr);
    EXPECT_FALSE(net.IsRecvPacketQueueEmpty());
    net.SetConnected(NetworkManager::STATE_ON_RELAY, false, 0);
    std::unique_ptr<Packet> got(net.RecvPacket());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetData()[0], 25);
    net.m_bGamePaused = 1;
    net.m_bTakeMenu = 1;
    net.CloseConnection();
    EXPECT_EQ(net.m_nState, 0);
    EXPECT_EQ(net.m_bGamePaused, 0);
    EXPECT_EQ(net.m_bTakeMenu, 0);
}

TEST(NetworkManagerTest, OperationTimerReportsTheTimedOutRequest)
{
    struct Case
    {
        int state;
        std::vector<int> errors;
        std::vector<int> loginFailures;
    };
    const Case cases[] = {
        {NetworkManager::STATE_JOINING, {9}, {}},
        {NetworkManager::STATE_LOGGING_IN, {8}, {41}},
        {NetworkManager::STATE_CREATING_LOBBY, {8}, {}},
        {NetworkManager::STATE_HOSTING, {}, {}},
    };
    for (const Case& c : cases)
    {
        RecordingListener listener;
        TableManager net;
        net.RegisterListener(&listener);
        net.m_nState = c.state;
        net.m_nOperationTimer = 100;
        net.Update(99);
        EXPECT_TRUE(listener.errors.empty()) << c.state;
        net.Update(1);
        EXPECT_EQ(listener.errors, c.errors) << c.state;
        EXPECT_EQ(listener.loginFailures, c.loginFailures) << c.state;
        EXPECT_EQ(net.m_nOperationTimer, 0);
        net.Update(1000); // fires once
        EXPECT_EQ(listener.errors, c.errors) << c.state;
    }
}

TEST(NetworkManagerTest, LifeTimesFollowTheRole)
{
    TableManager net;
    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    net.SetPauseLifeTime();
    EXPECT_EQ(net.GetServerLifeTime(), NetworkManager::kPauseLifeTimeMs);
    net.ResetLifeTime();
    EXPECT_EQ(net.GetServerLifeTime(), net.GetClientTimeOut());

    net.SetConnected(NetworkManager::STATE_HOSTING, true, 1);
    net.m_players[2].active = 1;
    net.SetPauseLifeTime();
    EXPECT_EQ(net.m_players[2].timeLeft, NetworkManager::kPauseLifeTimeMs);
    EXPECT_EQ(net.m_players[3].timeLeft, 0); // inactive slots are left alone

    testsupport::LogCapture log;
    EXPECT_FALSE(net.IsPlayerActive(16));
    EXPECT_EQ(net.GetPlayerInfo(-1), nullptr);
    EXPECT_EQ(net.FindOpenClientIndex(16), -1);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 3);
}

TEST(NetworkManagerTest, CollapseMovesActivePlayersToTheFrontAndFollowsTheLocalOne)
{
    TableManager net;
    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    net.SetPlayer(0, "host");
    net.SetPlayer(2, "two");
    net.SetPlayer(5, "five");
    net.m_nLocalPlayer = 5;
    EXPECT_EQ(net.FindOpenClientIndex(1), 1);
    EXPECT_EQ(net.FindOpenClientIndex(2), 3);
    net.CollapsePlayerList();
    EXPECT_STREQ(net.m_players[1].name, "two");
    EXPECT_STREQ(net.m_players[2].name, "five");
    for (int i = 0; i < NetworkManager::kMaxPlayers; ++i)
        EXPECT_EQ(net.IsPlayerActive(i), i < 3) << i;
    EXPECT_EQ(net.m_nLocalPlayer, 2);
    EXPECT_EQ(net.GetPlayerIdxByName("five"), 2);

    net.m_players[1].active = 0;
    net.m_nState = NetworkManager::STATE_ON_RELAY; // only up to state 11
    net.CollapsePlayerList();
    EXPECT_FALSE(net.IsPlayerActive(1));
}

TEST(NetworkManagerTest, FramesQueueNewMessagesOnceAndStopAtTheFirstBadEntry)
{
    using tools::NetFrameEntry;
    auto game = [](uint32_t sequence, uint32_t value) {
        return NetFrameEntry{sequence, tools::WriteGameMessage(25, value)};
    };
    auto raw = [](std::vector<uint8_t> bytes, size_t keep)
    {
        bytes.resize(keep);
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> datagram;
        std::vector<uint32_t> queued; // values of the game messages queued
        unsigned int lastReceived;
        unsigned int acknowledged;
    };
    const Case cases[] = {
        {"5, 6, 7 after 6", tools::WriteDataFrame(9, {game(5, 5), game(6, 6), game(7, 7)}), {7}, 7, 9},
        {"header cut short", {12, 9, 0, 0}, {}, 6, 0},
        {"entry header cut", raw(tools::WriteDataFrame(9, {game(7, 7)}), 9), {}, 6, 9},
        {"second entry longer than the rest",
         raw(tools::WriteDataFrame(9, {game(7, 7), game(8, 8)}), 5 + 11 + 6 + 4),
         {7},
         7,
         9},
        {"length past the datagram",
         tools::WriteDataFrame(9, {{7, tools::WriteGameMessage(25, 7), 200}}),
         {},
         6,
         9},
        {"empty entry", tools::WriteDataFrame(9, {{7, {}}, game(8, 8)}), {}, 6, 9},
        {"an entry then stray bytes",
         [&]
         {
             auto d = tools::WriteDataFrame(9, {game(7, 7)});
             d.push_back(1);
             return d;
         }(),
         {7},
         7,
         9},
        {"not a frame", {13, 1, 2, 3, 4, 5}, {}, 6, 0},
        // A number the peer cannot have reached is refused; the link goes on.
        {"2^32 - 1, then 7", tools::WriteDataFrame(9, {game(0xFFFFFFFFu, 1), game(7, 7)}), {7}, 7, 9},
        {"one past the window", tools::WriteDataFrame(9, {game(6 + NetworkManager::kSequenceWindow + 1, 1)}), {}, 6, 9},
        {"the window's end", tools::WriteDataFrame(9, {game(6 + NetworkManager::kSequenceWindow, 1)}), {1},
         6 + NetworkManager::kSequenceWindow, 9},
    };
    for (const Case& c : cases)
    {
        TableManager net;
        net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
        net.m_players[0].lastReceived = 6;
        net.m_players[0].timeLeft = 100;
        EXPECT_EQ(net.Process(c.datagram, 0), 1) << c.what;
        std::vector<uint32_t> queued;
        while (Packet* p = net.RecvPacket())
        {
            EXPECT_EQ(p->GetSender(), 0);
            p->Skip(1);
            queued.push_back(p->ReadU32());
            delete p;
        }
        EXPECT_EQ(queued, c.queued) << c.what;
        EXPECT_EQ(net.m_players[0].lastReceived, c.lastReceived) << c.what;
        EXPECT_EQ(net.GetServerLastPacketRecvNet(), c.acknowledged) << c.what;
        EXPECT_EQ(net.GetServerLifeTime(), c.acknowledged ? net.GetClientTimeOut() : 100) << c.what;
    }

    testsupport::LogCapture log;
    TableManager net;
    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    net.m_players[0].lastReceived = 6;
    net.Process(tools::WriteDataFrame(9, {game(0xFFFFFFFFu, 1)}), 0);
    EXPECT_TRUE(log.Contains(kLogTag, "Data frame entry 4294967295 from player 0 refused: 4294967289 ahead of the "
                                      "last received 6"));
}

TEST(NetworkManagerTest, FullReceiveQueueLeavesTheMessageUnacknowledgedAndDisconnectEndsTheLink)
{
    TableManager net;
    ListenerEvents events;
    net.RegisterListener(&events);
    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    std::vector<tools::NetFrameEntry> entries;
    for (uint32_t i = 1; i <= PacketQueue::kMaxPackets + 1; ++i)
        entries.push_back({i, tools::WriteGameMessage(25, i)});
    net.Process(tools::WriteDataFrame(0, entries), 0);
    EXPECT_EQ(net.m_players[0].lastReceived, static_cast<unsigned>(PacketQueue::kMaxPackets));
    delete net.RecvPacket();
    net.Process(tools::WriteDataFrame(0, entries), 0); // sent again: now there is room
    EXPECT_EQ(net.m_players[0].lastReceived, static_cast<unsigned>(PacketQueue::kMaxPackets + 1));

    EXPECT_EQ(net.Process({4}, 0), 0);
    EXPECT_THAT(events.lines, ElementsAre("error 1"));
    EXPECT_EQ(net.m_nState, 0);
}

// Sockets that each hold 200 datagrams (none the game takes): what one update
// reads of each.
class FloodedManager : public TableManager
{
public:
    static constexpr int kFlood = 200;
    using NetworkManager::UpdateClientConnected;
    using NetworkManager::UpdateServerConnected;
    bool IsDataAvailable(int slot) override { return reads[slot] < kFlood; }
    int GetDataToRecvPacket(int slot) override
    {
        ++reads[slot];
        return 0;
    }
    int reads[NetworkManager::kMaxPlayers] = {};
};

TEST(NetworkManagerTest, OneUpdateReadsAtMost64DatagramsPerSocket)
{
    FloodedManager host;
    host.SetConnected(NetworkManager::STATE_HOSTING, true, 2);
    host.SetPlayer(1, "Alpha");
    host.SetPlayer(3, "Gamma");
    EXPECT_EQ(host.UpdateServerConnected(16), 1);
    EXPECT_EQ(host.reads[1], NetworkManager::kMaxDatagramsPerUpdate);
    EXPECT_EQ(host.reads[3], NetworkManager::kMaxDatagramsPerUpdate);
    EXPECT_EQ(host.reads[2], 0); // no player there
    EXPECT_EQ(host.reads[0], 0); // the host's own slot

    FloodedManager client;
    client.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    client.SetPlayer(0, "Host");
    EXPECT_EQ(client.UpdateClientConnected(16), 1);
    EXPECT_EQ(client.reads[0], NetworkManager::kMaxDatagramsPerUpdate);
    EXPECT_EQ(NetworkManager::kMaxDatagramsPerUpdate, 64);
}

TEST(NetworkManagerTest, GameDescriptionIndexesOnlyTheTracksThatExistAndKeepsOnePlayer)
{
    testsupport::LogCapture log;
    TrackManager tracks;
    tracks.m_tracks.resize(3);
    TrackManager* saved = g_pTrackManager;
    g_pTrackManager = &tracks;
    for (const int track : {0, 2, 3, 200})
    {
        tools::NetGameInfoFields f;
        f.track = static_cast<uint8_t>(track);
        const std::vector<uint8_t> d = tools::WriteNetGameInfo(f);
        EXPECT_EQ(NetGameInfo::IsValid(d.data(), static_cast<int>(d.size())), track < 3) << track;
    }
    g_pTrackManager = saved;

    for (const auto& c : {std::pair<int, int>{3, 2}, {1, 1}, {0, 1}})
    {
        tools::NetGameInfoFields f;
        f.players = static_cast<uint8_t>(c.first);
        std::vector<uint8_t> d = tools::WriteNetGameInfo(f);
        NetGameInfo::LowerPlayerCount(d.data(), static_cast<int>(d.size()));
        EXPECT_EQ(d[NetGameInfo::kPlayers], c.second) << c.first;
    }
}

TEST(NetworkManagerTest, UserInfoTravelsLittleEndianFieldByField)
{
    const std::vector<uint8_t> bytes = tools::WriteUserInfo(std::string(40, 'u'), 0x01020304u);
    UserInfo info;
    ASSERT_TRUE(info.FromBytes(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(info.carId, 0x01020304u);
    EXPECT_EQ(info.colour[0], 0x10);
    EXPECT_EQ(info.colour[8], 0x90);
    EXPECT_EQ(std::string(info.name), std::string(31, 'u'));
    unsigned char back[UserInfo::kSize];
    info.ToBytes(back);
    EXPECT_EQ(std::vector<uint8_t>(back + 32, back + 48),
              std::vector<uint8_t>(bytes.begin() + 32, bytes.end()));
    EXPECT_FALSE(info.FromBytes(bytes.data(), UserInfo::kSize - 1));
    EXPECT_EQ(info.carId, 0u);
}

TEST(NetworkManagerTest, PlayerInfoMessagesAnnounceNewPlayersAndRefuseShortInfo)
{
    testsupport::LogCapture log;
    TableManager net;
    ListenerEvents events;
    net.RegisterListener(&events);
    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    net.m_nLocalPlayer = 1;
    const std::vector<uint8_t> info = tools::WriteUserInfo(std::string(40, 'n'), 77);

    net.Receive(tools::WritePlayerInfoMessage(3, 2, info), 0);
    net.Receive(tools::WritePlayerInfoMessage(3, 3, info), 0);
    EXPECT_THAT(events.lines, ElementsAre("connect 3", "info 3", "info 3"));
    EXPECT_TRUE(net.IsPlayerActive(3));
    EXPECT_EQ(net.GetPlayerStatus(3), 3);
    ASSERT_NE(net.GetPlayerInfo(3), nullptr);
    EXPECT_EQ(std::memcmp(net.GetPlayerInfo(3) + 32, info.data() + 32, 16), 0);
    EXPECT_EQ(net.GetPlayerInfo(3)[31], 0); // the received name ends at its last byte

    events.lines.clear();
    log.Clear();
    std::vector<uint8_t> shortInfo(info.begin(), info.end() - 1);
    net.Receive(tools::WritePlayerInfoMessage(4, 2, shortInfo), 0);
    net.Receive(tools::WritePlayerInfoMessage(16, 2, info), 0);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_FALSE(net.IsPlayerActive(4));
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 2);

    // A player left: slot 3 is emptied; the link to the host and the own slot stay.
    net.SetPlayer(0, "host");
    net.SetPlayer(1, "me");
    net.Receive({6, 3}, 0);
    net.Receive({6, 0}, 0);
    net.Receive({6, 1}, 0);
    EXPECT_THAT(events.lines, ElementsAre("disconnect 3"));
    EXPECT_FALSE(net.IsPlayerActive(3));
    EXPECT_EQ(net.GetPlayerInfo(3), nullptr);
    EXPECT_TRUE(net.IsPlayerActive(0));
    EXPECT_TRUE(net.IsPlayerActive(1));
}

TEST(NetworkManagerTest, HostTakesFromClientsOnlyWhatTheySayAboutThemselves)
{
    testsupport::LogCapture log;
    TableManager net;
    ListenerEvents events;
    net.RegisterListener(&events);
    net.SetConnected(NetworkManager::STATE_HOSTING, true, 2);
    net.SetPlayer(0, "host");
    net.SetPlayer(1, "one", false);
    net.SetPlayer(2, "two", false);
    const std::vector<uint8_t> info = tools::WriteUserInfo("two", 5);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> message;
    };
    const Case ignored[] = {
        {"info for another slot", tools::WritePlayerInfoMessage(1, 3, info)},
        {"status for another slot", tools::WritePlayerStatusMessage(1, 3)},
        {"game description", tools::WriteGameInfoMessage({})},
        {"game start", {8}},
        {"remove a player", tools::WriteRemovePlayerMessage("one")},
        {"player order", tools::WritePlayerOrderMessage({"two", "one", "host"})},
        {"another player left", {6, 1}},
    };
    for (const Case& c : ignored)
    {
        net.Receive(c.message, 2);
        EXPECT_TRUE(events.lines.empty()) << c.what;
        EXPECT_TRUE(net.SentTypes().empty()) << c.what;
    }
    EXPECT_TRUE(net.IsPlayerActive(1));
    EXPECT_EQ(net.GetPlayerInfo(1), nullptr);
    EXPECT_EQ(net.GetPlayerStatus(1), 0);

    // Its own info: a new player, so the host sends every known info (its own
    // and the new one's); its own status is relayed.
    net.Receive(tools::WritePlayerInfoMessage(2, 2, info), 2);
    net.Receive(tools::WritePlayerStatusMessage(2, 3), 2);
    EXPECT_THAT(events.lines, ElementsAre("connect 2", "info 2", "status 2"));
    EXPECT_THAT(net.SentTypes(), ElementsAre(6, 6, 7));
    EXPECT_EQ(net.GetPlayerStatus(2), 3);

    // Its own departure: dropped as for a disconnect, which tells the others.
    events.lines.clear();
    net.Receive({6, 2}, 2);
    EXPECT_THAT(events.lines, ElementsAre("disconnect 2"));
    EXPECT_FALSE(net.IsPlayerActive(2));
    EXPECT_EQ(net.SentTypes().back(), 6);
    EXPECT_EQ(net.m_nConnectedClients, 1);
}

TEST(NetworkManagerTest, ClientAppliesTheHostsDescriptionOrderAndRemovals)
{
    testsupport::LogCapture log;
    TableManager net;
    ListenerEvents events;
    net.RegisterListener(&events);
    net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
    tools::NetGameInfoFields game;
    game.laps = 3;
    net.SetCurrentServer(game);
    net.SetPlayer(0, "host");
    net.SetPlayer(1, "me");
    net.SetPlayer(2, "two");
    net.m_nLocalPlayer = 1;

    tools::NetGameInfoFields changed = game;
    changed.laps = 7;
    changed.hostName = std::string(40, 'h');
    net.Receive(tools::WriteGameInfoMessage(changed), 0);
    const std::vector<unsigned char>& stored = net.GetCurrentServerInfo()->description;
    EXPECT_EQ(stored[34], 7);
    EXPECT_EQ(stored[31], 0);

    // Refused: a short description and one whose fields are out of range.
    std::vector<uint8_t> cut = tools::WriteGameInfoMessage(game);
    cut.pop_back();
    tools::NetGameInfoFields badLaps = game;
    badLaps.laps = 16;
    tools::NetGameInfoFields badClass = game;
    badClass.carClass = 4;
    for (const auto& bad : {cut, tools::WriteGameInfoMessage(badLaps), tools::WriteGameInfoMessage(badClass)})
        net.Receive(bad, 0);
    EXPECT_EQ(stored[34], 7);
    EXPECT_EQ(events.Count("gameinfo"), 1);

    // New order: two, me, host; the local player follows its slot.
    events.lines.clear();
    net.Receive(tools::WritePlayerOrderMessage({"two", "me", "host"}), 0);
    EXPECT_STREQ(net.m_players[0].name, "two");
    EXPECT_STREQ(net.m_players[1].name, "me");
    EXPECT_STREQ(net.m_players[2].name, "host");
    EXPECT_EQ(net.m_nLocalPlayer, 1);
    EXPECT_EQ(events.Count("gamestart"), 1);
    EXPECT_EQ(events.lines.size(), 17u); // every slot's info, then the start

    // Refused orders: more than 16 names, a length that does not match the count.
    events.lines.clear();
    std::vector<uint8_t> tooMany = tools::WritePlayerOrderMessage(std::vector<std::string>(17, "x"));
    std::vector<uint8_t> cutOrder = tools::WritePlayerOrderMessage({"me", "two"});
    cutOrder.pop_back();
    net.Receive(tooMany, 0);
    net.Receive(cutOrder, 0);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_STREQ(net.m_players[0].name, "two");

    net.Receive(tools::WriteRemovePlayerMessage("host"), 0); // now in slot 2
    EXPECT_THAT(events.lines, ElementsAre("disconnect 2"));
    EXPECT_FALSE(net.IsPlayerActive(2));
}

// One system message and the line that says why it is refused.
struct RefusalCase
{
    const char* what;
    std::function<void(TableManager&)> setUp;
    std::vector<uint8_t> message;
    int sender;
    std::string line;
};

TEST(NetworkManagerTest, RefusedSystemMessagesSayWhichAndWhy)
{
    const std::vector<uint8_t> info = tools::WriteUserInfo("two", 5);
    std::vector<uint8_t> shortInfo(info.begin(), info.end() - 1);
    auto client = [](TableManager& net)
    {
        net.SetConnected(NetworkManager::STATE_JOINED, false, 0);
        net.SetPlayer(0, "host");
        net.SetPlayer(1, "me");
        net.SetPlayer(2, "two");
        net.m_nLocalPlayer = 1;
    };
    auto host = [](TableManager& net)
    {
        net.SetConnected(NetworkManager::STATE_HOSTING, true, 2);
        net.SetPlayer(0, "host");
        net.SetPlayer(1, "one", false);
        net.SetPlayer(2, "two", false);
    };
    const RefusalCase cases[] = {
        {"status for slot 16", client, tools::WritePlayerStatusMessage(16, 3), 0,
         "Player status from player 0 refused: no such slot"},
        {"status cut short", client, {7, 2}, 0, "Player status from player 0 refused: cut short"},
        {"a client's status for another slot", host, tools::WritePlayerStatusMessage(1, 3), 2,
         "Player status from player 2 refused: a client's status for another slot"},
        {"info for slot 16", client, tools::WritePlayerInfoMessage(16, 2, info), 0,
         "Player info from player 0 refused: no such slot"},
        {"info for slot 255", client, tools::WritePlayerInfoMessage(255, 2, info), 0,
         "Player info from player 0 refused: no such slot"},
        {"a client's info for another slot", host, tools::WritePlayerInfoMessage(1, 2, info), 2,
         "Player info from player 2 refused: a client's info for another slot"},
        {"short info", client, tools::WritePlayerInfoMessage(3, 2, shortInfo), 0,
         "Player info from player 0 refused: shorter than a player's info"},
        {"player 16 left", client, {6, 16}, 0, "Player left from player 0 refused: no such slot"},
        {"the host left", client, {6, 0}, 0, "Player left from player 0 refused: slot 0 is the host"},
        {"this player left", client, {6, 1}, 0, "Player left from player 0 refused: the slot is this player's own"},
        {"another client left", host, {6, 1}, 2,
         "Player left from player 2 refused: only a client itself may say that it leaves"},
        {"order naming an unknown player", client, tools::WritePlayerOrderMessage({"two", "ghost", "me"}), 0,
         "Player order from player 0 refused: \"ghost\" is not a player of this game"},
        {"order naming a player twice", client, tools::WritePlayerOrderMessage({"two", "two", "me"}), 0,
         "Player order from player 0 refused: \"two\" is named twice"},
        {"order without this player", client, tools::WritePlayerOrderMessage({"two", "host"}), 0,
         "Player order from player 0 refused: this player is not in it"},
        {"order of 17", client, tools::WritePlayerOrderMessage(std::vector<std::string>(17, "x")), 0,
         "Player order from player 0 refused: more than 16 players"},
    };
    for (const RefusalCase& c : cases)
    {
        testsupport::LogCapture log;
        TableManager net;
        ListenerEvents events;
        net.RegisterListener(&events);
        c.setUp(net);
        std::vector<std::string> names;
        for (int i = 0; i < NetworkManager::kMaxPlayers; ++i)
            names.push_back(net.m_players[i].name);
        const int local = net.m_nLocalPlayer;
        net.Receive(c.message, c.sender);
        EXPECT_TRUE(log.Contains(kLogTag, c.line)) << c.what;
        EXPECT_TRUE(events.lines.empty()) << c.what;
        EXPECT_TRUE(net.SentTypes().empty()) << c.what;
        for (int i = 0; i < NetworkManager::kMaxPlayers; ++i)
            EXPECT_EQ(names[i], net.m_players[i].name) << c.what << " slot " << i;
        EXPECT_EQ(net.m_nLocalPlayer, local) << c.what;
        EXPECT_TRUE(net.IsPlayerActive(1) && net.IsPlayerActive(2)) << c.what;
    }
}

// A host on the in-memory local network and phones that send it raw datagrams.
class LanHost
{
public:
    LanHost() : device(lan.AddHost(nettest::LanAddress(1), "host")), net(device)
    {
        net.RegisterListener(&events);
        const std::vector<uint8_t> info = tools::WriteNetGameInfo({});
        std::vector<uint8_t> copy = info;
        EXPECT_TRUE(net.SetGameInfo(copy.data(), static_cast<int>(copy.size()), false));
        net.SetMaxNumClient(5);
        EXPECT_TRUE(net.StartServer(true, true));
        lan.ClearSent();
    }
    platform::UdpEndpoint Phone(int n) const
    {
        platform::UdpEndpoint e;
        e.address = nettest::LanAddress(n);
        e.port = static_cast<uint16_t>(NetworkManagerWLAN::kClientPort);
        return e;
    }
    void Send(int phone, const std::vector<uint8_t>& bytes)
    {
        platform::UdpEndpoint join;
        join.address = device.Address();
        join.port = static_cast<uint16_t>(NetworkManagerWLAN::kJoinPort);
        lan.Inject(Phone(phone), join, bytes);
    }
    void Step()
    {
        nettest::UpdateLikeTheFrame(net, 20);
        lan.Advance(20);
    }
    // The join answers sent so far, in order.
    std::vector<std::vector<uint8_t>> Answers() const
    {
        std::vector<std::vector<uint8_t>> answers;
        for (const nettest::Datagram& d : lan.Sent())
            if (!d.bytes.empty() && d.bytes[0] == NetworkManager::MSG_JOIN_ANSWER)
                answers.push_back(d.bytes);
        return answers;
    }

    nettest::MemoryUdpNetwork lan{3};
    nettest::MemoryUdpHost& device;
    NetworkManagerWLAN net;
    ListenerEvents events;
};

TEST(NetworkManagerTest, JoinPortAnswersEachPhoneOneSlotAndReadsWhatIsQueued)
{
    struct Case
    {
        const char* what;
        std::function<void(LanHost&)> send;
        int steps;
        int clients;
        std::vector<std::vector<uint8_t>> answers;
    };
    const std::vector<uint8_t> join = tools::WriteJoinRequest(1, "p");
    const Case cases[] = {
        {"one join replayed 20 times", [&](LanHost& h) { for (int i = 0; i < 20; ++i) h.Send(7, join); }, 1, 1,
         std::vector<std::vector<uint8_t>>(20, tools::WriteJoinAnswer(0, 1))},
        {"a replayed join after another phone's",
         [&](LanHost& h)
         {
             h.Send(7, join);
             h.Send(8, tools::WriteJoinRequest(1, "q"));
             h.Send(7, join);
         },
         1, 2, {tools::WriteJoinAnswer(0, 1), tools::WriteJoinAnswer(0, 2), tools::WriteJoinAnswer(0, 1)}},
        {"200 junk datagrams ahead of a join",
         [&](LanHost& h)
         {
             for (int i = 0; i < 200; ++i)
                 h.Send(9, {static_cast<uint8_t>(i % 7 + 3), 1, 2, 3});
             h.Send(7, join);
         },
         // 201 datagrams at 64 an update
         4, 1, {tools::WriteJoinAnswer(0, 1)}},
    };
    for (const Case& c : cases)
    {
        LanHost host;
        c.send(host);
        for (int i = 0; i < c.steps; ++i)
            host.Step();
        EXPECT_EQ(host.net.m_nConnectedClients, c.clients) << c.what;
        EXPECT_EQ(host.Answers(), c.answers) << c.what;
    }
}

TEST(NetworkManagerTest, JoinAnswersOutsideTheClientSlotsAreRefusedWithTheirSlot)
{
    for (const uint32_t slot : {0u, 12u, 0xFFFFFFFFu})
    {
        testsupport::LogCapture log;
        nettest::MemoryUdpNetwork lan;
        NetworkManagerWLAN phone(lan.AddHost(nettest::LanAddress(2), "phone"));
        const uint32_t host = nettest::LanAddress(1);
        phone.StartClient();
        ASSERT_TRUE(phone.StartServerSearch(nullptr));
        platform::UdpEndpoint from;
        from.address = host;
        from.port = 1;
        platform::UdpEndpoint discovery;
        discovery.address = platform::kUdpBroadcastAddress;
        discovery.port = static_cast<uint16_t>(NetworkManagerWLAN::kDiscoveryPort);
        lan.Inject(from, discovery, tools::WriteDiscovery({}));
        phone.Update(20);
        phone.EndServerSearch();
        ASSERT_TRUE(phone.ConnectToServer(0));
        platform::UdpEndpoint me;
        me.address = nettest::LanAddress(2);
        me.port = static_cast<uint16_t>(NetworkManagerWLAN::kClientPort);
        lan.Inject(from, me, tools::WriteJoinAnswer(0, slot));
        phone.Update(20);
        EXPECT_EQ(phone.m_nState, NetworkManager::STATE_JOINING) << slot;
        EXPECT_TRUE(log.Contains(kLogTag, "Join answer refused: slot " + std::to_string(slot) +
                                              " is not a client slot 1 to 11"))
            << slot;
    }
}

} // namespace
