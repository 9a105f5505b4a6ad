// The three pause screens of the in-race menus movie: "PauseMenu" (a
// single-player pause), "PauseMenuOpp" (another player paused a network race;
// the race state writes its message) and "PauseMenuMulti" (the local player
// paused a network race). Which one shows follows the "_root" members the race
// state sets. None of them runs the base screen's focus (no cash texts, no
// music, no achievement pop-up), and a lost focus never clears their focus
// flag.
#pragma once

#include "Menu/AbstractMenu.h"

class PauseMenu : public AbstractMenu
{
public:
    static constexpr const char* kDebugButton = "PauseMenu.btnDebug";

    explicit PauseMenu(const char* clipName);
    ~PauseMenu() override;

    // The debug button shows only while Game::m_bDebugUnlocked is set.
    void GotFocus() override;
    void LostFocus() override {}
};

class PauseMenuOpp : public AbstractMenu
{
public:
    explicit PauseMenuOpp(const char* clipName);
    ~PauseMenuOpp() override;

    void GotFocus() override {}
    void LostFocus() override {}
};

class PauseMenuMulti : public AbstractMenu
{
public:
    explicit PauseMenuMulti(const char* clipName);
    ~PauseMenuMulti() override;

    void GotFocus() override {}
    void LostFocus() override {}
};
