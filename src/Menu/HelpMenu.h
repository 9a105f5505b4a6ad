// The help screen ("HelpMenu", in the front end and the in-race menus): the
// base screen's texts and commands.
#pragma once

#include "Menu/AbstractMenu.h"

class HelpMenu : public AbstractMenu
{
public:
    explicit HelpMenu(const char* clipName);
    ~HelpMenu() override;

    // The base's slider and switch tracking.
    void OnEvent(RenderFX::Event& event) override;
};
