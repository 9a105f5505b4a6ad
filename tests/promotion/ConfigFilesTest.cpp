// The promotion's small files: the identity, the configuration and its old
// copy, the price state and the marks.
#include "PromotionFixture.h"

#include "PromotionFilesWriter.h"
#include "promotion/src/files/XPRConfigFile.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/util/XPRLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace xpr;
using promotiontest::PromotionFixture;

namespace
{

tools::PromotedGameEntry Entry(const std::string& code, const std::string& price = "")
{
    tools::PromotedGameEntry e;
    e.code = code;
    if (!price.empty())
        e.lists[kListFullPrice] = tools::ValueList({{"US", price}});
    return e;
}

tools::PromotionConfig Config(const std::vector<tools::PromotedGameEntry>& games)
{
    tools::PromotionConfig config;
    config.games = games;
    return config;
}

// Where each entry of a configuration of these games ends.
std::vector<size_t> EntryEnds(const std::vector<tools::PromotedGameEntry>& games)
{
    std::vector<size_t> ends;
    for (size_t k = 1; k <= games.size(); ++k)
    {
        const std::vector<tools::PromotedGameEntry> first(games.begin(),
                                                          games.begin() + static_cast<long>(k));
        ends.push_back(tools::WriteXprConfig(Config(first)).size());
    }
    return ends;
}

class PromotionFiles : public PromotionFixture
{
protected:
    void SetUp() override
    {
        PromotionFixture::SetUp();
        ASSERT_TRUE(m_xpr->CreateGameRecords());
        SetIdentity();
    }
    XPRGame& Game(int i) { return *m_xpr->m_games[static_cast<size_t>(i)]; }
    // A fresh set of records, read from the configuration bytes.
    void ReadConfig(const std::vector<uint8_t>& bytes)
    {
        for (auto& game : m_xpr->m_games)
            game.reset();
        ASSERT_TRUE(m_xpr->CreateGameRecords());
        m_xpr->m_gameCount = 0;
        WriteData("XPRConfig", bytes);
        m_xpr->ReadConfig();
    }
};

// --- identity ---

TEST_F(PromotionFiles, IdentityGivesTheModuleLanguageAndTheLocale)
{
    ClearIdentity();
    WriteData("xprdata", tools::WriteXprData(tools::PromotionIdentity()));
    m_xpr->m_languageIndex = 2;
    m_xpr->InitXPRData();
    EXPECT_STREQ(cXPR::s_xprDataGame, "TQRX1");
    EXPECT_STREQ(cXPR::s_xprDataVersion, "1.1.3 ");
    EXPECT_EQ(cXPR::s_xprDataLangs, 8);
    EXPECT_STREQ(cXPR::s_xprDataLang, "DE");
    EXPECT_STREQ(cXPR::s_xprDataLocale, "US");
}

TEST_F(PromotionFiles, IdentityFailuresKeepWhatWasThere)
{
    // Missing: nothing changes.
    m_xpr->InitXPRData();
    EXPECT_STREQ(cXPR::s_xprDataLang, "EN");
    // Cut inside the version: nothing changes either.
    std::vector<uint8_t> cut = tools::WriteXprData(tools::PromotionIdentity());
    cut.resize(9);
    WriteData("xprdata", cut);
    m_xpr->InitXPRData();
    EXPECT_STREQ(cXPR::s_xprDataGame, "TQRX1");
    EXPECT_STREQ(cXPR::s_xprDataLang, "EN");
    // A language code that could name a path is not taken.
    tools::PromotionIdentity bad;
    bad.game = "OTHER";
    bad.languages = {"/."};
    WriteData("xprdata", tools::WriteXprData(bad));
    m_xpr->m_languageIndex = 0;
    m_xpr->InitXPRData();
    EXPECT_STREQ(cXPR::s_xprDataGame, "OTHER");
    EXPECT_STREQ(cXPR::s_xprDataLang, "EN");
    EXPECT_TRUE(m_log.Contains(kXprLogTag, "bad code"));
}

// --- value lists ---

TEST(ValueLists, GiveTheFirstValueForTheLocale)
{
    struct Case
    {
        const char* list;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"FR:1;US:5;", true, "5"}, // the locale after another
        {"FR:1;DE:2;", false, ""}, // none for the locale
        {":3;US:4;", true, "4"},   // an empty locale first
        {"US:;US:6;", true, "6"},  // an empty value is skipped
        {"FR:2;US:8", true, "8"},  // no final ';'
        {"US:1;US:2;", true, "1"}, // the first one wins
        {"US", false, ""},         // no colon
        {"", false, ""},           {"US:$4.99;", true, "$4.99"},
    };
    for (const Case& c : cases)
    {
        std::string list = c.list;
        std::string value = "?";
        EXPECT_EQ(ScanValueList(list.data(), "US", &value), c.found) << c.list;
        EXPECT_EQ(value, c.value) << c.list;
    }
    EXPECT_EQ(ParseDecimal("12x"), 12);
    EXPECT_EQ(ParseDecimal("x"), 0);
    EXPECT_EQ(ParseDecimal("99999999999"), INT32_MAX);
}

TEST_F(PromotionFiles, ListsUpTo1022BytesAreScannedLongerOnesPassedOver)
{
    // "FR:xx...x;US:<value>;" of exactly size bytes.
    auto padded = [](size_t size, const std::string& value)
    {
        const std::string tail = "US:" + value + ";";
        return "FR:" + std::string(size - tail.size() - 4, 'x') + ";" + tail;
    };
    tools::PromotedGameEntry e = Entry("ABCD");
    e.lists[kListFullCount] = padded(1022, "7");
    e.lists[kListFullRating] = padded(1023, "9");
    e.lists[kListDemoCount] = tools::ValueList({{"US", "3"}}); // after the passed-over list
    e.lists[kListFullPrice] = tools::ValueList({{"FR", "2 EUR"}});
    ReadConfig(tools::WriteXprConfig(Config({e})));
    ASSERT_EQ(m_xpr->m_gameCount, 1);
    EXPECT_EQ(Game(0).m_count, 7);
    EXPECT_EQ(Game(0).m_rating, 0);
    EXPECT_EQ(Game(0).m_demoCount, 3);
    EXPECT_EQ(Game(0).GetPrice(), nullptr); // none for the locale
}

// --- configuration ---

TEST_F(PromotionFiles, ConfigurationFillsTheRecords)
{
    tools::PromotedGameEntry e = Entry("AB12", "$4.99");
    e.demoCode = "AB1D";
    e.priorities[0] = 3;
    e.priorities[1] = 0;
    e.priorities[2] = -1;
    e.priorities[3] = 7;
    e.lists[kListFullCount] = tools::ValueList({{"US", "1200"}});
    e.lists[kListFullRating] = tools::ValueList({{"US", "9"}});
    e.lists[kListDemoCount] = tools::ValueList({{"US", "50"}});
    e.lists[kListDemoRating] = tools::ValueList({{"FR", "1"}, {"US", "6"}});
    e.lists[kListDemoPrice] = tools::ValueList({{"US", "FREE"}});
    e.link = "http://packages.example/AB12.XPR";
    e.fileName = "AB12_EN.XPR";
    ReadConfig(tools::WriteXprConfig(Config({e})));
    ASSERT_EQ(m_xpr->m_gameCount, 1);
    const XPRGame& g = Game(0);
    EXPECT_STREQ(g.m_code, "AB12");
    EXPECT_STREQ(g.m_demoCode, "AB1D");
    EXPECT_TRUE(g.hasDemo());
    EXPECT_EQ(std::vector<int>(g.m_priorities, g.m_priorities + 4), (std::vector<int>{3, 0, -1, 7}));
    EXPECT_TRUE(g.m_hideRating);
    EXPECT_EQ(g.m_count, 1200);
    EXPECT_EQ(g.m_rating, 9);
    EXPECT_EQ(g.m_demoCount, 50);
    EXPECT_EQ(g.m_demoRating, 6);
    EXPECT_STREQ(g.GetPrice(), "$4.99");
    EXPECT_STREQ(g.GetDemoPrice(), "FREE");
    EXPECT_STREQ(g.GetMD5(), "0123456789abcdef0123456789abcdef");
    EXPECT_STREQ(g.GetURL(), "http://packages.example/AB12.XPR");
    EXPECT_STREQ(g.GetFileName(), "AB12_EN.XPR");
    EXPECT_FALSE(g.m_priceChanged);
    EXPECT_FALSE(g.m_codeRefused);
}

TEST_F(PromotionFiles, ConfigurationTable)
{
    std::vector<tools::PromotedGameEntry> hundredAndOne;
    for (int i = 0; i < 101; ++i)
        hundredAndOne.push_back(Entry("G" + std::to_string(100 + i)));
    tools::PromotionConfig wrongVersion = Config({Entry("ABCD")});
    wrongVersion.version = "v1.3.9";
    tools::PromotionConfig negative = Config({Entry("ABCD")});
    negative.countOverride = true;
    negative.count = -5;

    ReadConfig(tools::WriteXprConfig(wrongVersion));
    EXPECT_EQ(m_xpr->m_gameCount, 0);
    ReadConfig(tools::WriteXprConfig(Config(hundredAndOne)));
    EXPECT_EQ(m_xpr->m_gameCount, 100);
    EXPECT_STREQ(Game(99).m_code, "G199");
    ReadConfig(tools::WriteXprConfig(negative));
    EXPECT_EQ(m_xpr->m_gameCount, 0);
}

TEST_F(PromotionFiles, EntryFieldsThatAreRefusedOrCut)
{
    tools::PromotedGameEntry shortDigest = Entry("AAAA");
    shortDigest.digest = std::string(31, 'a');
    tools::PromotedGameEntry badCode = Entry("A/.B");
    badCode.fileName = "A_EN.XPR";
    tools::PromotedGameEntry badDemo = Entry("CCCC");
    badDemo.demoCode = "../";
    badDemo.fileName = "../../etc/passwd";
    tools::PromotedGameEntry longName = Entry("DDDD");
    longName.fileName = "DDDD_EN_US_long.XPR"; // 19: cut to "DDDD_EN_US_long"
    longName.link = std::string(127, 'l');
    tools::PromotedGameEntry moduleName = Entry("EEEE");
    moduleName.fileName = "XPRConfig";
    moduleName.link = "h"; // one character: not stored
    tools::PromotedGameEntry noLink = Entry("FFFF");
    noLink.linkLengthOverride = true;
    noLink.linkLength = -1; // a negative length: no link follows
    ReadConfig(tools::WriteXprConfig(Config({shortDigest, badCode, badDemo, longName, moduleName, noLink})));

    ASSERT_EQ(m_xpr->m_gameCount, 6);
    EXPECT_STREQ(Game(0).GetMD5(), "");
    EXPECT_TRUE(Game(1).m_codeRefused);
    EXPECT_STREQ(Game(1).m_code, "");
    EXPECT_FALSE(Game(1).m_available);
    EXPECT_STREQ(Game(1).GetFileName(), "");
    EXPECT_EQ(Game(1).GetPriority(0), 0);
    EXPECT_STREQ(Game(2).m_demoCode, "XXXX");
    EXPECT_FALSE(Game(2).hasDemo());
    EXPECT_STREQ(Game(2).GetFileName(), "");
    EXPECT_STREQ(Game(3).GetFileName(), "DDDD_EN_US_long");
    EXPECT_EQ(std::string(Game(3).GetURL()), std::string(127, 'l'));
    EXPECT_STREQ(Game(4).GetFileName(), "");
    EXPECT_STREQ(Game(4).GetURL(), "");
    EXPECT_STREQ(Game(5).m_code, "FFFF"); // the entry after a missing link reads on
    EXPECT_STREQ(Game(5).GetURL(), "");
    EXPECT_TRUE(m_log.Contains(kXprLogTag, "game 2 has a bad code"));

    XPRGame game;
    game.SetURL(std::string(255, 'u').c_str());
    EXPECT_EQ(std::string(game.GetURL()), std::string(254, 'u'));
    game.SetMD5(std::string(33, 'a').c_str());
    EXPECT_STREQ(game.GetMD5(), "");
}

TEST_F(PromotionFiles, ABadListLengthEndsTheReadingAfterTheGoodEntries)
{
    tools::PromotedGameEntry bad = Entry("BBBB");
    bad.lengthOverride[kListDemoPrice] = true;
    bad.lengths[kListDemoPrice] = -4;
    ReadConfig(tools::WriteXprConfig(Config({Entry("AAAA"), bad, Entry("CCCC")})));
    EXPECT_EQ(m_xpr->m_gameCount, 1);
    EXPECT_STREQ(Game(0).m_code, "AAAA");
    EXPECT_EQ(m_log.Count(kXprLogTag, "XPRConfig: entry 2 has a negative list length; 1 entries kept"), 1);
}

// Every cut of a configuration: only the complete entries are kept.
TEST_F(PromotionFiles, CutConfigurationsKeepTheCompleteEntries)
{
    const std::vector<tools::PromotedGameEntry> games = {Entry("AAAA", "1"), Entry("BBBB", "2"),
                                                         Entry("CCCC", "3")};
    const std::vector<uint8_t> whole = tools::WriteXprConfig(Config(games));
    const std::vector<size_t> entryEnds = EntryEnds(games);
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        ReadConfig(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        int complete = 0;
        for (size_t end : entryEnds)
            complete += end <= cut ? 1 : 0;
        ASSERT_EQ(m_xpr->m_gameCount, complete) << "cut at " << cut;
    }
}

// --- old configuration ---

TEST_F(PromotionFiles, OldConfigurationClearsThePriceChangedFlags)
{
    ReadConfig(tools::WriteXprConfig(Config({Entry("AAAA"), Entry("BBBB"), Entry("AAAA")})));
    ASSERT_EQ(m_xpr->m_gameCount, 3);
    auto raise = [this]
    {
        for (int i = 0; i < 3; ++i)
            Game(i).m_priceChanged = true;
    };
    raise();
    // "XPRConfig" itself when there is no old copy: it has no prices.
    m_xpr->setPriceUpdatedValues();
    EXPECT_TRUE(Game(0).m_priceChanged && Game(1).m_priceChanged && Game(2).m_priceChanged);
    // The old copy: a price for AAAA (the last game with the code) and an empty one for BBBB.
    tools::PromotedGameEntry emptyPrice = Entry("BBBB");
    emptyPrice.lists[kListFullPrice] = "US:;";
    WriteData("XPRCFG_EN_US_old", tools::WriteXprConfig(Config({Entry("AAAA", "$1"), emptyPrice})));
    m_xpr->setPriceUpdatedValues();
    EXPECT_TRUE(Game(0).m_priceChanged);
    EXPECT_TRUE(Game(1).m_priceChanged);
    EXPECT_FALSE(Game(2).m_priceChanged);
}

TEST_F(PromotionFiles, CutOldConfigurationsUseTheCompleteEntries)
{
    const std::vector<tools::PromotedGameEntry> games = {Entry("AAAA", "1"), Entry("BBBB", "2"),
                                                         Entry("CCCC", "3")};
    ReadConfig(tools::WriteXprConfig(Config(games)));
    const std::vector<uint8_t> whole = tools::WriteXprConfig(Config(games));
    const std::vector<size_t> entryEnds = EntryEnds(games);
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        for (int i = 0; i < 3; ++i)
            Game(i).m_priceChanged = true;
        WriteData("XPRCFG_EN_US_old", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        m_xpr->setPriceUpdatedValues();
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(Game(i).m_priceChanged, entryEnds[static_cast<size_t>(i)] > cut)
                << "cut " << cut << " game " << i;
    }
}

// --- price state and marks ---

TEST_F(PromotionFiles, PriceStateAndMarks)
{
    ReadConfig(tools::WriteXprConfig(Config({Entry("AAAA"), Entry("BBBB"), Entry("CCCC")})));
    WriteData("BBBB_EN.save", {'x'});
    m_xpr->savePricesStates();
    const std::vector<uint8_t> state = ReadData("priceUpdate_EN_US");
    EXPECT_EQ(std::string(state.begin(), state.end()), "AAAA0BBBB0CCCC0");
    EXPECT_FALSE(Game(0).m_marked);
    EXPECT_TRUE(Game(1).m_marked);
    EXPECT_FALSE(Game(2).m_marked);

    Game(2).m_priceChanged = true;
    std::remove(DataPath("BBBB_EN.save").c_str());
    m_xpr->savePricesStates();
    const std::vector<uint8_t> again = ReadData("priceUpdate_EN_US");
    EXPECT_EQ(std::string(again.begin(), again.end()), "AAAA0BBBB0CCCC1");
    EXPECT_FALSE(Game(1).m_marked);
}

TEST_F(PromotionFiles, AFailedPriceStateWriteKeepsTheOldFile)
{
    ReadConfig(tools::WriteXprConfig(Config({Entry("AAAA")})));
    WriteData("priceUpdate_EN_US", {'o', 'l', 'd'});
    // Every file write beyond its first byte fails (EFBIG), for root too.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 1;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    m_xpr->savePricesStates();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    const std::vector<uint8_t> state = ReadData("priceUpdate_EN_US");
    EXPECT_EQ(std::string(state.begin(), state.end()), "old");
    EXPECT_TRUE(m_log.Contains(kXprLogTag, "cannot write priceUpdate_EN_US"));
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"XPRConfig", "priceUpdate_EN_US"})); // no temporary left
}

} // namespace
