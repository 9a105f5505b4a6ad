// The message box: request texts and type lists, refusals, the count table,
// the inbox and sent lists with their destinations, and a message sent,
// counted, listed, read and deleted through the loopback service.
#include "lib/Orvalt/src/Online/Common/OrvaltMessage.h"
#include "OrvaltServiceTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using orvalt_test::CapturingComponent;
using orvalt_test::FeedReply;
using Strings = std::vector<std::string>;

using OrvaltMessageTest = orvalt_test::ServiceComponentTest<OrvaltMessage>;

std::string Owned(char* text)
{
    std::unique_ptr<char[]> held(text);
    return text ? std::string(text) : "(null)";
}

TEST_F(OrvaltMessageTest, RequestsCarryTheirPairsAndTypeLists)
{
    CapturingComponent<OrvaltMessage> probe;
    probe.SetUID("8812");
    const std::string head = "i|4242|u|8812|";
    const std::vector<orvalt_test::RequestCase> cases = {
        {[&] { return probe.SendOnlineMessage("1234", 8, "title", "come and play TQ", 16, false); },
         "f|77|" + head + "t|8|l|title|o|come and play TQ|n|1234|"},
        {[&] { return probe.SendOnlineMessage("bob", 2, "hi", "text", 4, true); },
         "f|77|" + head + "t|2|l|hi|o|text|un|bob|"},
        {[&] { return probe.SendGetMessageCount(-1, 0); }, "f|74|" + head},
        {[&] { return probe.SendGetMessageCount(17, 1); }, "f|74|" + head + "t|1,16|r|1|"},
        {[&] { return probe.SendGetMessageCount(63, 0); }, "f|74|" + head + "t|1,2,4,8,16|r|0|"},
        {[&] { return probe.SendGetMessageHeader(-1, 0, 5, 10); }, "f|75|" + head + "r|0|a|5|c|10|"},
        {[&] { return probe.SendGetMessageHeader(6, 1, 0, 20); }, "f|75|" + head + "t|2,4|r|1|a|0|c|20|"},
        {[&] { return probe.SendGetMessageHeader(63, 0, 0, 1); },
         "f|75|" + head + "t|1,2,4,8,16,32|r|0|a|0|c|1|"},
        {[&] { return probe.SendReadMessage(42); }, "f|76|" + head + "m|42|"},
        {[&] { return probe.SendDeleteMessage(7); }, "f|78|" + head + "m|7|"},
        {[&] { return probe.SendGetMySentMessageCount(); }, "f|91|" + head},
        {[&] { return probe.SendGetMySentMessageHeader(0, 5); }, "f|92|" + head + "a|0|c|5|"},
        {[&] { return probe.SendReadMySentMessage(9); }, "f|93|" + head + "m|9|"},
        {[&] { return probe.SendDelMySentMessage(9); }, "f|94|" + head + "m|9|"},
    };
    orvalt_test::ExpectRequests(probe, cases);
    EXPECT_EQ(probe.getCurrentMsgID(), 9);
    probe.SendReadMessage(42);
    EXPECT_EQ(probe.getCurrentMsgID(), 42);
}

TEST_F(OrvaltMessageTest, AMessageWithoutWhatItNeedsIsRefused)
{
    CapturingComponent<OrvaltMessage> probe;
    probe.SetUID("8812");
    probe.RegisterObserver(&observer);
    struct Case
    {
        const char* name;
        const char* recipient;
        int type;
        const char* title;
        const char* text;
        int length;
    };
    const Case cases[] = {
        {"type 1", "1234", 1, "title", "text", 4},
        {"no recipient", nullptr, 8, "title", "text", 4},
        {"empty title", "1234", 8, "", "text", 4},
        {"no text", "1234", 8, "title", nullptr, 4},
        {"no length", "1234", 8, "title", "text", 0},
        {"separator in the title", "1234", 8, "a|b", "text", 4},
        {"separator in the text", "1234", 8, "title", "x|y", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        observer.calls.clear();
        EXPECT_EQ(probe.SendOnlineMessage(c.recipient, c.type, c.title, c.text, c.length, false), 0);
        EXPECT_EQ(observer.calls, Strings{"failure 77 -100"});
        EXPECT_TRUE(probe.sent.empty());
    }
}

TEST_F(OrvaltMessageTest, RepliesFillTheCountsListsAndBody)
{
    FeedReply(*component, "f|74|r|s|a^1^2^3|b^4^5^6|");
    EXPECT_EQ(Last(), "success 74 a^1^2^3|b^4^5^6| 16");
    EXPECT_EQ(component->getMsgCount(1, 2), 3);
    EXPECT_EQ(component->getMsgCount(2, 0), 4);
    EXPECT_EQ(component->getMsgCount(2, 2), 6);
    EXPECT_EQ(component->getMsgCount(4, 0), 0);
    EXPECT_EQ(component->getMsgCount(32, 1), 0);
    EXPECT_EQ(component->getMsgCount(3, 0), -1);
    EXPECT_EQ(component->getMsgCount(64, 0), -1);
    EXPECT_EQ(component->getMsgCount(1, 3), -1);
    EXPECT_EQ(component->getMsgCount(1, -1), -1);
    // A new count reply replaces the table whole.
    FeedReply(*component, "f|74|r|s|a^9|");
    EXPECT_EQ(component->getMsgCount(1, 0), 9);
    EXPECT_EQ(component->getMsgCount(2, 0), 0);

    ASSERT_EQ(component->SendReadMessage(42), 0); // no user id: refused, but asked for
    FeedReply(*component, "f|75|r|s|9|4|0|"
                          "3^8^Race?^bob^101^1300000003^0|"
                          "5^2^Hi^cat^102^1300000005^7|"
                          "6^4^Yo^dan^103^1300000006^1|"
                          "42^8^Last^eve^104^1300000042^0|");
    ASSERT_EQ(component->getMsgListCount(), 4);
    EXPECT_EQ(component->getMsgID(0), 3);
    EXPECT_EQ(component->getMsgType(0), 8);
    EXPECT_STREQ(component->getMsgTitle(0), "Race?");
    EXPECT_STREQ(component->getMsgSender(0), "bob");
    EXPECT_STREQ(component->getMsgSenderNumber(0), "101");
    EXPECT_STREQ(component->getMsgCreatedTime(0), "1300000003");
    EXPECT_EQ(component->getMsgReadState(0), 0);
    EXPECT_EQ(component->getMsgReadState(1), 1); // non-zero is read
    EXPECT_STREQ(component->getMsgDesUserNameList(0), "");
    EXPECT_EQ(Owned(component->getMsgDesUserName(0, 0)), "(null)"); // an inbox has no destinations
    EXPECT_EQ(component->getCurrentMsgPosition(), 3);
    EXPECT_EQ(component->getMsgID(4), -1);
    EXPECT_EQ(component->getMsgTitle(-1), nullptr);
    EXPECT_EQ(component->getMsgType(4), -1);
    EXPECT_EQ(component->getMsgReadState(4), 0);

    FeedReply(*component, "f|92|r|s|2|2|0|11^Come^100,101^ann,bob^1300000011|12^Solo^102^cat^1300000012|");
    ASSERT_EQ(component->getMsgListCount(), 2);
    EXPECT_EQ(component->getCurrentMsgPosition(), -1);
    EXPECT_STREQ(component->getMsgTitle(0), "Come");
    EXPECT_STREQ(component->getMsgDesUserNumberList(0), "100,101");
    EXPECT_STREQ(component->getMsgDesUserNameList(0), "ann,bob");
    EXPECT_STREQ(component->getMsgCreatedTime(1), "1300000012");
    EXPECT_STREQ(component->getMsgSender(0), "");
    EXPECT_EQ(Owned(component->getMsgDesUserName(0, 1)), "bob");
    EXPECT_EQ(Owned(component->getMsgDesUserNumber(0, 0)), "100");
    EXPECT_EQ(Owned(component->getMsgDesUserName(0, 2)), "");
    EXPECT_EQ(Owned(component->getMsgDesUserName(0, -1)), "(null)");
    EXPECT_EQ(Owned(component->getMsgDesUserName(2, 0)), "(null)");

    FeedReply(*component, "f|76|r|s|Hello | there");
    EXPECT_STREQ(component->getMsgBody(), "Hello | there");
    EXPECT_EQ(Last(), "success 76 Hello | there 13");
    FeedReply(*component, "f|93|r|s|");
    EXPECT_STREQ(component->getMsgBody(), "");
    FeedReply(*component, "f|91|r|s|7|");
    EXPECT_EQ(component->getMySentMsgCount(), 7);
    FeedReply(*component, "f|78|r|e|5|");
    EXPECT_EQ(Last(), "failure 78 5");
    EXPECT_EQ(component->getMsgListCount(), 2); // an error keeps what is held
}

TEST_F(OrvaltMessageTest, AMessageGoesFromOneUserToAnotherThroughTheService)
{
    const OrvaltService::Account ann = service.AddAccount("ann", "pw");
    const OrvaltService::Account bob = service.AddAccount("bob", "pw");
    ASSERT_FALSE(bob.uid.empty());
    component->SetUID(ann.uid.c_str());
    OrvaltMessage inbox;
    inbox.RegisterObserver(&observer);
    inbox.SetUID(bob.uid.c_str());

    ASSERT_EQ(component->SendOnlineMessage(bob.number.c_str(), 8, "title", "come and play TQ", 16, false), 1);
    ASSERT_TRUE(PumpCalls(1));
    ASSERT_EQ(component->SendOnlineMessage("bob", 2, "hello", "hi bob", 6, true), 1);
    ASSERT_TRUE(PumpCalls(2));
    EXPECT_EQ(observer.calls, (Strings{"success 77  0", "success 77  0"}));

    ASSERT_EQ(inbox.SendGetMessageCount(-1, 0), 1);
    ASSERT_TRUE(PumpCalls(inbox, 3));
    EXPECT_EQ(inbox.getMsgCount(8, 0), 1);
    EXPECT_EQ(inbox.getMsgCount(2, 1), 1); // unread
    EXPECT_EQ(inbox.getMsgCount(4, 0), 0);

    ASSERT_EQ(inbox.SendGetMessageHeader(8, 0, 0, 10), 1);
    ASSERT_TRUE(PumpCalls(inbox, 4));
    ASSERT_EQ(inbox.getMsgListCount(), 1);
    EXPECT_STREQ(inbox.getMsgTitle(0), "title");
    EXPECT_STREQ(inbox.getMsgSender(0), "ann");
    EXPECT_STREQ(inbox.getMsgSenderNumber(0), ann.number.c_str());
    const int id = inbox.getMsgID(0);

    ASSERT_EQ(inbox.SendReadMessage(id), 1);
    ASSERT_TRUE(PumpCalls(inbox, 5));
    EXPECT_STREQ(inbox.getMsgBody(), "come and play TQ");
    EXPECT_EQ(inbox.getCurrentMsgPosition(), 0);
    ASSERT_EQ(inbox.SendDeleteMessage(id), 1);
    ASSERT_TRUE(PumpCalls(inbox, 6));
    ASSERT_EQ(inbox.SendGetMessageHeader(-1, 0, 0, 0), 1);
    ASSERT_TRUE(PumpCalls(inbox, 7));
    ASSERT_EQ(inbox.getMsgListCount(), 1);
    EXPECT_STREQ(inbox.getMsgTitle(0), "hello");

    ASSERT_EQ(component->SendGetMySentMessageCount(), 1);
    ASSERT_TRUE(PumpCalls(8));
    EXPECT_EQ(component->getMySentMsgCount(), 2);
    ASSERT_EQ(component->SendGetMySentMessageHeader(0, 1), 1);
    ASSERT_TRUE(PumpCalls(9));
    ASSERT_EQ(component->getMsgListCount(), 1);
    EXPECT_STREQ(component->getMsgTitle(0), "hello");
    EXPECT_EQ(Owned(component->getMsgDesUserName(0, 0)), "bob");
    EXPECT_EQ(Owned(component->getMsgDesUserNumber(0, 0)), bob.number);
    ASSERT_EQ(component->SendReadMySentMessage(component->getMsgID(0)), 1);
    ASSERT_TRUE(PumpCalls(10));
    EXPECT_STREQ(component->getMsgBody(), "hi bob");
    ASSERT_EQ(component->SendDelMySentMessage(component->getMsgID(0)), 1);
    ASSERT_TRUE(PumpCalls(11));
    ASSERT_EQ(component->SendReadMySentMessage(component->getMsgID(0)), 1);
    ASSERT_TRUE(PumpCalls(12));
    EXPECT_EQ(Last(), "failure 93 5");
}

} // namespace
