// The base of the promotion module's pages and widgets, in the manner of a
// phone user-interface kit: four operations that do nothing here, and what a
// page shows on its tab of the tab bar (two icon frames of the interface
// sprite and a caption). Positions are in the logical 320 x 480 screen.
// Widgets reach the controller (sprite, fonts, drawing layer, touch manager)
// through s_xprInstance. Renderer thread only.
#pragma once

#include "promotion/src/util/XPRStrings.h"

#include <memory>

namespace xpr
{

class UIViewController
{
public:
    UIViewController() = default;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // Once per update.
    virtual void update() {}
    // Once per frame, into the drawing layer.
    virtual void paint() {}
    // The view leaves the screen.
    virtual void hide() {}
    // The view comes on the screen (widgets register their touch zones here).
    virtual void show() {}
    virtual ~UIViewController() = default;

    // A copy of the caption (null clears it; an allocation failure keeps the
    // old one).
    void setTabTitle(const ACHAR* title);

    int m_tabIcon = 0;                   // frame of the interface sprite on the tab bar
    int m_selectedTabIcon = 0;           // the same while the tab is selected
    std::unique_ptr<ACHAR[]> m_tabTitle; // the tab's caption, owned; null none
};

} // namespace xpr
