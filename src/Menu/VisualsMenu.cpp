#include "Menu/VisualsMenu.h"

VisualsMenu::VisualsMenu(const char* clipName) : AbstractMenu(clipName) {}

VisualsMenu::~VisualsMenu() = default;

void VisualsMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
}
