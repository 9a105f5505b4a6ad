// The main menu, the quit screen, the profile screens and the statistics and
// best-times screens of the demo front end, with every clip their screen
// classes look up, and the texts they show.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"

#include <string>

namespace tools
{
namespace
{
const SwfRgba kTickColour{40, 220, 60, 255};
const SwfRgba kNoPlate{0, 0, 0, 0};
constexpr int kSlots = 3;

// A group clip holding one text field: "<name>.<field>".
ScreenClip& FieldGroup(ScreenClip& parent, const std::string& name, const std::string& field, int x, int y,
                       int width, int height = 20)
{
    ScreenClip& group = parent.Clip(name, x, y);
    DemoField(group, field, 0, 0, width, height);
    return group;
}

// A button whose look follows its state labels: a tick shown on `on`, hidden
// on `off` (the screen classes send the button to these labels).
ScreenClip& StateButton(ScreenClip& parent, const std::string& name, int x, int y, const std::string& label,
                        const char* on, const char* off, int width = 44, int height = 44)
{
    ScreenClip& button = DemoButton(parent, name, x, y, label, width, height);
    button.labels.clear();
    ScreenClip& tick = button.Clip("tick", 6, 6);
    tick.plate = true;
    tick.width = 14;
    tick.height = height - 12;
    tick.color = kTickColour;
    tick.visible = false;
    button.Label(on).LastLabel().firstActions = DemoShowChild("tick", true);
    button.Label(off).LastLabel().firstActions = DemoShowChild("tick", false);
    return button;
}

void MainMenu(ScreenMovie& movie)
{
    ScreenClip& menu = DemoScreen(movie, "MainMenu");
    DemoCommandButton(menu, "btnCareer", 20, 50, "Career", "PushMenu", "CareerMapMenu", 210);
    DemoCommandButton(menu, "btnQuickRace", 20, 96, "Quick race", "PushMenu", "QR_MainMenu", 210);
    DemoCommandButton(menu, "btnMultiplayer", 20, 142, "Multiplayer", "PushMenu", "GameTypeMenu", 210);
    DemoCommandButton(menu, "btnOptions", 20, 188, "Options", "PushMenu", "AllOptionsMenu", 210);
    DemoCommandButton(menu, "btnProfiles", 20, 234, "Profiles", "PushMenu", "Load_ProfileMenu", 210);
    DemoCommandButton(menu, "btnStatistics", 250, 50, "Statistics", "PushMenu", "GameStatusMenu", 210);
    DemoCommandButton(menu, "btnResults", 250, 96, "Results", "PushMenu", "RacingResultsMenu", 210);
    DemoCommandButton(menu, "btnBestTimes", 250, 142, "Best times", "PushMenu", "BestTimesMenu", 210);
    // The main menu itself asks the host for these two.
    DemoButton(menu, "btnMoreGames", 250, 188, "More games", 210);
    DemoButton(menu, "btnVornel", 250, 234, "Online page", 210);
    DemoCommandButton(menu, "btnGarage", 250, 280, "Garage", "PushMenu", "GarageMenu", 100, 36);
    DemoCommandButton(menu, "btnExit", 360, 280, "Quit", "PushMenu", "Exit_Menu", 100, 36);
}

void ExitMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "Exit_Menu");
    FieldGroup(screen, "ConfirmationPopup", "txtQuit", 40, 60, 400, 24);
    // "btnExitYes" quits through the screen class; "btnExitNo" goes back.
    DemoButton(screen, "btnExitYes", 80, 190, "", 140, 40);
    DemoCommandButton(screen, "btnExitNo", 260, 190, "", "PopMenu", "", 140, 40);
    // The texts over the buttons, drawn after them.
    ScreenClip& texts = screen.Clip("TextsQuit", 0, 0);
    DemoField(texts, "field", 40, 110, 400, 24);
    FieldGroup(texts, "txtYes", "Field", 90, 200, 120);
    FieldGroup(texts, "txtNo", "Field", 270, 200, 120);
}

void CreateProfileMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "Create_ProfileMenu");
    FieldGroup(screen, "Profile_name", "FPSText", 20, 50, 280, 28);
    DemoCommandButton(screen, "btnAccept", 320, 46, "Accept", "PopMenu", "", 140, 36).visible = false;
    // At the top: the keyboard takes the lower part of the screen.
    DemoCommandButton(screen, "btnBack", 360, 8, "Back", "PopMenu", "", 100, 32);
    DemoKeyboard(screen);
}

void DeleteMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "DeleteMenu");
    FieldGroup(screen, "txtProfile", "txtProfile1", 40, 100, 400, 28);
    DemoCommandButton(screen, "btnYes", 160, 200, "Delete", "PopMenu", "", 160, 40);
    DemoBackButton(screen);
}

void LoadProfileMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "Load_ProfileMenu");
    ScreenClip& frame = screen.Clip("Cadre", 0, 0);
    for (int n = 1; n <= kSlots; ++n)
    {
        const int y = 56 + 60 * (n - 1);
        DemoField(frame, "txtProfile" + std::to_string(n), 80, y + 10, 210, 24);
        DemoField(frame, "txtProfile" + std::to_string(n) + "percent", 300, y + 10, 60, 24);
    }
    for (int n = 1; n <= kSlots; ++n)
    {
        const int y = 56 + 60 * (n - 1);
        StateButton(screen, "btnCheck" + std::to_string(n), 20, y, "", "Selected", "Unselected");
        DemoCommandButton(screen, "btnCreate_Profile" + std::to_string(n), 370, y, "New", "PushMenu",
                          "Create_ProfileMenu", 100, 44);
    }
    DemoCommandButton(screen, "btnLoad_Profile", 150, 274, "Load", "PopMenu", "", 150, 36);
    DemoCommandButton(screen, "btnDelete_Profile", 310, 274, "Delete", "PushMenu", "DeleteMenu", 150, 36);
    DemoBackButton(screen);
}

void Arrows(ScreenClip& screen)
{
    DemoButton(screen, "btnLeftArrow", 160, 274, "<", 60, 36);
    DemoButton(screen, "btnRightArrow", 230, 274, ">", 60, 36);
}

void GameStatusMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "GameStatusMenu");
    FieldGroup(screen, "GameType", "field", 20, 40, 440, 24);
    ScreenClip& box = screen.Clip("InfoBox", 20, 70);
    const char* const rows[] = {"txtProgression",
                                "txtMileage",
                                "txtTimeInGame",
                                "txtWinRatio",
                                "txtCurrentBalance",
                                "txtTotalWinnings",
                                "txtTarmiqEventsWon",
                                "txtConstructorEventsWon",
                                "txtPilotContractsEventsWon",
                                "txtSpecialInvitationsEventsWon"};
    int y = 0;
    for (const char* row : rows)
    {
        DemoField(box, row, 0, y, 260, 19);
        DemoField(box, std::string(row) + "Nbr", 270, y, 170, 19);
        y += 20;
    }
    Arrows(screen);
    DemoBackButton(screen);
}

void RacingResultsMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "RacingResultsMenu");
    FieldGroup(screen, "GameType", "field", 20, 40, 440, 24);
    ScreenClip& box = screen.Clip("Box", 20, 70);
    DemoField(box, "CompletedEventTitle", 0, 0, 300, 22);
    DemoField(box, "CompletedEventsNbr", 310, 0, 130, 22);
    const char* const medals[] = {"txtGold", "txtSilver", "txtBronze"};
    for (int i = 0; i < 3; ++i)
        DemoField(box, medals[i], 0, 30 + 26 * i, 200, 22);
    const char* const classes[] = {"btnCClass", "btnBClass", "btnAClass", "btnSClass"};
    const char* const labels[] = {"C", "B", "A", "S"};
    for (int c = 0; c < 4; ++c)
        DemoButton(screen, classes[c], 20 + 110 * c, 200, labels[c], 100, 36);
    Arrows(screen);
    DemoBackButton(screen);
}

void BestTimesMenu(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "BestTimesMenu");
    FieldGroup(screen, "TrackName", "field", 20, 40, 440, 24);
    StateButton(screen, "btnNormal", 20, 70, "Normal", "Selected", "Idle", 140, 32);
    StateButton(screen, "btnReverse", 170, 70, "Reverse", "Selected", "Idle", 140, 32);
    // The list is drawn clipped to the bounds of "StartClipping".
    ScreenClip& start = screen.Clip("StartClipping", 20, 110);
    start.plate = true;
    start.width = 440;
    start.height = 150;
    start.color = kNoPlate;
    ScreenClip& track = screen.Clip("Clip", 20, 110).Clip("Track1", 0, 0);
    const char* const classes[] = {"C", "B", "A", "S"};
    for (int c = 0; c < 4; ++c)
    {
        const int y = 6 + 34 * c;
        DemoField(track, std::string("txt") + classes[c] + "Lap", 0, y, 180, 24);
        DemoField(track, std::string("txt") + classes[c] + "Car", 190, y, 250, 24);
    }
    screen.Clip("StopClipping", 20, 260);
    Arrows(screen);
    DemoBackButton(screen);
}
} // namespace

void AddDemoMainScreens(ScreenMovie& movie)
{
    // A screen pushed over another comes later, so that it is drawn over it.
    MainMenu(movie);
    ExitMenu(movie);
    LoadProfileMenu(movie);
    CreateProfileMenu(movie);
    DeleteMenu(movie);
    GameStatusMenu(movie);
    RacingResultsMenu(movie);
    BestTimesMenu(movie);
}

void AddDemoCashTexts(ScreenMovie& movie)
{
    ScreenClip& cash = movie.root.Clip("CurrentCash", 250, 14);
    ScreenClip& texts = cash.Clip("CashTexts", 0, 0);
    DemoField(texts, "txtEarnings", 0, 0, 100, 18);
    DemoField(texts, "txtCash", 100, 0, 110, 18);
    cash.Label("Show").LastLabel().firstActions = DemoShowChild("CashTexts", true);
    cash.Label("Hide").LastLabel().firstActions = DemoShowChild("CashTexts", false);
}

const std::vector<DemoText>& DemoMainScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {67584, u"Yes"},
        {67585, u"No"},
        {67750, u"km"},
        {67751, u"mi"},
        {67755, u"$"},
        {67757, u"Driver"},
        {67758, u"Empty slot"},
        {67759, u"Earnings"},
        {67760, u"Career"},
        {67761, u"Cars"},
        {67762, u"Licences"},
        {67763, u"Other modes"},
        {67764, u"Career progress"},
        {67765, u"Distance driven"},
        {67767, u"Event success rate"},
        {67769, u"Prize money won"},
        {67770, u"Championships won"},
        {67771, u"Constructor events won"},
        {67772, u"Pilot contracts won"},
        {67773, u"Special invitations won"},
        {67774, u"Value of cars acquired"},
        {67775, u"Spent on cars"},
        {67776, u"Spent on parts"},
        {67777, u"First car"},
        {67778, u"Licence progress"},
        {67779, u"Licence C tests passed"},
        {67780, u"Licence B tests passed"},
        {67781, u"Licence A tests passed"},
        {67782, u"Licence S tests passed"},
        {67783, u"Test success rate"},
        {67784, u"Quick races won"},
        {67785, u"Quick race success rate"},
        {67786, u"Local races won"},
        {67787, u"Local race success rate"},
        {67788, u"Online races won"},
        {67789, u"Online race success rate"},
        {67790, u"Career events"},
        {67791, u"Licence tests"},
        {67792, u"Events won"},
        {67793, u"Tests passed"},
        {67825, u"Do you really want to quit the game?"},
        {68617, u"Quit"},
        {68665, u"None yet"},
    };
    return kTexts;
}

// The Game's on-screen keyboard ("keyboard", hidden until a screen shows it):
// "btnKey1".."btnKey26" type the characters of the current mode's row,
// "btnKey27" the case, "btnKey28" deletes, "btnKey29" digits and symbols,
// "btnKey30" a space, "btnKey31" is done; one mode label shows at a time.
void DemoKeyboard(ScreenClip& screen)
{
    ScreenClip& keyboard = screen.Clip("keyboard", 0, 90);
    keyboard.plate = true;
    keyboard.width = kDemoStageWidth;
    keyboard.height = 230;
    keyboard.color = SwfRgba{20, 20, 30, 255};
    keyboard.visible = false;
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    const struct
    {
        int first, count, x, y;
    } rows[] = {{1, 10, 10, 30}, {11, 9, 33, 80}, {20, 7, 70, 130}};
    for (const auto& row : rows)
        for (int i = 0; i < row.count; ++i)
        {
            const int key = row.first + i;
            DemoButton(keyboard, "btnKey" + std::to_string(key), row.x + 46 * i, row.y,
                       letters.substr(static_cast<size_t>(key - 1), 1), 42, 44);
        }
    DemoButton(keyboard, "btnKey27", 6, 130, "Aa", 60, 44);
    DemoButton(keyboard, "btnKey28", 434, 130, "<", 40, 44);
    DemoButton(keyboard, "btnKey29", 6, 180, "123", 80, 44);
    DemoButton(keyboard, "btnKey30", 92, 180, "space", 250, 44);
    DemoButton(keyboard, "btnKey31", 348, 180, "Done", 126, 44);
    const struct
    {
        const char* name;
        const char* text;
    } modes[] = {{"txtabc", "abc"}, {"txtABC", "ABC"}, {"txt123", "123"}, {"txt4", "#+="}};
    for (const auto& mode : modes)
        DemoField(keyboard, mode.name, 10, 4, 80, 20, mode.text).visible = std::string(mode.name) == "txtabc";
}

} // namespace tools
