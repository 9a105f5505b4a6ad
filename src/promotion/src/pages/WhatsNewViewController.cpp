/*
 * Runs a page that presents one game at a time, in three types that differ in caption, tab icons,
 * link tag and star. setGame installs the game and restarts its slide show; update then steps
 * changeScreen, which fades screenshots in and out and moves to the next. After that, update deals
 * with back, buy, video and a tap on the picture, in that order. Buy and video work through the
 * flags openBuyLink and openVideoLink, which are raised during painting and used up by the next
 * update.
 */
#include "promotion/src/pages/WhatsNewViewController.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/widgets/UITabBarController.h"

#include <algorithm>

namespace xpr
{

namespace
{

// The same area as kShotFrameRect, so a tap anywhere on the picture counts. The buy and video
// buttons overlap it, which is why update tests them first.
constexpr CGRect kCoverAreaRect = {0.f, 56.f, 320.f, 174.f};
constexpr CGRect kBackRect = {0.f, 5.f, 62.f, 61.f};
constexpr CGRect kHeaderRect = {0.f, 6.f, 320.f, 43.f};
constexpr CGRect kBuyRect = {211.f, 46.f, 103.f, 51.f};
constexpr CGRect kVideoRect = {211.f, 186.f, 103.f, 51.f};
constexpr CGRect kLineRects[2] = {{0.f, 240.f, 320.f, 2.f}, {0.f, 268.f, 320.f, 2.f}};
constexpr CGRect kStarRect = {11.f, 303.f, 116.f, 111.f};
constexpr CGRect kShotFrameRect = {0.f, 56.f, 320.f, 174.f};
constexpr CGRect kLandscapeShotRect = {32.f, 58.f, 256.f, 170.f};
constexpr CGRect kPortraitShotRect = {32.f, 58.f, 130.f, 170.f};
constexpr CGRect kNameRect = {10.f, 238.f, 300.f, 26.f};
constexpr CGRect kTitleRect = {80.f, 1.f, 230.f, 25.f};

// Texts of the interface table: the tab captions, also the titles of the
// selected tabs 1 (text 1) and 2 (text 3); text 10 titles the others.
constexpr int kTextFY = 1;
constexpr int kTextWN = 3;
constexpr int kTextBS = 9;
constexpr int kTextDefaultTitle = 10;

struct TypeLook
{
    int caption; // text of the tab caption
    int icon;    // frames on the tab bar
    int selectedIcon;
};
// Where the player came from, handed to the links and the information page.
constexpr const char* kFrom[3] = {"WN&ctg=INFO", "BS&ctg=INFO", "FY&ctg=INFO"};

// Indexed by m_type, as kFrom is, so both arrays must keep the order of the type values.
constexpr TypeLook kLooks[3] = {
    {kTextWN, cXPR::m_wnTabIcon, cXPR::m_WN_selected},
    {kTextBS, cXPR::m_bsTabIcon, cXPR::m_BS_selected},
    {kTextFY, cXPR::m_fyTabIcon, cXPR::m_FY_selected},
};

// With no sprite or a negative frame the button gets no picture and is a bare touch area, which is
// how the cover area is made.
void InitButton(UIButton& button, ASpriteXPR* sprite, int id, int frame, const CGRect& rect)
{
    if (sprite && frame >= 0)
        button.initWithImage(sprite, frame);
    button.m_id = id;
    button.setFrame(rect);
}

void InitImage(UIImageView& view, ASpriteXPR* sprite, int frame, const CGRect& rect)
{
    if (sprite)
        view.initWithImage(sprite, frame);
    view.m_frame = rect;
}

// The view shows the whole picture of the image.
void ShowPicture(UIImageView& view, UIImage* image)
{
    // Reads the image's size, so the caller must have an image, as ShowShot checks.
    view.m_image = image;
    view.m_source = {0.f, 0.f, static_cast<float>(image->m_width), static_cast<float>(image->m_height)};
}

} // namespace

// The type is clamped because it indexes kLooks and kFrom; a value above the range becomes
// kTypeFY.
WhatsNewViewController::WhatsNewViewController(int type, int unused)
    : m_type(std::clamp(type, static_cast<int>(kTypeWN), static_cast<int>(kTypeFY))), m_unused(unused)
{
    cXPR* xpr = s_xprInstance;
    ASpriteXPR* sprite = xpr ? xpr->m_hudSprite.get() : nullptr;
    ASpriteFont* subTitle = xpr ? xpr->Font(cXPR::kFontSubTitle) : nullptr;
    ASpriteFont* title = xpr ? xpr->Font(cXPR::kFontTitle) : nullptr;

    InitButton(m_coverArea, nullptr, kZoneCoverArea, -1, kCoverAreaRect);
    InitButton(m_back, sprite, cXPR::kZoneBack, cXPR::m_backButtonImage, kBackRect);
    InitImage(m_header, sprite, cXPR::m_header, kHeaderRect);
    InitButton(m_buy, sprite, cXPR::kZoneBuy, cXPR::m_buyButtonImage, kBuyRect);
    m_buy.m_enabled = true;
    m_price.m_anchor = UILabel::kAnchorCentred;
    m_price.m_textColor = kPriceColor;
    m_price.m_font = subTitle;
    // Placed from the buy button, beside the left part of its picture: x 211 + 40 = 251, y 46 +
    // 25.5 - 26 = 45.5, width 103 - 52 = 51.
    m_price.m_frame = {kBuyRect.x + 40.f, kBuyRect.y + kBuyRect.height / 2.f - 26.f, kBuyRect.width - 52.f, 60.f};
    m_price.setText(XPRcStr::GetNSStringT(kNoPriceText));
    InitButton(m_video, sprite, cXPR::kZoneVideo, cXPR::m_videoButtonImage, kVideoRect);
    m_video.m_enabled = true;
    for (size_t i = 0; i < m_lines.size(); ++i)
        InitImage(m_lines[i], sprite, cXPR::m_line, kLineRects[i]);
    InitImage(m_star, sprite, cXPR::m_star, kStarRect);
    InitImage(m_landscapeFrame, sprite, cXPR::m_screenshotBackgroundImage, kShotFrameRect);
    InitImage(m_portraitFrame, sprite, cXPR::m_screenshotBackgroundImageP, kShotFrameRect);
    m_landscapeShot.m_frame = kLandscapeShotRect;
    m_portraitShot.m_frame = kPortraitShotRect;
    m_name.m_anchor = UILabel::kAnchorCentred;
    m_name.m_textColor = 0xFFFFFF;
    m_name.m_font = subTitle;
    m_name.m_frame = kNameRect;
    m_title.m_anchor = UILabel::kAnchorCentred;
    m_title.m_font = title;
    m_title.m_frame = kTitleRect;

    const TypeLook& look = kLooks[m_type];
    setTabTitle(XPRcStr::GetNSStringT(look.caption));
    m_tabIcon = look.icon;
    m_selectedTabIcon = look.selectedIcon;
    changeScreen();
}

// The screenshot views and their frames are not shown again here: changeScreen does that, since
// only the pair that fits the picture's orientation may appear.
void WhatsNewViewController::show()
{
    for (UIImageView& line : m_lines)
        line.m_hidden = false;
    m_header.m_hidden = false;
    m_star.m_hidden = m_type != kTypeBS;
    m_price.show();
    m_buy.m_opacity = 1.f;
    m_video.m_opacity = 1.f;
    for (UIButton* button : {&m_buy, &m_video, &m_back, &m_coverArea})
    {
        button->m_hidden = false;
        button->show();
        button->m_enabled = true;
    }
}

// Buy and video are faded to opacity 0 instead of being marked hidden, so show has to put their
// opacity back to 1.
void WhatsNewViewController::hide()
{
    for (UIImageView* view : {&m_landscapeFrame, &m_portraitFrame, &m_landscapeShot, &m_portraitShot, &m_lines[0],
                              &m_lines[1], &m_header, &m_star})
        view->m_hidden = true;
    m_buy.m_opacity = 0.f;
    m_video.m_opacity = 0.f;
}

// Has an effect on the BS type only.
void WhatsNewViewController::enableBackButton()
{
    if (m_type != kTypeBS)
        return;
    m_back.m_enabled = true;
    m_back.m_opacity = 1.f;
}

// Puts the picture at m_shotIndex into the view for its orientation. Without a game or a picture
// it returns false and leaves both views as they were.
bool WhatsNewViewController::ShowShot()
{
    UIImage* shot = m_game ? m_game->GetScreenshot(m_shotIndex) : nullptr;
    if (!shot)
        return false;
    if (m_game->IsLandscape(m_shotIndex))
        ShowPicture(m_landscapeShot, shot);
    else
    {
        ShowPicture(m_portraitShot, shot);
        // A portrait picture is shown at its own size, replacing the frame set in the constructor;
        // a landscape one is fitted to its fixed frame.
        m_portraitShot.m_frame = {static_cast<float>(kShotX), static_cast<float>(kShotY),
                                  static_cast<float>(shot->m_width), static_cast<float>(shot->m_height)};
    }
    return true;
}

// Switches the page to another game and starts its slide show from the first picture. A null game
// leaves the current one in place; at most the title changes, on tab 1 with an empty FY list.
void WhatsNewViewController::setGame(XPRGame* game)
{
    cXPR* xpr = s_xprInstance;
    if (!game)
    {
        if (xpr && xpr->m_listFYCount == 0 && xpr->m_selectedTab == 1)
            m_title.setText(XPRcStr::GetNSStringT(kTextFY));
        return;
    }
    m_game = game;
    m_shotIndex = 0;
    // Both views start unseen, so the first picture of the new game fades in and does not flash
    // up.
    m_landscapeShot.m_opacity = 0.f;
    m_portraitShot.m_opacity = 0.f;
    // A screenshot that failed to decode leaves both views empty.
    m_landscapeShot.m_image = nullptr;
    m_portraitShot.m_image = nullptr;
    ShowShot();
    // Restarts the slide clock; with the old start time changeScreen could skip the first picture
    // at once.
    m_slideStart = CFAbsoluteTimeGetCurrent();

    // Having no controller counts as English, as does language index 0.
    const bool english = !xpr || xpr->m_languageIndex == 0;
    if (game->GetPrice())
    {
        m_price.setText(game->GetPrice());
        m_price.m_font = xpr ? xpr->Font(cXPR::kFontSubTitle) : nullptr;
    }
    else
    {
        m_price.setText(XPRcStr::GetNSStringT(kNoPriceText));
        // The text for a missing price is translated, and outside English it uses the HUD font; a
        // real price keeps the subtitle font in each language.
        m_price.m_font = xpr ? xpr->Font(english ? cXPR::kFontSubTitle : cXPR::kFontHud) : nullptr;
    }
    m_price.m_textColor = kPriceColor;

    if (!xpr)
        return;
    const int count = xpr->GetGameCount();
    const int index = xpr->GetGameIndex();
    // The name is taken from the controller's current game and not from the argument, so the
    // controller's index should be moved before this call. An index out of range leaves the old
    // name standing.
    XPRGame* current = index >= 0 && index < count ? xpr->GetGameList()[index] : nullptr;
    if (current && current->GetName())
        m_name.setText(current->GetName());
    const int tab = xpr->m_selectedTab;
    m_title.setText(XPRcStr::GetNSStringT(tab == 2 ? kTextWN : tab == 1 ? kTextFY : kTextDefaultTitle));
}

// Does nothing while the controller is unloading, so that no new pictures are loaded on the way
// out.
void WhatsNewViewController::loadScreenshots()
{
    if (s_xprInstance && s_xprInstance->m_state != cXPR::kStateUnloading)
        s_xprInstance->LoadScreenshots();
}

void WhatsNewViewController::openGameInformation()
{
    if (m_game && s_xprInstance)
        s_xprInstance->OpenGameInformation(m_game, kFrom[m_type]);
}

// Returns whichever of the three pages is the painted view, or null when some other view is
// painted.
WhatsNewViewController* WhatsNewViewController::PaintedPage()
{
    cXPR* xpr = s_xprInstance;
    if (!xpr || !xpr->m_paintedView)
        return nullptr;
    for (WhatsNewViewController* page : {xpr->m_pageWN.get(), xpr->m_pageBS.get(), xpr->m_pageFY.get()})
        if (page && page == xpr->m_paintedView)
            return page;
    return nullptr;
}

// Acts on the page being painted, which need not be the object it is called on.
void WhatsNewViewController::openGameInformation2()
{
    if (WhatsNewViewController* page = PaintedPage())
        page->openGameInformation();
}

// Rises from 0 to 1 over the first kFadeSeconds, holds 1, and falls back to 0 over the last: half
// a fade in gives 0.5, and kShotSeconds gives 0. The clamps keep times before the start or past
// the end at 0. The slide must last at least two fades, or the opacity would jump where the two
// parts meet.
float WhatsNewViewController::ShotOpacity(double t)
{
    const double start = kShotSeconds - kFadeSeconds;
    if (t <= start)
        return static_cast<float>(std::min(std::max(t, 0.0), kFadeSeconds) / kFadeSeconds);
    return static_cast<float>(1.0 - std::min(std::max(t - start, 0.0), kFadeSeconds) / kFadeSeconds);
}

void WhatsNewViewController::changeScreen()
{
    if (!m_game)
        return;
    // Frozen, the current picture stays fully visible and the slide show does not move on.
    if (m_freeze)
    {
        m_landscapeShot.m_opacity = 1.f;
        m_portraitShot.m_opacity = 1.f;
        return;
    }
    // Read before the index may advance below, so on the step that changes picture the frames
    // still suit the old one and follow on the next step. The new picture has opacity 0 at that
    // moment.
    const bool landscape = m_game->IsLandscape(m_shotIndex);
    m_landscapeFrame.m_hidden = !landscape;
    m_landscapeShot.m_hidden = !landscape;
    m_portraitFrame.m_hidden = landscape;
    m_portraitShot.m_hidden = landscape;

    double now = CFAbsoluteTimeGetCurrent();
    if (now - m_slideStart > kShotSeconds)
    {
        // After the last of kShots pictures the index wraps to 0.
        m_shotIndex = (m_shotIndex + 1) % kShots;
        m_slideStart = now;
        ShowShot();
    }
    UIImageView& shown = m_game->IsLandscape(m_shotIndex) ? m_landscapeShot : m_portraitShot;
    shown.m_opacity = ShotOpacity(now - m_slideStart);
}

void WhatsNewViewController::update()
{
    const uint32_t nowMs = getCurrTimeMs();
    // Limits how often the fade is worked out. The opacity comes from the time since the slide
    // began, so late or missed steps do not slow it.
    if (nowMs - m_lastStepMs > kStepMs)
    {
        changeScreen();
        m_lastStepMs = nowMs;
    }
    cXPR* xpr = s_xprInstance;
    if (!xpr)
        return;
    // During a drag the buttons are off, so the release that ends it is not taken for a tap.
    const bool free = !xpr->m_dragActive;
    m_back.m_enabled = free;
    m_buy.m_enabled = free;
    m_video.m_enabled = free;

    TouchManager* touches = xpr->m_touchManager.get();
    const auto clearPoints = [touches] {
        if (touches)
            touches->clearTouchPoints();
    };
    // Leaving comes first and returns, so the same release cannot also open a link. m_backPressed
    // works even while the button is disabled.
    if ((m_back.m_enabled && m_back.isFrame(TouchManager::kRelease)) || xpr->m_backPressed)
    {
        xpr->m_backPressed = false;
        clearPoints();
        xpr->setState(cXPR::kStateUnloading);
        return;
    }
    if (openBuyLink)
    {
        if (m_game)
            m_game->OpenBuyLink(kFrom[m_type]);
        // Cleared even when there is no game, so that a request does not linger until a game is
        // set.
        openBuyLink = false;
        clearPoints();
    }
    else if (m_buy.m_enabled && m_buy.isFrame(TouchManager::kRelease))
        return; // the button raises the flag when it is painted
    // Works like buy: on the release update returns with the touch points intact, painting raises
    // the flag, and the next update opens the link.
    if (openVideoLink)
    {
        if (m_game)
            m_game->OpenVideoLink(kFrom[m_type]);
        openVideoLink = false;
        clearPoints();
    }
    else if (m_video.m_enabled && m_video.isFrame(TouchManager::kRelease))
        return;
    if (openBuyLink || openVideoLink)
        return;
    // Tested last because this area lies under the two buttons; a release on either has already
    // returned or had its points cleared.
    if (m_coverArea.m_enabled && m_coverArea.isFrame(TouchManager::kRelease))
    {
        openGameInformation();
        clearPoints();
    }
}

void WhatsNewViewController::paint()
{
    // Each picture is painted before its frame, so the frame lies over the picture's edges. Only
    // the pair chosen by changeScreen is left unhidden.
    m_portraitShot.paint();
    m_portraitFrame.paint();
    m_landscapeShot.paint();
    m_landscapeFrame.paint();
    for (UIImageView& line : m_lines)
        line.paint();
    m_header.paint();
    m_star.paint();
    m_buy.paint();
    // Painted after the buy button so that the price lies on top of it.
    if (m_game)
        m_price.paint();
    m_video.paint();
    m_back.paint();
    m_name.paint();
    m_title.paint();
    cXPR* xpr = s_xprInstance;
    // The rank is a sprite frame chosen by index, so index 2 paints kRankFrame + 2. The range
    // check keeps an unset or too large index from picking a frame outside the rank pictures.
    if (m_type == kTypeBS && xpr && xpr->m_hudSprite && xpr->m_wantedShotsIndex >= 0 &&
        xpr->m_wantedShotsIndex < cXPR::kRankFrames)
        xpr->m_hudSprite->PaintFrame(cXPR::kRankFrame + xpr->m_wantedShotsIndex, kRankX, kRankY, 0, 0, 1.f);
}

} // namespace xpr
