#include "Menu/frontend/TimeAttackMenu.h"

#include "Menu/frontend/QuickRaceSetup.h"

TimeAttackMenu::TimeAttackMenu(const char* clipName) : CarRenderingMenu(clipName) {}

TimeAttackMenu::~TimeAttackMenu() = default;

void TimeAttackMenu::GotFocus()
{
    CarRenderingMenu::GotFocus();
    QuickRaceSetup::ShowModeCar(*this, false);
}
