// The game information page: one game's icon, name, rating, price, buy and
// video buttons and its description with a screenshot. The controller shows
// it in place of the tab page while m_visible is set; the tab bar hides it
// when another tab is chosen.
#pragma once

#include "promotion/src/widgets/UIViewController.h"

namespace xpr
{

class cGameInformation : public UIViewController
{
public:
    bool m_visible = false; // shown in place of the tab page
};

} // namespace xpr
