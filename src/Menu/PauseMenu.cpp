#include "Menu/PauseMenu.h"

#include "game/Game.h"

PauseMenu::PauseMenu(const char* clipName) : AbstractMenu(clipName) {}

PauseMenu::~PauseMenu() = default;

void PauseMenu::GotFocus()
{
    const Game* game = g_pMainGameClass;
    if (m_pOwner)
        m_pOwner->SetVisible(kDebugButton, game && game->m_bDebugUnlocked);
}

PauseMenuOpp::PauseMenuOpp(const char* clipName) : AbstractMenu(clipName) {}

PauseMenuOpp::~PauseMenuOpp() = default;

PauseMenuMulti::PauseMenuMulti(const char* clipName) : AbstractMenu(clipName) {}

PauseMenuMulti::~PauseMenuMulti() = default;
