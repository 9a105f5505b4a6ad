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

// The screen movies with the clips at the paths of without removed (see
// RemoveClips: "Screen.clip", or a bare name for every clip of it); false
// in *removedAll when a path matched no clip.
std::vector<uint8_t> DemoMainMenuMovie(const std::vector<std::string>& without = {}, bool* removedAll = nullptr);
std::vector<uint8_t> DemoLoadingMovie();
std::vector<uint8_t> DemoRewardsMovie(const std::vector<std::string>& without = {}, bool* removedAll = nullptr);

// The race modes of the loading screen ("_root.loadingMenu.mode" + name).
const std::vector<std::string>& DemoLoadingModes();

} // namespace tools
