// The quick race's car choice: a car screen with the two-finger zoom and nothing of its own
// but its screen name.
#pragma once

#include "Menu/ViewCarMenu.h"

class CarSelectionMenu : public ViewCarMenu
{
public:
    explicit CarSelectionMenu(const char* clipName = "CarSelectionMenu") : ViewCarMenu(clipName) {}
};
