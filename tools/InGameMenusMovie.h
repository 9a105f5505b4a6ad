// The in-race menus movie ("HudMenus.swf") as a screen movie: its 20 screens
// in the in-race loader's order, with the clips the race's own screens fill:
// the finish bar's pop-ups, the end menu's result pop-ups (ranking rows,
// statistics page, licence results, championship table, the drag area and a
// timeline of three pages), its buttons, the pause screens' buttons and the
// replay bar; the option screens are those of the demo front end
// (tools/OptionScreenClips.h) with an options hub of their own. With commands
// the movie also behaves as the game's does: the
// finish bar opens the end menu when "_root.RaceFinished" is "True" (else the
// pause screen that the "_root" members name), and the buttons send the
// game's FSCommands when released (the end menu's replay button also opens
// the replay bar "ReplayMenu").
#pragma once

#include "ScreenMovieWriter.h"

#include <string>
#include <vector>

namespace tools
{

// The instance names of the screens, in the loader's order.
const std::vector<std::string>& InGameMenuScreenNames();

// The result pop-ups below "EndMenu" ("QuickRacePopup", ...), each with its
// "files" clip.
const std::vector<std::string>& EndMenuPopupNames();

// Frames of a result pop-up's timeline: pages at 0, 59 and 117.
constexpr int kEndMenuPopupFrames = 118;

// The replay bar's time slider ("ReplayMenu.btnTimeSlider"), pixels of the stage.
constexpr int kReplaySliderX = 220;
constexpr int kReplaySliderWidth = 240;

ScreenMovie InGameMenusMovie(bool commands);

} // namespace tools
