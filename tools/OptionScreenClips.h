// The option screens as both the demo front end and the in-race menus movie
// hold them: each adds its screen (a panel of the demo's look with its title
// and "btnBack") to a screen movie with every clip its screen class looks up.
// A label the screen class sends a clip to shows itself: a display clip holds
// one text per label and shows the one of its current label.
#pragma once

#include "ScreenMovieWriter.h"

#include <string>
#include <vector>

namespace tools
{

constexpr int kOptionSliderFrames = 101; // frames 0..100 of a slider's "Value"

// "<state>.AllTutos.FullTuto": hidden until its "Step1" shows its text.
void AddOptionTutorial(ScreenClip& screen);

// "MasterSlider", "MusicSlider", "SoundsSlider" (each "btnLeft", "btnSlider"
// with its "Value" knob, "btnRight", "txtValue"), "AllTabs" (label
// "Throttle"), and the player: "btnThrottleTab", "TabSmall2" and "TabBig2"
// holding the play and collection buttons, "btn_area" and the list
// "mc_content.SongButton1".."SongButton12" (each "Music1", "ArrowNextPage").
// The player's tab starts shown in the in-race menus (whose screen hides it
// without a library) and hidden in the front end (playerShown false).
ScreenClip& AddSoundsScreen(ScreenMovie& movie, bool playerShown);
// "txtTurning", "txtThrottle", "txtGears"; "SteeringChange", "ThrottleChange"
// and "GearsChange" (each a "Selector" with its arrows and
// "txtSelectorType", a swipe area "btnDrag" and a "Slider");
// "AllTabs.Display.Steering", ".Throttle", ".Gears" and "Availability"
// showing their labels; the tutorial.
ScreenClip& AddControlsScreen(ScreenMovie& movie);
// "CalibrateVertical" and "CalibrateHorizontal" ("txtAngleNbr",
// "txtOffsetNbr"), "btnCalibrateV", "btnCalibrateH"; the tutorial.
ScreenClip& AddAccelerometerScreen(ScreenMovie& movie);
// "Selector" (the view), "Selector2" (the horizon), "Selector3", each with
// its arrows and "txtSelectorType"; the tutorial.
ScreenClip& AddCameraScreen(ScreenMovie& movie);

// "btnLeftArrow", "btnRightArrow", "AllTabs.tab_1" (the buttons "btnEnglish",
// "btnFrench", "btnDeutsch", "btnEspanol", "btnItaliano", "btnJapanese" with
// its "flagJapan", "txtJapan", "flagKorean", "txtKorean") and "AllTabs.tab_2"
// ("btnKorean" and "btnKhorean", which shows its choice); each shows its
// "Selected" label.
ScreenClip& AddLanguageScreen(ScreenMovie& movie);
// "txtCredits" (HTML, several lines) and "korean_heading".
ScreenClip& AddCreditsScreen(ScreenMovie& movie);
// "txtInfo", "btnTwitter", the two tap areas "btnCheat1" and "btnCheat2" (in
// the top corners) and "btnDebug" (with commands its release pushes
// "DebugMenu").
ScreenClip& AddInfoScreen(ScreenMovie& movie, bool commands);
// "btnLicense", "btnCash", "btnEvents"; the switches "OnOffFPS.btnOnOff",
// "btnOnOffWin", "btnOnOffLoose" (each with its "SliderOnOff" showing
// "TurnedOn", "TurnedOff", "On" and "Off"); the selectors "FPSelector",
// "ThrottleSelector", "SASelector", "SABSelector", "SmokeSelector" (each a
// "txtSelectorType").
ScreenClip& AddDebugScreen(ScreenMovie& movie);

// The options hub: one button per page (button name, label, screen pushed;
// with commands its "released" animation pushes it), two columns; with
// tutorial the option tutorial too.
struct OptionsHubPage
{
    std::string button;
    std::string label;
    std::string screen;
};
ScreenClip& AddOptionsHub(ScreenMovie& movie, const std::vector<OptionsHubPage>& pages, bool commands,
                          bool tutorial);
// The pages of both movies' hubs: sounds, controls, driving aids, camera,
// tilt, language, credits and information.
const std::vector<OptionsHubPage>& OptionsHubPages();

} // namespace tools
