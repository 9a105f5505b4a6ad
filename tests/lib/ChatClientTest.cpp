// The chat client against the test's own prosody: login over required TLS,
// the buddy list's subscriptions, one-to-one sessions and the keep-alive.
#include "ChatTestPeer.h"
#include "OrvaltTestConfig.h"
#include "ProsodyFixture.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatSessionHandler.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <gloox/client.h>
#include <gloox/rostermanager.h>
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

namespace
{

using chat_test::ChatPeer;
using chat_test::LogIn;
using chat_test::PumpUntil;
using orvalt_test::ScopedSetting;

constexpr const char* kAlicePassword = "alice-secret-9";
constexpr const char* kBobPassword = "bob-secret-7";

// Log lines holding text, whatever their tag.
int CountLines(const testsupport::LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const auto& line : log.Lines())
        count += line.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

int KeepAlives(const testsupport::LogCapture& log)
{
    return CountLines(log, "[OrvaltChat] keep-alive");
}

class ChatClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(env.started) << server.Error(); }

    chat_test::ChatEnvironment env{{{"alice", kAlicePassword}, {"bob", kBobPassword}, {"carol", "carol-pw"}}};
    ProsodyFixture& server = env.server;
};

TEST_F(ChatClientTest, LoginFormsTheLoweredAddressAndRefusesWhatCannotWork)
{
    testsupport::LogCapture log;
    {
        OrvaltChat lone; // no observers
        EXPECT_EQ(0, lone.Login("alice", kAlicePassword));
        EXPECT_EQ(nullptr, lone.GetClient());
    }
    ChatPeer alice;
    EXPECT_STREQ(ProsodyFixture::kDomain, alice.chat.GetChatDomain());
    EXPECT_STREQ(ProsodyFixture::kConference, alice.chat.GetConferenceDomain());
    EXPECT_STREQ(ProsodyFixture::kPublicRooms, alice.chat.GetPubRoomDomain());
    // Everything before Login does nothing and says so.
    EXPECT_EQ(0, alice.chat.SendChatMessage("bob", "hi"));
    EXPECT_EQ(0, alice.chat.AddBuddy("bob@localhost", "Bob", "A", "hi"));
    EXPECT_EQ(0, alice.chat.ListChatRoom());
    EXPECT_EQ(nullptr, alice.chat.CreateChatRoom("lobby", "Ally"));

    // "<user>@localhost/OrvaltChat" is 127 bytes with this user: the last that fits.
    const std::string longest(127 - std::string("@localhost/OrvaltChat").size(), 'u');
    EXPECT_EQ(0, alice.chat.Login((longest + "u").c_str(), "pw"));
    EXPECT_EQ(nullptr, alice.chat.GetClient());
    EXPECT_TRUE(log.Contains(nullptr, "128 bytes"));

    ASSERT_TRUE(LogIn(alice, "Alice", kAlicePassword)) << server.Error();
    EXPECT_EQ("alice@localhost/OrvaltChat", alice.chat.GetClient()->jid().full());
    EXPECT_EQ(0, alice.chat.Login("alice", kAlicePassword)); // logged in already
    EXPECT_FALSE(alice.chat.IsError());
    alice.chat.Logout();
    EXPECT_FALSE(alice.chat.IsActive());
    EXPECT_EQ(nullptr, alice.chat.GetClient());
    EXPECT_FALSE(log.Contains(nullptr, kAlicePassword));

    // The same client logs in again after Logout; LogoutInMMO says goodbye first.
    ASSERT_TRUE(LogIn(alice, "alice", kAlicePassword));
    alice.observer.lines.clear();
    alice.chat.LogoutInMMO();
    EXPECT_EQ(std::vector<std::string>{"disconnected " + std::to_string(gloox::ConnUserDisconnected) + " -1"},
              alice.observer.lines);
    EXPECT_EQ(nullptr, alice.chat.GetClient());
}

TEST_F(ChatClientTest, TheStreamNeedsTrustedTlsAndTheRightPassword)
{
    ProsodyFixture plain;
    ProsodyFixture::Options noTls;
    noTls.tls = false;
    noTls.users = {{"alice", kAlicePassword}};
    ASSERT_TRUE(plain.Start(noTls)) << plain.Error();
    const std::string otherCa = server.OtherCaFile();
    ASSERT_FALSE(otherCa.empty());

    struct Case
    {
        const char* what;
        std::string server;
        std::string caFile;
        const char* password;
        std::string outcome;
    };
    const std::string authFailed = "disconnected " + std::to_string(gloox::ConnAuthenticationFailed);
    const std::vector<Case> cases = {
        {"the test CA", server.Server(), server.CaFile(), kAlicePassword, "connected"},
        {"another CA", server.Server(), otherCa, kAlicePassword,
         "disconnected " + std::to_string(gloox::ConnTlsFailed) + " -1"},
        {"the system's CAs", server.Server(), "", kAlicePassword,
         "disconnected " + std::to_string(gloox::ConnTlsFailed) + " -1"},
        {"a name the certificate lacks", "127.0.0.1:" + std::to_string(server.Port()), server.CaFile(),
         kAlicePassword, "disconnected " + std::to_string(gloox::ConnTlsFailed) + " -1"},
        {"nothing listening", "localhost:" + std::to_string(plain.Port() == 1 ? 2 : 1), server.CaFile(),
         kAlicePassword, "disconnected " + std::to_string(gloox::ConnConnectionRefused) + " -1"},
        {"no TLS offered", plain.Server(), server.CaFile(), kAlicePassword,
         "disconnected " + std::to_string(gloox::ConnTlsNotAvailable) + " -1"},
        {"a wrong password", server.Server(), server.CaFile(), "wrong",
         authFailed + " " + std::to_string(gloox::SaslNotAuthorized)},
    };
    for (const Case& c : cases)
    {
        testsupport::LogCapture log;
        ScopedSetting caFile(OrvaltChat::kCaFileSetting, c.caFile.empty() ? nullptr : c.caFile.c_str());
        ChatPeer alice;
        alice.chat.SetServer(c.server.c_str());
        const bool opened = c.what != std::string("nothing listening");
        ASSERT_EQ(opened ? 1 : 0, alice.chat.Login("alice", c.password)) << c.what;
        ASSERT_TRUE(PumpUntil({&alice.chat}, [&] { return !alice.observer.lines.empty(); })) << c.what;
        EXPECT_EQ(c.outcome, alice.observer.lines[0]) << c.what;
        EXPECT_EQ(c.outcome == "connected", alice.chat.IsActive()) << c.what;
        EXPECT_FALSE(log.Contains(nullptr, c.password)) << c.what;
    }
}

TEST_F(ChatClientTest, BuddiesAreAddedAcceptedGroupedAndRemoved)
{
    ChatPeer alice;
    ChatPeer bob;
    ASSERT_TRUE(LogIn(alice, "alice", kAlicePassword));
    ASSERT_TRUE(LogIn(bob, "bob", kBobPassword));

    EXPECT_EQ(1, alice.chat.AddBuddy("bob@localhost", "Bobby", "friends", "race me"));
    EXPECT_EQ(1, alice.chat.GetBuddyRequestCount());
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat}, [&] { return bob.observer.Count("request") > 0; }));
    EXPECT_TRUE(bob.observer.Has("request alice@localhost race me"));

    // Bob accepts and asks back: Alice's own request answers that at once.
    EXPECT_EQ(1, bob.chat.AcceptBuddyRequest("alice@localhost", "Ally", "mates"));
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat},
                          [&]
                          {
                              return alice.observer.Has("subscribed bob@localhost") &&
                                     bob.observer.Has("subscribed alice@localhost");
                          }));
    EXPECT_EQ(0, alice.observer.Count("request"));
    EXPECT_EQ(0, alice.chat.GetBuddyRequestCount());
    gloox::RosterManager* aliceRoster = alice.chat.GetClient()->rosterManager();
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat},
                          [&]
                          {
                              gloox::RosterItem* item =
                                  aliceRoster->getRosterItem(gloox::JID("bob@localhost"));
                              return item && item->subscription() == gloox::S10nBoth;
                          }));

    // A group added to Bob's own item: his presence is then reported once per group.
    EXPECT_EQ(0, alice.chat.AddGroup("nobody", "racers"));
    EXPECT_EQ(1, alice.chat.AddGroup("bob", "racers"));
    ASSERT_TRUE(
        PumpUntil({&alice.chat, &bob.chat}, [&]
                  { return aliceRoster->getRosterItem(gloox::JID("bob@localhost"))->groups().size() == 2; }));
    EXPECT_EQ("Bobby", aliceRoster->getRosterItem(gloox::JID("bob@localhost"))->name());
    alice.observer.lines.clear();
    bob.chat.GetClient()->setPresence(gloox::Presence::Away, 5, "");
    const std::string away = std::to_string(gloox::Presence::Away);
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat}, [&] { return alice.observer.Count("presence") >= 2; }));
    EXPECT_TRUE(alice.observer.Has("presence bob@localhost friends " + away));
    EXPECT_TRUE(alice.observer.Has("presence bob@localhost racers " + away));

    // A new login hears the roster: the name, or the address for an item without one, and "123".
    alice.chat.Logout();
    alice.observer.lines.clear();
    ASSERT_TRUE(LogIn(alice, "alice", kAlicePassword));
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat}, [&] { return alice.observer.Count("item") > 0; }));
    EXPECT_TRUE(alice.observer.Has("item bob@localhost Bobby 123 " + std::to_string(gloox::S10nBoth)));
    bob.chat.Logout();
    bob.observer.lines.clear();
    ASSERT_TRUE(LogIn(bob, "bob", kBobPassword));
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat}, [&] { return bob.observer.Count("item") > 0; }));
    EXPECT_TRUE(bob.observer.Has("item alice@localhost Ally 123 " + std::to_string(gloox::S10nBoth)));

    EXPECT_EQ(1, alice.chat.RemoveBuddy("bob@localhost"));
    ASSERT_TRUE(
        PumpUntil({&alice.chat, &bob.chat}, [&] { return alice.observer.Has("removed bob@localhost"); }));
}

TEST_F(ChatClientTest, ARejectedRequestLeavesNoSubscription)
{
    ChatPeer alice;
    ChatPeer carol;
    ASSERT_TRUE(LogIn(alice, "alice", kAlicePassword));
    ASSERT_TRUE(LogIn(carol, "carol", "carol-pw"));
    // An address with an unnamed item: reported under its address.
    EXPECT_EQ(1, carol.chat.AddBuddy("Alice@localhost", "", "", "hello?"));
    ASSERT_TRUE(PumpUntil({&alice.chat, &carol.chat}, [&] { return alice.observer.Count("request") > 0; }));
    EXPECT_TRUE(alice.observer.Has("request carol@localhost hello?"));
    EXPECT_EQ(1, alice.chat.RejectBuddyRequest("carol@localhost"));
    gloox::RosterManager* carolRoster = carol.chat.GetClient()->rosterManager();
    ASSERT_TRUE(PumpUntil({&alice.chat, &carol.chat},
                          [&]
                          {
                              gloox::RosterItem* item =
                                  carolRoster->getRosterItem(gloox::JID("alice@localhost"));
                              return item && item->subscription() == gloox::S10nNone;
                          }));
    EXPECT_EQ(0, carol.observer.Count("subscribed"));

    carol.chat.Logout();
    carol.observer.lines.clear();
    ASSERT_TRUE(LogIn(carol, "carol", "carol-pw"));
    ASSERT_TRUE(PumpUntil({&carol.chat}, [&] { return carol.observer.Count("item") > 0; }));
    EXPECT_TRUE(
        carol.observer.Has("item alice@localhost alice@localhost 123 " + std::to_string(gloox::S10nNone)));
}

TEST_F(ChatClientTest, MessagesGoBothWaysOverOneSessionPerPeer)
{
    testsupport::LogCapture log;
    const time_t firstClient = time(nullptr);
    ChatPeer alice;
    ChatPeer bob;
    ASSERT_TRUE(LogIn(alice, "alice", kAlicePassword));
    ASSERT_TRUE(LogIn(bob, "bob", kBobPassword));

    EXPECT_EQ(1, alice.chat.SendChatMessage("Bob", "first lap"));
    EXPECT_EQ(1, alice.chat.SendChatMessage("bob", "second lap"));
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat}, [&] { return bob.observer.Count("message") >= 2; }));
    EXPECT_EQ(1, alice.chat.GetSessionHandler()->GetSessionCount());
    EXPECT_EQ(1, bob.observer.Count("session"));
    EXPECT_TRUE(bob.observer.Has("session alice@localhost"));
    EXPECT_TRUE(bob.observer.Has("message alice@localhost first lap"));
    EXPECT_TRUE(bob.observer.Has("message alice@localhost second lap"));

    EXPECT_EQ(1, bob.chat.SendChatMessage("alice", "see you"));
    ASSERT_TRUE(PumpUntil({&alice.chat, &bob.chat}, [&] { return alice.observer.Count("message") > 0; }));
    EXPECT_TRUE(alice.observer.Has("message bob@localhost see you"));
    EXPECT_EQ(1, bob.chat.GetSessionHandler()->GetSessionCount());
    EXPECT_EQ(0, alice.observer.Count("session")); // Alice opened it herself

    // Alice comes back with a new client: her new session replaces the old one.
    alice.chat.Logout();
    // gloox seeds a client's ids (and so a session's thread) from the clock's
    // second: a client of the next second opens a session of its own.
    ASSERT_TRUE(testsupport::Eventually([&] { return time(nullptr) > firstClient; }, 5000));
    ChatPeer alice2;
    ASSERT_TRUE(LogIn(alice2, "alice", kAlicePassword));
    EXPECT_EQ(1, alice2.chat.SendChatMessage("bob", "new car"));
    ASSERT_TRUE(PumpUntil({&alice2.chat, &bob.chat},
                          [&] { return bob.observer.Has("message alice@localhost new car"); }));
    EXPECT_EQ(1, bob.observer.Count("session"));
    // A message on a thread gloox has no session for opens one (here at least
    // the new client's): the known peer's session was replaced, not reported.
    EXPECT_GE(CountLines(log, "[OrvaltChatSessionHandler] handleMessageSession alice@localhost"), 2);
    EXPECT_EQ(1, bob.chat.GetSessionHandler()->GetSessionCount());
    EXPECT_NE(nullptr, bob.chat.GetSessionHandler()->FindSession("alice@localhost"));
    EXPECT_EQ(1, bob.chat.SendChatMessage("alice", "nice"));
    ASSERT_TRUE(PumpUntil({&alice2.chat, &bob.chat},
                          [&] { return alice2.observer.Has("message bob@localhost nice"); }));

    for (const char* text : {"first lap", "second lap", "see you", "new car", kAlicePassword, kBobPassword})
        EXPECT_FALSE(log.Contains(nullptr, text)) << text;
}

TEST_F(ChatClientTest, AKeepAliveFollowsMoreThanThreeMinutesWithoutActivity)
{
    testsupport::TestClock clock;
    testsupport::LogCapture log;
    ChatPeer alice;
    ASSERT_TRUE(LogIn(alice, "alice", kAlicePassword));
    const uint32_t start = alice.chat.GetLastActivityTime();
    EXPECT_EQ(clock.Now(), start);

    clock.Advance(OrvaltChat::kKeepAliveMs);
    alice.chat.Update();
    EXPECT_EQ(0, KeepAlives(log));
    clock.Advance(1);
    alice.chat.Update();
    EXPECT_EQ(1, KeepAlives(log));
    EXPECT_EQ(clock.Now(), alice.chat.GetLastActivityTime());
    alice.chat.Update();
    EXPECT_EQ(1, KeepAlives(log));

    // A message postpones it.
    clock.Advance(100000);
    EXPECT_EQ(1, alice.chat.SendChatMessage("bob", "ping"));
    clock.Advance(100000);
    alice.chat.Update();
    EXPECT_EQ(1, KeepAlives(log));
    clock.Advance(80001);
    alice.chat.Update();
    EXPECT_EQ(2, KeepAlives(log));
    // The stream is still good after the spaces: a message goes through.
    ChatPeer bob;
    ASSERT_TRUE(LogIn(bob, "bob", kBobPassword));
    EXPECT_EQ(1, alice.chat.SendChatMessage("bob", "still here"));
    EXPECT_TRUE(PumpUntil({&alice.chat, &bob.chat},
                          [&] { return bob.observer.Has("message alice@localhost still here"); }));
    EXPECT_FALSE(alice.chat.IsError());
}

} // namespace
