/*
 * Help screen that adds no behaviour, forwarding its events to AbstractMenu.
 */
#include "Menu/HelpMenu.h"

HelpMenu::HelpMenu(const char* clipName) : AbstractMenu(clipName) {}

HelpMenu::~HelpMenu() = default;

void HelpMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
}
