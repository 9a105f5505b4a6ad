// The users component: every request's text and each refusal, the reply
// parsers with and without the "n|<user>|" start (held to what the reply
// holds, fields cut to their buffers), and account exchanges against the
// loopback service whose log must never show a secret.
#include "OrvaltServiceTest.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using OrvaltUserTest = OrvaltServiceTest<OrvaltUser>;

std::string Str(const char* text)
{
    return text ? text : "(null)";
}

TEST_F(OrvaltUserTest, RequestsCarryTheirTexts)
{
    OrvaltUser& u = *component;
    ExpectSent({
        {[&] { return u.sendRetrievalPassword("ann"); }, "f|52|i|4242|u|ann|", "GET"},
        {[&] { return u.sendChangeEmail("ann", "pw", "a@b.test"); }, "f|51|i|4242|u|ann|p|pw|ne|a@b.test|", "GET"},
        {[&] { return u.sendChangePassword("ann", "pw", "new", "new"); },
         "f|50|i|4242|u|ann|p|pw|np|new|vp|new|", "GET"},
        {[&] { return u.sendChangeUserName("ann", "pw", "anna", true); }, "f|14|i|4242|u|ann|p|pw|nu|anna|o|1|",
         "GET"},
        {[&] { return u.sendChangeUserName("ann", "pw", "anna", false); }, "f|14|i|4242|u|ann|p|pw|nu|anna|o|0|",
         "GET"},
        {[&] { return u.sendChangeCountry("ann", "pw", "FR"); }, "f|54|i|4242|u|ann|p|pw|nc|FR|", "GET"},
        {[&] { return u.sendGetCountry("ann", "12", 3); }, "f|53|i|4242|u|ann|n|12|nf|3|", "GET"},
        {[&] { return u.sendGetCountry("ann", nullptr, 0); }, "f|53|i|4242|u|ann|nf|0|", "GET"},
        {[&] { return u.sendGetUsedApp("ann"); }, "f|57|i|4242|u|ann|", "GET"},
        {[&] { return u.sendGetUsedApp(nullptr); }, "f|57|i|4242|u|8812|", "GET"},
        {[&] { return u.sendGetUserUID("bob", true); }, "f|58|i|4242|u|8812|un|bob|", "GET"},
        {[&] { return u.sendGetUserInfo(nullptr, true); }, "f|81|i|4242|u|8812", "GET"},
        {[&] { return u.sendGetUserInfo("bob", true); }, "f|81|i|4242|u|8812|un|bob|", "GET"},
        {[&] { return u.sendUpdateUserInfo("e@x.test", 1, "FR", "Ann", "Lee", 0, "2000-01-31"); },
         "f|82|i|4242|u|8812|email|e@x.test|email_flag|1|country|FR|firstname|Ann|lastname|Lee|sex|0|"
         "birthday|2000-01-31|",
         "GET"},
        {[&] { return u.sendUpdateUserInfo(nullptr, -1, nullptr, "Ann", nullptr, -1, nullptr); },
         "f|82|i|4242|u|8812|firstname|Ann", "GET"},
        {[&] { return u.sendUpdateUserInfo(nullptr, 0, nullptr, nullptr, nullptr, 1, nullptr); },
         "f|82|i|4242|u|8812|email_flag|0|sex|1", "GET"},
        {[&] { return u.sendGetUserState("12", false); }, "f|64|i|4242|u|8812|n|12|", "GET"},
        {[&] { return u.sendGetUserState(nullptr, false); }, "f|64|i|4242|u|8812", "GET"},
        {[&] { return u.sendSetUserState(2); }, "f|97|i|4242|u|8812|a|2|", "GET"},
        {[&] { return u.sendSetUserState(3); }, "f|97|i|4242|u|8812|a|3|", "GET"},
        {[&] { return u.sendSetUserMind("happy"); }, "f|110|i|4242|u|8812|mind|happy|", "GET"},
        {[&] { return u.sendSetUserMind(std::string(255, 'h').c_str()); },
         "f|110|i|4242|u|8812|mind|" + std::string(255, 'h') + "|", "GET"},
        {[&] { return u.sendGetReputation(nullptr, true); }, "f|67|i|4242|u|8812", "GET"},
        {[&] { return u.sendGetReputation("bob", true); }, "f|67|i|4242|u|8812|un|bob|", "GET"},
        {[&] { return u.sendPointUserReputation("bob", 5, true); }, "f|68|i|4242|u|8812|un|bob|r|5|", "GET"},
        {[&] { return u.sendPointUserReputation("12", 1, false); }, "f|68|i|4242|u|8812|n|12|r|1|", "GET"},
        {[&] { return u.sendGetUserBestScore("ann", true); }, "f|69|i|4242|u|8812|un|ann|", "GET"},
        {[&] { return u.sendGetUserGameList(nullptr, 0, 10, false); }, "f|63|i|4242|u|8812|d|0|l|10", "GET"},
        {[&] { return u.sendGetUserGameList("12", 2, 5, false); }, "f|63|i|4242|u|8812|d|2|l|5|n|12|", "GET"},
        {[&] { return u.sendGetUserStoreData("k1", nullptr, true); }, "f|65|i|4242|u|8812|k|k1", "GET"},
        {[&] { return u.sendGetUserStoreData("k1", "bob", true); }, "f|65|i|4242|u|8812|k|k1|un|bob|", "GET"},
        {[&] { return u.sendSetUserStoreData("k1", "v 1"); }, "f|66|i|4242|u|8812|k|k1|d|v 1|", "POST"},
        {[&] { return u.sendDelUserStoreData("k1"); }, "f|72|i|4242|u|8812|k|k1|", "GET"},
    });
}

TEST_F(OrvaltUserTest, RefusedRequestsSendNothing)
{
    OrvaltUser& u = *component;
    ExpectRefusals({
        {"verification differs", [&] { return u.sendChangePassword("ann", "pw", "new", "newer"); },
         {"failure 50 -100"}},
        {"no password", [&] { return u.sendChangePassword("ann", nullptr, "new", "new"); }, {"failure 50 -100"}},
        {"no user name", [&] { return u.sendChangeEmail(nullptr, "pw", "a@b.test"); }, {"failure 51 -100"}},
        {"no new name", [&] { return u.sendChangeUserName("ann", "pw", nullptr, false); }, {"failure 14 -100"}},
        {"no country", [&] { return u.sendChangeCountry("ann", "pw", nullptr); }, {"failure 54 -100"}},
        {"no user for the country", [&] { return u.sendGetCountry(nullptr, "12", 0); }, {"failure 53 -100"}},
        {"no user to retrieve", [&] { return u.sendRetrievalPassword(nullptr); }, {"failure 52 -100"}},
        {"no user to look up", [&] { return u.sendGetUserUID(nullptr, true); }, {"failure 58 -100"}},
        {"nothing to update", [&] { return u.sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, -1, nullptr); },
         {"failure 82 -100"}},
        {"state 1", [&] { return u.sendSetUserState(1); }, {"failure 97 -100"}},
        {"state 4", [&] { return u.sendSetUserState(4); }, {"failure 97 -100"}},
        {"empty mind", [&] { return u.sendSetUserMind(""); }, {}},
        {"no mind", [&] { return u.sendSetUserMind(nullptr); }, {}},
        {"mind of 256 bytes", [&] { return u.sendSetUserMind(std::string(256, 'h').c_str()); }, {}},
        {"reputation type 2", [&] { return u.sendPointUserReputation("bob", 2, true); }, {"failure 68 -100"}},
        {"no user to point", [&] { return u.sendPointUserReputation(nullptr, 5, true); }, {"failure 68 -100"}},
        {"negative first game", [&] { return u.sendGetUserGameList(nullptr, -1, 5, false); }, {"failure 63 -100"}},
        {"negative game count", [&] { return u.sendGetUserGameList(nullptr, 0, -1, false); }, {"failure 63 -100"}},
        {"no key to read", [&] { return u.sendGetUserStoreData(nullptr, "bob", true); }, {"failure 65 -100"}},
        {"no key to set", [&] { return u.sendSetUserStoreData(nullptr, "v"); }, {"failure 66 -100"}},
        {"no key to delete", [&] { return u.sendDelUserStoreData(nullptr); }, {"failure 72 -100"}},
        // A "|" in any value would add fields of its own.
        {"separator in a password", [&] { return u.sendChangePassword("ann", "p|np|x", "n", "n"); },
         {"failure 50 -100"}},
        {"separator in a new password", [&] { return u.sendChangePassword("ann", "pw", "a|b", "a|b"); },
         {"failure 50 -100"}},
        {"separator in an e-mail", [&] { return u.sendChangeEmail("ann", "pw", "a|b"); }, {"failure 51 -100"}},
        {"separator in a user name", [&] { return u.sendChangeCountry("ann|x", "pw", "FR"); }, {"failure 54 -100"}},
        {"separator in a first name", [&] { return u.sendUpdateUserInfo(nullptr, -1, nullptr, "A|n", nullptr, -1, nullptr); },
         {"failure 82 -100"}},
        {"separator in a mind", [&] { return u.sendSetUserMind("a|b"); }, {"failure 110 -100"}},
        {"separator in stored data", [&] { return u.sendSetUserStoreData("k", "a|b"); }, {"failure 66 -100"}},
        {"separator in an other user", [&] { return u.sendGetUserInfo("bob|x", true); }, {"failure 81 -100"}},
    });
}

// What one reply leaves in the component, as "name=value" lines.
using Reading = std::function<std::string(const OrvaltUser&)>;

TEST_F(OrvaltUserTest, RepliesAreKeptWithAndWithoutTheOtherUser)
{
    const Reading other = [](const OrvaltUser& u) { return Str(u.getOtherUserName()); };
    struct Case
    {
        int fid;
        std::string reply;
        Reading read;
        std::string kept;
    };
    const Reading best = [&](const OrvaltUser& u) { return other(u) + " " + std::to_string(u.getUserBestScore()); };
    const Reading data = [&](const OrvaltUser& u) { return other(u) + " " + Str(u.getUserData()); };
    const Reading reputation = [&](const OrvaltUser& u)
    {
        return other(u) + " " + std::to_string(u.getUserReputation()) + " " +
               std::to_string(u.getUserBadReputationCount()) + " " + std::to_string(u.getUserGoodReputationCount());
    };
    const Reading state = [&](const OrvaltUser& u)
    {
        return other(u) + " " + std::to_string(u.getCurrentUserState()) + " " + Str(u.getUserStateText()) + " " +
               std::to_string(u.getUserStateValue());
    };
    const Reading games = [&](const OrvaltUser& u)
    {
        std::string out = other(u) + " " + std::to_string(u.getNumberUserGameList());
        for (int i = 0; i <= u.getNumberUserGameList(); ++i)
            out += " " + Str(u.getUserGamePID(i)) + "/" + Str(u.getUserGameName(i)) + "/" +
                   std::to_string(u.getUserGameTrophy(i));
        return out;
    };
    const std::vector<Case> cases = {
        {69, "n|ann|5000|", best, "ann 5000"},
        {69, "300|", best, "(null) 300"},
        {69, "", best, "(null) -1"},
        {65, "n|bob|saved value|", data, "bob saved value"},
        {65, "mine|", data, "(null) mine"},
        {67, "4.5,1,9|", reputation, "(null) 4.500000 1 9"},
        {67, "n|12|2,3,4|", reputation, "12 2.000000 3 4"},
        {64, "t|1|m|busy|a|3|", state, "(null) 1 busy 3"},
        {64, "t|1|m|busy|", state, "(null) 1 busy -1"},
        {64, "x|1|m|busy|a|3|", state, "(null) -1 (null) -1"},
        {64, "n|12|t|2|m|away|a|2|", state, "12 2 away 2"},
        {64, "un|bob|t|2|m|away|a|2|", state, "bob 2 away 2"},
        {64, "n|12|s|m|out|a|5|", state, "12 -1 out 5"},
        {63, "g1^Race^3|g2^Drift^0", games, "(null) 2 g1/Race/3 g2/Drift/0 (null)/(null)/-1"},
        {63, "n|ann|g1^Race^3|g2^Drift^0", games, "ann 2 g1/Race/3 g2/Drift/0 (null)/(null)/-1"},
        {63, "g1^Race^3|", games, "(null) 2 g1/Race/3 //0 (null)/(null)/-1"},
        {53, "c|FR|", [](const OrvaltUser& u) { return Str(u.getCountry()); }, "FR"},
        {58, "8813", [](const OrvaltUser& u) { return Str(u.getLookedUpUID()); }, "8813"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fid) + " " + c.reply);
        Reply(c.fid, "n|stale|1|"); // a reply about someone else before
        Reply(c.fid, c.reply);
        EXPECT_EQ(c.read(*component), c.kept);
        EXPECT_EQ(observer.calls.back(), "success " + std::to_string(c.fid) + " " + c.reply + " " +
                                             std::to_string(c.reply.size()));
    }

    component->processUserTrophy("n|ann|7|", 8);
    EXPECT_EQ(component->getUserTrophy(), 7);
    EXPECT_EQ(Str(component->getOtherUserName()), "ann");
    component->processUserTrophy("9|", 2);
    EXPECT_EQ(component->getUserTrophy(), 9);
    EXPECT_EQ(component->getOtherUserName(), nullptr);
}

TEST_F(OrvaltUserTest, UserInformationIsReadByPosition)
{
    const char* values[15] = {"77", "ann", "ann@x.test", "5", "FR", "key9", "up9", "4",
                              "Ann", "Lee", "2", "2000-01-31", "3600", "12", "the last"};
    for (const std::string prefix : {"", "n|12|"})
    {
        SCOPED_TRACE(prefix);
        std::string reply = prefix;
        for (int i = 0; i < 15; ++i)
            reply += "k" + std::to_string(i) + "|" + values[i] + "|";
        Reply(81, reply);
        const OrvaltUser& u = *component;
        EXPECT_EQ(Str(u.getOtherUserName()), prefix.empty() ? "(null)" : "12");
        EXPECT_EQ(Str(u.getUserName()), "ann");
        EXPECT_EQ(Str(u.getEmail()), "ann@x.test");
        EXPECT_EQ(u.getEmailFlag(), 1);
        EXPECT_EQ(Str(u.getCountry()), "FR");
        EXPECT_EQ(Str(u.getUserAvatarKey()), "key9");
        EXPECT_EQ(Str(u.getUserAvatarLastUpdate()), "up9");
        EXPECT_DOUBLE_EQ(u.getUserReputation(), 4.0);
        EXPECT_EQ(Str(u.getFirstName()), "Ann");
        EXPECT_EQ(Str(u.getLastName()), "Lee");
        EXPECT_EQ(u.getSex(), 1);
        EXPECT_EQ(Str(u.getBirthday()), "2000-01-31");
        EXPECT_EQ(u.getOnlineTime(), 3600);
        EXPECT_EQ(u.getTotalTrophy(), 12);
        EXPECT_EQ(Str(u.getUserInfoLastValue()), "the last");
    }
    // A short reply releases what the previous one held.
    Reply(81, "id|78|un|bob|");
    EXPECT_EQ(Str(component->getUserName()), "bob");
    EXPECT_EQ(component->getEmail(), nullptr);
    EXPECT_EQ(component->getUserInfoLastValue(), nullptr);
    EXPECT_EQ(component->getEmailFlag(), 0);
    EXPECT_EQ(component->getTotalTrophy(), 0);
}

TEST_F(OrvaltUserTest, LongFieldsAndAbsurdCountsAreHeld)
{
    const std::string huge(10000, 'z');
    std::string reply;
    for (int i = 0; i < 15; ++i)
        reply += "k|" + huge + "|";
    Reply(81, reply);
    EXPECT_EQ(std::string(component->getUserName()), huge.substr(0, 15));
    EXPECT_EQ(std::string(component->getEmail()), huge.substr(0, 127));
    EXPECT_EQ(std::string(component->getBirthday()), huge.substr(0, 127));
    EXPECT_EQ(std::string(component->getUserInfoLastValue()), huge.substr(0, 255));

    Reply(69, "n|" + huge + "|1|");
    EXPECT_EQ(std::string(component->getOtherUserName()), huge.substr(0, 15));
    Reply(64, "t|1|k|" + huge + "|a|1|");
    EXPECT_EQ(std::string(component->getUserStateText()), huge.substr(0, 15));

    Reply(63, huge + "^" + huge + "^1");
    ASSERT_EQ(component->getNumberUserGameList(), 1);
    EXPECT_EQ(std::string(component->getUserGamePID(0)), huge.substr(0, 127));
    EXPECT_EQ(std::string(component->getUserGameName(0)), huge.substr(0, 127));

    Reply(63, std::string(5000, '|'));
    EXPECT_EQ(component->getNumberUserGameList(), OrvaltUser::kMaxGames);
    Reply(63, "");
    EXPECT_EQ(component->getNumberUserGameList(), 1); // the service counts the empty record too
    Reply(63, "n|ann|");
    EXPECT_EQ(component->getNumberUserGameList(), 1);
    EXPECT_EQ(component->getUserGamePID(1), nullptr);
}

TEST_F(OrvaltUserTest, AccountExchangesNeverLogASecret)
{
    const std::vector<std::string> secrets = {"Old-Secret-1", "New-Secret-2", "mail-3@x.test", "First-4",
                                              "Last-5",       "1999-12-06",   "Kept-Secret-6"};
    ASSERT_TRUE(service.Command("user 8812 ann " + secrets[0]));

    component->setPassword(secrets[6].c_str());
    EXPECT_EQ(Str(component->getPassword()), secrets[6]);
    ASSERT_EQ(Send([&] { return component->sendChangePassword("ann", "wrong", secrets[1].c_str(), secrets[1].c_str()); })
                  .result,
              1);
    EXPECT_EQ(observer.calls.back(), "failure 50 2");
    ASSERT_EQ(Send([&] { return component->sendChangePassword("ann", secrets[0].c_str(), secrets[1].c_str(),
                                                              secrets[1].c_str()); })
                  .result,
              1);
    EXPECT_EQ(observer.calls.back(), "success 50  0");
    ASSERT_EQ(Send([&] { return component->sendChangeEmail("ann", secrets[1].c_str(), secrets[2].c_str()); }).result,
              1);
    ASSERT_EQ(Send([&] { return component->sendUpdateUserInfo(nullptr, -1, nullptr, secrets[3].c_str(),
                                                              secrets[4].c_str(), -1, secrets[5].c_str()); })
                  .result,
              1);
    ASSERT_EQ(Send([&] { return component->sendChangePassword("ann", secrets[1].c_str(), "x", "y"); }).result, 0);
    ASSERT_EQ(Send([&] { return component->sendGetUserInfo(nullptr, false); }).result, 1);
    EXPECT_EQ(Str(component->getEmail()), secrets[2]);
    EXPECT_EQ(Str(component->getFirstName()), secrets[3]);
    EXPECT_EQ(Str(component->getBirthday()), secrets[5]);
    component->setPassword(nullptr);
    EXPECT_EQ(component->getPassword(), nullptr);

    std::string reply;
    ASSERT_TRUE(service.Command("whois 8812 password", &reply));
    EXPECT_EQ(reply, secrets[1]);
    ASSERT_TRUE(service.Command("whois 8812 email", &reply));
    EXPECT_EQ(reply, secrets[2]);
    ASSERT_FALSE(log.Lines().empty());
    for (const testsupport::LogLine& line : log.Lines())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

TEST_F(OrvaltUserTest, ProfileAndStoredDataRoundTripThroughTheService)
{
    ASSERT_TRUE(service.Command("user 8812 ann pw"));
    ASSERT_TRUE(service.Command("user 8813 bob pw2"));
    ASSERT_TRUE(service.Command("profile 8813 best 4200"));
    ASSERT_TRUE(service.Command("played 8813 g1 3 Race"));
    ASSERT_TRUE(service.Command("played 8813 g2 0 Drift Day"));

    ASSERT_EQ(Send([&] { return component->sendGetUserBestScore("bob", true); }).result, 1);
    EXPECT_EQ(component->getUserBestScore(), 4200);
    EXPECT_EQ(Str(component->getOtherUserName()), "bob");
    ASSERT_EQ(Send([&] { return component->sendGetUserGameList("8813", 0, 10, false); }).result, 1);
    ASSERT_EQ(component->getNumberUserGameList(), 2);
    EXPECT_EQ(Str(component->getUserGameName(1)), "Drift Day");
    ASSERT_EQ(Send([&] { return component->sendGetUserUID("bob", true); }).result, 1);
    EXPECT_EQ(Str(component->getLookedUpUID()), "8813");

    ASSERT_EQ(Send([&] { return component->sendSetUserStoreData("slot", "car 7"); }).result, 1);
    ASSERT_EQ(Send([&] { return component->sendGetUserStoreData("slot", nullptr, false); }).result, 1);
    EXPECT_EQ(Str(component->getUserData()), "car 7");
    ASSERT_EQ(Send([&] { return component->sendDelUserStoreData("slot"); }).result, 1);
    ASSERT_EQ(Send([&] { return component->sendGetUserStoreData("slot", nullptr, false); }).result, 1);
    EXPECT_EQ(observer.calls.back(), "failure 65 4");

    ASSERT_EQ(Send([&] { return component->sendSetUserState(3); }).result, 1);
    ASSERT_EQ(Send([&] { return component->sendSetUserMind("racing"); }).result, 1);
    ASSERT_EQ(Send([&] { return component->sendGetUserState(nullptr, false); }).result, 1);
    EXPECT_EQ(component->getUserStateValue(), 3);
    EXPECT_EQ(Str(component->getUserStateText()), "racing");
    ASSERT_EQ(Send([&] { return component->sendPointUserReputation("bob", 5, true); }).result, 1);
    ASSERT_EQ(Send([&] { return component->sendGetReputation("bob", true); }).result, 1);
    EXPECT_DOUBLE_EQ(component->getUserReputation(), 5.0);
    EXPECT_EQ(component->getUserGoodReputationCount(), 1);
}

} // namespace
