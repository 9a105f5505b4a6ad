// The confirmation screen of a timed run of a time attack ("TimeAttackMenu"):
// the model of the race's car, the mode's title and the player's active car
// on the preview. Create, LostFocus and OnEvent are the car screen's own; the
// movie decides when the screen follows the mode screen.
#pragma once

#include "Menu/CarRenderingMenu.h"

class TimeAttackMenu : public CarRenderingMenu
{
public:
    explicit TimeAttackMenu(const char* clipName = "TimeAttackMenu");
    ~TimeAttackMenu() override;

    void GotFocus() override;
};
