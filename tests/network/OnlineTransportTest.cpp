// The online transport in memory: web components that keep their requests
// (replies handed to their parsers from memory), lobby payloads written by the
// lobby message writer and handed to the transport as the lobby client would,
// and the relay on the in-memory UDP network.
#include "ListenerEvents.h"
#include "LobbyMessageWriter.h"
#include "MemoryUdpNetwork.h"
#include "app/AppLog.h"
#include "NetDatagramWriter.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLeaderboard.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "lib/Orvalt/src/Online/Common/OrvaltMessage.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPLobby.h"
#include "network/NetworkManagerOnline.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::LanAddress;
using Net = NetworkManager;

// LogIn feeds these four values through the login chain, and the first test searches the log for
// them. They must stay unusual enough not to turn up in ordinary log text by chance.
constexpr const char* kPassword = "s3cr3t-pw";
constexpr const char* kUid = "uid-77812";
constexpr const char* kCode = "QZ7Y4K2M";
constexpr int kTValue = 5551237;

// Every request text a component sent, by component.
struct Sent
{
    std::vector<std::string> texts;
    // The search is pinned to position 0, so this is a prefix test. The closing bar in a start
    // such as "f|15|" keeps it from matching a request that begins "f|150|".
    bool Has(const std::string& start) const
    {
        for (const std::string& t : texts)
            if (t.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

// The component still builds its request text itself. Just the sending is replaced, so the tests
// see the text that would have gone out, and the result 1 lets the caller carry on as after a
// started request.
template <class Component> class Keeping : public Component
{
public:
    // Holds a reference, so the Sent must outlive the component. In the fixture it belongs to the
    // factory, which is destroyed after the manager.
    explicit Keeping(Sent& sent) : m_sent(sent) {}
    int SendByGet(const char* request) override
    {
        m_sent.texts.push_back(request ? request : "");
        return 1;
    }

private:
    Sent& m_sent;
};

// Hands reply to the component as the reply of its finished request.
void Reply(OrvaltWebComponent& component, const std::string& reply)
{
    // A writable copy, because the bytes of a const string cannot be passed on as plain char
    // pointers. It has no terminating zero, so the length goes along with it.
    std::vector<char> bytes(reply.begin(), reply.end());
    component.GetRequester()->SetResponseData(bytes.data(), static_cast<int>(bytes.size()));
    // Parses within this call. LogIn depends on that, handing over one reply after the other with
    // no Update in between.
    component.OnUpdateParse();
}

// The components made here share one Sent, so its texts stand in the order of sending across
// components. The counter covers the five web components, not the configuration or the lobby,
// which come back as null.
class KeepingFactory : public OnlineComponentFactory
{
public:
    // Null because the fixture fills the static configuration by hand.
    std::unique_ptr<OrvaltSereverConfig> MakeServerConfig() override { return nullptr; }
    std::unique_ptr<OrvaltLogin> MakeLogin() override { return Make<OrvaltLogin>(); }
    std::unique_ptr<OrvaltUser> MakeUser() override { return Make<OrvaltUser>(); }
    std::unique_ptr<OrvaltUserFriend> MakeFriends() override { return Make<OrvaltUserFriend>(); }
    std::unique_ptr<OrvaltMessage> MakeMessage() override { return Make<OrvaltMessage>(); }
    std::unique_ptr<OrvaltLeaderboard> MakeLeaderboard() override { return Make<OrvaltLeaderboard>(); }
    // No lobby client: the tests play its part.
    std::unique_ptr<OrvaltMPLobby> MakeLobby(OrvaltMPBaseObserver*, char* address) override
    {
        // The address is the one trace of the lobby connection, and the login test compares it.
        lobbyAddresses.push_back(address ? address : "");
        return nullptr;
    }

    Sent sent;
    int made = 0;
    std::vector<std::string> lobbyAddresses;

private:
    template <class C> std::unique_ptr<C> Make()
    {
        ++made;
        return std::make_unique<Keeping<C>>(sent);
    }
};

// Every notification as one line.
class Events : public NetworkListener, public NetworkFendrelListener
{
public:
    void OnUserConnect(int slot) override { Add("connect " + std::to_string(slot)); }
    void OnUserDisconnect(int slot) override { Add("disconnect " + std::to_string(slot)); }
    void OnUserInfoSet(int slot) override { Add("info " + std::to_string(slot)); }
    void OnUserStatusSet(int slot) override { Add("status " + std::to_string(slot)); }
    void OnGameStart() override { Add("gamestart"); }
    void OnServerListChange() override { Add("serverlist"); }
    void OnNetworkError(int code) override { Add("error " + std::to_string(code)); }
    void OnRequestFriendsInviteSuccess() override { Add("invite ok"); }
    void OnRequestFriendsInviteFailed(int code) override { Add("invite failed " + std::to_string(code)); }
    void OnRequestPasswordSuccess() override { Add("password ok"); }
    void OnRequestPasswordFailed(int code) override { Add("password failed " + std::to_string(code)); }
    void OnRequestLoginFailed(int code) override { Add("login failed " + std::to_string(code)); }
    void OnRequestLogoutSuccess() override { Add("logout ok"); }
    void OnFendrelRequestTimeout(int f) override { Add("fendrel timeout " + std::to_string(f)); }
    void OnFendrelRequestFailure(int f, int code) override
    {
        Add("fendrel failed " + std::to_string(f) + " " + std::to_string(code));
    }
    void OnFendrelRequestSuccess(int f, char* reply, int length) override
    {
        // The length bounds the text, so the reply needs no terminating zero.
        Add("fendrel ok " + std::to_string(f) + " " + std::string(reply, static_cast<size_t>(length)));
    }
    std::vector<std::string> lines;

private:
    void Add(const std::string& line) { lines.push_back(line); }
};

// A lobby payload positioned as the lobby client hands it over (after the
// type of a push, after the status of a reply).
std::unique_ptr<DataPacketLobby> Payload(const tools::LobbyMessageWriter& w, bool reply = false)
{
    auto p = std::make_unique<DataPacketLobby>();
    const std::vector<uint8_t>& body = w.Body();
    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(p->setMessageBody(body.data(), static_cast<int>(body.size())));
    // A reply header is four bytes longer than that of a push. A wrong count here would shift each
    // field the handler reads afterwards.
    const int header = reply ? 10 : 6;
    unsigned char skipped = 0;
    for (int i = 0; i < header; ++i)
        p->getByte(skipped);
    return p;
}

tools::LobbyMessageWriter Push(int type)
{
    return tools::LobbyMessageWriter::Push(type);
}

// Writes one player entry: name, lobby text, status byte, info. The lobby text is derived from the
// name, so a test can tell whose text a slot holds: "amy" gives "entry-of-amy". Returns the writer
// for chaining.
tools::LobbyMessageWriter& Entry(tools::LobbyMessageWriter& w, const std::string& name, int status,
                                 const std::string& info)
{
    return w.Str16(name).Str16("entry-of-" + name).U8(static_cast<uint8_t>(status)).Str16(info);
}

std::vector<uint8_t> Description(const std::string& host)
{
    tools::NetGameInfoFields f;
    f.hostName = host;
    return tools::WriteNetGameInfo(f);
}

// One lobby of a list reply.
tools::LobbyMessageWriter& Lobby(tools::LobbyMessageWriter& w, int id, const std::string& name,
                                 const std::string& host)
{
    // The host is written twice, as a field and inside the description blob, and the two agree.
    // The order of the fields must match what the transport's list parser reads.
    return w.I32(id).Str16(name).Str16(host).Bytes({0, 0, 0, 0}).I32(1).I32(6).Blob(Description(host));
}

// One phone on the in-memory network with its manager, listening through one Events object. LogIn,
// Joined and PushTo stand in for the servers and the lobby client, calling the manager's callbacks
// directly, so a test can bring it to a given state without any connection.
class OnlineTransportTest : public ::testing::Test
{
protected:
    OnlineTransportTest()
    {
        // The configuration is static and outlives a test, so it is cleared first, then filled,
        // and only then is the manager built. The manager makes its components in its constructor,
        // so they find the values in place.
        OrvaltSereverConfig::ResetStatics();
        OrvaltSereverConfig::s_urlMap["OstrelURL"] = "http://127.0.0.1:9/svc.php";
        OrvaltSereverConfig::s_urlMap["type"] = "1";
        OrvaltSereverConfig::s_urlMap["QVPHPVerNo"] = "3";
        OrvaltSereverConfig::s_isLoadConfig = 1;
        OrvaltSereverConfig::m_webConfig_ggi = 4242;
        phone = &network.AddHost(LanAddress(2), "phone-two");
        net = std::make_unique<NetworkManagerOnline>(*phone, factory);
        // Both listener roles go to the same object, which gives one common order of lines.
        net->RegisterListener(&events);
        net->RegisterFendrelListener(&events);
    }
    ~OnlineTransportTest() override
    {
        // The manager goes before the configuration is emptied, so its destructor still runs with
        // the values it was built with.
        net.reset();
        OrvaltSereverConfig::ResetStatics();
    }

    // The login reply and the lobby server's address; then the lobby login.
    void LogIn(const std::string& name = "bob")
    {
        net->SendLogin(const_cast<char*>(name.c_str()), const_cast<char*>(kPassword));
        // The reply is a bar-separated list of keys and values. Here u carries the user id, un the
        // player name and n the online id that GetOnlineId returns later, 1207.
        Reply(*net->GetLogin(), "f|15|r|s|u|" + std::string(kUid) + "|t|" + std::to_string(kTValue) + "|un|" +
                                    name + "|n|1207|gct|1|");
        // This address makes the manager ask the factory for a lobby client. The factory returns
        // null, so the lobby's own login reply is handed over by hand below.
        Reply(*net->GetLogin(), "f|107|r|s|127.0.0.1:4100");
        tools::LobbyMessageWriter w = tools::LobbyMessageWriter::Reply(6, 0);
        w.Str16("lobby").Str16(kCode);
        net->OnMPLoginSuccess(Payload(w, true).get());
    }
    void Joined(const std::vector<std::string>& names, const std::string& me = "bob")
    {
        // No join request was made, so the state it would have left is set by hand before the
        // reply arrives.
        net->m_nState = Net::STATE_JOINING;
        tools::LobbyMessageWriter w = tools::LobbyMessageWriter::Reply(16, 0);
        // The count comes first, then the entries. Their order sets the slots: {"amy", "bob"} puts
        // amy in slot 0 and bob in slot 1.
        w.I32(static_cast<int32_t>(names.size()));
        for (const std::string& n : names)
            Entry(w, n, 2, n + "-info");
        (void)me;
        net->OnMPJoinSessionSuccess(Payload(w, true).get());
    }
    void PushTo(int type, tools::LobbyMessageWriter& w) { net->OnMPProcessPushMessages(Payload(w).get(), type); }
    // Gives an empty text when nothing was reported, so a comparison fails cleanly instead of
    // reading outside the list.
    std::string Last() const { return events.lines.empty() ? "" : events.lines[events.lines.size() - 1]; }

    // The order of these members matters: net is declared last and so would be destroyed first,
    // before the host, factory and listener it was given.
    nettest::MemoryUdpNetwork network;
    nettest::MemoryUdpHost* phone = nullptr;
    KeepingFactory factory;
    Events events;
    std::unique_ptr<NetworkManagerOnline> net;
};

TEST_F(OnlineTransportTest, LoginChainReachesTheLobbyAndKeepsItsSecretsOutOfTheLog)
{
    // Capturing starts before LogIn, so the lines of the whole chain are searched at the end.
    testsupport::LogCapture log;
    EXPECT_STREQ(net->m_szPlayerName, "phone-two"); // the device name until a login
    LogIn("bob");
    EXPECT_EQ(net->m_nState, Net::STATE_LOGGED_IN);
    EXPECT_TRUE(net->IsLoggedIn());
    // A timer left running after success would later be reported as a failed login.
    EXPECT_EQ(net->m_nOperationTimer, 0);
    EXPECT_EQ(net->GetOnlineId(), 1207);
    EXPECT_STREQ(net->m_szPlayerName, "bob");
    EXPECT_STREQ(net->GetUID(), kUid);
    // The id arrives in the login component's reply and has to be passed on to the other
    // components, which keep their own copy for their requests.
    EXPECT_STREQ(net->GetFriends()->GetUID(), kUid);
    EXPECT_STREQ(net->GetMessage()->GetUID(), kUid);
    EXPECT_STREQ(net->GetUser()->GetUID(), kUid);
    EXPECT_EQ(factory.lobbyAddresses, std::vector<std::string>{"socket://127.0.0.1:4100"});
    EXPECT_TRUE(factory.sent.Has("f|15|"));
    EXPECT_TRUE(factory.sent.Has("f|107|"));
    // The test asks for neither this request nor the next. They follow from the login itself.
    EXPECT_TRUE(factory.sent.Has("f|73|"));
    EXPECT_TRUE(factory.sent.Has("f|61|"));
    // A successful login is not announced to the listener. It shows in the state alone.
    EXPECT_TRUE(events.lines.empty());

    char name[32];
    // Filled with a non-zero byte, so that a missing terminator would show as trailing x
    // characters.
    std::memset(name, 'x', sizeof(name));
    net->CopyUsername(name, sizeof(name));
    EXPECT_STREQ(name, "bob");
    // Room for two characters and the terminator, so "bob" is cut to "bo".
    char shortName[3];
    net->CopyUsername(shortName, sizeof(shortName));
    EXPECT_STREQ(shortName, "bo");

    for (const testsupport::LogLine& line : log.Lines())
    {
        for (const std::string& secret : {std::string(kPassword), std::string(kUid), std::to_string(kTValue),
                                         std::string(kCode)})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

// Each case starts a login, makes it fail at one point and then lets more than the full time pass.
// One manager serves the whole table, so a case must end in the idle state for the next to start.
TEST_F(OnlineTransportTest, LoginFailuresReachTheListenerOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(NetworkManagerOnline&)> fail;
        std::vector<std::string> lines;
    };
    // A code sent by a server is passed on unchanged, while a time-out is given as 41. The
    // operation timer adds a general error 8 after that, and a lost link reports just the general
    // error 7.
    const std::vector<Case> cases = {
        {"refused login", [](NetworkManagerOnline& n) { Reply(*n.GetLogin(), "f|15|r|e|3|"); }, {"login failed 3"}},
        {"refused state", [](NetworkManagerOnline& n) { n.OnRequestFailure(53, 9); }, {"login failed 9"}},
        {"no lobby server", [](NetworkManagerOnline& n) { n.OnRequestFailure(107, 4); }, {"login failed 4"}},
        {"web time-out", [](NetworkManagerOnline& n) { n.OnRequestTimeout(15); }, {"login failed 41"}},
        {"operation timer", [](NetworkManagerOnline& n) { n.Update(NetworkManagerOnline::kLoginTimeOutMs); },
         {"login failed 41", "error 8"}},
        {"lost link", [](NetworkManagerOnline& n) { n.OnNetworkError(); }, {"error 7"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.lines.clear();
        net->SendLogin(const_cast<char*>("bob"), const_cast<char*>(kPassword));
        ASSERT_EQ(net->m_nState, Net::STATE_LOGGING_IN);
        c.fail(*net);
        // One millisecond past the limit: a timer that the failure had left running would fire
        // here and add a second line.
        net->Update(NetworkManagerOnline::kLoginTimeOutMs + 1); // nothing more comes
        EXPECT_EQ(events.lines, c.lines);
        EXPECT_EQ(net->m_nState, Net::STATE_IDLE);
    }
    events.lines.clear();
    // Missing credentials give the local code -100 at once. The long Update that follows shows
    // that no timer was started for the refused login.
    net->SendLogin(nullptr, nullptr); // refused before it is sent
    net->Update(NetworkManagerOnline::kLoginTimeOutMs + 1);
    EXPECT_EQ(events.lines, std::vector<std::string>{"login failed -100"});
}

TEST_F(OnlineTransportTest, ConfigurationArrivalMakesTheComponentsAgainOnce)
{
    EXPECT_FALSE(net->IsOrvaltinitialized());
    // The constructor has already made one set of five.
    EXPECT_EQ(factory.made, 5);
    OrvaltLogin* before = net->GetLogin();
    net->OnRequestSuccess(1, nullptr, 0);
    EXPECT_TRUE(net->IsOrvaltinitialized());
    // The count shows that a second set was made. Comparing the login pointers would not, as the
    // allocator may hand out a freed address again.
    EXPECT_EQ(factory.made, 10);
    EXPECT_NE(net->GetLogin(), nullptr);
    (void)before;
    // A repeated arrival must leave the components in use alone, so the count stays at 10.
    net->OnRequestSuccess(1, nullptr, 0);
    EXPECT_EQ(factory.made, 10);
}

TEST_F(OnlineTransportTest, AccountRequestsAndServerFunctionsReportTheirOutcome)
{
    struct Case
    {
        const char* what;
        std::function<void(NetworkManagerOnline&)> act;
        std::vector<std::string> lines;
    };
    // Failures and time-outs of server functions carry a request number 500 above the function the
    // listener sees: 503 is reported as 3 and 500 as 0. A reply parsed by the leaderboard
    // component keeps its own number, here 112, and passes on what follows "r|s|".
    const std::vector<Case> cases = {
        {"password ok",
         [](NetworkManagerOnline& n)
         {
             n.SendRequestLostPassword(const_cast<char*>("bob"));
             EXPECT_EQ(n.m_nState, Net::STATE_PASSWORD_REQUEST);
             n.OnRequestSuccess(52, nullptr, 0);
             EXPECT_EQ(n.m_nState, Net::STATE_CLIENT_READY);
         },
         {"password ok"}},
        {"password refused",
         [](NetworkManagerOnline& n)
         {
             n.SendRequestLostPassword(const_cast<char*>("bob"));
             n.OnRequestFailure(52, 6);
         },
         {"password failed 6"}},
        {"password timer",
         [](NetworkManagerOnline& n)
         {
             n.SendRequestLostPassword(const_cast<char*>("bob"));
             // Reaching the limit exactly is enough to time out. Unlike the login timer, this one
             // adds no general error line.
             n.Update(NetworkManagerOnline::kAccountRequestTimeOutMs);
         },
         {"password failed 41"}},
        {"logout", [](NetworkManagerOnline& n) { n.OnRequestSuccess(17, nullptr, 0); }, {"logout ok"}},
        {"function reply", [](NetworkManagerOnline& n) { Reply(*n.GetLeaderboard(), "g|112|r|s|a|b"); },
         {"fendrel ok 112 a|b"}},
        {"function error", [](NetworkManagerOnline& n) { n.OnRequestFailure(503, 9); }, {"fendrel failed 3 9"}},
        {"function time-out", [](NetworkManagerOnline& n) { n.OnRequestTimeout(500); }, {"fendrel timeout 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.lines.clear();
        c.act(*net);
        // Runs past the account limit after each case, so an outcome reported a second time by the
        // timer would show up in the lines.
        net->Update(NetworkManagerOnline::kAccountRequestTimeOutMs + 1);
        EXPECT_EQ(events.lines, c.lines);
    }
    // The login-independent requests of the cases above would otherwise stand in front of the one
    // compared here.
    factory.sent.texts.clear();
    EXPECT_EQ(net->SendFendrelRequest(const_cast<char*>("g|12|x|1|")), 1);
    EXPECT_EQ(factory.sent.texts, std::vector<std::string>{"g|12|x|1|"});
}

TEST_F(OnlineTransportTest, InvitationsGoOnlyToListedFriends)
{
    LogIn();
    EXPECT_EQ(net->GetCVFriendsCount(), 0);
    testsupport::LogCapture log;
    // With an empty list even index 0 is out of range. The call is turned down with a failed check
    // in the log.
    net->SendCVFriendsInvite(0); // nobody listed yet
    EXPECT_TRUE(log.Contains(nullptr, kFailedCheckText));
    // The count 2 is followed by the friends, each closed by a bar and with its fields parted by
    // carets. The second field is the name, and the order of the reply gives the index, so "cid"
    // is friend 1.
    Reply(*net->GetFriends(), "f|61|r|s|x|2|y|1001^amy^DE^0,0,0^0^0^^0^de^k1^u1|1002^cid^FR^0,0,0^0^0^^0^fr^k2^u2|");
    ASSERT_EQ(net->GetLogin()->IsLoggedIn(), true);
    EXPECT_EQ(net->GetCVFriendsCount(), 2);
    EXPECT_STREQ(net->GetCVFriendsName(1), "cid");
    EXPECT_STREQ(net->GetCVFriendsName(2), "");
    factory.sent.texts.clear();
    // Index 2 equals the count and so lies one past the last friend. Nothing may be sent for it.
    net->SendCVFriendsInvite(2);
    EXPECT_TRUE(factory.sent.texts.empty());
    net->SendCVFriendsInvite(1);
    ASSERT_EQ(factory.sent.texts.size(), 1u);
    EXPECT_NE(factory.sent.texts[0].find("f|77|"), std::string::npos);
    // The index is turned into the friend's name, and the name is what the request carries.
    EXPECT_NE(factory.sent.texts[0].find("|t|8|l|title|o|come and play TQ|n|cid|"), std::string::npos)
        << factory.sent.texts[0];
    EXPECT_EQ(net->m_nState, Net::STATE_INVITATION);
    net->OnRequestFailure(77, 6);
    // The failure must also have stopped the request's timer, or a second failure would follow
    // here.
    net->Update(NetworkManagerOnline::kAccountRequestTimeOutMs + 1);
    EXPECT_EQ(events.lines, std::vector<std::string>{"invite failed 6"});
}

TEST_F(OnlineTransportTest, LobbyListHidesOnlyTheOwnLobbyAndAgesEntries)
{
    LogIn("bob");
    ASSERT_TRUE(net->StartServerSearch(nullptr));
    EXPECT_EQ(net->m_nState, Net::STATE_SEARCHING);
    // Four lobbies come in and two remain: the player's own is left out, and the two entries with
    // id 102 count as one.
    tools::LobbyMessageWriter w = tools::LobbyMessageWriter::Reply(97, 0);
    w.I32(4);
    Lobby(w, 100, "mine", "bob");
    // This host name begins with the player's name. A comparison of the first letters only would
    // wrongly hide it.
    Lobby(w, 101, "bobby's", "bobby");
    Lobby(w, 102, "twice", "amy");
    Lobby(w, 102, "twice", "amy");
    net->OnMPListSessionSuccessWithGameParam(Payload(w, true).get());
    ASSERT_EQ(net->GetServerInfoCount(), 2);
    EXPECT_EQ(net->GetServerInfo(0)->lobbyName, "bobby's");
    EXPECT_EQ(net->GetServerInfo(0)->lobbyId, 101);
    EXPECT_EQ(net->GetServerInfo(1)->lobbyName, "twice");
    EXPECT_TRUE(net->IsServerExist(const_cast<char*>("twice")));
    // One notification covers the whole list, not one per lobby.
    EXPECT_EQ(events.lines, std::vector<std::string>{"serverlist"});

    // "twice" is listed again after 3000 ms, "bobby's" is not: it goes after 5000.
    events.lines.clear();
    net->Update(3000);
    tools::LobbyMessageWriter again = tools::LobbyMessageWriter::Reply(97, 0);
    again.I32(1);
    Lobby(again, 102, "twice", "amy");
    net->OnMPListSessionSuccessWithGameParam(Payload(again, true).get());
    // "bobby's" has now gone 3000 + 2001 = 5001 ms without being listed, one past the limit. The
    // age of "twice" started again with the second list and stands at 2001.
    net->Update(2001);
    EXPECT_EQ(net->GetServerInfoCount(), 1);
    EXPECT_EQ(net->GetServerInfo(0)->lobbyName, "twice");
    EXPECT_EQ(events.lines, (std::vector<std::string>{"serverlist", "serverlist"}));
}

TEST_F(OnlineTransportTest, HostilePayloadsAreBoundedByTheirCapsAndTheirBytes)
{
    LogIn("bob");
    // A list claiming 2^31 lobbies with 40 in it.
    ASSERT_TRUE(net->StartServerSearch(nullptr));
    tools::LobbyMessageWriter many = tools::LobbyMessageWriter::Reply(97, 0);
    many.I32(0x7FFFFFFF);
    // The ids differ and the host is somebody else, so neither the duplicate rule nor the
    // own-lobby rule thins the list. What stops it is the cap.
    for (int i = 0; i < 40; ++i)
        Lobby(many, i, "l" + std::to_string(i), "amy");
    net->OnMPListSessionSuccessWithGameParam(Payload(many, true).get());
    EXPECT_EQ(net->GetServerInfoCount(), NetworkManagerOnline::kOnlineServerListSize);

    struct Case
    {
        const char* what;
        tools::LobbyMessageWriter reply;
    };
    // Four join replies whose counts or lengths do not fit: a million claimed with one entry
    // present, an entry that ends before its status, a negative count, and a 5000-character name.
    // The first still yields bob's entry and joins; the others end in error 10.
    tools::LobbyMessageWriter huge = tools::LobbyMessageWriter::Reply(16, 0);
    huge.I32(1000000);
    Entry(huge, "bob", 2, "");
    tools::LobbyMessageWriter cut = tools::LobbyMessageWriter::Reply(16, 0);
    cut.I32(2).Str16("amy").Str16("x");
    tools::LobbyMessageWriter negative = tools::LobbyMessageWriter::Reply(16, 0);
    negative.I32(-5);
    tools::LobbyMessageWriter longName = tools::LobbyMessageWriter::Reply(16, 0);
    longName.I32(1);
    Entry(longName, std::string(5000, 'n'), 2, std::string(3000, 'i'));
    for (auto* w : {&huge, &cut, &negative, &longName})
    {
        // Set again for each reply, because the one before has moved the manager out of the
        // joining state.
        net->m_nState = Net::STATE_JOINING;
        net->OnMPJoinSessionSuccess(Payload(*w, true).get());
    }
    // Only the first held this player's entry.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"serverlist", "error 10", "error 10", "error 10"}));

    // Pushes cut short change nothing.
    Joined({"amy", "bob"});
    events.lines.clear();
    // Holds a name but no lobby text, status or info. A handler that took the slot before reading
    // the entire entry would leave a half-filled player behind.
    tools::LobbyMessageWriter shortJoin = Push(17);
    shortJoin.Str16("cid");
    PushTo(17, shortJoin);
    // Has the address but no port, so no relay connection may be started from it.
    tools::LobbyMessageWriter shortServer = Push(50);
    shortServer.Str16("10.0.0.9");
    PushTo(50, shortServer);
    tools::LobbyMessageWriter empty = Push(38);
    PushTo(38, empty);
    // The same body serves for another type, since Payload skips the header and the type is passed
    // separately.
    PushTo(21, empty);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_EQ(net->m_nState, Net::STATE_JOINED);
    // Amy and bob hold slots 0 and 1, so slot 2 is where "cid" would have gone.
    EXPECT_FALSE(net->IsPlayerActive(2));
}

TEST_F(OnlineTransportTest, JoiningTakesTheOwnEntryAndPushesKeepTheTable)
{
    LogIn("bob");
    Joined({"amy", "bob"});
    ASSERT_EQ(net->m_nState, Net::STATE_JOINED);
    // The local index comes from the position of the player's own name in the reply.
    EXPECT_EQ(net->m_nLocalPlayer, 1);
    EXPECT_STREQ(net->GetPlayerSlot(0).name, "amy");
    EXPECT_EQ(net->GetPlayerLobbyText(0), "entry-of-amy");
    EXPECT_FALSE(net->IsServer());

    // More joiners than car set-ups: slots stop at 11.
    for (int i = 0; i < 14; ++i)
    {
        // Slots 2 to 11 take p0 to p9, which makes ten connect lines. P10 to p13 find no slot and
        // are dropped without a notification.
        tools::LobbyMessageWriter w = Push(17);
        Entry(w, "p" + std::to_string(i), 2, "i");
        PushTo(17, w);
    }
    EXPECT_EQ(Last(), "connect 11");
    EXPECT_EQ(events.lines.size(), 10u);
    EXPECT_FALSE(net->IsPlayerActive(12));

    events.lines.clear();
    // Replaces p0's entry, status included, without telling the listener: the list compared below
    // has no line for it.
    tools::LobbyMessageWriter entry = Push(47);
    Entry(entry, "p0", 3, "new");
    PushTo(47, entry);
    EXPECT_EQ(net->GetPlayerStatus(2), 3);
    // Here and in push 41 the player's name is the first text. In pushes 21 and 32 it is the
    // second.
    tools::LobbyMessageWriter info = Push(38);
    info.Str16("p1").Str16("").Blob({1, 2, 3});
    PushTo(38, info);
    ASSERT_NE(net->GetPlayerInfo(3), nullptr);
    EXPECT_EQ(net->GetPlayerSlot(3).info, (std::vector<unsigned char>{1, 2, 3}));
    tools::LobbyMessageWriter status = Push(41);
    status.Str16("p1").Str16("").U8(3);
    PushTo(41, status);
    tools::LobbyMessageWriter left = Push(21);
    left.Str16("").Str16("p0");
    PushTo(21, left);
    // Removing p0 from slot 2 moves p1 down from slot 3, so an index remembered from before a
    // disconnect may name another player. The listener is given the index the leaving player had.
    EXPECT_STREQ(net->GetPlayerSlot(2).name, "p1"); // the table closed up
    EXPECT_EQ(events.lines, (std::vector<std::string>{"info 3", "status 3", "disconnect 2"}));

    struct Case
    {
        int type;
        const char* name;
        const char* error;
    };
    // Two departures come out as errors instead of disconnect lines: amy, who holds slot 0,
    // leaving by push 21, and the local player being named in push 32.
    for (const Case& c : {Case{21, "amy", "error 12"}, Case{32, "bob", "error 11"}})
    {
        events.lines.clear();
        tools::LobbyMessageWriter w = Push(c.type);
        w.Str16("").Str16(c.name);
        PushTo(c.type, w);
        EXPECT_EQ(events.lines, std::vector<std::string>{c.error}) << c.name;
    }
    events.lines.clear();
    tools::LobbyMessageWriter closed = Push(80);
    PushTo(80, closed);
    EXPECT_EQ(events.lines, std::vector<std::string>{"error 4"});
    EXPECT_EQ(net->m_nState, Net::STATE_IDLE);
}

// The relay at 10.0.0.9 on the in-memory network.
class OnlineRelayTest : public OnlineTransportTest
{
protected:
    static constexpr int kRelayPort = 7777;
    void SetUp() override
    {
        // The relay's socket is bound before the push that names it, because the manager sends its
        // first registration while handling that push.
        relayHost = &network.AddHost(LanAddress(9), "relay");
        relay = relayHost->Open();
        platform::UdpEndpoint at{LanAddress(9), kRelayPort};
        ASSERT_TRUE(relayHost->Bind(relay, at));
        LogIn("bob");
        Joined({"amy", "bob"});
        tools::LobbyMessageWriter w = Push(50);
        w.Str16("10.0.0.9").I16(0).I16(kRelayPort).I32(5);
        PushTo(50, w);
    }
    // The datagrams the relay received, by first byte.
    std::vector<std::vector<uint8_t>> Received()
    {
        std::vector<std::vector<uint8_t>> out;
        // Drains what is waiting, so a test can also call this just to discard earlier datagrams.
        while (relayHost->Poll(relay) > 0)
        {
            std::vector<uint8_t> d(20000);
            platform::UdpEndpoint from;
            const int n = relayHost->ReceiveFrom(relay, d.data(), static_cast<int>(d.size()), &from);
            d.resize(static_cast<size_t>(n));
            out.push_back(d);
            // The phone's address is learned from what it sends. Answer uses it as the
            // destination, so Received must have run once before the first Answer.
            phoneAt = from;
        }
        return out;
    }
    // The sender's address and port can be chosen freely, which lets a test send as somebody other
    // than the relay.
    void Answer(const std::vector<uint8_t>& bytes, uint32_t from = LanAddress(9), int port = kRelayPort)
    {
        network.Inject({from, static_cast<uint16_t>(port)}, phoneAt, bytes);
    }

    nettest::MemoryUdpHost* relayHost = nullptr;
    int relay = -1;
    platform::UdpEndpoint phoneAt;
};

TEST_F(OnlineRelayTest, RegistrationRepeatsEvery250MsAndFailsAfter50)
{
    ASSERT_EQ(net->m_nState, Net::STATE_JOINING_RELAY);
    std::vector<std::vector<uint8_t>> got = Received();
    ASSERT_EQ(got.size(), 1u);
    // Two leading bytes, then 32 for the name with its terminator.
    ASSERT_EQ(got[0].size(), 34u);
    EXPECT_EQ(got[0][0], 1);
    EXPECT_EQ(got[0][1], 1); // the local index
    EXPECT_STREQ(reinterpret_cast<const char*>(got[0].data() + 2), "bob");
    int repeats = 0;
    // Time moves in steps of 50 ms, a fifth of the repeat interval. Fifty repeats take about 12500
    // ms, so the bound of 25000 ms is just there to end the loop if the manager never gives up.
    for (int ms = 0; ms < 100 * 250 && net->m_nState == Net::STATE_JOINING_RELAY; ms += 50)
    {
        net->Update(50);
        for (const auto& d : Received())
        {
            // The first registration starts with 1, the repeats with 2.
            EXPECT_EQ(d[0], 2);
            ++repeats;
        }
    }
    EXPECT_EQ(repeats, 50);
    EXPECT_EQ(Last(), "error 3");
    EXPECT_EQ(net->GetRelaySocket(), -1);
}

TEST_F(OnlineRelayTest, AnswersDecideAndOnlyTheRelayIsHeard)
{
    // Needed for the address it records, not for the datagrams.
    Received();
    // A stranger's answer, and one from the relay's address at another port.
    Answer({3, 0, 0, 0, 0, 0}, LanAddress(5));
    Answer({3, 0, 0, 0, 0, 0}, LanAddress(9), kRelayPort + 1);
    net->Update(10);
    EXPECT_EQ(net->m_nState, Net::STATE_JOINING_RELAY);
    // A first byte of 3 marks the answer, and a zero after it accepts the phone. The same bytes
    // were ignored above, so the sender alone makes the difference.
    Answer({3, 0, 0, 0, 0, 0});
    net->Update(10);
    ASSERT_EQ(net->m_nState, Net::STATE_ON_RELAY);
    EXPECT_EQ(Last(), "gamestart");
    EXPECT_FALSE(net->IsServer());

    // Data frames: the relay's are taken, a spoofed disconnect is dropped.
    Answer(tools::WriteDataFrame(0, {{1, {30, 9}}, {2, {31, 8}}}));
    Answer({4}, LanAddress(5));
    Answer({12, 0, 0, 0, 0, 6, 0, 9, 0, 0, 0, 30, 1, 2, 3, 4, 5}, LanAddress(9), kRelayPort + 1);
    net->Update(10);
    ASSERT_EQ(net->m_nState, Net::STATE_ON_RELAY);
    // Two messages came in the one frame, and the number of the later one is kept.
    EXPECT_EQ(net->GetServerLastPacketRecv(), 2u);
    int messages = 0;
    while (Packet* p = net->RecvPacket())
    {
        EXPECT_EQ(p->GetSender(), 0);
        ++messages;
        // RecvPacket passes ownership to the caller.
        delete p;
    }
    EXPECT_EQ(messages, 2);

    // What the phone sends goes to the relay, acknowledging what it took.
    Packet msg(0);
    msg.WriteU8(40);
    EXPECT_EQ(net->SendPacket(&msg), 1);
    net->Update(1000);
    bool framed = false;
    for (const auto& d : Received())
        framed = framed || (d.size() > 5 && d[0] == 12 && d[1] == 2 && d[11] == 40);
    EXPECT_TRUE(framed);

    // Acknowledges message 1: the type byte 9, then the number with its lowest byte first. Until
    // this arrives the sent message may still have to be repeated, so it stays queued.
    Answer({9, 1, 0, 0, 0});
    net->Update(10);
    EXPECT_EQ(net->GetServerLastPacketRecvNet(), 1u);
    EXPECT_EQ(net->GetSendQueueCount(), 0);

    // The same single byte that was dropped when a stranger sent it ends the connection when it
    // comes from the relay.
    Answer({4});
    net->Update(10);
    EXPECT_EQ(Last(), "error 1");
    EXPECT_EQ(net->m_nState, Net::STATE_IDLE);
}

TEST_F(OnlineRelayTest, RefusalEndsTheConnectionWithError2)
{
    Received();
    // Differs from the accepting answer in the second byte, 2 instead of 0.
    Answer({3, 2, 0, 0, 0, 0});
    net->Update(10);
    EXPECT_EQ(Last(), "error 2");
    EXPECT_EQ(net->m_nState, Net::STATE_IDLE);
    // A refusal must also close the phone's socket, not merely reset the state.
    EXPECT_EQ(phone->OpenSockets(), 0);
}

TEST_F(OnlineRelayTest, TheHostIsNoServerOnTheRelay)
{
    // A host of the lobby reaches the relay like every other phone.
    net->CloseConnection();
    LogIn("bob");
    // There is no lobby client to ask for a lobby, so the state and the server flag are set as a
    // creation in progress would have them.
    net->m_nState = Net::STATE_CREATING_LOBBY;
    net->SetIsServer(true);
    net->OnMPCreateSessionSuccess();
    ASSERT_EQ(net->m_nState, Net::STATE_HOSTING);
    EXPECT_TRUE(net->IsServer());
    tools::LobbyMessageWriter w = Push(50);
    w.Str16("10.0.0.9").I16(0).I16(kRelayPort).I32(5);
    PushTo(50, w);
    EXPECT_EQ(net->m_nState, Net::STATE_JOINING_RELAY);
    // The server role is given up as soon as the relay is joined, before any answer from it.
    EXPECT_FALSE(net->IsServer());
    Received();
    Answer({3, 0, 0, 0, 0, 0});
    net->Update(10);
    EXPECT_EQ(net->m_nState, Net::STATE_ON_RELAY);
    EXPECT_FALSE(net->IsServer());
}

} // namespace
