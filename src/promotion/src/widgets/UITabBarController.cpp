/*
 * Switches between the pages of the promotion screen and draws the bar. update looks for a release
 * in the zones that show registered, then swaps the pages and registers the zones afresh; paint
 * uses the resulting m_selectedIndex to highlight one tab.
 */
#include "promotion/src/widgets/UITabBarController.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/touch/TouchManager.h"

namespace xpr
{

void UITabBarController::setViewControllers(UIViewController* a, UIViewController* b, UIViewController* c,
                                            UIViewController* d, UIViewController* e)
{
    m_viewControllers = {a, b, c, d, e};
    show();
}

void UITabBarController::show()
{
    if (!s_xprInstance)
        return;
    if (TouchManager* touches = s_xprInstance->m_touchManager.get())
        for (int i = 0; i < kTabs; ++i)
            touches->addTouchZone(cXPR::kZoneFirstTab + i, 0, kTabWidth * i, kTabY, kTabWidth, kTabHeight);
    s_xprInstance->m_dragActive = false;
}

UIViewController* UITabBarController::selectedViewController() const
{
    // The range check covers all five slots, so an index outside them gives null and not a read
    // past the array.
    return m_selectedIndex >= 0 && m_selectedIndex < kSlots ? m_viewControllers[m_selectedIndex] : nullptr;
}

void UITabBarController::update()
{
    cXPR* controller = s_xprInstance;
    TouchManager* touches = controller ? controller->m_touchManager.get() : nullptr;
    if (!touches)
        return;
    int tab = 0;
    // Stops at the first match; tab equal to kTabs afterwards means that no tab was released on.
    while (tab < kTabs && !touches->isTouchZone(cXPR::kZoneFirstTab + tab, TouchManager::kRelease))
        ++tab;
    if (tab == kTabs)
        return;
    // Has to run before m_selectedIndex changes, because selectedViewController reads it.
    if (UIViewController* old = selectedViewController())
        old->hide();
    m_selectedIndex = tab;
    if (controller->m_gameInfo)
        controller->m_gameInfo->m_visible = false;
    touches->clearTouchPoints();
    // Clearing comes before both show calls, which would otherwise lose the zones they have just
    // registered. The bar registers its own zones first, then the page.
    touches->clearTouchZones();
    show();
    if (UIViewController* page = selectedViewController())
        page->show();
    controller->m_paintedView = nullptr;
}

void UITabBarController::paint()
{
    ASpriteXPR* hud = s_xprInstance ? s_xprInstance->m_hudSprite.get() : nullptr;
    if (!hud)
        return;
    ASpriteFont* font = s_xprInstance->m_fontHud.get();
    // Drawn first so that the tab frame, icons and captions lie on top of it.
    hud->PaintFrame(cXPR::m_TabBG, 0, kBarY, 0, 0, 1.f);
    for (int i = 0; i < kTabs; ++i)
    {
        const UIViewController* view = m_viewControllers[i];
        if (!view)
            continue;
        // Tab 2 starts at x 160, so its icon and caption are placed at 200 and its selected frame
        // at 205.
        const int x = kTabWidth * i;
        if (i == m_selectedIndex)
        {
            hud->PaintFrame(cXPR::m_TabBTN, x + kButtonX, kButtonY, 0, 0, 1.f);
            hud->PaintFrame(view->m_selectedTabIcon, x + kIconX, kIconY, 0, 0, 1.f);
        }
        else
        {
            hud->PaintFrame(view->m_tabIcon, x + kIconX, kIconY, 0, 0, 1.f);
        }
        if (font && view->m_tabTitle)
            font->DrawString(view->m_tabTitle.get(), x + kIconX, kCaptionY, 0, ASpriteFont::kAnchorHCenter);
    }
}

} // namespace xpr
