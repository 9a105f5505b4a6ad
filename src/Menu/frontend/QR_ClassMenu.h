// The car class of a race ("QR_ClassMenu", reached from the quick race and from
// the career's race centre): one button per class C, B, A, S with its progress
// bar, new-event badge and disabled overlay. A class is open when the profile
// holds its licence and some event of the current category (Game::m_nEventCategory)
// and that licence is not locked. A release over a class button sets the race's
// class (and, while the quick-race screen is stacked, the saved one).
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

class QR_ClassMenu : public AbstractMenu
{
public:
    static constexpr int kClasses = 4;
    static constexpr int kInvitationCategory = 3; // events with new-event badges and tutorials
    static constexpr int kLockedClassText = 67736; // the tutorial of a held licence without open events

    explicit QR_ClassMenu(const char* clipName = "QR_ClassMenu");
    ~QR_ClassMenu() override;

    // The locks, badges, overlays and progress bars from the profile and the
    // event manager (the base's GotFocus is not run).
    void GotFocus() override;
    void OnEvent(RenderFX::Event& event) override;

    // Whether class cls (0..3) is locked for category.
    static bool IsClassLocked(int cls, int category);
    // The class of "btnC_Class".."btnS_Class", -1 for any other name.
    static int ClassOfButton(const char* name);

private:
    void ShowClass(int cls, int category);

    gameswf::weak_ptr<gameswf::character> m_pClip; // the screen's own clip, found at GotFocus
};
