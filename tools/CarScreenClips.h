// The clip sets of the car screens, added to a screen of a screen movie: the
// single-car set (the preview clip, its garage backdrop clip, the turntable's
// drag area, the fade layer, the stock colour buttons and the primary colour
// swatch) and the multi-car set (the "CarDisplay" timeline of 200 frames with
// the seven car crops and their locks, the brand logo, the specification
// sheet, the carousel's drag area and its four arrows).
#pragma once

#include "ScreenMovieWriter.h"

#include <string>

namespace tools
{

constexpr int kCarDisplayFrames = 200;
constexpr int kFadeLayerFrames = 101; // frames 0..100 of "FadeLayer"

struct SingleCarClips
{
    std::string preview = "CarRail"; // "CarRail", "CarModel" or "CarStatic"
    int x = 40, y = 40, width = 400, height = 220; // pixels of the preview and its backdrop
    bool stockColors = false; // "StockColors" and "btnStockColor1".."btnStockColor8" with their "StockColor"
    bool primaryColor = false; // "btnPrimaryColor" (label "Clicked") with its swatch "PrimaryColor"
};

// Adds the single-car set below screen; returns the preview clip.
ScreenClip& AddSingleCarClips(ScreenClip& screen, const SingleCarClips& spec = SingleCarClips());

// Adds "CarDisplay" below screen; returns it. Crop N (1..7) is "CarStatic_N"
// with "RenderCrop" and a hidden "Lock", 160 x 120 pixels at x = 160 (N - 3)
// of the display (crop 4 in the middle of a 480-pixel stage); the crops'
// horizontal extents are "CarClipsAll.CarClipN". "txtCarClass" is a clip
// with the class frames ("CClass".."SClass") and its text in "Field".
ScreenClip& AddMultiCarClips(ScreenClip& screen);

} // namespace tools
