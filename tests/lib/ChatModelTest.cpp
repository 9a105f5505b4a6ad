// The buddy-list model and the room-side models that need no server: the
// participants a room tracks and the room list's order and ownership.
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoom.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomList.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoomObserver.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRoster.h"
#include "lib/Orvalt/src/Online/Chat/OrvaltChatRosterItem.h"

#include <gloox/presence.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Collects the groups in index order, so a comparison with the result checks their order as well
// as which ones there are.
Strings GroupsOf(const OrvaltChatRosterItem& item)
{
    Strings groups;
    for (int i = 0; i < item.GetGroupCount(); ++i)
        groups.push_back(item.GetGroupName(i));
    return groups;
}

// The loop takes no count: it stops at the first null, so it relies on GetGroupName giving null
// for the index just past the last group.
Strings GroupsOf(const OrvaltChatRoster& roster)
{
    Strings groups;
    for (int i = 0; roster.GetGroupName(i); ++i)
        groups.push_back(roster.GetGroupName(i));
    return groups;
}

TEST(ChatRosterTest, AddingAnAddressAgainAddsTheGroupAndKeepsTheItem)
{
    OrvaltChatRoster roster;
    OrvaltChatRosterItem* first = roster.Add("bob@d", "Bob", "A");
    // A second Add for the same address hands back the item already there. The new group is added
    // to it, but the new nickname is dropped, so the item still reads "Bob" and not "Robert".
    OrvaltChatRosterItem* again = roster.Add("bob@d", "Robert", "B");
    roster.Add("amy@d", "Amy", "B");

    EXPECT_EQ(first, again);
    EXPECT_EQ(Strings({"A", "B"}), GroupsOf(*first));
    EXPECT_STREQ("Bob", first->GetNickname());
    EXPECT_EQ(Strings({"A", "B"}), GroupsOf(roster));
    EXPECT_EQ(2, roster.Count());
    EXPECT_STREQ("amy@d", roster.Get(0)->GetAddress()); // address order
    EXPECT_STREQ("bob@d", roster.Get(1)->GetAddress());
    EXPECT_EQ(nullptr, roster.Get(2));
    EXPECT_EQ(static_cast<int>(OrvaltRosterState::Offline), first->GetState());

    // Positions in a group count its own members, in address order. In "B" amy is 0 and bob is 1;
    // in "A" the same bob is 0, although he is at 1 in the whole roster.
    EXPECT_EQ(2, roster.GetUserCountInGroup("B"));
    EXPECT_EQ(roster.Find("amy@d"), roster.GetUserInGroup("B", 0));
    EXPECT_EQ(first, roster.GetUserInGroup("B", 1));
    EXPECT_EQ(nullptr, roster.GetUserInGroup("B", 2));
    EXPECT_EQ(first, roster.GetUserInGroup("A", 0));
    // AddGroup returns 0 for a name the roster already has and 1 for a new one. A group may exist
    // without members, so "C" is found and yet counts no users.
    EXPECT_EQ(0, roster.AddGroup("A"));
    EXPECT_EQ(1, roster.AddGroup("C"));
    EXPECT_TRUE(roster.IsGroupExisted("C"));
    EXPECT_EQ(0, roster.GetUserCountInGroup("C"));
}

TEST(ChatRosterTest, NicknamesFindAndRemove)
{
    OrvaltChatRoster roster;
    roster.Add("bob@d", "Bob", "A");
    // Kept in a variable because the next check compares pointers, not characters. For an unknown
    // address GetNickname returns its own argument, so that result lives no longer than the
    // caller's string.
    const char* unknown = "eve@d";
    EXPECT_EQ(unknown, roster.GetNickname(unknown)); // the address text itself
    EXPECT_STREQ("Bob", roster.GetNickname("bob@d"));
    EXPECT_EQ(nullptr, roster.Find("BOB@d")); // exact comparison
    EXPECT_EQ(0, roster.Remove("eve@d"));
    EXPECT_EQ(1, roster.Remove("bob@d"));
    EXPECT_EQ(nullptr, roster.Find("bob@d"));
    EXPECT_EQ(0, roster.Count());
}

TEST(ChatRosterTest, DeletingAGroupFilesItemsUnderTheDefaultGroup)
{
    // One deletion on a single item: the groups it starts with, the group deleted, the expected
    // return value and the groups left in order.
    struct Case
    {
        Strings itemGroups; // the item's groups before, the first one given when adding
        const char* deleted;
        int result;
        Strings after;
    };
    // The default group's name is a single space. In the second row "A" is deleted from {"A", "B"}
    // and the item still gains " ", although "B" remains. In the third the call returns 1 even
    // though the list does not change; in the last the item is not in "B", so the result is 0.
    const std::vector<Case> cases = {
        {{"A"}, "A", 1, {" "}},
        {{"A", "B"}, "A", 1, {"B", " "}},
        {{"A", " "}, "A", 1, {"A", " "}}, // already in the default group: kept as it is
        {{"A"}, "B", 0, {"A"}},
    };
    for (const Case& c : cases)
    {
        // The constructor needs one group, so itemGroups must not be empty. The others are added
        // one by one, and each must be new to the item for AddGroup to return 1.
        OrvaltChatRosterItem item("bob@d", "Bob", c.itemGroups[0].c_str());
        for (size_t i = 1; i < c.itemGroups.size(); ++i)
            EXPECT_EQ(1, item.AddGroup(c.itemGroups[i].c_str()));
        EXPECT_EQ(c.result, item.DeleteGroup(c.deleted)) << c.deleted;
        EXPECT_EQ(c.after, GroupsOf(item)) << c.deleted;
    }

    OrvaltChatRoster roster;
    roster.Add("bob@d", "Bob", "A");
    roster.Add("amy@d", "Amy", "B");
    // On the roster, deleting "A" drops the name from the roster's own list and moves bob to " ".
    // The default group does not show up in that list, which is then {"B"}, and amy in "B" is left
    // alone.
    EXPECT_EQ(0, roster.DeleteGroup("Z"));
    EXPECT_EQ(1, roster.DeleteGroup("A"));
    EXPECT_EQ(Strings({"B"}), GroupsOf(roster));
    EXPECT_EQ(Strings({" "}), GroupsOf(*roster.Find("bob@d")));
    EXPECT_EQ(Strings({"B"}), GroupsOf(*roster.Find("amy@d")));
}

TEST(ChatRosterTest, PresenceSetsTheBuddyListsState)
{
    // Several presences share a state: XA counts as Away, while Probe, Invalid and numbers outside
    // gloox's range, such as -1 and 77, count as Offline.
    const std::vector<std::pair<int, OrvaltRosterState>> cases = {
        {gloox::Presence::Available, OrvaltRosterState::Available},
        {gloox::Presence::Chat, OrvaltRosterState::Chat},
        {gloox::Presence::Away, OrvaltRosterState::Away},
        {gloox::Presence::XA, OrvaltRosterState::Away},
        {gloox::Presence::DND, OrvaltRosterState::DoNotDisturb},
        {gloox::Presence::Unavailable, OrvaltRosterState::Offline},
        {gloox::Presence::Probe, OrvaltRosterState::Offline},
        {gloox::Presence::Invalid, OrvaltRosterState::Offline},
        {-1, OrvaltRosterState::Offline},
        {77, OrvaltRosterState::Offline},
    };
    for (const auto& c : cases)
    {
        OrvaltChatRosterItem item("bob@d", "Bob", "A");
        // A new item is already Offline, so it is first made Available. Otherwise the rows that
        // expect Offline would pass even if the call did nothing.
        item.PresenceStateChanged(gloox::Presence::Available);
        item.PresenceStateChanged(c.first);
        EXPECT_EQ(static_cast<int>(c.second), item.GetState()) << c.first;
    }
}

// Renders each participant as "nick=state" in list order, for example "ann=4", and stops at the
// first null participant.
Strings ParticipantsOf(const OrvaltChatRoom& room)
{
    Strings lines;
    for (int i = 0; room.GetParticipant(i); ++i)
        lines.push_back(room.GetParticipant(i)->m_nick + "=" +
                        std::to_string(room.GetParticipant(i)->m_nState));
    return lines;
}

TEST(ChatRoomModelTest, PresencesKeepTheParticipantList)
{
    struct Step
    {
        const char* nick;
        OrvaltRoomState state;
        Strings after;
    };
    // The steps run on one room, so each expected list builds on the step before. For ann, 1
    // becomes 4 and then 1 again in place, without a second entry. The unknown state 9 leaves bob
    // at 2, and Left for the unlisted cy changes nothing.
    const OrvaltRoomState left = OrvaltRoomState::Left;
    const std::vector<Step> steps = {
        {"ann", OrvaltRoomState::Away, {}}, // not listed: ignored
        {"ann", OrvaltRoomState::Available, {"ann=1"}},
        {"bob", OrvaltRoomState::Available, {"ann=1", "bob=1"}},
        {"ann", OrvaltRoomState::DoNotDisturb, {"ann=4", "bob=1"}},
        {"bob", OrvaltRoomState::Chat, {"ann=4", "bob=2"}},
        {"ann", OrvaltRoomState::Available, {"ann=1", "bob=2"}},
        {"bob", static_cast<OrvaltRoomState>(9), {"ann=1", "bob=2"}},
        {"cy", left, {"ann=1", "bob=2"}},
        {"ann", left, {"bob=2"}},
    };
    // A null chat is enough here, because the test hands the presences to the room itself.
    OrvaltChatRoom room(nullptr, "team@c", "team", "me");
    for (const Step& step : steps)
    {
        room.OnParticipantPresence(step.nick, static_cast<int>(step.state));
        EXPECT_EQ(step.after, ParticipantsOf(room)) << step.nick << " " << static_cast<int>(step.state);
    }
    // Nicknames are compared exactly, case included. Only bob is left after the steps, so removing
    // ann returns 0 and removing bob returns 1.
    EXPECT_EQ(nullptr, room.FindParticipant("BOB"));
    ASSERT_NE(nullptr, room.FindParticipant("bob"));
    EXPECT_EQ(0, room.RemoveParticipant("ann"));
    EXPECT_EQ(1, room.RemoveParticipant("bob"));
    EXPECT_EQ(0, room.GetParticipantCount());
    // Without a logged-in chat the room has nothing to send through.
    EXPECT_EQ(0, room.SendChatMessage("hi"));
    // No information was requested, so the flag is still false and the topic is null, not an empty
    // string.
    EXPECT_FALSE(room.GetInfoFinish());
    EXPECT_EQ(nullptr, room.GetTopic());
}

TEST(ChatRoomModelTest, TheListKeepsNameOrderAndOwnsItsRooms)
{
    OrvaltChatRoomList list;
    // An empty list does not count as finished, so a caller cannot take "no rooms yet" for
    // "information complete".
    EXPECT_FALSE(list.GetAllRoomInfoFinish());
    EXPECT_EQ(nullptr, list.Remove("none"));
    for (const char* name : {"charlie", "alpha", "bravo"})
        list.Add(name, new OrvaltChatRoom(nullptr, (std::string(name) + "@c").c_str(), name, "me"));
    // Replacing a room destroys the old one (a leak under the sanitizers otherwise).
    list.Add("bravo", new OrvaltChatRoom(nullptr, "bravo@c", "bravo", "other"));
    // Here the stored room and the new one are the same pointer. If Add destroyed the old room
    // without comparing them, the list would hold a dangling pointer and the name checks below
    // would read freed memory.
    auto* same = list.Find("alpha");
    list.Add("alpha", same); // the same room again stays alive
    // An ASSERT, since the lines below use the results of Get at once and Get returns null past
    // the end.
    ASSERT_EQ(3, list.Count());
    EXPECT_STREQ("alpha", list.Get(0)->GetName());
    EXPECT_STREQ("bravo", list.Get(1)->GetName());
    EXPECT_STREQ("charlie", list.Get(2)->GetName());
    EXPECT_EQ(nullptr, list.Get(3));
    EXPECT_FALSE(list.GetAllRoomInfoFinish());

    // Remove returns the room to show next. The two arguments may be evaluated in either order,
    // which does no harm because the room looked up is not the one removed.
    EXPECT_EQ(list.Find("alpha"), list.Remove("charlie")); // the last: the first follows
    EXPECT_EQ(list.Find("bravo"), list.Remove("alpha"));   // the next in name order
    EXPECT_EQ(nullptr, list.Remove("bravo"));              // none remain
    EXPECT_EQ(0, list.Count());
    list.Add("delta", new OrvaltChatRoom(nullptr, "delta@c", "delta", "me"));
    list.Clear();
    EXPECT_EQ(nullptr, list.Find("delta"));
}

} // namespace
