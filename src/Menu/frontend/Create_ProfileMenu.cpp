#include "Menu/frontend/Create_ProfileMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/ProfileSlots.h"
#include "app/AppLog.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"

#include <cstring>

namespace
{
constexpr const char* kAcceptButton = "btnAccept";
constexpr const char* kNameField = "Create_ProfileMenu.Profile_name.FPSText";
constexpr int kTypedTextSize = TextKeyboardState::kTextSize * 2; // UTF-8 of the keyboard's Latin-1 text

// The slot a new profile goes to: the active one when empty, else the first
// empty one; -1 when every slot holds a profile.
int SlotForNewProfile(ProfileManager& profiles)
{
    const int active = ProfileSlots::ActiveSlot();
    if (profiles.IsProfileSlotEmpty(active))
        return active;
    for (int slot = 0; slot < ProfileSlots::kSlots; ++slot)
        if (profiles.IsProfileSlotEmpty(slot))
            return slot;
    return -1;
}
} // namespace

Create_ProfileMenu::Create_ProfileMenu(const char* clipName) : AbstractMenu(clipName) {}

Create_ProfileMenu::~Create_ProfileMenu() = default;

void Create_ProfileMenu::GotFocus()
{
    if (Game* game = g_pMainGameClass)
    {
        game->Reset_Game_Keyboard();
        game->Show_Game_Keyboard(true);
    }
    ProfileName::Copy(m_profileName, nullptr);
}

void Create_ProfileMenu::LostFocus()
{
    AbstractMenu::LostFocus();
    if (Game* game = g_pMainGameClass)
        game->Reset_Game_Keyboard();
    ProfileName::Copy(m_profileName, nullptr);
}

void Create_ProfileMenu::CopyTypedName()
{
    const Game* game = g_pMainGameClass;
    ProfileName::CopyBytes(m_profileName, game ? game->m_keyboard.text : nullptr);
}

void Create_ProfileMenu::Update()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->Step_Game_Keyboard();
    CopyTypedName();
    if (!m_pOwner)
        return;
    char typed[kTypedTextSize];
    game->get_Game_Keyboard_text_UTF8(typed, sizeof(typed));
    m_pOwner->SetText(kNameField, typed, false);
    m_pOwner->SetVisible(kAcceptButton, ProfileName::IsValid(m_profileName));
}

void Create_ProfileMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    if (event.type == RenderFX::RELEASE && game)
    {
        appPrint("key pressed -------->%s", event.name ? event.name : "");
        const bool accept = event.name && std::strcmp(event.name, kAcceptButton) == 0;
        if (game->m_keyboard.shown)
            game->Handle_Game_Keyboard(event);
        else if (!accept)
            game->Show_Game_Keyboard(true);
        if (accept)
            Accept();
    }
    AbstractMenu::OnEvent(event);
}

void Create_ProfileMenu::Accept()
{
    CopyTypedName();
    if (!ProfileName::IsValid(m_profileName))
        ProfileName::Copy(m_profileName, GetStringShort(kDefaultNameText));
    ProfileManager* profiles = g_pProfileManager;
    if (!profiles)
        return;
    const int active = ProfileSlots::ActiveSlot();
    const int slot = SlotForNewProfile(*profiles);
    if (slot < 0)
    {
        appPrint("no profile is created: every profile slot holds one (slot %d is active)", active + 1);
        return;
    }
    if (slot != active)
        appPrint("profile slot %d holds a profile: the new one goes to slot %d", active + 1, slot + 1);
    if (!profiles->CreateNewProfile(m_profileName, slot))
        return; // the profile manager logged what could not be written
    if (g_pTrackManager)
        m_nCrtTrackSelection = g_pTrackManager->GetNextSortedTrack(-1, true);
}
