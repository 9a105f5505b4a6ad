// The visuals screen ("VisualsMenu", in the front end and the in-race menus):
// its switches are the base screen's.
#pragma once

#include "Menu/AbstractMenu.h"

class VisualsMenu : public AbstractMenu
{
public:
    explicit VisualsMenu(const char* clipName);
    ~VisualsMenu() override;

    // The base's slider and switch tracking.
    void OnEvent(RenderFX::Event& event) override;
};
