// The career screens of the demo front end: the hub screens (their own file), the events and the championship.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"

#include "Avm1Assembler.h"
#include "CarScreenClips.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{
namespace
{
constexpr int kCarouselFrames = 60; // "Files": frames 0..59, 29 at rest
constexpr int kPrizeFrames = 12;    // "PositionPrize": frames 0..12, the best result
constexpr int kPanelWidth = 150;
constexpr int kPanelHeight = 232;
constexpr int kPanelStep = 160; // panel 3 in the middle of the stage
constexpr int kStandingRows = 8;
constexpr int kRestrictionLines = 3;
constexpr SwfRgba kInvisible{0, 0, 0, 0};
constexpr SwfRgba kEventPanel{30, 24, 60, 200};
constexpr SwfRgba kLocked{60, 60, 60, 210};

ScreenClip& Line(ScreenClip& parent, const std::string& name, int x, int y, int w, bool html = false)
{
    return DemoField(parent, name, x, y, w, 14, "", html);
}

// A restriction line's icon clip: one label per kind.
ScreenClip& RestrictionIcon(ScreenClip& parent, const std::string& name, int x, int y)
{
    ScreenClip& icon = DemoPlate(parent, name, x, y, 12, 12, {200, 160, 40, 255});
    icon.Labels({"FWD", "RWD", "AWD", "Country", "Brand", "Year", "Weight", "Dimension", "Power"});
    return icon;
}

// The actions of a button's "released" end that show or hide the clip popup
// beside the button (below the button's parent), or hide the parent itself
// when popup is empty.
std::vector<uint8_t> ShowBeside(const std::string& popup, bool visible)
{
    return DemoShowSibling(popup, visible);
}

void OnRelease(ScreenClip& button, std::vector<uint8_t> actions)
{
    DemoOnRelease(button, std::move(actions));
}

ScreenClip& CheckBox(ScreenClip& parent, const std::string& name, int x, int y)
{
    ScreenClip& box = DemoPlate(parent, name, x, y, 12, 12, {200, 200, 200, 255});
    box.Labels({"Green", "Red"});
    return box;
}

void AddEventPanel(ScreenClip& files, int n)
{
    ScreenClip& panel = DemoPlate(files, "EventFile_" + std::to_string(n), 165 + kPanelStep * (n - 3), 0,
                                  kPanelWidth, kPanelHeight, kEventPanel);
    DemoPlate(panel, "ClassColor", 0, 0, kPanelWidth, 3, {240, 200, 40, 255}).Label("classes", 3);
    DemoPlate(panel, "EventsType", 136, 4, 10, 10, {80, 160, 220, 255})
        .Labels({"Championship", "Constructor", "Pilot", "Invitation"});
    DemoPlate(panel, "AllTophies", 136, 18, 10, 10, {220, 180, 40, 255}).Label("Championship");
    DemoPlate(panel, "TypeIcon", 122, 4, 10, 10, {220, 80, 80, 255})
        .Labels({"KnockOut", "RoadRage", "Drag", "Champion", "Nascar", "Cup"});
    DemoPlate(panel, "NewPop", 122, 18, 10, 10, {40, 200, 80, 255}).Label("new", 2);
    DemoPlate(panel, "PositionPrize", 108, 18, 10, 10, {250, 250, 250, 255}).Label("place", kPrizeFrames);
    Line(panel, "txtTrackName", 4, 4, 116);
    Line(panel, "txtClass", 4, 18, 100);

    ScreenClip& first = panel.Clip("Screen1", 4, 34);
    Line(first, "txtType", 0, 0, 90);
    Line(first, "txtEventsType", 0, 14, 90);
    Line(first, "txtNumberFirst", 96, 0, 14);
    Line(first, "txtNumberDash", 110, 0, 8);
    Line(first, "txtNumberSecond", 118, 0, 14);
    Line(first, "txtCash", 96, 14, 46);

    ScreenClip& second = panel.Clip("Screen2", 4, 64);
    second.visible = false; // the description page; the demo shows the standings
    Line(second, "txtDescription", 0, 0, 140);
    Line(second, "txt1rst", 0, 14, 46);
    Line(second, "txt2nd", 48, 14, 46);
    Line(second, "txt3rd", 96, 14, 46);

    Line(panel, "txtRestrictionTitle", 4, 64, 140).text = "Restrictions";
    ScreenClip& icons = panel.Clip("RestrictionIcons", 4, 78);
    DemoPlate(icons, "btnRestrictionBar", 0, 0, 142, 2, {200, 160, 40, 255});
    for (int r = 1; r <= kRestrictionLines; ++r)
    {
        ScreenClip& line = RestrictionIcon(icons, "Restriction" + std::to_string(r), 0, 4 + 15 * (r - 1));
        ScreenClip& title = line.Clip("btnRestriction", 14, 0).Clip("txtTitle", 0, 0);
        Line(title, "field", 0, -1, 126);
    }

    ScreenClip& standings = panel.Clip("Screen3", 4, 130);
    for (int r = 1; r <= kStandingRows; ++r)
    {
        const std::string row = std::to_string(r);
        const int y = 12 * (r - 1);
        Line(standings, "txtRank" + row, 0, y, 14);
        Line(standings, "txtCarName" + row, 14, y, 100, true);
        Line(standings, "txtPoints" + row, 116, y, 26);
    }

    ScreenClip& change = panel.Button("btnChange", 0, 0, kPanelWidth, kPanelHeight);
    change.color = kInvisible;
    change.Labels({"Idle", "Clicked"});
    ScreenClip& locked = panel.Button("btnLockedOverlay", 0, 0, kPanelWidth, kPanelHeight);
    locked.color = kLocked;
    locked.Labels({"Idle", "Hided"});
    Line(locked, "txtLocked", 50, 110, 60).text = "Locked";
}

void AddEventsScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "EventsMenu");
    // The movie's record of where the player came from.
    Avm1Assembler prev;
    prev.PushString("_root").GetVariable();
    prev.PushString("PrevMenuClass").PushString("CareerMapMenu").SetMember();
    screen.firstFrameActions = prev.Take();

    AddSingleCarClips(screen, SingleCarClips{"CarStatic", 330, 4, 90, 30});
    Line(screen.Clip("txtCarName", 200, 6), "field", 0, 0, 126);
    Line(screen.Clip("txtClass", 200, 20), "field", 0, 0, 126);

    ScreenClip& files = screen.Clip("Files", 0, 38);
    files.Label("slide", kCarouselFrames - 1);
    for (int n = 1; n <= 5; ++n)
        AddEventPanel(files, n);
    ScreenClip& drag = files.Button("btnDrag", 0, 0, kDemoStageWidth, 90);
    drag.color = kInvisible;
    ScreenClip& tutorial = files.Clip("Tuto1", 170, 200);
    tutorial.Label("Hided");
    Line(tutorial.Clip("TxtTuto", 0, 0), "fieldText", 0, 0, 140);

    DemoCommandButton(screen, "btnSeeSubEvents", 330, 274, "Races", "PushMenu", "SubEventsMenu", 130, 36);
    DemoButton(screen, "btnReqNotMet", 330, 274, "Car not allowed", 130, 36).visible = false;
    DemoButton(screen, "btnPopupRally", 190, 274, "Rally", 60, 36).visible = false;
    ScreenClip& clear = DemoButton(screen, "btnClearEvent", 260, 274, "Clear", 60, 36);
    clear.visible = false;
    OnRelease(clear, ShowBeside("EventsClearPopup", true));
    DemoCommandButton(screen, "btnGarage", 150, 274, "Garage", "PushMenu", "GarageMenu", 100, 36).visible =
        false;

    ScreenClip& confirm = DemoPlate(screen, "EventsClearPopup", 140, 110, 200, 80, {20, 20, 30, 230});
    confirm.visible = false;
    Line(confirm, "txtQuestion", 10, 10, 180).text = "Clear the results?";
    OnRelease(DemoButton(confirm, "btnYes", 10, 40, "Yes", 80, 30), ShowBeside("", false));
    OnRelease(DemoButton(confirm, "btnNo", 110, 40, "No", 80, 30), ShowBeside("", false));

    ScreenClip& popup = DemoPlate(screen, "RequirementsPopup", 100, 60, 280, 120, {20, 20, 30, 230});
    popup.Labels({"Hided", "Show"});
    // Line n (0 the class) at y = 18 (n + 1): its text, its box and its icon.
    ScreenClip& texts = popup.Clip("AllTexts", 20, 10);
    Line(texts, "txtClass", 0, 0, 240);
    Line(texts, "Class", 0, 18, 240);
    for (int n = 1; n <= kRestrictionLines; ++n)
        Line(texts, "Requirement" + std::to_string(n), 0, 18 * (n + 1), 240);
    ScreenClip& boxes = popup.Clip("AllCheckBox", 4, 10);
    for (int n = 0; n <= kRestrictionLines; ++n)
        CheckBox(boxes, "Checkbox" + std::to_string(n + 1), 0, 18 * (n + 1));
    for (int n = 1; n <= kRestrictionLines; ++n)
        RestrictionIcon(popup, "Restriction" + std::to_string(n), 262, 10 + 18 * (n + 1));

    ScreenClip& tutorials = screen.Clip("AllTutos", 0, 0);
    tutorials.Clip("FullTuto", 0, 0).Label("Step1");
    DemoBackButton(screen, "RaceCenterMenu");
}
} // namespace

const std::vector<DemoText>& DemoCareerScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {67588, u"Championship"},
        {67589, u"Cup"},
        {67591, u"Oval series"},
        {67592, u"Knockout"},
        {67593, u"Road rage"},
        {67594, u"Drag"},
        {67595, u"Medals"},
        {67596, u"Class C"},
        {67597, u"Class B"},
        {67598, u"Class A"},
        {67599, u"Class S"},
        {67600, u"C"},
        {67601, u"B"},
        {67602, u"A"},
        {67603, u"S"},
        {67672, u"Only %s"},
        {67673, u"Weight %s%d %s"},
        {67674, u"Power %s%d %s"},
        {67675, u"Width %s%d %s"},
        {67676, u"Length %s%d %s"},
        {67677, u"Year %s%d"},
        {67678, u"Made in %s"},
        {67687, u"front-wheel drive"},
        {67688, u"rear-wheel drive"},
        {67689, u"all-wheel drive"},
        {67740, u"Laps"},
        {67741, u"Racers"},
        {67745, u"lb"},
        {67746, u"kg"},
        {67747, u"kW"},
        {67748, u"N m"},
        {67749, u"hp"},
        {67752, u"lb-ft"},
        {67753, u"m"},
        {67754, u"in"},
        {68610, u"Career"},
        {68741, u"Championship"},
        {68742, u"Constructor"},
        {68743, u"Pilot contract"},
        {68744, u"Invitation"},
        {68746, u"Drag the events sideways"},
        {68747, u"Invitations come with your results"},
    };
    return kTexts;
}

void AddDemoCareerScreens(ScreenMovie& movie)
{
    AddDemoCareerHubScreens(movie);
    DemoPlainScreen(movie, "ChampionshipMenu");
    AddEventsScreen(movie);
}

} // namespace tools
