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
    back.visible = false; // only the pop-up's OK sends it to "Clicked"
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
    DemoCommandButton(screen, "btnOnline", 20, 160, "Online", "PushMenu", "VornelLoginMenu");
    DemoCommandButton(screen, "btnWireless2", 240, 60, "Local network", "PushMenu", "ServerTypeMenu");
    DemoCommandButton(screen, "btnOnline2", 240, 110, "Online", "PushMenu", "VornelLoginMenu");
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
// A clip whose every label frame writes its name into the clip's member (the
// movies read a clip's label from such a member, not from a property).
ScreenClip& LabelNamingClip(ScreenClip& clip, const std::string& member, std::initializer_list<const char*> labels)
{
    for (const char* name : labels)
    {
        clip.Label(name);
        Avm1Assembler a;
        a.PushString(member).PushString(name).SetVariable();
        clip.LastLabel().firstActions = a.Take();
    }
    return clip;
}

void LobbyScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "LobbyMenu");
    ScreenClip& list = screen.Clip("PlayersList", 20, 40);
    for (int k = 1; k <= 6; ++k)
    {
        const std::string n = std::to_string(k);
        const int y = (k - 1) * 30;
        ScreenClip& row = list.Button("btnPlayer" + n, 0, y, 250, 28);
        row.color = SwfRgba{70, 70, 90, 255};
        LabelNamingClip(row, "currentFrameLabel", {"Idle", "Selected"});
        DemoField(list, "txtName" + n, 8, y + 4, 120);
        DemoField(list, "txtCar" + n, 130, y + 4, 100);
        ScreenClip& status = LabelledClip(list, "PlayerStatus" + n, 256, y + 6, {"Red", "Green"});
        status.plate = true;
        status.width = 16;
        status.height = 16;
    }
    ScreenClip& side = screen.Clip("SideInfos", 290, 40);
    DemoField(side, "txtTrackName", 0, 0, 170);
    DemoField(side, "txtLaps", 0, 24, 170);
    ScreenClip& type = side.Clip("TrackType", 0, 48);
    type.frameTexts = {"Reverse", "Normal"};
    type.width = 170;
    side.Clip("RenderTrack", 0, 76).width = 120;
    DemoButton(screen, "btnCar", 290, 190, "Car", 80, 30);
    DemoButton(screen, "btnOptions", 380, 190, "Options", 80, 30);
    ScreenClip& start = DemoButton(screen, "btnStart", 340, 274, "Start", 120);
    start.Label("Idle");
    ScreenClip& kick = DemoButton(screen, "btnKick", 290, 230, "Kick", 80, 30);
    kick.labels.clear();
    LabelNamingClip(kick, "CurrentFrameLabel", {"Hided", "Show", "Showed", "Hide", "released"});
    kick.visible = false;
    DemoButton(screen, "btnInvite", 380, 230, "Invite", 80, 30).visible = false;
    for (const char* name : {"ServerMessage", "ClientMessage"})
    {
        ScreenClip& message = DemoPlate(screen, name, 160, 236, 120, 28, SwfRgba{40, 120, 60, 255});
        message.visible = false;
        DemoField(message, "txtField", 4, 4, 112);
    }
    ScreenClip& invite = LabelledClip(screen, "InvitePopup", 60, 40, {"Idle", "Show", "Hide"});
    invite.visible = false;
    DemoButton(invite, "btnAccept", 240, 200, "OK", 100);
    DemoButton(invite, "btnUpArrow", 240, 0, "^", 40);
    DemoButton(invite, "btnDownArrow", 240, 150, "v", 40);
    for (int k = 1; k <= 5; ++k)
        DemoButton(invite, "btnPlayer" + std::to_string(k), 0, (k - 1) * 34, "", 220, 30);
    ScreenClip& friends = invite.Clip("txtFriends", 10, 0);
    for (int k = 1; k <= 5; ++k)
        DemoField(friends, "Player" + std::to_string(k), 0, (k - 1) * 34 + 4, 200, 20, "", true);
    DemoBackButton(screen);
    DisconnectedPopup(screen);
}

// The clip's own label shows or hides it (the actions run in the clip).
void ShowOnLabel(ScreenClip& clip, const std::string& label, bool visible)
{
    for (ScreenLabel& l : clip.labels)
        if (l.name == label)
            l.firstActions = DemoShowSibling(clip.name, visible);
}

// The online login: the user name and password inputs and fields (the
// password masked in "FPSText", its own field hidden), log in, forgot
// password, remember me with its switch, the service's page, the
// connection pop-up with its spinner and cancel, the problems pop-up, and
// the Game's keyboard.
void OnlineLoginScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "VornelLoginMenu");
    ScreenClip& all = screen.Clip("AllBox", 0, 0);
    DemoField(all.Clip("LoginBox"), "txtEnterName", 20, 36, 440, 18, "");
    ScreenClip& name = all.Clip("Profile_name");
    DemoButton(name, "btnInput", 10, 58, "Name", 70, 28);
    DemoField(name, "field", 86, 62, 140, 20);
    ScreenClip& password = all.Clip("Password");
    DemoButton(password, "btnInput", 230, 58, "Password", 100, 28);
    DemoField(password, "FPSText", 336, 62, 140, 20);
    DemoField(password, "field", 336, 62, 140, 20).visible = false;
    DemoButton(screen, "btnAccept", 10, 110, "Log in", 110).Label("Clicked").visible = false;
    DemoButton(screen, "btnForgot", 128, 110, "Forgot password", 180).visible = false;
    ScreenClip& remember = DemoButton(screen, "btnRememberMe", 316, 110, "Remember me", 160);
    remember.visible = false;
    ScreenClip& onOff = remember.Clip("OnOff", 126, 26).Labels({"Off", "On"});
    DemoField(onOff, "txtState", 0, 0, 30, 10, "Off");
    for (ScreenLabel& l : onOff.labels)
    {
        Avm1Assembler a;
        a.PushString("txtState").GetVariable();
        a.PushString("text").PushString(l.name).SetMember();
        l.firstActions = a.Take();
    }
    DemoButton(screen, "btnVornel", 10, 160, "Service page", 150);
    ScreenClip& connecting = LabelledClip(screen, "ConnectionPopup", 240, 160, {"Hided", "Show", "Hide"});
    connecting.visible = false;
    ShowOnLabel(connecting, "Hide", false);
    connecting.Clip("RenderLoading").width = 40;
    DemoField(connecting, "txtConnecting", 50, 0, 170, 20, "Connecting...");
    DemoButton(connecting, "btnCancel", 0, 40, "Cancel", 100);
    ScreenClip& problems = LabelledClip(screen, "ConnectionProblemsPopup", 40, 150, {"Idle", "Show"});
    problems.visible = false;
    ShowOnLabel(problems, "Show", true);
    ScreenClip& box = DemoPlate(problems, "PopupCongrats", 0, 0, 400, 110, SwfRgba{30, 30, 40, 255});
    DemoField(box.Clip("txtExcuses").Clip("NoCashText"), "TxtNoCash", 10, 10, 380, 20);
    ScreenClip& ok = DemoButton(box, "btnOk", 150, 60, "OK", 100);
    // OK closes the pop-up and brings the entries back.
    Avm1Assembler close;
    close.PushString("_parent").GetVariable().PushString("_parent").GetMember();
    close.PushString("_visible").PushBool(false).SetMember();
    DemoOnRelease(ok, close.Take());
    DemoBackButton(screen);
    DemoKeyboard(screen);
}

// The actions that show one of the screen's two boxes and hide the other.
std::vector<uint8_t> ShowBoxes(bool timeBox)
{
    Avm1Assembler a;
    for (const char* box : {"TimeBox", "WinBox"})
    {
        const bool visible = (std::string(box) == "TimeBox") == timeBox;
        a.PushString("_parent").GetVariable().PushString(box).GetMember();
        a.PushString("_visible").PushBool(visible).SetMember();
    }
    return a.Take();
}

// The world rankings: the time view ("TimeBox", per track, direction and
// class) and the wins view ("WinBox", per class and game type), ten rows of
// HTML cells each; "btnTime" and "btnWins" switch the boxes.
void LeaderboardsScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "LeaderboardsMenu");
    DemoField(screen.Clip("TrackName", 20, 40), "field", 0, 0, 200, 20);
    DemoOnRelease(DemoButton(screen, "btnTime", 230, 38, "Times", 55, 24), ShowBoxes(true));
    DemoOnRelease(DemoButton(screen, "btnWins", 290, 38, "Wins", 50, 24), ShowBoxes(false));
    DemoButton(screen, "btnTop10", 345, 38, "Top 10", 60, 24);
    DemoButton(screen, "btnMyRank", 410, 38, "My rank", 60, 24);
    const char* const classes[] = {"C", "B", "A", "S"};
    for (int c = 0; c < 4; ++c)
        DemoButton(screen, std::string("btn") + classes[c] + "Class", 20 + 40 * c, 66, classes[c], 36, 24);
    DemoButton(screen, "btnNormal", 190, 66, "Normal", 80, 24).Labels({"Idle", "Selected"});
    DemoButton(screen, "btnReverse", 275, 66, "Reverse", 80, 24).Labels({"Idle", "Selected"});
    constexpr int kRowHeight = 16;
    ScreenClip& time = screen.Clip("TimeBox", 20, 96);
    ScreenClip& timeInfo = time.Clip("InfoBox", 0, 0);
    ScreenClip& wins = screen.Clip("WinBox", 20, 96);
    wins.visible = false;
    DemoField(wins.Clip("GameType", 0, 0), "field", 0, 0, 200, kRowHeight, "", true);
    ScreenClip& winsInfo = wins.Clip("InfoBox", 0, kRowHeight + 1);
    for (int r = 1; r <= 10; ++r)
    {
        const std::string n = std::to_string(r);
        const int y = (r - 1) * kRowHeight;
        DemoField(timeInfo, "txtNumber" + n, 0, y, 30, kRowHeight, "", true);
        DemoField(timeInfo, "txtPlayer" + n, 34, y, 150, kRowHeight, "", true);
        DemoField(timeInfo, "txtCar" + n, 188, y, 140, kRowHeight, "", true);
        DemoField(timeInfo, "txtTimeNbr" + n, 332, y, 100, kRowHeight, "", true);
        DemoField(winsInfo, "txtNumber" + n, 0, y, 30, kRowHeight, "", true);
        DemoField(winsInfo, "txtPlayer" + n, 34, y, 200, kRowHeight, "", true);
        DemoField(winsInfo, "txtWins" + n, 240, y, 80, kRowHeight, "", true);
    }
    DemoButton(screen, "btnLeftArrow", 160, 274, "<", 60, 36);
    DemoButton(screen, "btnRightArrow", 230, 274, ">", 60, 36);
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
    LobbyScreen(movie);
    OnlineLoginScreen(movie);
    LeaderboardsScreen(movie);
}

const std::vector<DemoText>& DemoMultiplayerScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {67805, u"The connection was lost."},
        {67806, u"Searching for games..."},
        {67807, u"The host closed the lobby."},
        {67800, u"The login failed."},
        {67801, u"This account is not known."},
        {67802, u"The password is wrong."},
        {67803, u"This account is locked."},
        {67804, u"The service is busy: try again later."},
        {67808, u"The password was sent to your e-mail address."},
        {67809, u"The password could not be sent."},
        {23554, u"Enter your account"},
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
        {67740, u"Laps"},
        {67823, u"Multiplayer"},
        {68748, u"Lobby: %s"},
        {68749, u"host"},
        {68750, u"guest"},
        {67798, u"Single player wins"},
        {67799, u"Online wins"},
    };
    return kTexts;
}

} // namespace tools
