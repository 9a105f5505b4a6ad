// The multiplayer and online screens of the demo front end: the game and server types, hosting, joining, the
// lobby, the online login and the leaderboards.
#include "Avm1Assembler.h"
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"

#include <string>

namespace tools
{
namespace
{
// A clip that rests at one of the labels.
ScreenClip& LabelledClip(ScreenClip& parent, const std::string& name, int x, int y,
                         std::initializer_list<const char*> labels)
{
    ScreenClip& clip = parent.Clip(name, x, y).Labels(labels);
    return clip;
}

// The button's label ends by sending the command.
void EndLabelWith(ScreenClip& button, const std::string& label, const std::string& command,
                  const std::string& argument)
{
    Avm1Assembler a;
    a.FsCommand(command, argument);
    for (ScreenLabel& l : button.labels)
        if (l.name == label)
            l.actions = a.Take();
}

// The "disconnected" pop-up of a multiplayer screen and the hidden buttons
// its OK sends back with: to the multiplayer type screen, or the online menu.
void DisconnectedPopup(ScreenClip& screen)
{
    ScreenClip& popup = LabelledClip(screen, "DisconnectedPopup", 60, 60, {"Idle", "Show"});
    ScreenClip& box = popup.Clip("PopupCongrats");
    box.Text("TxtCongrats", 20, 20, "").width = 320;
    DemoButton(box, "btnOk", 130, 120, "OK", 100);
    ScreenClip& back = DemoButton(screen, "btnMultiplayerMain", 340, 274, "Multiplayer", 120);
    back.Label("Clicked");
    EndLabelWith(back, "Clicked", "PopToMenu", "GameTypeMenu");
    ScreenClip& online = DemoButton(screen, "btnOnlineMain", 340, 240, "Online", 120);
    online.visible = false;
    online.Label("Clicked");
    EndLabelWith(online, "Clicked", "PopToMenu", "ServerTypeMenu");
}

void GameTypeScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "GameTypeMenu");
    DemoCommandButton(screen, "btnWireless", 20, 60, "Local network", "PushMenu", "ServerTypeMenu");
    DemoCommandButton(screen, "btnBluetooth", 20, 110, "Bluetooth", "PushMenu", "ServerTypeMenu");
    DemoCommandButton(screen, "btnOnline", 20, 160, "Online", "PushMenu", "ServerTypeMenu");
    DemoCommandButton(screen, "btnWireless2", 240, 60, "Local network", "PushMenu", "ServerTypeMenu");
    DemoCommandButton(screen, "btnOnline2", 240, 110, "Online", "PushMenu", "ServerTypeMenu");
    DemoBackButton(screen);
}

void ServerTypeScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "ServerTypeMenu");
    DemoCommandButton(screen, "btnHost", 20, 60, "Host", "PushMenu", "HostMenu");
    DemoCommandButton(screen, "btnJoin", 20, 110, "Join", "PushMenu", "JoinMenu");
    DemoCommandButton(screen, "btnLeaderboard", 20, 160, "Leaderboards", "PushMenu", "LeaderboardsMenu");
    DemoCommandButton(screen, "btnHost2", 240, 60, "Host", "PushMenu", "HostMenu");
    DemoCommandButton(screen, "btnJoin2", 240, 110, "Join", "PushMenu", "JoinMenu");
    ScreenClip& noUpNp = screen.Clip("NoUpNp", 240, 160);
    noUpNp.visible = false;
    LabelledClip(noUpNp.Clip("PopupCongrats"), "txtExcuses", 0, 0, {"Idle", "LockedCar"});
    DemoBackButton(screen);
    DisconnectedPopup(screen);
}

void HostScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "HostMenu");
    ScreenClip& file = screen.Clip("File1", 20, 40);
    file.Text("txtRaceName", 0, 0, "").width = 200;
    file.Text("txtClassName", 0, 24, "").width = 200;
    file.Clip("RenderTrack", 240, 0).width = 120;
    DemoButton(file, "btnNormal", 0, 50, "Normal", 90).Labels({"Idle", "Selected"});
    DemoButton(file, "btnReverse", 100, 50, "Reverse", 90).Labels({"Idle", "Selected"});
    ScreenClip& track = file.Clip("TrackArrows", 0, 76);
    DemoButton(track, "btnLeftArrow", 0, 0, "<", 40, 20);
    DemoButton(track, "btnRightArrow", 150, 0, ">", 40, 20);
    ScreenClip& cls = file.Clip("Class", 0, 100);
    DemoButton(cls, "btnLeftArrow", 0, 0, "<", 40);
    DemoButton(cls, "btnRightArrow", 150, 0, ">", 40);
    ScreenClip& laps = file.Clip("LapsNumber", 0, 140);
    DemoButton(laps, "btnLeftArrow", 0, 0, "<", 40);
    DemoButton(laps, "btnRightArrow", 150, 0, ">", 40);
    screen.Text("txtLapsNbr", 70, 182, "3").width = 60;
    ScreenClip& create = DemoButton(screen, "btnCreate", 240, 180, "Create", 200);
    create.Label("PushLobby");
    EndLabelWith(create, "PushLobby", "PushMenu", "LobbyMenu");
    LabelledClip(screen, "CreatingPopup", 240, 220, {"Idle", "Show"});
    ScreenClip& connecting = LabelledClip(screen, "ConnectionPopup", 240, 220, {"Hided", "Show"});
    connecting.Clip("RenderLoading").width = 40;
    DemoBackButton(screen);
    DisconnectedPopup(screen);
}

void JoinScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "JoinMenu");
    ScreenClip& list = screen.Clip("ServerList", 20, 40);
    for (int k = 1; k <= 6; ++k)
    {
        const std::string n = std::to_string(k);
        const int y = (k - 1) * 32;
        DemoButton(list, "btnServer" + n, 0, y, "", 380, 30).Labels({"Unselect", "Selected"});
        list.Text("txtHostName" + n, 10, y + 4, "").width = 140;
        list.Text("txtTrack" + n, 160, y + 4, "").width = 120;
        ScreenClip& carClass = list.Clip("txtCarClass" + n, 290, y + 4);
        carClass.frameTexts = {"", "C", "B", "A", "S"};
        list.Text("txtPlayers" + n, 330, y + 4, "").width = 50;
    }
    DemoButton(screen, "btnUpArrow", 410, 40, "^", 50);
    DemoButton(screen, "btnDownArrow", 410, 200, "v", 50);
    ScreenClip& join = DemoButton(screen, "btnJoin", 200, 240, "Join", 120).Labels({"Idle", "PushLobby"});
    EndLabelWith(join, "PushLobby", "PushMenu", "LobbyMenu");
    DemoButton(screen, "btnRestart", 200, 274, "Search again", 120);
    ScreenClip& connecting = LabelledClip(screen, "ConnectionPopup", 240, 120, {"Hided", "Show"});
    DemoButton(connecting, "btnCancel", 0, 40, "Cancel", 100);
    connecting.Clip("RenderLoading").width = 40;
    DemoBackButton(screen);
    DisconnectedPopup(screen);
}
} // namespace

void AddDemoMultiplayerScreens(ScreenMovie& movie)
{
    GameTypeScreen(movie);
    ServerTypeScreen(movie);
    HostScreen(movie);
    JoinScreen(movie);
    // Screens whose own clips are not written yet.
    for (const char* name : {"LobbyMenu", "VornelLoginMenu", "LeaderboardsMenu"})
        DemoPlainScreen(movie, name);
}

const std::vector<DemoText>& DemoMultiplayerScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {67805, u"The connection was lost."},
        {67806, u"Searching for games..."},
        {67807, u"The host closed the lobby."},
        {67808, u"Host a game"},
        {67809, u"Join a game"},
        {67810, u"Creating the game..."},
        {67811, u"This game is full."},
        {67812, u"The connection to the other players was lost."},
        {67813, u"You were removed from the lobby."},
        {67814, u"Connecting..."},
        {67815, u"%s left the lobby."},
        {67816, u"Players"},
        {67817, u"Track"},
        {67818, u"Host"},
        {67819, u"Class"},
        {67820, u"Laps"},
        {67821, u"No game found"},
        {67822, u"The host refused the request."},
        {67823, u"Multiplayer"},
    };
    return kTexts;
}

} // namespace tools
