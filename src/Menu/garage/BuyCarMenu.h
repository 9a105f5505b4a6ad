// The car shop's car choice: a car screen with the two-finger zoom and nothing of its own
// but its screen name.
#pragma once

#include "Menu/ViewCarMenu.h"

class BuyCarMenu : public ViewCarMenu
{
public:
    explicit BuyCarMenu(const char* clipName = "BuyCarMenu") : ViewCarMenu(clipName) {}
};
