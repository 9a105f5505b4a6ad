// Helpers of the cover-flow and tab-page tests: five configured games read
// from their files (a configuration, one record file each, the interface
// texts), each with a cover of its own colour, landscape and portrait
// screenshots, prices on three and a demo on one; the three pages and the
// information page made, the lists built and the WN page in front in the
// browse state.
#pragma once

#include "PromotionWidgets.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/pages/WhatsNewViewController.h"
#include "support/TestClock.h"

#include <array>
#include <memory>
#include <vector>

namespace promotiontest
{

constexpr int kCoverGames = 5;
constexpr int kCoverWidth = 169; // a portrait cover's picture, pixels
constexpr int kCoverHeight = 255;

// The cover colour of configured game g.
Rgba CoverColor(int game);
// Whether the pixel shows configured game g's cover (its colour, dimmed by
// the shade of its place in the row).
bool ShowsCover(Rgba pixel, int game);

class CoverFlowFixture : public WidgetFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The configured game index (0 .. 4) of slot i of the current list, -1 none.
    int GameOfSlot(int i) const;
    // Runs the browse state's update n times (the state it asks for entered).
    void Update(int n = 1);
    // Draws the covers on a black surface.
    void PaintCovers();
    // The centre of the pixels of the colour of slot i's game that are
    // at least 70 % as bright as its brightest (the reflection is dimmer).
    bool SeenCentre(int slot, LogicalPoint& centre);
    // The state the controller asked for becomes its state.
    void Enter() const { m_xpr->m_state = m_xpr->m_nextState; }
    xpr::WhatsNewViewController& WN() const { return *m_xpr->m_pageWN; }

    std::unique_ptr<testsupport::TestClock> m_clock;
};

} // namespace promotiontest
