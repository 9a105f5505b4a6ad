/*
 * Shows four licence classes as open or closed and records the one the player picks. IsClassOpen
 * decides from the profile manager's licence states; GotFocus applies the answer to each class's
 * overlay, button and progress bar. OnEvent stores the released button's class in the game before
 * the base handles the event.
 */
#include "Menu/career/LicenseClassMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "gameswf/character.h"

#include <cstdio>

using namespace CareerScreens;

namespace
{
constexpr const char* kButtons[LicenseClassMenu::kClasses] = {"btnC_Class", "btnB_Class", "btnA_Class",
                                                              "btnS_Class"};
} // namespace

LicenseClassMenu::LicenseClassMenu(const char* clipName) : AbstractMenu(clipName) {}

LicenseClassMenu::~LicenseClassMenu() = default;

bool LicenseClassMenu::IsClassOpen(int cls)
{
    if (cls == 0)
        return true;
    // Only the licence directly below counts: class 2 asks for state 1 and does not look at state
    // 0. Without a profile manager class 0 alone is open.
    return cls > 0 && cls < kClasses && g_pProfileManager && g_pProfileManager->GetLicenseState(cls - 1) != 0;
}

void LicenseClassMenu::GotFocus()
{
    m_pClip = m_pOwner ? m_pOwner->Find(m_name) : nullptr;
    gameswf::character* clip = m_pClip.get_ptr();
    // Past this check m_pOwner is known to be set, since the clip could only come from it.
    if (!clip)
        return;
    char path[64];
    for (int cls = 0; cls < kClasses; ++cls)
    {
        const bool open = IsClassOpen(cls);
        std::snprintf(path, sizeof(path), "%s_Disabled", kButtons[cls]);
        if (gameswf::character* overlay = m_pOwner->Find(path, clip))
        {
            overlay->set_visible(!open);
            if (!open)
                m_pOwner->GotoFrame(overlay, "Show", true);
        }
        if (gameswf::character* button = m_pOwner->Find(kButtons[cls], clip))
            m_pOwner->SetEnabled(button, open);
        std::snprintf(path, sizeof(path), "%s.ProgressionBar", kButtons[cls]);
        // A closed class has its bar at frame 0, whatever progress the profile holds for it.
        const int progress = open && g_pProfileManager ? g_pProfileManager->GetLicenseProgression(cls) : 0;
        GotoFrame(m_pOwner, clip, path, progress);
    }
}

void LicenseClassMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::RELEASE)
        if (Game* game = g_pMainGameClass)
            for (int cls = 0; cls < kClasses; ++cls)
                if (Named(event, kButtons[cls]))
                    game->m_nRaceClass = cls;
    AbstractMenu::OnEvent(event);
}
