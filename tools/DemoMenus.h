// The demo data's Flash movies: the front end ("Main_Menu_REAL.swf", written
// from the screen movie of frontend/DemoFrontEnd), the loading screen
// ("LoadingMenu.swf") with the general tips and the four race modes, and the
// reward screens ("RewardsMenu.swf", written from the screen movie of
// frontend/DemoRewardScreens). The race HUD's movie and the in-race menus
// ("HudMenus.swf") have their own writers (HudMovieWriter, InGameMenusMovie).
#pragma once

#include "frontend/DemoFrontEnd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

std::vector<uint8_t> DemoMainMenuMovie();
std::vector<uint8_t> DemoLoadingMovie();
std::vector<uint8_t> DemoRewardsMovie();

// The race modes of the loading screen ("_root.loadingMenu.mode" + name).
const std::vector<std::string>& DemoLoadingModes();

} // namespace tools
