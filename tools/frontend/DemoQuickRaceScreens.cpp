// The quick-race screens of the demo front end: the race set-up, the mode, class, time-attack and ghost
// screens, the track, brand and car choices and the driving aids before the start.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"

#include "Avm1Assembler.h"
#include "CarScreenClips.h"

#include <string>
#include <utility>
#include <vector>

namespace tools
{
namespace
{
constexpr int kTimelineFrames = 100; // "ModeDrag", "AllFiles" and the progress bars: frames 0..100
constexpr int kArrowSize = 26;
constexpr SwfRgba kClear{0, 0, 0, 0};
constexpr SwfRgba kLockColour{60, 60, 60, 200};
constexpr SwfRgba kPanelColour{20, 20, 40, 160};

ScreenClip& Field(ScreenClip& parent, const std::string& name, int x, int y, int w, const std::string& text = "",
                  bool html = false, int textHeight = 14)
{
    return DemoField(parent, name, x, y, w, textHeight + 4, text, html);
}

// A transparent clip of that size where a display callback draws.
ScreenClip& Canvas(ScreenClip& parent, const std::string& name, int x, int y, int w, int h)
{
    return DemoPlate(parent, name, x, y, w, h, kClear);
}

// A clip whose labels each show one of its texts (the others hidden), e.g.
// "Normal" / "Reverse"; the first text shows at rest.
ScreenClip& LabelledTexts(ScreenClip& parent, const std::string& name, int x, int y, int w,
                          const std::vector<std::pair<std::string, std::string>>& labels)
{
    ScreenClip& clip = parent.Clip(name, x, y);
    for (size_t i = 0; i < labels.size(); ++i)
        Field(clip, "txt" + labels[i].first, 0, 0, w, labels[i].second).visible = i == 0;
    for (const auto& shown : labels)
    {
        Avm1Assembler a;
        for (const auto& other : labels)
        {
            a.PushString("txt" + other.first).GetVariable();
            a.PushString("_visible").PushBool(other.first == shown.first).SetMember();
        }
        clip.Label(shown.first);
        clip.LastLabel().firstActions = a.Take();
    }
    return clip;
}

// The car screens' preview clips over that rectangle.
void CarPreview(ScreenClip& screen, int x, int y, int w, int h)
{
    SingleCarClips car;
    car.x = x;
    car.y = y;
    car.width = w;
    car.height = h;
    AddSingleCarClips(screen, car);
}

// "btnLeftArrow" and "btnRightArrow" of a count or choice, w pixels apart.
ScreenClip& Arrows(ScreenClip& parent, const std::string& name, int x, int y, int w)
{
    ScreenClip& group = parent.Clip(name, x, y);
    DemoButton(group, "btnLeftArrow", 0, 0, "<", kArrowSize, kArrowSize);
    DemoButton(group, "btnRightArrow", w - kArrowSize, 0, ">", kArrowSize, kArrowSize);
    return group;
}

void AddSetUpScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "QR_MainMenu");
    Field(screen, "TrackName", 20, 40, 220);
    Field(screen, "txtRaceLength", 20, 60, 220, "", true, 12);
    Canvas(screen, "RenderTrack", 20, 80, 100, 60);
    ScreenClip& middle = screen.Clip("QRMiddle", 0, 0);
    LabelledTexts(middle, "RaceType", 130, 80, 110, {{"Normal", "Normal"}, {"Reverse", "Reverse"}});
    LabelledTexts(middle, "Weather", 130, 100, 110, {{"Sunny", "Sunny"}, {"Snow", "Rain or snow"}});
    Canvas(middle, "Flags", 130, 120, 40, 20);
    Arrows(middle, "LapsNumber", 20, 150, 120);
    Arrows(middle, "OpponentsNumber", 20, 180, 120);
    Arrows(middle, "GameModeSelection", 20, 210, 220);
    Field(screen, "txtLapsNbr", 52, 153, 56);
    Field(screen, "txtOponentsNbr", 52, 183, 56);
    Field(screen, "txtGameMode", 52, 213, 156);
    Field(screen, "txtLapsTitle", 150, 153, 90, "laps");
    Field(screen, "txtOpponentsTitle", 150, 183, 90, "opponents");

    CarPreview(screen, 250, 40, 210, 130);
    Field(screen, "CarName", 250, 172, 130);
    Canvas(screen, "RenderBrand", 390, 172, 70, 24);
    Field(screen.Clip("CarNameBG", 250, 196).Clip("MovingCarName", 0, 0), "CarName", 0, 0, 210, "", false, 12);

    const struct
    {
        const char* button;
        const char* label;
        const char* screen;
    } choices[] = {
        {"btnMode", "Mode", "QR_ModeMenu"},
        {"btnClass", "Class", "QR_ClassMenu"},
        {"btnTrack", "Track", "TrackSelectionMenu"},
        {"btnCar", "Car", "BrandSelectionMenu"},
    };
    int x = 150;
    for (const auto& c : choices)
    {
        DemoCommandButton(screen, c.button, x, 236, c.label, "PushMenu", c.screen, 72, 30);
        x += 78;
    }
    ScreenClip& rally = DemoButton(screen, "btnPopup", 146, 274, "Rally track", 148, 36);
    rally.visible = false;
    // After a race the quick race's screen is the only one stacked: back goes
    // down to the main menu whatever lies below.
    DemoCommandButton(screen, "btnBack", 20, 274, "Back", "PopToMenu", "MainMenu", 120, 36);
    DemoCommandButton(screen, "btnStart", 300, 274, "Start the race", "PushMenu", "DriveAidsFinalMenu", 160, 36);
}

void AddModeScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "QR_ModeMenu");
    Canvas(screen, "RenderTrack", 20, 40, 80, 50);
    Field(screen, "TrackName", 110, 40, 180);
    Field(screen, "txtRaceLengthNbr", 110, 60, 180);
    Arrows(screen, "LapsNumber", 20, 100, 120);
    Arrows(screen, "OpponentsNumber", 20, 130, 120);
    Field(screen, "txtLapsNbr", 52, 103, 56);
    Field(screen, "txtOponentsNbr", 52, 133, 56);
    CarPreview(screen, 300, 40, 160, 100);
    Canvas(screen, "RenderBrand", 300, 145, 60, 20);
    Field(screen, "CarName", 300, 166, 160);

    // The strip of modes: twice the stage wide, dragged sideways over the
    // frames of "ModeDrag".
    ScreenClip& strip = screen.Clip("ModeDrag", 0, 180);
    strip.Label("scroll", kTimelineFrames);
    ScreenClip& modes = strip.Clip("Modes", 0, 0);
    ScreenClip& drag = modes.Button("btnModeStrip", 0, 0, 2 * kDemoStageWidth, 88);
    drag.color = kClear;
    const struct
    {
        const char* button;
        const char* label;
        const char* command;
        const char* argument;
    } buttons[] = {
        {"btn_Race_Mode", "Race", "PopMenu", ""},
        {"btnKnockout", "Knockout", "PopMenu", ""},
        {"btnRoadRage", "Road rage", "PopMenu", ""},
        {"btnTimeAttackMode", "Time attack", "PushMenu", "TimeAttackMenu"},
        {"btnbestghost", "Best ghost", "PushMenu", "GhostTypeMenu"},
        {"btnWBestGhost", "World ghost", "PushMenu", "GhostTypeMenu"},
    };
    for (int i = 0; i < 6; ++i)
        DemoCommandButton(modes, buttons[i].button, 20 + 150 * (i % 3), 4 + 44 * (i / 3), buttons[i].label,
                          buttons[i].command, buttons[i].argument, 140, 36);
    DemoBackButton(screen);
}

void AddClassScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "QR_ClassMenu");
    const char* const classes[] = {"C", "B", "A", "S"};
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = std::string("btn") + classes[i] + "_Class";
        const int x = 20 + 112 * i;
        ScreenClip& button = DemoCommandButton(screen, name, x, 50, std::string("Class ") + classes[i], "PopMenu",
                                               "", 100, 90);
        ScreenClip& bar = button.Clip("ProgressionBar", 10, 70);
        bar.plate = true;
        bar.width = 80;
        bar.height = 8;
        bar.color = {240, 200, 40, 255};
        bar.Label("fill", kTimelineFrames);
        ScreenClip& badge = button.Clip("NewPop", 74, 4);
        badge.plate = true;
        badge.width = 20;
        badge.height = 12;
        badge.color = {40, 200, 80, 255};
        badge.Label("new");
        ScreenClip& overlay = screen.Clip(name + "_Disabled", x, 50);
        overlay.plate = true;
        overlay.width = 100;
        overlay.height = 90;
        overlay.color = kLockColour;
        overlay.visible = false;
        overlay.Labels({"Show", "Hide"});
        Field(overlay, "txtLocked", 10, 36, 80, "Locked");
        Field(screen.Clip("Tuto" + std::to_string(i + 1), x, 150).Clip("TxtTuto", 0, 0), "fieldText", 0, 0, 100, "",
              false, 10);
    }
    DemoBackButton(screen);
}

// The confirmation screens of a time attack: the car and the mode, and on to the set-up.
void AddTimeAttackScreen(ScreenMovie& movie, const std::string& name)
{
    ScreenClip& screen = DemoScreen(movie, name);
    Field(screen, "txtRaceMode", 20, 40, 300);
    CarPreview(screen, 40, 64, 400, 160);
    Field(screen, "CarName", 40, 228, 400);
    DemoCommandButton(screen, "btnContinue", 340, 274, "OK", "PopToMenu", "QR_MainMenu", 120, 36);
    DemoBackButton(screen);
}

void AddTrackScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "TrackSelectionMenu");
    Canvas(screen, "RenderBackground", 120, 0, 360, 40);
    // Three panels side by side over the frames of "AllFiles"; the drag area on top.
    ScreenClip& files = screen.Clip("AllFiles", 0, 40);
    files.Label("slide", kTimelineFrames);
    for (int n = 1; n <= 3; ++n)
    {
        ScreenClip& panel = files.Clip("File" + std::to_string(n), 20 + 150 * (n - 1), 0);
        panel.plate = true;
        panel.width = 140;
        panel.height = 136;
        panel.color = kPanelColour;
        Field(panel, "TrackName", 0, 0, 140, "", true);
        Field(panel, "txtLength", 0, 20, 140, "", true, 12);
        Field(panel, "txtBestLap", 0, 38, 140, "", true, 12);
        Canvas(panel, "RenderTrack", 20, 60, 100, 70);
        ScreenClip& locked = panel.Button("btnLockedOverlay", 0, 0, 140, 136);
        locked.color = kLockColour;
        locked.visible = false;
        Field(locked, "txtLocked", 40, 58, 60, "Locked");
    }
    ScreenClip& drag = files.Button("btnDrag", 0, 0, kDemoStageWidth, 140);
    drag.color = kClear;

    ScreenClip& buttons = screen.Clip("TrackSelectionScreen", 0, 0);
    DemoButton(buttons, "btnLeftArrow", 10, 190, "<", 40, 30);
    DemoButton(buttons, "btnRightArrow", 430, 190, ">", 40, 30);
    const struct
    {
        const char* button;
        const char* label;
        int x, w;
    } choices[] = {
        {"btnSun", "Sun", 56, 52},  {"btnDrop", "Rain", 112, 52},        {"btnSnow", "Snow", 168, 52},
        {"btnNormal", "Normal", 230, 90}, {"btnReverse", "Reverse", 326, 98},
    };
    for (const auto& c : choices)
        DemoButton(buttons, c.button, c.x, 190, c.label, c.w, 30).Labels({"Selected", "Idle", "Clicked"});
    DemoCommandButton(buttons, "btnChooseTrack", 300, 274, "Choose", "PopMenu", "", 160, 36)
        .Labels({"Idle", "Disabled"});
    DemoBackButton(screen);
}
} // namespace

const std::vector<DemoText>& DemoQuickRaceScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {68619, u"Race"},
        {68620, u"Knockout"},
        {68621, u"Road rage"},
        {68622, u"Drag"},
        {68623, u"Time attack"},
        {68624, u"Licence test"},
        {68740, u"Length: %s"},
        {67736, u"No invitation in this class yet"},
        {68640, u"Beginner"},
        {68641, u"Easy"},
        {68642, u"Medium"},
        {68643, u"Expert"},
        {68644, u"Rally"},
        {68645, u"Custom"},
    };
    return kTexts;
}

void AddDemoQuickRaceScreens(ScreenMovie& movie)
{
    AddSetUpScreen(movie);
    AddModeScreen(movie);
    AddClassScreen(movie);
    AddTimeAttackScreen(movie, "TimeAttackMenu");
    AddTimeAttackScreen(movie, "GhostTypeMenu");
    AddTrackScreen(movie);
    // Screens whose own clips are not written yet.
    AddDemoCarChoiceScreens(movie);
    DemoPlainScreen(movie, "CarSelectionMenu");
}

} // namespace tools
