#include "Menu/frontend/Exit_Menu.h"

#include "Menu/MenuFX.h"
#include "app/AppShell.h"
#include "game/GameText.h"

#include <cstring>

namespace
{
constexpr const char* kQuitButton = "btnExitYes";

struct TextClip
{
    const char* path;
    int text;
};

constexpr TextClip kTexts[] = {
    {"_root.Exit_Menu.ConfirmationPopup.txtQuit", Exit_Menu::kQuitText},
    {"_root.Exit_Menu.TextsQuit.field", Exit_Menu::kQuestionText},
    {"_root.Exit_Menu.TextsQuit.txtYes.Field", Exit_Menu::kYesText},
    {"_root.Exit_Menu.TextsQuit.txtNo.Field", Exit_Menu::kNoText},
};
} // namespace

Exit_Menu::Exit_Menu(const char* clipName) : AbstractMenu(clipName) {}

Exit_Menu::~Exit_Menu() = default;

void Exit_Menu::Create()
{
    AbstractMenu::Create();
    WriteTexts();
}

void Exit_Menu::GotFocus()
{
    WriteTexts();
}

void Exit_Menu::LostFocus() {}

void Exit_Menu::WriteTexts()
{
    if (!m_pOwner)
        return;
    for (const TextClip& t : kTexts)
        m_pOwner->SetText(t.path, GetStringUTF8(t.text).c_str(), false);
}

void Exit_Menu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::RELEASE && event.name && std::strcmp(event.name, kQuitButton) == 0)
    {
        nativeExit();
        return;
    }
    AbstractMenu::OnEvent(event);
}
