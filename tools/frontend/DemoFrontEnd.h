// The demo data's front-end movie ("Main_Menu_REAL.swf") as a screen movie:
// every front-end screen of the main-menu loader under its instance name, the
// title splash's two texts on the root, and the navigation of the game's own
// movies (buttons whose "released" animation ends by sending an FSCommand).
// The screens are written by family, one file each (main menu and profiles,
// quick race, career, garage, options, multiplayer); a family adds its screens
// with the clips their screen classes look up.
#pragma once

#include "ScreenMovieWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// The instance names of the front end's screens, in the loader's order.
const std::vector<std::string>& DemoMainMenuScreens();

ScreenMovie DemoFrontEndMovie();

// The families; each adds its screens to the movie.
void AddDemoMainScreens(ScreenMovie& movie);
void AddDemoQuickRaceScreens(ScreenMovie& movie);
// The brand, car and pre-race aid screens of a race's set-up (written after the quick race's screen).
void AddDemoCarChoiceScreens(ScreenMovie& movie);
// The driving-aid option screen (written after the options hub).
void AddDemoDriveAidsScreen(ScreenMovie& movie);
void AddDemoCareerScreens(ScreenMovie& movie);
// The career map, home, race centre, licence, sub-events and test-centre screens.
void AddDemoCareerHubScreens(ScreenMovie& movie);
void AddDemoGarageScreens(ScreenMovie& movie);
void AddDemoOptionsScreens(ScreenMovie& movie);
void AddDemoMultiplayerScreens(ScreenMovie& movie);

// The Game's on-screen keyboard ("keyboard", hidden) on the lower part of the
// screen, with its 31 keys and its four mode labels.
void DemoKeyboard(ScreenClip& screen);

// The root's cash texts ("CurrentCash.CashTexts"), drawn over every screen;
// its labels "Show" and "Hide" show and hide them.
void AddDemoCashTexts(ScreenMovie& movie);

} // namespace tools
