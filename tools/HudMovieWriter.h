// The race HUD movie "Hud_In_Game.swf" as the game's HUD screen expects it:
// the screen "HUD" with its control clips (side buttons, wheel, pedals,
// slider, brakes, gear arrows, the swipe area and the rear-view button, each
// layout a frame label of its group that shows only that layout's clips), the
// speed readout (digit clips with a frame per digit), gear, position, laps,
// the rev gauge, pedal meter and red zone, the times panels, the start
// lights, the notice zone, the wrong-direction warning, the intro and
// licence-test panels with the starting grid's rows, the three game-drawn
// clips, and "FPS" and "Verts" on the root. 480 x 320.
#pragma once

#include "ScreenMovieWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

// Where the controls sit (pixels of the 480 x 320 stage), for the tests that
// touch them.
struct HudLayout
{
    static constexpr int kLeftX = 10, kLeftY = 230, kButton = 70;
    static constexpr int kRightX = 90, kRightY = 230;
    static constexpr int kWheelX = 20, kWheelY = 200, kWheel = 120;
    static constexpr int kAccelX = 400, kAccelY = 220, kAccelW = 70, kAccelH = 90;
    static constexpr int kBrakeX = 320, kBrakeY = 240;
    static constexpr int kBrakeLeftX = 10, kBrakeRightX = 400, kBrakesY = 240;
    static constexpr int kSliderX = 410, kSliderY = 110, kSliderW = 60, kSliderH = 200;
    static constexpr int kGearX = 170, kGearUpY = 230, kGearDownY = 272, kGearW = 40, kGearH = 38;
    static constexpr int kPinchX = 100, kPinchY = 60, kPinchW = 280, kPinchH = 120;
    static constexpr int kRearViewX = 200, kRearViewY = 4, kRearViewW = 80, kRearViewH = 24;
    static constexpr int kHomeX = 440, kHomeY = 4, kHome = 34;
    static constexpr int kTrackX = 380, kTrackY = 40, kTrackW = 90, kTrackH = 70;
    // The speed readout: three digit clips (hundreds, tens, units) kSpeedStep
    // apart, each kSpeedHeight high, in kSpeedColour.
    static constexpr int kSpeedX = 280, kSpeedY = 186, kSpeedStep = 26, kSpeedHeight = 36;
};

// The colour of the speed and gear readouts (0xRRGGBB).
constexpr uint32_t kHudReadoutColour = 0xFFCC00;

constexpr int kHudNeedleFrames = 200; // frames of the rev gauge after its rest frame

ScreenMovie HudInGameMovie();
std::vector<uint8_t> WriteHudInGameMovie();

} // namespace tools
