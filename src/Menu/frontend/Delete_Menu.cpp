#include "Menu/frontend/Delete_Menu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/ProfileName.h"
#include "Menu/frontend/ProfileSlots.h"
#include "career/ProfileManager.h"

#include <cstring>

namespace
{
constexpr const char* kNameField = "DeleteMenu.txtProfile.txtProfile1";
constexpr const char* kYesButton = "btnYes";
} // namespace

Delete_Menu::Delete_Menu(const char* clipName) : AbstractMenu(clipName) {}

Delete_Menu::~Delete_Menu() = default;

void Delete_Menu::Show()
{
    ProfileHeaderInfo header;
    if (g_pProfileManager)
        g_pProfileManager->LoadProfileHeaderInfo(&header, ProfileSlots::ActiveSlot());
    if (m_pOwner)
        m_pOwner->SetText(kNameField, ProfileName::ToUTF8(header.m_name).c_str(), false);
}

void Delete_Menu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::RELEASE && event.name && std::strcmp(event.name, kYesButton) == 0 &&
        g_pProfileManager)
    {
        g_pProfileManager->RemoveProfile(ProfileSlots::ActiveSlot());
        ProfileSlots::WriteNoProfile(m_pOwner);
    }
    AbstractMenu::OnEvent(event);
}
