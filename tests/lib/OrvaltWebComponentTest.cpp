// The web component over the loopback service: request texts, the reply
// grammar and its dispatch, time-outs, cancels, re-sends from a callback,
// local refusals and what reaches the log.
#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"
#include "OrvaltService.h"
#include "OrvaltTestConfig.h"
#include "RecordingOrvaltObserver.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"
#include "support/FakeHostResolver.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using orvalt_test::PumpUntil;

// The smallest service component: the base's machinery, nothing of its own.
class PlainComponent : public OrvaltWebComponent
{
public:
    PlainComponent()
    {
        LoadConfig();
        CreateRequester();
    }
};

class OrvaltWebComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvalt_test::ForgetHosts();
        ASSERT_TRUE(service.Start());
        config = std::make_unique<orvalt_test::ServiceConfiguration>(service);
        component = std::make_unique<PlainComponent>();
        component->RegisterObserver(&observer);
    }
    void TearDown() override
    {
        component.reset();
        config.reset();
        orvalt_test::ForgetHosts();
    }

    // Updates until the observer has heard n calls in all.
    bool PumpCalls(size_t n)
    {
        return PumpUntil(*component, [&] { return observer.calls.size() >= n; });
    }
    // Updates until the service has received n requests in all.
    bool PumpRequests(int n)
    {
        return PumpUntil(*component, [&] { return service.Count() >= n; });
    }
    OrvaltSocket& Socket() { return *component->GetRequester()->GetSocket(); }

    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    OrvaltService service;
    std::unique_ptr<orvalt_test::ServiceConfiguration> config;
    RecordingOrvaltObserver observer;
    std::unique_ptr<PlainComponent> component;
};

TEST_F(OrvaltWebComponentTest, AComponentTakesTheServiceFromTheConfiguration)
{
    ASSERT_TRUE(service.Answer(73, "f|73|r|s|4|"));
    EXPECT_EQ(component->GetGGI(), orvalt_test::kGameId);
    OrvaltRequestText text(OrvaltFid::sendGetUserFriendsCount, component->GetGGI(), "8812");
    ASSERT_EQ(component->SendRequestByGet(text), 1);
    EXPECT_TRUE(component->IsEnabled());
    EXPECT_EQ(component->GetPendingFunctionID(), 73);
    ASSERT_TRUE(PumpCalls(1));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 73 4| 2"}));
    EXPECT_FALSE(component->IsEnabled());
    EXPECT_EQ(service.Text(0), "f|73|i|4242|u|8812|");
    EXPECT_EQ(service.Field(0, "method"), "GET");
    EXPECT_EQ(service.Field(0, "target").rfind(service.Url(orvalt_test::kServicePath) + "?b=", 0), 0u);
    EXPECT_EQ(service.Field(0, "host"), service.Host());
    EXPECT_EQ(service.Field(0, "v"), orvalt_test::kServiceVersion);

    // By POST: the same text in the form body, with the version.
    ASSERT_TRUE(service.Answer(66, "f|66|r|s|"));
    OrvaltRequestText post(OrvaltFid::sendSetUserStoreData, component->GetGGI(), "8812");
    post.Add("k", "v");
    ASSERT_EQ(component->SendRequestByPost(post), 1);
    EXPECT_EQ(component->GetPendingFunctionID(), -1); // no time-out for a POST
    ASSERT_TRUE(PumpCalls(2));
    EXPECT_EQ(observer.calls[1], "success 66  0");
    EXPECT_EQ(service.Field(1, "method"), "POST");
    EXPECT_EQ(service.Text(1), "f|66|i|4242|u|8812|k|v|");
    EXPECT_EQ(service.Field(1, "v"), orvalt_test::kServiceVersion);
}

TEST_F(OrvaltWebComponentTest, RepliesAreDispatchedByKindNumberAndStatus)
{
    struct Case
    {
        const char* request;
        int fid; // the id the service answers
        const char* reply;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"f|73|i|1|u|2|", 73, "f|73|r|s|4|", {"success 73 4| 2"}},
        {"g|112|i|1|u|2|", 112, "g|112|r|s|5|", {"success 612 5| 2"}},
        {"f|15|i|1|u|2|", 15, "f|15|r|s|", {"success 15  0"}},
        {"f|15|i|1|u|2|", 15, "f|15|r|s|u|8812|t|77", {"success 15 u|8812|t|77 11"}},
        {"f|15|i|1|u|2|", 15, "f|15|r|e|3|", {"failure 15 3"}},
        {"f|15|i|1|u|2|", 15, "f|15|r|e|-7|x|", {"failure 15 -7"}},
        {"f|15|i|1|u|2|", 15, "f|15|r|x|", {}},
        {"f|15|i|1|u|2|", 15, "h|15|r|s|", {"network"}},
        {"f|15|i|1|u|2|", 15, "f|15|s|", {"network"}},
        {"f|15|i|1|u|2|", 15, "", {"network"}},
        {"f|15|i|1|u|2|", 15, "<html>503</html>", {"network"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        observer.calls.clear();
        ASSERT_TRUE(service.Answer(c.fid, c.reply));
        ASSERT_EQ(component->SendByGet(c.request), 1);
        ASSERT_TRUE(PumpUntil(*component, [&] { return !component->IsEnabled(); }));
        EXPECT_EQ(observer.calls, c.heard);
        component->Update(); // idle: nothing more
        EXPECT_EQ(observer.calls, c.heard);
    }
}

TEST_F(OrvaltWebComponentTest, AGetTimesOutAt18001MsAndAPostDoesNot)
{
    ASSERT_TRUE(service.Silent(15));
    ASSERT_EQ(component->SendByGet("f|15|i|1|"), 1);
    ASSERT_TRUE(PumpRequests(1));
    clock.Advance(18000);
    component->Update();
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_TRUE(component->IsEnabled());
    clock.Advance(1);
    component->Update();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"timeout 15"}));
    EXPECT_FALSE(component->IsEnabled());
    EXPECT_EQ(component->GetPendingFunctionID(), -1);
    EXPECT_EQ(Socket().m_socket, -1);
    EXPECT_TRUE(service.WaitForOpen(0));
    component->Update();
    EXPECT_EQ(observer.calls.size(), 1u);

    ASSERT_TRUE(service.Silent(66));
    ASSERT_EQ(component->SendByPost("f|66|i|1|"), 1);
    ASSERT_TRUE(PumpRequests(2));
    clock.Advance(10 * OrvaltWebComponent::kGetTimeoutMs);
    component->Update();
    EXPECT_TRUE(component->IsEnabled());
    EXPECT_EQ(observer.calls.size(), 1u);
}

TEST_F(OrvaltWebComponentTest, ACancelledRequestIsNeverAnswered)
{
    ASSERT_TRUE(service.Silent(15));
    ASSERT_EQ(component->SendByGet("f|15|i|1|"), 1);
    ASSERT_TRUE(PumpRequests(1));
    component->Cancel();
    EXPECT_FALSE(component->IsEnabled());
    for (int i = 0; i < 5; ++i)
        component->Update();
    clock.Advance(OrvaltWebComponent::kGetTimeoutMs);
    component->Update();
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_TRUE(service.WaitForOpen(0));

    // A new request replaces one in flight: only the second is answered.
    ASSERT_TRUE(service.Answer(73, "f|73|r|s|4|"));
    ASSERT_EQ(component->SendByGet("f|15|i|1|"), 1);
    ASSERT_EQ(component->SendByGet("f|73|i|1|"), 1);
    ASSERT_TRUE(PumpCalls(1));
    for (int i = 0; i < 5; ++i)
        component->Update();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 73 4| 2"}));
}

TEST_F(OrvaltWebComponentTest, AnObserverMaySendAgainFromItsCallback)
{
    ASSERT_TRUE(service.Answer(73, "f|73|r|s|4|"));
    ASSERT_TRUE(service.Answer(61, "f|61|r|s|2|ann|bob|"));
    bool sentAgain = false;
    observer.OnCall = [&]
    {
        if (sentAgain)
            return;
        sentAgain = true;
        // Drops the requester's reply, which the rest being reported came from.
        ASSERT_EQ(component->SendByGet("f|61|i|1|u|2|a|0|c|2|"), 1);
    };
    ASSERT_EQ(component->SendByGet("f|73|i|1|u|2|"), 1);
    ASSERT_TRUE(PumpCalls(2));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 73 4| 2", "success 61 2|ann|bob| 10"}));
}

TEST_F(OrvaltWebComponentTest, RequestsThatCannotGoAreRefusedWithoutSending)
{
    const std::string longValue(900, 'x'); // fits a request text, not a GET once encoded
    OrvaltRequestText tooLongForGet(OrvaltFid::SendLogin, 1, "ann");
    tooLongForGet.Add("p", longValue.c_str());
    OrvaltRequestText separator(OrvaltFid::SendLogin, 1, "ann");
    separator.Add("p", "pa|ss");
    OrvaltRequestText missing(OrvaltFid::SendLogin, 1, nullptr);
    const std::string overlong = "f|66|k|" + std::string(OrvaltWebComponent::kRequestTextSize, 'v') + "|";
    struct Case
    {
        const char* name;
        std::function<int()> send;
        std::string heard;
    };
    const std::vector<Case> cases = {
        {"a GET over 1024 bytes", [&] { return component->SendRequestByGet(tooLongForGet); },
         "failure 15 -100"},
        {"a value holding the separator", [&] { return component->SendRequestByGet(separator); },
         "failure 15 -100"},
        {"a missing user", [&] { return component->SendRequestByPost(missing); }, "failure 15 -100"},
        {"a text past 4096 bytes", [&] { return component->SendByPost(overlong.c_str()); },
         "failure 66 -100"},
        {"no text", [&] { return component->SendByGet(nullptr); }, "failure -1 -100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        observer.calls.clear();
        EXPECT_EQ(c.send(), 0);
        EXPECT_EQ(observer.calls, std::vector<std::string>{c.heard}); // at once, from inside the send
        EXPECT_FALSE(component->IsEnabled());
    }
    // The long text goes by POST.
    ASSERT_TRUE(service.Answer(15, "f|15|r|s|"));
    observer.calls.clear();
    ASSERT_EQ(component->SendRequestByPost(tooLongForGet), 1);
    ASSERT_TRUE(PumpCalls(1));
    EXPECT_EQ(service.Count(), 1);
    EXPECT_EQ(service.Text(0), "f|15|i|1|u|ann|p|" + longValue + "|");

    // Without a service URL nothing can be sent either.
    OrvaltSereverConfig::s_urlMap.clear();
    PlainComponent unconfigured;
    unconfigured.RegisterObserver(&observer);
    observer.calls.clear();
    EXPECT_EQ(unconfigured.SendByGet("f|73|i|1|"), 0);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"failure 73 -100"}));
    EXPECT_EQ(service.Connections(), 1);
}

TEST_F(OrvaltWebComponentTest, NoSecretReachesTheLog)
{
    ASSERT_TRUE(service.Answer(15, "f|15|r|s|u|8812|t|77|"));
    ASSERT_TRUE(service.Answer(66, "f|66|r|s|"));
    const char* password = "pw-Secret-42";
    component->SetUID("uid-Secret-8812");
    {
        OrvaltRequestText login(OrvaltFid::SendLogin, component->GetGGI(), "ann");
        login.Add("p", password).Add("udid", component->GetUID());
        ASSERT_EQ(component->SendRequestByGet(login), 1);
    }
    ASSERT_TRUE(PumpCalls(1));
    {
        OrvaltRequestText store(OrvaltFid::sendSetUserStoreData, component->GetGGI(), component->GetUID());
        store.Add("p", password);
        ASSERT_EQ(component->SendRequestByPost(store), 1);
    }
    ASSERT_TRUE(PumpCalls(2));
    ASSERT_EQ(service.Count(), 2);
    const std::vector<std::string> secrets = {password,
                                              component->GetUID(),
                                              service.Text(0),
                                              service.Text(1),
                                              service.Field(0, "b"),
                                              service.Field(1, "b"),
                                              "b=",
                                              orvalt_test::kServicePath};
    for (const testsupport::LogLine& line : log.Lines())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    EXPECT_TRUE(log.Contains(nullptr, "fid 15"));
    // Sent and wiped.
    EXPECT_EQ(component->GetRequester()->GetRequestLength(), 0);
}

TEST_F(OrvaltWebComponentTest, TheTokenizerStaysInsideTheReply)
{
    char reply[] = "ab|cdefgh||12|-3|tail";
    component->StartResponseParser(reply, 20); // "tail" cut to "tai"
    char small[4];
    EXPECT_STREQ(component->GetNextResponseToken(small, sizeof(small)), "ab");
    EXPECT_STREQ(component->GetNextResponseToken(small, sizeof(small)), "cde"); // cut, and passed whole
    EXPECT_TRUE(component->IsNextResponseStringToken(""));
    EXPECT_TRUE(component->IsNextResponseIntToken(12));
    EXPECT_EQ(component->GetNextResponseIntToken(), -3);
    EXPECT_FALSE(component->IsNextResponseStringToken("tail"));
    EXPECT_STREQ(component->GetNextResponseToken(small, sizeof(small)), "");
    EXPECT_EQ(component->GetNextResponseIntToken(), 0);

    EXPECT_EQ(OrvaltWebComponent::GetFunctionID("f", 15), 15);
    EXPECT_EQ(OrvaltWebComponent::GetFunctionID("g", 113), 613);
    EXPECT_EQ(OrvaltWebComponent::GetFunctionID("h", 15), -1);
    EXPECT_EQ(OrvaltWebComponent::GetFunctionID(nullptr, 15), -1);
}

TEST(OrvaltRequestTextTest, PairsAreWrittenInOrderAndBadValuesRefused)
{
    OrvaltRequestText login(OrvaltFid::SendLogin, 4242u, "ann");
    login.Add("p", "pw").AddOptional("d", nullptr).AddOptional("l", "en").AddOptional("t", "").Add("o", -3);
    EXPECT_TRUE(login.IsValid());
    EXPECT_STREQ(login.GetText(), "f|15|i|4242|u|ann|p|pw|l|en|o|-3|");
    EXPECT_EQ(login.GetLength(), static_cast<int>(std::strlen(login.GetText())));

    OrvaltRequestText game("g", 112);
    game.Add("s", 0u);
    EXPECT_STREQ(game.GetText(), "g|112|s|0|");
    EXPECT_EQ(game.GetFunctionID(), 112);

    struct Case
    {
        const char* key;
        const char* value;
        const char* reason;
    };
    const Case refused[] = {{"p", "a|b", "separator in a field"},
                            {"p|", "a", "separator in a field"},
                            {"p", nullptr, "missing value"},
                            {nullptr, "a", "missing value"}};
    for (const Case& c : refused)
    {
        OrvaltRequestText text(OrvaltFid::SendLogin, 1u, "ann");
        text.Add(c.key, c.value).Add("after", "x");
        EXPECT_FALSE(text.IsValid());
        EXPECT_STREQ(text.Reason(), c.reason);
        EXPECT_STREQ(text.GetText(), "");
        EXPECT_EQ(text.GetFunctionID(), 15);
    }

    // 4095 characters fit, one more does not.
    const std::string head = "f|66|k|";
    OrvaltRequestText full(66);
    full.Add("k", std::string(OrvaltRequestText::kCapacity - 1 - head.size() - 1, 'v').c_str());
    EXPECT_TRUE(full.IsValid());
    EXPECT_EQ(full.GetLength(), OrvaltRequestText::kCapacity - 1);
    OrvaltRequestText over(66);
    over.Add("k", std::string(OrvaltRequestText::kCapacity - head.size() - 1, 'v').c_str());
    EXPECT_FALSE(over.IsValid());
    EXPECT_STREQ(over.Reason(), "too long");
}

} // namespace
