// The login component: its request texts and refusals, its replies, the
// keep-alive's timing and its waiting for a request in flight, and a whole
// session against the loopback service with nothing secret in the log.
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "OrvaltServiceTest.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using orvalt_test::CapturingComponent;
using orvalt_test::FeedReply;
using Strings = std::vector<std::string>;

class OrvaltLoginTest : public orvalt_test::ServiceComponentTest<OrvaltLogin>
{
protected:
    // Logs account name in through the component against the service's model.
    bool LogIn(const std::string& name, const std::string& password)
    {
        const size_t before = observer.calls.size();
        if (component->SendLogin(name.c_str(), password.c_str(), nullptr, 1, nullptr, "EN", true) != 1)
            return false;
        return PumpCalls(before + 1) && component->IsLoggedIn();
    }
};

TEST_F(OrvaltLoginTest, RequestsAreWrittenInTheProtocolsOrder)
{
    CapturingComponent<OrvaltLogin> probe;
    probe.SetUID("8812");
    const std::string head = "i|4242|u|8812|";
    const std::vector<orvalt_test::RequestCase> cases = {
        {[&] { return probe.SendLogin("ann", "pw", nullptr, 0, nullptr, "en", true); },
         "f|15|i|4242|u|ann|p|pw|un|1|n|1|l|en|vornel|1|ver|1.0.2|"},
        {[&] { return probe.SendLogin("ann", "pw", "dev-1", 2, "extra", nullptr, false); },
         "f|15|i|4242|u|ann|p|pw|o|2|d|extra|un|1|n|1|udid|dev-1|vornel|0|ver|1.0.2|"},
        {[&]
         { return probe.sendRegister("ann", "pw", "a@b.test", "fr", true, nullptr, false, nullptr, true); },
         "f|11|i|4242|u|ann|p|pw|e|a@b.test|c|fr|ef|1|o|0|ver|1.0.2|vornel|1|"},
        {[&] { return probe.sendRegister("ann", "pw", "a@b.test", "fr", false, "dev-1", true, "x", false); },
         "f|11|i|4242|u|ann|p|pw|e|a@b.test|c|fr|ef|0|o|1|d|x|udid|dev-1|ver|1.0.2|vornel|0|"},
        {[&] { return probe.SendKeepAlive(); }, "f|16|" + head},
        {[&] { return probe.SendLogout(); }, "f|17|" + head},
        {[&] { return probe.SendGetLobbyServer(); }, "f|107|" + head},
        {[&] { return probe.SendGameInvitationGetLobbyServer("K7"); }, "f|108|" + head + "cn|K7|"},
        {[&] { return probe.SendGetProductInfo("de"); }, "f|95|" + head + "l|de|"},
        {[&] { return probe.SendGetProductInfo(nullptr); }, "f|95|" + head},
        {[&] { return probe.SendGetAPNSInfo(2); }, "f|83|" + head + "t|2|"},
    };
    orvalt_test::ExpectRequests(probe, cases);
    EXPECT_STREQ(probe.GetLanguage(), "en");

    // Once a t value is held it goes with the next login.
    FeedReply(probe, "f|15|r|s|u|8812|t|77|");
    probe.sent.clear();
    ASSERT_EQ(probe.SendLogin("ann", "pw", nullptr, 0, nullptr, "en", true), 1);
    EXPECT_EQ(probe.sent, Strings{"f|15|i|4242|u|ann|p|pw|un|1|n|1|l|en|t|77|vornel|1|ver|1.0.2|"});
}

TEST_F(OrvaltLoginTest, RequestsWithoutWhatTheyNeedAreRefused)
{
    CapturingComponent<OrvaltLogin> probe;
    probe.RegisterObserver(&observer);
    struct Case
    {
        const char* name;
        std::function<int()> send;
        int fid;
    };
    const std::vector<Case> cases = {
        {"no user", [&] { return probe.SendLogin(nullptr, "pw", nullptr, 0, nullptr, "en", true); }, 15},
        {"no password", [&] { return probe.SendLogin("ann", nullptr, nullptr, 0, nullptr, "en", true); }, 15},
        {"empty password", [&] { return probe.SendLogin("ann", "", nullptr, 0, nullptr, "en", true); }, 15},
        {"separator in the user",
         [&] { return probe.SendLogin("an|n", "pw", nullptr, 0, nullptr, nullptr, true); }, 15},
        {"separator in the password",
         [&] { return probe.SendLogin("ann", "p|w", nullptr, 0, nullptr, nullptr, true); }, 15},
        {"no e-mail",
         [&] { return probe.sendRegister("ann", "pw", nullptr, "fr", true, nullptr, true, nullptr, true); },
         11},
        {"no country",
         [&] { return probe.sendRegister("ann", "pw", "a@b.test", "", true, nullptr, true, nullptr, true); },
         11},
        {"no user id", [&] { return probe.SendKeepAlive(); }, 16},
        {"no invitation code", [&] { return probe.SendGameInvitationGetLobbyServer(nullptr); }, 108},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        observer.calls.clear();
        EXPECT_EQ(c.send(), 0);
        EXPECT_EQ(observer.calls, Strings{"failure " + std::to_string(c.fid) + " -100"});
        EXPECT_TRUE(probe.sent.empty());
    }
}

TEST_F(OrvaltLoginTest, TheLoginReplyLogsInOrReportsWhatIsMissing)
{
    struct Case
    {
        const char* reply;
        std::string heard;
        const char* uid; // after the reply
        int tValue;
        const char* name;
        const char* number;
        const char* gct;
    };
    const std::vector<Case> cases = {
        {"f|15|r|s|u|8812|t|77|", "success 15  0", "8812", 77, nullptr, nullptr, nullptr},
        {"f|15|r|s|u|8812|t|77|un|ann|n|5|gct|g1|rest", "success 15 rest 4", "8812", 77, "ann", "5", "g1"},
        // The test for "un" consumed "n": the number is not read.
        {"f|15|r|s|u|8812|t|77|n|5|", "success 15  0", "8812", 77, nullptr, nullptr, nullptr},
        {"f|15|r|s|u|8812|t|77|un|ann|gct|g1|", "success 15  0", "8812", 77, "ann", nullptr, nullptr},
        {"f|15|r|s|u|8812|", "failure 15 40", nullptr, 0, nullptr, nullptr, nullptr},
        {"f|15|r|s|t|77|u|8812|", "failure 15 40", nullptr, 0, nullptr, nullptr, nullptr},
        {"f|15|r|s|u||t|77|", "failure 15 40", nullptr, 0, nullptr, nullptr, nullptr},
        {"f|15|r|e|3|", "failure 15 3", nullptr, 0, nullptr, nullptr, nullptr},
    };
    auto text = [](const char* value) { return std::string(value ? value : "(null)"); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        OrvaltLogin login;
        login.RegisterObserver(&observer);
        observer.calls.clear();
        FeedReply(login, c.reply);
        EXPECT_EQ(observer.calls, Strings{c.heard});
        EXPECT_EQ(login.IsLoggedIn(), c.uid != nullptr);
        EXPECT_EQ(text(login.GetUID()), text(c.uid));
        EXPECT_EQ(login.GetTValue(), c.tValue);
        EXPECT_EQ(text(login.GetUserName()), text(c.name));
        EXPECT_EQ(text(login.GetUserNumber()), text(c.number));
        EXPECT_EQ(text(login.GetGct()), text(c.gct));
    }

    // A failed login leaves a held login as it was.
    FeedReply(*component, "f|15|r|s|u|8812|t|77|");
    FeedReply(*component, "f|15|r|s|u|9999|");
    EXPECT_TRUE(component->IsLoggedIn());
    EXPECT_STREQ(component->GetUID(), "8812");
    EXPECT_EQ(component->GetTValue(), 77);
}

TEST_F(OrvaltLoginTest, TheOtherRepliesAreKept)
{
    FeedReply(*component, "f|15|r|s|u|8812|t|77|");
    FeedReply(*component, "f|16|r|s|x|91|tail|");
    EXPECT_EQ(component->GetTValue(), 91);
    EXPECT_EQ(Last(), "success 16 tail| 5");

    FeedReply(*component, "f|83|r|s|push.test|2195|fb.test|2196|cert.pem|key.pem|pw|");
    EXPECT_STREQ(component->getAPNSIP(), "push.test");
    EXPECT_EQ(component->getAPNSPort(), 2195);
    EXPECT_STREQ(component->getAPNSFeedBackIP(), "fb.test");
    EXPECT_EQ(component->getAPNSFeedBackPort(), 2196);
    EXPECT_STREQ(component->getAPNSPublicPemPath(), "cert.pem");
    EXPECT_STREQ(component->getAPNSPrivateKeyPemPath(), "key.pem");
    EXPECT_STREQ(component->getAPNSPrivateKeyPassword(), "pw");
    EXPECT_EQ(Last(), "success 83 push.test|2195|fb.test|2196|cert.pem|key.pem|pw| 48");

    // A last "|" leaves one empty record.
    FeedReply(*component, "f|95|r|s|4242^1^Racer|4243^2^Rally|");
    ASSERT_EQ(component->getProductListCount(), 3);
    EXPECT_EQ(component->getProductGGI(1), 4243);
    EXPECT_EQ(component->getProductID(1), 2);
    EXPECT_STREQ(component->getProductName(0), "Racer");
    EXPECT_EQ(component->getProductGGI(2), 0);
    EXPECT_STREQ(component->getProductName(2), "");
    EXPECT_EQ(component->getProductGGI(3), -1);
    EXPECT_EQ(component->getProductID(-1), -1);
    EXPECT_EQ(component->getProductName(3), nullptr);
    FeedReply(*component, "f|95|r|s|7^8^One");
    EXPECT_EQ(component->getProductListCount(), 1);
    EXPECT_EQ(component->getProductID(0), 8);

    FeedReply(*component, "f|107|r|s|127.0.0.1:5000");
    EXPECT_EQ(Last(), "success 107 127.0.0.1:5000 14");

    // Error 48 suggests a name, cut to 15 characters.
    FeedReply(*component, "f|11|r|e|48|u|ann2|");
    EXPECT_EQ(Last(), "failure 11 48");
    EXPECT_STREQ(component->GetSuggestedUserName(), "ann2");
    FeedReply(*component, "f|11|r|e|48|u|averyveryverylongname|");
    EXPECT_STREQ(component->GetSuggestedUserName(), "averyveryverylo");
    FeedReply(*component, "f|11|r|e|7|u|bob|");
    EXPECT_EQ(Last(), "failure 11 7");
    EXPECT_STREQ(component->GetSuggestedUserName(), "averyveryverylo");

    FeedReply(*component, "f|17|r|s|");
    EXPECT_FALSE(component->IsLoggedIn());
    EXPECT_EQ(Last(), "success 17  0");
}

TEST_F(OrvaltLoginTest, AKeepAliveGoesOutByTheFirstUpdateAfter90Seconds)
{
    ASSERT_FALSE(service.AddAccount("ann", "pw").uid.empty());
    ASSERT_TRUE(LogIn("ann", "pw"));
    const int loginT = component->GetTValue();
    ASSERT_EQ(component->SendKeepAlive(), 1);
    const uint32_t sentAt = clock.Now();
    ASSERT_TRUE(PumpCalls(2));
    EXPECT_EQ(Last().rfind("success 16 ", 0), 0u);
    EXPECT_NE(component->GetTValue(), loginT);
    ASSERT_EQ(service.Count(), 2);

    clock.Set(sentAt + OrvaltLogin::kKeepAliveIntervalMs);
    EXPECT_FALSE(component->ShouldSendKeepAlive());
    for (int i = 0; i < 3; ++i)
        component->Update();
    EXPECT_FALSE(component->IsEnabled());
    clock.Advance(1);
    EXPECT_TRUE(component->ShouldSendKeepAlive());
    component->Update();
    EXPECT_TRUE(component->IsEnabled());
    EXPECT_EQ(component->GetPendingFunctionID(), 16);
    ASSERT_TRUE(PumpCalls(3));
    EXPECT_EQ(Last().rfind("success 16 ", 0), 0u);
    ASSERT_EQ(service.Count(), 3);
    EXPECT_EQ(service.Field(2, "fid"), "16");

    // Logged out: no more keep-alives.
    ASSERT_EQ(component->SendLogout(), 1);
    EXPECT_FALSE(component->ShouldSendKeepAlive());
    ASSERT_TRUE(PumpCalls(4));
    EXPECT_EQ(Last(), "success 17  0");
    clock.Advance(10 * OrvaltLogin::kKeepAliveIntervalMs);
    component->Update();
    EXPECT_FALSE(component->IsEnabled());
    EXPECT_EQ(service.Count(), 4);
}

TEST_F(OrvaltLoginTest, AKeepAliveDueDuringARequestWaitsForItsReply)
{
    const OrvaltService::Account ann = service.AddAccount("ann", "pw");
    ASSERT_TRUE(service.Lobby("127.0.0.1:5000"));
    ASSERT_TRUE(LogIn("ann", "pw"));
    // Due at once: no keep-alive yet in this run.
    clock.Advance(OrvaltLogin::kKeepAliveIntervalMs + 1);
    ASSERT_TRUE(component->ShouldSendKeepAlive());

    struct Case
    {
        const char* name;
        std::function<int()> send;
        std::string heard;
    };
    const std::string lobbyRequest = "f|107|i|4242|u|" + ann.uid + "|";
    const std::vector<Case> cases = {
        {"the lobby server", [&] { return component->SendByGet(lobbyRequest.c_str()); },
         "success 107 127.0.0.1:5000 14"},
        {"the products", [&] { return component->SendGetProductInfo(nullptr); },
         "success 95 4242^1^Tarmiq|4242^2^Tarmiq Rally 33"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int requests = service.Count();
        const size_t heard = observer.calls.size();
        ASSERT_EQ(c.send(), 1);
        // Every update while the request runs finds the keep-alive due and holds it back.
        ASSERT_TRUE(PumpCalls(heard + 1));
        EXPECT_EQ(Last(), c.heard);
        EXPECT_EQ(service.Count(), requests + 1);
        EXPECT_FALSE(component->IsEnabled());
        component->Update(); // the first idle update
        EXPECT_EQ(component->GetPendingFunctionID(), 16);
        ASSERT_TRUE(PumpCalls(heard + 2));
        EXPECT_EQ(Last().rfind("success 16 ", 0), 0u);
        EXPECT_EQ(service.Count(), requests + 2);
        EXPECT_EQ(service.Field(requests + 1, "fid"), "16");
        clock.Advance(OrvaltLogin::kKeepAliveIntervalMs + 1);
    }
}

TEST_F(OrvaltLoginTest, NoSecretOfASessionReachesTheLog)
{
    const char* password = "pw-Secret-71";
    const char* email = "ann-Secret@mail.test";
    const char* udid = "udid-Secret-5";
    ASSERT_EQ(component->sendRegister("ann", password, email, "fr", true, udid, false, nullptr, true), 1);
    ASSERT_TRUE(PumpCalls(1));
    ASSERT_EQ(Last(), "success 11  0");
    ASSERT_EQ(component->SendLogin("ann", password, udid, 1, nullptr, "EN", true), 1);
    ASSERT_TRUE(PumpCalls(2));
    ASSERT_TRUE(component->IsLoggedIn());
    const std::string uid = component->GetUID();
    const std::string loginT = std::to_string(component->GetTValue());
    ASSERT_EQ(component->SendKeepAlive(), 1);
    ASSERT_TRUE(PumpCalls(3));
    const std::string keptT = std::to_string(component->GetTValue());
    ASSERT_NE(keptT, loginT);
    ASSERT_EQ(component->SendGetAPNSInfo(1), 1);
    ASSERT_TRUE(PumpCalls(4));
    ASSERT_STREQ(component->getAPNSPrivateKeyPassword(), "keypw");
    ASSERT_EQ(component->SendLogout(), 1);
    ASSERT_TRUE(PumpCalls(5));
    EXPECT_EQ(Last(), "success 17  0");
    EXPECT_FALSE(component->IsLoggedIn());

    Strings secrets = {password, email, udid, uid, loginT, keptT, "cert.pem", "key.pem", "keypw", "b="};
    for (int i = 0; i < service.Count(); ++i)
    {
        secrets.push_back(service.Text(i));
        secrets.push_back(service.Field(i, "b"));
    }
    ASSERT_FALSE(log.Lines().empty());
    for (const testsupport::LogLine& line : log.Lines())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    EXPECT_TRUE(log.Contains(nullptr, "fid 15"));
}

} // namespace
