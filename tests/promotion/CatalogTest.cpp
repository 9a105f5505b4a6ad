// The catalogue under scripted touches on a test clock: which tables scroll
// and how far, the drag threshold, the fling, presses on the header, a tap
// during a fling, demo rows, and the rows' band on two surface sizes.
#include "PromotionWidgets.h"

#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/touch/TouchManager.h"

#include "support/TestClock.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace xpr;
using promotiontest::HudFrameColor;
using promotiontest::PromotionFixture;
using promotiontest::SameRgb;
using promotiontest::SurfaceSize;
using promotiontest::WidgetFixture;

namespace
{

// A catalogue of count games (game i coded "GA<i>", with demo files for the
// indices given) on the controller, with the information page.
template <typename Base> class CatalogOver : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        Base::SetIdentity("EN");
        ASSERT_TRUE(this->m_xpr->CreateGameRecords());
        this->m_xpr->m_gameInfo = std::make_unique<cGameInformation>();
    }
    CatalogViewController& Make(int count, const std::vector<int>& demos = {})
    {
        cXPR& xpr = *this->m_xpr;
        xpr.m_gameCount = count;
        for (int i = 0; i < count; ++i)
        {
            XPRGame& game = *xpr.m_games[i];
            const std::string code = "GA" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            game.SetCode(code.c_str());
            xpr.m_listCatalog[i] = &game;
        }
        for (int i : demos)
        {
            xpr.m_games[i]->SetDemoCode("DEMO");
            xpr.m_games[i]->m_demoStatus = XPRGame::kDemoLoaded;
        }
        xpr.m_listCatalogCount = count;
        xpr.m_catalog = std::make_unique<CatalogViewController>();
        xpr.m_catalog->loadIconList();
        xpr.m_catalog->setGameList();
        xpr.m_catalog->show();
        return *xpr.m_catalog;
    }
    CatalogViewController& Page() const { return *this->m_xpr->m_catalog; }
    TouchManager& Touches() const { return *this->m_xpr->m_touchManager; }
    void Press(int y)
    {
        Touches().touchPress(0, 160, y);
        Page().update();
    }
    void Move(int y)
    {
        Touches().touchMove(0, 160, y);
        Page().update();
    }
    void Release(int y)
    {
        Touches().touchRelease(0, 160, y);
        Page().update();
    }
    int Top(int row) const { return Page().RowTop(row); }
    bool InfoShown() const { return this->m_xpr->m_gameInfo->m_visible; }
    // Drags up by 50 and lets go: a fling of 2 s at speed 50 upwards.
    void Fling()
    {
        Press(300);
        Move(250);
        Release(250);
    }

    testsupport::TestClock m_clock{5000};
};

using Catalog = CatalogOver<PromotionFixture>;

TEST_F(Catalog, OnlyMoreThanFiveRowsScrollAndOnlyWithinTheirLimits)
{
    struct Case
    {
        int rows;
        int drag; // pointer moves from y 300 by this
        int firstTop;
    };
    const Case cases[] = {
        {5, -200, 85},        // five rows never move
        {6, -200, 85 - 72},   // the last row stops at 363 (435 - 72)
        {6, 100, 85},         // never below the first row's place
        {20, -200, 85 - 200}, // a long table follows the drag
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, drag " << c.drag);
        CatalogViewController& page = Make(c.rows);
        Press(300);
        Move(300 + c.drag);
        EXPECT_EQ(Top(0), c.firstTop);
        EXPECT_EQ(Top(c.rows - 1), c.firstTop + 70 * (c.rows - 1));
        EXPECT_EQ(page.numberOfRowsInSection(), c.rows);
        Release(300 + c.drag);
        Touches().clearTouchPoints();
        Touches().clearTouchZones();
    }
}

TEST_F(Catalog, ADragOfFifteenKeepsTheSelectionAndSixteenDropsIt)
{
    for (int drag : {15, 16})
    {
        SCOPED_TRACE(drag);
        m_xpr->m_gameInfo->m_visible = false;
        Make(6);
        Press(120); // row 0: 85 .. 155
        EXPECT_EQ(Page().m_selectedRow, 0);
        EXPECT_FALSE(Page().m_back.m_enabled) << "back is off while tracking";
        Move(120 + drag);
        EXPECT_EQ(Top(0), 85);
        Release(120 + drag);
        EXPECT_FALSE(Page().m_tracking);
        EXPECT_TRUE(Page().m_back.m_enabled);
        if (drag == 15)
        {
            EXPECT_TRUE(InfoShown()) << "the kept row opens";
            EXPECT_EQ(m_xpr->m_gameInfo->m_game, m_xpr->m_games[0].get());
            EXPECT_EQ(Page().m_selectedRow, -1);
        }
        else
        {
            EXPECT_FALSE(InfoShown());
            EXPECT_EQ(Page().m_selectedRow, -1);
        }
    }
}

TEST_F(Catalog, AFastDragReleasedWithoutARowFlingsForTwoSecondsToAStop)
{
    Make(30);
    Fling();
    ASSERT_EQ(Top(0), 35);
    EXPECT_EQ(Page().m_fling.duration, 2000u);
    std::vector<int> steps;
    int last = Top(0);
    for (int t = 0; t < 25; ++t)
    {
        m_clock.Advance(100);
        Page().update();
        steps.push_back(last - Top(0));
        last = Top(0);
    }
    EXPECT_EQ(steps.front(), 12) << "a quarter of the speed at first";
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i], steps[i - 1]) << "slows down, step " << i;
    EXPECT_GT(steps[10], 0);
    for (size_t i = 19; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], 0) << "stopped after 2 s, step " << i;
    EXPECT_EQ(Page().m_fling.duration, 0u);
}

TEST_F(Catalog, APressOnTheHeaderNeverTracks)
{
    Make(10);
    Press(60);
    EXPECT_FALSE(Page().m_tracking);
    EXPECT_TRUE(Page().m_back.m_enabled);
    Move(200);
    Move(300);
    EXPECT_FALSE(Page().m_tracking);
    EXPECT_EQ(Top(0), 85);
    Release(300);
    EXPECT_FALSE(InfoShown());
}

TEST_F(Catalog, ATapDuringAFlingStopsItAndSelectsNothing)
{
    Make(30);
    Fling();
    m_clock.Advance(200);
    Press(200);
    const int stoppedAt = Top(0);
    EXPECT_EQ(Page().m_fling.duration, 0u);
    EXPECT_EQ(Page().m_selectedRow, -1);
    m_clock.Advance(100);
    Page().update(); // held still
    EXPECT_EQ(Page().m_selectedRow, -1);
    Release(200);
    m_clock.Advance(100);
    Page().update();
    EXPECT_FALSE(InfoShown());
    EXPECT_EQ(Top(0), stoppedAt);
}

TEST_F(Catalog, ADemoRowOpensItsGameAndARowPastTheDemosNothing)
{
    CatalogViewController& page = Make(4, {0, 2});
    EXPECT_EQ(page.m_demoRows, 2);
    page.changeTable();
    EXPECT_EQ(page.numberOfRowsInSection(), 2);
    EXPECT_EQ(page.m_demoCaption.m_textColor, 0xFFFFFFu);
    EXPECT_EQ(page.m_fullCaption.m_textColor, 0x870000u);

    page.pushGameInfo(2);
    EXPECT_FALSE(InfoShown());
    page.pushGameInfo(-1);
    EXPECT_FALSE(InfoShown());

    Press(190); // demo row 1: 155 .. 225
    Release(190);
    ASSERT_TRUE(InfoShown());
    EXPECT_EQ(m_xpr->m_gameInfo->m_game, m_xpr->m_games[2].get());
    EXPECT_TRUE(m_xpr->m_gameInfo->m_showsDemo);
}

TEST_F(Catalog, OpeningARowClearsItsMarkAndPriceChange)
{
    Make(2);
    XPRGame& game = *m_xpr->m_games[1];
    WriteData("GA01_EN.save", {'1'});
    game.m_priceChanged = true;
    Page().show();
    EXPECT_FALSE(Page().m_fullTable[1]->m_views[CatalogViewController::kNewMarkView]->m_hidden);
    EXPECT_TRUE(Page().m_fullTable[0]->m_views[CatalogViewController::kNewMarkView]->m_hidden);
    Page().pushGameInfo(1);
    EXPECT_FALSE(DataExists("GA01_EN.save"));
    EXPECT_FALSE(game.m_priceChanged);
    EXPECT_FALSE(game.m_marked);
    EXPECT_EQ(ReadData("priceUpdate_EN_US"),
              (std::vector<uint8_t>{'G', 'A', '0', '0', '0', 'G', 'A', '0', '1', '0'}));
}

TEST_F(Catalog, BackLeavesThePromotion)
{
    Make(3);
    m_xpr->m_nextState = cXPR::kStateBrowse;
    Touches().touchPress(0, 20, 20);
    Touches().touchRelease(0, 20, 20);
    Page().update();
    EXPECT_EQ(m_xpr->m_nextState, cXPR::kStateUnloading);
    EXPECT_EQ(m_xpr->m_selectedTab, 3);
}

// The rows are drawn in the band below the header: the first row's arrow
// (frame 11 at 296, 104) shows whatever the surface's size.
template <int Width, int Height> class CatalogPaintOn : public CatalogOver<WidgetFixture>
{
protected:
    SurfaceSize Surface() const override { return {Width, Height}; }
    void CheckFirstRowShows()
    {
        Make(6);
        ClearBlack();
        Page().paint();
        EXPECT_TRUE(SameRgb(PixelAtLogical(302.5f, 110.5f), HudFrameColor(cXPR::m_arrowUpImage)));
        EXPECT_TRUE(SameRgb(PixelAtLogical(6.5f, 79.5f), HudFrameColor(cXPR::m_line)))
            << "the header's line, unclipped";
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
};

using CatalogPaintSmall = CatalogPaintOn<480, 320>;
using CatalogPaintLarge = CatalogPaintOn<800, 480>;

TEST_F(CatalogPaintSmall, TheFirstRowShows)
{
    EXPECT_EQ(CatalogViewController::ScissorLeft(), 80);
    CheckFirstRowShows();
}

TEST_F(CatalogPaintLarge, TheFirstRowShows)
{
    EXPECT_EQ(CatalogViewController::ScissorLeft(), 134);
    CheckFirstRowShows();
}

} // namespace
