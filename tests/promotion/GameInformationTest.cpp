// The game information page: the description's scroll limits, presses on
// the upper part, back to the selected tab page, the price of a demo, and the
// links its buttons open.
#include "PromotionWidgets.h"

#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/widgets/UITabBarController.h"

#include "PromotionTextsWriter.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <array>

using namespace xpr;
using promotiontest::NewText;
using promotiontest::Text;
using promotiontest::WidgetFixture;

namespace
{

class CountingPage : public UIViewController
{
public:
    void show() override { ++shows; }
    int shows = 0;
};

// The page is driven by hand: a test puts touches or flags in place and then calls update(), which
// acts on them. No frame loop runs, so nothing changes between two update calls.
class GameInformation : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this stops the lines
        // below from using a controller that may not exist.
        if (HasFatalFailure())
            return;
        SetIdentity("EN");
        // The order matters: the buffers are allocated and the text file is written before
        // LoadTexts fills the one from the other.
        ASSERT_TRUE(XPRcStr::AllocStringBuffers());
        WriteData(XPRcStr::kTextFile, tools::WritePromotionTexts(tools::SamplePromotionTexts()));
        XPRcStr::LoadTexts(0);
        m_game.SetCode("GAM1");
        m_game.SetDemoCode("DEM1");
        m_game.m_description.reset(NewText(u"A short line\nand a second\nand a third").release());
        m_game.m_name.reset(NewText(u"Racer").release());
        // setGame chooses the price by the catalogue's table mode, so a catalogue has to exist
        // before a game is set.
        m_xpr->m_catalog = std::make_unique<CatalogViewController>();
        m_xpr->m_gameInfo = std::make_unique<cGameInformation>();
    }
    cGameInformation& Page() const { return *m_xpr->m_gameInfo; }
    TouchManager& Touches() const { return *m_xpr->m_touchManager; }
    int DescriptionY() const { return static_cast<int>(Page().m_description.m_frame.y); }
    void Open()
    {
        Page().setGame(&m_game);
        Page().m_visible = true;
        Page().show();
    }
    void Drag(int from, int to)
    {
        Touches().touchPress(0, 100, from);
        // The press gets an update of its own, so the page takes it as the start of the drag
        // before the finger moves. The finger stays down when this method returns, and a caller
        // that wants the drag to end releases it.
        Page().update();
        Touches().touchMove(0, 100, to);
        Page().update();
    }

    XPRGame m_game;
};

TEST_F(GameInformation, TheDescriptionMovesOnlyWithinItsLimits)
{
    struct Case
    {
        int shotWidth; // 0: no screenshot
        int drag;
        int wantY; // relative to 165 - text height for the upward limits
        bool fromTop;
    };
    // Take a text 40 high and no screenshot: a drag of -200 would move it from 165 to -35, but the
    // limit is 165 - 40 - 30 = 95. With a shot 200 wide the limit would be 165 - 40 + 50 = 175,
    // below the start, so the text does not move. The widths 199 and 200 are the two sides of that
    // choice.
    const Case cases[] = {
        {0, 100, 165, true},   // never below 165
        {0, -200, -30, false}, // a narrow (or no) screenshot: 30 less far up
        {200, -200, 0, true},  // a wide one lets a short text reach 165 - h + 50, above 165: it stays
        {199, -200, -30, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shot " << c.shotWidth << ", drag " << c.drag);
        m_game.SetScreenshot(c.shotWidth ? UIImage::Create(c.shotWidth, 40, 4) : nullptr, 0);
        Open();
        const int height = Page().m_textHeight;
        ASSERT_GT(height, 0);
        // Each Open puts the description back at 165, whatever the previous round did. The
        // expected positions count from there.
        ASSERT_EQ(DescriptionY(), 165);
        Drag(250, 250 + c.drag);
        EXPECT_TRUE(Page().m_tracking);
        EXPECT_FALSE(Page().m_buy.m_enabled) << "the buttons are off while tracking";
        EXPECT_EQ(DescriptionY(), c.fromTop ? 165 : 165 - height + c.wantY);
        EXPECT_LE(DescriptionY(), 165);
        // The screenshot hangs 25 below the text and moves with it: a text 40 high at 95 puts it
        // at 160.
        EXPECT_EQ(static_cast<int>(Page().m_screenshot.m_frame.y), DescriptionY() + height + 25);
        Touches().touchRelease(0, 100, 250 + c.drag);
        Page().update();
        EXPECT_FALSE(Page().m_tracking);
        EXPECT_TRUE(Page().m_buy.m_enabled);
        // Touch zones of this round must not be left for the next one.
        Touches().clearTouchZones();
    }
}

TEST_F(GameInformation, APressAboveTheDescriptionDoesNotScroll)
{
    Open();
    // The press at 150 lies above the description, which starts at 165. This drag ends at 300,
    // well inside it, so the place of the press decides and not where the finger goes.
    Drag(150, 300);
    Drag(150, 20);
    EXPECT_FALSE(Page().m_tracking);
    EXPECT_EQ(DescriptionY(), 165);
}

TEST_F(GameInformation, BackShowsTheSelectedTabPageAndTheTabBar)
{
    std::array<CountingPage, 4> pages;
    for (bool byKey : {false, true})
    {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        m_xpr->m_tabBar = std::make_unique<UITabBarController>();
        m_xpr->m_tabBar->setViewControllers(&pages[0], &pages[1], &pages[2], &pages[3], nullptr);
        // With tab 2 selected, going back to the first page by default would fail the checks
        // below.
        m_xpr->m_tabBar->m_selectedIndex = 2;
        Touches().clearTouchZones();
        Open();
        // The pages live through both rounds, so the count is taken anew and compared as a
        // difference.
        const int shows = pages[2].shows;
        if (byKey)
        {
            m_xpr->m_backPressed = true;
        }
        else
        {
            // Press and release both happen before the update, so a single update has to recognise
            // the whole tap.
            Touches().touchPress(0, 20, 20);
            Touches().touchRelease(0, 20, 20);
        }
        Page().update();
        EXPECT_FALSE(Page().m_visible);
        EXPECT_FALSE(m_xpr->m_backPressed);
        EXPECT_EQ(m_xpr->m_paintedView, &pages[2]);
        EXPECT_EQ(pages[2].shows, shows + 1);
        EXPECT_EQ(Touches().getTouchZoneCount(), 4) << "only the tab bar's zones";
        // The release is used up along with the tap, so the page now in front does not take it as
        // a tap of its own.
        EXPECT_EQ(Touches().getTouchPoint(0)->releaseX, TouchManager::kNone);
    }
}

TEST_F(GameInformation, ThePriceFollowsTheCatalogueTable)
{
    m_game.SetPrice("1.99");
    struct Case
    {
        int mode;
        const char* demoPrice;
        std::u16string want;
    };
    // A demo without a price shows a text in place of a price and does not fall back to the full
    // game's 1.99.
    const Case cases[] = {{CatalogViewController::kModeFull, nullptr, u"1.99"},
                          {CatalogViewController::kModeDemos, nullptr, u"EN 14"},
                          {CatalogViewController::kModeDemos, "0.99", u"0.99"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The demo price and the table mode are set before setGame, which is what fills the price
        // label.
        m_game.SetDemoPrice(c.demoPrice);
        m_xpr->m_catalog->m_tableMode = c.mode;
        Page().setGame(&m_game);
        EXPECT_EQ(Text(Page().m_price.m_text.get()), c.want);
        EXPECT_EQ(Page().m_price.m_textColor, 0x870000u);
        EXPECT_EQ(Page().m_price.m_font, m_xpr->m_fontSubTitle.get());
    }
}

TEST_F(GameInformation, TheButtonsOpenTheGamesLinks)
{
    testsupport::RecordingHostBridge host;
    Open();
    // The flags are raised directly, without a touch. update() opens the link and lowers the flag,
    // so one request opens one link.
    openBuyLink = true;
    Page().update();
    EXPECT_FALSE(openBuyLink);
    openVideoLink = true;
    Page().update();
    EXPECT_FALSE(openVideoLink);
    const std::vector<std::string> calls = host.Calls();
    // The count is asserted because both entries are indexed below.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("game=GAM1"), std::string::npos);
    EXPECT_EQ(calls[0].find("t=video"), std::string::npos);
    EXPECT_NE(calls[1].find("&t=video"), std::string::npos);
}

} // namespace
