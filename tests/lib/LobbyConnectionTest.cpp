// The lobby connection against the tests' lobby server on loopback: connecting
// in steps, the frame of every builder, reassembly of frames however they
// arrive, the frame limits, keep-alive timing, the ends of a link and what
// disconnect leaves; and the plain connection's one-byte framing.
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Lobby/CLobbyParameterAndQuery.h"
#include "lib/Orvalt/src/Online/Lobby/ConnectionLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DefaultDataPacket.h"
#include "LobbyMessageWriter.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/TcpSocketLayer.h"
#include "support/Eventually.h"
#include "support/FakeHostResolver.h"
#include "support/LobbyServerFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using testsupport::Eventually;
using tools::BytesFromHex;
using tools::HexText;

Bytes BodyOf(DataPacket& p)
{
    return Bytes(p.getMessageBody(), p.getMessageBody() + p.getMessageLen());
}

// The message type of a received body (after the two marker bytes).
int TypeOf(DataPacket& p)
{
    unsigned char marker = 0;
    p.getByte(marker);
    p.getByte(marker);
    return p.GetMessageType();
}

// Reads a received message's fields in order; a failed read gives "!" (or -1).
struct FieldReader
{
    explicit FieldReader(DataPacket& packet) : p(packet) { type = TypeOf(p); }
    std::string Str()
    {
        char* text = nullptr;
        short len = 0;
        if (!p.getShortLenString(text, len))
            return len == 0 && !text ? "" : "!";
        std::string value(text, static_cast<size_t>(len));
        delete[] text;
        return value;
    }
    std::string Blob()
    {
        char* bytes = nullptr;
        short len = 0;
        if (!p.getBlob(bytes, len))
            return "!";
        std::string value(bytes, static_cast<size_t>(len));
        delete[] bytes;
        return value;
    }
    int Int()
    {
        int v = 0;
        return p.getInt(v) ? v : -1;
    }
    int Short()
    {
        short v = 0;
        return p.getShort(v) ? v : -1;
    }
    int Byte()
    {
        unsigned char v = 0;
        return p.getByte(v) ? v : -1;
    }
    bool AtEnd() { return Byte() == -1; }

    DataPacket& p;
    int type = 0;
};

// A lobby packet that counts the live ones, to see who deletes what.
class CountedPacket : public DataPacketLobby
{
public:
    CountedPacket() { ++s_alive; }
    ~CountedPacket() override { --s_alive; }
    static int s_alive;
};
int CountedPacket::s_alive = 0;

// A packed leave-lobby message that counts.
CountedPacket* NewCountedLeave()
{
    CountedPacket* p = new CountedPacket;
    p->InitMessage(19);
    p->packMessage();
    return p;
}

class LobbyConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAndriodSocket::Clearup();
        ASSERT_TRUE(server.Start());
    }

    void TearDown() override
    {
        EXPECT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));
        CAndriodSocket::Clearup();
        EXPECT_EQ(CountedPacket::s_alive, 0);
    }

    // Connects (steps until done or failed): the establish message sent.
    template <class T = ConnectionLobby> std::unique_ptr<T> Connect()
    {
        auto c = std::make_unique<T>("127.0.0.1", server.Port());
        EXPECT_TRUE(Eventually([&] { return c->connect() || c->getConnectState() == Connection::kConnectFailed; }));
        EXPECT_TRUE(c->isConnected());
        EXPECT_EQ(c->getConnectState(), Connection::kConnected);
        return c;
    }

    // The next received packet, reading until one is there (null after the deadline).
    static std::unique_ptr<DataPacket> NextPacket(Connection& c)
    {
        DataPacket* p = nullptr;
        Eventually(
            [&]
            {
                c.receiveDataLen();
                p = c.getNextIncomingPacket();
                return p != nullptr || !c.isConnected();
            });
        return std::unique_ptr<DataPacket>(p);
    }

    // A connected link whose establish answer (type 2) has been taken.
    std::unique_ptr<ConnectionLobby> Established()
    {
        auto c = Connect();
        auto reply = NextPacket(*c);
        EXPECT_TRUE(reply && TypeOf(*reply) == 2);
        return c;
    }

    // Sends raw bytes from the server and reads until the client has taken
    // them all into its current step (or completed a frame with them).
    void Deliver(Connection& c, const std::string& hex)
    {
        const int before = c.getRecvDataBufLen();
        const int step = c.getRecvStep();
        ASSERT_TRUE(server.Command("send " + hex));
        ASSERT_TRUE(Eventually(
            [&]
            {
                c.receiveDataLen();
                return c.getRecvDataBufLen() != before || c.getRecvStep() != step;
            }));
    }

    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    testsupport::LobbyServerFixture server;
};

TEST_F(LobbyConnectionTest, ConnectsInStepsAndSendsTheEstablishMessage)
{
    auto c = std::make_unique<ConnectionLobby>("127.0.0.1", server.Port());
    EXPECT_EQ(c->getConnectState(), Connection::kConnectNotStarted);
    EXPECT_FALSE(c->connect()); // makes the socket
    EXPECT_EQ(c->getConnectState(), Connection::kConnecting);
    ASSERT_TRUE(Eventually([&] { return c->connect() || c->getConnectState() == Connection::kConnectFailed; }));
    EXPECT_EQ(c->getConnectState(), Connection::kConnected);
    EXPECT_FALSE(c->connect()); // connected: nothing more to do
    EXPECT_EQ(c->getLobbyRequestTime(), static_cast<int>(clock.Now()));
    EXPECT_EQ(c->getTimeOfLastSend(), static_cast<int>(clock.Now()));
    EXPECT_EQ(c->getRetryData(), nullptr); // the establish message keeps no copy

    const auto frames = server.Frames(1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 12u);
    EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + 8), BytesFromHex("000a 0102 00000001"));
    auto reply = NextPacket(*c);
    ASSERT_TRUE(reply);
    EXPECT_EQ(TypeOf(*reply), 2);
    EXPECT_EQ(server.Errors(), "0");
}

TEST_F(LobbyConnectionTest, HostlessPortlessUnknownAndRefusedTargetsFail)
{
    struct Case
    {
        const char* name;
        const char* host;
        int port;
        bool socketTouched;
    };
    // A port nothing listens on: bound and closed again.
    platform::TcpSocketLayer& tcp = platform::SystemTcpSockets();
    const int probe = tcp.Open();
    platform::Ipv4Endpoint local;
    local.address = platform::kIpv4Loopback;
    ASSERT_TRUE(tcp.Bind(probe, local) && tcp.LocalEndpoint(probe, &local));
    tcp.Close(probe);
    const Case cases[] = {
        {"port 0", "127.0.0.1", 0, false},
        {"no host", nullptr, server.Port(), false},
        {"unknown host", "lobby.test", server.Port(), true},
        {"refused", "127.0.0.1", local.port, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConnectionLobby connection(c.host, c.port);
        EXPECT_FALSE(connection.connect());
        if (!c.socketTouched)
        {
            EXPECT_EQ(connection.getConnectState(), Connection::kConnectFailed);
            EXPECT_EQ(connection.getSocket()->m_socket, -1);
            EXPECT_EQ(connection.getSocket()->m_nConnectStep, OrvaltSocket::kConnectNotStarted);
        }
        // The unknown host fails once the lookup window (10 s of the clock) is over.
        ASSERT_TRUE(Eventually(
            [&]
            {
                clock.Advance(1000);
                return connection.connect() || connection.getConnectState() == Connection::kConnectFailed;
            }));
        EXPECT_EQ(connection.getConnectState(), Connection::kConnectFailed);
        EXPECT_FALSE(connection.isConnected());
        EXPECT_FALSE(connection.connect());
    }
}

TEST_F(LobbyConnectionTest, EveryBuilderWritesItsFrame)
{
    testsupport::TempFolders folders;
    const std::string oconf = "GAME_PARAM_COUNT: 3\nGAME_PARAM_TYPE: 4|5|6\n";
    folders.WriteAsset("oconf.bar", Bytes(oconf.begin(), oconf.end()));
    CLobbyParameterAndQuery parameters;
    char ab[] = "ab";
    parameters.SetParameterValue(2, ab);

    auto c = Established();
    ASSERT_TRUE(server.Command("clear"));
    DefaultDataPacket first;
    first.addByte('x');
    DefaultDataPacket second;
    second.addByte('y');
    struct Case
    {
        const char* name;
        std::function<bool(ConnectionLobby&)> send;
        const char* frame;
    };
    const Case cases[] = {
        {"lobby login", [](ConnectionLobby& l) { return l.sendLobbyLoginPackage(42, "player7", 7, 0); },
         "0014 0102 00000005 0000002a 0007 706c6179657237 00"},
        {"create lobby, no second blob",
         [](ConnectionLobby& l) { return l.sendCreateLobbyPackage(7, "room", 1, 2, 4, "desc", 4, nullptr, 0, nullptr); },
         "0017 0102 0000000b 0004 726f6f6d 01 02 0004 0004 64657363 00"},
        {"create lobby from packets",
         [&](ConnectionLobby& l) { return l.sendCreateLobbyPackage(7, "room", 1, 2, 4, &first, &second, &parameters); },
         "001d 0102 0000000b 0004 726f6f6d 01 02 0004 0001 78 0001 79 01 02 06 0002 6162"},
        {"lobby list", [](ConnectionLobby& l) { return l.sendGetLobbyListPackage(7, 5, 0, 1, nullptr, 0); },
         "0011 0102 0000000d 00000005 01 00000000 00 00"},
        {"lobby list with parameters",
         [&](ConnectionLobby& l) { return l.sendGetLobbyListPackage(7, 5, 3, 1, &parameters, 1); },
         "0017 0102 0000000d 00000005 01 00000003 01 02 06 0002 6162 01"},
        {"the game's lobby list with game parameters",
         [](ConnectionLobby& l) { return l.sendGetLobbyListPackageWithGameParam(7, 0x1234, 0, 255, nullptr, 0); },
         "0011 0102 00000060 00001234 ff 00000000 00 00"},
        {"join lobby, no blob", [](ConnectionLobby& l) { return l.sendJoinLobbyPackage(101, 2, nullptr, 0); },
         "000b 0102 0000000f 00000065 02"},
        {"join lobby", [](ConnectionLobby& l) { return l.sendJoinLobbyPackage(101, 2, "pw", 2); },
         "000f 0102 0000000f 00000065 02 0002 7077"},
        {"leave lobby", [](ConnectionLobby& l) { return l.sendLeaveLobbyPackage(); }, "0006 0102 00000013"},
        {"lobby info", [](ConnectionLobby& l) { return l.sendGetLobbyInfo(101); }, "000a 0102 00000016 00000065"},
        {"kick out", [](ConnectionLobby& l) { return l.sendKickOutPackage("bob"); },
         "000b 0102 00000018 0003 626f62"},
        {"game parameter", [](ConnectionLobby& l) { return l.sendSetGameParameter("gd", 2, nullptr); },
         "000a 0102 00000021 0002 6764"},
        {"game parameter with parameters",
         [&](ConnectionLobby& l) { return l.sendSetGameParameter("gd", 2, &parameters); },
         "0011 0102 00000021 0002 6764 01 02 06 0002 6162"},
        {"user parameter", [](ConnectionLobby& l) { return l.sendSetUserParameter("ud", 2); },
         "000a 0102 00000024 0002 7564"},
        {"player status", [](ConnectionLobby& l) { return l.sendSetPlayerStatusPackage(3); },
         "0007 0102 00000027 03"},
        {"launch", [](ConnectionLobby& l) { return l.sendLunchLobbyGamePackage(); }, "0006 0102 0000002a"},
        {"rejoin", [](ConnectionLobby& l) { return l.sendRejoinLobbyPackage(101); },
         "000a 0102 0000002d 00000065"},
        {"lobbies by name", [](ConnectionLobby& l) { return l.sendGetLobbyForName("room"); },
         "0015 0102 00000034 00000000 00 00000000 0004 726f6f6d"},
        {"lobbies by name with game parameters",
         [](ConnectionLobby& l) { return l.sendGetLobbyForNameWithGameParam("room"); },
         "0015 0102 00000061 00000000 00 00000000 0004 726f6f6d"},
        {"lobbies of friends",
         [](ConnectionLobby& l) { return l.sendGetLobbyForFriend(5, 1, 2, "\x00\x01" "a\x00\x02" "bc", 7); },
         "0018 0102 00000036 00000005 02 00000000 01 02 00016100026263"},
        {"lobbies of friends with game parameters",
         [](ConnectionLobby& l)
         { return l.sendGetLobbyForFriendWithGameParam(5, 1, 2, "\x00\x01" "a\x00\x02" "bc", 7); },
         "0018 0102 00000063 00000005 02 00000000 01 02 00016100026263"},
        {"auto-match", [](ConnectionLobby& l) { return l.sendAutoMatchPackage("a", 1, "bc", 2, 3, 4); },
         "0011 0102 00000038 0001 61 0003 0004 0002 6263"},
        {"cancel auto-match", [](ConnectionLobby& l) { return l.sendCancelAutoMatchPackage(); },
         "0006 0102 0000004a"},
        {"session login", [](ConnectionLobby& l) { return l.sendLoginPackage("annika"); },
         "000b 677269 0006 616e6e696b61"},
        {"create session", [](ConnectionLobby& l) { return l.sendCreateSessionPackage("s", nullptr, 0); },
         "0009 677263 0001 73 0001 20"},
        {"quick game", [](ConnectionLobby& l) { return l.sendQuickGamePackage(); }, "0003 677275"},
        {"join session", [](ConnectionLobby& l) { return l.sendJoinSessionPackage("j"); }, "0006 67726a 0001 6a"},
        {"leave session", [](ConnectionLobby& l) { return l.sendLeaveSessionPackage(); }, "0003 677271"},
        {"list sessions", [](ConnectionLobby& l) { return l.sendListSessionsPackage(1, 2); },
         "0008 67726c 01 00000002"},
        {"list all sessions", [](ConnectionLobby& l) { return l.sendListSessionsAllPackage(1, 2); },
         "0009 67726c 01 00000002 61"},
        {"list sessions by name", [](ConnectionLobby& l) { return l.sendListSessionsByNamePackage(1, 2, "n"); },
         "000c 67726c 01 00000002 6e 0001 6e"},
        {"list sessions by data",
         [](ConnectionLobby& l) { return l.sendListSessionsByDataPackage(1, 2, "dd", 2); },
         "000d 67726c 01 00000002 64 0002 6464"},
        {"start game", [](ConnectionLobby& l) { return l.sendStartGamePackage(); }, "0003 677273"},
        {"finish game", [](ConnectionLobby& l) { return l.sendFinishGamePackage(); }, "0003 677266"},
        {"update session", [](ConnectionLobby& l) { return l.sendUpdateSessionPackage(0x1ff); }, "0004 677265 ff"},
        {"kick out player", [](ConnectionLobby& l) { return l.sendKickOutPlayerPackage("p"); },
         "0006 67726b 0001 70"},
    };
    size_t sent = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(k.send(*c));
        ++sent;
        const auto frames = server.Frames(sent);
        ASSERT_EQ(frames.size(), sent);
        EXPECT_EQ(HexText(frames.back()), HexText(BytesFromHex(k.frame)));
        ASSERT_NE(c->getRetryData(), nullptr);
        EXPECT_EQ(HexText(BodyOf(*const_cast<DataPacket*>(c->getRetryData()))), HexText(BytesFromHex(k.frame)));
    }
    EXPECT_EQ(server.Errors(), "0");
    EXPECT_FALSE(log.Contains(nullptr, "player7")); // no user name is logged
    EXPECT_FALSE(log.Contains(nullptr, "annika"));
}

TEST_F(LobbyConnectionTest, RequestsWithoutTheirNameOrWithOversizedFieldsAreRefused)
{
    auto c = Established();
    ASSERT_TRUE(server.Command("clear"));
    const std::string huge(300, 'h');
    const std::function<bool(ConnectionLobby&)> refused[] = {
        [](ConnectionLobby& l) { return l.sendLobbyLoginPackage(42, "", 0, 0); },
        [](ConnectionLobby& l) { return l.sendLobbyLoginPackage(42, nullptr, 5, 0); },
        [](ConnectionLobby& l) { return l.sendCreateLobbyPackage(7, "", 1, 2, 4, "d", 1, nullptr, 0, nullptr); },
        [](ConnectionLobby& l) { return l.sendCreateLobbyPackage(7, "r", 1, 2, 4, "d", 40000, nullptr, 0, nullptr); },
        [](ConnectionLobby& l) { return l.sendKickOutPackage(""); },
        [](ConnectionLobby& l) { return l.sendGetLobbyForName(nullptr); },
        [](ConnectionLobby& l) { return l.sendGetLobbyForNameWithGameParam(""); },
        [](ConnectionLobby& l) { return l.sendLoginPackage(""); },
        [](ConnectionLobby& l) { return l.sendJoinSessionPackage(nullptr); },
        [](ConnectionLobby& l) { return l.sendKickOutPlayerPackage(""); },
        [](ConnectionLobby& l) { return l.sendListSessionsByNamePackage(1, 2, ""); },
        [](ConnectionLobby& l) { return l.sendCreateSessionPackage(nullptr, "d", 1); },
    };
    for (const auto& send : refused)
        EXPECT_FALSE(send(*c));
    ASSERT_TRUE(c->sendLeaveLobbyPackage());
    EXPECT_EQ(server.Types(1), std::vector<std::string>{"19"}); // only what was not refused
    EXPECT_TRUE(log.Contains(nullptr, "refused"));

    // The one-byte framing cannot carry a text of 300 bytes.
    Connection plain("127.0.0.1", server.Port());
    ASSERT_TRUE(server.Command("framing byte"));
    ASSERT_TRUE(Eventually([&] { return plain.connect() || plain.getConnectState() == Connection::kConnectFailed; }));
    EXPECT_FALSE(plain.sendLoginPackage(huge.c_str()));
    EXPECT_TRUE(c->sendLoginPackage(huge.c_str())); // 16 bits carry it
}

TEST_F(LobbyConnectionTest, ARetryCopyRepeatsTheLastRequest)
{
    auto c = Established();
    ASSERT_TRUE(server.Command("clear"));
    ASSERT_TRUE(c->sendKickOutPackage("bob"));
    clock.Advance(500);
    c->sendRetryData();
    EXPECT_EQ(c->getTimeOfLastReqest(), static_cast<int>(clock.Now()));
    const auto frames = server.Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], frames[1]);
    c->cleanRetryData();
    EXPECT_EQ(c->getRetryData(), nullptr);
    c->sendRetryData(); // nothing to repeat
    ASSERT_TRUE(c->sendLeaveLobbyPackage());
    EXPECT_EQ(server.Types(3), (std::vector<std::string>{"24", "24", "19"}));
}

TEST_F(LobbyConnectionTest, TheTestServerAnswersByItsScriptAndPushesWhatItIsTold)
{
    auto c = Established();
    ASSERT_TRUE(server.Command("code QWERTY12"));
    ASSERT_TRUE(c->sendLobbyLoginPackage(42, "player7", 7, 0));
    auto p = NextPacket(*c);
    ASSERT_TRUE(p);
    FieldReader login(*p);
    EXPECT_EQ(login.type, 6);
    EXPECT_EQ(login.Int(), 0);
    EXPECT_EQ(login.Str(), "lobby");
    EXPECT_EQ(login.Str(), "QWERTY12");

    ASSERT_TRUE(server.Command("records 3"));
    ASSERT_TRUE(c->sendGetLobbyListPackageWithGameParam(42, 9, 0, 255, nullptr, 0));
    p = NextPacket(*c);
    ASSERT_TRUE(p);
    FieldReader list(*p);
    EXPECT_EQ(list.type, 97);
    EXPECT_EQ(list.Int(), 0);
    ASSERT_EQ(list.Int(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list.Int(), 100 + i);
        EXPECT_EQ(list.Str(), "lobby" + std::to_string(i));
        EXPECT_NE(list.Str(), "!");
        for (int b = 0; b < 4; ++b)
            list.Byte();
        list.Int();
        list.Int();
        EXPECT_EQ(list.Blob(), "game" + std::to_string(i));
    }
    EXPECT_TRUE(list.AtEnd());

    ASSERT_TRUE(server.Command("members alice:1:xyz player7:0:"));
    ASSERT_TRUE(c->sendJoinLobbyPackage(100, 2, nullptr, 0));
    p = NextPacket(*c);
    ASSERT_TRUE(p);
    FieldReader joined(*p);
    EXPECT_EQ(joined.type, 16);
    EXPECT_EQ(joined.Int(), 0);
    ASSERT_EQ(joined.Int(), 2);
    EXPECT_EQ(joined.Str(), "alice");
    EXPECT_EQ(joined.Str(), "");
    EXPECT_EQ(joined.Byte(), 1);
    EXPECT_EQ(joined.Str(), "xyz");
    EXPECT_EQ(joined.Str(), "player7");
    EXPECT_EQ(joined.Str(), "");
    EXPECT_EQ(joined.Byte(), 0);
    EXPECT_EQ(joined.Str(), "");
    EXPECT_TRUE(joined.AtEnd());

    // Per-request changes of the script: a status, no status, another reply, no reply, a delay.
    ASSERT_TRUE(server.Command("status 39 7") && server.Command("nostatus 42") && server.Command("answer 19 14") &&
                server.Command("silent 36") && server.Command("delay 45 300"));
    struct Case
    {
        const char* name;
        std::function<bool(ConnectionLobby&)> send;
        int reply;
        int status; // -1: none readable
    };
    const Case cases[] = {
        {"status 7", [](ConnectionLobby& l) { return l.sendSetPlayerStatusPackage(1); }, 40, 7},
        {"no status", [](ConnectionLobby& l) { return l.sendLunchLobbyGamePackage(); }, 43, -1},
        {"wrong reply", [](ConnectionLobby& l) { return l.sendLeaveLobbyPackage(); }, 14, 0},
        {"silent, then delayed",
         [](ConnectionLobby& l) { return l.sendSetUserParameter("u", 1) && l.sendRejoinLobbyPackage(100); }, 46,
         0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        const auto start = Clock::now();
        ASSERT_TRUE(k.send(*c));
        p = NextPacket(*c);
        ASSERT_TRUE(p);
        FieldReader reply(*p);
        EXPECT_EQ(reply.type, k.reply);
        EXPECT_EQ(reply.Int(), k.status);
        if (k.reply == 46)
        {
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
        }
    }

    struct Push
    {
        const char* command;
        int type;
        std::function<void(FieldReader&)> read;
    };
    const Push pushes[] = {
        {"push 17 ann 2 data", 17,
         [](FieldReader& r)
         {
             EXPECT_EQ(r.Str(), "ann");
             EXPECT_EQ(r.Str(), "");
             EXPECT_EQ(r.Byte(), 2);
             EXPECT_EQ(r.Str(), "data");
         }},
        {"push 21 ann", 21,
         [](FieldReader& r)
         {
             EXPECT_EQ(r.Str(), "");
             EXPECT_EQ(r.Str(), "ann");
         }},
        {"push 32 ann", 32,
         [](FieldReader& r)
         {
             EXPECT_EQ(r.Str(), "");
             EXPECT_EQ(r.Str(), "ann");
         }},
        {"push 38 ann 6869", 38,
         [](FieldReader& r)
         {
             EXPECT_EQ(r.Str(), "ann");
             EXPECT_EQ(r.Str(), "");
             EXPECT_EQ(r.Blob(), "hi");
         }},
        {"push 41 ann 3", 41,
         [](FieldReader& r)
         {
             EXPECT_EQ(r.Str(), "ann");
             EXPECT_EQ(r.Str(), "");
             EXPECT_EQ(r.Byte(), 3);
         }},
        {"push 44", 44, [](FieldReader&) {}},
        {"push 50 10.0.0.5 4000 77", 50,
         [](FieldReader& r)
         {
             EXPECT_EQ(r.Str(), "10.0.0.5");
             EXPECT_EQ(r.Short(), 0);
             EXPECT_EQ(r.Short(), 4000);
             EXPECT_EQ(r.Int(), 77);
         }},
        {"push 80", 80, [](FieldReader&) {}},
        {"trickle 0006010200000050", 80, [](FieldReader&) {}},
    };
    for (const Push& push : pushes)
    {
        SCOPED_TRACE(push.command);
        ASSERT_TRUE(server.Command(push.command));
        p = NextPacket(*c);
        ASSERT_TRUE(p);
        FieldReader r(*p);
        EXPECT_EQ(r.type, push.type);
        push.read(r);
        EXPECT_TRUE(r.AtEnd());
    }
    EXPECT_EQ(server.Errors(), "0");
}

TEST_F(LobbyConnectionTest, FramesOfUpTo4096BytesArriveAndALongerHeaderDropsTheLink)
{
    auto c = Established();
    ASSERT_TRUE(server.Command("frame 4096"));
    auto p = NextPacket(*c);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getMessageLen(), 4096);
    EXPECT_EQ(TypeOf(*p), 18);
    EXPECT_TRUE(c->isConnected());

    ASSERT_TRUE(server.Command("frame 4097"));
    EXPECT_FALSE(NextPacket(*c));
    EXPECT_FALSE(c->isConnected());
    EXPECT_EQ(c->getSocket(), nullptr);
    EXPECT_TRUE(log.Contains(nullptr, "frame length = 4097"));
    EXPECT_TRUE(server.WaitOpen(0));
}

TEST_F(LobbyConnectionTest, AFrameArrivingInFragmentsBecomesOnePacket)
{
    auto c = Established();
    const Bytes body = tools::LobbyMessageWriter::Push(18).Str16("abcd").Body();
    const std::string frame = HexText(tools::LobbyFrame(body));
    // The header one byte per call, then the body in three parts.
    const std::vector<std::string> fragments = {frame.substr(0, 2), frame.substr(2, 2), frame.substr(4, 6),
                                             frame.substr(10, 4), frame.substr(14)};
    for (const std::string& fragment : fragments)
    {
        SCOPED_TRACE(fragment);
        EXPECT_EQ(c->getNextIncomingPacket(), nullptr);
        Deliver(*c, fragment);
    }
    DataPacket* p = c->getNextIncomingPacket();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(BodyOf(*p), body);
    delete p;
    EXPECT_EQ(c->getRecvStep(), Connection::kRecvStepHeader);
}

TEST_F(LobbyConnectionTest, TwoFramesInOneSegmentArriveOverFourCalls)
{
    auto c = Established();
    const Bytes first = tools::LobbyMessageWriter::Push(80).Body();
    const Bytes second = tools::LobbyMessageWriter::Push(41).Str16("ann").Str16("").U8(2).Body();
    Bytes both = tools::LobbyFrame(first);
    const Bytes secondFrame = tools::LobbyFrame(second);
    both.insert(both.end(), secondFrame.begin(), secondFrame.end());
    ASSERT_TRUE(server.Command("send " + HexText(both)));
    ASSERT_TRUE(Eventually([&] { return c->getSocket()->Select(OrvaltSocket::XSOCKET_SELECT_READ) == 1; }));

    const int expectAfter[] = {0, 1, 1, 2}; // packets delivered after each call
    std::vector<Bytes> bodies;
    for (int call = 0; call < 4; ++call)
    {
        c->receiveDataLen();
        while (DataPacket* p = c->getNextIncomingPacket())
        {
            bodies.push_back(BodyOf(*p));
            delete p;
        }
        EXPECT_EQ(static_cast<int>(bodies.size()), expectAfter[call]) << "call " << call;
    }
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], first);
    EXPECT_EQ(bodies[1], second);
}

TEST_F(LobbyConnectionTest, EmptyAndTooShortFramesAreDroppedAndTheLinkStays)
{
    auto c = Established();
    for (const char* dropped : {"0000", "0003 010200"})
    {
        SCOPED_TRACE(dropped);
        const Bytes next = tools::LobbyMessageWriter::Push(80).Frame();
        ASSERT_TRUE(server.Command("send " + HexText(BytesFromHex(dropped)) + HexText(next)));
        auto p = NextPacket(*c);
        ASSERT_TRUE(p);
        EXPECT_EQ(TypeOf(*p), 80);
        EXPECT_TRUE(c->isConnected());
    }
    EXPECT_TRUE(log.Contains(nullptr, "empty frame dropped"));
    EXPECT_TRUE(log.Contains(nullptr, "frame of 3 bytes too short"));
}

TEST_F(LobbyConnectionTest, KeepAliveGoesAfter10001MsWithoutSending)
{
    auto c = Established();
    ASSERT_TRUE(server.Command("clear"));
    clock.Advance(5000);
    ASSERT_TRUE(c->sendSetPlayerStatusPackage(1)); // any traffic postpones it
    clock.Advance(10000);
    EXPECT_FALSE(c->keepConnectionAlive());
    clock.Advance(1);
    EXPECT_TRUE(c->keepConnectionAlive());
    EXPECT_FALSE(c->keepConnectionAlive()); // just sent
    const auto frames = server.Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(HexText(frames[1]), "000601020000" "0009");
    auto answer = NextPacket(*c);
    ASSERT_TRUE(answer);
    EXPECT_EQ(TypeOf(*answer), 40);
    answer = NextPacket(*c);
    ASSERT_TRUE(answer);
    EXPECT_EQ(TypeOf(*answer), 10);
}

TEST_F(LobbyConnectionTest, APeerCloseAndAResetEndTheLink)
{
    for (const char* end : {"close", "reset"})
    {
        SCOPED_TRACE(end);
        auto c = Established();
        log.Clear();
        ASSERT_TRUE(server.Command(end));
        EXPECT_FALSE(NextPacket(*c));
        EXPECT_FALSE(c->isConnected());
        EXPECT_EQ(c->getSocket(), nullptr);
        EXPECT_FALSE(c->connect());
        EXPECT_TRUE(log.Contains(nullptr, std::string(end) == "close" ? "the peer closed" : "receive failed"));
        c->receiveDataLen(); // nothing left to read from
        EXPECT_EQ(c->getNextIncomingPacket(), nullptr);
    }
}

TEST_F(LobbyConnectionTest, TheFinishAnswerIsFollowedByTheServersClose)
{
    auto c = Established();
    c->sendFinishConnectionPackage();
    EXPECT_EQ(c->getRetryData(), nullptr);
    auto answer = NextPacket(*c);
    ASSERT_TRUE(answer);
    EXPECT_EQ(TypeOf(*answer), 4);
    EXPECT_FALSE(NextPacket(*c));
    EXPECT_FALSE(c->isConnected());
}

TEST_F(LobbyConnectionTest, AQueueStuckBehindASelectErrorGoesOutOnTheNextCall)
{
    auto c = Established();
    ASSERT_TRUE(server.Command("clear"));
    OrvaltSocket* socket = c->getSocket();
    const int descriptor = socket->m_socket;
    socket->m_socket = -1; // the next select fails
    c->addOutgoingPacket(NewCountedLeave());
    c->addOutgoingPacket(NewCountedLeave());
    EXPECT_TRUE(log.Contains(nullptr, "sendData: select error."));
    EXPECT_EQ(CountedPacket::s_alive, 2);
    socket->m_socket = descriptor;
    c->receiveDataLen();
    EXPECT_EQ(CountedPacket::s_alive, 0);
    EXPECT_EQ(server.Types(2), (std::vector<std::string>{"19", "19"}));

    // Stuck again, and the link marked down: the next call drops everything.
    socket->m_socket = -1;
    c->addOutgoingPacket(NewCountedLeave());
    socket->m_socket = descriptor;
    c->set_connected(false);
    c->receiveDataLen();
    EXPECT_TRUE(log.Contains(nullptr, "sendData: PPP not open, disconnect."));
    EXPECT_EQ(CountedPacket::s_alive, 0);
    EXPECT_EQ(c->getSocket(), nullptr);
}

TEST_F(LobbyConnectionTest, DisconnectDeletesEveryPacketAndTheLinkCannotComeBack)
{
    auto c = Established();
    c->addIncomingPacket(new CountedPacket);
    c->addIncomingPacket(new CountedPacket);
    c->addIncomingPacket(nullptr);
    CountedPacket* request = NewCountedLeave();
    c->saveRetryData(request); // a copy: the request itself stays the caller's
    EXPECT_EQ(CountedPacket::s_alive, 3);
    delete request;
    OrvaltSocket* socket = c->getSocket();
    const int descriptor = socket->m_socket;
    socket->m_socket = -1;
    c->addOutgoingPacket(NewCountedLeave()); // stuck in the queue
    socket->m_socket = descriptor;
    EXPECT_EQ(CountedPacket::s_alive, 3);

    clock.Advance(100);
    c->disconnect();
    EXPECT_EQ(CountedPacket::s_alive, 0);
    EXPECT_EQ(c->getNextIncomingPacket(), nullptr);
    EXPECT_EQ(c->getRetryData(), nullptr);
    EXPECT_EQ(c->getSocket(), nullptr);
    EXPECT_EQ(c->getTimeOfLastSend(), 0);
    EXPECT_EQ(c->getTimeOfLastReqest(), 0);
    EXPECT_EQ(c->getConnectState(), Connection::kConnected); // kept, as are the receive counters
    EXPECT_FALSE(c->connect());
    EXPECT_TRUE(server.WaitOpen(0));

    // Whatever is queued now is deleted unsent.
    c->addOutgoingPacket(NewCountedLeave());
    EXPECT_EQ(CountedPacket::s_alive, 0);
}

TEST_F(LobbyConnectionTest, ThePlainConnectionFramesItsCommandsWithOneLengthByte)
{
    ASSERT_TRUE(server.Command("framing byte"));
    auto c = Connect<Connection>();
    auto frames = server.Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0].size(), 7u);
    EXPECT_EQ(HexText(Bytes(frames[0].begin(), frames[0].begin() + 3)), "067377");
    EXPECT_EQ(HexText(Bytes(frames[1].begin(), frames[1].begin() + 3)), "067372");
    EXPECT_EQ(Bytes(frames[0].begin() + 3, frames[0].end()), Bytes(frames[1].begin() + 3, frames[1].end()));
    EXPECT_TRUE(log.Contains(nullptr, "EstablishConnection random = "));

    ASSERT_TRUE(c->sendLoginPackage("annika"));
    ASSERT_TRUE(c->sendCreateSessionPackage("s", "desc", 4));
    ASSERT_TRUE(c->sendUpdateSessionPackage(0x102));
    EXPECT_TRUE(log.Contains(nullptr, "Connection::sendLoginPackage()"));
    EXPECT_FALSE(log.Contains(nullptr, "annika"));
    clock.Advance(10001);
    EXPECT_TRUE(c->keepConnectionAlive());
    c->sendFinishConnectionPackage();
    frames = server.Frames(7);
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(HexText(frames[2]), "0a677269" "06616e6e696b61");
    EXPECT_EQ(HexText(frames[3]), "0a677263" "0173" "0464657363");
    EXPECT_EQ(HexText(frames[4]), "0467726502");
    EXPECT_EQ(HexText(frames[5]), "026761");
    EXPECT_EQ(HexText(frames[6]), "027378");

    // Received frames: one length byte; an empty one is skipped.
    ASSERT_TRUE(server.Command("send 00" "03616263"));
    auto p = NextPacket(*c);
    ASSERT_TRUE(p);
    ASSERT_NE(dynamic_cast<DefaultDataPacket*>(p.get()), nullptr);
    EXPECT_EQ(BodyOf(*p), (Bytes{'a', 'b', 'c'}));
    EXPECT_TRUE(c->isConnected());
}

} // namespace
