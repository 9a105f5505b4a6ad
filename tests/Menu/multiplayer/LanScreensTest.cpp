// The host, join and lobby screens on the local-network transport over the
// tests' in-memory network: a game created on the host screen is found, with
// its description, by a test-driven client; the join screen lists a
// test-driven host, joins it and moves on to the lobby; the host's lobby
// starts the game once a test-driven client is ready.
#include "MultiplayerFixture.h"

#include "ListenerEvents.h"
#include "MemoryUdpNetwork.h"
#include "Menu/MenuFX.h"
#include "Menu/multiplayer/LobbyMenu.h"
#include "NetDatagramWriter.h"
#include "network/NetGameInfo.h"
#include "network/NetworkManagerWLAN.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

using multiplayertest::MultiplayerTest;
using nettest::LanAddress;
using nettest::MemoryUdpNetwork;

// Simulated time, not waiting time: the 10 s limit below amounts to 10000 / 20 = 500 steps.
constexpr int kStepMs = 20;

// Runs the real screens on a real local-network manager and puts a second manager, driven directly
// by the test, on the same in-memory network. The game's manager sits at address 1 and the peer at
// address 2. Nothing moves between them by itself: a test has to step both managers and the
// network until the expected state appears. A step does not update the screen, so a change a
// screen makes in its own update needs a separate call.
class LanScreensTest : public MultiplayerTest
{
protected:
    // Gives the game a new manager and hands it the ownership. The old one must be deleted before
    // the pointer is overwritten, or it would be lost; the returned pointer is only for looking
    // and must not be deleted by a test.
    NetworkManagerWLAN* GameManager()
    {
        auto* net = new NetworkManagerWLAN(lan.AddHost(LanAddress(1), "phone"));
        game->DeleteNetworkManager();
        game->m_pNetworkManager = net;
        game->m_nMPType = Game::MP_LOCAL;
        return net;
    }
    // Steps the game's manager, the peer and the network until done holds (at most 10 s).
    bool StepUntil(NetworkManager& peer, const std::function<bool()>& done)
    {
        // The condition is tested before each step, so one that already holds costs no time. Both
        // managers are updated before the network's clock moves, which keeps them on the same
        // step.
        for (int t = 0; t < 10000; t += kStepMs)
        {
            if (done())
                return true;
            nettest::UpdateLikeTheFrame(*game->m_pNetworkManager, kStepMs);
            nettest::UpdateLikeTheFrame(peer, kStepMs);
            lan.Advance(kStepMs);
        }
        // Catches a condition that only the last step fulfilled.
        return done();
    }

    // Both managers take their host from this one network; on separate networks they could not
    // find each other.
    MemoryUdpNetwork lan{3};
};

TEST_F(LanScreensTest, AGameCreatedOnTheHostScreenIsFoundWithItsDescription)
{
    AddTrack(u"Coast", 1);
    CreateProfile(0, u"Ann");
    GameManager();
    Push("HostMenu");
    Release("HostMenu.btnCreate");
    // No steps have run yet, so pressing create has to reach the hosting state by itself.
    ASSERT_EQ(game->m_pNetworkManager->m_nState, NetworkManager::STATE_HOSTING);
    UpdateTop();
    EXPECT_TRUE(AtLabel("HostMenu.btnCreate", "PushLobby"));

    NetworkManagerWLAN client(lan.AddHost(LanAddress(2), "client"));
    client.StartClient();
    ASSERT_TRUE(client.StartServerSearch(nullptr));
    // The list starts empty, and entry 0 may be read only once the count is above zero.
    ASSERT_TRUE(StepUntil(client, [&] { return client.GetServerInfoCount() > 0; }));
    const ServerInfo* found = client.GetServerInfo(0);
    // Has to stop the test on a wrong size, because the checks below index into the bytes.
    ASSERT_EQ(found->description.size(), static_cast<size_t>(NetGameInfo::kSize));
    EXPECT_STREQ(reinterpret_cast<const char*>(found->description.data()), "Ann");
    // The laps were not touched, so this is the 3 the host screen opens with; 6 is the limit of a
    // local game.
    EXPECT_EQ(found->description[NetGameInfo::kLaps], 3);
    EXPECT_EQ(found->description[NetGameInfo::kLimit], 6);
    EXPECT_EQ(found->address, LanAddress(1));
}

TEST_F(LanScreensTest, TheJoinScreenListsATestHostAndJoinsItUpToTheLobby)
{
    AddTrack(u"Coast", 1);
    CreateProfile(0, u"Bo");
    NetworkManagerWLAN host(lan.AddHost(LanAddress(2), "host"));
    // The track keeps its default of 0, which is "Coast" in this one-track catalogue. Without that
    // track the join screen would leave the entry out.
    tools::NetGameInfoFields f;
    f.hostName = "Far host";
    std::vector<uint8_t> info = tools::WriteNetGameInfo(f);
    ASSERT_TRUE(host.SetGameInfo(info.data(), static_cast<int>(info.size()), false));
    // Five clients and the host make up the six places of the description.
    host.SetMaxNumClient(5);
    ASSERT_TRUE(host.StartServer(true, true));

    NetworkManagerWLAN* net = GameManager();
    Push("ServerTypeMenu");
    // The test never starts the game's manager as a client itself; it relies on the way through
    // this button and the join screen to set up the search.
    Release("ServerTypeMenu.btnJoin2");
    Push("JoinMenu");
    // The screen is not updated while stepping, so the row has to fill as the managers run.
    ASSERT_TRUE(StepUntil(host, [&] { return Text("JoinMenu.ServerList.txtHostName1") == "Far host"; }));
    EXPECT_EQ(Text("JoinMenu.ServerList.txtTrack1"), "Coast");
    Release("JoinMenu.ServerList.btnServer1");
    Send("JoinMenu.btnJoin", RenderFX::PRESS);
    Click("JoinMenu.btnJoin");
    ASSERT_TRUE(StepUntil(host, [&] { return net->m_nState == NetworkManager::STATE_JOINED; }));
    // Being joined is not enough: the button moves to the lobby label in the screen's own update.
    UpdateTop();
    EXPECT_TRUE(AtLabel("JoinMenu.btnJoin", "PushLobby"));
    char name[32] = {};
    // The host holds slot 0, so the first client to join is slot 1.
    host.CopyClientName(1, name, sizeof(name));
    EXPECT_STREQ(name, "Bo");
}

TEST_F(LanScreensTest, TheHostLobbyStartsTheGameOnceATestClientIsReady)
{
    AddTrack(u"Coast", 1);
    AddCar(u"Racer", 0);
    CreateProfile(0, u"Ann");
    game->m_carSetups[0].m_nCarIndex = 0;
    NetworkManagerWLAN* net = GameManager();
    Push("HostMenu");
    Release("HostMenu.btnCreate");
    ASSERT_EQ(net->m_nState, NetworkManager::STATE_HOSTING);
    UpdateTop();
    Push("LobbyMenu");
    // A host without a second player gets no start button.
    EXPECT_FALSE(Visible("LobbyMenu.btnStart"));

    NetworkManagerWLAN client(lan.AddHost(LanAddress(2), "client"));
    nettest::ListenerEvents events;
    // Registered before the client starts, so that the list of events is complete when the start
    // of the game is looked for.
    client.RegisterListener(&events);
    client.StartClient();
    ASSERT_TRUE(client.StartServerSearch(nullptr));
    ASSERT_TRUE(StepUntil(client, [&] { return client.GetServerInfoCount() > 0; }));
    // Same order as on the join screen: the search ends, the name is set, then the connection is
    // made, so the name is there when the host learns of the client.
    client.EndServerSearch();
    std::strcpy(client.m_szPlayerName, "Bo");
    ASSERT_TRUE(client.ConnectToServer(0));
    ASSERT_TRUE(StepUntil(client, [&] { return client.m_nState == NetworkManager::STATE_JOINED; }));
    // 200 is the id of the first car added, "Racer" of class 0, so the host's lobby can show its
    // name in row 2.
    std::vector<uint8_t> info = tools::WriteUserInfo("Bo", 200);
    client.SetPlayerInfo(client.m_nLocalPlayer, info.data(), static_cast<int>(info.size()));
    // The entry goes out before the ready status; the button is waited for, as both have to cross
    // the network first.
    client.SetPlayerStatus(client.m_nLocalPlayer, LobbyMenu::kStatusReady, false);
    ASSERT_TRUE(StepUntil(client, [&] { return Visible("LobbyMenu.btnStart"); }));
    EXPECT_EQ(Text("LobbyMenu.PlayersList.txtName2"), "Bo");
    EXPECT_EQ(Text("LobbyMenu.PlayersList.txtCar2"), "Racer");

    Click("LobbyMenu.btnStart");
    ASSERT_TRUE(StepUntil(client, [&] { return events.Has("gamestart"); }));
    // The start is not carried out at once but queued on the game, so the test looks for an action
    // of type 0 instead of a loaded race.
    bool queued = false;
    for (int i = 0; i < game->m_nDelayedActions; ++i)
        queued = queued || game->m_delayedActions[i].type == 0;
    EXPECT_TRUE(queued) << "the host's own start loads the race";
    // Car set-ups go by slot: the client's is number 1, and host and client together make the 2
    // players published below.
    EXPECT_EQ(game->m_carSetups[1].m_bInUse, 1);
    EXPECT_EQ(net->GetGameInfo()[NetGameInfo::kPlayers], 2);
}

} // namespace
