// The server configuration: "oconf.bar", the request to the configuration
// endpoint (the loopback service), the replies, the cache "serverConfig.sav"
// and the fall-back to it.
#include "OrvaltConfigWriter.h"
#include "OrvaltService.h"
#include "OrvaltTestConfig.h"
#include "RecordingOrvaltObserver.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"
#include "platform/LocalDate.h"
#include "support/FakeHostResolver.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

using orvalt_test::PumpUntil;
using tools::KeyValueList;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class OrvaltConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvalt_test::ForgetHosts();
        OrvaltSereverConfig::ResetStatics();
        platform::SetTodayOverride({125, 40});
        ASSERT_TRUE(service.Start());
        endpoint = std::make_unique<orvalt_test::ScopedSetting>(OrvaltSereverConfig::kConfigUrlSetting,
                                                                service.Url("/ope/ServerConfig.php").c_str());
        WriteOconf({{"GGI", "4242"}, {"GameVer", "1.0.2"}});
    }
    void TearDown() override
    {
        config.reset();
        orvalt_test::ForgetHosts();
        OrvaltSereverConfig::ResetStatics();
        platform::ClearTodayOverride();
    }

    void WriteOconf(const KeyValueList& lines)
    {
        folders.WriteAsset("oconf.bar", Bytes(tools::WriteOconf(lines)));
    }
    KeyValueList Complete() const
    {
        return {{"OstrelURL", service.Url("/ope/svc.php")}, {"type", "1"}, {"QVPHPVerNo", "2"}};
    }
    void WriteCache(const KeyValueList& pairs, const std::string& version = "1.0.2")
    {
        tools::ServerConfigCache cache;
        cache.gameVersion = version;
        cache.pairs = pairs;
        folders.WriteAsset("serverConfig.sav", Bytes(tools::WriteServerConfigCache(cache)));
    }
    OrvaltSereverConfig& Make()
    {
        config = std::make_unique<OrvaltSereverConfig>();
        config->RegisterObserver(&observer);
        return *config;
    }
    // Sends the request and updates until the observer has heard something.
    void Fetch()
    {
        int status = -2;
        ASSERT_EQ(config->SendGetServerConfig(status), 1);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(PumpUntil(*config, [&] { return !observer.calls.empty(); }));
    }
    std::string CacheFile() const { return folders.AssetPath("serverConfig.sav"); }

    testsupport::TempFolders folders;
    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    OrvaltService service;
    std::unique_ptr<orvalt_test::ScopedSetting> endpoint;
    RecordingOrvaltObserver observer;
    std::unique_ptr<OrvaltSereverConfig> config;
};

TEST_F(OrvaltConfigTest, ACompleteReplyLoadsSavesAndReports)
{
    KeyValueList pairs = Complete();
    pairs.insert(pairs.begin() + 1, {"ChatServer", ""}); // skipped, and the pair after it still loads
    pairs.push_back({"ChatDomain", "chat.test"});
    pairs.push_back({"type", "9"}); // a key already there keeps its first value
    pairs.push_back({"min", "1.0.0"});
    ASSERT_TRUE(service.Answer(1, tools::ServerConfigReply(pairs)));
    Make();
    Fetch();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 1  0"}));
    EXPECT_EQ(OrvaltSereverConfig::s_isLoadConfig, 1);
    EXPECT_EQ(std::string(OrvaltSereverConfig::GetOStrelURL()), service.Url("/ope/svc.php"));
    EXPECT_STREQ(OrvaltSereverConfig::GetwebURLType(), "1");
    EXPECT_STREQ(OrvaltSereverConfig::GetPhpVer(), "2");
    EXPECT_STREQ(OrvaltSereverConfig::GetChatServer(), "");
    EXPECT_STREQ(OrvaltSereverConfig::GetChatDomain(), "chat.test");
    EXPECT_STREQ(OrvaltSereverConfig::GetGameMinVersion(), "1.0.0");
    EXPECT_STREQ(OrvaltSereverConfig::GetGameLatestVersion(), "");
    EXPECT_EQ(OrvaltSereverConfig::GetGgi(), 4242u);
    EXPECT_STREQ(OrvaltSereverConfig::GetGameVersion(), "1.0.2");

    // The request: the game's id and version in the text, no "&v=".
    EXPECT_EQ(service.Text(0), "f|1|i|4242|v|1.0.2|");
    EXPECT_EQ(service.Field(0, "v"), "");
    EXPECT_EQ(service.Field(0, "host"), service.Host());
    EXPECT_EQ(service.Field(0, "target").rfind(service.Url("/ope/ServerConfig.php?b="), 0), 0u);

    EXPECT_EQ(Text(testsupport::TempFolders::ReadFile(CacheFile())),
              "GameVer: 1.0.2\r\nGGI: 4242\r\nDate: 125-40\r\nChatDomain: chat.test\r\nOstrelURL: " +
                  service.Url("/ope/svc.php") + "\r\nQVPHPVerNo: 2\r\nmin: 1.0.0\r\ntype: 1\r\n");

    // Loaded: a second request answers at once and sends nothing.
    int status = -2;
    EXPECT_EQ(config->SendGetServerConfig(status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(service.Count(), 1);
}

TEST_F(OrvaltConfigTest, RepliesThatDoNotLoad)
{
    struct Case
    {
        const char* name;
        std::string reply;
        std::string heard;
        const char* url; // OstrelURL afterwards
    };
    const std::vector<Case> cases = {
        {"no type", "f|1|r|s|OstrelURL|http://a.test/x|QVPHPVerNo|2|", "failure 1 40", "http://a.test/x"},
        {"an error with pairs", "f|1|r|e|101|OstrelURL|http://b.test/x|type|1|", "failure 1 101",
         "http://b.test/x"},
        {"another error", "f|1|r|e|7|OstrelURL|http://c.test/x|", "failure 1 7", ""},
        {"a pair too long for the cache",
         "f|1|r|s|OstrelURL|http://d.test/" + std::string(250, 'x') + "|type|1|QVPHPVerNo|2|", "failure 1 40",
         ""},
    };
    Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        observer.calls.clear();
        ASSERT_TRUE(service.Answer(1, c.reply));
        Fetch();
        EXPECT_EQ(observer.calls, std::vector<std::string>{c.heard});
        EXPECT_EQ(OrvaltSereverConfig::s_isLoadConfig, 0);
        EXPECT_STREQ(OrvaltSereverConfig::GetOStrelURL(), c.url);
        EXPECT_FALSE(testsupport::TempFolders::Exists(CacheFile()));
    }
}

TEST_F(OrvaltConfigTest, NothingIsSentWithoutGameIdVersionOrEndpoint)
{
    struct Case
    {
        const char* name;
        std::string oconf; // "": no file
        bool endpoint;
        int loadConfig;
    };
    const std::vector<Case> cases = {
        {"no oconf.bar", "", true, 0},
        {"no endpoint setting", "GGI: 4242\r\nGameVer: 1.0.2\r\n", false, 1},
        {"no GameVer", "GGI: 4242\r\n", true, 1},
        {"a game id that is not a number", "GGI: 42x\r\nGameVer: 1.0.2\r\n", true, 1},
        {"a GameVer too long", "GGI: 1\r\nGameVer: " + std::string(50, '9') + "\r\n", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(folders.AssetPath("oconf.bar").c_str());
        if (!c.oconf.empty())
            folders.WriteAsset("oconf.bar", Bytes(c.oconf));
        orvalt_test::ScopedSetting setting(OrvaltSereverConfig::kConfigUrlSetting,
                                           c.endpoint ? service.Url("/ope/ServerConfig.php").c_str()
                                                      : nullptr);
        log.Clear();
        OrvaltSereverConfig& made = Make();
        EXPECT_EQ(made.LoadConfig(), c.loadConfig);
        int status = 0;
        EXPECT_EQ(made.SendGetServerConfig(status), 0);
        EXPECT_EQ(status, -1);
        EXPECT_TRUE(log.Contains(nullptr, "SendGetServerConfig(): no game id, game version or endpoint"));
        if (!c.endpoint)
        {
            EXPECT_TRUE(log.Contains(nullptr, "TARMIQ_ONLINE_CONFIG_URL is not set"));
        }
    }
    EXPECT_EQ(service.Connections(), 0);
}

TEST_F(OrvaltConfigTest, TheShippedFileIsReadLineByLine)
{
    struct Case
    {
        const char* text;
        unsigned int ggi;
        const char* version;
    };
    const Case cases[] = {
        {"GGI: 7\r\nGameVer:  1.0.2\r\n", 7, "1.0.2"}, {"GameVer: 1.0:beta\nGGI:7", 7, "1.0:beta"},
        {"  GGI: 7\nGameVer: 2.0 \n", 7, "2.0 "},      {"GGI: 7\n\nGameVer: 1.0.2\n", 7, ""},
        {"\nGGI: 7\nGameVer: 1.0.2\n", 0, ""},         {"junk line\nGGI: 7\nGameVer: 3\nGGI: 8\n", 7, "3"},
        {"GGI: 4294967296\nGameVer: 3\n", 0, "3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        folders.WriteAsset("oconf.bar", Bytes(c.text));
        OrvaltSereverConfig::ResetStatics();
        OrvaltSereverConfig& made = Make();
        EXPECT_EQ(made.GetGGI(), c.ggi);
        EXPECT_EQ(OrvaltSereverConfig::GetGgi(), c.ggi);
        EXPECT_STREQ(OrvaltSereverConfig::GetGameVersion(), c.version);
    }

    // A file too large to be a configuration is refused.
    folders.WriteAsset("oconf.bar",
                       Bytes("GGI: 7\nGameVer: 1\n" + std::string(OrvaltKeyValueFile::kMaxFileBytes, 'x')));
    EXPECT_EQ(Make().LoadConfig(), 0);
    EXPECT_EQ(Make().GetGGI(), 0u);
}

TEST_F(OrvaltConfigTest, TheCacheRoundTripsAndOnlyServesItsOwnGameVersion)
{
    ASSERT_TRUE(service.Answer(1, tools::ServerConfigReply(Complete())));
    Make();
    Fetch();
    ASSERT_EQ(OrvaltSereverConfig::s_isLoadConfig, 1);
    const std::string saved = Text(testsupport::TempFolders::ReadFile(CacheFile()));

    OrvaltSereverConfig::ResetStatics();
    OrvaltSereverConfig& again = Make();
    EXPECT_EQ(again.loadConfigFromLocal(), 1);
    EXPECT_EQ(OrvaltSereverConfig::s_isLoadConfig, 1);
    EXPECT_EQ(std::string(OrvaltSereverConfig::GetOStrelURL()), service.Url("/ope/svc.php"));
    EXPECT_STREQ(OrvaltSereverConfig::GetPhpVer(), "2");
    EXPECT_EQ(again.SaveServerConfig(), 1);
    EXPECT_EQ(Text(testsupport::TempFolders::ReadFile(CacheFile())), saved);

    struct Case
    {
        const char* name;
        KeyValueList pairs;
        std::string version;
        int loaded;
    };
    const std::vector<Case> cases = {
        {"complete", Complete(), "1.0.2", 1},
        {"another game version", Complete(), "1.0.1", 0},
        {"no QVPHPVerNo", {{"OstrelURL", "http://a.test/x"}, {"type", "1"}}, "1.0.2", 0},
        {"an empty value is not taken",
         {{"OstrelURL", "http://a.test/x"}, {"type", ""}, {"QVPHPVerNo", "2"}},
         "1.0.2",
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrvaltSereverConfig::ResetStatics();
        WriteCache(c.pairs, c.version);
        OrvaltSereverConfig& made = Make();
        EXPECT_EQ(made.loadConfigFromLocal(), c.loaded);
        EXPECT_EQ(OrvaltSereverConfig::s_isLoadConfig, c.loaded);
        if (c.version != "1.0.2")
        {
            EXPECT_TRUE(OrvaltSereverConfig::s_urlMap.empty());
        }
    }
    OrvaltSereverConfig::ResetStatics();
    std::remove(CacheFile().c_str());
    EXPECT_EQ(Make().loadConfigFromLocal(), 0);
}

TEST_F(OrvaltConfigTest, AnUnreachableEndpointFallsBackToTheCache)
{
    struct Case
    {
        const char* name;
        bool refuse; // else the endpoint stays silent
        bool cache;
        std::string heard;
    };
    const std::vector<Case> cases = {
        {"refused, with a cache: at once", true, true, "success 1 (null) 0"},
        {"refused, no cache", true, false, "network"},
        {"silent, with a cache: at 18001 ms", false, true, "success 1 (null) 0"},
        {"silent, no cache", false, false, "timeout 1"},
    };
    OrvaltService refusing;
    ASSERT_TRUE(refusing.Start());
    ASSERT_TRUE(refusing.Unlisten());
    ASSERT_TRUE(service.Silent(1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrvaltSereverConfig::ResetStatics();
        observer.calls.clear();
        std::remove(CacheFile().c_str());
        if (c.cache)
            WriteCache(Complete());
        orvalt_test::ScopedSetting setting(
            OrvaltSereverConfig::kConfigUrlSetting,
            (c.refuse ? refusing.Url("/ope/ServerConfig.php") : service.Url("/ope/ServerConfig.php"))
                .c_str());
        OrvaltSereverConfig& made = Make();
        int status = -2;
        ASSERT_EQ(made.SendGetServerConfig(status), 1);
        if (!c.refuse)
        {
            const int before = service.Count();
            ASSERT_TRUE(PumpUntil(made, [&] { return service.Count() > before; }));
            clock.Advance(18000);
            made.Update();
            EXPECT_TRUE(observer.calls.empty());
            clock.Advance(1);
        }
        ASSERT_TRUE(PumpUntil(made, [&] { return !observer.calls.empty(); }));
        EXPECT_EQ(observer.calls, std::vector<std::string>{c.heard});
        EXPECT_EQ(OrvaltSereverConfig::s_isLoadConfig, c.cache ? 1 : 0);
        EXPECT_FALSE(made.IsEnabled());
    }
}

TEST_F(OrvaltConfigTest, TheCacheAgesByItsDate)
{
    struct Case
    {
        int year;
        int day;
        int days;
        bool old;
    };
    const Case cases[] = {
        {125, 30, 9, true},    {125, 30, 10, false}, {125, 30, 11, false}, {125, 40, 0, false},
        {124, 300, 100, true}, {126, 0, 0, false},   {125, 41, -2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.day) + " +" + std::to_string(c.days));
        OrvaltSereverConfig::ResetStatics();
        tools::ServerConfigCache cache;
        cache.year = c.year;
        cache.day = c.day;
        cache.pairs = Complete();
        folders.WriteAsset("serverConfig.sav", Bytes(tools::WriteServerConfigCache(cache)));
        OrvaltSereverConfig& made = Make(); // today: 125-40
        ASSERT_EQ(made.loadConfigFromLocal(), 1);
        EXPECT_EQ(made.isOutOfDate(c.days), c.old);
    }
}

TEST_F(OrvaltConfigTest, ACacheThatCannotBeWrittenLeavesTheRunGoing)
{
    ASSERT_EQ(mkdir(CacheFile().c_str(), 0700), 0); // a folder where the file would go
    ASSERT_TRUE(service.Answer(1, tools::ServerConfigReply(Complete())));
    Make();
    Fetch();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 1  0"}));
    EXPECT_EQ(OrvaltSereverConfig::s_isLoadConfig, 1);
    EXPECT_STREQ(OrvaltSereverConfig::GetPhpVer(), "2");
    EXPECT_TRUE(log.Contains(nullptr, "SaveServerConfig(): "));
    EXPECT_TRUE(log.Contains(nullptr, "not written"));
    rmdir(CacheFile().c_str());
}

} // namespace
