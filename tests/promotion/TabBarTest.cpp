// The tab bar: its four zones, choosing a page by a release on its tab (also
// the selected one again), releases elsewhere, and what it draws.
#include "PromotionWidgets.h"

#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/widgets/UITabBarController.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace xpr;
using promotiontest::HudFrameColor;
using promotiontest::NewText;
using promotiontest::PromotionFixture;
using promotiontest::SameRgb;
using promotiontest::WidgetFixture;

namespace
{

// A page that counts what the tab bar asks of it and registers one zone when shown.
class Page : public UIViewController
{
public:
    // Counting calls, rather than keeping a flag, lets a test see a page that is hidden and shown
    // again in the same update.
    void hide() override { ++hides; }
    void show() override
    {
        ++shows;
        // The zone has an id of its own, so a test can tell whether the page's zones were added
        // after those of the tabs.
        s_xprInstance->m_touchManager->addTouchZone(kPageZone, 0, 0, 0, 10, 10);
    }
    static constexpr int kPageZone = 20;
    int hides = 0;
    int shows = 0;
};

// The controller's tab bar over four counting pages (BS, FY, WN, catalogue).
template <typename Base> class TabBarOver : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function. Without this check
        // the next line could use an m_xpr that was never made.
        if (this->HasFatalFailure())
            return;
        cXPR& xpr = *this->m_xpr;
        xpr.m_tabBar = std::make_unique<UITabBarController>();
        xpr.m_gameInfo = std::make_unique<cGameInformation>();
        // Set on purpose before the pages are handed over, so that a test can see
        // setViewControllers() end the drag.
        xpr.m_dragActive = true;
        // The order gives the tab indices: BS 0, FY 1, WN 2, catalogue 3. The fifth place stays
        // empty.
        xpr.m_tabBar->setViewControllers(&m_pages[0], &m_pages[1], &m_pages[2], &m_pages[3], nullptr);
    }
    UITabBarController& Bar() const { return *this->m_xpr->m_tabBar; }
    TouchManager& Touches() const { return *this->m_xpr->m_touchManager; }
    void Tap(int x, int y) const
    {
        // Press and release hit the same point with pointer 0. Nothing is chosen yet; the bar acts
        // on the release in its next update().
        Touches().touchPress(0, x, y);
        Touches().touchRelease(0, x, y);
    }
    std::array<Page, 4> m_pages;
};

using TabBar = TabBarOver<PromotionFixture>;

TEST_F(TabBar, ShowRegistersTheFourTabsAndEndsACoverDrag)
{
    EXPECT_FALSE(m_xpr->m_dragActive);
    ASSERT_EQ(Touches().getTouchZoneCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const TouchZone* zone = Touches().getTouchZone(i);
        ASSERT_NE(zone, nullptr);
        // The ids run on from kZoneFirstTab in tab order, so the id less that base is the tab's
        // index. Four zones of 80 fill x 0 to 320, and y runs from 436 to 480.
        EXPECT_EQ(zone->id, cXPR::kZoneFirstTab + i);
        EXPECT_EQ(zone->x, 80 * i);
        EXPECT_EQ(zone->y, 436);
        EXPECT_EQ(zone->width, 80);
        EXPECT_EQ(zone->height, 44);
    }
    EXPECT_EQ(Bar().selectedViewController(), &m_pages[0]);
    EXPECT_EQ(Bar().m_viewControllers[4], nullptr);
}

TEST_F(TabBar, AReleaseOnATabBringsItsPageToTheFront)
{
    struct Case
    {
        const char* what;
        int x;
        int selected; // the tab selected after the release
    };
    // The cases run in this order on one bar, each starting from the tab the last one chose. The
    // zones' right edges count as inside: x 320 still belongs to tab 3, and x 80 lies in both tab
    // 0 and tab 1, where the first one wins.
    for (const Case c : {Case{"another tab", 200, 2}, Case{"the selected tab again", 210, 2},
                         Case{"the last tab's right edge", 320, 3}, Case{"between two tabs", 80, 0}})
    {
        SCOPED_TRACE(c.what);
        UIViewController* before = Bar().selectedViewController();
        const Page& old = *static_cast<Page*>(before);
        // The counts are taken before the tap because pages are used again across cases. When the
        // selected tab is tapped, old and new are the same page, and it must gain one hide and one
        // show.
        const int oldHides = old.hides;
        const int newShows = m_pages[c.selected].shows;
        // The three values are set to the opposite of what is expected, so each check below proves
        // a change made by update().
        m_xpr->m_paintedView = before;
        m_xpr->m_gameInfo->m_visible = true;
        m_xpr->m_dragActive = true;
        Tap(c.x, 460);
        Bar().update();

        EXPECT_EQ(Bar().m_selectedIndex, c.selected);
        EXPECT_EQ(Bar().selectedViewController(), &m_pages[c.selected]);
        EXPECT_EQ(old.hides, oldHides + 1) << "the old page is hidden";
        EXPECT_EQ(m_pages[c.selected].shows, newShows + 1) << "the new one shown";
        EXPECT_EQ(m_xpr->m_paintedView, nullptr) << "the covers re-centre";
        EXPECT_FALSE(m_xpr->m_gameInfo->m_visible);
        EXPECT_FALSE(m_xpr->m_dragActive);
        const TouchPoint& point = *Touches().getTouchPoint(0);
        // The release is used up; if it stayed, the next update() would choose the tab again.
        EXPECT_EQ(point.releaseX, -1) << "touch points cleared";
        EXPECT_EQ(point.pressX, -1);
        // The count stays at 5 in each case, so old zones are removed before the new ones are
        // added. The tabs come first, which puts the page's zone at index 4.
        ASSERT_EQ(Touches().getTouchZoneCount(), 5) << "the four tabs and the new page's zone";
        EXPECT_EQ(Touches().getTouchZone(4)->id, Page::kPageZone);
    }
}

TEST_F(TabBar, AnythingButAReleaseOnATabChangesNothing)
{
    struct Case
    {
        const char* what;
        int x, y;
        bool release;
    };
    // Each point just misses: y 430 is 6 above the zones, and x 321 is one past the last tab's
    // inclusive edge. The third point is inside tab 2, but without a release.
    for (const Case c :
         {Case{"a release above the bar", 200, 430, true}, Case{"a release beside it", 321, 460, true},
          Case{"a press on a tab", 200, 460, false}})
    {
        SCOPED_TRACE(c.what);
        m_xpr->m_paintedView = &m_pages[0];
        m_xpr->m_gameInfo->m_visible = true;
        Touches().touchPress(0, c.x, c.y);
        if (c.release)
            Touches().touchRelease(0, c.x, c.y);
        Bar().update();
        EXPECT_EQ(Bar().m_selectedIndex, 0);
        EXPECT_EQ(m_xpr->m_paintedView, &m_pages[0]);
        EXPECT_TRUE(m_xpr->m_gameInfo->m_visible);
        for (const Page& page : m_pages)
        {
            // Zero shows also means that setViewControllers() selects the first page without
            // calling its show().
            EXPECT_EQ(page.hides, 0);
            EXPECT_EQ(page.shows, 0);
        }
        EXPECT_EQ(Touches().getTouchZoneCount(), 4);
        // After a release pressX is -1 whether or not the points were cleared, so the press case
        // is the one that proves update() left the pointer alone.
        EXPECT_EQ(Touches().getTouchPoint(0)->pressX, c.release ? -1 : c.x) << "the pointer is kept";
    }
}

using TabBarPaint = TabBarOver<WidgetFixture>;

TEST_F(TabBarPaint, BarIconsAndCaptions)
{
    // Tabs 0 and 1 with their icons and captions, tab 1 selected; tabs 2 and 3 empty.
    Bar().m_viewControllers[2] = Bar().m_viewControllers[3] = nullptr;
    m_pages[0].m_tabIcon = cXPR::m_bsTabIcon;
    m_pages[0].m_selectedTabIcon = cXPR::m_BS_selected;
    m_pages[0].setTabTitle(NewText(u"AB").get());
    m_pages[1].m_tabIcon = cXPR::m_fyTabIcon;
    m_pages[1].m_selectedTabIcon = cXPR::m_FY_selected;
    m_pages[1].setTabTitle(NewText(u"ABCD").get());
    // Set directly, because choosing by a tap would also hide and show pages, and only paint() is
    // under test.
    Bar().m_selectedIndex = 1;
    Bar().paint();
    Graphics().Flush();

    EXPECT_TRUE(SameRgb(PixelAtLogical(5.5f, 432.5f), HudFrameColor(cXPR::m_TabBG))) << "the bar at (0, 431)";
    // Tab 0 is not selected and shows its plain icon; tab 1, 80 further right, shows its selected
    // one.
    EXPECT_TRUE(SameRgb(PixelAtLogical(41.5f, 451.5f), HudFrameColor(cXPR::m_bsTabIcon)));
    EXPECT_TRUE(SameRgb(PixelAtLogical(121.5f, 451.5f), HudFrameColor(cXPR::m_FY_selected)));
    EXPECT_TRUE(SameRgb(PixelAtLogical(135.5f, 466.5f), HudFrameColor(cXPR::m_TabBTN))) << "at (125, 456)";
    // Captions centred at x 80 i + 40 from y 467: "AB" 32 .. 48, "ABCD" 104 .. 136.
    EXPECT_TRUE(SameRgb(PixelAtLogical(33.5f, 468.5f), {255, 255, 255}));
    // This point is left of the 32 where "AB" begins, so a caption that is too wide or not centred
    // would be seen here.
    EXPECT_TRUE(SameRgb(PixelAtLogical(30.5f, 468.5f), {0, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(105.5f, 468.5f), {255, 255, 255}));
    // The same spot within tab 2 as the icon checks above: 41.5 + 2 * 80.
    EXPECT_TRUE(SameRgb(PixelAtLogical(201.5f, 451.5f), {0, 0, 0})) << "an empty tab draws nothing";
}

} // namespace
