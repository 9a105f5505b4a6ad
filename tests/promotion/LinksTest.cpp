// The buy and video links of a promoted game as the host is asked to open
// them: their keys and values (decoded back), the demo code in demo mode, the
// size limit, the shortest video link, and that no link reaches the log.
#include "PromotionFixture.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/util/XPRSettings.h"

#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace xpr;
using promotiontest::PromotionFixture;

namespace
{

constexpr const char* kOpenCall = "MyOpenBrowser(";

// Turns each %XX back into its character, so "b%26w" becomes "b&w". The loop's own step skips the
// '%' and the += 2 the two digits. A '%' with fewer than two characters behind it is copied as it
// stands, and so is a '+'. Two characters that are not hex digits make stoi throw, which fails the
// test.
std::string Decode(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '%' && i + 2 < value.size())
        {
            out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
        {
            out += value[i];
        }
    }
    return out;
}

// The query of a link as (key, decoded value) in order; the part before '?'.
std::vector<std::pair<std::string, std::string>> Query(const std::string& link, std::string* base)
{
    std::vector<std::pair<std::string, std::string>> keys;
    // Without a '?' mark is npos, so base receives the whole link and the list stays empty.
    const size_t mark = link.find('?');
    *base = link.substr(0, mark);
    if (mark == std::string::npos)
        return keys;
    std::string rest = link.substr(mark + 1);
    // Items are split at '&' before their values are decoded. An encoded %26 therefore stays
    // inside its value, while an ampersand left unencoded would show up as an extra key. An item
    // without '=' becomes a key with an empty value.
    while (!rest.empty())
    {
        const size_t amp = rest.find('&');
        const std::string item = rest.substr(0, amp);
        const size_t eq = item.find('=');
        keys.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : Decode(item.substr(eq + 1)));
        rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
    return keys;
}

class Links : public PromotionFixture
{
protected:
    // The base SetUp must come first, since the last step here already uses m_xpr.
    void SetUp() override
    {
        PromotionFixture::SetUp();
        SetIdentity("EN");
        XPRSettings settings;
        settings.promotionHost = "promo.test";
        SetXPRSettings(settings);
        // The space, '&', '=' and '/' in these values would break or blur the query unless the
        // link encodes them.
        get_info("Costa Rica", kUdid, "Demo Phone & Co = 1", "4.1/b&w");
        m_game.SetCode("GAM1");
        m_game.SetDemoCode("DEM1");
        m_xpr->m_catalog = std::make_unique<CatalogViewController>();
    }
    void TearDown() override
    {
        // Identity and settings are set through free functions, not fixture members, so they are
        // undone here before the base is torn down.
        get_info(nullptr, nullptr, nullptr, nullptr);
        ResetXPRSettings();
        PromotionFixture::TearDown();
    }
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> links;
        // rfind with position 0 matches only at the start of the call. The link is what remains
        // without the 14 characters of the prefix and the closing bracket.
        for (const std::string& call : m_host.Calls())
            if (call.rfind(kOpenCall, 0) == 0)
                links.push_back(call.substr(std::string(kOpenCall).size(),
                                            call.size() - std::string(kOpenCall).size() - 1));
        return links;
    }
    bool LogMentions(const std::string& text) const
    {
        for (const testsupport::LogLine& line : m_log.Lines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    static constexpr const char* kUdid = "UDID-7781-AB";
    testsupport::RecordingHostBridge m_host;
    XPRGame m_game;
};

TEST_F(Links, CarryTheNineKeysInOrderWithValuesThatDecodeBack)
{
    struct Case
    {
        bool video;
        bool demoMode;
        const char* game;
    };
    // The demo column also decides the expected code: the same game object must send DEM1 in demo
    // mode and GAM1 otherwise.
    const Case cases[] = {
        {false, false, "GAM1"}, {true, false, "GAM1"}, {false, true, "DEM1"}, {true, true, "DEM1"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.video ? "video" : "buy") + (c.demoMode ? " demo" : " full"));
        // Calls from the previous case would otherwise be counted and break the check for a single
        // link.
        m_host.Clear();
        m_xpr->m_catalog->m_tableMode =
            c.demoMode ? CatalogViewController::kModeDemos : CatalogViewController::kModeFull;
        if (c.video)
            m_game.OpenVideoLink("WN&ctg=INFO");
        else
            m_game.OpenBuyLink("WN&ctg=INFO");
        const std::vector<std::string> links = Opened();
        ASSERT_EQ(links.size(), 1u);
        std::string base;
        const auto keys = Query(links[0], &base);
        EXPECT_EQ(base, "http://promo.test/redir/");
        // Comparing whole vectors checks the order and the number of keys as well as the values,
        // so a stray or repeated key fails too. A video link carries a tenth key at the end.
        std::vector<std::pair<std::string, std::string>> want = {
            {"from", "TQRX1"}, {"op", "KWNL"},  {"game", c.game}, {"country", "Costa Rica"},
            {"lg", "EN"},      {"udid", kUdid}, {"ver", "1.4.0"}, {"d", "Demo Phone & Co = 1"},
            {"f", "4.1/b&w"}};
        if (c.video)
            want.emplace_back("t", "video");
        EXPECT_EQ(keys, want);
        EXPECT_EQ(links[0].find(' '), std::string::npos) << "values are encoded";
        EXPECT_EQ(links[0].find("INFO"), std::string::npos) << "the page's text stays out";
    }
    // The log is not cleared between the cases, so this one check covers all four links.
    EXPECT_FALSE(LogMentions(kUdid));
}

TEST_F(Links, ALinkThatDoesNotFitIsNotOpenedAndNotLogged)
{
    // Each ampersand takes three characters once encoded as %26, so one value would grow to 381
    // and the four together to 1524.
    const std::string ampersands(127, '&');
    get_info(ampersands.c_str(), ampersands.c_str(), ampersands.c_str(), ampersands.c_str());
    m_game.OpenBuyLink("WN&ctg=INFO");
    EXPECT_TRUE(Opened().empty());
    int lines = 0;
    for (const testsupport::LogLine& line : m_log.Lines())
    {
        ++lines;
        EXPECT_EQ(line.text.find("%26"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("redir"), std::string::npos) << line.text;
    }
    // The refusal is logged in exactly one line, which holds neither the encoded values nor the
    // path of the link.
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(m_xpr->m_panelOpen);
}

TEST_F(Links, OpenUrlKeepsTheLimitsOfEachKind)
{
    const std::string ten = "http://a/b";     // 10 characters
    const std::string eleven = "http://a/bc"; // 11
    // kLinkSize itself is already too long; the longest link that opens has one character fewer.
    const std::string longest(xpr::cXPR::kLinkSize - 1, 'x');
    const std::string tooLong(xpr::cXPR::kLinkSize, 'x');
    // Ten characters are refused for a video link but accepted for a buy link, so the host sees
    // eleven, ten and longest, in the order of the calls.
    m_xpr->openUrl(ten.c_str(), xpr::cXPR::kUrlVideo);
    m_xpr->openUrl(eleven.c_str(), xpr::cXPR::kUrlVideo);
    m_xpr->openUrl(ten.c_str(), xpr::cXPR::kUrlBuy);
    m_xpr->openUrl(longest.c_str(), xpr::cXPR::kUrlBuy);
    m_xpr->openUrl(tooLong.c_str(), xpr::cXPR::kUrlBuy);
    EXPECT_EQ(Opened(), (std::vector<std::string>{eleven, ten, longest}));
    EXPECT_FALSE(m_xpr->m_panelOpen);
    // A null link is the case that opens the panel; links refused for their length leave it shut.
    // The host gets no fourth call.
    m_xpr->openUrl(nullptr, xpr::cXPR::kUrlBuy);
    EXPECT_TRUE(m_xpr->m_panelOpen);
    EXPECT_EQ(Opened().size(), 3u);
}

} // namespace
