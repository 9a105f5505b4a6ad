// The lobby client against the tests' lobby server on loopback: the game's
// whole script, the reply rule and its time-outs, failures of the link and an
// observer that disconnects inside its callbacks, pushes by state, the bytes
// of the adjusted list and friend requests, the configuration of the address;
// and the small address class and the manager.
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "lib/Orvalt/src/Online/Common/OrvaltManager.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"
#include "lib/Orvalt/src/Online/Lobby/ConnectionLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBaseObserver.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPLobby.h"
#include "lib/Orvalt/src/Online/Lobby/XIPAddress.h"
#include "LobbyMessageWriter.h"
#include "support/Eventually.h"
#include "support/FakeHostResolver.h"
#include "support/LobbyServerFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testsupport::Eventually;
using tools::HexText;

// Keeps every callback as a short text; a hook runs inside each callback that
// carries a packet, after the packet's first byte was read.
class RecordingLobbyObserver : public OrvaltMPBaseObserver
{
public:
    void OnMPNetworkError(int code) override { Add("network " + std::to_string(code), nullptr); }
    void OnMPFunctionError(char* text, int status) override
    {
        lastErrorText = text ? std::string(text, 10) : std::string();
        Add("function " + std::to_string(status), nullptr);
    }
    void OnMPEstablishConnectionSuccess() override { Add("established", nullptr); }
    void OnMPDisconnectSuccess() override { Add("disconnected", nullptr); }
    void OnMPLoginSuccess(DataPacket* p) override { Add("login", p); }
    void OnMPCreateSessionSuccess(DataPacket* p) override { Add("create", p); }
    void OnMPListSessionSuccess(DataPacket* p) override { Add("list", p); }
    void OnMPJoinSessionSuccess(DataPacket* p) override { Add("join", p); }
    void OnMPLeaveSessionSuccess() override { Add("leave", nullptr); }
    void OnMPKickOutPlayerSuccess() override { Add("kick", nullptr); }
    void OnMPStartGameSuccess(DataPacket* p) override { Add("start", p); }
    void OnMPSetParamSuccess(int type) override { Add("param " + std::to_string(type), nullptr); }
    void OnMPProcessPushMessages(DataPacket* p, int type) override { Add("push " + std::to_string(type), p); }
    void OnMPRejoinLobbySuccess(DataPacket* p, bool flag) override
    {
        Add(flag ? "rejoin true" : "rejoin", p);
    }
    void OnMPGetLobbyInfo(DataPacket* p) override { Add("info", p); }
    void OnMPListSessionSuccessWithGameParam(DataPacket* p) override { Add("listgp", p); }
    void OnMPAutoMatchRequeset(int status) override { Add("auto " + std::to_string(status), nullptr); }
    void OnMPAutoMatchRequesetCancel() override { Add("autocancel", nullptr); }

    std::vector<std::string> calls;
    std::string lastErrorText;  // the first 10 bytes of the last error text
    std::function<void()> hook; // inside each callback with a packet
    int firstByte = -1;

private:
    void Add(const std::string& call, DataPacket* p)
    {
        calls.push_back(call);
        if (p && hook)
        {
            hook();
            unsigned char b = 0;
            firstByte = p->getByte(b) ? b : -1; // still readable after the hook
        }
    }
};

class LobbyClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAndriodSocket::Clearup();
        ASSERT_TRUE(server.Start());
        WriteOconf("GGI: 4242\n");
    }

    void TearDown() override
    {
        lobby.reset();
        EXPECT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));
        CAndriodSocket::Clearup();
    }

    void WriteOconf(const std::string& text)
    {
        folders.WriteAsset("oconf.bar", std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::string Address() const { return "socket://127.0.0.1:" + std::to_string(server.Port()); }

    void Make(const std::string& address)
    {
        std::vector<char> text(address.begin(), address.end());
        text.push_back('\0');
        lobby = std::make_unique<OrvaltMPLobby>(&observer, text.data());
        lobby->SetUserName("player");
    }

    // Updates until the observer has heard n calls in all.
    bool PumpCalls(size_t n)
    {
        return Eventually(
            [&]
            {
                lobby->Update();
                return observer.calls.size() >= n;
            });
    }

    std::string Last() const { return observer.calls.empty() ? "" : observer.calls.back(); }

    // Sends a request and updates until its callback: that callback.
    std::string Step(const std::function<void()>& request)
    {
        const size_t before = observer.calls.size();
        request();
        if (observer.calls.size() == before && !PumpCalls(before + 1))
            return "no callback";
        return observer.calls[before];
    }

    void Established()
    {
        Make(Address());
        EXPECT_EQ(Step([&] { lobby->mpSendEstablishConnection(); }), "established");
        EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateConnected);
    }

    void LoggedIn()
    {
        Established();
        char user[] = "8812";
        EXPECT_EQ(Step([&] { lobby->mpSendLobbyLogin(4242, user, 4, 0); }), "login");
        EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateLoggedIn);
    }

    // Updates until the log holds text (the client has taken the message).
    bool PumpUntilLogged(const std::string& text)
    {
        return Eventually(
            [&]
            {
                lobby->Update();
                return log.Contains(nullptr, text);
            });
    }

    testsupport::TempFolders folders;
    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    testsupport::LobbyServerFixture server;
    RecordingLobbyObserver observer;
    std::unique_ptr<OrvaltMPLobby> lobby;
};

TEST_F(LobbyClientTest, TheGamesWholeScriptMovesThroughEveryState)
{
    LoggedIn();
    char name[] = "player";
    char description[] = "desc";
    char data[] = "data";
    struct ScriptStep
    {
        std::function<void()> request;
        std::string callback;
        unsigned char state;
    };
    const std::vector<ScriptStep> steps = {
        {[&] { lobby->mpSendGetLobbyListWithGameParam(8812, 0, 255, nullptr, 0); }, "listgp", 2},
        {[&] { lobby->mpSendCreateLobby(name, 1, 0, 5, description, 4, nullptr, 0, nullptr); }, "create", 3},
        {[&] { lobby->mpSendJoinLobby(100, 2, nullptr, 0); }, "join", 3},
        {[&] { lobby->mpSendSetUserParameter(data, 4); }, "param 37", 3},
        {[&] { lobby->mpSendSetGameParameter(description, 4, nullptr); }, "param 34", 3},
        {[&] { lobby->mpSendSetPlayerStatus(1); }, "param 40", 3},
        {[&] { lobby->mpSendLaunchLobbyGame(); }, "start", 5},
        {[&] { ASSERT_TRUE(server.Command("push 44")); }, "push 44", 5},
        {[&] { ASSERT_TRUE(server.Command("push 50 10.0.0.9 7000 3")); }, "push 50", 5},
        {[&] { lobby->mpSendLeaveLobby(); }, "leave", 2},
        {[&] { lobby->mpSendDisconnect(); }, "disconnected", 0},
    };
    for (const ScriptStep& step : steps)
    {
        EXPECT_EQ(Step(step.request), step.callback);
        EXPECT_EQ(lobby->getLobbyState(), step.state) << step.callback;
        EXPECT_EQ(lobby->getErrCode(), 0) << step.callback;
    }
    EXPECT_FALSE(lobby->mpIsMaster()); // joined after creating
    const std::vector<std::string> sent = server.Types(12);
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "5", "96", "11", "15", "36", "33", "39", "42", "19", "3"}));
    EXPECT_EQ(server.Errors(), "0");
    // The lobby login carries the game id and the user id; the log never shows the user id.
    EXPECT_FALSE(log.Contains(nullptr, "8812"));
}

TEST_F(LobbyClientTest, OnlyTheAwaitedReplyIsTakenAndAReplyTimesOutAfter18000Ms)
{
    LoggedIn();
    // Reply 14 while a join is awaited: dropped, the join's timer runs on.
    ASSERT_TRUE(server.Command("answer 15 14"));
    const uint32_t sentAt = clock.Now();
    lobby->mpSendJoinLobby(100, 2, nullptr, 0);
    ASSERT_TRUE(PumpUntilLogged("get respone Msg type: 14"));
    EXPECT_EQ(observer.calls.size(), 2u);
    EXPECT_EQ(lobby->getLobbyStatus(), OrvaltMPLobby::kAwaitJoin);
    EXPECT_TRUE(lobby->isAwaitingReply());
    clock.Set(sentAt + 18000);
    lobby->Update();
    EXPECT_EQ(observer.calls.size(), 2u);
    clock.Set(sentAt + 18001);
    lobby->Update();
    EXPECT_EQ(Last(), "network 16434");
    EXPECT_EQ(lobby->getLobbyState(), 0);
    EXPECT_FALSE(lobby->getLobbyConnection()->isConnected());
    EXPECT_TRUE(log.Contains(nullptr, "Timeout expired! m_LobbyStatus = 13"));
}

TEST_F(LobbyClientTest, ANewRequestReplacesTheAwaitedOne)
{
    LoggedIn();
    ASSERT_TRUE(server.Command("delay 15 300"));
    lobby->mpSendJoinLobby(100, 2, nullptr, 0);
    EXPECT_EQ(Step([&] { lobby->mpSendSetPlayerStatus(1); }), "param 40");
    ASSERT_TRUE(PumpUntilLogged("get respone Msg type: 16"));
    EXPECT_EQ(observer.calls.size(), 3u); // the late join reply is dropped
    EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateLoggedIn);
}

TEST_F(LobbyClientTest, StatusErrorsAndUnreadableStatusesKeepTheLink)
{
    Established();
    ASSERT_TRUE(server.Command("status 5 5"));
    char user[] = "8812";
    EXPECT_EQ(Step([&] { lobby->mpSendLobbyLogin(4242, user, 4, 0); }), "function 5");
    EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateLoggedIn);
    EXPECT_EQ(lobby->getErrCode(), 5);
    EXPECT_EQ(HexText(std::vector<uint8_t>(observer.lastErrorText.begin(), observer.lastErrorText.end())),
              "01020000000600000005");

    ASSERT_TRUE(server.Command("nostatus 39"));
    EXPECT_EQ(Step([&] { lobby->mpSendSetPlayerStatus(1); }), "network 40");
    EXPECT_TRUE(lobby->getLobbyConnection()->isConnected());
    EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateLoggedIn);
    EXPECT_EQ(Step([&] { lobby->mpSendLeaveLobby(); }), "leave");
}

TEST_F(LobbyClientTest, NoReplyBeforeTheLobbyLoginTimesOutWith41)
{
    Established();
    ASSERT_TRUE(server.Command("silent 5"));
    char user[] = "8812";
    const uint32_t sentAt = clock.Now();
    lobby->mpSendLobbyLogin(4242, user, 4, 0);
    clock.Set(sentAt + 18000);
    lobby->Update();
    EXPECT_EQ(observer.calls.size(), 1u);
    clock.Set(sentAt + 18001);
    lobby->Update();
    EXPECT_EQ(Last(), "network 41");
    // Reported once: later updates stay quiet.
    for (int i = 0; i < 5; ++i)
        lobby->Update();
    EXPECT_EQ(observer.calls.size(), 2u);
}

TEST_F(LobbyClientTest, RequestsBeforeTheLobbyLoginSendNothing)
{
    Established();
    EXPECT_EQ(Step([&] { lobby->mpSendJoinLobby(100, 2, nullptr, 0); }), "network 50");
    EXPECT_EQ(Step([&] { lobby->mpSendLaunchLobbyGame(); }), "network 50");
    EXPECT_EQ(lobby->getErrCode(), 50);
    EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateConnected);
    EXPECT_EQ(server.Types(), (std::vector<std::string>{"1"}));
}

TEST_F(LobbyClientTest, ALostLinkIsReportedOnceAndANewEstablishWorks)
{
    LoggedIn();
    ASSERT_TRUE(server.Command("close"));
    ASSERT_TRUE(PumpCalls(3));
    EXPECT_EQ(Last(), "network -2");
    EXPECT_EQ(lobby->getLobbyState(), 0);
    for (int i = 0; i < 20; ++i)
        lobby->Update();
    EXPECT_EQ(observer.calls.size(), 3u);

    EXPECT_EQ(Step([&] { lobby->mpSendEstablishConnection(); }), "established");
    char user[] = "8812";
    EXPECT_EQ(Step([&] { lobby->mpSendLobbyLogin(4242, user, 4, 0); }), "login");
}

TEST_F(LobbyClientTest, ALoginWithoutAConnectedLinkFailsOnce)
{
    Make(Address());
    char user[] = "8812";
    lobby->mpSendLobbyLogin(4242, user, 4, 0); // never established
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"network -2"}));
    lobby->mpSendEstablishConnection();
    lobby->mpSendLobbyLogin(4242, user, 4, 0); // still connecting
    for (int i = 0; i < 5; ++i)
        lobby->Update();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"network -2", "network -2"}));
}

TEST_F(LobbyClientTest, AnObserverThatDisconnectsInsideItsCallbacksIsSafe)
{
    struct Case
    {
        const char* callback;
        std::function<void()> request;
    };
    const std::vector<Case> cases = {
        {"login", nullptr},
        {"join", [&] { lobby->mpSendJoinLobby(100, 2, nullptr, 0); }},
        {"push 17", [&] { ASSERT_TRUE(server.Command("push 17 bob 1 6869")); }},
        {"listgp", [&] { lobby->mpSendGetLobbyListWithGameParam(1, 0, 255, nullptr, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.callback);
        observer.calls.clear();
        observer.hook = nullptr;
        if (c.request)
            LoggedIn();
        else
            Established();
        observer.hook = [&] { lobby->mpDisconnect(); };
        observer.firstByte = -1;
        char user[] = "8812";
        EXPECT_EQ(Step(c.request ? c.request : [&] { lobby->mpSendLobbyLogin(4242, user, 4, 0); }), c.callback);
        EXPECT_NE(observer.firstByte, -1);
        EXPECT_EQ(lobby->getLobbyState(), 0);
        const size_t heard = observer.calls.size();
        for (int i = 0; i < 5; ++i)
            lobby->Update();
        EXPECT_EQ(observer.calls.size(), heard);
        lobby.reset();
    }
}

TEST_F(LobbyClientTest, PushesArriveOnlyInTheStatesThatAllowThem)
{
    LoggedIn();
    char name[] = "player";
    ASSERT_EQ(Step([&] { lobby->mpSendCreateLobby(name, 1, 0, 5, nullptr, 0, nullptr, 0, nullptr); }), "create");
    EXPECT_TRUE(lobby->mpIsMaster());
    // 50 in a lobby and 76 without auto-matching are dropped; 17 always comes.
    ASSERT_TRUE(server.Command("push 50 10.0.0.9 7000 3"));
    ASSERT_TRUE(server.Command("push 76 00"));
    ASSERT_TRUE(server.Command("push 17 bob 1 6869"));
    ASSERT_TRUE(PumpCalls(4));
    EXPECT_EQ(observer.calls.size(), 4u);
    EXPECT_EQ(Last(), "push 17");

    char data[] = "m";
    lobby->mpSendAutoMatchRequest(data, 1, nullptr, 0, 2, 4);
    EXPECT_FALSE(lobby->isAwaitingReply());
    const std::vector<std::pair<std::string, std::string>> pushes = {
        {"push 76 00", "push 76"},
        {"push 57 00000000", "auto 0"},
        {"push 57 00004031", "auto 16433"},
        {"push 57 00000007", "function 7"},
    };
    for (const auto& push : pushes)
        EXPECT_EQ(Step([&] { ASSERT_TRUE(server.Command(push.first)); }), push.second);
    EXPECT_EQ(lobby->getLobbyState(), OrvaltMPBase::kStateInLobby);
    EXPECT_EQ(lobby->getErrCode(), 7);
}

TEST_F(LobbyClientTest, AListRequestAdjustsFirstAndCount)
{
    LoggedIn();
    lobby->mpSendGetLobbyList(5, -3, 0, nullptr, 0);
    EXPECT_EQ(lobby->getLobbyStatus(), OrvaltMPLobby::kAwaitList);
    const auto frames = server.Frames(3);
    ASSERT_EQ(frames.size(), 3u);
    // markers, type 13, value 5, count 1, first 0, no parameters, flag 0.
    EXPECT_EQ(HexText(frames[2]), "0011" "0102" "0000000d" "00000005" "01" "00000000" "00" "00");
}

// A friends component whose list the test fills.
class FilledFriends : public OrvaltUserFriend
{
public:
    explicit FilledFriends(int count)
    {
        std::string text = "x|" + std::to_string(count) + "|y|";
        for (int i = 0; i < count; ++i)
            text += std::to_string(i) + "^f" + std::to_string(i) + "^FR^0,0,0^0^0^^0^fr^k^u|";
        ParseFriendList(text.c_str(), text.size());
    }
};

TEST_F(LobbyClientTest, AFriendRequestCarriesAtMost30NamesTheLastFriendFirst)
{
    FilledFriends friends(35);
    ASSERT_EQ(friends.GetFriendsCount(), 35);
    int n = 0;
    const std::string list = OrvaltMPLobby::FriendList(&friends, &n);
    EXPECT_EQ(n, 30);
    std::string expected;
    for (int i = 29; i >= 0; --i)
    {
        const std::string name = "f" + std::to_string(i);
        expected += std::string(1, '\0') + std::string(1, static_cast<char>(name.size())) + name;
    }
    EXPECT_EQ(list, expected);

    LoggedIn();
    ASSERT_TRUE(server.Command("answer 99 100"));
    EXPECT_EQ(Step([&] { lobby->mpSendGetLobbyForFriendWithGameParam(7, 0, &friends); }), "listgp");
    const auto frames = server.Frames(3);
    ASSERT_EQ(frames.size(), 3u);
    // ... byte flag, byte n, then the list to the end.
    const std::string tail(frames[2].end() - static_cast<long>(list.size()) - 1, frames[2].end());
    EXPECT_EQ(tail, std::string(1, '\x1e') + list);
    EXPECT_EQ(server.Errors(), "0");
}

TEST_F(LobbyClientTest, TheLobbyAddressComesFromTheOwnerOrFromTheConfiguration)
{
    struct Case
    {
        const char* name;
        std::string oconf; // "": no file
        const char* address;
        const char* host;
        int port;
        int gameId;
    };
    const std::vector<Case> cases = {
        {"given", "GGI: 77\nOStrMPURL: socket://other:1\n", "socket://lobby.example:9000", "lobby.example", 9000,
         77},
        {"from the file", "GGI: 77\r\nOStrMPURL: socket://file.example:4100\r\n", nullptr, "file.example", 4100, 77},
        {"no file, given", "", "socket://lobby.example:9000", "lobby.example", 9000, 0},
        {"no port", "GGI: 1\n", "socket://lobby.example", nullptr, 0, 1},
        {"not an address", "GGI: 1\n", "lobby.example:9000", nullptr, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(folders.AssetPath("oconf.bar").c_str());
        if (!c.oconf.empty())
            WriteOconf(c.oconf);
        std::vector<char> address;
        if (c.address)
            address.assign(c.address, c.address + std::strlen(c.address) + 1);
        OrvaltMPLobby client(&observer, c.address ? address.data() : nullptr);
        EXPECT_STREQ(client.getHost(), c.host);
        EXPECT_EQ(client.getPort(), c.port);
        EXPECT_EQ(client.getGameId(), c.gameId);
    }
    // Without a port the first connection step fails.
    observer.calls.clear();
    Make("socket://127.0.0.1");
    lobby->mpSendEstablishConnection();
    ASSERT_TRUE(PumpCalls(1));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"network -2"}));
}

// The base's own path, over the plain connection: a client whose update only
// connects it.
class PlainClient : public OrvaltMPBase
{
public:
    PlainClient(OrvaltMPBaseObserver* observer, const char* hostAndPort) : OrvaltMPBase(observer)
    {
        SetHostAndPort(hostAndPort);
    }
    void Update() override
    {
        if (m_pConnection && m_pConnection->connect())
            m_LobbyState = kStateConnected;
    }
    void mpDisconnect() override
    {
        if (m_pConnection)
            m_pConnection->disconnect();
        m_LobbyState = kStateNotConnected;
    }
    bool mpIsInSession() override { return false; }
    bool mpIsInRoom() override { return false; }
    bool mpIsInGame() override { return false; }
    bool mpIsMaster() override { return false; }
    void mpProcessIncomingMessages() override {}
    Connection* Link() const { return m_pConnection.get(); }
};

TEST_F(LobbyClientTest, TheBasePathLogsInOverThePlainConnection)
{
    ASSERT_TRUE(server.Command("framing byte"));
    PlainClient client(&observer, ("127.0.0.1:" + std::to_string(server.Port())).c_str());
    char nick[] = "nick";
    // Not connected: the answers come at once.
    client.mpSendLogin(nick);
    client.mpSendDisconnect();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"login", "disconnected"}));
    EXPECT_EQ(client.mpPrepareGameData(), 0);

    client.mpSendEstablishConnection();
    EXPECT_EQ(client.getErrCode(), -1);
    ASSERT_TRUE(Eventually(
        [&]
        {
            client.Update();
            return client.getLobbyState() == OrvaltMPBase::kStateConnected ||
                   client.Link()->getConnectState() == Connection::kConnectFailed;
        }));
    ASSERT_EQ(client.getLobbyState(), OrvaltMPBase::kStateConnected);
    EXPECT_STREQ(client.Link()->getName(), "");
    client.mpSendLogin(nick);
    EXPECT_EQ(client.getErrCode(), -1);
    EXPECT_TRUE(log.Contains(nullptr, "OrvaltMPbyP2P::mpLoginNickname nick"));
    client.mpSendEstablishConnection(); // already connected
    EXPECT_EQ(observer.calls.back(), "established");
    client.mpSendDisconnect();
    const std::vector<std::string> types = server.Types(4);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[2], "gri");
    EXPECT_EQ(types[3].rfind("sx", 0), 0u) << types[3];
}

TEST(XIPAddressTest, ParsesHostAndPortAndKnowsThePrivateRanges)
{
    XIPAddress address("10.1.2.3:4000");
    EXPECT_STREQ(address.getIP(), "10.1.2.3");
    EXPECT_EQ(address.getTcpPort(), 4000);
    EXPECT_EQ(address.getUdpPort(), 4000);
    EXPECT_EQ(address.getBroadcastPort(), 0);
    EXPECT_TRUE(address.IsPrivateAddress());
    XIPAddress copy(&address);
    address.setIP("9.9.9.9");
    EXPECT_STREQ(copy.getIP(), "10.1.2.3");
    EXPECT_EQ(copy.getUdpPort(), 4000);

    XIPAddress empty("no-port");
    EXPECT_EQ(empty.getIP(), nullptr);
    EXPECT_EQ(empty.getTcpPort(), 0);
    EXPECT_FALSE(empty.IsPrivateAddress());

    const std::vector<std::pair<const char*, bool>> ranges = {
        {"172.16.0.1", true},  {"172.31.255.1", true}, {"192.168.0.1", true}, {"172.32.0.1", false},
        {"172.15.0.1", false}, {"192.169.0.1", false}, {"11.0.0.1", false},   {"100.1.1.1", false},
    };
    for (const auto& r : ranges)
    {
        XIPAddress ip(static_cast<const char*>(nullptr));
        ip.setIP(r.first);
        EXPECT_EQ(ip.IsPrivateAddress(), r.second) << r.first;
    }
}

TEST(OrvaltManagerTest, GetKstGivesOneManagerWithItsLoginComponent)
{
    testsupport::TempFolders folders;
    OrvaltManager* first = OrvaltManager::GetKst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OrvaltManager::GetKst(), first);
    ASSERT_NE(first->GetLogin(), nullptr);
    OrvaltManager::ReleaseKst();
}

} // namespace
