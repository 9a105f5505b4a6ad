// Chat rooms against the test's own prosody: creating, joining and listing
// rooms, messages with history, participants' presence, invitations with and
// without the inviting player's name, declines, room information, and rooms
// that outlive the chat's login.
#include "ChatTestPeer.h"
#include "OrvaltTestConfig.h"
#include "ProsodyFixture.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoom.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomHandler.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomList.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltMUCRoom.h"

#include <gloox/client.h>
#include <gloox/dataform.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using chat_test::ChatPeer;
using chat_test::LogIn;
using chat_test::PumpUntil;

// The room address in lower case. The tests below pass "Lobby" and "LOBBY@..." and expect this
// form back.
const std::string kLobby = "lobby@conference.localhost";

class ChatRoomTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on three
    // connected players.
    void SetUp() override
    {
        ASSERT_TRUE(env.started) << env.server.Error();
        ASSERT_TRUE(LogIn(alice, "alice", "pa"));
        ASSERT_TRUE(LogIn(bob, "bob", "pb"));
        ASSERT_TRUE(LogIn(carol, "carol", "pc"));
    }

    // Updates the three chats together, because what one player does is recorded by another only
    // while that other player's chat is updated.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpUntil({&alice.chat, &bob.chat, &carol.chat}, done);
    }

    // Must stay before the peers. Members are built in this order and destroyed in reverse, so the
    // server and its configuration exist before the first chat is made and until the last one is
    // gone.
    chat_test::ChatEnvironment env{{{"alice", "pa"}, {"bob", "pb"}, {"carol", "pc"}}};
    ChatPeer alice;
    ChatPeer bob;
    ChatPeer carol;
};

TEST_F(ChatRoomTest, RoomsAreCreatedListedAndTalkedInWithHistory)
{
    // The caller owns the room it gets. As a local it is destroyed at the end of the test body,
    // before the fixture's chats.
    std::unique_ptr<OrvaltChatRoom> lobby(alice.chat.CreateChatRoom("Lobby", "Ally"));
    ASSERT_NE(nullptr, lobby);
    EXPECT_STREQ("lobby", lobby->GetName());
    EXPECT_STREQ(kLobby.c_str(), lobby->GetAddress());
    // Two separate events: the presence shows that Alice is in the room, the config line that the
    // server accepted the room's configuration. Others can join after the second.
    ASSERT_TRUE(Pump(
        [&]
        {
            return alice.observer.Has("room-presence " + kLobby + " Ally 1") &&
                   alice.observer.Has("config " + kLobby + " 1");
        }));
    EXPECT_EQ(1, lobby->SendChatMessage("before you came"));
    // The message coming back to Alice shows that the server has it. Without this wait Bob could
    // join first and receive it as a live message, not as history.
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("room-message " + kLobby + " Ally before you came"); }));

    // Bob joins the same room: the history reaches him, his arrival reaches Alice.
    std::unique_ptr<OrvaltChatRoom> bobs(bob.chat.AcceptRoomInvitation("LOBBY@conference.localhost", "Bob"));
    ASSERT_NE(nullptr, bobs);
    EXPECT_STREQ("lobby", bobs->GetName());
    ASSERT_TRUE(Pump(
        [&]
        {
            return bob.observer.Has("room-message " + kLobby + " Ally before you came") &&
                   alice.observer.Has("room-presence " + kLobby + " Bob 1");
        }));
    EXPECT_EQ(1, bobs->SendChatMessage("hi all"));
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("room-message " + kLobby + " Bob hi all"); }));

    // Presence changes in the room, by the scale rooms report.
    const std::vector<std::pair<gloox::Presence::PresenceType, int>> states = {{gloox::Presence::DND, 4},
                                                                               {gloox::Presence::Chat, 2},
                                                                               {gloox::Presence::XA, 3},
                                                                               {gloox::Presence::Away, 3}};
    for (const auto& s : states)
    {
        // XA and Away expect the same line, "Bob 3". If the lines were kept, the one from XA would
        // satisfy the wait for Away before anything arrived.
        alice.observer.lines.clear();
        bobs->GetMUCRoom()->setPresence(s.first, "");
        const std::string expected = "room-presence " + kLobby + " Bob " + std::to_string(s.second);
        ASSERT_TRUE(Pump([&] { return alice.observer.Has(expected); })) << expected;
        // The values handed over are 1, 2, 3, 3. DND goes in as Available, which can put Bob on
        // the list; a state such as Away is ignored for a nick that is not listed.
        lobby->OnParticipantPresence("Bob", s.second == 4 ? 1 : s.second); // the owner's list follows
    }

    // A public room, then Carol lists both domains.
    std::unique_ptr<OrvaltChatRoom> plaza(bob.chat.AcceptRoomInvitation("Plaza@public.localhost", "Bob"));
    ASSERT_TRUE(Pump([&] { return bob.observer.Has("room-presence plaza@public.localhost Bob 1"); }));
    // One request for each room domain, so the wait below needs at least two "found" lines, lobby
    // and plaza.
    EXPECT_EQ(1, carol.chat.ListChatRoom());
    EXPECT_EQ(1, carol.chat.ListPubChatRoom());
    ASSERT_TRUE(Pump([&] { return carol.observer.Count("found") >= 2; }));
    // Rooms nobody named are listed without a name.
    EXPECT_TRUE(carol.observer.Has("found " + kLobby + " "))
        << ::testing::PrintToString(carol.observer.lines);
    // The space at the end belongs to the expected line: it separates the address from an empty
    // name. A null name would be recorded as "(null)" and would not match.
    EXPECT_TRUE(carol.observer.Has("found plaza@public.localhost "));

    // Cleared so that the line awaited next, with state 5 for having left, can come only from this
    // Leave.
    alice.observer.lines.clear();
    bobs->Leave();
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("room-presence " + kLobby + " Bob 5"); }));
}

TEST_F(ChatRoomTest, InvitationsCarryTheInvitorsNameAndDeclinesTheirReason)
{
    std::unique_ptr<OrvaltChatRoom> team(alice.chat.CreateChatRoom("team", "Ally"));
    // Alice has to be in the room before she can invite others to it.
    ASSERT_TRUE(Pump([&] { return alice.observer.Count("room-presence") > 0; }));
    const std::string room = "team@conference.localhost";

    team->Invite("bob", "race at nine", "Ally the Quick");
    team->Invite("carol", "", "");
    ASSERT_TRUE(
        Pump([&] { return bob.observer.Count("invitation") > 0 && carol.observer.Count("invitation") > 0; }));
    // The server names the invitor by its place in the room.
    const std::string invitor = room + "/Ally";
    // The two spaces before "Ally the Quick" enclose an empty password.
    EXPECT_TRUE(bob.observer.Has("invitation " + room + " " + invitor + " race at nine  Ally the Quick"))
        << bob.observer.lines.back();
    // Carol's invitation has an empty reason, password and name, so only their three separating
    // spaces follow the invitor.
    EXPECT_TRUE(carol.observer.Has("invitation " + room + " " + invitor + "   "))
        << carol.observer.lines.back();
    EXPECT_EQ(0, bob.observer.Count("session")); // an invitation opens no session

    // The addresses are in mixed case on purpose; Alice's line below has the room in lower case.
    // It names Carol by her full address, with the resource her chat logged in with.
    EXPECT_EQ(1, carol.chat.RejectRoomInvitation("TEAM@Conference.localhost",
                                                 "Team@conference.localhost/Ally", "too slow"));
    ASSERT_TRUE(Pump([&] { return alice.observer.Count("declined") > 0; }));
    EXPECT_TRUE(alice.observer.Has("declined " + room + " carol@localhost/OrvaltChat too slow"))
        << alice.observer.lines.back();

    std::unique_ptr<OrvaltChatRoom> joined(bob.chat.AcceptRoomInvitation(room.c_str(), "Bob"));
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("room-presence " + room + " Bob 1"); }));
}

TEST_F(ChatRoomTest, RoomInformationComesFromTheServerAndItsForm)
{
    std::unique_ptr<OrvaltChatRoom> room(alice.chat.CreateChatRoom("info", "Ally"));
    // Waits for the configuration, since Bob can enter the room only after it is accepted.
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("config info@conference.localhost 1"); }));
    std::unique_ptr<OrvaltChatRoom> bobs(bob.chat.CreateChatRoom("info", "Bob"));
    // Bob gets one presence for himself and one for Alice. With both in, the server's answer below
    // must give two occupants.
    ASSERT_TRUE(Pump([&] { return bob.observer.Count("room-presence") >= 2; }));
    EXPECT_FALSE(room->GetInfoFinish());

    // Only sends the request. The flag turns true when the answer is handled during a later
    // Update, so the test has to pump.
    room->GetRoomInfo();
    ASSERT_TRUE(Pump([&] { return room->GetInfoFinish(); }));
    EXPECT_EQ(2, room->GetOccupants());

    // The form's fields as a server may send them.
    gloox::DataForm form(gloox::TypeResult);
    form.addField(gloox::DataFormField::TypeTextSingle, "muc#roominfo_subject", "Tonight");
    form.addField(gloox::DataFormField::TypeTextSingle, "muc#roominfo_description", "Fast laps only");
    form.addField(gloox::DataFormField::TypeTextSingle, "muc#roominfo_occupants", "7");
    // The handler is called directly with a form made here, and the room's own flags are passed
    // back unchanged. The fields can then be checked whatever this server sends: the occupants go
    // from 2 to 7.
    OrvaltChatRoomHandler* handler = alice.chat.GetRoomHandler();
    handler->handleMUCInfo(room->GetMUCRoom(), room->GetMUCRoom()->GetFlags(), "info", &form);
    EXPECT_STREQ("Tonight", room->GetTopic());
    EXPECT_STREQ("Fast laps only", room->GetDescribe());
    EXPECT_EQ(7, room->GetOccupants());

    gloox::DataForm partial(gloox::TypeResult);
    partial.addField(gloox::DataFormField::TypeTextSingle, "muc#roominfo_occupants", "-3");
    handler->handleMUCInfo(room->GetMUCRoom(), room->GetMUCRoom()->GetFlags(), "info", &partial);
    EXPECT_STREQ("Tonight", room->GetTopic()); // missing fields keep their values
    EXPECT_EQ(7, room->GetOccupants());        // and so does a count that is not one

    OrvaltChatRoomList list;
    EXPECT_FALSE(list.GetAllRoomInfoFinish());
    // release() passes ownership to the list. Both rooms are called "info", so Bob's gets another
    // key; under the same key it would replace and destroy Alice's.
    list.Add("info", room.release());
    list.Add("info-bob", bobs.release());
    // Alice's room has its information but Bob's was not asked yet, and one unfinished room keeps
    // the whole list unfinished.
    EXPECT_FALSE(list.GetAllRoomInfoFinish());
    list.Find("info-bob")->GetRoomInfo();
    ASSERT_TRUE(Pump([&] { return list.GetAllRoomInfoFinish(); }));
}

TEST_F(ChatRoomTest, RoomsThatOutliveTheLoginLeaveFirstAndThenDoNothing)
{
    OrvaltChatRoomList rooms;
    rooms.Add("pits", alice.chat.CreateChatRoom("pits", "Ally"));
    // Others join once the new room's default configuration is accepted.
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("config pits@conference.localhost 1"); }));
    std::unique_ptr<OrvaltChatRoom> bobs(bob.chat.CreateChatRoom("pits", "Bob"));
    ASSERT_TRUE(Pump([&] { return alice.observer.Has("room-presence pits@conference.localhost Bob 1"); }));

    alice.chat.Logout();
    // Alice's room left through her client before it went.
    ASSERT_TRUE(PumpUntil({&bob.chat}, [&]
                          { return bob.observer.Has("room-presence pits@conference.localhost Ally 5"); }));
    OrvaltChatRoom* pits = rooms.Find("pits");
    // The room object stays in the list, but its gloox room is gone. Sending returns 0, and Leave,
    // Join and GetRoomInfo have to return without touching the null pointer.
    EXPECT_EQ(nullptr, pits->GetMUCRoom());
    EXPECT_EQ(0, pits->SendChatMessage("anyone?"));
    pits->Leave();
    pits->Join();
    pits->GetRoomInfo();
    EXPECT_FALSE(pits->GetInfoFinish());

    // Bob's connection drops: his room is dropped locally by Leave.
    bob.chat.GetClient()->disconnect();
    EXPECT_FALSE(bob.chat.IsActive());
    bobs->Leave();
    EXPECT_EQ(nullptr, bobs->GetMUCRoom());
    bob.chat.Logout();
    rooms.Clear();

    // A room may even outlive its chat.
    std::unique_ptr<OrvaltChatRoom> orphan;
    {
        // The server knows just alice, bob and carol, so this extra peer uses Carol's account.
        ChatPeer dave;
        ASSERT_TRUE(LogIn(dave, "carol", "pc"));
        orphan.reset(dave.chat.CreateChatRoom("orphan", "Cy"));
    }
    // The chat was destroyed at the closing brace above. The room must have been detached by then,
    // or Leave and the room's destructor would use a chat that no longer exists.
    EXPECT_EQ(nullptr, orphan->GetMUCRoom());
    orphan->Leave();
}

} // namespace
