#include "OptionScreenClips.h"

#include "Avm1Assembler.h"
#include "frontend/DemoScreenStyle.h"

#include <cstdio>

namespace tools
{
namespace
{
const SwfRgba kNoPlate{0, 0, 0, 0};
const SwfRgba kTrackColour{70, 70, 90, 255};
const SwfRgba kKnobColour{230, 200, 60, 255};
const SwfRgba kTutorialColour{20, 20, 30, 230};

std::string Numbered(const char* format, int n)
{
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// A clip that shows which label it was sent to: one text per label, shown by
// that label's first frame (the others hidden).
ScreenClip& LabelDisplay(ScreenClip& parent, const std::string& name, int x, int y, int width,
                         const std::vector<std::pair<std::string, std::string>>& labels)
{
    ScreenClip& display = parent.Clip(name, x, y);
    for (size_t i = 0; i < labels.size(); ++i)
        DemoField(display, "txt" + labels[i].first, 0, 0, width, 20, labels[i].second).visible = false;
    for (const auto& shown : labels)
    {
        Avm1Assembler a;
        for (const auto& other : labels)
        {
            a.PushString("txt" + other.first).GetVariable();
            a.PushString("_visible").PushBool(other.first == shown.first).SetMember();
        }
        display.Label(shown.first).LastLabel().firstActions = a.Take();
    }
    return display;
}

// A button whose plate shows its state labels: its "Selected" (or other
// highlight) label shows a bright bar, the rest hide it.
ScreenClip& StateButton(ScreenClip& parent, const std::string& name, int x, int y, const std::string& label,
                        const std::vector<std::string>& on, const std::vector<std::string>& off, int width,
                        int height)
{
    ScreenClip& button = DemoButton(parent, name, x, y, label, width, height);
    button.labels.clear();
    ScreenClip& bar = button.Clip("bar", 2, height - 6);
    bar.plate = true;
    bar.width = width - 4;
    bar.height = 4;
    bar.color = kKnobColour;
    bar.visible = false;
    for (const std::string& l : on)
        button.Label(l).LastLabel().firstActions = DemoShowChild("bar", true);
    for (const std::string& l : off)
        button.Label(l).LastLabel().firstActions = DemoShowChild("bar", false);
    button.Label("released");
    return button;
}

// "<name>": "btnLeft", "btnSlider" (a track with its "Value" knob), "btnRight"
// and "txtValue", at x, y of parent.
ScreenClip& Slider(ScreenClip& parent, const std::string& name, int x, int y, int trackWidth)
{
    ScreenClip& slider = parent.Clip(name, x, y);
    DemoButton(slider, "btnLeft", 0, 0, "<", 28, 28);
    ScreenClip& track = slider.Button("btnSlider", 32, 4, trackWidth, 20);
    track.color = kTrackColour;
    ScreenClip& knob = track.Clip("Value", 0, 0).Label("frames", kOptionSliderFrames - 1);
    knob.plate = true;
    knob.width = 12;
    knob.height = 20;
    knob.color = kKnobColour;
    DemoButton(slider, "btnRight", 36 + trackWidth, 0, ">", 28, 28);
    DemoField(slider, "txtValue", 68 + trackWidth, 4, 48, 20);
    return slider;
}

// "<name>": "btnLeftArrow", "txtSelectorType", "btnRightArrow".
ScreenClip& Selector(ScreenClip& parent, const std::string& name, int x, int y, int width)
{
    ScreenClip& selector = parent.Clip(name, x, y);
    DemoButton(selector, "btnLeftArrow", 0, 0, "<", 28, 28);
    DemoField(selector, "txtSelectorType", 32, 4, width - 64, 20);
    DemoButton(selector, "btnRightArrow", width - 28, 0, ">", 28, 28);
    return selector;
}

void SoundsPlayer(ScreenClip& screen, bool shown)
{
    DemoButton(screen, "btnThrottleTab", 400, 8, "Music", 70, 28).visible = shown;
    screen.Clip("TabSmall2", 400, 40).visible = shown;
    ScreenClip& tab = screen.Clip("TabBig2", 0, 0);
    tab.visible = shown;
    tab.plate = true;
    tab.width = 480;
    tab.height = 220;
    tab.y = 50;
    tab.color = {30, 30, 40, 255};
    const std::vector<std::string> onOff = {"Selected"}, idle = {"Idle"};
    StateButton(tab, "btnSongsButton", 10, 4, "Songs", onOff, idle, 90, 26);
    StateButton(tab, "btnPlaylistButton", 10, 34, "Playlists", onOff, idle, 90, 26);
    StateButton(tab, "btnArtistButton", 10, 64, "Artists", onOff, idle, 90, 26);
    StateButton(tab, "btnGameMuzButton", 10, 94, "Game", onOff, idle, 90, 26);
    StateButton(tab, "btn_play", 10, 130, "Play", {"SelectedPlay"}, {"SelectedPause"}, 44, 30);
    DemoButton(tab, "btn_pause", 56, 130, "||", 44, 30);
    DemoButton(tab, "btn_previous", 10, 164, "|<", 44, 30);
    DemoButton(tab, "btn_next", 56, 164, ">|", 44, 30);
    DemoButton(tab, "btnPrevSong", 420, 4, "^", 40, 30);
    DemoButton(tab, "btnNextSong", 420, 180, "v", 40, 30);
    // The list and the finger's area share their origin: the list's rows are
    // where the area's pointer y says.
    ScreenClip& content = tab.Clip("mc_content", 130, 0);
    for (int k = 1; k <= 12; ++k)
    {
        ScreenClip& entry = StateButton(content, Numbered("SongButton%d", k), -21, 9 + 38 * (k - 1), "",
                                        {"Selected"}, {"Idle"}, 260, 34);
        DemoField(entry, "Music1", 8, 6, 220, 22);
        ScreenClip& arrow = entry.Clip("ArrowNextPage", 236, 8);
        arrow.plate = true;
        arrow.width = 16;
        arrow.height = 16;
        arrow.color = kKnobColour;
    }
    ScreenClip& area = tab.Button("btn_area", 130, 0, 280, 152);
    area.color = kNoPlate;
}
} // namespace

void AddOptionTutorial(ScreenClip& screen)
{
    ScreenClip& tutorial = screen.Clip("AllTutos", 250, 230).Clip("FullTuto");
    ScreenClip& box = tutorial.Clip("box");
    box.plate = true;
    box.width = 210;
    box.height = 36;
    box.color = kTutorialColour;
    box.visible = false;
    DemoField(box, "txtTuto", 6, 8, 198, 20, "Tip: try every setting");
    tutorial.Label("Step1").LastLabel().firstActions = DemoShowChild("box", true);
}

ScreenClip& AddSoundsScreen(ScreenMovie& movie, bool playerShown)
{
    ScreenClip& screen = DemoScreen(movie, "SoundsMenu");
    screen.Clip("AllTabs").Label("Throttle");
    const char* const sliders[][2] = {
        {"MasterSlider", "Master"}, {"MusicSlider", "Music"}, {"SoundsSlider", "Effects"}};
    int y = 60;
    for (const auto& s : sliders)
    {
        DemoField(screen, std::string("txt") + s[1], 20, y + 4, 90, 20, s[1]);
        Slider(screen, s[0], 110, y, 200);
        y += 56;
    }
    SoundsPlayer(screen, playerShown);
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddControlsScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "ControlsMenu");
    const struct
    {
        const char* heading;
        const char* group;
        int x;
    } columns[] = {{"txtTurning", "SteeringChange", 8},
                   {"txtThrottle", "ThrottleChange", 164},
                   {"txtGears", "GearsChange", 320}};
    for (const auto& c : columns)
    {
        DemoField(screen, c.heading, c.x, 40, 150);
        ScreenClip& group = screen.Clip(c.group, c.x, 64);
        Selector(group, "Selector", 0, 0, 150);
        // The swipe area lies over the selector's text, between its arrows.
        ScreenClip& swipe = group.Button("btnDrag", 30, 0, 90, 28);
        swipe.color = kNoPlate;
        Slider(group, "Slider", 0, 36, 40);
    }
    ScreenClip& display = screen.Clip("AllTabs", 0, 0).Clip("Display", 8, 140);
    LabelDisplay(display, "Steering", 0, 0, 150,
                 {{"SideButtons", "Side buttons"}, {"Wheel", "Wheel"}, {"Accelerometer", "Tilt"}});
    LabelDisplay(display, "Throttle", 156, 0, 150,
                 {{"PedalsNear", "Pedals near"},
                  {"PedalsFar", "Pedals far"},
                  {"Slider", "Slider"},
                  {"Accelerometer", "Tilt"},
                  {"OneBrake", "One brake"},
                  {"BrakesOnly", "Brakes only"}});
    LabelDisplay(display, "Gears", 312, 0, 150,
                 {{"LeftGears", "Gear buttons"}, {"Accelerometer", "Tilt"}, {"Automatic", "Automatic"}});
    LabelDisplay(screen, "Availability", 8, 180, 200,
                 {{"Available", "Available"}, {"Unavailable", "Unavailable"}});
    AddOptionTutorial(screen);
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddAccelerometerScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "AccelerometerMenu");
    const struct
    {
        const char* group;
        const char* label;
        const char* button;
        int x;
    } axes[] = {{"CalibrateVertical", "Vertical", "btnCalibrateV", 20},
                {"CalibrateHorizontal", "Horizontal", "btnCalibrateH", 250}};
    for (const auto& a : axes)
    {
        ScreenClip& group = screen.Clip(a.group, a.x, 50);
        DemoField(group, "txtName", 0, 0, 200, 20, a.label);
        DemoField(group, "txtAngle", 0, 28, 100, 20, "Angle");
        DemoField(group, "txtAngleNbr", 110, 28, 80, 20);
        DemoField(group, "txtOffset", 0, 56, 100, 20, "Offset");
        DemoField(group, "txtOffsetNbr", 110, 56, 80, 20);
        DemoButton(screen, a.button, a.x, 140, "Calibrate", 200, 36);
    }
    AddOptionTutorial(screen);
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddCameraScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "CameraMenu");
    const struct
    {
        const char* selector;
        const char* label;
        int y;
    } rows[] = {{"Selector", "View", 56}, {"Selector2", "Horizon", 104}, {"Selector3", "Screen", 152}};
    for (const auto& r : rows)
    {
        DemoField(screen, std::string("txt") + r.label, 20, r.y + 4, 100, 20, r.label);
        Selector(screen, r.selector, 130, r.y, 240);
    }
    // The screen class leaves the third selector alone.
    screen.FindChild("Selector3")->FindChild("txtSelectorType")->text = "Auto";
    AddOptionTutorial(screen);
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddLanguageScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "LanguageMenu");
    ScreenClip& tabs = screen.Clip("AllTabs", 0, 0);
    ScreenClip& first = tabs.Clip("tab_1", 0, 0);
    const char* const languages[][2] = {{"btnEnglish", "English"},   {"btnFrench", "Fran\xc3\xa7" "ais"},
                                        {"btnDeutsch", "Deutsch"},   {"btnEspanol", "Espa\xc3\xb1ol"},
                                        {"btnItaliano", "Italiano"}, {"btnJapanese", ""}};
    int i = 0;
    for (const auto& l : languages)
    {
        ScreenClip& button =
            StateButton(first, l[0], 20 + (i % 2) * 230, 50 + (i / 2) * 56, l[1], {"Selected"}, {"Idle"}, 200, 40);
        if (std::string(l[0]) == "btnJapanese")
        {
            const struct
            {
                const char* flag;
                const char* text;
                const char* name;
            } editions[] = {{"flagJapan", "txtJapan", "Japanese"}, {"flagKorean", "txtKorean", "Korean"}};
            for (const auto& e : editions)
            {
                ScreenClip& flag = button.Clip(e.flag, 8, 10);
                flag.plate = true;
                flag.width = 20;
                flag.height = 14;
                flag.color = {240, 240, 240, 255};
                DemoField(button, e.text, 36, 10, 150, 20, e.name);
            }
        }
        ++i;
    }
    ScreenClip& second = tabs.Clip("tab_2", 0, 0);
    StateButton(second, "btnKorean", 20, 50, "Korean", {}, {}, 200, 40);
    StateButton(second, "btnKhorean", 20, 94, "", {"Selected"}, {"Idle"}, 200, 8);
    DemoButton(screen, "btnLeftArrow", 300, 274, "<", 60, 36);
    DemoButton(screen, "btnRightArrow", 370, 274, ">", 60, 36);
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddCreditsScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "CreditsMenu");
    DemoField(screen, "korean_heading", 300, 12, 160, 20, "Korean edition");
    ScreenClip& credits = DemoField(screen, "txtCredits", 20, 44, 440, 224);
    credits.html = true;
    credits.multiline = true;
    credits.textHeight = 14;
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddInfoScreen(ScreenMovie& movie, bool commands)
{
    ScreenClip& screen = DemoScreen(movie, "InfoMenu");
    ScreenClip& info = DemoField(screen, "txtInfo", 20, 50, 440, 100, "A demo of the game, made of generated data.");
    info.multiline = true;
    DemoButton(screen, "btnTwitter", 20, 170, "Follow us", 200, 36);
    // The tap areas of the hidden sequence, unmarked.
    for (const auto& corner : {std::make_pair("btnCheat1", 0), std::make_pair("btnCheat2", 420)})
    {
        ScreenClip& area = screen.Button(corner.first, corner.second, 0, 60, 44);
        area.color = kNoPlate;
    }
    if (commands)
        DemoCommandButton(screen, "btnDebug", 260, 170, "Debug", "PushMenu", "DebugMenu", 200, 36);
    else
        DemoButton(screen, "btnDebug", 260, 170, "Debug", 200, 36);
    DemoBackButton(screen);
    return screen;
}

ScreenClip& AddDebugScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "DebugMenu");
    DemoButton(screen, "btnLicense", 20, 44, "Licence", 140, 32);
    DemoButton(screen, "btnCash", 170, 44, "Cash", 140, 32);
    DemoButton(screen, "btnEvents", 320, 44, "Events", 140, 32);
    const std::vector<std::pair<std::string, std::string>> states = {
        {"TurnedOn", "ON"}, {"TurnedOff", "OFF"}, {"On", "ON"}, {"Off", "OFF"}};
    ScreenClip& fps = DemoButton(screen.Clip("OnOffFPS", 20, 90), "btnOnOff", 0, 0, "", 140, 32);
    LabelDisplay(fps, "SliderOnOff", 90, 6, 46, states);
    DemoField(screen, "txtFps", 20, 124, 140, 20, "Frame rate");
    const struct
    {
        const char* button;
        const char* label;
        int x;
    } results[] = {{"btnOnOffWin", "Win", 170}, {"btnOnOffLoose", "Lose", 320}};
    for (const auto& r : results)
    {
        ScreenClip& button = DemoButton(screen, r.button, r.x, 90, r.label, 140, 32);
        LabelDisplay(button, "SliderOnOff", 90, 6, 46, states);
    }
    const char* const selectors[][2] = {{"FPSelector", "FPS"},
                                        {"ThrottleSelector", "Throttle"},
                                        {"SASelector", "SA"},
                                        {"SABSelector", "SAB"},
                                        {"SmokeSelector", "Smoke"}};
    int y = 150;
    for (const auto& sel : selectors)
    {
        DemoField(screen, std::string("txt") + sel[1], 20, y, 120, 20, sel[1]);
        ScreenClip& selector = screen.Clip(sel[0], 150, y);
        DemoField(selector, "txtSelectorType", 0, 0, 120, 20);
        y += 22;
    }
    DemoBackButton(screen);
    return screen;
}

const std::vector<OptionsHubPage>& OptionsHubPages()
{
    static const std::vector<OptionsHubPage> kPages = {
        {"btnSounds", "Sounds", "SoundsMenu"},
        {"btnControls", "Controls", "ControlsMenu"},
        {"btnDriveAids", "Driving aids", "DriveAidsMenu"},
        {"btnCamera", "Camera", "CameraMenu"},
        {"btnTilt", "Tilt calibration", "AccelerometerMenu"},
        {"btnLanguage", "Language", "LanguageMenu"},
        {"btnCredits", "Credits", "CreditsMenu"},
        {"btnInfo", "Information", "InfoMenu"},
    };
    return kPages;
}

ScreenClip& AddOptionsHub(ScreenMovie& movie, const std::vector<OptionsHubPage>& pages, bool commands,
                          bool tutorial)
{
    ScreenClip& hub = DemoScreen(movie, "AllOptionsMenu");
    int i = 0;
    for (const OptionsHubPage& p : pages)
    {
        const int x = 20 + (i % 2) * 230, y = 50 + (i / 2) * 52;
        if (commands)
            DemoCommandButton(hub, p.button, x, y, p.label, "PushMenu", p.screen);
        else
            DemoButton(hub, p.button, x, y, p.label);
        ++i;
    }
    if (tutorial)
        AddOptionTutorial(hub);
    DemoBackButton(hub);
    return hub;
}

} // namespace tools
