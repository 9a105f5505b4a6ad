// The championship screen of the front end ("ChampionshipMenu"): the base
// screen's texts and commands, nothing of its own.
#pragma once

#include "Menu/AbstractMenu.h"

class ChampionshipMenu : public AbstractMenu
{
public:
    explicit ChampionshipMenu(const char* clipName);
    ~ChampionshipMenu() override;
};
