// The garage's car choice: a car screen with the two-finger zoom and nothing of its own
// but its screen name.
#pragma once

#include "Menu/ViewCarMenu.h"

class GarageCarSelectionMenu : public ViewCarMenu
{
public:
    explicit GarageCarSelectionMenu(const char* clipName = "GarageCarSelectionMenu") : ViewCarMenu(clipName) {}
};
