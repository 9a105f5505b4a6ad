// The lobby on the recording manager: the local player's entry, the rows and
// race car set-ups from the player table, the host's start button and the
// start, a client's ready press, kicks, the friends pages, and descriptions
// and entries from peers that must change nothing.
#include "MultiplayerFixture.h"

#include "Menu/MenuFX.h"
#include "Menu/multiplayer/LobbyMenu.h"
#include "NetDatagramWriter.h"
#include "game/GameText.h"
#include "gameswf/sprite_instance.h"
#include "network/NetGameInfo.h"
#include "network/UserInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using multiplayertest::MultiplayerTest;
using multiplayertest::RecordingManager;

constexpr int kCarA = 200; // id of the class 0 car
constexpr int kCarB = 201; // id of the class 1 car

// Plays the lobby against a table of players that the tests fill by hand. A test takes the host or
// the client role, pushes the lobby, then changes slots and calls the listener methods itself,
// just as a manager would after network traffic. The lobby reads the table and writes the results
// to the movie rows, the game's car set-ups and the published description. Slots and car set-ups
// count from zero and rows from one, so slot 2 is row 3. The table must be changed before the
// matching notification is given.
class LobbyMenuTest : public MultiplayerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since tracks and cars are added to the game it prepares.
        MultiplayerTest::SetUp();
        AddTrack(u"Coast", 1);
        AddCar(u"Racer", 0); // index 0, id 200
        AddCar(u"Rocket", 1); // index 1, id 201
        // Makes car id 200 fit the race and 201 a car of the wrong class, unless a client takes
        // over another class from a description.
        game->m_nRaceClass = 0;
    }
    LobbyMenu& Lobby() const { return ScreenOf<LobbyMenu>("LobbyMenu"); }

    // 4 laps and variant 2 differ from what the tests put into the game beforehand, so a value
    // taken from here can be told apart.
    static std::vector<unsigned char> Description(uint8_t limit = 6, uint8_t cls = 0)
    {
        tools::NetGameInfoFields f;
        f.hostName = "Ann";
        f.laps = 4;
        f.variant = 2;
        f.limit = limit;
        f.carClass = cls;
        return tools::WriteNetGameInfo(f);
    }
    // A host of that type in its lobby with the local car of set-up 0.
    RecordingManager* Host(int type = Game::MP_LOCAL, uint8_t limit = 6)
    {
        RecordingManager* net = Manage(type, NetworkManager::STATE_HOSTING);
        net->SetIsServer(true);
        std::strcpy(net->m_szPlayerName, "Ann");
        std::vector<unsigned char> d = Description(limit);
        net->SetGameInfo(d.data(), static_cast<int>(d.size()), false);
        // The entry is left empty on purpose: the lobby writes the local player's own data, which
        // is how row 1 comes to show "Ann".
        net->Seat(0, {}, LobbyMenu::kStatusReady);
        game->m_carSetups[0].m_nCarIndex = 0;
        return net;
    }
    // A client in slot 1 of a joined game of class cls, the host in slot 0.
    RecordingManager* Client(const std::vector<unsigned char>& description)
    {
        RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_JOINED);
        std::strcpy(net->m_szPlayerName, "Bo");
        net->AddServer(description);
        // A client finds the description of its game at the current server, so the entry has to be
        // added and then made current.
        net->SetCurrentServer(0);
        net->m_nLocalPlayer = 1;
        net->Seat(0, tools::WriteUserInfo("Ann", kCarA), LobbyMenu::kStatusReady);
        net->Seat(1, {}, LobbyMenu::kStatusNotReady);
        return net;
    }
    // A peer arriving in the slot (the manager's notification follows).
    void Arrive(RecordingManager& net, int slot, const char* name, int status, int carId = kCarA)
    {
        net.Seat(slot, tools::WriteUserInfo(name, static_cast<uint32_t>(carId)), status);
        // The lobby reads the slot during this call, so the seat has to be filled first.
        Lobby().OnUserConnect(slot);
    }
    std::string Row(const char* field, int row) const
    {
        return Text(("LobbyMenu.PlayersList." + std::string(field) + std::to_string(row)).c_str());
    }
    // Sets the frame without sending a button event. That is enough for a kick, which goes by the
    // label the row stands on.
    void SelectRow(int row)
    {
        Movie().GotoFrame(("LobbyMenu.PlayersList.btnPlayer" + std::to_string(row)).c_str(), "Selected", false);
    }
    // A path that is missing or not a sprite also yields false, so a negative check says something
    // only next to a positive one on the same kind of path.
    bool Enabled(const char* path) const
    {
        gameswf::character* c = Movie().Find(path);
        gameswf::sprite_instance* s = c ? c->to_sprite() : nullptr;
        return s && s->get_enabled();
    }
    // Starting a race leaves an action of type 0 in the game's queue; only the first
    // m_nDelayedActions entries count.
    bool StartQueued() const
    {
        for (int i = 0; i < game->m_nDelayedActions; ++i)
            if (game->m_delayedActions[i].type == 0)
                return true;
        return false;
    }
};

TEST_F(LobbyMenuTest, TheLocalEntryCarriesTheNameCarIdAndColours)
{
    struct Case
    {
        int type;
        int car;
        const char* name;
        uint32_t carId;
    };
    // The online case expects the account name although the manager's name field holds "Ann". No
    // car, index -1, goes out as the id with all bits set.
    for (const Case& c : {Case{Game::MP_LOCAL, 1, "Ann", 201}, Case{Game::MP_ONLINE, 0, "online-user", 200},
                          Case{Game::MP_LOCAL, -1, "Ann", 0xFFFFFFFFu}})
    {
        Host(c.type);
        CarSetup& mine = game->m_carSetups[0];
        mine.m_nCarIndex = c.car;
        // Fills the colours three bytes to an entry with the pattern the test writer uses: i = 4
        // gives 0x50 in rgb[1][1]. A swapped channel or entry would show in the comparison.
        for (int i = 0; i < UserInfo::kColourSize; ++i)
            mine.m_color.rgb[i / 3][i % 3] = static_cast<unsigned char>(0x10 * (i + 1));
        UserInfo info;
        // The lobby is not pushed here; building the entry needs only the game and its manager.
        Lobby().BuildUserInfo(&info);
        unsigned char bytes[UserInfo::kSize];
        info.ToBytes(bytes);
        // The expected bytes come from the tests' own writer, so an error made alike in the
        // program's writing and reading would still be noticed.
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + UserInfo::kSize), tools::WriteUserInfo(c.name, c.carId))
            << c.name << " car " << c.car;
    }
}

// Follows one host through arrivals, a departure and two presses of start. The button's visibility
// goes by the listed rows, but the press checks the whole player table again.
TEST_F(LobbyMenuTest, TheHostStartsOnlyWhenEveryListedPlayerIsReady)
{
    RecordingManager* net = Host();
    Push("LobbyMenu");
    EXPECT_EQ(Row("txtName", 1), "Ann");
    EXPECT_EQ(Row("txtCar", 1), "Racer");
    EXPECT_FALSE(Visible("LobbyMenu.btnStart")) << "a host alone never sees the start";

    Arrive(*net, 1, "Bo", LobbyMenu::kStatusReady);
    EXPECT_TRUE(Visible("LobbyMenu.btnStart"));
    EXPECT_TRUE(AtLabel("LobbyMenu.btnStart", "Show"));
    // Car 201 is of class 1 in a class 0 race: the player is listed and counted, but gets car
    // index -1 and no car name.
    Arrive(*net, 2, "Cy", LobbyMenu::kStatusNotReady, kCarB);
    EXPECT_FALSE(Visible("LobbyMenu.btnStart")) << "one of two clients not ready";
    EXPECT_TRUE(AtLabel("LobbyMenu.PlayersList.PlayerStatus2", "Green"));
    EXPECT_TRUE(AtLabel("LobbyMenu.PlayersList.PlayerStatus3", "Red"));
    EXPECT_EQ(Row("txtCar", 3), "") << "a car of another class shows no name";
    EXPECT_EQ(game->m_carSetups[2].m_nCarIndex, -1);
    // The id 200 sent by the peer is turned back into the index 0 of the local catalogue.
    EXPECT_EQ(game->m_carSetups[1].m_nCarIndex, 0);
    EXPECT_STREQ(game->m_carSetups[1].m_szPlayerName, "Bo");
    EXPECT_EQ(game->m_carSetups[1].m_bInUse, 1);
    EXPECT_EQ(net->gameInfo[NetGameInfo::kPlayers], 3);

    // The slot is emptied before the lobby hears of it. With the unready player gone, the host and
    // "Bo" are enough to start again.
    net->Leave(2);
    Lobby().OnUserDisconnect(2);
    EXPECT_TRUE(Visible("LobbyMenu.btnStart")) << "the leaver is re-evaluated";
    EXPECT_EQ(game->m_carSetups[2].m_bInUse, 0);
    EXPECT_EQ(net->gameInfo[NetGameInfo::kPlayers], 2);

    // A player past the six rows who is not ready still blocks the start.
    Arrive(*net, 7, "Dee", LobbyMenu::kStatusNotReady);
    // Slot 7 has no row, so the button stays visible; the refusal comes only with the press below.
    EXPECT_TRUE(Visible("LobbyMenu.btnStart"));
    Click("LobbyMenu.btnStart");
    EXPECT_FALSE(net->Called("SetGameStart"));
    // Only the table changes and no notification follows, so the second press must read the status
    // afresh.
    net->Seat(7, tools::WriteUserInfo("Dee", kCarA), LobbyMenu::kStatusReady);
    Click("LobbyMenu.btnStart");
    EXPECT_TRUE(net->Called("EndServerBroadcast"));
    EXPECT_TRUE(net->Called("SetGameStart"));
    // The opponents leave out the local player, hence the one added.
    EXPECT_EQ(net->gameInfo[NetGameInfo::kPlayers], game->m_nOpponents + 1);
    EXPECT_STREQ(game->m_sReturnMenu, "LobbyMenu");
}

// Three peers arrive in a game for two, so the count must stop at 2 players, which is 1 opponent.
TEST_F(LobbyMenuTest, ThePlayerCountStaysWithinTheLimit)
{
    RecordingManager* net = Host(Game::MP_LOCAL, 2);
    Push("LobbyMenu");
    for (int slot = 1; slot <= 3; ++slot)
        Arrive(*net, slot, "Bo", LobbyMenu::kStatusReady);
    EXPECT_EQ(net->gameInfo[NetGameInfo::kPlayers], 2);
    EXPECT_EQ(game->m_nOpponents, 1);
    // Four departures against three arrivals, one of them from a slot that was never filled: the
    // count must stop at 1, the host, and not go below.
    for (int slot = 1; slot <= 4; ++slot)
        Lobby().OnUserDisconnect(slot);
    EXPECT_EQ(net->gameInfo[NetGameInfo::kPlayers], 1);
    EXPECT_EQ(game->m_nOpponents, 0);
}

TEST_F(LobbyMenuTest, AClientBecomesReadyOnlyWithACarOfTheClass)
{
    struct Case
    {
        int car;
        int statusAfter;
    };
    // In a class 1 race, car 1 ("Rocket") fits, car 0 ("Racer") is of class 0 and -1 is no car at
    // all.
    for (const Case& c : {Case{1, LobbyMenu::kStatusReady}, Case{0, LobbyMenu::kStatusNotReady},
                          Case{-1, LobbyMenu::kStatusNotReady}})
    {
        Movie().PopAll();
        RecordingManager* net = Client(Description(6, 1));
        // The local player sits in slot 1, so its car comes from set-up 1, not 0.
        game->m_carSetups[1].m_nCarIndex = c.car;
        Push("LobbyMenu");
        EXPECT_EQ(game->m_nRaceClass, 1);
        EXPECT_EQ(game->m_nLaps, 4);
        // For a client this button is the ready switch, so it shows even while the player is not
        // ready.
        EXPECT_TRUE(Visible("LobbyMenu.btnStart"));
        Click("LobbyMenu.btnStart");
        EXPECT_EQ(net->GetPlayerStatus(1), c.statusAfter) << "car " << c.car;
        if (c.statusAfter == LobbyMenu::kStatusReady)
        {
            EXPECT_TRUE(Visible("LobbyMenu.ClientMessage"));
            Click("LobbyMenu.btnStart");
            EXPECT_EQ(net->GetPlayerStatus(1), LobbyMenu::kStatusNotReady) << "a second press takes it back";
            EXPECT_FALSE(Visible("LobbyMenu.ClientMessage"));
        }
    }
}

TEST_F(LobbyMenuTest, TheStartReachesEveryPeerAsTheRaceLoad)
{
    Client(Description());
    Push("LobbyMenu");
    // Called directly, as the manager would on a start from the host; a client queues the race
    // without pressing anything.
    Lobby().OnGameStart();
    EXPECT_TRUE(StartQueued());
    EXPECT_STREQ(game->m_sReturnMenu, "LobbyMenu");
}

TEST_F(LobbyMenuTest, KickTakesOnlyAnotherPlayersSelectedRow)
{
    struct Case
    {
        int selected; // row, 0 none
        int local;
        const char* kicked; // expected call, or null
    };
    // No row selected, the own row, the own row in another slot, and finally another player's row:
    // row 3 is slot 2, hence KickClient(2).
    for (const Case& c : {Case{0, 0, nullptr}, Case{1, 0, nullptr}, Case{3, 2, nullptr}, Case{3, 0, "KickClient(2)"}})
    {
        Movie().PopAll();
        RecordingManager* net = Host(Game::MP_ONLINE);
        Push("LobbyMenu");
        Arrive(*net, 1, "Bo", LobbyMenu::kStatusReady);
        Arrive(*net, 2, "Cy", LobbyMenu::kStatusReady);
        // Changed only after the arrivals, so the rows are the same in each case and just the
        // meaning of the own row moves.
        net->m_nLocalPlayer = c.local;
        // Clears all three rows first, so that at most the one chosen below counts as selected.
        for (int row = 1; row <= 3; ++row)
            Movie().GotoFrame(("LobbyMenu.PlayersList.btnPlayer" + std::to_string(row)).c_str(), "Idle", false);
        if (c.selected)
            SelectRow(c.selected);
        // Drops the calls made while opening and filling the lobby; a kick then has to be the
        // first call left.
        net->calls.clear();
        Release("LobbyMenu.btnKick");
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        const bool kicked = !net->calls.empty() && net->calls[0].rfind("KickClient", 0) == 0;
        EXPECT_EQ(kicked, c.kicked != nullptr) << "row " << c.selected << " local " << c.local;
        if (c.kicked)
            EXPECT_TRUE(net->Called(c.kicked));
    }
}

TEST_F(LobbyMenuTest, FriendsArePagedByFiveWithTheirNamesEscaped)
{
    RecordingManager* net = Host(Game::MP_ONLINE);
    for (int i = 0; i < 10; ++i)
        net->friends.push_back("Friend" + std::to_string(i));
    // The eleventh friend, index 10, falls alone on the last page and has a name that would be
    // read as markup if it were not escaped.
    net->friends.push_back("<b>&");
    Push("LobbyMenu");
    ASSERT_TRUE(Visible("LobbyMenu.btnInvite"));
    Click("LobbyMenu.btnInvite");
    EXPECT_TRUE(Lobby().IsInviteOpen());
    EXPECT_EQ(Text("LobbyMenu.InvitePopup.txtFriends.Player5"), "Friend4");
    EXPECT_FALSE(Visible("LobbyMenu.InvitePopup.btnUpArrow"));
    EXPECT_TRUE(Visible("LobbyMenu.InvitePopup.btnDownArrow"));
    // Two presses reach the last page, number 2 counting from zero; the third must not go past it.
    for (int i = 0; i < 3; ++i)
        Click("LobbyMenu.InvitePopup.btnDownArrow");
    EXPECT_EQ(Lobby().GetFriendsPage(), 2) << "11 friends give 3 pages";
    // The tag is still there as text, so it was escaped on the way into the field.
    EXPECT_EQ(Text("LobbyMenu.InvitePopup.txtFriends.Player1"), "<b>&");
    EXPECT_EQ(Text("LobbyMenu.InvitePopup.txtFriends.Player2"), "");
    EXPECT_TRUE(Enabled("LobbyMenu.InvitePopup.btnPlayer1"));
    for (int k = 2; k <= 5; ++k)
        EXPECT_FALSE(Enabled(("LobbyMenu.InvitePopup.btnPlayer" + std::to_string(k)).c_str())) << k;
    EXPECT_FALSE(Visible("LobbyMenu.InvitePopup.btnDownArrow"));
    EXPECT_TRUE(Visible("LobbyMenu.InvitePopup.btnUpArrow"));

    Release("LobbyMenu.InvitePopup.btnPlayer1");
    // Row 1 of page 2 is friend 2 * 5 + 0 = 10. Row 2 would be 11, one past the end, and must send
    // nothing.
    Release("LobbyMenu.InvitePopup.btnPlayer2");
    EXPECT_TRUE(net->Called("SendCVFriendsInvite(10)"));
    EXPECT_FALSE(net->Called("SendCVFriendsInvite(11)"));

    struct Result
    {
        bool success;
        int text;
    };
    for (const Result& r : {Result{true, LobbyMenu::kTextInviteSent}, Result{false, LobbyMenu::kTextDisconnected}})
    {
        // Opens the lobby anew, so that a popup left by the first result cannot pass for the
        // second.
        Movie().PopAll();
        Push("LobbyMenu");
        net->m_nState = NetworkManager::STATE_INVITATION;
        if (r.success)
            Lobby().OnRequestFriendsInviteSuccess();
        else
            Lobby().OnRequestFriendsInviteFailed(3);
        // Success and failure both lead back from the invitation to hosting; only the message
        // differs.
        EXPECT_EQ(net->m_nState, NetworkManager::STATE_HOSTING);
        EXPECT_EQ(Text("LobbyMenu.DisconnectedPopup.PopupCongrats.TxtCongrats"), GetStringUTF8(r.text));
    }
}

TEST_F(LobbyMenuTest, HostileDescriptionsAndEntriesChangeNothing)
{
    std::vector<unsigned char> shortOne = Description();
    // One byte short of a full description; the next one has a limit of 9, above the largest of 6.
    shortOne.pop_back();
    std::vector<unsigned char> badLimit = Description(9);
    tools::NetGameInfoFields f;
    f.hostName = std::string(32, 'x'); // no terminator inside the 32 bytes
    const std::vector<unsigned char> unterminated = tools::WriteNetGameInfo(f);
    for (const std::vector<unsigned char>& d : {shortOne, badLimit, unterminated})
    {
        Movie().PopAll();
        RecordingManager* net = Client(d);
        // Values unlike the 4 laps and limit 6 of a normal description, so that taking over part
        // of a refused one would show.
        game->m_nLaps = 9;
        game->m_nPlayerLimit = 5;
        game->m_nTrackVariant = 0;
        Push("LobbyMenu");
        // The description is offered again by both ways in, after the push has already met it
        // once.
        Lobby().OnGameInfoSet();
        Lobby().UpdateSideInfos();
        EXPECT_EQ(game->m_nLaps, 9) << d.size();
        EXPECT_EQ(game->m_nPlayerLimit, 5) << d.size();
        EXPECT_EQ(Text("LobbyMenu.SideInfos.txtLaps"), "") << d.size();

        std::vector<unsigned char> cut = tools::WriteUserInfo("Eve", kCarA);
        // One byte missing from the entry; the other entry below has a name of 32 characters and
        // so no terminator.
        cut.pop_back();
        std::vector<unsigned char> noEnd = tools::WriteUserInfo(std::string(32, 'E'), kCarA);
        net->Seat(2, cut, LobbyMenu::kStatusReady);
        net->Seat(3, noEnd, LobbyMenu::kStatusReady);
        // Marks the set-up of slot 2: if the cut entry were partly read, this name would be
        // overwritten.
        std::strcpy(game->m_carSetups[2].m_szPlayerName, "kept");
        Lobby().UpdatePlayerList();
        EXPECT_EQ(Row("txtName", 3), "");
        EXPECT_EQ(Row("txtName", 4), "");
        EXPECT_FALSE(Visible("LobbyMenu.PlayersList.PlayerStatus3"));
        EXPECT_STREQ(game->m_carSetups[2].m_szPlayerName, "kept");
        EXPECT_EQ(game->m_carSetups[3].m_bInUse, 0);
        // Bad entries are skipped one by one; they must not stop the rest of the table from being
        // shown.
        EXPECT_EQ(Row("txtName", 1), "Ann") << "the good entry is listed";
    }
}

// The track name, laps, variant and limit all come from the host's description, none of them from
// this client's own choice.
TEST_F(LobbyMenuTest, TheSideShowsTheGameAndTheClientTakesItsSetUp)
{
    Client(Description());
    Push("LobbyMenu");
    EXPECT_EQ(Text("LobbyMenu.SideInfos.txtTrackName"), "Coast");
    EXPECT_EQ(Text("LobbyMenu.SideInfos.txtLaps"), GetStringUTF8(LobbyMenu::kTextLaps) + " 4");
    EXPECT_EQ(game->m_nTrackVariant, 2);
    EXPECT_EQ(game->m_nPlayerLimit, 6);
    EXPECT_EQ(RootMember("LobbyReturnMenu"), "ServerTypeMenu");
    // Kicking and inviting are not offered to this client of a local game.
    EXPECT_FALSE(Visible("LobbyMenu.btnKick"));
    EXPECT_FALSE(Visible("LobbyMenu.btnInvite"));
}

TEST_F(LobbyMenuTest, ALobbyWithoutConnectionShowsTheDisconnection)
{
    // One below the logged-in state, set before the push, so the lobby opens with no usable
    // connection and has to show the popup by its first update.
    Host()->m_nState = NetworkManager::STATE_LOGGED_IN - 1;
    Push("LobbyMenu");
    UpdateTop();
    EXPECT_TRUE(AtLabel("LobbyMenu.DisconnectedPopup", "Show"));
}

} // namespace
