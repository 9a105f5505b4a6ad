// The friends component: its request texts and refusals, the list and count
// replies (held to what the text holds), and a whole invitation, acceptance
// and listing against the loopback service's account store.
#include "OrvaltServiceTest.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using OrvaltUserFriendTest = OrvaltServiceTest<OrvaltUserFriend>;

TEST_F(OrvaltUserFriendTest, RequestsCarryTheirTexts)
{
    OrvaltUserFriend& f = *component;
    ExpectSent({
        {[&] { return f.sendGetUserFriendsCount(); }, "f|73|i|4242|u|8812|"},
        {[&] { return f.sendGetUserFriends(5, 20); }, "f|61|i|4242|u|8812|a|5|c|20|"},
        {[&] { return f.sendAddUserFriend("bob", "hi there", true); }, "f|59|i|4242|u|8812|un|bob|m|hi there|"},
        {[&] { return f.sendAddUserFriend("12", nullptr, false); }, "f|59|i|4242|u|8812|n|12|"},
        {[&] { return f.sendAddUserFriend("12", std::string(250, 'm').c_str(), false); },
         "f|59|i|4242|u|8812|n|12|m|" + std::string(250, 'm') + "|"},
        {[&] { return f.sendDelUserFriend("12", false); }, "f|60|i|4242|u|8812|n|12|"},
        {[&] { return f.sendConfirmUserFriend("bob", true, true); }, "f|62|i|4242|u|8812|un|bob|c|1|"},
        {[&] { return f.sendConfirmUserFriend("12", false, false); }, "f|62|i|4242|u|8812|n|12|c|0|"},
    });
}

TEST_F(OrvaltUserFriendTest, RefusedRequestsSendNothing)
{
    OrvaltUserFriend& f = *component;
    ExpectRefusals({
        {"no user to invite", [&] { return f.sendAddUserFriend(nullptr, "hi", true); }, {"failure 59 -100"}},
        {"message of 251 bytes", [&] { return f.sendAddUserFriend("bob", std::string(251, 'm').c_str(), true); },
         {"failure 59 -100"}},
        {"separator in a message", [&] { return f.sendAddUserFriend("bob", "a|c|1", true); }, {"failure 59 -100"}},
        {"separator in a name", [&] { return f.sendDelUserFriend("bob|x", true); }, {"failure 60 -100"}},
        {"no user to confirm", [&] { return f.sendConfirmUserFriend(nullptr, true, false); }, {"failure 62 -100"}},
    });
}

TEST_F(OrvaltUserFriendTest, TheFriendListIsKeptFieldByField)
{
    Reply(61, "x|2|y|11^ann^FR^4.5,1,9^120^1^Race^7^fr^k1^u1|12^bob^DE^0,0,0^0^0^^0^de^k2^u2|");
    const OrvaltUserFriend& f = *component;
    ASSERT_EQ(f.GetFriendsCount(), 2);
    EXPECT_STREQ(f.GetUserNumber(0), "11");
    EXPECT_STREQ(f.GetName(0), "ann");
    EXPECT_STREQ(f.GetCountry(0), "FR");
    EXPECT_DOUBLE_EQ(f.GetReputation(0), 4.5);
    EXPECT_EQ(f.GetBadReputationCount(0), 1);
    EXPECT_EQ(f.GetGoodReputationCount(0), 9);
    EXPECT_EQ(f.GetTotalTrophyScore(0), 120);
    EXPECT_EQ(f.GetState(0), 1);
    EXPECT_STREQ(f.GetCurrentGame(0), "Race");
    EXPECT_EQ(f.GetTrophy(0), 7);
    EXPECT_STREQ(f.GetLanguage(0), "fr");
    EXPECT_STREQ(f.GetAvatarKey(0), "k1");
    EXPECT_STREQ(f.GetAvatarLastUpdate(0), "u1");
    EXPECT_STREQ(f.GetName(1), "bob");
    EXPECT_STREQ(f.GetCurrentGame(1), "");
    EXPECT_EQ(f.GetName(2), nullptr);
    EXPECT_EQ(f.GetName(-1), nullptr);
    EXPECT_DOUBLE_EQ(f.GetReputation(2), -1.0);
    EXPECT_EQ(f.GetTrophy(2), -1);
    EXPECT_EQ(f.GetAvatarKey(2), nullptr);
    EXPECT_EQ(observer.calls.back().rfind("success 61 x|2|y|11^ann", 0), 0u) << observer.calls.back();

    // A count replaces the list: the number, but no friend to read.
    Reply(73, "4|");
    EXPECT_EQ(f.GetFriendsCount(), 4);
    EXPECT_EQ(f.GetName(0), nullptr);
    EXPECT_EQ(f.GetState(0), -1);
}

TEST_F(OrvaltUserFriendTest, CountsAndFieldsAreHeldToWhatTheReplyHolds)
{
    const std::string huge(10000, 'z');
    std::string many = "x|5000|y|";
    for (int i = 0; i < 5000; ++i)
        many += std::to_string(i) + "^n|";
    struct Case
    {
        const char* name;
        std::string reply;
        int count;
    };
    const std::vector<Case> cases = {
        {"more announced than sent", "x|99999999|y|11^ann|", 1},
        {"announced past the integer range", "x|123456789012345|y|11^ann|12^bob|", 2},
        {"negative count", "x|-5|y|11^ann|", 0},
        {"no count", "x", 0},
        {"nothing", "", 0},
        {"more sent than announced", "x|1|y|11^ann|12^bob|", 1},
        {"past the cap", many, OrvaltUserFriend::kMaxFriends},
        {"10 000-byte fields", "x|1|y|" + huge + "^" + huge + "^" + huge + "^" + huge + "," + huge + "^" + huge +
                                   "^1^" + huge + "^2^" + huge + "^" + huge + "^" + huge + "|",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reply(61, c.reply);
        EXPECT_EQ(component->GetFriendsCount(), c.count);
        EXPECT_EQ(component->GetName(c.count), nullptr);
        if (c.count > 0)
        {
            ASSERT_NE(component->GetName(c.count - 1), nullptr);
        }
    }
    // The last case's texts are cut to their buffers.
    EXPECT_EQ(std::string(component->GetUserNumber(0)), huge.substr(0, 127));
    EXPECT_EQ(std::string(component->GetCurrentGame(0)), huge.substr(0, 127));
    EXPECT_EQ(std::string(component->GetLanguage(0)), "zz");
    EXPECT_EQ(std::string(component->GetAvatarKey(0)), huge.substr(0, 31));
    EXPECT_EQ(std::string(component->GetAvatarLastUpdate(0)), huge.substr(0, 31));
    EXPECT_EQ(component->GetState(0), 1);
    EXPECT_EQ(component->GetTrophy(0), 2);

    Reply(73, "-3|");
    EXPECT_EQ(component->GetFriendsCount(), 0);
}

TEST_F(OrvaltUserFriendTest, AnInvitationAcceptedMakesBothFriends)
{
    ASSERT_TRUE(service.Command("user 8812 ann pw1"));
    ASSERT_TRUE(service.Command("user 8813 bob pw2"));
    ASSERT_TRUE(service.Command("profile 8813 country DE"));
    ASSERT_TRUE(service.Command("profile 8813 language de"));

    ASSERT_EQ(Send([&] { return component->sendAddUserFriend("bob", "race me", true); }).result, 1);
    component->SetUID("8813");
    ASSERT_EQ(Send([&] { return component->sendConfirmUserFriend("8812", true, false); }).result, 1);
    component->SetUID(kUid);
    ASSERT_EQ(Send([&] { return component->sendGetUserFriends(0, 10); }).result, 1);
    ASSERT_EQ(component->GetFriendsCount(), 1);
    EXPECT_STREQ(component->GetUserNumber(0), "8813");
    EXPECT_STREQ(component->GetName(0), "bob");
    EXPECT_STREQ(component->GetCountry(0), "DE");
    EXPECT_STREQ(component->GetLanguage(0), "de");

    ASSERT_EQ(Send([&] { return component->sendDelUserFriend("8813", false); }).result, 1);
    ASSERT_EQ(Send([&] { return component->sendGetUserFriendsCount(); }).result, 1);
    EXPECT_EQ(component->GetFriendsCount(), 0);
    // A friend that is not one any more: the service's error, unchanged.
    ASSERT_EQ(Send([&] { return component->sendDelUserFriend("8813", false); }).result, 1);
    EXPECT_EQ(observer.calls.back(), "failure 60 5");
}

} // namespace
