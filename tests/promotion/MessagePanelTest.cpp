// The message panel: it slides open in 10 frames, shows its pressed look on
// the button band, closes 10 frames after a release there, keeps the pages
// from touches, and dims everything else.
#include "PromotionWidgets.h"

#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/touch/TouchManager.h"

#include <gtest/gtest.h>

using namespace xpr;
using promotiontest::HudFrameColor;
using promotiontest::Rgba;
using promotiontest::SameRgb;
using promotiontest::WidgetFixture;

namespace
{

// Integer division rounds down, so 255 becomes 127. Alpha is set to 255, as the framebuffer is
// compared by colour only.
Rgba Half(Rgba c)
{
    return {static_cast<uint8_t>(c[0] / 2), static_cast<uint8_t>(c[1] / 2), static_cast<uint8_t>(c[2] / 2),
            255};
}

class MessagePanel : public WidgetFixture
{
protected:
    TouchManager& Touches() const { return *m_xpr->m_touchManager; }
    // The look's cell (12 x 12 in the fixture) at (0, 480 - offset).
    Rgba Look() const
    {
        // Samples near the middle of the cell: at the full offset of 140 the cell starts at y 340
        // and the pixel read is at 346.5.
        return PixelAtLogical(6.5f, 480.5f - static_cast<float>(m_xpr->m_panelOffset) + 6.f);
    }
    // Clearing first means that a pixel read afterwards can only come from this frame, which the
    // closing frame's check relies on.
    void Frame() const
    {
        ClearBlack();
        m_xpr->paintMessagePanel();
    }
};

TEST_F(MessagePanel, OpensInTenFramesAndClosesTenFramesAfterAReleaseOnItsButton)
{
    m_xpr->openUrl(nullptr, cXPR::kUrlBuy);
    ASSERT_TRUE(m_xpr->m_panelOpen);
    // Each paint moves the panel by 14, so the tenth one reaches 140. Painting drives the
    // animation; no separate update is called.
    for (int frame = 1; frame <= 10; ++frame)
    {
        Frame();
        EXPECT_EQ(m_xpr->m_panelOffset, 14 * frame);
        EXPECT_TRUE(m_xpr->m_panelPainted);
    }
    EXPECT_TRUE(SameRgb(Look(), HudFrameColor(cXPR::kPanelFrame)));
    Touches().touchPress(0, 100, 450); // the band: 420 .. 480 with the panel open
    Frame();
    EXPECT_TRUE(SameRgb(Look(), HudFrameColor(cXPR::kPanelPressedFrame)));
    Touches().touchRelease(0, 100, 420); // on the band's edge: not on it
    Frame();
    EXPECT_FALSE(m_xpr->m_panelClosing);
    Touches().touchPress(0, 100, 450);
    Touches().touchRelease(0, 100, 450);
    // The frame that notices the release only starts the closing and still paints at 140. The next
    // nine go from 126 down to 14, and the tenth reaches 0 and shuts the panel.
    Frame();
    EXPECT_TRUE(m_xpr->m_panelClosing);
    EXPECT_EQ(m_xpr->m_panelOffset, 140);
    for (int frame = 1; frame <= 9; ++frame)
    {
        Frame();
        EXPECT_TRUE(m_xpr->m_panelOpen) << frame;
        EXPECT_EQ(m_xpr->m_panelOffset, 140 - 14 * frame);
    }
    Frame();
    EXPECT_FALSE(m_xpr->m_panelOpen);
    EXPECT_EQ(m_xpr->m_panelOffset, 0);
    // The release is used up with the closing, so it cannot be taken for a new one later.
    EXPECT_EQ(Touches().getTouchPoint(0)->releaseY, TouchManager::kNone);
    // At offset 14 the cell would cover y 466 to 478, so a look drawn once more at the last
    // position would colour this pixel.
    EXPECT_TRUE(SameRgb(PixelAtLogical(6.5f, 476.5f), {0, 0, 0, 255}))
        << "nothing drawn on the closing frame";
}

TEST_F(MessagePanel, ThePagesIgnoreTouchesWhileItIsOpen)
{
    m_xpr->m_catalog = std::make_unique<CatalogViewController>();
    m_xpr->m_gameInfo = std::make_unique<cGameInformation>();
    m_xpr->m_catalog->show();
    m_xpr->m_gameInfo->show();
    m_xpr->openUrl(nullptr, cXPR::kUrlVideo);
    // The finger stays down throughout. Both pages start tracking this same press once the flag is
    // cleared, which shows that the open panel alone held them back.
    Touches().touchPress(0, 100, 300);
    m_xpr->m_catalog->update();
    m_xpr->m_gameInfo->update();
    EXPECT_FALSE(m_xpr->m_catalog->m_tracking);
    EXPECT_FALSE(m_xpr->m_gameInfo->m_tracking);
    m_xpr->m_panelOpen = false;
    m_xpr->m_catalog->update();
    m_xpr->m_gameInfo->update();
    EXPECT_TRUE(m_xpr->m_catalog->m_tracking);
    EXPECT_TRUE(m_xpr->m_gameInfo->m_tracking);
}

TEST_F(MessagePanel, EverythingElseIsDrawnAtHalfBrightnessOnceItIsDrawn)
{
    const Rgba header = HudFrameColor(cXPR::m_header);
    auto drawHeader = [&]
    {
        m_xpr->m_hudSprite->PaintFrame(cXPR::m_header, 100, 200, 0, 0, 1.f);
        // The sprite must be flushed before the pixel is read, or the read could miss it.
        Graphics().Flush();
        return PixelAtLogical(106.5f, 206.5f);
    };
    ClearBlack();
    EXPECT_TRUE(SameRgb(drawHeader(), header));
    m_xpr->openUrl(nullptr, cXPR::kUrlBuy);
    ClearBlack();
    EXPECT_TRUE(SameRgb(drawHeader(), header)) << "open but not yet drawn";
    // Dimming starts with the first paint of the panel, not with openUrl, so the same header is
    // drawn before and after this call.
    m_xpr->paintMessagePanel();
    EXPECT_TRUE(SameRgb(Look(), HudFrameColor(cXPR::kPanelFrame))) << "the panel itself is not dimmed";
    EXPECT_TRUE(SameRgb(drawHeader(), Half(header)));
}

} // namespace
