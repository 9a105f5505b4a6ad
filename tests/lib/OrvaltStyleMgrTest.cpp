// The style list: one instance, the list, content and package requests by
// index (nothing sent outside the list), and their replies held to the
// records they hold, each record and text cut to its buffer.
#include "OrvaltServiceTest.h"
#include "lib/Orvalt/src/Online/Common/OrvaltStyleMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Runs the style manager against a local service or against replies fed in directly. The manager
// is a single static instance, so each test creates it in SetUp and destroys it in TearDown.
class OrvaltStyleMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvalt_test::ForgetHosts();
        ASSERT_TRUE(service.Start());
        // Built after the service has started, because it takes its URLs from it.
        config = std::make_unique<orvalt_test::ServiceConfiguration>(service);
        mgr = OrvaltStyleMgr::GetInstance();
        mgr->RegisterObserver(&observer);
        mgr->SetUID("8812");
    }
    void TearDown() override
    {
        // The manager goes first, while the configuration and the observer it points to still
        // exist.
        OrvaltStyleMgr::ForceDestroy();
        config.reset();
        orvalt_test::ForgetHosts();
    }
    // The text the service received for send, "" when nothing went.
    std::string Sent(int result, int expected = 1)
    {
        // The manager's own result is checked first; a 0 means that no request is under way, so
        // there is nothing to wait for.
        EXPECT_EQ(result, expected);
        if (result == 0)
            return "";
        // IsEnabled turns false when the exchange is over, so the reply has been handled by the
        // time the caller looks at the list.
        EXPECT_TRUE(orvalt_test::PumpUntil(*mgr, [&] { return !mgr->IsEnabled(); }));
        return service.Text(service.Count() - 1);
    }
    // Hands a reply to the manager without the network: Reply(201, "1|1^a|") feeds
    // "f|201|r|s|1|1^a|".
    void Reply(int fid, const std::string& rest)
    {
        orvalt_test::FeedReply(*mgr, "f|" + std::to_string(fid) + "|r|s|" + rest);
    }

    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    OrvaltService service;
    std::unique_ptr<orvalt_test::ServiceConfiguration> config;
    RecordingOrvaltObserver observer;
    OrvaltStyleMgr* mgr = nullptr;
};

TEST_F(OrvaltStyleMgrTest, OneInstanceUntilForceDestroy)
{
    EXPECT_EQ(OrvaltStyleMgr::GetInstance(), mgr);
    EXPECT_EQ(mgr->getStyleCount(), 0);
    EXPECT_EQ(mgr->getCurrentStyle(), nullptr);
    OrvaltStyleMgr::ForceDestroy();
    OrvaltStyleMgr::ForceDestroy(); // none: nothing
    OrvaltStyleMgr* again = OrvaltStyleMgr::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getStyleCount(), 0);
    // ForceDestroy left the fixture's pointer dangling, so it is moved to the new instance.
    mgr = again;
}

TEST_F(OrvaltStyleMgrTest, ListContentAndPackageThroughTheService)
{
    ASSERT_TRUE(service.Command("style 7 a b c d"));
    ASSERT_TRUE(service.Command("style 9 e f g h"));
    ASSERT_TRUE(service.Command("content 9 n 5 x y"));
    EXPECT_EQ(Sent(mgr->sendGetStyleList("3", "en")), "f|201|i|4242|u|8812|cv|3|la|en|");
    ASSERT_EQ(mgr->getStyleCount(), 2);
    EXPECT_EQ(mgr->getStyle(0)->id, 7);
    EXPECT_STREQ(mgr->getStyle(1)->text1, "e");
    EXPECT_STREQ(mgr->getStyle(1)->text4, "h");
    // The observer gets the request number, the body and its length: 2 characters for the count
    // and 10 for each of the two records make 22.
    EXPECT_EQ(observer.calls.back(), "success 201 2|7^a^b^c^d|9^e^f^g^h| 22");

    // The argument is a position in the list while the request carries that style's id, here 9 for
    // index 1. Sending it also makes this style the current one.
    EXPECT_EQ(Sent(mgr->sendGetStyleContent(1)), "f|202|i|4242|u|8812|si|9|");
    ASSERT_NE(mgr->getCurrentStyle(), nullptr);
    EXPECT_EQ(mgr->getCurrentStyleIndex(), 1);
    ASSERT_EQ(mgr->getCurrentStyle()->contentCount, 1);
    EXPECT_STREQ(mgr->getCurrentStyle()->contents[0].text, "n");
    EXPECT_EQ(mgr->getCurrentStyle()->contents[0].value, 5);
    EXPECT_STREQ(mgr->getCurrentStyle()->contents[0].text3, "y");

    // The reply's path is stored in the current style, the one just asked for.
    EXPECT_EQ(Sent(mgr->sendGetStyleGZFile(1)), "f|203|i|4242|u|8812|si|9|");
    EXPECT_STREQ(mgr->getCurrentStyle()->package, "/styles/9.gz");

    // Outside the list: nothing sent, no callback.
    const size_t heard = observer.calls.size();
    const int count = service.Count();
    EXPECT_EQ(mgr->sendGetStyleGZFile(2), 0);
    EXPECT_EQ(mgr->sendGetStyleContent(-1), 0);
    EXPECT_EQ(service.Count(), count);
    EXPECT_EQ(observer.calls.size(), heard);

    mgr->clearStyleList();
    EXPECT_EQ(mgr->getStyleCount(), 0);
    EXPECT_EQ(mgr->getCurrentStyle(), nullptr);
}

TEST_F(OrvaltStyleMgrTest, RepliesHoldToTheRecordsPresent)
{
    Reply(201, "2|7^a^b^c^d|9^e^f^g^h|");
    ASSERT_EQ(mgr->getStyleCount(), 2);
    // A content reply names no style and goes to the current one, so a request must select it
    // first. Style 1 stays empty below.
    mgr->sendGetStyleContent(0);
    Reply(202, "1|n^5^x^y|");
    EXPECT_EQ(mgr->getStyle(0)->contentCount, 1);
    EXPECT_EQ(mgr->getStyle(0)->contents[0].value, 5);
    EXPECT_EQ(mgr->getStyle(1)->contentCount, 0);

    struct Case
    {
        const char* name;
        int fid;
        std::string rest;
        int styles;   // the list's count afterwards
        int contents; // style 0's contents afterwards
    };
    // The rows run in order on one list, each starting from what the row before left. The content
    // rows need the two styles loaded above, so they come before the rows that replace the list.
    // The claimed count is only an upper limit: "9|a^1|" yields one record.
    const std::vector<Case> cases = {
        {"a negative content count keeps the contents", 202, "-3|n^1^x^y|", 2, 1},
        {"an absurd content count: the records there", 202, "2000000000|a^1|b^2|", 2, 2},
        {"a content count past the end", 202, "9|a^1|", 2, 1},
        {"an absurd style count", 201, "99999999|1^a|2^b|3^c|", 3, 0},
        {"a negative style count", 201, "-1|1^a|", 0, 0},
        {"no count at all", 201, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.fid == 202)
            mgr->sendGetStyleContent(0);
        Reply(c.fid, c.rest);
        EXPECT_EQ(mgr->getStyleCount(), c.styles);
        // An emptied list has no style 0 to look at.
        if (c.styles > 0)
        {
            EXPECT_EQ(mgr->getStyle(0)->contentCount, c.contents);
        }
    }
}

TEST_F(OrvaltStyleMgrTest, LongRecordsAndTextsAreCut)
{
    // A record is read from its first 1023 characters; each text keeps 255.
    const std::string first(300, 'a');
    const std::string record = "7^" + first + "^" + std::string(700, 'b') + "^" + std::string(100, 'c') + "^dd";
    Reply(201, "1|" + record + "|");
    ASSERT_EQ(mgr->getStyleCount(), 1);
    const OrvaltStyleMgr::_style& style = *mgr->getStyle(0);
    EXPECT_EQ(style.id, 7);
    EXPECT_EQ(std::string(style.text1), first.substr(0, 255));
    // Only the stored copy is cut. Reading still moves past all 700 characters, so the third text
    // begins where it should.
    EXPECT_EQ(std::string(style.text2), std::string(255, 'b'));
    // 2 + 301 + 701 = 1004 characters before the third text: 19 of it remain.
    EXPECT_EQ(std::string(style.text3), std::string(19, 'c'));
    // The last field lies wholly beyond the 1023 characters and ends up empty.
    EXPECT_STREQ(style.text4, "");

    // Selects the style that the package reply will fill. The package is the fourth field of that
    // reply.
    mgr->sendGetStyleGZFile(0);
    Reply(203, "1^2^3^" + std::string(5000, 'p') + "|");
    EXPECT_EQ(std::string(mgr->getCurrentStyle()->package), std::string(255, 'p'));
}

} // namespace
