// The confirmation screen of a time attack against a recorded ghost
// ("GhostTypeMenu"): brand and model of the race's car, the mode's title and
// the player's active car on the preview. Create, LostFocus and OnEvent are the car screen's own; the
// movie decides when the screen follows the mode screen.
#pragma once

#include "Menu/CarRenderingMenu.h"

class GhostTypeMenu : public CarRenderingMenu
{
public:
    explicit GhostTypeMenu(const char* clipName = "GhostTypeMenu");
    ~GhostTypeMenu() override;

    void GotFocus() override;
};
