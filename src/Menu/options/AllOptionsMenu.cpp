/*
 * Runs its tutorial ahead of the base's Update on every Update call and leaves the rest to
 * AbstractMenu.
 */
#include "Menu/options/AllOptionsMenu.h"

#include "Menu/options/OptionScreens.h"

AllOptionsMenu::AllOptionsMenu(const char* clipName) : AbstractMenu(clipName) {}

AllOptionsMenu::~AllOptionsMenu() = default;

void AllOptionsMenu::Update()
{
    PlayTutorial();
    AbstractMenu::Update();
}

void AllOptionsMenu::PlayTutorial()
{
    OptionScreens::PlayTutorial(*this, OptionScreens::TUTORIAL_OPTIONS);
}
