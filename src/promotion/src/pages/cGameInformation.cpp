/*
 * Shows one game in a fixed header area with a scrolling description below. setGame lays
 * everything out from the game's data and has to run before show, which registers the scroll zone
 * from the description's frame. After that update turns touches into drags, flings, links or the
 * way back, and paint draws the result. Dragging and flinging both go through MoveDescription,
 * which keeps the text inside its limits and the screenshot attached to it. The game is borrowed
 * and must outlive its time on the page.
 */
#include "promotion/src/pages/cGameInformation.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/XPRPageTexts.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/widgets/UITabBarController.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace xpr
{
namespace
{
constexpr float kReflectionAlpha = 0.4f;
constexpr CGRect kNameRect = {90, 72, 200, 48};
constexpr CGRect kFullDescription = {10, 165, 280, 250};
constexpr CGRect kDemoDescription = {10, 160, 280, 250};
constexpr CGRect kDescriptionClip = {12, 160, 310, 270};

void SetLabel(UILabel& label, ASpriteFont* font, const CGRect& frame, uint32_t color, int anchor = 0)
{
    label.m_font = font;
    label.m_frame = frame;
    label.m_textColor = color;
    label.m_anchor = anchor;
}

void SetView(UIImageView& view, ASpriteXPR* sprite, int frame, const CGRect& rect, bool visible)
{
    view.initWithImage(sprite, frame);
    view.m_frame = rect;
    view.m_hidden = !visible;
    view.m_opacity = 1.f;
}

void SetButton(UIButton& button, ASpriteXPR* sprite, int id, int frame, const CGRect& rect)
{
    SetView(button, sprite, frame, rect, true);
    button.m_id = id;
}

// The label's text, or none (a missing text leaves nothing of the last game).
void ReplaceText(UILabel& label, const ACHAR* text)
{
    label.m_text.reset();
    label.setText(text);
}
// Opens one of the game's links (none without a game), clears the touch
// points and the button's request.
void OpenLink(XPRGame* game, void (XPRGame::*link)(const char*), const char* from, TouchManager& touches,
              bool& request)
{
    if (game)
        (game->*link)(from);
    // Done even without a game, so that a request is used up once and does not come back at the
    // next update.
    touches.clearTouchPoints();
    request = false;
}
} // namespace

cGameInformation::cGameInformation()
{
    cXPR* controller = s_xprInstance;
    ASpriteXPR* hud = controller ? controller->m_hudSprite.get() : nullptr;
    ASpriteFont* title = controller ? controller->m_fontTitle.get() : nullptr;
    ASpriteFont* subTitle = controller ? controller->m_fontSubTitle.get() : nullptr;
    ASpriteFont* info = controller ? controller->m_fontInfo.get() : nullptr;
    setFrom(kFromCatalogue);

    SetLabel(m_title, title, {80, 1, 230, 25}, 0xFFFFFF, UILabel::kAnchorCentred);
    m_title.setText(XPRcStr::GetNSStringT(kTitleText));
    SetView(m_header, hud, cXPR::m_header, {0, 6, 320, 43}, true);
    SetButton(m_back, hud, cXPR::kZoneBack, cXPR::m_backButtonImage, {0, 5, 62, 61});

    // Icon, reflection and screenshot have no image yet and stay hidden until setGame supplies
    // one.
    SetView(m_icon, nullptr, 0, {10, 70, 63, 63}, false);
    SetView(m_reflection, nullptr, 0, {10, 122, 63, 31}, false);
    // The lower half of a 63 pixel high icon, flipped, so that the row nearest the icon's bottom
    // edge comes first; the corner alphas fade it from 0.4 to nothing.
    m_reflection.m_source = {0, 31, 63, 31};
    m_reflection.m_flags = UIImageView::kFlipVertical;
    m_reflection.m_vertexColorsOn = true;
    for (int corner = 0; corner < 4; ++corner)
        m_reflection.m_vertexColors[corner].alpha =
            corner < 2 ? kReflectionAlpha : 0.f; // top edge, bottom edge

    for (size_t i = 0; i < m_stars.size(); ++i)
        SetView(m_stars[i], hud, cXPR::m_ratingStar[cXPR::kStarEmpty],
                {static_cast<float>(92 + 18 * i), 90, 15, 14}, true);
    SetLabel(m_name, subTitle, kNameRect, 0x000000);
    SetLabel(m_count, info, {190, 95, 100, 20}, kPageTextRed);
    SetButton(m_buy, hud, cXPR::kZoneBuy, cXPR::m_buyButtonImage, {198, 107, 103, 51});
    SetButton(m_video, hud, cXPR::kZoneVideo, cXPR::m_videoButtonImage, {85, 107, 103, 51});
    // Read only after SetButton has placed the button, because the price is positioned from it: x
    // 198 + 39 = 237, y 107 + 25.5 - 26 = 106.5, width 103 - 51 = 52.
    const CGRect& buy = m_buy.m_frame;
    SetLabel(m_price, subTitle, {buy.x + 39, buy.y + buy.height / 2 - 26, buy.width - 51, 60}, kPageTextRed,
             UILabel::kAnchorCentred);
    m_price.setText(XPRcStr::GetNSStringT(kTextNoPrice));
    SetLabel(m_description, info, {7, 165, 310, 250}, 0x000000);
    m_description.m_clipping = true;
    m_description.m_clipRect = kDescriptionClip;
    SetView(m_screenshot, nullptr, 0, {}, false);
}

void cGameInformation::setFrom(const char* from)
{
    // Cuts to 31 characters and always ends with a zero; null becomes an empty text.
    std::snprintf(m_from, sizeof(m_from), "%s", from ? from : "");
}

void cGameInformation::setGame(XPRGame* game)
{
    if (!game)
        return;
    // Asked once and used for every field below, so that one page never mixes texts of the demo
    // with those of the full version.
    const bool demo = CatalogShowsDemos();
    m_game = game;
    m_showsDemo = demo;
    m_ratingHidden = game->m_hideRating;

    const int rating = demo ? game->m_demoRating : game->m_rating;
    for (size_t i = 0; i < m_stars.size(); ++i)
    {
        m_stars[i].m_frameIndex = StarFrame(rating, static_cast<int>(i) + 1);
        m_stars[i].m_hidden = m_ratingHidden;
    }

    // The frame goes back to its full rectangle first, since the name's y is reduced below;
    // without this each new game would push the name further up. The height is known only after
    // AlignText has wrapped the text: a height of 20 puts the name at y 72 - 20 = 52.
    m_name.m_frame = kNameRect;
    ReplaceText(m_name, demo ? game->GetDemoTitle() : game->GetName());
    m_name.AlignText();
    m_name.m_frame.y -= static_cast<float>(m_name.getHeight());

    m_count.m_text = CountText(demo ? game->m_demoCount : game->m_count);

    SetPriceText(m_price, demo ? game->GetDemoPrice() : game->GetPrice());
    m_price.m_textColor = kPageTextRed;

    // Assigning the frame also undoes any scrolling left from the game before.
    m_description.m_frame = demo ? kDemoDescription : kFullDescription;
    ReplaceText(m_description, demo ? game->GetDemoDescription() : game->GetDescription());
    m_description.AlignText();
    m_textHeight = m_description.getHeight();
    m_description.m_clipping = true;
    m_description.m_clipRect = kDescriptionClip;

    UIImage* icon = demo ? game->GetDemoIcon() : game->GetIcon();
    m_icon.m_image = icon;
    m_reflection.m_image = icon;
    m_icon.m_source = {0, 0, static_cast<float>(icon ? icon->m_width : 0),
                       static_cast<float>(icon ? icon->m_height : 0)};
    m_icon.m_hidden = m_reflection.m_hidden = icon == nullptr;
    m_icon.m_opacity = m_reflection.m_opacity = 1.f;

    // Screenshots are loaded separately from the other resources, so this is null until they are
    // there, and the view then stays hidden. Its size is taken here, which means that loading has
    // to happen before setGame.
    UIImage* shot = game->GetScreenshot(0);
    m_screenshot.m_image = shot;
    m_screenshot.m_hidden = shot == nullptr;
    m_screenshot.m_opacity = 1.f;
    const float shotWidth = static_cast<float>(shot ? shot->m_width : 0);
    const float shotHeight = static_cast<float>(shot ? shot->m_height : 0);
    m_screenshot.m_source = {0, 0, shotWidth, shotHeight};
    // Centred on x 160, so a shot 200 wide starts at 60. With the description at y 165 and a text
    // height of 300 its top is at 165 + 300 + 25 = 490, and MoveDescription keeps that distance.
    m_screenshot.m_frame = {160 - shotWidth / 2,
                            m_description.m_frame.y + static_cast<float>(m_textHeight + kShotGap), shotWidth,
                            shotHeight};
}

void cGameInformation::show()
{
    cXPR* controller = s_xprInstance;
    TouchManager* touches = controller ? controller->m_touchManager.get() : nullptr;
    for (UIButton* button : {&m_back, &m_buy, &m_video})
    {
        button->m_hidden = false;
        button->m_enabled = true;
        button->show();
    }
    m_icon.m_opacity = 1.f;
    // The zone covers the full height of 480, not just the text, so update itself has to turn down
    // presses that start above the description.
    if (touches)
        touches->addTouchZone(cXPR::kZoneInfoScroll, 0, static_cast<int>(m_description.m_frame.x), 0,
                              static_cast<int>(m_description.m_frame.width), 480);
}

// For a text height of 300 this gives 165 - 300 + 50 = -85 with a wide screenshot and 165 - 300 -
// 30 = -165 with a narrow one or none.
int cGameInformation::DescriptionLowest() const
{
    const int extra = m_screenshot.m_image && m_screenshot.m_image->m_width >= kNarrowShot ? kWideShotExtra
                                                                                           : kNarrowShotExtra;
    return m_descriptionTop - m_textHeight + extra;
}

void cGameInformation::MoveDescription(int dy)
{
    // The upper bound is applied last and therefore wins when the limits cross: a text 20 high
    // with a wide screenshot has a lowest y of 195, yet the description stays at 165.
    const int y = std::min(std::max(static_cast<int>(m_description.m_frame.y) + dy, DescriptionLowest()),
                           m_descriptionTop);
    m_description.m_frame.y = static_cast<float>(y);
    m_screenshot.m_frame.y = static_cast<float>(y + m_textHeight + kShotGap);
}

void cGameInformation::update()
{
    cXPR* controller = s_xprInstance;
    TouchManager* touches = controller ? controller->m_touchManager.get() : nullptr;
    if (!touches || controller->m_panelOpen)
        return;
    // A running fling advances before the touches are read, and its steps obey the same limits as
    // a drag.
    const uint32_t now = getCurrTimeMs();
    if (const int step = m_fling.Step(now))
        MoveDescription(step);

    const TouchPoint* point = touches->getTouchPoint(0);
    // No press position means the finger is gone, so the next press may be looked at again.
    if (point->pressY == TouchManager::kNone)
        m_pressHandled = false;
    // The end of a drag is tested before its continuation. The touch points are cleared before the
    // buttons are enabled again below, so that the release ending a drag is not left for a button
    // under the finger.
    if (m_tracking && touches->isTouchZone(cXPR::kZoneInfoScroll, TouchManager::kRelease))
    {
        m_tracking = false;
        touches->clearTouchPoints();
        m_fling.Release(kFlingMs, now);
    }
    else if (m_tracking && touches->isTouchZone(cXPR::kZoneInfoScroll, TouchManager::kPrevious))
    {
        // Only the movement since the last update counts: from 300 to 280 is -20 and moves the
        // text up by 20. The fling is given the finger's own movement, not what the limits leave
        // of it.
        const int dy = point->currentY - m_lastY;
        m_fling.Track(dy);
        MoveDescription(dy);
        m_lastY = point->currentY;
    }
    else if (!m_pressHandled && touches->isTouchZone(cXPR::kZoneInfoScroll, TouchManager::kPress))
    {
        // Marked even when the press is too high to start a drag, so each press is judged once.
        m_pressHandled = true;
        if (point->pressY >= kDescriptionTop)
        {
            // A new drag takes over from whatever the last one left in the fling.
            m_fling.Reset();
            m_tracking = true;
            m_lastY = point->pressY;
        }
    }
    m_back.m_enabled = m_buy.m_enabled = m_video.m_enabled = !m_tracking;

    // The controller's back request works even during a drag, unlike the button, and is reset so
    // that it acts once.
    if ((m_back.m_enabled && m_back.isFrame(TouchManager::kRelease)) || controller->m_backPressed)
    {
        controller->m_backPressed = false;
        m_visible = false;
        // Points and zones go before the tab bar and page are shown; clearing afterwards would
        // wipe the zones these register.
        touches->clearTouchPoints();
        touches->clearTouchZones();
        UIViewController* page = controller->m_tabBar ? controller->m_tabBar->selectedViewController()
                                                      : controller->m_selectedView;
        controller->m_paintedView = page;
        if (controller->m_tabBar)
            controller->m_tabBar->show();
        if (page)
            page->show();
        // The page has been left, so link requests must not be handled in this pass.
        return;
    }
    if (openBuyLink)
        OpenLink(m_game, &XPRGame::OpenBuyLink, m_from, *touches, openBuyLink);
    else if (m_buy.m_enabled && m_buy.isFrame(TouchManager::kRelease))
        return;
    if (openVideoLink)
        OpenLink(m_game, &XPRGame::OpenVideoLink, m_from, *touches, openVideoLink);
}

void cGameInformation::paint()
{
    cXPR* controller = s_xprInstance;
    if (!controller)
        return;
    m_header.paint();
    m_back.paint();
    m_title.paint();
    // setGame hides the stars themselves but not the count, which only this test keeps off the
    // page.
    if (!m_ratingHidden)
    {
        for (UIImageView& star : m_stars)
            star.paint();
        m_count.paint();
    }
    m_icon.paint();
    m_reflection.paint();
    m_name.paint();
    m_buy.paint();
    m_price.paint();
    m_video.paint();
    // Sprites painted so far are flushed before the scissor is switched on, or they would be drawn
    // under it.
    if (controller->m_graphics)
        controller->m_graphics->Flush();
    glEnable(GL_SCISSOR_TEST);
    // The test on the width scale avoids a division by zero.
    glScissor(0, 0, SCREEN_WIDTH_SCALE > 0 ? SCREEN_HEIGHT_SCALE * 480 / SCREEN_WIDTH_SCALE : 0,
              SCREEN_WIDTH_SCALE);
    m_description.paint();
    if (controller->m_graphics)
        controller->m_graphics->Flush();
    m_screenshot.paint();
    // Must come before the scissor is switched off, so that the screenshot is still cut by the
    // band.
    if (controller->m_graphics)
        controller->m_graphics->Flush();
    glDisable(GL_SCISSOR_TEST);
    glScissor(0, 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
}

} // namespace xpr
