// The licence classes ("LicenseClassMenu"): C, B, A and S, each open once the
// licence below it is held (C always), with the progress of its own licence;
// a class chosen becomes Game::m_nRaceClass, whose tests the licence screen
// then lists.
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

class LicenseClassMenu : public AbstractMenu
{
public:
    static constexpr int kClasses = 4;

    explicit LicenseClassMenu(const char* clipName = "LicenseClassMenu");
    ~LicenseClassMenu() override;

    // The classes' buttons, overlays and progress bars (the base's GotFocus is not run).
    void GotFocus() override;
    // Releases of the class buttons; then the base.
    void OnEvent(RenderFX::Event& event) override;

    // Whether class 0..3 is open: C always, the others once the licence below is held.
    static bool IsClassOpen(int cls);

private:
    gameswf::weak_ptr<gameswf::character> m_pClip; // the screen's clip "LicenseClassMenu"
};
