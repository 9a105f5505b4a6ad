#include "Menu/SpeedUnitsMenu.h"

SpeedUnitsMenu::SpeedUnitsMenu(const char* clipName) : AbstractMenu(clipName) {}

SpeedUnitsMenu::~SpeedUnitsMenu() = default;

void SpeedUnitsMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
}
