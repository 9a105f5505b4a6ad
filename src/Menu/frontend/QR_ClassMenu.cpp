#include "Menu/frontend/QR_ClassMenu.h"

#include "Menu/MenuFX.h"
#include "career/EventManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* const kClassButtons[QR_ClassMenu::kClasses] = {"btnC_Class", "btnB_Class", "btnA_Class",
                                                                    "btnS_Class"};
constexpr int kPathSize = 96;
} // namespace

QR_ClassMenu::QR_ClassMenu(const char* clipName) : AbstractMenu(clipName) {}

QR_ClassMenu::~QR_ClassMenu() = default;

int QR_ClassMenu::ClassOfButton(const char* name)
{
    if (!name)
        return -1;
    for (int c = 0; c < kClasses; ++c)
        if (std::strcmp(name, kClassButtons[c]) == 0)
            return c;
    return -1;
}

bool QR_ClassMenu::IsClassLocked(int cls, int category)
{
    if (!g_pProfileManager || g_pProfileManager->GetLicenseState(cls) == 0)
        return true; // the licence is not held
    return !g_pEventManager || g_pEventManager->GetEventLockOfCategoryAndLicense(category, cls);
}

void QR_ClassMenu::ShowClass(int cls, int category)
{
    MenuFX* movie = m_pOwner;
    gameswf::character* clip = m_pClip.get_ptr();
    const char* button = kClassButtons[cls];
    char path[kPathSize];
    auto find = [&](const char* format) {
        std::snprintf(path, sizeof(path), format, button);
        return movie->Find(path, clip);
    };
    gameswf::character* self = find("%s");
    gameswf::character* badge = find("%s.NewPop");
    gameswf::character* overlay = find("%s_Disabled");
    gameswf::character* progress = find("%s.ProgressionBar");
    const bool held = g_pProfileManager && g_pProfileManager->GetLicenseState(cls) != 0;
    const bool locked = IsClassLocked(cls, category);
    if (held && locked && category == kInvitationCategory)
    {
        std::snprintf(path, sizeof(path), "Tuto%d.TxtTuto.fieldText", cls + 1);
        movie->SetText(movie->Find(path, clip), GetStringUTF8(kLockedClassText).c_str(), false);
    }
    if (locked)
    {
        movie->GotoFrame(badge, 0, false);
        if (overlay)
            overlay->set_visible(true);
        movie->PlayAnim(overlay, "Show", 0);
        movie->SetEnabled(self, false);
        movie->GotoFrame(progress, 0, false);
        return;
    }
    const bool fresh = category == kInvitationCategory && g_pEventManager &&
                       g_pEventManager->GetEventUnlockedOfLicense(cls);
    movie->GotoFrame(badge, fresh ? 1 : 0, false);
    if (overlay)
        overlay->set_visible(false);
    movie->SetEnabled(self, true);
    const int completion =
        g_pEventManager ? g_pEventManager->ComputeCompletionByCategoryAndClass(category, cls) : 0;
    movie->GotoFrame(progress, completion, false);
}

void QR_ClassMenu::GotFocus()
{
    if (!m_pOwner)
        return;
    m_pClip = m_pOwner->Find(GetName());
    if (!m_pClip.get_ptr())
        return;
    const Game* game = g_pMainGameClass;
    const int category = game ? game->m_nEventCategory : 0;
    for (int cls = 0; cls < kClasses; ++cls)
        ShowClass(cls, category);
}

void QR_ClassMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    const int cls = event.type == RenderFX::RELEASE ? ClassOfButton(event.name) : -1;
    if (game && cls >= 0)
    {
        game->m_nRaceClass = cls;
        if (game->m_bHostSetup)
            game->m_nQRClass = cls;
    }
    AbstractMenu::OnEvent(event);
}
