// The WN, BS and FY pages over the cover flow: their widgets and texts, the
// screenshot slideshow on the test clock, the buttons during a drag, the
// rank of the BS page and the opening of a game's information page.
#include "PromotionCoverFlow.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/touch/TouchZone.h"

#include <gtest/gtest.h>

#include <string>

using promotiontest::CoverFlowFixture;
using promotiontest::Text;
using xpr::cXPR;
using xpr::UIImageView;
using xpr::WhatsNewViewController;
using xpr::XPRGame;

namespace
{

class TabPages : public CoverFlowFixture
{
protected:
    XPRGame* Game(int g) const { return m_xpr->m_games[static_cast<size_t>(g)].get(); }
    const UIImageView& ShownShot(const WhatsNewViewController& page) const
    {
        // The two orientations have separate views, and only the one that fits the current
        // screenshot carries the fade, so the view has to be chosen anew after each update.
        return page.m_game->IsLandscape(page.m_shotIndex) ? page.m_landscapeShot : page.m_portraitShot;
    }
    void Release(int x, int y) const
    {
        // The page sees this release at its next update(), not before.
        m_xpr->m_touchManager->touchPress(0, x, y);
        m_xpr->m_touchManager->touchRelease(0, x, y);
    }
};

TEST_F(TabPages, EachTypeHasItsCaptionIconsAndTitle)
{
    struct Case
    {
        const WhatsNewViewController* page;
        std::u16string caption;
        int icon, selected;
        bool star;
    };
    const Case cases[] = {
        {m_xpr->m_pageWN.get(), u"EN 3", cXPR::m_wnTabIcon, cXPR::m_WN_selected, false},
        {m_xpr->m_pageBS.get(), u"EN 9", cXPR::m_bsTabIcon, cXPR::m_BS_selected, true},
        {m_xpr->m_pageFY.get(), u"EN 1", cXPR::m_fyTabIcon, cXPR::m_FY_selected, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page->m_type);
        EXPECT_EQ(Text(c.page->m_tabTitle.get()), c.caption);
        EXPECT_EQ(c.page->m_tabIcon, c.icon);
        EXPECT_EQ(c.page->m_selectedTabIcon, c.selected);
        // The table only promises not to change the pages; the objects themselves are not const,
        // so show() and hide() may be called through this reference.
        WhatsNewViewController& page = const_cast<WhatsNewViewController&>(*c.page);
        page.show();
        EXPECT_EQ(page.m_star.m_hidden, !c.star);
        EXPECT_FALSE(page.m_header.m_hidden);
        EXPECT_TRUE(page.m_back.m_enabled);
        page.hide();
        EXPECT_TRUE(page.m_star.m_hidden);
        EXPECT_TRUE(page.m_header.m_hidden);
        EXPECT_FLOAT_EQ(page.m_buy.m_opacity, 0.f);
        // Switched off by hand, so that the next call has something to change. Only the BS page,
        // the one with the star, turns its button on again.
        page.m_back.m_enabled = false;
        page.enableBackButton();
        EXPECT_EQ(page.m_back.m_enabled, c.star); // the BS page only
    }

    // Entering the browse state enables the BS page's back button.
    m_xpr->m_pageBS->m_back.m_enabled = false;
    m_xpr->setState(cXPR::kStateBrowse);
    EXPECT_TRUE(m_xpr->m_pageBS->m_back.m_enabled);

    // The title by the selected tab, the name of the game in front.
    struct Title
    {
        int tab;
        std::u16string title;
    };
    // All four titles are asked of the same WN page, which shows that the title follows the
    // selected tab and not the page's own type. Tabs 0 and 3 share text 10.
    for (const Title& t : {Title{2, u"EN 3"}, Title{1, u"EN 1"}, Title{0, u"EN 10"}, Title{3, u"EN 10"}})
    {
        m_xpr->m_selectedTab = t.tab;
        // The title is worked out in setGame(), so changing m_selectedTab alone would not be
        // enough.
        WN().setGame(Game(0));
        EXPECT_EQ(Text(WN().m_title.m_text.get()), t.title) << t.tab;
    }
    // The expected name is that of entry 2 in the game list, the one in front, though setGame()
    // was given Game(0).
    EXPECT_EQ(Text(WN().m_name.m_text.get()), Text(m_xpr->GetGameList()[2]->GetName()));
}

TEST_F(TabPages, EachScreenshotFadesInAndOutOverFourSeconds)
{
    WhatsNewViewController& page = WN();
    XPRGame* game = Game(0); // shots: lying, standing, lying
    // The slideshow counts from the moment of setGame(), so the clock is moved first and each time
    // in the table is relative to that start.
    const uint32_t start = m_clock->Now() + 1000;
    m_clock->Set(start);
    page.setGame(game);
    struct Case
    {
        uint32_t ms;
        int shot;
        float opacity;
    };
    // The opacity rises over the first second, holds until 3000 ms and falls to 0 at 4000. At 530
    // only 30 ms have passed since the last step, so it stays 0.5. The update at 4100 moves on to
    // screenshot 1 and counts anew from there: 4600 gives 500 / 1000 = 0.5 and 5000 gives 0.9.
    // Each row depends on the updates before it, so the order matters.
    const Case cases[] = {
        {100, 0, 0.1f},  {500, 0, 0.5f},  {530, 0, 0.5f}, // no step within 50 ms of the last
        {1000, 0, 1.f},  {2000, 0, 1.f},  {3000, 0, 1.f}, {3500, 0, 0.5f}, {4000, 0, 0.f},
        {4100, 1, 0.f},  {4600, 1, 0.5f}, {5000, 1, 0.9f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.ms << " ms");
        m_clock->Set(start + c.ms);
        page.update();
        EXPECT_EQ(page.m_shotIndex, c.shot);
        // The tolerance is small enough to tell the kept 0.5 from the 0.53 that a step at 530 ms
        // would give.
        EXPECT_NEAR(ShownShot(page).m_opacity, c.opacity, 0.011f);
    }
    // The standing screenshot 1 is shown in its own view at its picture's size.
    EXPECT_EQ(page.m_portraitShot.m_image, game->GetScreenshot(1));
    EXPECT_FLOAT_EQ(page.m_portraitShot.m_frame.x, 32.f);
    EXPECT_FLOAT_EQ(page.m_portraitShot.m_frame.y, 58.f);
    EXPECT_FLOAT_EQ(page.m_portraitShot.m_frame.width, 32.f);
    EXPECT_FLOAT_EQ(page.m_portraitShot.m_frame.height, 48.f);
    // The view and the frame of the other orientation must both go, or the last lying screenshot
    // would stay visible behind this one.
    EXPECT_TRUE(page.m_landscapeShot.m_hidden);
    EXPECT_TRUE(page.m_landscapeFrame.m_hidden);
    EXPECT_FALSE(page.m_portraitFrame.m_hidden);

    page.m_freeze = true;
    // More than 50 ms, so that the update is not skipped as too soon. Freezing then sets both
    // views to full opacity, whichever is shown and wherever the fade stood.
    m_clock->Advance(100);
    page.update();
    EXPECT_FLOAT_EQ(page.m_landscapeShot.m_opacity, 1.f);
    EXPECT_FLOAT_EQ(page.m_portraitShot.m_opacity, 1.f);
}

TEST_F(TabPages, TheBuyButtonShowsThePriceOrText14)
{
    WhatsNewViewController& page = WN();
    // Game 1 has a price to show, while game 2 falls back to text 14. In English both use the same
    // font.
    page.setGame(Game(1));
    EXPECT_EQ(Text(page.m_price.m_text.get()), u"1.99 USD");
    EXPECT_EQ(page.m_price.m_font, m_xpr->Font(cXPR::kFontSubTitle));
    EXPECT_EQ(page.m_price.m_textColor, 0x870000u);
    page.setGame(Game(2));
    EXPECT_EQ(Text(page.m_price.m_text.get()), u"EN 14");
    EXPECT_EQ(page.m_price.m_font, m_xpr->Font(cXPR::kFontSubTitle));
    // Changing the index does not load other texts, so the string remains "EN 14" and only the
    // choice of font shows the difference.
    m_xpr->m_languageIndex = 1; // not English: text 14 in the HUD font
    page.setGame(Game(4));
    EXPECT_EQ(Text(page.m_price.m_text.get()), u"EN 14");
    EXPECT_EQ(page.m_price.m_font, m_xpr->Font(cXPR::kFontHud));
}

TEST_F(TabPages, BackBuyAndVideoWaitWhileTheCoversAreDragged)
{
    WhatsNewViewController& page = WN();
    m_xpr->m_dragActive = true;
    // The release arrives during the drag. It must neither act now nor be lost, which is why
    // nextState is checked here and again after the drag.
    Release(30, 30); // on the back button
    page.update();
    EXPECT_FALSE(page.m_back.m_enabled);
    EXPECT_FALSE(page.m_buy.m_enabled);
    EXPECT_FALSE(page.m_video.m_enabled);
    EXPECT_EQ(m_xpr->m_nextState, cXPR::kStateBrowse);

    m_xpr->m_dragActive = false;
    // No new release is made: the one kept from the drag is taken now, starts the unloading and is
    // then cleared.
    page.update();
    EXPECT_TRUE(page.m_back.m_enabled);
    EXPECT_TRUE(page.m_buy.m_enabled);
    EXPECT_EQ(m_xpr->m_nextState, cXPR::kStateUnloading);
    EXPECT_EQ(m_xpr->m_touchManager->getTouchPoint(0)->releaseX, -1);

    // Put back, since the button has already set the unloading state and the back key could not be
    // seen to do so.
    m_xpr->m_nextState = cXPR::kStateBrowse;
    // The key takes the same way out as the button, and its flag is reset so that one press acts
    // once.
    m_xpr->m_backPressed = true; // the back key
    page.update();
    EXPECT_FALSE(m_xpr->m_backPressed);
    EXPECT_EQ(m_xpr->m_nextState, cXPR::kStateUnloading);
}

TEST_F(TabPages, ABuyOrVideoFlagIsTakenAndTheCoverAreaOpensTheGame)
{
    WhatsNewViewController& page = WN();
    Release(250, 70); // on the buy button: the flag comes when it is painted
    page.update();
    EXPECT_FALSE(m_xpr->m_gameInfo->m_visible);
    // A second update shows that the waiting release is not taken for a tap on the covers either.
    page.update(); // the release stays until a link is taken
    EXPECT_FALSE(m_xpr->m_gameInfo->m_visible);
    // The flag is set by hand because nothing is painted in this test.
    xpr::openVideoLink = true;
    // The release on the buy button is still waiting and has to go before the next one is made.
    m_xpr->m_touchManager->clearTouchPoints();
    Release(250, 200); // the video button

    page.update();
    // Taking the link resets the flag and clears the touch points, so the link is not opened again
    // and the release does not go on to open the game.
    EXPECT_FALSE(xpr::openVideoLink);
    EXPECT_EQ(m_xpr->m_touchManager->getTouchPoint(0)->releaseX, -1);
    EXPECT_FALSE(m_xpr->m_gameInfo->m_visible);

    Release(160, 120); // the cover area
    page.update();
    EXPECT_TRUE(m_xpr->m_gameInfo->m_visible);
    // The information page gets the game that this page shows, and m_from records which page it
    // was opened from.
    EXPECT_EQ(m_xpr->m_gameInfo->m_game, page.m_game);
    EXPECT_STREQ(m_xpr->m_gameInfo->m_from, "WN&ctg=INFO");
    const xpr::TouchManager& touches = *m_xpr->m_touchManager;
    for (int i = 0; i < touches.getTouchZoneCount(); ++i) // the page's zones were cleared
        EXPECT_NE(touches.getTouchZone(i)->id, WhatsNewViewController::kZoneCoverArea);
}

TEST_F(TabPages, TheBSPageDrawsTheRankOfTheFirstNineGames)
{
    WhatsNewViewController& bs = *m_xpr->m_pageBS;
    // The range goes one below the first rank and two past the last, so both ends are tested.
    // Index 0 draws HUD frame 35 and index 8 frame 43; -1, 9 and 10 leave the pixel black.
    for (int index = -1; index <= 10; ++index)
    {
        SCOPED_TRACE(index);
        m_xpr->m_wantedShotsIndex = index;
        // Without clearing, the rank drawn for index 8 would still be there when index 9 is
        // checked.
        ClearBlack();
        bs.paint();
        // The WN page is painted over it with the same index: it must not cover the rank, nor draw
        // one of its own where black is expected.
        WN().paint();
        Graphics().Flush();
        const promotiontest::Rgba pixel = PixelAtLogical(73.f, 363.f);
        if (index >= 0 && index <= 8)
            EXPECT_TRUE(promotiontest::SameRgb(pixel, promotiontest::HudFrameColor(35 + index)));
        else
            EXPECT_TRUE(promotiontest::SameRgb(pixel, {0, 0, 0, 255}));
    }
}

TEST_F(TabPages, OpeningTheGameClearsItsMarkAndRewritesThePriceStates)
{
    WhatsNewViewController& page = WN();
    XPRGame* game = page.m_game;
    ASSERT_NE(game, nullptr);
    const std::string mark = std::string(game->GetCode()) + "_EN.save";
    // The mark has to exist beforehand, or its absence after the opening would prove nothing.
    WriteData(mark, {'1'});
    game->m_priceChanged = true;
    // Another game holds its screenshots, so the test can see that opening one game releases those
    // of the others.
    Game(4)->LoadScreenshots();
    // Were they the same game, the two screenshot checks below would contradict each other.
    ASSERT_NE(game, Game(4));

    page.openGameInformation();
    EXPECT_FALSE(DataExists(mark));
    EXPECT_FALSE(game->m_priceChanged);
    EXPECT_FALSE(game->m_marked);
    const std::vector<uint8_t> states = ReadData("priceUpdate_EN_US");
    const std::string text(states.begin(), states.end());
    // In the states file the digit after a game's code is its state; 0 goes with the
    // m_priceChanged that was just reset.
    EXPECT_NE(text.find(std::string(game->GetCode()) + "0"), std::string::npos) << text;
    EXPECT_TRUE(game->HasScreenshotsLoaded());
    EXPECT_FALSE(Game(4)->HasScreenshotsLoaded());
    EXPECT_TRUE(m_xpr->m_gameInfo->m_visible);
    EXPECT_TRUE(page.m_header.m_hidden); // the page itself was hidden
}

TEST_F(TabPages, WithoutAGameOrScreenshotNothingIsShownOrOpened)
{
    // A page made here, outside the tab bar, has no game yet, so opening must do nothing instead
    // of using a null game.
    WhatsNewViewController empty(WhatsNewViewController::kTypeWN, 0);
    empty.openGameInformation();
    EXPECT_FALSE(m_xpr->m_gameInfo->m_visible);
    empty.setGame(nullptr);
    empty.update();
    EXPECT_EQ(empty.m_game, nullptr);

    XPRGame* game = Game(3);
    game->LoadScreenshots();
    // Done after loading, so that slot 0 alone is empty and screenshot 1 keeps its picture.
    game->SetScreenshot(nullptr, 0); // a screenshot that failed to decode
    empty.setGame(game);
    EXPECT_EQ(empty.m_landscapeShot.m_image, nullptr);
    EXPECT_EQ(empty.m_portraitShot.m_image, nullptr);
    // Just past the four seconds of one screenshot. A missing picture keeps its turn, and the
    // slideshow moves on instead of stopping at it.
    m_clock->Advance(4100);
    empty.update(); // on to screenshot 1, which is there
    EXPECT_EQ(empty.m_shotIndex, 1);
    EXPECT_NE(empty.m_landscapeShot.m_image, nullptr);
}

} // namespace
