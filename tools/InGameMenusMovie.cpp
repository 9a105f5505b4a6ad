#include "InGameMenusMovie.h"

#include "Avm1Assembler.h"
#include "DriveAidClips.h"
#include "OptionScreenClips.h"

#include <algorithm>
#include <cstdio>

namespace tools
{
namespace
{
constexpr int kRankRows = 12;
constexpr int kSectors = 4;
constexpr int kRowHeight = 14;

std::string Numbered(const char* format, int n)
{
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

std::vector<uint8_t> Command(const std::string& command, const std::string& argument)
{
    Avm1Assembler a;
    a.FsCommand(command, argument);
    return a.Take();
}

// The finish bar opens the screen the race asked for: the end menu once the
// race is over, else the pause screen of who paused.
std::vector<uint8_t> FinishBarChoice()
{
    Avm1Assembler a;
    const struct
    {
        const char* member;
        const char* screen;
        const char* label;
    } choices[] = {
        {"RaceFinished", "EndMenu", "end"},
        {"inMultiplayerOther", "PauseMenuOpp", "opp"},
        {"inMultiplayer", "PauseMenuMulti", "multi"},
    };
    for (const auto& c : choices)
        a.PushString("_root").GetVariable().PushString(c.member).GetMember().PushString("True").Equals2().If(
            c.label);
    a.FsCommand("PushMenu", "PauseMenu").Jump("done");
    for (const auto& c : choices)
        a.Label(c.label).FsCommand("PushMenu", c.screen).Jump("done");
    a.Label("done");
    return a.Take();
}

// A button; with a command, its "released" animation ends by sending it.
// Labelled, it shows its name after "btn" in "txtLabel".
ScreenClip& CommandButton(ScreenClip& parent, bool commands, const std::string& name, int x, int y,
                          const std::string& command, const std::string& argument = "", bool labelled = true)
{
    ScreenClip& b = parent.Button(name, x, y, 80, 24).Labels({"Show", "Hide", "released"});
    if (commands && !command.empty())
        b.LastLabel().actions = Command(command, argument);
    if (labelled)
    {
        ScreenClip& label = b.Text("txtLabel", 6, 4, name.substr(name.rfind("btn", 0) == 0 ? 3 : 0));
        label.width = 72;
        label.textHeight = 14;
    }
    return b;
}

void RankingRows(ScreenClip& texts, const char* rank, const char* car, const char* time, int rows)
{
    for (int r = 1; r <= rows; ++r)
    {
        const int y = r * kRowHeight;
        texts.Text(Numbered(rank, r), 0, y, "");
        texts.Text(Numbered(car, r), 30, y, "");
        texts.Text(Numbered(time, r), 240, y, "");
    }
}

void StatsPage(ScreenClip& files)
{
    ScreenClip& slider = files.Clip("StatsFile", 480, 0).Clip("StatsSlider");
    slider.Text("txtBestCurent", 0, 20, "");
    slider.Text("txtBestLapTime", 0, 40, "");
    slider.Text("txtBestPersonal", 200, 20, "");
    for (int i = 1; i <= kSectors; ++i)
    {
        slider.Text(Numbered("txtCurent%d", i), 0, 40 + 20 * i, "");
        slider.Text(Numbered("txtPersonal%d", i), 200, 40 + 20 * i, "");
    }
}

void LicenceResults(ScreenClip& files)
{
    ScreenClip& results = files.Clip("ResultsFile");
    results.Clip("Prizes", 300, 20).Labels({"BronzeCup", "SilverCup", "GoldCup", "Others"});
    ScreenClip& texts = results.Clip("Texts", 40, 0); // inside the panel
    texts.Text("txtCompletionTime", 0, 20, "");
    int y = 40;
    for (const char* medal : {"Gold", "Silver", "Bronze"})
    {
        texts.Text(std::string("txt") + medal, 0, y, medal).visible = false;
        texts.Text(std::string("txt") + medal + "Nbr", 100, y, "");
        y += 20;
    }
    texts.Text("txtPrizeTitle", 0, y, "").visible = false;
}

// One result pop-up: "<name>.files" with the page timeline, the drag area and
// the rows its mode fills.
ScreenClip ResultPopup(const std::string& name)
{
    ScreenClip popup;
    popup.name = name;
    popup.y = 40;
    ScreenClip& files = popup.Clip("files").Label("pages", kEndMenuPopupFrames - 1);
    ScreenClip& panel = files.Button("btnDragBg", 20, 0, 440, 200);
    panel.color = {30, 30, 50, 255};
    panel.frameWidth = 3;
    panel.frameColor = {110, 130, 190, 255};
    if (name == "LicensePopup" || name == "LicenseFailPopup")
    {
        LicenceResults(files);
        return popup;
    }
    const int rows = name == "DragPopup" ? 2 : kRankRows;
    RankingRows(files.Clip("RankingsFile").Clip("Texts"), "txtRank%d", "txt%dCar", "txtTime%d", rows);
    if (name == "ChampionshipPopup")
        RankingRows(files.Clip("RankingsChampFile", 960, 0).Clip("Texts"), "txtRank%d", "txt%dCar",
                    "txtTime%d", kRankRows);
    if (name != "DragPopup")
        StatsPage(files);
    return popup;
}

void FinishBar(ScreenClip& bar, bool commands)
{
    ScreenClip& finished = bar.Clip("FinishLinePopup").Clip("files").Clip("Finished", 140, 100);
    finished.Clip("Prizes").Labels({"GoldCup", "SilverCup", "BronzeCup", "Others"});
    finished.Text("txtPrizeTitle", 0, 60, "").visible = false;
    ScreenClip& texts = finished.Clip("Texts");
    texts.Text("txtPrizeTitle", 0, 80, "");
    texts.Text("txtCompletionTime", 0, 100, "");
    bar.Clip("FinishFailPopup")
        .Clip("files")
        .Clip("Failed", 140, 100)
        .Clip("Texts")
        .Text("txtCompletionTime", 0, 100, "");
    bar.Clip("BlackBox");
    bar.Clip("btnGreyOverlay");
    if (!commands)
        return;
    for (ScreenLabel& label : bar.labels)
    {
        if (label.name == "show" || label.name == "focus_in")
            label.actions = FinishBarChoice();
    }
}

void EndMenu(ScreenClip& end, bool commands)
{
    for (const std::string& name : EndMenuPopupNames())
    {
        end.children.push_back(ResultPopup(name));
        // Out of sight until the end menu shows the one of the race.
        end.children.back().visible = false;
    }
    CommandButton(end, commands, "btnRestart", 20, 270, "RestartGame");
    ScreenClip& replay = CommandButton(end, commands, "btnReplay", 200, 270, "ReplayRace");
    if (commands)
    {
        // The replay, and the movie's own way to its bar.
        Avm1Assembler a;
        a.FsCommand("ReplayRace", "").FsCommand("ChangeToMenu", "ReplayMenu");
        replay.LastLabel().actions = a.Take();
    }
    CommandButton(end, commands, "btnQuit", 380, 270, "LeaveRace");
    CommandButton(end, commands, "btnNextEv", 380, 240, "NextRace", "", false).Text("txtNextEvent", 4, 4, "");
    end.Button("btnDebug", 440, 4, 30, 20);
}

void PauseScreens(ScreenMovie& m, const std::string& name, bool commands)
{
    ScreenClip& pause = m.Screen(name);
    if (name == "PauseMenu")
    {
        CommandButton(pause, commands, "btnResume", 200, 100, "ResumeGame");
        CommandButton(pause, commands, "btnRestart", 200, 140, "RestartGame");
        CommandButton(pause, commands, "btnLeave", 200, 180, "LeaveRace");
        CommandButton(pause, commands, "btnOptions", 200, 220, "PushMenu", "AllOptionsMenu");
        pause.Button("btnDebug", 440, 4, 30, 20);
    }
    else if (name == "PauseMenuMulti")
    {
        CommandButton(pause, commands, "btnResume", 200, 100, "ResumeGame");
        CommandButton(pause, commands, "btnLeave", 200, 180, "LeaveRacePause");
        CommandButton(pause, commands, "btnOptions", 200, 220, "PushMenu", "AllOptionsMenu");
    }
    else
    {
        pause.Clip("MultiOption_Opp").Clip("all").Clip("texts").Text("txtMessage", 40, 100, "");
        CommandButton(pause, commands, "btnLeave", 200, 180, "LeaveRacePause");
    }
}

// The replay bar: play and pause on one spot (the bar enables one of them at
// a time), stop, camera, back, the time slider (240 pixels, its "Value" at
// frames 0..100) and the excerpt's two arrows above it, and the times.
void ReplayBar(ScreenClip& replay)
{
    replay.Button("btnPlay", 20, 280, 40, 30).Labels({"Show", "Hide"});
    replay.Button("btnPause", 20, 280, 40, 30).Labels({"Show", "Hide"});
    replay.Button("btnStop", 70, 280, 40, 30);
    replay.Button("btnCamera", 120, 280, 40, 30);
    replay.Button("btnBackReplay", 170, 280, 40, 30);
    ScreenClip& slider = replay.Button("btnTimeSlider", kReplaySliderX, 290, kReplaySliderWidth, 12);
    slider.color = {90, 90, 110, 255};
    slider.Clip("Value").Label("frames", 100);
    for (const char* arrow : {"btnArrowStart", "btnArrowEnd"})
        replay.Button(arrow, kReplaySliderX, 274, 12, 12).Label("frames", 100).color = {200, 200, 60, 255};
    int x = 220;
    for (const char* field : {"txtCurrentTime", "txtFullTime", "txtStartTime", "txtEndTime"})
    {
        replay.Text(field, x, 250, "");
        x += 60;
    }
    // The video upload form, which the game never opens.
    ScreenClip& form = replay.Clip("uploadForm", 60, 40);
    form.visible = false;
    int y = 0;
    for (const char* field : {"txtYoutubeName", "txtYoutubePass", "txtYoutubeTitle", "txtYoutubeDesc",
                              "txtSendInfo", "txtConnectName"})
    {
        form.Text(field, 0, y, "").width = 300;
        y += 24;
    }
    form.Button("btnSendIt", 0, y, 80, 24);
    form.Clip("loading", 100, y);
    form.Clip("goToReplay", 200, y);
}
// The option screens the in-race menus share with the front end; false for
// another screen.
bool AddOptionScreen(ScreenMovie& m, const std::string& name, bool commands)
{
    if (name == "AllOptionsMenu")
        AddOptionsHub(m, OptionsHubPages(), commands, false);
    else if (name == "SoundsMenu")
        AddSoundsScreen(m, true);
    else if (name == "ControlsMenu")
        AddControlsScreen(m);
    else if (name == "CameraMenu")
        AddCameraScreen(m);
    else if (name == "AccelerometerMenu")
        AddAccelerometerScreen(m);
    else if (name == "LanguageMenu")
        AddLanguageScreen(m);
    else if (name == "CreditsMenu")
        AddCreditsScreen(m);
    else if (name == "InfoMenu")
        AddInfoScreen(m, commands);
    else if (name == "DebugMenu")
        AddDebugScreen(m);
    else
        return false;
    return true;
}
} // namespace

const std::vector<std::string>& InGameMenuScreenNames()
{
    static const std::vector<std::string> kNames = {
        "LowBarMenu",   "EndMenu",      "PauseMenu",      "PauseMenuOpp",      "PauseMenuMulti",
        "AnalyzerMenu", "ReplayMenu",   "DriveAidsMenu",  "ControlsMenu",      "CameraMenu",
        "SoundsMenu",   "LanguageMenu", "SpeedUnitsMenu", "AccelerometerMenu", "VisualsMenu",
        "HelpMenu",     "InfoMenu",     "CreditsMenu",    "AllOptionsMenu",    "DebugMenu",
    };
    return kNames;
}

const std::vector<std::string>& EndMenuPopupNames()
{
    static const std::vector<std::string> kNames = {
        "QuickRacePopup", "EventsPopup",     "EventsFailPopup", "KnockOutPopup",    "RoadRagePopup",
        "DragPopup",      "TimeAttackPopup", "LicensePopup",    "LicenseFailPopup", "ChampionshipPopup",
    };
    return kNames;
}

ScreenMovie InGameMenusMovie(bool commands)
{
    ScreenMovie m;
    m.background = {0, 0, 0, 0};
    // In drawing order: a screen pushed over another comes later, so the
    // options hub goes before the option screens it opens.
    std::vector<std::string> order = InGameMenuScreenNames();
    order.erase(std::find(order.begin(), order.end(), "AllOptionsMenu"));
    order.insert(std::find(order.begin(), order.end(), "DriveAidsMenu"), "AllOptionsMenu");
    for (const std::string& name : order)
    {
        if (name == "PauseMenu" || name == "PauseMenuOpp" || name == "PauseMenuMulti")
        {
            PauseScreens(m, name, commands);
            continue;
        }
        if (AddOptionScreen(m, name, commands))
            continue;
        ScreenClip& screen = m.Screen(name);
        if (name == "LowBarMenu")
            FinishBar(screen, commands);
        else if (name == "EndMenu")
            EndMenu(screen, commands);
        else if (name == "ReplayMenu")
            ReplayBar(screen);
        else if (name == "DriveAidsMenu")
            AddDriveAidsOptionClips(screen);
    }
    return m;
}

} // namespace tools
