// The user's media and news: every request's text and refusal, the reply
// parsers (avatar forms, the avatar list with its empty last record, icons,
// feeds held to the records present, conditions read through the cursor, the
// advertisement's RSS document) and an avatar's life on the service.
#include "OrvaltServiceTest.h"
#include "RssFeedWriter.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using OrvaltUserMediaTest = OrvaltServiceTest<OrvaltUser>;

std::string Str(const char* text)
{
    return text ? text : "(null)";
}

TEST_F(OrvaltUserMediaTest, RequestsCarryTheirTexts)
{
    OrvaltUser& u = *component;
    const int one[] = {5};
    const int three[] = {5, 6, 9};
    ExpectSent({
        {[&] { return u.sendGetUserAvatar(nullptr, true); }, "f|70|i|4242|u|8812|"},
        {[&] { return u.sendGetUserAvatar("bob", true); }, "f|70|i|4242|u|8812|un|bob|"},
        {[&] { return u.sendGetUserAvatar("12", false); }, "f|70|i|4242|u|8812|n|12|"},
        {[&] { return u.sendUploadUserAvatar("AAAA"); }, "f|71|i|4242|u|8812|d|AAAA|", "POST"},
        {[&] { return u.sendDownloadUserAvatar("K1"); }, "f|101|i|4242|u|8812|d|K1|"},
        {[&] { return u.sendDelUserAvatar("K1"); }, "f|102|i|4242|u|8812|d|K1|"},
        {[&] { return u.sendGetUserAvatarList(); }, "f|103|i|4242|u|8812|"},
        {[&] { return u.sendGetTrophyIcon(4, 2); }, "f|84|i|4242|u|8812|t|4|rt|2|"},
        {[&] { return u.sendAwardTrophy(one, 1); }, "f|85|i|4242|u|8812|t|5|"},
        {[&] { return u.sendAwardTrophy(three, 3); }, "f|85|i|4242|u|8812|t|5,6,9|"},
        {[&] { return u.sendGetGameTrophyList(-1); }, "f|86|i|4242|u|8812|"},
        {[&] { return u.sendGetGameTrophyList(2); }, "f|86|i|4242|u|8812|p|2|"},
        {[&] { return u.sendGetUserGameTrophyList(-1, nullptr, true); }, "f|87|i|4242|u|8812"},
        {[&] { return u.sendGetUserGameTrophyList(3, nullptr, true); }, "f|87|i|4242|u|8812|p|3"},
        {[&] { return u.sendGetUserGameTrophyList(3, "bob", true); }, "f|87|i|4242|u|8812|p|3|un|bob|"},
        {[&] { return u.sendGetUserGameTrophyList(-1, "12", false); }, "f|87|i|4242|u|8812|n|12|"},
        {[&] { return u.sendGetAdvRSS(-1); }, "f|88|i|4242|u|8812|", "POST"},
        {[&] { return u.sendGetAdvRSS(1); }, "f|88|i|4242|u|8812|p|1|", "POST"},
        {[&] { return u.sendGetAdvAttachment("7"); }, "f|89|i|4242|u|8812|a|7|"},
        {[&] { return u.sendGetGameIcon(-1, nullptr); }, "f|90|i|4242|u|8812|"},
        {[&] { return u.sendGetGameIcon(2, "Tarmiq"); }, "f|90|i|4242|u|8812|p|2|pn|Tarmiq|"},
        {[&] { return u.sendGetGeneralConditions("en"); }, "f|98|i|4242|u|8812|l|en|", "POST"},
        {[&] { return u.sendGetChatWarning(); }, "f|99|i|4242|u|8812|"},
        {[&] { return u.sendGetLiveFeeds(1); }, "f|111|i|4242|u|8812|c|1|"},
        {[&] { return u.sendGetLiveFeeds(20); }, "f|111|i|4242|u|8812|c|20|"},
    });
}

TEST_F(OrvaltUserMediaTest, RefusedAndSilentRequests)
{
    OrvaltUser& u = *component;
    const int ids[] = {5};
    std::vector<int> many(1000, 123456789);
    ExpectRefusals({
        {"upload without data", [&] { return u.sendUploadUserAvatar(nullptr); }, {"failure 71 -100"}},
        {"an avatar past the request's size", [&] { return u.sendUploadUserAvatar(std::string(5000, 'A').c_str()); },
         {"failure 71 -100"}},
        {"delete without key", [&] { return u.sendDelUserAvatar(nullptr); }, {"failure 102 -100"}},
        {"download without key", [&] { return u.sendDownloadUserAvatar(nullptr); }, {"failure 101 -100"}},
        {"award without ids", [&] { return u.sendAwardTrophy(nullptr, 1); }, {"failure 85 -100"}},
        {"award of 0 ids", [&] { return u.sendAwardTrophy(ids, 0); }, {"failure 85 -100"}},
        {"award of a negative count", [&] { return u.sendAwardTrophy(ids, -4); }, {"failure 85 -100"}},
        {"award past the request's size", [&] { return u.sendAwardTrophy(many.data(), 1000); },
         {"failure 85 -100"}},
        {"icon type 3", [&] { return u.sendGetTrophyIcon(4, 3); }, {}},
        {"icon type -1", [&] { return u.sendGetTrophyIcon(4, -1); }, {}},
        {"feeds 0", [&] { return u.sendGetLiveFeeds(0); }, {}},
        {"feeds 21", [&] { return u.sendGetLiveFeeds(21); }, {}},
    });
    EXPECT_EQ(u.m_nTrophyIconType, -1);
}

TEST_F(OrvaltUserMediaTest, AvatarReplies)
{
    OrvaltUser& u = *component;
    struct Case
    {
        std::string rest;
        std::string own;   // key, last update
        std::string other; // other user, key, last update
    };
    const std::vector<Case> cases = {
        {"d|key7|t|up7|", "key7 up7", "(null) (null) (null)"},
        {"t|up8|", "(null) up8", "(null) (null) (null)"},
        {"d|key9|", "key9 (null)", "(null) (null) (null)"},
        {"n|bob|d|kb|t|ub|", "(null) (null)", "bob kb ub"},
        {"n|bob|t|ub2|", "(null) (null)", "bob (null) ub2"},
        {"d|" + std::string(40, 'k') + "|t|" + std::string(40, 'u') + "|",
         std::string(31, 'k') + " " + std::string(31, 'u'), "(null) (null) (null)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rest);
        OrvaltUser fresh;
        fresh.SetUID(kUid);
        orvalt_test::FeedReply(fresh, "f|70|r|s|" + c.rest);
        EXPECT_EQ(Str(fresh.getUserAvatarKey()) + " " + Str(fresh.getUserAvatarLastUpdate()), c.own);
        EXPECT_EQ(Str(fresh.getOtherUserName()) + " " + Str(fresh.getOtherUserAvatarKey()) + " " +
                      Str(fresh.getOtherUserAvatarLastUpdate()),
                  c.other);
    }

    Reply(101, "DATA1");
    EXPECT_EQ(Str(u.getUserAvatarData()), "DATA1");
    Reply(101, "n|bob|DATA2|");
    EXPECT_EQ(Str(u.getOtherUserName()), "bob");
    EXPECT_EQ(Str(u.getOtherUserAvatarData()), "DATA2");
    EXPECT_EQ(Str(u.getUserAvatarData()), "DATA1");

    // The count includes the text after the last "|".
    Reply(103, "k1^u1^1|k2^u2^0|");
    ASSERT_EQ(u.getAvatarCount(), 3);
    EXPECT_EQ(Str(u.getAvatarKey(0)) + Str(u.getAvatarLastUpdate(1)) + std::to_string(u.getAvatarStatus(0)),
              "k1u21");
    EXPECT_STREQ(u.getAvatarKey(2), "");
    EXPECT_EQ(u.getAvatarKey(3), nullptr);
    EXPECT_EQ(u.getAvatarLastUpdate(-1), nullptr);
    EXPECT_EQ(u.getAvatarStatus(3), 0);
    Reply(103, std::string(5000, '|'));
    EXPECT_EQ(u.getAvatarCount(), OrvaltUser::kMaxAvatars);
}

TEST_F(OrvaltUserMediaTest, IconFeedWarningAndConditionReplies)
{
    OrvaltUser& u = *component;
    struct IconCase
    {
        int type;
        std::string rest;
        std::string icons; // first, second
    };
    const std::vector<IconCase> icons = {
        {0, "whole|text", "whole|text (null)"},
        {1, "second", "(null) second"},
        {2, "s|two|f|one|", "one two"},
        {2, "s|two", "(null) two"},
    };
    for (const IconCase& c : icons)
    {
        SCOPED_TRACE(c.rest);
        OrvaltUser fresh;
        fresh.SetUID(kUid);
        fresh.sendGetTrophyIcon(1, c.type);
        orvalt_test::FeedReply(fresh, "f|84|r|s|" + c.rest);
        EXPECT_EQ(Str(fresh.m_trophyIcon.Get()) + " " + Str(fresh.m_trophyIcon2.Get()), c.icons);
    }

    Reply(90, "i|ic|s|" + std::string(20, 's') + "|v|5|");
    EXPECT_EQ(Str(u.m_gameIcon.Get()) + " " + Str(u.m_gameIconShort.Get()) + " " + std::to_string(u.m_nGameIconValue),
              "ic sssssss 5");

    struct FeedCase
    {
        std::string rest;
        std::string feeds;
    };
    const std::vector<FeedCase> feeds = {
        {"2|a^b|c^d|", "2: a/b c/d"},
        {"3|a^b|", "1: a/b"},
        {"-5|a^b|", "0:"},
        {"2000000000|a^b|c|", "2: a/b c/(null)"},
        {"", "0:"},
    };
    for (const FeedCase& c : feeds)
    {
        SCOPED_TRACE(c.rest);
        Reply(111, c.rest);
        std::string seen = std::to_string(u.m_nLiveFeedCount) + ":";
        ASSERT_EQ(u.m_liveFeeds.size(), static_cast<size_t>(u.m_nLiveFeedCount));
        for (const OrvaltUser::_LiveFeed& feed : u.m_liveFeeds)
            seen += " " + Str(feed.first.Get()) + "/" + Str(feed.second.Get());
        EXPECT_EQ(seen, c.feeds);
    }

    Reply(99, "Be kind.");
    EXPECT_EQ(Str(u.m_chatWarning.Get()), "Be kind.");
    Reply(99, "");
    EXPECT_EQ(u.m_chatWarning.Get(), nullptr);
    Reply(89, "att");
    EXPECT_EQ(Str(u.m_advAttachment.Get()), "att");
    Reply(89, "");
    EXPECT_EQ(u.m_advAttachment.Get(), nullptr);

    // The conditions are read with the cursor: the observer gets what follows.
    const std::string longText(3000, 'c');
    observer.calls.clear();
    Reply(98, "d|" + longText + "|t|title|rest|");
    EXPECT_EQ(Str(u.m_conditions.Get()), longText);
    EXPECT_EQ(Str(u.m_conditions2.Get()), "title");
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 98 rest| 5"}));
    Reply(98, "x|y|");
    EXPECT_EQ(u.m_conditions.Get(), nullptr);
}

TEST_F(OrvaltUserMediaTest, TheAdvertisementIsReadAsRss)
{
    OrvaltUser& u = *component;
    const std::string feed = tools::WriteRssFeed(
        {{{{"title", "Offers"}, {"link", "http://ads.test/"}},
          {tools::AdvertisementItem("1"), tools::AdvertisementItem("2")}}},
        "");
    ASSERT_TRUE(service.Command("rss " + feed));
    const Sent sent = Send([&] { return u.sendGetAdvRSS(-1); });
    ASSERT_EQ(sent.result, 1);
    EXPECT_EQ(sent.method, "POST");
    ASSERT_EQ(u.rss.channels.size(), 1u);
    EXPECT_EQ(u.rss.channels[0].title, "Offers");
    ASSERT_EQ(u.rss.channels[0].items.size(), 2u);
    EXPECT_EQ(u.rss.channels[0].items[0].attachment_id, "a-1");
    EXPECT_EQ(u.rss.channels[0].items[1].title, "Title 2");
    EXPECT_EQ(u.rss.channels[0].items[1].fileSize, "1024");

    // Each reply replaces the model; a broken document leaves it empty.
    Send([&] { return u.sendGetAdvRSS(-1); });
    EXPECT_EQ(u.rss.channels.size(), 1u);
    Reply(88, "<rss><channel><title>T</title>");
    EXPECT_TRUE(u.rss.channels.empty());
    Reply(88, "<feed/>");
    EXPECT_TRUE(u.rss.channels.empty());
}

TEST_F(OrvaltUserMediaTest, AnAvatarsLifeOnTheService)
{
    OrvaltUser& u = *component;
    Send([&] { return u.sendUploadUserAvatar("PIXELS"); });
    Send([&] { return u.sendGetUserAvatar(nullptr, true); });
    ASSERT_NE(u.getUserAvatarKey(), nullptr);
    const std::string key = u.getUserAvatarKey();
    EXPECT_EQ(key.substr(0, 1), "K");
    EXPECT_NE(u.getUserAvatarLastUpdate(), nullptr);
    Send([&] { return u.sendDownloadUserAvatar(key.c_str()); });
    EXPECT_EQ(Str(u.getUserAvatarData()), "PIXELS");
    Send([&] { return u.sendGetUserAvatarList(); });
    ASSERT_EQ(u.getAvatarCount(), 2);
    EXPECT_EQ(Str(u.getAvatarKey(0)), key);
    EXPECT_EQ(u.getAvatarStatus(0), 1);
    Send([&] { return u.sendDelUserAvatar(key.c_str()); });
    observer.calls.clear();
    Send([&] { return u.sendDownloadUserAvatar(key.c_str()); });
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"failure 101 5"}));
    Send([&] { return u.sendGetLiveFeeds(2); });
    EXPECT_EQ(u.m_nLiveFeedCount, 2);
    EXPECT_EQ(Str(u.m_liveFeeds[1].second.Get()), "news 2");
}

} // namespace
