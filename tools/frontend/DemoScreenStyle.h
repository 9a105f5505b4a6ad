// The look and the navigation pieces shared by the demo front end's screens:
// a full-stage panel per screen in a colour of its own with its name as the
// title, labelled buttons, and buttons that send an FSCommand when their
// "released" animation ends, as the game's movies do.
#pragma once

#include "ScreenMovieWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

constexpr int kDemoStageWidth = 480;  // pixels
constexpr int kDemoStageHeight = 320; // pixels

extern const SwfRgba kDemoTextColour;
extern const SwfRgba kDemoButtonColour;

// A screen: a 480 x 320 panel labelled "show", "hide", "focus_in" and
// "focus_out", with "txtTitle" holding its name.
ScreenClip& DemoScreen(ScreenMovie& movie, const std::string& name);

// A button with "txtLabel" on its plate, labelled "Show", "Hide", "released".
ScreenClip& DemoButton(ScreenClip& parent, const std::string& name, int x, int y, const std::string& label,
                       int width = 200, int height = 36);

// The same button; its "released" animation ends by sending the command.
ScreenClip& DemoCommandButton(ScreenClip& parent, const std::string& name, int x, int y,
                              const std::string& label, const std::string& command,
                              const std::string& argument = "", int width = 200, int height = 36);

// A clip of that size whose plate has the colour.
ScreenClip& DemoPlate(ScreenClip& parent, const std::string& name, int x, int y, int w, int h,
                      SwfRgba colour);

// "btnBack" at the foot of the screen: "PopMenu"; with a parent screen
// "PopToMenu" to it, which also leads back from the screen alone on the
// stack (the screen a race returns to, opened by the rebuilt front end).
ScreenClip& DemoBackButton(ScreenClip& screen, const std::string& parent = "");

// A text field of the demo's look: light text of height - 4 pixels (HTML
// text when html is set).
ScreenClip& DemoField(ScreenClip& parent, const std::string& name, int x, int y, int width, int height = 20,
                      const std::string& text = "", bool html = false);

// The actions that show or hide a child of the clip that runs them.
std::vector<uint8_t> DemoShowChild(const std::string& child, bool visible);

// The actions that show or hide a sibling of the clip that runs them (its
// parent itself for an empty name).
std::vector<uint8_t> DemoShowSibling(const std::string& sibling, bool visible);

// The button's "released" animation runs the actions (in place of any before).
void DemoOnRelease(ScreenClip& button, std::vector<uint8_t> actions);

// A screen with only its title and "btnBack", for screens whose own clips are
// not written yet.
ScreenClip& DemoPlainScreen(ScreenMovie& movie, const std::string& name);

} // namespace tools
