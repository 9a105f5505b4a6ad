#include "Menu/MenuFXState.h"

#include "gameswf/character.h"

#include <cstdio>

MenuFXState::MenuFXState(const char* clipName)
{
    std::snprintf(m_name, sizeof(m_name), "%s", clipName ? clipName : "");
}

MenuFXState::~MenuFXState()
{
    m_character = nullptr;
    m_savedFocus = nullptr;
}

void MenuFXState::Update(int ms)
{
    (void)ms;
    Update();
}

void MenuFXState::UpdateBackground(int ms)
{
    (void)ms;
    UpdateBackground();
}
