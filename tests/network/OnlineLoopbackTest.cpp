// Online play on loopback: phones with the real online components log in
// against the test service, meet in the test lobby server (lobby mode), and
// exchange game messages through the test relay server (relay_server.py), all
// started by the test on 127.0.0.1 at ports of the system's choosing.
#include "ListenerEvents.h"
#include "NetDatagramWriter.h"
#include "lib/OrvaltService.h"
#include "lib/OrvaltTestConfig.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "network/NetworkListener.h"
#include "network/NetworkManagerOnline.h"
#include "network/Packet.h"
#include "platform/UdpSocketLayer.h"
#include "support/LobbyServerFixture.h"
#include "support/LogCapture.h"
#include "support/ServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Net = NetworkManager;

// The real components, but no server configuration of its own: the test's
// configuration points them at the test service.
class TestServiceComponents : public OnlineComponentFactory
{
public:
    std::unique_ptr<OrvaltSereverConfig> MakeServerConfig() override { return nullptr; }
};

// The test fixture keeps each Phone on the heap because its net is given a pointer to its events.
// Net is declared last and so is destroyed first, while the listener it was registered with still
// exists.
struct Phone
{
    std::string name;
    std::string password;
    std::string uid;
    nettest::ListenerEvents events;
    std::unique_ptr<NetworkManagerOnline> net;
};

// Starts the servers afresh for each test. Helpers that use ASSERT_ must return void, and a fatal
// failure leaves only the helper itself, so a caller that goes on has to check HasFatalFailure().
class OnlineLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvalt_test::ForgetHosts();
        ASSERT_TRUE(service.Start());
        ASSERT_TRUE(lobby.Start());
        ASSERT_TRUE(lobby.Command("mode lobby"));
        // Ports are chosen when a server starts, so each one must be running before its Port() is
        // passed on: the relay's to the lobby, then the lobby's to the service.
        ASSERT_TRUE(relay.Start(TARMIQ_RELAY_SERVER));
        ASSERT_TRUE(lobby.Command("relay 127.0.0.1 " + std::to_string(relay.Port())));
        ASSERT_TRUE(service.Lobby("127.0.0.1:" + std::to_string(lobby.Port())));
        config = std::make_unique<orvalt_test::ServiceConfiguration>(service);
    }
    void TearDown() override
    {
        // The phones go first, while the components, the configuration and the servers they were
        // set up with still exist. This also runs after a fatal failure in SetUp, when config may
        // still be null; reset() accepts that.
        phones.clear();
        config.reset();
        orvalt_test::ForgetHosts();
    }

    Phone& AddPhone(const std::string& name)
    {
        auto phone = std::make_unique<Phone>();
        phone->name = name;
        // Unique per phone, for example "pw-of-ann2-91", so that the search of the log at the end
        // of a round can look for this exact text.
        phone->password = "pw-of-" + name + "-91";
        phone->uid = service.AddAccount(name, phone->password).uid;
        EXPECT_FALSE(phone->uid.empty());
        // Ties the uid to the name in the lobby server; Meet() later waits until every slot shows
        // these names.
        EXPECT_TRUE(lobby.Command("name " + phone->uid + " " + name));
        phone->net = std::make_unique<NetworkManagerOnline>(platform::SystemUdpSockets(), components);
        phone->net->RegisterListener(&phone->events);
        phone->net->SetKeepAliveSendTime(50);
        phones.push_back(std::move(phone));
        // The reference stays good when more phones are added, since the vector moves only the
        // owning pointers. It ends with phones.clear().
        return *phones.back();
    }

    // Updates every phone (16 ms a frame, at least 4 ms of real time apart, so
    // that the phones' time runs at most 4 times as fast as the servers')
    // until done, at most 20 s.
    bool Pump(const std::function<bool()>& done)
    {
        // With 4 ms sleeps, 20 s allow at most 5000 frames, or 80 s of the phones' own time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end)
        {
            for (auto& p : phones)
                p->net->Update(16);
            // Asked once a frame after all phones were updated, so a condition that consumes
            // something must keep its results outside itself.
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        // One last look, in case the condition came true as time ran out.
        return done();
    }
    // All phones must be in the state after the same frame; one that has already moved on to
    // another state counts as not there.
    bool AllIn(int state)
    {
        return Pump(
            [&]
            {
                for (auto& p : phones)
                    if (p->net->m_nState != state)
                        return false;
                return true;
            });
    }

    // The phones meet: the first hosts, the others join in turn.
    void Meet()
    {
        // SendLogin takes writable text, hence &name[0]. The 1 only tells that the request went
        // out; the login itself is complete when the state changes.
        for (auto& p : phones)
            ASSERT_EQ(p->net->SendLogin(&p->name[0], &p->password[0]), 1);
        ASSERT_TRUE(AllIn(Net::STATE_LOGGED_IN));
        NetworkManagerOnline& host = *phones[0]->net;
        tools::NetGameInfoFields f;
        f.hostName = phones[0]->name;
        f.limit = 6;
        std::vector<uint8_t> description = tools::WriteNetGameInfo(f);
        host.SetGameInfo(description.data(), static_cast<int>(description.size()), false);
        host.SetMaxNumClient(5);
        ASSERT_TRUE(host.StartServer(true, true));
        ASSERT_TRUE(Pump([&] { return host.m_nState == Net::STATE_HOSTING; }));
        // One at a time, waiting for both the client and the host, so that phone i gets slot i.
        // The tests use the index in phones as the slot number.
        for (size_t i = 1; i < phones.size(); ++i)
        {
            NetworkManagerOnline& client = *phones[i]->net;
            ASSERT_TRUE(client.StartClient());
            ASSERT_TRUE(client.StartServerSearch(nullptr));
            // Exactly one game may be listed, so the game of an earlier round must be gone from
            // the lobby by now.
            ASSERT_TRUE(Pump([&] { return client.GetServerInfoCount() == 1; })) << phones[i]->name;
            ASSERT_EQ(client.GetServerInfo(0)->description, std::vector<unsigned char>(description.begin(),
                                                                                          description.end()));
            ASSERT_TRUE(client.EndServerSearch());
            ASSERT_TRUE(client.ConnectToServer(0));
            ASSERT_TRUE(Pump([&] { return client.m_nState == Net::STATE_JOINED && host.IsPlayerActive(int(i)); }));
            EXPECT_EQ(client.m_nLocalPlayer, static_cast<int>(i));
        }
        // Each phone must know every slot, not just its own: with three phones, nine names are
        // compared. The second phone learns the third's name only after its own join.
        ASSERT_TRUE(Pump(
            [&]
            {
                for (auto& p : phones)
                    for (size_t i = 0; i < phones.size(); ++i)
                        if (std::string(p->net->GetPlayerSlot(int(i)).name) != phones[i]->name)
                            return false;
                return true;
            }));
    }

    TestServiceComponents components;
    OrvaltService service;
    testsupport::LobbyServerFixture lobby;
    ServerFixture relay;
    std::unique_ptr<orvalt_test::ServiceConfiguration> config;
    std::vector<std::unique_ptr<Phone>> phones;
};

// Two rounds on the same running servers. Three players show what two can't: that a message
// reaches all the others and not just one.
TEST_F(OnlineLoopbackTest, PhonesMeetInALobbyAndTalkThroughTheRelay)
{
    for (int players : {2, 3})
    {
        SCOPED_TRACE(players);
        testsupport::LogCapture log;
        // Ends the phones of the previous round. The player count in the names, "ann2" and then
        // "ann3", gives each round new accounts.
        phones.clear();
        const char* names[] = {"ann", "ben", "cat"};
        for (int i = 0; i < players; ++i)
            AddPhone(names[i] + std::to_string(players));
        Meet();
        if (HasFatalFailure())
            return;
        // Everyone sees everyone's entry; the host heard each joiner.
        EXPECT_EQ(phones[0]->events.Count("connect 1"), 1);
        // A client's info and status reach the host through the lobby.
        const std::vector<uint8_t> info = tools::WriteUserInfo(phones[1]->name, 7);
        phones[1]->net->SetPlayerInfo(1, const_cast<uint8_t*>(info.data()), static_cast<int>(info.size()));
        phones[1]->net->SetPlayerStatus(1, 3, false);
        ASSERT_TRUE(Pump([&] { return phones[0]->events.Has("info 1") && phones[0]->events.Has("status 1"); }));
        EXPECT_EQ(phones[0]->net->GetPlayerStatus(1), 3);
        ASSERT_NE(phones[0]->net->GetPlayerInfo(1), nullptr);
        EXPECT_EQ(phones[0]->net->GetPlayerSlot(1).info, std::vector<unsigned char>(info.begin(), info.end()));

        phones[0]->net->SetGameStart();
        ASSERT_TRUE(AllIn(Net::STATE_ON_RELAY));
        for (auto& p : phones)
        {
            // Holds for phones[0] too: the phone that hosted in the lobby is no server once it is
            // on the relay.
            EXPECT_FALSE(p->net->IsServer()) << p->name;
            EXPECT_TRUE(p->events.Has("gamestart")) << p->name;
        }
        std::string answer;
        ASSERT_TRUE(relay.Command("phones", &answer));
        // The first four characters hold "ok " and a one-digit count, such as "ok 3"; whatever
        // follows is ignored.
        EXPECT_EQ(answer.substr(0, 4), "ok " + std::to_string(players));

        // Each phone's message reaches every other phone, from slot 0.
        for (size_t i = 0; i < phones.size(); ++i)
        {
            Packet message(0);
            message.WriteU8(40);
            message.WriteU32(static_cast<uint32_t>(1000 + i));
            ASSERT_EQ(phones[i]->net->SendPacket(&message), 1);
        }
        // Kept outside the condition, because a received packet is gone from the phone and the
        // condition runs again each frame.
        std::vector<std::vector<uint32_t>> heard(phones.size());
        ASSERT_TRUE(Pump(
            [&]
            {
                bool all = true;
                for (size_t i = 0; i < phones.size(); ++i)
                {
                    while (Packet* p = phones[i]->net->RecvPacket())
                    {
                        EXPECT_EQ(p->GetSender(), 0);
                        // Skips the leading byte, 40, to reach the number: 1001 from phone 1.
                        p->SetCursor(1);
                        heard[i].push_back(p->ReadU32());
                        // RecvPacket hands the packet over to the caller; null ends the loop.
                        delete p;
                    }
                    // No early exit, so every phone's queue is drained each frame. The count must
                    // match exactly: a surplus message keeps the condition false until time runs
                    // out.
                    all = all && heard[i].size() == phones.size() - 1;
                }
                return all;
            }));
        for (size_t i = 0; i < phones.size(); ++i)
            for (uint32_t v : heard[i])
                EXPECT_NE(v, 1000 + i) << "a phone heard its own message";

        for (auto& p : phones)
        {
            const std::string t = std::to_string(p->net->GetLogin()->GetTValue());
            // The capture began before the phones were made, so the login is covered as well.
            for (const testsupport::LogLine& line : log.Lines())
            {
                EXPECT_EQ(line.text.find(p->password), std::string::npos) << line.text;
                EXPECT_EQ(line.text.find(p->uid), std::string::npos) << line.text;
                EXPECT_EQ(line.text.find(t), std::string::npos) << line.text;
                EXPECT_EQ(line.text.find("ABCD1234"), std::string::npos) << line.text;
            }
        }
        for (auto& p : phones)
            p->net->DisconnectFromServer();
        // The relay must be empty before the next round, whose phone count would otherwise include
        // these. A failed command just means asking again.
        ASSERT_TRUE(Pump([&] { return relay.Command("phones", &answer) && answer == "ok 0"; }));
    }
}

// The server functions' answers of a logged-in phone.
class RecordingFendrelListener : public NetworkFendrelListener
{
public:
    void OnFendrelRequestSuccess(int function, char* text, int length) override
    {
        // Built from pointer and length, so no terminator is needed. An empty answer leaves the
        // number and a space, "101 ".
        answers.push_back(std::to_string(function) + " " + std::string(text, static_cast<size_t>(length)));
    }
    void OnFendrelRequestFailure(int function, int code) override
    {
        answers.push_back(std::to_string(function) + " error " + std::to_string(code));
    }
    std::vector<std::string> answers;
};

// The order of the requests matters: the upload puts dana on the first board, and the second is
// asked before and after she gets an entry there.
TEST_F(OnlineLoopbackTest, TheLeaderboardsTakeAnUploadAndAnswerTheTopTenAndTheRowsAroundThePlayer)
{
    Phone& phone = AddPhone("dana");
    ASSERT_EQ(phone.net->SendLogin(&phone.name[0], &phone.password[0]), 1);
    ASSERT_TRUE(AllIn(Net::STATE_LOGGED_IN));
    RecordingFendrelListener listener;
    phone.net->RegisterFendrelListener(&listener);
    auto send = [&](int function, const std::string& rest)
    {
        char head[32];
        std::snprintf(head, sizeof(head), "g|%d|i|0|u|", function);
        std::string text = head + std::string(phone.net->GetUID() ? phone.net->GetUID() : "") + rest;
        // Taken before sending, so an answer that arrives during the call counts too. A failure
        // also adds an entry and ends the wait, then shows up in the comparison.
        const size_t before = listener.answers.size();
        EXPECT_NE(phone.net->SendFendrelRequest(&text[0]), 0);
        EXPECT_TRUE(Pump([&] { return listener.answers.size() > before; })) << text;
        return listener.answers.empty() ? std::string() : listener.answers.back();
    };
    EXPECT_EQ(send(101, "|l0|3|t0|2|s0|59000|c0|B|d0|R|cr0|7"), "101 ");
    // The lower value ranks higher here: 59000 falls between Aurora's 58000 and Blaze's 59500,
    // which makes dana second. Her row ends in the uploaded 7.
    EXPECT_EQ(send(112, "|p|10|t|2|l|3|c|B|d|R"),
              "112 y|2|dana|59000|7|11|2|3|B|R|10|1|Aurora|58000|-1|2|dana|59000|7|3|Blaze|59500|-1|4|Comet|61000|-1|"
              "5|Dart|62500|-1|6|Ember|64000|-1|7|Falcon|65500|-1|8|Glint|67000|-1|9|Haze|68500|-1|10|Iris|70000|-1|");
    // With p|1, one row on each side of dana's second place: ranks 1 to 3.
    EXPECT_EQ(send(113, "|p|1|t|2|l|3|c|B|d|R"), "113 1|Aurora|58000|-1|2|dana|59000|7|3|Blaze|59500|-1|");
    // Not on a board: the top ten alone, nothing around.
    EXPECT_EQ(send(112, "|p|2|t|1|c|S|on|1"), "112 n|1|Aurora|40|2|Blaze|37|");
    EXPECT_EQ(send(113, "|p|5|t|1|c|S|on|1"), "113 ");
    // On this board the higher value leads, so 99 passes Aurora's 40 and takes first place.
    ASSERT_TRUE(service.Command("leader dana 1 99"));
    EXPECT_EQ(send(112, "|p|1|t|1|c|S|on|1"), "112 y|1|dana|99|11|1|1|dana|99|");
    // The listener is a local and ends here, while the phone lives on until TearDown.
    phone.net->RegisterFendrelListener(nullptr);
}

} // namespace
