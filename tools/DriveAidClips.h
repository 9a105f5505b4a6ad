// The clip sets of the two driving-aid screens, added to a screen clip of a
// screen movie: the pre-race preset screen ("DriveAidsFinalMenu" of the front
// end) and the aid option screen ("DriveAidsMenu" of both movies). A slider is
// "btnLeft", a track "btnSlider" holding its knob "Value" (frames 0..100) and
// "btnRight"; a switch is "btnOnOff" with its "SliderOnOff" (frames 2 and 10
// off and on, labels "On", "Off", "TurnedOn", "TurnedOff").
#pragma once

#include "ScreenMovieWriter.h"

namespace tools
{

constexpr int kAidSliderFrames = 101; // frames 0..100 of a slider's "Value"
constexpr int kAidSliderTrack = 200;  // width of a slider's track, pixels
constexpr int kAidSliderKnob = 12;    // width of its knob

// A slider clip named name at x, y of parent: "btnLeft", the track
// "btnSlider" with its knob "Value" and "btnRight".
ScreenClip& AddAidSlider(ScreenClip& parent, const std::string& name, int x, int y);

// "ESPSlider", "BrakesSlider", "BigBox" ("txtNBR1", "txtNBR2",
// "txtDifficulty", "BestLineOnOff" and "TractionOnOff" switches), the preset
// arrows "btnLeftArrow" and "btnRightArrow", and "btnStart" (labelled "Start
// the race"; with commands its release sends "StartGame" "QR_MainMenu").
void AddDriveAidsFinalClips(ScreenClip& screen, bool commands);

// "SliderESP" and "SliderBrake" (each with "txtValue"), the switches
// "OnOffBestLine", "OnOffTractionControl", "OnOffHorizon", "OnOffScreen",
// "Selector2" (arrows and "txtSelectorType"), "UnitsChange" with the switches
// "OnOffpower", "OnOffSpeed", "OnOffWeight" (each with "txtOff", "txtOn") and
// the hidden tutorial "AllTutos.FullTuto" (label "Step1").
void AddDriveAidsOptionClips(ScreenClip& screen);

} // namespace tools
