#include "Menu/ChampionshipMenu.h"

ChampionshipMenu::ChampionshipMenu(const char* clipName) : AbstractMenu(clipName) {}

ChampionshipMenu::~ChampionshipMenu() = default;
