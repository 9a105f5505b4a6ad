// The speed-units screen ("SpeedUnitsMenu", in the front end and the in-race
// menus): its switches are the base screen's.
#pragma once

#include "Menu/AbstractMenu.h"

class SpeedUnitsMenu : public AbstractMenu
{
public:
    explicit SpeedUnitsMenu(const char* clipName);
    ~SpeedUnitsMenu() override;

    // The base's slider and switch tracking.
    void OnEvent(RenderFX::Event& event) override;
};
