// The profile deletion screen (state "DeleteMenu"): shows the active slot's
// player name and, on "btnYes", deletes that profile.
#pragma once

#include "Menu/AbstractMenu.h"

class Delete_Menu : public AbstractMenu
{
public:
    explicit Delete_Menu(const char* clipName);
    ~Delete_Menu() override;

    // The active slot's name into "DeleteMenu.txtProfile.txtProfile1"; the
    // base's Show does not run.
    void Show() override;
    // A release over "btnYes" removes the active slot's profile (file, header
    // and loaded data) and writes "NoProfile"; then the base's handling.
    void OnEvent(RenderFX::Event& event) override;
};
