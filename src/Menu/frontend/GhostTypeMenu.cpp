#include "Menu/frontend/GhostTypeMenu.h"

#include "Menu/frontend/QuickRaceSetup.h"

GhostTypeMenu::GhostTypeMenu(const char* clipName) : CarRenderingMenu(clipName) {}

GhostTypeMenu::~GhostTypeMenu() = default;

void GhostTypeMenu::GotFocus()
{
    CarRenderingMenu::GotFocus();
    QuickRaceSetup::ShowModeCar(*this, true);
}
