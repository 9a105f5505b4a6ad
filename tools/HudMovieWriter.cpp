#include "HudMovieWriter.h"

#include "Avm1Assembler.h"
#include "frontend/DemoScreenStyle.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace tools
{

namespace
{
using L = HudLayout;

const SwfRgba kControl{70, 70, 80, 200};
const SwfRgba kPressable{40, 110, 200, 220};
const SwfRgba kAccel{40, 170, 60, 230};
const SwfRgba kBrake{190, 50, 40, 230};
const SwfRgba kPanel{20, 20, 30, 160};
const SwfRgba kClear{0, 0, 0, 0};
const SwfRgba kWhite{255, 255, 255, 255};
const SwfRgba kReadout{static_cast<uint8_t>(kHudReadoutColour >> 16),
                       static_cast<uint8_t>(kHudReadoutColour >> 8), static_cast<uint8_t>(kHudReadoutColour),
                       255};

// Code that shows the named children of the clip and hides the others.
std::vector<uint8_t> ShowOnly(const std::vector<std::string>& all, const std::vector<std::string>& shown)
{
    Avm1Assembler a;
    for (const std::string& name : all)
    {
        bool visible = false;
        for (const std::string& s : shown)
            visible = visible || s == name;
        a.PushString(name).GetVariable();
        a.PushString("_visible").PushBool(visible).SetMember();
    }
    return a.Take();
}

// A label whose first frame shows only the given children.
void LayoutLabel(ScreenClip& clip, const char* label, const std::vector<std::string>& all,
                 const std::vector<std::string>& shown)
{
    clip.Label(label, 2);
    clip.LastLabel().firstActions = ShowOnly(all, shown);
}

// Labels of a notice clip, "Show" first: the "Hide..." ones take its child
// off (a jump back to "Show" places it again).
void ShownOrHidden(ScreenClip& clip, const std::string& child, std::initializer_list<const char*> labels)
{
    for (const char* label : labels)
    {
        clip.Label(label);
        if (std::string(label).rfind("Hide", 0) == 0)
            clip.LastLabel().removes = {child};
    }
}

ScreenClip& Plate(ScreenClip& parent, const std::string& name, int x, int y, int w, int h, SwfRgba colour)
{
    return DemoPlate(parent, name, x, y, w, h, colour);
}

ScreenClip& Field(ScreenClip& parent, const std::string& name, int x, int y, int w, const std::string& text,
                  int height = 14)
{
    ScreenClip& t = parent.Text(name, x, y, text);
    t.width = w;
    t.height = height + 4;
    t.textHeight = height;
    t.html = true;
    return t;
}

// A clip whose frame i shows entry i.
ScreenClip& FrameTexts(ScreenClip& parent, const std::string& name, int x, int y,
                       std::vector<std::string> texts, int height = 22, SwfRgba colour = kWhite)
{
    ScreenClip& c = parent.Clip(name, x, y);
    c.frameTexts = std::move(texts);
    c.width = height;
    c.height = height + 4;
    c.textHeight = height;
    c.textColor = colour;
    return c;
}

std::vector<std::string> Digits()
{
    std::vector<std::string> d;
    for (int i = 0; i < 10; ++i)
        d.push_back(std::to_string(i));
    return d;
}

void Direction(ScreenClip& hud)
{
    ScreenClip& dir = hud.Clip("Direction");
    const std::vector<std::string> all = {"btnLeft", "btnRight", "btnWheel"};
    dir.Button("btnLeft", L::kLeftX, L::kLeftY, L::kButton, L::kButton).color = kPressable;
    dir.Button("btnRight", L::kRightX, L::kRightY, L::kButton, L::kButton).color = kPressable;
    ScreenClip& wheel = dir.Button("btnWheel", L::kWheelX, L::kWheelY, L::kWheel, L::kWheel);
    wheel.color = kPressable;
    wheel.Clip("Value").Label("turn", 100);
    LayoutLabel(dir, "SideButtons", all, {"btnLeft", "btnRight"});
    LayoutLabel(dir, "Wheel", all, {"btnWheel"});
    LayoutLabel(dir, "Accelerometer", all, {});
}

void AccelBrake(ScreenClip& hud)
{
    ScreenClip& ab = hud.Clip("AccelBrake");
    const std::vector<std::string> all = {"btnAccel", "btnBrake", "btnBrakeLeft", "btnBrakeRight", "btnSpeedSlider"};
    ab.Button("btnAccel", L::kAccelX, L::kAccelY, L::kAccelW, L::kAccelH).color = kAccel;
    ab.Button("btnBrake", L::kBrakeX, L::kBrakeY, L::kButton, L::kButton).color = kBrake;
    ab.Button("btnBrakeLeft", L::kBrakeLeftX, L::kBrakesY, L::kButton, L::kButton).color = kBrake;
    ab.Button("btnBrakeRight", L::kBrakeRightX, L::kBrakesY, L::kButton, L::kButton).color = kBrake;
    ScreenClip& slider = ab.Clip("btnSpeedSlider", L::kSliderX, L::kSliderY);
    Plate(slider, "hitzone", 0, 0, L::kSliderW, L::kSliderH, kControl);
    slider.Clip("Value").Label("slide", 100);
    LayoutLabel(ab, "PedalsNear", all, {"btnAccel", "btnBrake"});
    LayoutLabel(ab, "PedalsFar", all, {"btnAccel", "btnBrake"});
    LayoutLabel(ab, "Slider", all, {"btnSpeedSlider"});
    LayoutLabel(ab, "Accelerometer", all, {});
    LayoutLabel(ab, "OneBrake", all, {"btnBrake"});
    LayoutLabel(ab, "BrakesOnly", all, {"btnBrakeLeft", "btnBrakeRight"});
}

void Gears(ScreenClip& hud)
{
    ScreenClip& gears = hud.Clip("Gears");
    const std::vector<std::string> all = {"btnArrowUp", "btnArrowDown"};
    gears.Button("btnArrowUp", L::kGearX, L::kGearUpY, L::kGearW, L::kGearH).color = kPressable;
    gears.Button("btnArrowDown", L::kGearX, L::kGearDownY, L::kGearW, L::kGearH).color = kPressable;
    LayoutLabel(gears, "LeftGears", all, all);
    LayoutLabel(gears, "None", all, {});
}

void Lights(ScreenClip& hud)
{
    ScreenClip& lights = hud.Clip("Lights", 200, 36);
    const std::vector<std::string> all = {"red", "yellow", "green"};
    Plate(lights, "red", 0, 0, 24, 24, SwfRgba{230, 30, 30, 255});
    Plate(lights, "yellow", 28, 0, 24, 24, SwfRgba{240, 200, 20, 255});
    Plate(lights, "green", 56, 0, 24, 24, SwfRgba{30, 210, 60, 255});
    const std::pair<const char*, std::vector<std::string>> labels[] = {
        {"Show", {}}, {"Red", {"red"}}, {"Yellow", {"red", "yellow"}}, {"Green", {"green"}}, {"Hided", {}}};
    for (const auto& [label, shown] : labels)
    {
        lights.Label(label, 3);
        lights.LastLabel().firstActions = ShowOnly(all, shown);
    }
}

void SpeedDisplay(ScreenClip& hud)
{
    ScreenClip& meter = hud.Clip("SpeedOMeter", 250, 250);
    FrameTexts(meter, "numbers", 0, 0, {"6", "8", "10"}, 14);
    meter.Clip("Gauge").Label("revs", kHudNeedleFrames);
    meter.Clip("redZone").Label("zone", 6);
    meter.Clip("meterAccel").Label("pedal", 13);
    ScreenClip& speed = hud.Clip("txtSpeed", L::kSpeedX, L::kSpeedY);
    FrameTexts(speed, "_3", 0, 0, Digits(), L::kSpeedHeight, kReadout);
    FrameTexts(speed, "_2", L::kSpeedStep, 0, Digits(), L::kSpeedHeight, kReadout);
    FrameTexts(speed, "_1", 2 * L::kSpeedStep, 0, Digits(), L::kSpeedHeight, kReadout);
    Field(hud, "txtSpeedMeter", L::kSpeedX + 3 * L::kSpeedStep + 4, L::kSpeedY + L::kSpeedHeight - 14, 50,
          "");
    Field(hud.Clip("txtGearNumber", 248, L::kSpeedY + 8), "txtGear", 0, 0, 28, "N", 26).color = kReadout;
}

void RaceTexts(ScreenClip& hud)
{
    ScreenClip& posLap = hud.Clip("txtPosLap", 8, 6);
    Field(posLap, "txtPositionNbr", 0, 0, 24, "");
    Field(posLap, "txtPositionCount", 26, 0, 30, "");
    Field(posLap, "txtLapsNbr", 0, 18, 24, "");
    Field(posLap, "txtLapCount", 26, 18, 30, "");

    ScreenClip& stats = hud.Clip("TimeStats", 8, 50);
    stats.Labels({"Right", "Left"});
    ScreenClip& times = stats.Clip("Times");
    times.Labels({"Show", "Hide", "Hided"});
    ScreenClip& side = times.Clip("TimesSide");
    Field(side.Clip("txtBest"), "txtBestNbr", 0, 0, 90, "");
    Field(side.Clip("txtLast", 0, 18), "txtLastNbr", 0, 0, 90, "");
    Field(side.Clip("CurrentTime", 0, 36).Clip("Time"), "txtCurrentNbr", 0, 0, 90, "");

    ScreenClip& top = hud.Clip("TopTimes", 8, 110);
    top.Labels({"Show", "Flash", "Hide", "Hided"});
    Field(top, "txtPosition1", 0, 0, 40, "");
    Field(top, "txtPosition1Nbr", 44, 0, 80, "");
    Field(top, "txtPosition2", 0, 18, 40, "");
    Field(top, "txtPosition2Nbr", 44, 18, 80, "");

    hud.Clip("BestTime", 180, 80).Labels({"Show", "Hided"});
    Field(hud, "txtCurrent", 8, 150, 60, "");
    Field(hud.Clip("txtBest", 8, 166), "Best", 0, 0, 60, "");
    Field(hud, "textBest", 8, 182, 60, "");

    ScreenClip& gone = hud.Clip("Disconnected", 140, 140);
    Field(gone.Clip("txtzone"), "textDisconnected", 0, 0, 200, "");
    ShownOrHidden(gone, "txtzone", {"Show", "Hided"});

    ScreenClip& notice = hud.Clip("Eliminatedzone", 120, 100);
    notice.visible = false;
    notice.Labels({"Show", "Hide", "Showed", "Hided"});
    Field(notice.Clip("txtzone"), "textcarout", 0, 0, 240, "");

    ScreenClip& wrong = hud.Clip("wrongDirectionZone", 160, 150);
    Field(wrong, "txtWrongWay", 0, 0, 160, "WRONG WAY");
    ShownOrHidden(wrong, "txtWrongWay", {"Show", "Hide", "Hided"});
}

void Panels(ScreenClip& hud)
{
    ScreenClip& touch = hud.Button("btnTouchContinue", 0, 0, 480, 320);
    touch.color = SwfRgba{0, 0, 0, 40};
    touch.Labels({"Show", "Hided"});
    Field(touch.Clip("touch", 140, 280).Clip("text"), "txtPosition", 0, 0, 200, "");
    ScreenClip& rows = touch.Clip("RankingsFile", 120, 40).Clip("Texts");
    for (int n = 1; n <= 12; ++n)
    {
        Field(rows, "txtRank" + std::to_string(n), 0, 18 * (n - 1), 24, "");
        Field(rows, "txt" + std::to_string(n) + "Car", 28, 18 * (n - 1), 200, "");
    }

    ScreenClip& licence = hud.Button("btnLicenseContinue", 0, 0, 480, 320);
    licence.color = SwfRgba{0, 0, 0, 40};
    licence.visible = false;
    licence.Labels({"Show", "Hided"});
    ScreenClip& texts = licence.Clip("ResultsFile", 100, 40).Clip("Texts");
    int y = 0;
    for (const char* name :
         {"txtEventTitle", "txtTitle", "txtDescription", "txtGoldNbr", "txtSilverNbr", "txtBronzeNbr", "txtCar1"})
    {
        Field(texts, name, 0, y, 280, "");
        y += 20;
    }
}
} // namespace

ScreenMovie HudInGameMovie()
{
    ScreenMovie m;
    m.background = SwfRgba{0, 0, 0, 0};
    ScreenClip& hud = m.Screen("HUD");
    // Game-drawn clips first, under everything else.
    Plate(hud, "RenderDash", 0, 0, 480, 320, kClear);
    Plate(hud, "RenderWheel", 140, 180, 200, 140, kClear);
    Plate(hud, "RenderTrack", L::kTrackX, L::kTrackY, L::kTrackW, L::kTrackH, kPanel);
    hud.Button("btnPinch", L::kPinchX, L::kPinchY, L::kPinchW, L::kPinchH).color = SwfRgba{255, 255, 255, 16};
    hud.Button("btnRearView", L::kRearViewX, L::kRearViewY, L::kRearViewW, L::kRearViewH).color = kControl;
    hud.Clip("Home").Button("btnHome", L::kHomeX, L::kHomeY, L::kHome, L::kHome).color = kControl;
    hud.Clip("Camera", 300, 4);
    Direction(hud);
    AccelBrake(hud);
    Gears(hud);
    hud.Clip("replaySeek", 40, 296).visible = false;
    SpeedDisplay(hud);
    Lights(hud);
    RaceTexts(hud);
    hud.Clip("music_library").visible = false;
    hud.Button("btnOpenSong", 300, 4, 30, 24).visible = false;
    Panels(hud);
    Field(m.root, "FPS", 4, 290, 100, "");
    Field(m.root, "Verts", 4, 304, 100, "");
    return m;
}

std::vector<uint8_t> WriteHudInGameMovie()
{
    return WriteScreenMovie(HudInGameMovie());
}

} // namespace tools
