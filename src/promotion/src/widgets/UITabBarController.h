// The tab bar along the bottom of the promotion screen: four tabs of 80 x 44
// units (touch zones 4 to 7) over the interface sprite's bar, each showing its
// page's icon and caption. A release on a tab brings its page to the front.
// The pages in its slots are borrowed from the controller; slot 4 is always
// empty.
#pragma once

#include "promotion/src/widgets/UIViewController.h"

#include <array>

namespace xpr
{

class UITabBarController : public UIViewController
{
public:
    static constexpr int kSlots = 5;
    static constexpr int kTabs = 4;
    static constexpr int kTabWidth = 80; // tab i spans x 80 i .. 80 i + 80
    static constexpr int kTabY = 436;    // top of the tabs' touch zones
    static constexpr int kTabHeight = 44;
    static constexpr int kBarY = 431;   // the bar's frame (cXPR::m_TabBG) at (0, 431)
    static constexpr int kButtonX = 45; // the selected tab's frame (cXPR::m_TabBTN) at (80 i + 45, 456)
    static constexpr int kButtonY = 456;
    static constexpr int kIconX = 40; // a tab's icon at (80 i + 40, 450)
    static constexpr int kIconY = 450;
    static constexpr int kCaptionY = 467; // its caption centred at (80 i + 40, 467) in the HUD font

    UITabBarController() = default;

    // Fills the five slots (borrowed; null: an empty tab) and shows the bar.
    void setViewControllers(UIViewController* a, UIViewController* b, UIViewController* c,
                            UIViewController* d, UIViewController* e);
    // Registers the zones 4 .. 7 over the four tabs and ends any cover drag.
    void show() override;
    // The page of the selected tab (null for an empty slot).
    UIViewController* selectedViewController() const;
    void hide() override {}
    // On a release on tab i (the first of 0 .. 3 whose zone holds the release
    // position): the old page is hidden, tab i selected, the game information
    // page hidden, the touch points and every zone cleared, the bar and the
    // new page shown, and the controller's painted view cleared (the browse
    // state re-centres the covers). A release on the selected tab shows its
    // page again the same way. Anything else changes nothing.
    void update() override;
    // The bar, then for each tab holding a page: its icon (the selected icon
    // over the tab frame for the selected tab) and its caption in the HUD
    // font, centred. Frames come from the interface sprite; nothing of what
    // the controller lacks is drawn.
    void paint() override;

    std::array<UIViewController*, kSlots> m_viewControllers = {}; // borrowed
    int m_selectedIndex = 0;                                      // 0 .. kTabs - 1
};

} // namespace xpr
