// The disconnection pop-up every multiplayer screen shares (its code table,
// one pop-up at a time, a code kept for the next focused screen, the OK
// button's ways back), the listener a screen leaves behind, and the two mode
// screens: the type buttons by device and the connection left from a visit.
#include "MultiplayerFixture.h"

#include "Menu/MenuFX.h"
#include "Menu/multiplayer/GameTypeMenu.h"
#include "Menu/multiplayer/HostMenu.h"
#include "Menu/multiplayer/JoinMenu.h"
#include "Menu/multiplayer/ServerTypeMenu.h"
#include "career/DeviceConfig.h"
#include "game/GameText.h"
#include "network/NetworkManagerWLAN.h"

#include <gtest/gtest.h>

namespace
{

using multiplayertest::MultiplayerTest;
using multiplayertest::RecordingManager;
using Action = DisconnectableMenuBase::eDisconnectActions;

constexpr const char* kHostText = "HostMenu.DisconnectedPopup.PopupCongrats.TxtCongrats";
constexpr const char* kHostOk = "HostMenu.DisconnectedPopup.PopupCongrats.btnOk";

// Drives the shared pop-up mainly through the host screen. Errors go in through OnNetworkError or
// the manager's state, and results are read from the movie's texts and labels and from
// m_sPopupNeeded, the code that waits for a screen.
class DisconnectPopupTest : public MultiplayerTest
{
protected:
    HostMenu& Host() const { return ScreenOf<HostMenu>("HostMenu"); }
};

// Runs the same table on two screens. The server type screen leaves out codes 1, 3, 11 and 12, the
// host screen shows them, and code 5 shows nothing on either. The unknown code 99 gets the same
// text and action as code 0.
TEST_F(DisconnectPopupTest, EachCodeShowsItsTextAndActionExceptOnTheServerTypeScreen)
{
    struct Case
    {
        int code;
        int text; // 0: no pop-up
        Action action;
        bool onServerType; // the server type screen shows it too
    };
    const Case cases[] = {
        {0, 67805, DisconnectableMenuBase::ACTION_BACK, true},
        {1, 67812, DisconnectableMenuBase::ACTION_BACK, false},
        {2, 67811, DisconnectableMenuBase::ACTION_CLOSE, true},
        {3, 67812, DisconnectableMenuBase::ACTION_BACK, false},
        {4, 67807, DisconnectableMenuBase::ACTION_MULTIPLAYER_MENU, true},
        {5, 0, DisconnectableMenuBase::ACTION_NONE, true},
        {6, 67811, DisconnectableMenuBase::ACTION_CLOSE, true},
        {7, 67812, DisconnectableMenuBase::ACTION_MULTIPLAYER_MENU, true},
        {8, 67805, DisconnectableMenuBase::ACTION_BACK, true},
        {9, 67805, DisconnectableMenuBase::ACTION_BACK, true},
        {10, 67822, DisconnectableMenuBase::ACTION_CLOSE, true},
        {11, 67813, DisconnectableMenuBase::ACTION_BACK, false},
        {12, 67815, DisconnectableMenuBase::ACTION_BACK, false},
        {99, 67805, DisconnectableMenuBase::ACTION_BACK, true},
    };
    Manage(Game::MP_LOCAL, NetworkManager::STATE_SEARCHING);
    // Code 12 puts this player's name into its text, as the expected string further down shows.
    std::strcpy(game->m_carSetups[0].m_szPlayerName, "Zed");
    Push("ServerTypeMenu");
    auto& server = ScreenOf<ServerTypeMenu>("ServerTypeMenu");
    for (const Case& c : cases)
    {
        // Focus and show clear the pop-up of the previous row; while one is up, a further error is
        // refused and the next row would read old results.
        server.GotFocus();
        server.Show();
        server.OnNetworkError(c.code);
        const bool shown = c.text != 0 && c.onServerType;
        EXPECT_EQ(server.IsPopupFired(), shown) << c.code;
        EXPECT_EQ(server.GetPendingAction(), shown ? c.action : 0) << c.code;
        // A code this screen does not show is dropped, not kept, or it would pop up on the next
        // screen that gets the focus.
        EXPECT_EQ(DisconnectableMenuBase::m_sPopupNeeded, 0) << c.code;
    }
    Push("HostMenu");
    for (const Case& c : cases)
    {
        Host().GotFocus();
        Host().Show();
        Host().OnNetworkError(c.code);
        EXPECT_EQ(DisconnectableMenuBase::m_sPopupNeeded, 0) << c.code; // code 5 is not kept either
        EXPECT_EQ(Host().IsPopupFired(), c.text != 0) << c.code;
        // Without a pop-up there is no text or action to compare; the clip still holds those of an
        // earlier row.
        if (c.text == 0)
            continue;
        EXPECT_EQ(Host().GetPendingAction(), c.action) << c.code;
        EXPECT_TRUE(AtLabel("HostMenu.DisconnectedPopup", "Show")) << c.code;
        // Text 67815 is a format that takes the name; the other texts are shown exactly as the
        // pack has them.
        const std::string expected = c.text == 67815 ? "Zed left the lobby." : GetStringUTF8(c.text);
        EXPECT_EQ(Text(kHostText), expected) << c.code;
    }
}

TEST_F(DisconnectPopupTest, TheLeftTextIsBoundedAndAPackTextThatIsNoNameFormatIsShownAsItIs)
{
    Manage(Game::MP_LOCAL, NetworkManager::STATE_JOINED);
    // The whole buffer is filled, so a copy that looks for the terminating zero would run on into
    // the next fields.
    std::memset(game->m_carSetups[0].m_szPlayerName, 'n', sizeof(game->m_carSetups[0].m_szPlayerName)); // no end
    Push("HostMenu");
    Host().OnNetworkError(12);
    // The name is cut at 31 characters, and the rest of the sentence still follows it.
    EXPECT_EQ(Text(kHostText), std::string(31, 'n') + " left the lobby.");
}

TEST_F(DisconnectPopupTest, ASecondErrorIsRefusedAndACodeWaitsForTheNextFocusedScreen)
{
    Manage(Game::MP_LOCAL, NetworkManager::STATE_HOSTING);
    Push("HostMenu");
    Host().OnNetworkError(4);
    // Arrives while code 4 is on screen, so neither the text nor the pending action may change to
    // those of code 1.
    Host().OnNetworkError(1);
    EXPECT_EQ(Text(kHostText), GetStringUTF8(67807));
    EXPECT_EQ(Host().GetPendingAction(), DisconnectableMenuBase::ACTION_MULTIPLAYER_MENU);

    // An error given to a screen without the focus waits; the focused one shows it on its update.
    Host().GotFocus();
    Host().Show();
    // The join screen is not the focused one, so its error goes into the shared static instead of
    // a pop-up nobody would see.
    ScreenOf<JoinMenu>("JoinMenu").OnNetworkError(10);
    EXPECT_EQ(DisconnectableMenuBase::m_sPopupNeeded, 10);
    EXPECT_FALSE(Host().IsPopupFired());
    // The update of the top screen picks up the waiting code, shows it and sets the static back to
    // 0, so it appears once.
    UpdateTop();
    EXPECT_EQ(Text(kHostText), GetStringUTF8(67822));
    EXPECT_EQ(DisconnectableMenuBase::m_sPopupNeeded, 0);
}

TEST_F(DisconnectPopupTest, AnOnlineManagerBackAtIdleFiresTheLinkLostPopupToTheMultiplayerMenu)
{
    RecordingManager* net = Manage(Game::MP_ONLINE, NetworkManager::STATE_LOGGED_IN);
    Push("HostMenu");
    // Set directly on the manager, with no error call: the screen has to notice the lost login by
    // itself.
    net->m_nState = NetworkManager::STATE_IDLE;
    UpdateTop();
    EXPECT_EQ(DisconnectableMenuBase::m_sPopupNeeded, 7);
    // It takes two updates: the first finds the idle state and stores code 7, the second shows the
    // pop-up for it.
    UpdateTop();
    EXPECT_EQ(Text(kHostText), GetStringUTF8(67812));
    EXPECT_EQ(Host().GetPendingAction(), DisconnectableMenuBase::ACTION_MULTIPLAYER_MENU);
}

// What OK does depends on the pending action and on the connection type. Going back presses a
// button of the screen through its "Clicked" label, and a local manager is dropped on the way
// while an online one stays. Code 2 just closes the pop-up and leaves the connection alone.
TEST_F(DisconnectPopupTest, TheOkButtonGoesBackAndDropsOnlyALocalConnection)
{
    struct Case
    {
        int type;
        int code;
        const char* button; // sent to "Clicked", null for none
        bool managerKept;
    };
    const Case cases[] = {
        {Game::MP_LOCAL, 4, "_root.HostMenu.btnMultiplayerMain", false},
        {Game::MP_LOCAL, 1, "_root.HostMenu.btnMultiplayerMain", false},
        {Game::MP_ONLINE, 4, "_root.HostMenu.btnMultiplayerMain", true},
        {Game::MP_ONLINE, 1, "_root.HostMenu.btnOnlineMain", true},
        {Game::MP_LOCAL, 2, nullptr, true},
    };
    for (const Case& c : cases)
    {
        RecordingManager* net = Manage(c.type, NetworkManager::STATE_JOINED);
        // The stack is emptied so that the push below opens the host screen afresh for this row.
        Movie().PopAll();
        Push("HostMenu");
        Host().OnNetworkError(c.code);
        Click(kHostOk);
        EXPECT_FALSE(Host().IsPopupFired()) << c.code;
        // A row without a button stays on the screen, so it must not be marked as leaving.
        EXPECT_EQ(Host().IsLeaving(), c.button != nullptr) << c.code;
        if (c.button)
            EXPECT_TRUE(AtLabel(c.button, "Clicked")) << c.code;
        else
            EXPECT_FALSE(AtLabel("_root.HostMenu.btnMultiplayerMain", "Clicked")) << c.code;
        EXPECT_EQ(game->m_pNetworkManager, c.managerKept ? net : nullptr) << c.code;
        // The manager is asked only when the game still holds it; in the other rows net must not
        // be used any more.
        if (c.managerKept)
            EXPECT_FALSE(net->Called("CloseConnection")) << c.code;
        // Once leaving, no further pop-up until the next focus.
        Host().OnNetworkError(3);
        // A screen that is leaving refuses the error, while one whose pop-up was merely closed
        // shows the new one.
        EXPECT_EQ(Host().IsPopupFired(), c.button == nullptr) << c.code;
        // Both buttons go back to their normal label; otherwise "Clicked" from this row would
        // satisfy or break the check of the next.
        Movie().GotoFrame("_root.HostMenu.btnMultiplayerMain", "Show", false);
        Movie().GotoFrame("_root.HostMenu.btnOnlineMain", "Show", false);
    }
}

TEST_F(DisconnectPopupTest, AShownScreenIsTheListenerAndADestroyedOneIsNoLonger)
{
    RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_HOSTING);
    net->SetIsServer(true);
    Push("HostMenu");
    // The cast gives the address of the listener part of the screen, which is the pointer the
    // manager stores.
    EXPECT_EQ(net->m_pListener, static_cast<NetworkListener*>(&Host()));
    auto* leftover = new JoinMenu("JoinMenu");
    net->RegisterListener(leftover);
    // The destructor has to take the screen off the manager, or the manager would go on calling a
    // deleted object.
    delete leftover;
    EXPECT_EQ(net->m_pListener, nullptr);
    EXPECT_EQ(net->m_nState, NetworkManager::STATE_LOGGED_IN); // the focus took hosting back
    // Put back by hand, because the focus has already ended hosting and hiding the screen acts
    // only on a connected state.
    net->m_nState = NetworkManager::STATE_HOSTING;
    // Hiding a host in a connected state drops its clients and ends the broadcast.
    Pop();
    EXPECT_TRUE(net->Called("DisconnectAllClients(false)"));
    EXPECT_TRUE(net->Called("EndServerBroadcast"));
}

TEST_F(DisconnectPopupTest, TheTypeScreenShowsTheButtonsOfTheDevice)
{
    // Inputs first, then the expected visibility of the five buttons. Bluetooth on device type 0
    // selects the first set (wireless, Bluetooth, online), and other combinations select the
    // second (wireless2, online2). Manufacturer 0 hides the wireless button of whichever set is
    // chosen.
    struct Case
    {
        bool bluetooth;
        int deviceType;
        int manufacturer;
        bool wireless, bt, online, wireless2, online2;
    };
    const Case cases[] = {
        {true, 0, 1, true, true, true, false, false},   {true, 1, 1, false, false, false, true, true},
        {true, 2, 1, false, false, false, true, true},  {false, 0, 1, false, false, false, true, true},
        {true, 0, 0, false, true, true, false, false},  {false, 0, 0, false, false, false, false, true},
    };
    // The device type is a static, so it is put back at the end. The checks between are EXPECTs,
    // which do not return early, so the last line is reached even after a failure.
    const int savedType = DeviceConfig::s_DeviceType;
    for (const Case& c : cases)
    {
        game->m_bBluetoothAvailable = c.bluetooth ? 1 : 0;
        DeviceConfig::s_DeviceType = c.deviceType;
        host->SetAnswer("GetPhoneManufacturer", c.manufacturer);
        // The screen is pushed anew for each row, after the inputs are set, so the buttons are
        // chosen from this row's values.
        Movie().PopAll();
        Push("GameTypeMenu");
        const std::string at = std::to_string(c.bluetooth) + "/" + std::to_string(c.deviceType) + "/" +
                               std::to_string(c.manufacturer);
        EXPECT_EQ(Visible("GameTypeMenu.btnWireless"), c.wireless) << at;
        EXPECT_EQ(Visible("GameTypeMenu.btnBluetooth"), c.bt) << at;
        EXPECT_EQ(Visible("GameTypeMenu.btnOnline"), c.online) << at;
        EXPECT_EQ(Visible("GameTypeMenu.btnWireless2"), c.wireless2) << at;
        EXPECT_EQ(Visible("GameTypeMenu.btnOnline2"), c.online2) << at;
    }
    DeviceConfig::s_DeviceType = savedType;
}

TEST_F(DisconnectPopupTest, TheTypeScreenClosesAReadyOrLoggingOutConnectionAndDeletesAnyOther)
{
    // Only 2 and 4 keep their manager, which is then asked to close the connection; with the
    // others the game's pointer ends up null.
    for (int state : {0, 2, 4, 7, 8, 9, 11})
    {
        Movie().PopAll();
        // A code left from an earlier visit must not survive the type screen, or it would pop up
        // on a later one.
        DisconnectableMenuBase::m_sPopupNeeded = 3;
        RecordingManager* net = Manage(Game::MP_LOCAL, state);
        Push("GameTypeMenu");
        const bool kept = state == 2 || state == 4;
        EXPECT_EQ(game->m_pNetworkManager, kept ? net : nullptr) << state;
        if (kept)
            EXPECT_TRUE(net->Called("CloseConnection")) << state;
        EXPECT_EQ(DisconnectableMenuBase::m_sPopupNeeded, 0) << state;
    }
}

TEST_F(DisconnectPopupTest, ATypeButtonChoosesTheTypeAndItsManager)
{
    Push("GameTypeMenu");
    Release("GameTypeMenu.btnWireless2");
    EXPECT_EQ(game->m_nMPType, Game::MP_LOCAL);
    // The cast is null for another kind of manager as well as for none, so this checks the kind
    // and not just that one exists.
    EXPECT_NE(dynamic_cast<NetworkManagerWLAN*>(game->m_pNetworkManager), nullptr);
    Release("GameTypeMenu.btnBluetooth");
    EXPECT_EQ(game->m_nMPType, Game::MP_BLUETOOTH);
    // Choosing Bluetooth after the local type drops the WLAN manager and puts none in its place.
    EXPECT_EQ(game->m_pNetworkManager, nullptr);
}

TEST_F(DisconnectPopupTest, TheServerTypeScreenShowsTheTypesButtonsSearchesOnJoinAndLeavesStateTwo)
{
    RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_CLIENT_READY);
    Push("ServerTypeMenu");
    // The movie's variables are compared as text, so case matters: "false" here, but "True" for
    // the next one.
    EXPECT_EQ(RootMember("Logged"), "false");
    EXPECT_EQ(RootMember("UpNp"), "True");
    EXPECT_EQ(RootMember("LobbyReturnMenu"), "ServerTypeMenu");
    EXPECT_FALSE(Visible("ServerTypeMenu.NoUpNp"));
    EXPECT_TRUE(Visible("ServerTypeMenu.btnJoin2"));
    EXPECT_FALSE(Visible("ServerTypeMenu.btnLeaderboard"));
    Release("ServerTypeMenu.btnJoin2");
    // Joining both starts the client and begins the search for servers.
    EXPECT_TRUE(net->Called("StartClient"));
    EXPECT_TRUE(net->Called("StartServerSearch"));
    Pop();
    // Leaving the screen does not disturb a connection that is ready as a client.
    EXPECT_EQ(net->m_nState, NetworkManager::STATE_CLIENT_READY);

    // The second half repeats the visit logged in online: the leaderboard button takes the place
    // of the local join button.
    net = Manage(Game::MP_ONLINE, NetworkManager::STATE_LOGGED_IN);
    Push("ServerTypeMenu");
    EXPECT_EQ(RootMember("Logged"), "true");
    EXPECT_TRUE(Visible("ServerTypeMenu.btnLeaderboard"));
    EXPECT_FALSE(Visible("ServerTypeMenu.btnJoin2"));
}

} // namespace
