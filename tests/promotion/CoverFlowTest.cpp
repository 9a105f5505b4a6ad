// The cover flow of the WN, BS and FY pages: resting places, the pointer
// scripts that drag the row or tap a cover, taps at the covers as they were
// drawn, the loading animation and the drawing order, on the headless
// context.
#include "PromotionCoverFlow.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/touch/Touch_XPR.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using promotiontest::CoverFlowFixture;
using promotiontest::LogicalPoint;
using promotiontest::PromotionFixture;
using xpr::cXPR;
using xpr::Touch_XPR;

namespace
{

class RestingPlaces : public PromotionFixture
{
};

TEST_F(RestingPlaces, FollowTheSpacingOfNeighboursAndFurtherCovers)
{
    struct Case
    {
        int count;
        int current;
        std::vector<int> xs;
    };
    // The direct neighbours rest 120 from the middle and each further cover 50 beyond the last:
    // with cover 0 current, cover 6 lies at 120 + 5 * 50 = 370.
    const Case cases[] = {
        {5, 2, {-170, -120, 0, 120, 170}},
        {1, 0, {0}},
        {7, 3, {-220, -170, -120, 0, 120, 170, 220}},
        {7, 0, {0, 120, 170, 220, 270, 320, 370}},
    };
    // The FY page has to be in front, because the view in front decides which list and which index
    // the controller reads.
    m_xpr->m_pageFY = std::make_unique<xpr::WhatsNewViewController>(xpr::WhatsNewViewController::kTypeFY, 0);
    m_xpr->m_selectedView = m_xpr->m_pageFY.get();
    ASSERT_TRUE(m_xpr->loadData());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.count << " covers, current " << c.current);
        m_xpr->m_listFYCount = c.count;
        m_xpr->m_coverIndex[cXPR::kPageFY] = c.current;
        ASSERT_EQ(m_xpr->GetGameIndex(), c.current);
        m_xpr->InitCoverStartPositions();
        for (int i = 0; i < c.count; ++i)
        {
            // GetGamePosition works out a resting place and InitCoverStartPositions stores it in
            // m_coverPos; the two must agree, or covers would start away from where they belong.
            EXPECT_EQ(m_xpr->GetGamePosition(i).x, c.xs[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(m_xpr->m_coverPos[i].x, c.xs[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(m_xpr->GetGamePosition(i).y, 0);
            EXPECT_FLOAT_EQ(m_xpr->m_coverScale[i], i == c.current ? 1.3f : 1.0f);
            EXPECT_FLOAT_EQ(m_xpr->m_coverAngle[i], i < c.current ? -20.f : i > c.current ? 20.f : 0.f);
        }
    }
}

TEST_F(RestingPlaces, ThePageInFrontChoosesTheListAndItsIndex)
{
    // All three pages get the same type on purpose: the choice must follow from which page object
    // is in front, not from the type it was built with.
    for (auto* page : {&m_xpr->m_pageWN, &m_xpr->m_pageBS, &m_xpr->m_pageFY})
        *page = std::make_unique<xpr::WhatsNewViewController>(xpr::WhatsNewViewController::kTypeWN, 0);
    xpr::UIViewController catalogue;
    // The counts all differ, and so do the indices, so that a mixed-up list or slot shows in the
    // result.
    m_xpr->m_listWNCount = 3;
    m_xpr->m_listBSCount = 4;
    m_xpr->m_listFYCount = 5;
    m_xpr->m_listCatalogCount = 6;
    m_xpr->m_listOtherCount = 7;
    m_xpr->m_coverIndex[0] = 1;
    m_xpr->m_coverIndex[1] = 2;
    m_xpr->m_coverIndex[2] = 3;
    struct Case
    {
        xpr::UIViewController* front;
        xpr::XPRGame** list;
        int count, cover, index;
    };
    // A view that is none of the three pages gets the catalogue list and no view gets the other
    // list. Both report cover slot 0 but game index 0, although m_coverIndex[0] is 1, so the index
    // is not simply looked up through the slot.
    const Case cases[] = {
        {m_xpr->m_pageWN.get(), m_xpr->m_listWN.data(), 3, 0, 1},
        {m_xpr->m_pageBS.get(), m_xpr->m_listBS.data(), 4, 1, 2},
        {m_xpr->m_pageFY.get(), m_xpr->m_listFY.data(), 5, 2, 3},
        {&catalogue, m_xpr->m_listCatalog.data(), 6, 0, 0},
        {nullptr, m_xpr->m_listOther.data(), 7, 0, 0},
    };
    for (const Case& c : cases)
    {
        m_xpr->m_selectedView = c.front;
        EXPECT_EQ(m_xpr->GetGameList(), c.list);
        EXPECT_EQ(m_xpr->GetGameCount(), c.count);
        EXPECT_EQ(m_xpr->GetCoverIndex(), c.cover);
        EXPECT_EQ(m_xpr->GetGameIndex(), c.index);
    }
    // The catalogue view lives on this test's stack, so the controller must not keep its address,
    // whichever case runs last.
    m_xpr->m_selectedView = nullptr;
}

TEST_F(RestingPlaces, CornersAndCoordinates)
{
    EXPECT_EQ(m_xpr->getCorner({50, 350}), 49);
    EXPECT_EQ(m_xpr->getCorner({51, 479}), 51);
    EXPECT_EQ(m_xpr->getCorner({270, 400}), 50);
    EXPECT_EQ(m_xpr->getCorner({300, 399}), 51);
    const xpr::CGPoint p = m_xpr->translateCoords({12, 34}, 1);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
}

class CoverFlow : public CoverFlowFixture
{
protected:
    // lastY equals y, so these events only move sideways. The drag is measured as lastX - x, which
    // makes a move to the left positive.
    Touch_XPR Event(int phase, int x, int y, int lastX, int value = 1) const
    {
        Touch_XPR t;
        t.phase = phase;
        t.x = x;
        t.y = y;
        t.lastX = lastX;
        t.lastY = y;
        t.value = value;
        return t;
    }
    // Enter() follows each event, so the state that a test reads after Send is the outcome of both
    // calls.
    void Send(const Touch_XPR& t)
    {
        m_xpr->handleTouch(t);
        Enter();
    }
    int Current() const { return m_xpr->m_coverIndex[cXPR::kPageWN]; }
};

TEST_F(CoverFlow, TouchScriptsMoveTheRowOrTapACover)
{
    PaintCovers(); // the collision boxes
    LogicalPoint middle{}, right{};
    // The tap points come from the painted picture rather than from the layout numbers, so a tap
    // case also checks that the collision box lies where the cover is seen.
    ASSERT_TRUE(SeenCentre(2, middle));
    ASSERT_TRUE(SeenCentre(3, right));
    const int mx = static_cast<int>(middle.x), my = static_cast<int>(middle.y);
    const int rx = static_cast<int>(right.x), ry = static_cast<int>(right.y);
    ASSERT_GE(my, 0);

    struct Case
    {
        const char* name;
        int start;             // the current cover before
        int pressX, pressY;
        std::vector<int> moves; // x of each move (same y)
        // The gap between releaseX and releaseLastX decides whether a release is a tap. The value
        // belongs to the release alone; the press is sent with 1.
        int releaseX, releaseLastX, value;
        int current, state, offset;
        bool information;
    };
    // A swipe from 200 to 170 gives an offset of 30, enough for a step, and the release clears
    // what is left of it. A release taps when it is less than 15 from the last position: 14 does,
    // 15 does not. Tapping a side cover selects it, while tapping the middle one opens the game,
    // but only with a value other than 0. The animating state does not prove that the row moved:
    // the swipe at the last cover and the press at y = 239 end in it with the current cover
    // unchanged.
    const std::vector<Case> cases = {
        {"a swipe of 30 to the left moves on", 2, 200, 300, {170}, 170, 170, 1, 3, cXPR::kStateCoverAnimating, 0,
         false},
        {"at the last cover a swipe changes nothing", 4, 200, 300, {170}, 170, 170, 1, 4,
         cXPR::kStateCoverAnimating, 0, false},
        {"a swipe of 30 to the right moves back", 2, 170, 300, {200}, 200, 200, 1, 1,
         cXPR::kStateCoverAnimating, 0, false},
        {"a press above 240 never drags", 2, 200, 239, {170, 140, 110}, 110, 110, 1, 2,
         cXPR::kStateCoverAnimating, 0, false},
        {"a tap on the right cover makes it current", 2, rx, ry, {}, rx, rx, 1, 3, cXPR::kStateCoverAnimating, 0,
         false},
        {"a release 15 from the last position is no tap", 2, rx, ry, {}, rx, rx + 15, 1, 2, cXPR::kStateBrowse, 0,
         false},
        {"a release 14 from the last position taps", 2, rx, ry, {}, rx, rx + 14, 1, 3,
         cXPR::kStateCoverAnimating, 0, false},
        {"a tap on the middle cover opens the game", 2, mx, my, {}, mx, mx, 1, 2, cXPR::kStateBrowse, 0, true},
        {"a tap of value 0 on the middle cover does not", 2, mx, my, {}, mx, mx, 0, 2, cXPR::kStateBrowse, 0,
         false},
        {"a tap beside every cover changes nothing", 2, 10, 470, {}, 10, 10, 1, 2, cXPR::kStateBrowse, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one controller, so whatever an earlier one may have changed is put back,
        // including m_nextState, which could otherwise carry a state change over. The tap cases
        // all start at cover 2, matching the row painted before the loop; a tap case with another
        // start would need its own PaintCovers.
        m_xpr->m_coverIndex[cXPR::kPageWN] = c.start;
        m_xpr->m_state = m_xpr->m_nextState = cXPR::kStateBrowse;
        m_xpr->m_dragOffset = 0;
        m_xpr->m_gameInfo->m_visible = false;
        Send(Event(Touch_XPR::kPress, c.pressX, c.pressY, c.pressX, 1));
        int last = c.pressX;
        // Each move reports the previous x as its last position, as a real pointer would, so the
        // steps add up instead of being measured from the press.
        for (int x : c.moves)
        {
            Send(Event(Touch_XPR::kMove, x, c.pressY, last));
            last = x;
        }
        Send(Event(Touch_XPR::kRelease, c.releaseX, c.pressY, c.releaseLastX, c.value));
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(m_xpr->m_state, c.state);
        EXPECT_EQ(m_xpr->m_dragOffset, c.offset);
        EXPECT_FALSE(m_xpr->m_dragActive);
        EXPECT_EQ(m_xpr->m_gameInfo->m_visible, c.information);
    }
}

// The offset carries over from one move to the next, so each expectation builds on the remainder
// before it and the order of events matters. A step forward takes 25 off the offset, and a step
// back adds 50 to it.
TEST_F(CoverFlow, DraggingStepsForwardBy25AndBackBy50)
{
    Send(Event(Touch_XPR::kPress, 200, 300, 200));
    Send(Event(Touch_XPR::kMove, 170, 300, 200)); // offset 30: next cover, 5 left
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(m_xpr->m_dragOffset, 5);
    Send(Event(Touch_XPR::kMove, 100, 300, 170)); // 70 is held at 50: 55, next cover, 30 left
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(m_xpr->m_dragOffset, 30);
    Send(Event(Touch_XPR::kMove, 160, 300, 100)); // 60 is held at 50: -20, no step yet
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(m_xpr->m_dragOffset, -20);
    Send(Event(Touch_XPR::kMove, 200, 300, 160)); // -60: the previous cover gives back 50
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(m_xpr->m_dragOffset, -10);
    // Cancelling ends the drag and drops the remaining -10.
    Send(Event(Touch_XPR::kCancel, 200, 300, 200));
    EXPECT_FALSE(m_xpr->m_dragActive);
    EXPECT_EQ(m_xpr->m_dragOffset, 0);
}

TEST_F(CoverFlow, NothingMovesUnderTheMessagePanelOrOutsideTheBrowseStates)
{
    m_xpr->m_panelOpen = true;
    // The same press starts a drag in the other tests, so only the open panel, and below it the
    // state, can be the reason for the refusal.
    Send(Event(Touch_XPR::kPress, 200, 300, 200));
    EXPECT_FALSE(m_xpr->m_dragActive);
    m_xpr->m_panelOpen = false;
    m_xpr->m_state = m_xpr->m_nextState = cXPR::kStateUnloading;
    Send(Event(Touch_XPR::kPress, 200, 300, 200));
    EXPECT_FALSE(m_xpr->m_dragActive);
}

TEST_F(CoverFlow, TheAnimatingStateReturnsToBrowsingOnceTheCoverHasArrived)
{
    Send(Event(Touch_XPR::kPress, 200, 300, 200));
    Send(Event(Touch_XPR::kMove, 170, 300, 200));
    Send(Event(Touch_XPR::kRelease, 170, 300, 170));
    ASSERT_EQ(Current(), 3);
    ASSERT_EQ(m_xpr->m_state, cXPR::kStateCoverAnimating);
    int updates = 0;
    // The limit turns a cover that never arrives into a failed check instead of an endless loop.
    while (m_xpr->m_state == cXPR::kStateCoverAnimating && updates < 50)
    {
        Update();
        ++updates;
    }
    EXPECT_EQ(m_xpr->m_state, cXPR::kStateBrowse);
    // More than one update shows that the cover glides instead of jumping.
    EXPECT_GT(updates, 1);
    // Browsing resumes while the cover may still be up to 9 units away; the 30 further updates
    // below bring it to exactly 0.
    EXPECT_LE(std::abs(m_xpr->m_coverPos[3].x), 9);
    EXPECT_EQ(m_xpr->m_dragOffset, 0);
    Update(30);
    EXPECT_EQ(m_xpr->m_coverPos[3].x, 0);
    EXPECT_EQ(m_xpr->m_coverPos[4].x, 120);
    EXPECT_FLOAT_EQ(m_xpr->m_coverScale[3], 1.3f);
    // The pages were given the new game, with its screenshots loaded.
    EXPECT_EQ(m_xpr->m_shotsGameIndex, 3);
    EXPECT_EQ(WN().m_game, m_xpr->GetGameList()[3]);
    EXPECT_TRUE(WN().m_game->HasScreenshotsLoaded());
}

TEST_F(CoverFlow, ATapAtEachSideCoverAsDrawnMakesItCurrent)
{
    // Slot 2 is left out because it is the middle cover, where a tap opens the game instead of
    // selecting.
    for (int slot : {0, 1, 3, 4})
    {
        SCOPED_TRACE(::testing::Message() << "slot " << slot);
        m_xpr->m_coverIndex[cXPR::kPageWN] = 2;
        m_xpr->m_state = m_xpr->m_nextState = cXPR::kStateBrowse;
        // The previous round made another cover current. The row must be at rest around cover 2
        // and painted again before the centre is looked up, since the collision boxes come from
        // the last drawing.
        m_xpr->InitCoverStartPositions();
        PaintCovers();
        LogicalPoint seen{};
        ASSERT_TRUE(SeenCentre(slot, seen));
        const int x = static_cast<int>(seen.x), y = static_cast<int>(seen.y);
        Send(Event(Touch_XPR::kPress, x, y, x));
        Send(Event(Touch_XPR::kRelease, x, y, x));
        EXPECT_EQ(Current(), slot);
        EXPECT_EQ(m_xpr->m_state, cXPR::kStateCoverAnimating);
    }
}

TEST_F(CoverFlow, CoversAreDrawnBackToFront)
{
    PaintCovers();
    // Neighbouring boxes overlap, so the colour found in the shared area tells which cover was
    // drawn later. The box is in logical units, which is why each surface pixel is converted
    // before the test.
    const auto boxHolds = [&](int slot, int onTop) {
        // A pixel of onTop's colour inside slot's collision box.
        const xpr::XPRTexture* cover = m_xpr->GetGameList()[slot]->GetSplash();
        const int game = GameOfSlot(onTop);
        for (int py = 0; py < m_egl->Height(); ++py)
            for (int px = 0; px < m_egl->Width(); ++px)
            {
                const LogicalPoint l = ToLogical(px, py);
                if (cover->pointInRect(l.x, l.y) && promotiontest::ShowsCover(Pixel(px, py), game))
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(boxHolds(1, 2)); // the middle over its neighbours
    EXPECT_TRUE(boxHolds(3, 2));
    // The reverse check matters too: no neighbour's colour may show inside the middle cover's box.
    // The far covers are checked in one direction only.
    EXPECT_FALSE(boxHolds(2, 1));
    EXPECT_FALSE(boxHolds(2, 3));
    EXPECT_TRUE(boxHolds(0, 1)); // neighbours over the far covers
    EXPECT_TRUE(boxHolds(4, 3));
}

TEST_F(CoverFlow, AnEmptyListDrawsTheLoadingAnimationAndTheCatalogueNothing)
{
    const promotiontest::Rgba loading = promotiontest::HudFrameColor(0);
    m_xpr->m_listWNCount = 0;
    PaintCovers();
    EXPECT_TRUE(promotiontest::SameRgb(PixelAtLogical(166.f, 246.f), loading));

    // With the games back, the same spot no longer shows the loading colour, so it is the empty
    // list that brings the animation up.
    m_xpr->m_listWNCount = promotiontest::kCoverGames;
    PaintCovers();
    EXPECT_FALSE(promotiontest::SameRgb(PixelAtLogical(166.f, 246.f), loading));
    LogicalPoint middle{};
    // The middle cover's place is kept so that the black found there later proves the cover is
    // gone, not that the spot was empty all along.
    ASSERT_TRUE(SeenCentre(2, middle));

    xpr::UIViewController catalogue;
    m_xpr->m_selectedView = &catalogue;
    // Both views are set together, so no change of page is pending when the covers are painted.
    m_xpr->m_paintedView = &catalogue;
    PaintCovers();
    EXPECT_TRUE(promotiontest::SameRgb(PixelAtLogical(middle.x, middle.y), {0, 0, 0, 255}));
    EXPECT_TRUE(promotiontest::SameRgb(PixelAtLogical(166.f, 246.f), {0, 0, 0, 255}));
    // The local catalogue view is about to go out of scope, so both pointers to it are cleared.
    m_xpr->m_selectedView = m_xpr->m_paintedView = nullptr;
}

TEST_F(CoverFlow, AMissingCoverIsNotDrawnNorTapped)
{
    PaintCovers();
    LogicalPoint middle{};
    ASSERT_TRUE(SeenCentre(2, middle));
    // The cover is removed only after its place was seen, because the tap below needs a point
    // where the middle cover used to be. With the cover there, that tap would open the game.
    m_xpr->GetGameList()[2]->SetSplash(nullptr);
    PaintCovers();
    EXPECT_FALSE(SeenCentre(2, middle));
    const int x = static_cast<int>(middle.x), y = static_cast<int>(middle.y);
    Send(Event(Touch_XPR::kPress, x, y, x));
    Send(Event(Touch_XPR::kRelease, x, y, x));
    EXPECT_FALSE(m_xpr->m_gameInfo->m_visible);
    EXPECT_EQ(Current(), 2);
}

TEST_F(CoverFlow, AReloadRequestReloadsOnlyAfterADownload)
{
    // Request 1 is used up, going back to -1, without leaving the browse state. The second half
    // uses request 4 with a reinit count of 2, and this time the count is reset and the state
    // changes to reload.
    m_xpr->m_updateRequest = 1;
    Update();
    EXPECT_EQ(m_xpr->m_updateRequest, -1);
    EXPECT_EQ(m_xpr->m_state, cXPR::kStateBrowse);
    m_xpr->m_updateRequest = 4;
    m_xpr->m_reinitCount = 2;
    Update();
    EXPECT_EQ(m_xpr->m_reinitCount, 0);
    EXPECT_EQ(m_xpr->m_state, cXPR::kStateReload);
}

TEST_F(CoverFlow, ANewPageInFrontIsRecentredAndGivenItsGame)
{
    // No resting place is 77, so finding 0 afterwards proves that the row was laid out again for
    // the new page.
    m_xpr->m_coverPos[0].x = 77;
    m_xpr->m_selectedView = m_xpr->m_pageBS.get();
    // One update phase is enough: it notices that the selected view differs from the painted one,
    // recentres the row, hands the page its game and clears m_pagesNeedGame.
    m_xpr->state_main(cXPR::kPhaseUpdate);
    EXPECT_EQ(m_xpr->m_paintedView, m_xpr->m_pageBS.get());
    EXPECT_EQ(m_xpr->m_coverPos[0].x, 0); // the BS list starts at its first game
    EXPECT_EQ(m_xpr->m_coverPos[1].x, 120);
    EXPECT_EQ(m_xpr->m_shotsGameIndex, 0);
    EXPECT_EQ(m_xpr->m_pageBS->m_game, m_xpr->m_listBS[0]);
    EXPECT_FALSE(m_xpr->m_pagesNeedGame);
}

} // namespace
