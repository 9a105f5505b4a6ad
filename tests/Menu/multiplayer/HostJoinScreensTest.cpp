// The host screen (the published description by type, laps, class and track
// limits) and the join screen (the rows of a list with gaps and hostile
// descriptions, scrolling, selection, joining, the search started again).
#include "MultiplayerFixture.h"

#include "Menu/MenuFX.h"
#include "Menu/multiplayer/HostMenu.h"
#include "Menu/multiplayer/JoinMenu.h"
#include "NetDatagramWriter.h"
#include <algorithm>
#include "network/NetGameInfo.h"

#include <gtest/gtest.h>

namespace
{

using frontendtest::Utf8;
using multiplayertest::MultiplayerTest;
using multiplayertest::RecordingManager;

// Drives the host and join screens through button events sent to the movie and checks three
// outcomes: the calls noted by a recording manager, the fields of the shared game object and the
// texts and labels in the movie. Tests set up tracks, a profile and a manager before they push a
// screen, because the screen reads them as it opens and updates. Network progress is played by
// writing the manager's state by hand and then updating the top screen. The row helper counts from
// one like the movie's names, while the join screen's selection counts from zero.
class HostJoinScreensTest : public MultiplayerTest
{
protected:
    HostMenu& Host() const { return ScreenOf<HostMenu>("HostMenu"); }
    JoinMenu& Join() const { return ScreenOf<JoinMenu>("JoinMenu"); }
    // Fields not given here keep the writer's defaults, which make a valid entry for a catalogue
    // of one track: the join screen shows it as "1/6" on track 0. The function hides the type of
    // the same name in plain lookups, but Game::MP_LOCAL still compiles because a name before ::
    // is looked up among types and namespaces only.
    static std::vector<unsigned char> Game(const std::string& host, uint8_t players = 1)
    {
        tools::NetGameInfoFields f;
        f.hostName = host;
        f.players = players;
        return tools::WriteNetGameInfo(f);
    }
    std::string Row(int k) const
    {
        return Text(("JoinMenu.ServerList.txtHostName" + std::to_string(k)).c_str());
    }
};

// Each pass expects 4 laps and the same tail, so laps and class chosen in one pass must not carry
// over into the next.
TEST_F(HostJoinScreensTest, CreatePublishesTheDescriptionOfEachType)
{
    AddTrack(u"Coast", 1);
    CreateProfile(0, u"Ann");
    struct Case
    {
        int type;
        const char* name;
        int limit;
    };
    for (const Case& c : {Case{Game::MP_LOCAL, "Ann", 6}, Case{Game::MP_BLUETOOTH, "Ann", 2},
                          Case{Game::MP_ONLINE, "online-user", 6}})
    {
        Movie().PopAll();
        RecordingManager* net = Manage(c.type, NetworkManager::STATE_LOGGED_IN);
        // A leftover opponent from an earlier game; creating the game has to clear it, as checked
        // below.
        game->m_carSetups[4].m_bInUse = 1;
        game->m_nTrackVariant = 3;
        Push("HostMenu");
        // One press takes the laps from 3 to 4. Together with variant 3 set above, this is the "3,
        // 4" in the tail of the description.
        Click("HostMenu.File1.LapsNumber.btnRightArrow");
        Click("HostMenu.File1.Class.btnRightArrow");
        Release("HostMenu.btnCreate");
        // An assert, not an expect: the reads below go up to byte 38 and would run past a shorter
        // buffer.
        ASSERT_EQ(net->gameInfo.size(), 39u) << c.type;
        const unsigned char* d = net->gameInfo.data();
        EXPECT_STREQ(reinterpret_cast<const char*>(d), c.name);
        // The name takes bytes 0 to 31, so byte 31 has to stay zero for the longest name to be
        // terminated.
        EXPECT_EQ(d[31], 0);
        const std::vector<int> tail(d + 32, d + 39);
        EXPECT_EQ(tail, (std::vector<int>{0, 3, 4, 1, c.limit, 1, 0})) << c.type;
        // The host takes one of the places itself: a limit of 6 admits 5 clients, and the
        // Bluetooth limit of 2 admits one.
        EXPECT_TRUE(net->Called("SetMaxNumClient(" + std::to_string(c.limit - 1) + ")")) << c.type;
        EXPECT_TRUE(net->Called("StartServer")) << c.type;
        EXPECT_EQ(game->m_carSetups[4].m_bInUse, 0);
        // The profile name is copied into the manager for the local and Bluetooth types only.
        // Online, the published name comes from the account and this field stays empty.
        EXPECT_STREQ(net->m_szPlayerName, c.type == Game::MP_ONLINE ? "" : "Ann");
        // Hosting moves on to the lobby once, the host counting as ready.
        net->m_nState = NetworkManager::STATE_HOSTING;
        UpdateTop();
        UpdateTop();
        EXPECT_TRUE(AtLabel("HostMenu.btnCreate", "PushLobby"));
        EXPECT_EQ(net->m_bLobbyEntered, 1);
        EXPECT_EQ(std::count(net->calls.begin(), net->calls.end(), "SetPlayerStatus(0, 3)"), 1);
    }
}

// Each euro sign takes 3 bytes in UTF-8, so the 14 signs need 42. With 31 bytes free before the
// terminator, 10 signs (30 bytes) fit; a plain cut at 31 would leave the first byte of an
// eleventh.
TEST_F(HostJoinScreensTest, ALongNonAsciiProfileNameIsCutAtACharacter)
{
    CreateProfile(0, u"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac");
    RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_LOGGED_IN);
    Push("HostMenu");
    Release("HostMenu.btnCreate");
    ASSERT_EQ(net->gameInfo.size(), 39u);
    std::string euro10;
    for (int i = 0; i < 10; ++i)
        euro10 += "\xe2\x82\xac";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(net->gameInfo.data())), euro10);
    EXPECT_EQ(std::string(net->m_szPlayerName), euro10);
}

TEST_F(HostJoinScreensTest, LapsAndClassStopAtTheirLimitsAndTheTrackWraps)
{
    const int first = AddTrack(u"One", 1);
    AddTrack(u"Two", 1);
    const int last = AddTrack(u"Three", 1);
    Manage(Game::MP_LOCAL, NetworkManager::STATE_LOGGED_IN);
    Push("HostMenu");
    EXPECT_EQ(Host().GetTrack(), first);
    EXPECT_EQ(game->m_nLaps, 3);
    EXPECT_FALSE(Visible("HostMenu.File1.Class.btnLeftArrow"));
    // From 3 laps, 12 presses reach 15; the other 8 must have no effect. On the way back 14 of the
    // 20 presses reach 1.
    for (int i = 0; i < 20; ++i)
        Click("HostMenu.File1.LapsNumber.btnRightArrow");
    EXPECT_EQ(game->m_nLaps, 15);
    EXPECT_EQ(Text("HostMenu.txtLapsNbr"), "15");
    EXPECT_FALSE(Visible("HostMenu.File1.LapsNumber.btnRightArrow"));
    for (int i = 0; i < 20; ++i)
        Click("HostMenu.File1.LapsNumber.btnLeftArrow");
    EXPECT_EQ(game->m_nLaps, 1);
    EXPECT_FALSE(Visible("HostMenu.File1.LapsNumber.btnLeftArrow"));
    EXPECT_TRUE(Visible("HostMenu.File1.LapsNumber.btnRightArrow"));
    for (int i = 0; i < 5; ++i)
        Click("HostMenu.File1.Class.btnRightArrow");
    EXPECT_EQ(game->m_nRaceClass, 3);
    EXPECT_FALSE(Visible("HostMenu.File1.Class.btnRightArrow"));

    // The track is still the first one, so a step to the left has to wrap to the last; the next
    // step to the right wraps back.
    Click("HostMenu.File1.TrackArrows.btnLeftArrow");
    EXPECT_EQ(Host().GetTrack(), last);
    EXPECT_EQ(game->m_nTrackIndex, last);
    EXPECT_EQ(Text("HostMenu.File1.txtRaceName"), "Three");
    Click("HostMenu.File1.TrackArrows.btnRightArrow");
    EXPECT_EQ(Host().GetTrack(), first);
    Click("HostMenu.File1.btnReverse");
    EXPECT_EQ(game->m_nTrackVariant, 2);
}

// Six rows show eight servers, so the largest offset is 8 - 6 = 2. Without a selection the arrows
// move the list itself.
TEST_F(HostJoinScreensTest, EightServersStopTheOffsetAtTwoAndASelectionScrollsTheList)
{
    AddTrack(u"Only", 1);
    RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_SEARCHING);
    for (int i = 0; i < 8; ++i)
        net->AddServer(Game("h" + std::to_string(i)));
    Push("JoinMenu");
    EXPECT_EQ(Row(1), "h0");
    for (int i = 0; i < 5; ++i)
        Click("JoinMenu.btnDownArrow");
    EXPECT_EQ(Join().GetScrollOffset(), 2);
    EXPECT_EQ(Row(1), "h2");
    for (int i = 0; i < 5; ++i)
        Click("JoinMenu.btnUpArrow");
    EXPECT_EQ(Join().GetScrollOffset(), 0);

    // Row 6 at offset 0 gives the zero-based selection 5.
    Release("JoinMenu.ServerList.btnServer6");
    EXPECT_EQ(Join().GetSelection(), 5);
    EXPECT_TRUE(Visible("JoinMenu.btnJoin"));
    EXPECT_TRUE(AtLabel("JoinMenu.ServerList.btnServer6", "Selected"));
    // The selection is already at the bottom row, so it stays at 5 and the list moves instead:
    // offset 1 puts entry 6, "h6", in row 6.
    Click("JoinMenu.btnDownArrow");
    EXPECT_EQ(Join().GetSelection(), 5);
    EXPECT_EQ(Join().GetScrollOffset(), 1);
    EXPECT_EQ(Row(6), "h6");
    // Five presses bring the selection from 5 to 0 and one more brings the offset from 1 to 0.
    for (int i = 0; i < 6; ++i)
        Click("JoinMenu.btnUpArrow");
    EXPECT_EQ(Join().GetSelection(), 0);
    EXPECT_EQ(Join().GetScrollOffset(), 0);

    // Tapping the selected row again clears the selection and hides the join button.
    Release("JoinMenu.ServerList.btnServer1");
    EXPECT_EQ(Join().GetSelection(), -1);
    EXPECT_FALSE(Visible("JoinMenu.btnJoin"));
}

// Rows are packed while the manager's list keeps its gaps, so a row has to be translated back to a
// list index before joining. Here row 2 shows list entry 2, not entry 1.
TEST_F(HostJoinScreensTest, AnInactiveEntryBetweenRowsJoinsTheServerShownAndHostileDescriptionsFillNoRow)
{
    RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_SEARCHING);
    net->AddServer(Game("first"));
    net->AddServer(Game("gone"), false);
    net->AddServer(Game("third"));
    // Starts from valid defaults and changes just what the case is about, so an entry can be
    // refused for that reason alone. The lambdas passed in must capture nothing, or they would not
    // convert to the function pointer.
    auto hostile = [](void (*change)(tools::NetGameInfoFields&)) {
        tools::NetGameInfoFields f;
        change(f);
        return tools::WriteNetGameInfo(f);
    };
    std::vector<unsigned char> shortOne = Game("short");
    // One byte less than the 39 of a full description.
    shortOne.resize(38);
    net->AddServer(shortOne);
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.track = 7; })); // past the catalogue
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.carClass = 9; }));
    // 0 and 16 lie just outside the permitted 1 to 15 laps, as the limits 1 and 7 below lie just
    // outside 2 to 6.
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.laps = 0; }));
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.laps = 16; }));
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.limit = 1; }));
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.limit = 7; }));
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.players = 0; }));
    // Either value is acceptable alone; five players in a game for two is what rules the entry
    // out.
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.players = 5, f.limit = 2; }));
    // 32 characters fill the whole name field and leave no terminator, so reading it as a C string
    // would run on into the next fields.
    net->AddServer(hostile([](tools::NetGameInfoFields& f) { f.hostName = std::string(32, 'x'); }));
    AddTrack(u"Only", 1);
    Push("JoinMenu");
    EXPECT_EQ(Row(1), "first");
    EXPECT_EQ(Row(2), "third");
    EXPECT_EQ(Text("JoinMenu.ServerList.txtPlayers2"), "1/6");
    EXPECT_EQ(Text("JoinMenu.ServerList.txtTrack2"), "Only");
    // A hostile entry that got through would appear in row 3, right after "third".
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ(Row(k), "") << k;
    // This index counts rows from zero, so 2 means the third row, which is empty; -1 stands for no
    // server.
    EXPECT_EQ(Join().ListIndexOfRow(2), -1);

    Release("JoinMenu.ServerList.btnServer2");
    Send("JoinMenu.btnJoin", RenderFX::PRESS);
    Click("JoinMenu.btnJoin");
    EXPECT_TRUE(net->Called("EndServerSearch"));
    EXPECT_TRUE(net->Called("ConnectToServer(2)"));
    EXPECT_FALSE(net->Called("ConnectToServer(1)"));
}

TEST_F(HostJoinScreensTest, AJoinedClientMovesToTheLobbyAndAFailedJoinSearchesAgain)
{
    CreateProfile(0, u"Bo");
    AddTrack(u"Only", 1);
    RecordingManager* net = Manage(Game::MP_LOCAL, NetworkManager::STATE_SEARCHING);
    net->AddServer(Game("first"));
    // Makes the recording manager refuse the connection, so the click ends in the failed state at
    // once.
    net->connectAnswer = false;
    Push("JoinMenu");
    Release("JoinMenu.ServerList.btnServer1");
    Click("JoinMenu.btnJoin");
    EXPECT_TRUE(net->Called("ConnectToServer(0)"));
    EXPECT_STREQ(net->m_szPlayerName, "Bo");
    EXPECT_EQ(net->m_nState, NetworkManager::STATE_JOIN_FAILED);
    // Cleared so that the two calls expected next can come only from the update, not from opening
    // the screen.
    net->calls.clear();
    UpdateTop();
    EXPECT_TRUE(net->Called("StartClient"));
    EXPECT_TRUE(net->Called("StartServerSearch"));

    // A full host: the search starts again too.
    Join().GotFocus();
    // The error leaves the same failed state from which the update above began a new search.
    Join().OnNetworkError(NetworkManager::ERROR_HOST_FULL);
    EXPECT_EQ(net->m_nState, NetworkManager::STATE_JOIN_FAILED);

    net->m_nState = NetworkManager::STATE_JOINED;
    // A slot other than 0 or 1 shows that the status call takes the slot from the manager.
    net->m_nLocalPlayer = 3;
    UpdateTop();
    UpdateTop();
    EXPECT_TRUE(AtLabel("JoinMenu.btnJoin", "PushLobby"));
    // Two updates ran in the joined state; an exact count catches a status sent again on each
    // frame.
    EXPECT_EQ(std::count(net->calls.begin(), net->calls.end(), "SetPlayerStatus(3, 2)"), 1);
    EXPECT_EQ(net->m_bLobbyEntered, 1);
    // Leaving for the lobby keeps the joined connection searching nothing; the
    // lobby takes the listener, and back on the screen it is the listener again.
    net->calls.clear();
    Push("LobbyMenu");
    EXPECT_FALSE(net->Called("EndServerSearch"));
    // With the listener cleared, only the join screen's return to the top can put it back.
    net->RegisterListener(nullptr);
    Pop();
    // The cast turns the screen into its listener base, the pointer the manager holds, which need
    // not have the address of the whole object.
    EXPECT_EQ(net->m_pListener, static_cast<NetworkListener*>(&Join()));
}

} // namespace
