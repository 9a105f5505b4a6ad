#include "DriveAidClips.h"

#include "frontend/DemoScreenStyle.h"

namespace tools
{
namespace
{
const SwfRgba kTrackColour{70, 70, 90, 255};
const SwfRgba kKnobColour{230, 200, 60, 255};

ScreenClip& Field(ScreenClip& parent, const std::string& name, int x, int y, int width, const std::string& text)
{
    ScreenClip& field = parent.Text(name, x, y, text);
    field.width = width;
    field.height = 18;
    field.textHeight = 14;
    field.color = kDemoTextColour;
    return field;
}

// "<name>.btnOnOff.SliderOnOff" with the label texts on the switch's plate.
ScreenClip& Switch(ScreenClip& parent, const std::string& name, int x, int y, const std::string& label)
{
    ScreenClip& group = parent.Clip(name, x, y);
    Field(group, "txtName", 0, 4, 150, label);
    ScreenClip& button = group.Button("btnOnOff", 156, 0, 60, 26);
    button.color = kTrackColour;
    ScreenClip& slider = button.Clip("SliderOnOff", 0, 0);
    slider.Label("On", 8).Label("Off", 8).Label("TurnedOn").Label("TurnedOff");
    ScreenClip& knob = slider.Clip("knob", 2, 2);
    knob.plate = true;
    knob.width = 22;
    knob.height = 22;
    knob.color = kKnobColour;
    return group;
}
} // namespace

ScreenClip& AddAidSlider(ScreenClip& parent, const std::string& name, int x, int y)
{
    ScreenClip& slider = parent.Clip(name, x, y);
    DemoButton(slider, "btnLeft", 0, 0, "<", 28, 28);
    ScreenClip& track = slider.Button("btnSlider", 32, 4, kAidSliderTrack, 20);
    track.color = kTrackColour;
    ScreenClip& knob = track.Clip("Value", 0, 0).Label("frames", kAidSliderFrames - 1);
    knob.plate = true;
    knob.width = kAidSliderKnob;
    knob.height = 20;
    knob.color = kKnobColour;
    DemoButton(slider, "btnRight", 36 + kAidSliderTrack, 0, ">", 28, 28);
    return slider;
}

void AddDriveAidsFinalClips(ScreenClip& screen, bool commands)
{
    AddAidSlider(screen, "ESPSlider", 20, 50);
    AddAidSlider(screen, "BrakesSlider", 20, 90);
    ScreenClip& box = screen.Clip("BigBox", 0, 0);
    Field(box, "txtNBR2", 300, 54, 60, "");
    Field(box, "txtNBR1", 300, 94, 60, "");
    Field(box, "txtDifficulty", 90, 132, 180, "");
    Switch(box, "BestLineOnOff", 20, 170, "Best line");
    Switch(box, "TractionOnOff", 20, 206, "Traction control");
    DemoButton(screen, "btnLeftArrow", 40, 128, "<", 30, 28);
    DemoButton(screen, "btnRightArrow", 290, 128, ">", 30, 28);
    // At the place of the quick race's own start button, as the road test reads it.
    if (commands)
        DemoCommandButton(screen, "btnStart", 300, 274, "Start the race", "StartGame", "QR_MainMenu", 160, 36);
    else
        DemoButton(screen, "btnStart", 300, 274, "Start the race", 160, 36);
}

void AddDriveAidsOptionClips(ScreenClip& screen)
{
    ScreenClip& esp = AddAidSlider(screen, "SliderESP", 20, 44);
    Field(esp, "txtValue", 300, 4, 60, "");
    ScreenClip& brake = AddAidSlider(screen, "SliderBrake", 20, 78);
    Field(brake, "txtValue", 300, 4, 60, "");
    Switch(screen, "OnOffBestLine", 20, 112, "Best line");
    Switch(screen, "OnOffTractionControl", 20, 142, "Traction control");
    Switch(screen, "OnOffHorizon", 20, 172, "Horizon");
    Switch(screen, "OnOffScreen", 20, 202, "Screen turns");
    ScreenClip& camera = screen.Clip("Selector2", 20, 236);
    DemoButton(camera, "btnLeftArrow", 0, 0, "<", 28, 28);
    Field(camera, "txtSelectorType", 34, 4, 140, "");
    DemoButton(camera, "btnRightArrow", 180, 0, ">", 28, 28);
    ScreenClip& units = screen.Clip("UnitsChange", 250, 112);
    int y = 0;
    for (const char* name : {"OnOffpower", "OnOffSpeed", "OnOffWeight"})
    {
        ScreenClip& unit = Switch(units, name, 0, y, name + 5);
        Field(unit, "txtOff", 0, 28, 60, "off");
        Field(unit, "txtOn", 70, 28, 60, "on");
        y += 50;
    }
    ScreenClip& tutorial = screen.Clip("AllTutos", 0, 0).Clip("FullTuto", 100, 100);
    tutorial.plate = true;
    tutorial.width = 280;
    tutorial.height = 80;
    tutorial.visible = false;
    tutorial.Label("Step1");
}

} // namespace tools
