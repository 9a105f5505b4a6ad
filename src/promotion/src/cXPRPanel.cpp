// The controller's links and its message panel.
#include "promotion/src/cXPR.h"

#include "app/HostCalls.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"
#include "promotion/src/widgets/UILabel.h"

#include <algorithm>
#include <cstring>

namespace xpr
{
namespace
{
constexpr int kPanelTitleText = 12;
constexpr int kPanelBodyText = 19;
constexpr int kPanelTop = 480; // the panel's look is drawn at y 480 - offset
constexpr int kTitleTop = 505; // the title at y 505 - offset
constexpr int kBodyTop = 567;  // the text at y 567 - offset
constexpr int kBandTop = 560;  // the button band, strictly between 560 and 620 less the offset
constexpr int kBandBottom = 620;
constexpr int kBandLeft = 11;
constexpr int kBandRight = 469;

// Both vertical limits move up with the panel. At an offset of 100 the band takes y from 461 to
// 519, while x runs from 11 to 469 with both ends included.
bool OnBand(int x, int y, int offset)
{
    return x >= kBandLeft && x <= kBandRight && y > kBandTop - offset && y < kBandBottom - offset;
}

std::unique_ptr<UILabel> MakePanelLabel(int text, ASpriteFont* font, const CGRect& frame)
{
    std::unique_ptr<UILabel> label(new (NEW_XPR) UILabel());
    if (!label)
        return label;
    label->m_font = font;
    label->m_anchor = UILabel::kAnchorCentred;
    label->m_frame = frame;
    label->setText(XPRcStr::GetNSStringT(text));
    return label;
}
} // namespace

// A null link shows the message panel instead of a page. Links that are too long are logged and
// dropped, and too short ones are dropped silently when flag is kUrlVideo.
void cXPR::openUrl(const char* link, int flag)
{
    if (!link)
    {
        OpenMessagePanel();
        return;
    }
    const size_t length = std::strlen(link);
    // The longest link let through has kLinkSize - 1 bytes, which leaves one for the terminating
    // zero.
    if (length >= kLinkSize)
    {
        LogXPR("link of %zu bytes not opened: longer than %zu", length, kLinkSize - 1);
        return;
    }
    if (flag == kUrlVideo && length < static_cast<size_t>(kShortestVideoLink))
        return;
    nativeMyOpenBrowser(link);
}

// Restarts the slide from offset 0, also when the panel is already open. The labels are made on
// the first opening and reused until Init or the unloading steps free them.
void cXPR::OpenMessagePanel()
{
    m_panelOpen = true;
    m_panelClosing = false;
    m_panelOffset = 0;
    if (!m_panelTitle)
    {
        m_panelTitle = MakePanelLabel(kPanelTitleText, m_fontSubTitle.get(),
                                      CGRect{0, static_cast<float>(kTitleTop - m_panelOffset), 295, 25});
        if (m_panelTitle)
            m_panelTitle->AlignText();
    }
    if (!m_panelText)
        m_panelText = MakePanelLabel(kPanelBodyText, m_fontTitle.get(), CGRect{0, 0, 320, 25});
}

// Moves the panel as well as drawing it, one step per painted frame: up to kPanelSlide, then
// waiting for a release on the band, then down to 0, where it closes. This has to happen here
// because update runs no state while the panel is open.
void cXPR::paintMessagePanel()
{
    if (!m_panelOpen)
        return;
    // Stays false when this call returns before drawing, be it on the closing frame or for want of
    // a sprite.
    m_panelPainted = false;
    int look = kPanelFrame;
    if (!m_panelClosing)
    {
        // Touches are looked at only once the panel has fully risen, so a tap during the slide
        // does not close it.
        if (m_panelOffset < kPanelSlide)
        {
            // The clamp stops the last step from overshooting when kPanelSlide is no multiple of
            // kPanelStep.
            m_panelOffset = std::min(m_panelOffset + kPanelStep, kPanelSlide);
        }
        else if (const TouchPoint* point = m_touchManager ? m_touchManager->getTouchPoint(0) : nullptr)
        {
            if (OnBand(point->currentX, point->currentY, m_panelOffset))
                look = kPanelPressedFrame;
            if (OnBand(point->releaseX, point->releaseY, m_panelOffset))
                m_panelClosing = true;
        }
    }
    else if (m_panelOffset > 0)
    {
        m_panelOffset -= kPanelStep;
        if (m_panelOffset <= 0)
        {
            m_panelOffset = 0;
            // Drops the touch that closed the panel, so the page beneath does not find it when
            // updates resume.
            if (m_touchManager)
                m_touchManager->clearTouchPoints();
            m_panelOpen = false;
            m_panelClosing = false;
            return;
        }
    }
    if (!m_hudSprite)
        return;
    m_hudSprite->PaintFrame(look, 0, kPanelTop - m_panelOffset, 0, 0, 1.f);
    if (m_panelTitle)
    {
        m_panelTitle->m_frame = CGRect{10, static_cast<float>(kTitleTop - m_panelOffset), 300, 25};
        // Half the label's height is taken off so that the title is centred on its line. The frame
        // is set afresh just above, so the shift does not add up over the frames.
        m_panelTitle->m_frame.y -= static_cast<float>(m_panelTitle->getHeight() / 2);
        m_panelTitle->paint();
    }
    if (m_panelText)
    {
        m_panelText->m_frame = CGRect{0, static_cast<float>(kBodyTop - m_panelOffset), 320, 25};
        m_panelText->paint();
    }
    if (m_graphics)
        m_graphics->Flush();
    m_panelPainted = true;
}

} // namespace xpr
