// The career hub screens of the demo front end: the career map with its
// tour, the home summary, the race centre, the licence classes, the licence
// tests and the sub-events in the five-panel carousel, and the test centre.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

#include "CarScreenClips.h"

#include <string>

namespace tools
{
namespace
{
constexpr int kCarouselFrames = 60; // "Files": frames 0..59, 29 at rest
constexpr int kPrizeFrames = 13;    // "PositionPrize": frames 0..12
constexpr int kProgressFrames = 101;
constexpr int kPanelWidth = 150;
constexpr int kPanelHeight = 200;
constexpr int kPanelStep = 160; // panel 3 in the middle of the stage
constexpr SwfRgba kInvisible{0, 0, 0, 0};
constexpr SwfRgba kPanelColour{30, 40, 60, 210};
constexpr SwfRgba kMarker{240, 200, 40, 255};
constexpr SwfRgba kLockedColour{60, 60, 60, 210};

ScreenClip& Line(ScreenClip& parent, const std::string& name, int x, int y, int w, bool html = false)
{
    return DemoField(parent, name, x, y, w, 14, "", html);
}

// The guided tour's clip "AllTutos.FullTuto" with the steps' labels and a line of text.
void AddTour(ScreenClip& screen, std::initializer_list<const char*> steps, const std::string& text)
{
    ScreenClip& tutorials = screen.Clip("AllTutos", 0, 0);
    ScreenClip& tour = DemoPlate(tutorials, "FullTuto", 250, 230, 210, 36, {20, 20, 30, 220});
    tour.Labels(steps);
    Line(tour, "txtTuto", 6, 10, 198).text = text;
}

// One panel of the carousel: what the sub-events and the licence tests show.
void AddPanel(ScreenClip& files, int n)
{
    ScreenClip& panel = DemoPlate(files, "EventFile_" + std::to_string(n), 165 + kPanelStep * (n - 3), 0,
                                  kPanelWidth, kPanelHeight, kPanelColour);
    panel.Label("Idle");
    DemoPlate(panel, "ClassColor", 0, 0, kPanelWidth, 3, kMarker).Label("classes", 3);
    DemoPlate(panel, "trophies", 136, 4, 10, 10, {220, 180, 40, 255}).Labels({"Event", "License"});
    DemoPlate(panel, "PositionPrize", 122, 4, 10, 10, {250, 250, 250, 255}).Label("place", kPrizeFrames - 1);
    DemoPlate(panel, "RaceType", 136, 18, 10, 10, {80, 160, 220, 255}).Labels({"Normal", "Reverse"});
    DemoPlate(panel, "Weather", 122, 18, 10, 10, {200, 220, 250, 255}).Labels({"Sunny", "Snow"});
    Line(panel, "txtTrackName", 4, 4, 116);
    Line(panel, "txtClass", 4, 18, 100);
    Line(panel, "txtLaps", 4, 34, 70);
    Line(panel, "txtRacers", 76, 34, 70);
    Line(panel, "txtCurrentNumber", 4, 180, 20);
    Line(panel, "txtSlash", 24, 180, 10);
    Line(panel, "txtTotalNumber", 34, 180, 20);
    DemoPlate(panel, "RenderTrack", 35, 52, 80, 40, kInvisible);
    ScreenClip& details = panel.Clip("Screen2", 4, 100);
    Line(details, "txtDescription", 0, 0, 140);
    Line(details, "txtReward", 0, 16, 140);
    Line(details, "txt1rst", 0, 32, 46, true);
    Line(details, "txt2nd", 48, 32, 46, true);
    Line(details, "txt3rd", 96, 32, 46, true);
    ScreenClip& change = panel.Button("btnChange", 0, 0, kPanelWidth, kPanelHeight);
    change.color = kInvisible;
    change.Labels({"Idle", "Clicked"});
    DemoPlate(panel, "LockedOverlay", 0, 0, kPanelWidth, kPanelHeight, kLockedColour).visible = false;
}

// "Files" of 60 frames with its five panels and "btnDrag".
void AddCarousel(ScreenClip& screen)
{
    ScreenClip& files = screen.Clip("Files", 0, 40);
    files.Label("slide", kCarouselFrames - 1);
    for (int n = 1; n <= 5; ++n)
        AddPanel(files, n);
    ScreenClip& drag = files.Button("btnDrag", 0, 0, kDemoStageWidth, 30);
    drag.color = kInvisible;
}

void AddCareerMap(ScreenMovie& movie)
{
    ScreenClip& map = DemoScreen(movie, "CareerMapMenu");
    // The map's title is the text the screen writes; the screen's name stays as a heading.
    map.FindChild("txtTitle")->name = "txtScreenName";
    Line(map.Clip("txtTitle", 250, 12).Clip("text", 0, 0), "field", 0, 0, 200);
    ScreenClip& highlight = DemoPlate(map, "CareerMapHighlight", 10, 44, 6, 200, kMarker);
    highlight.Labels({"Empty", "LicenseCenter", "CarDealer", "RaceCenter"});
    DemoCommandButton(map, "btnLicenseCenter", 20, 50, "Licences", "PushMenu", "LicenseClassMenu", 210);
    DemoCommandButton(map, "btnCarDealer", 250, 50, "Car dealer", "PushMenu", "CarDealerMenu", 210);
    DemoCommandButton(map, "btnRaceCenter", 20, 100, "Race centre", "PushMenu", "RaceCenterMenu", 210)
        .Label("Disabled");
    DemoCommandButton(map, "btnTestCenter", 250, 100, "Test centre", "PushMenu", "TestCenterMenu", 210)
        .Label("Disabled");
    DemoCommandButton(map, "btnHome", 20, 150, "Home", "PushMenu", "HomeMenu", 210);
    AddTour(map, {"Step7", "Step5", "Step9"}, "Your career starts here");
    DemoBackButton(map, "MainMenu");
}

void AddHome(ScreenMovie& movie)
{
    ScreenClip& home = DemoScreen(movie, "HomeMenu");
    AddSingleCarClips(home, SingleCarClips{"CarStatic", 250, 60, 200, 120});
    DemoPlate(home, "RenderBrand", 250, 190, 40, 20, kInvisible);
    Line(home.Clip("txtCarName", 300, 192), "field", 0, 0, 150);
    ScreenClip& status = home.Clip("GameStatus", 20, 50);
    const char* rows[] = {"txtCareerProgNbr", "txtTimeNbr", "txtCarsNbr", "txtEventsNbr", "txtWinNbr",
                          "txtLicencesNbr"};
    const char* titles[] = {"Career", "Time", "Cars", "Events", "Wins", "Licence tests"};
    for (int r = 0; r < 6; ++r)
    {
        Line(status, std::string("txtTitle") + std::to_string(r + 1), 0, 20 * r, 110).text = titles[r];
        Line(status, rows[r], 110, 20 * r, 90, true);
    }
    DemoCommandButton(home, "btnGarage", 330, 274, "Garage", "PushMenu", "GarageMenu", 130, 36);
    DemoBackButton(home);
}

void AddRaceCenter(ScreenMovie& movie)
{
    ScreenClip& centre = DemoScreen(movie, "RaceCenterMenu");
    const char* categories[][2] = {{"btnChampionship", "Championships"},
                                   {"btnConstructorEvents", "Constructors"},
                                   {"btnPilotContracts", "Pilot contracts"},
                                   {"btnEvents", "Invitations"}};
    for (int c = 0; c < 4; ++c)
        DemoCommandButton(centre, categories[c][0], 20 + 230 * (c % 2), 50 + 44 * (c / 2), categories[c][1],
                          "PushMenu", "EventsMenu", 210);
    if (ScreenClip* invitations = centre.FindChild("btnEvents"))
        DemoPlate(*invitations, "NewPop", 190, 4, 12, 12, {40, 200, 80, 255}).Label("new", 2);
    const char* classes[][2] = {{"btnCLicenseClass", "C"}, {"btnBLicenseClass", "B"}, {"btnALicenseClass", "A"}};
    for (int c = 0; c < 3; ++c)
        DemoButton(centre, classes[c][0], 20 + 80 * c, 150, classes[c][1], 70, 30);
    AddTour(centre, {"Step7", "Step1"}, "Choose a kind of event");
    DemoBackButton(centre, "CareerMapMenu");
}

void AddLicenceClasses(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "LicenseClassMenu");
    const char* classes[] = {"C", "B", "A", "S"};
    for (int c = 0; c < 4; ++c)
    {
        const std::string name = std::string("btn") + classes[c] + "_Class";
        const int x = 20 + 115 * c;
        ScreenClip& button =
            DemoCommandButton(screen, name, x, 60, std::string("Class ") + classes[c], "PushMenu", "LicenseMenu", 105, 60);
        DemoPlate(button, "ProgressionBar", 4, 50, 97, 6, kMarker).Label("progress", kProgressFrames - 1);
        ScreenClip& overlay = DemoPlate(screen, name + "_Disabled", x, 60, 105, 60, kLockedColour);
        overlay.Labels({"Show", "Hide"});
        Line(overlay, "txtLocked", 20, 22, 70).text = "Locked";
    }
    DemoBackButton(screen, "CareerMapMenu");
}

void AddLicenceTests(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "LicenseMenu");
    ScreenClip& classes = screen.Clip("ClassButtons", 250, 10);
    DemoPlate(classes, "btnALicenseClass", 0, 0, 10, 10, kMarker).Labels({"Idle", "Selected"});
    ScreenClip& tests = screen.Clip("TestsButtons", 264, 10);
    DemoPlate(tests, "btnTest1", 0, 0, 10, 10, kMarker).Labels({"Idle", "Selected"});
    AddCarousel(screen);
    DemoCommandButton(screen, "btnStart", 330, 274, "Start the test", "StartGame", "LicenseMenu", 130, 36);
    DemoBackButton(screen, "LicenseClassMenu");
}

void AddSubEvents(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "SubEventsMenu");
    AddSingleCarClips(screen, SingleCarClips{"CarStatic", 200, 250, 100, 60});
    Line(screen.Clip("CarName", 250, 6), "field", 0, 0, 140);
    Line(screen.Clip("txtClass", 400, 6), "field", 0, 0, 60);
    AddCarousel(screen);
    DemoCommandButton(screen, "btnStart", 330, 274, "Start the race", "StartGame", "SubEventsMenu", 130, 36);
    DemoBackButton(screen, "EventsMenu");
}

void AddTestCenter(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "TestCenterMenu");
    AddSingleCarClips(screen, SingleCarClips{"CarStatic", 250, 60, 200, 120});
    DemoPlate(screen, "RenderBrand", 250, 190, 40, 20, kInvisible);
    DemoPlate(screen, "RenderTrack", 20, 150, 120, 60, kInvisible);
    ScreenClip& texts = screen.Clip("txtQR", 20, 50);
    Line(texts, "TrackName", 0, 0, 200);
    Line(texts, "txtRaceLengthNbr", 0, 18, 200, true);
    Line(texts, "txtGameMode", 0, 36, 200);
    Line(texts, "CarName", 0, 54, 200);
    Line(screen, "txtBestLapNbr", 20, 126, 200, true);
    ScreenClip& middle = screen.Clip("QRMiddle", 150, 150);
    DemoPlate(middle, "RaceType", 0, 0, 12, 12, {80, 160, 220, 255}).Labels({"Normal", "Reverse"});
    DemoPlate(middle, "Weather", 16, 0, 12, 12, {200, 220, 250, 255}).Labels({"Sunny", "Snow"});
    DemoButton(screen, "btnLeftArrow", 150, 170, "<", 30, 30);
    DemoButton(screen, "btnRightArrow", 190, 170, ">", 30, 30);
    DemoCommandButton(screen, "btnStart", 330, 274, "Start the run", "StartGame", "TestCenterMenu", 130, 36);
    DemoBackButton(screen);
}
} // namespace

void AddDemoCareerHubScreens(ScreenMovie& movie)
{
    AddCareerMap(movie);
    AddHome(movie);
    AddRaceCenter(movie);
    AddLicenceClasses(movie);
    AddLicenceTests(movie);
    AddSubEvents(movie);
    AddTestCenter(movie);
}

} // namespace tools
