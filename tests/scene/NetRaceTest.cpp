// Phones racing each other over the in-memory network: the start hand-shake
// (loaded races, shared control settings, the intro skipped by the host,
// latency exchanges and start delays), the streaming of states and inputs
// with the remote cars converging, pauses, resumes and quits with their
// delayed actions, the host taking over a pause menu, players who leave, and
// the results at the end.
#include "NetRaceRig.h"

#include "Menu/GS_InGameMenuFlash.h"
#include "Touchscreen/GamePadManager.h"
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "game/CSingleton.h"
#include "game/GS_Run.h"
#include "network/NetCarInput.h"
#include "network/NetCarState.h"
#include "network/NetGameInfo.h"
#include "network/Packet.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using scenetest::NetPhone;
using scenetest::NetRace;
using ::testing::ElementsAre;

namespace
{

std::vector<int> ActionTypes(const NetPhone& p)
{
    std::vector<int> types;
    for (const DelayedAction& a : p.actions)
        types.push_back(a.type);
    return types;
}

class NetRaceTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartGame();
    }
    void TearDown() override
    {
        race.reset();
        GameFixture::TearDown();
    }

    // Phones connected and loaded, with distinct control settings each.
    NetRace& Start(int phones, int laps = 1)
    {
        race = std::make_unique<NetRace>(*game, *folders, phones, laps);
        for (int i = 0; i < phones; ++i)
        {
            NetPhone& p = race->Phone(i);
            p.settings.m_nThrottleMode = i % 5;
            p.settings.m_nSteeringMode = (i + 1) % 3;
            p.settings.m_nGearMode = i % 3;
            p.settings.m_nBrakeAssist = 10 * i;
            p.settings.m_nESP = 100 - 10 * i;
            p.driverKmh = 60.f + 5.f * static_cast<float>(i);
        }
        EXPECT_TRUE(race->Connect());
        EXPECT_TRUE(race->Load());
        return *race;
    }

    // Through the hand-shake, the intro (skipped by the host's touch) and the
    // latency measurement into the countdown on every phone.
    void ToCountdown(NetRace& r)
    {
        const int frames = r.RunUntil([&] { return r.Host().scene->m_bAllControls != 0; }, 50);
        ASSERT_GE(frames, 0);
        r.As(r.Host(),
             [&]
             {
                 r.Host().scene->m_bIntroContinue = 1;
                 Packet skip(0);
                 skip.WriteU8(Scene::kMsgSkipIntro);
                 r.Host().net.SendPacket(&skip);
             });
        ASSERT_GE(r.RunUntil(
                      [&]
                      {
                          for (auto& p : r.phones)
                              if (p->scene->m_nRaceState < Scene::kStateCountdown)
                                  return false;
                          return true;
                      },
                      2000),
                  0);
    }

    std::unique_ptr<NetRace> race;
};

TEST_F(NetRaceTest, TheStartSharesEveryPlayersControlsMeasuresLatencyAndStaggersTheCountdown)
{
    NetRace& r = Start(3);
    NetPhone& host = r.Host();
    // Loading: the clients' loaded races reach the host; it asks for the
    // control records and shares them once all are in.
    ASSERT_GE(r.RunUntil([&] { return host.scene->m_bAllControls != 0; }, 50), 0);
    r.Frame();
    r.Frame();
    for (auto& p : r.phones)
    {
        Scene& s = *p->scene;
        EXPECT_TRUE(s.m_bControlsRequested);
        EXPECT_TRUE(s.m_bAllControls);
        for (int player = 0; player < 3; ++player)
        {
            EXPECT_TRUE(s.m_latency[player].m_bLoaded || &s != host.scene) << player;
            EXPECT_TRUE(s.m_latency[player].m_bControlReceived) << player;
            // Everybody holds the settings of each player as that player has them.
            EXPECT_EQ(s.m_playerControls[player].m_nThrottleMode, player % 5);
            EXPECT_EQ(s.m_playerControls[player].m_nSteeringMode, (player + 1) % 3);
            EXPECT_EQ(s.m_playerControls[player].m_nBrakeAssist, 10 * player);
            CCar* car = r.CarOf(*p, player);
            ASSERT_NE(car, nullptr);
            if (player == p->net.m_nLocalPlayer)
                continue;
            // ... and its network controller drives with them.
            auto* driver = dynamic_cast<CarControlNetwork*>(car->m_pUserControl);
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(driver->m_nReceivedThrottleMode, player % 5);
            EXPECT_EQ(driver->m_nReceivedSteeringMode, (player + 1) % 3);
            EXPECT_EQ(driver->m_nReceivedGearMode, player % 3);
            EXPECT_EQ(driver->m_nReceivedBrakeAssist, 10 * player);
            EXPECT_EQ(driver->m_nReceivedESP, 100 - 10 * player);
        }
    }

    ToCountdown(r);
    // Every client had ten exchanges; its delay is the slowest one-way time
    // less its own, the host waits the slowest.
    int slowest = 0;
    for (int player = 1; player < 3; ++player)
    {
        EXPECT_EQ(host.scene->m_latency[player].m_nPingCounter, 0);
        slowest = std::max(slowest, host.scene->m_latency[player].m_nLatency);
    }
    EXPECT_EQ(host.scene->m_nMaxLatency, slowest);
    EXPECT_EQ(host.scene->m_nStartDelay, slowest);
    EXPECT_GT(slowest, 0);
    for (int player = 1; player < 3; ++player)
        EXPECT_EQ(r.Phone(player).scene->m_nStartDelay, slowest - host.scene->m_latency[player].m_nLatency);
}

} // namespace

namespace
{

// The messages inside a data frame, as written on the wire.
std::vector<std::vector<uint8_t>> FrameMessages(const std::vector<uint8_t>& d)
{
    std::vector<std::vector<uint8_t>> messages;
    if (d.size() < 5 || d[0] != 12)
        return messages;
    size_t pos = 5;
    while (pos + 6 <= d.size())
    {
        const size_t n = d[pos] | d[pos + 1] << 8;
        pos += 6;
        if (pos + n > d.size())
            break;
        messages.emplace_back(d.begin() + static_cast<long>(pos), d.begin() + static_cast<long>(pos + n));
        pos += n;
    }
    return messages;
}

// The messages of a type about a player in the datagrams one device sent
// from the sent-list entry `from` on, with the ms of the network's clock at
// which each went.
struct Sends
{
    std::vector<int> times;
    std::vector<std::vector<uint8_t>> messages;
};

TEST_F(NetRaceTest, StatesGoEveryHalfSecondAndInputsEveryTenthOrOnAKeyChangeAndRemoteCarsFollow)
{
    NetRace& r = Start(2);
    ToCountdown(r);
    ASSERT_GE(r.RunUntil([&] { return r.Phone(1).scene->m_nRaceState == Scene::kStateRacing; }, 500), 0);
    r.RunUntil([] { return false; }, 50);

    // Two seconds of racing, the client's datagrams watched frame by frame.
    Sends states, inputs;
    const uint32_t client = nettest::LanAddress(2);
    size_t seen = r.lan.Sent().size();
    float worstGap = 0.f;
    for (int frame = 0; frame < 100; ++frame)
    {
        r.Frame();
        const auto& sent = r.lan.Sent();
        for (; seen < sent.size(); ++seen)
        {
            if (sent[seen].from.address != client)
                continue;
            for (const auto& m : FrameMessages(sent[seen].bytes))
            {
                Sends* to = m[0] == Scene::kMsgCarState   ? &states
                            : m[0] == Scene::kMsgCarInput ? &inputs
                                                          : nullptr;
                if (!to)
                    continue;
                to->times.push_back(r.now);
                to->messages.push_back(m);
            }
        }
        // The host's copy of the client's car stays with the client's car.
        const Vector3d gap = r.CarOf(r.Host(), 1)->m_pos - r.OwnCar(r.Phone(1))->m_pos;
        worstGap = std::max(worstGap, gap.Length());
    }
    ASSERT_GE(states.times.size(), 3u);
    for (size_t i = 1; i < states.times.size(); ++i)
        EXPECT_EQ(states.times[i] - states.times[i - 1], 500 + NetRace::kFrameMs) << i;
    for (size_t i = 1; i < inputs.times.size(); ++i)
        EXPECT_EQ(inputs.times[i] - inputs.times[i - 1], 100 + NetRace::kFrameMs) << i;
    EXPECT_GE(inputs.times.size(), 15u);
    for (const auto& m : states.messages)
        EXPECT_EQ(m.size(), 2u + NetCarState::kBytes);
    for (const auto& m : inputs.messages)
        EXPECT_EQ(m.size(), 2u + NetCarInput::kBytes);
    EXPECT_EQ(states.messages[0][1], 1);
    // Without the corrections the copy, coasting without throttle, would
    // fall metres behind in a second.
    EXPECT_LT(worstGap, 250.f) << "cm";

    // A key pressed: the input goes in the same frame, whatever the timer.
    const int last = inputs.times.back();
    GamePadManager* pad = GamePadManager::GetInstance();
    pad->GetGamePad(0)->KeyboardKeyPressed(0x10);
    pad->Update();
    r.Frame();
    r.Frame();
    const auto& sent = r.lan.Sent();
    int keyed = -1;
    for (; seen < sent.size(); ++seen)
    {
        if (sent[seen].from.address != client)
            continue;
        for (const auto& m : FrameMessages(sent[seen].bytes))
            if (m[0] == Scene::kMsgCarInput && keyed < 0)
                keyed = r.now;
    }
    EXPECT_GT(keyed, last);
    EXPECT_LT(keyed - last, 100 + NetRace::kFrameMs);
    r.Frame();
    auto& remote = dynamic_cast<CarControlNetwork&>(*r.CarOf(r.Host(), 1)->m_pUserControl);
    EXPECT_EQ(remote.m_nReceivedHeld, 0x10u);
    pad->ResetKeys();
}

TEST_F(NetRaceTest, APauseStopsEveryPhoneAndTheResumeOfThePauserReleasesThem)
{
    NetRace& r = Start(3);
    ToCountdown(r);
    ASSERT_GE(r.RunUntil([&] { return r.Host().scene->m_nRaceState == Scene::kStateRacing; }, 500), 0);
    for (auto& p : r.phones)
        p->actions.clear();

    NetPhone& pauser = r.Phone(1);
    r.TouchPause(pauser);
    r.Frame();
    r.Frame();
    r.Frame();
    EXPECT_THAT(ActionTypes(r.Host()), ElementsAre(GS_Run::kActionOtherNetworkPause));
    EXPECT_THAT(ActionTypes(pauser), ElementsAre(GS_Run::kActionOwnNetworkPause))
        << "its own pause, echoed by the host";
    EXPECT_THAT(ActionTypes(r.Phone(2)), ElementsAre(GS_Run::kActionOtherNetworkPause));
    for (auto& p : r.phones)
    {
        EXPECT_EQ(p->scene->m_nPausingPlayer, 1);
        EXPECT_TRUE(p->net.m_bGamePaused);
    }
    EXPECT_GT(r.Host().net.m_nPauseTimer, NetworkManager::kPauseLifeTimeMs - 4 * NetRace::kFrameMs);
    EXPECT_TRUE(r.Host().net.m_bTakeMenu);
    EXPECT_GT(r.Phone(2).net.GetServerLifeTime(), r.Phone(2).net.GetClientTimeOut()) << "the pause time-outs";
    for (auto& p : r.phones)
        r.OpenPauseMenu(*p);

    // A second pause while paused only names the new pauser at the host.
    r.TouchPause(r.Phone(2));
    r.Frame();
    r.Frame();
    r.Frame();
    EXPECT_EQ(r.Host().scene->m_nPausingPlayer, 2);
    for (auto& p : r.phones)
        EXPECT_EQ(p->actions.size(), 1u);

    // The pauser resumes with its settings: everybody's menu closes but its
    // own (which it closed itself), everybody holds its record.
    r.As(pauser,
         [&]
         {
             CSingleton<CGameSettings>::GetInstance()->m_nThrottleMode = 4;
             pauser.scene->BuildCarControl(&pauser.scene->m_playerControls[1]);
         });
    ASSERT_EQ(pauser.scene->m_playerControls[1].m_nThrottleMode, 4);
    r.ResumeFromMenu(pauser);
    r.Frame();
    r.Frame();
    r.Frame();
    for (auto& p : r.phones)
    {
        EXPECT_EQ(p->scene->m_nPausingPlayer, -1);
        EXPECT_FALSE(p->net.m_bGamePaused);
        EXPECT_TRUE(p->top == 0 && p->stack[0]->isKindOf(STATE_KIND_RACE)) << "back in the race";
        EXPECT_EQ(p->scene->m_playerControls[1].m_nThrottleMode, 4);
    }
    EXPECT_FALSE(r.Host().net.m_bTakeMenu);
    auto& remote = dynamic_cast<CarControlNetwork&>(*r.CarOf(r.Phone(2), 1)->m_pUserControl);
    EXPECT_EQ(remote.m_nReceivedThrottleMode, 4);
    EXPECT_LE(r.Phone(2).net.GetServerLifeTime(), r.Phone(2).net.GetClientTimeOut())
        << "the normal time-outs";

    // A player quits: every phone leaves the race; the clients mark
    // themselves as leaving.
    for (auto& p : r.phones)
        p->actions.clear();
    r.As(r.Phone(2),
         [&]
         {
             Packet quit(0);
             quit.WriteU8(Scene::kMsgQuit);
             r.Phone(2).net.SendPacket(&quit);
         });
    r.RunUntil([] { return false; }, 10);
    for (auto& p : r.phones)
        EXPECT_THAT(ActionTypes(*p), ElementsAre(GS_Run::kActionQuit));
    EXPECT_EQ(r.Host().net.GetPlayerStatus(1), 2);
    EXPECT_EQ(r.Phone(1).net.GetPlayerStatus(1), 2);
}

TEST_F(NetRaceTest, TheHostTakesThePauseMenuWhenAPauseOutlastsItsTimer)
{
    NetRace& r = Start(2);
    ToCountdown(r);
    NetPhone& host = r.Host();
    NetPhone& client = r.Phone(1);
    r.TouchPause(client);
    r.RunUntil([] { return false; }, 3);
    ASSERT_THAT(ActionTypes(host), ElementsAre(GS_Run::kActionOtherNetworkPause));
    r.OpenPauseMenu(host);
    r.OpenPauseMenu(client);

    // Just before the timer runs out the menu of the other player's pause is
    // still there; once out, the host holds a pause menu of its own.
    r.RunUntil([] { return false; }, NetworkManager::kPauseLifeTimeMs / NetRace::kFrameMs - 5);
    EXPECT_THAT(host.journal, ::testing::Not(::testing::Contains("pause menu: Release")));
    r.RunUntil([] { return false; }, 10);
    EXPECT_THAT(host.journal, ::testing::Contains("pause menu: Release"));
    ASSERT_EQ(host.top, 1);
    EXPECT_NE(dynamic_cast<GS_InGameMenuFlash*>(host.stack[1]), nullptr);
    EXPECT_TRUE(host.stack[0]->isKindOf(STATE_KIND_RACE));
    EXPECT_FALSE(host.net.m_bTakeMenu);
    EXPECT_EQ(client.net.m_nState, NetworkManager::STATE_JOINED) << "the pause time-outs kept the link";
    EXPECT_THAT(client.journal, ::testing::Not(::testing::Contains("pause menu: Release")));
}

TEST_F(NetRaceTest, WhenThePausingPlayerLeavesTheHostPausesInItsPlaceAndThePlayerCountDrops)
{
    NetRace& r = Start(3);
    ToCountdown(r);
    NetPhone& host = r.Host();
    NetPhone& leaver = r.Phone(1);
    NetPhone& other = r.Phone(2);
    r.TouchPause(leaver);
    r.RunUntil([] { return false; }, 3);
    r.OpenPauseMenu(host);
    r.OpenPauseMenu(other);

    leaver.net.DisconnectFromServer();
    r.Frame();
    leaver.running = false;
    r.RunUntil([] { return false; }, 5);
    // Its car leaves the race everywhere and its set-up is free.
    for (NetPhone* p : {&host, &other})
    {
        EXPECT_TRUE(r.CarOf(*p, 1)->m_nFlags & CCarBase::kFlagOut);
        EXPECT_FALSE(p->inUse[1]);
        EXPECT_EQ(p->opponents, 1);
    }
    // The host now holds the pause, with a menu of its own, and says so.
    EXPECT_THAT(host.journal, ::testing::Contains("pause menu: Release"));
    ASSERT_EQ(host.top, 1);
    EXPECT_NE(dynamic_cast<GS_InGameMenuFlash*>(host.stack[1]), nullptr);
    EXPECT_EQ(host.scene->m_nPausingPlayer, 0);
    EXPECT_EQ(other.scene->m_nPausingPlayer, 0);
    EXPECT_THAT(other.journal, ::testing::Not(::testing::Contains("pause menu: Release")));
    // The published description counts one player fewer, on every phone.
    ASSERT_NE(other.net.GetCurrentServerInfo(), nullptr);
    EXPECT_EQ(host.net.GetGameInfo()[NetGameInfo::kPlayers], 2);
    EXPECT_EQ(other.net.GetCurrentServerInfo()->description[NetGameInfo::kPlayers], 2);

    // The count never drops below one player.
    unsigned char* info = host.net.GetGameInfo();
    info[NetGameInfo::kPlayers] = 1;
    other.net.DisconnectFromServer();
    r.Frame();
    other.running = false;
    r.RunUntil([] { return false; }, 5);
    EXPECT_FALSE(host.inUse[2]);
    EXPECT_EQ(host.net.GetGameInfo()[NetGameInfo::kPlayers], 1);
}

TEST_F(NetRaceTest, BothPhonesFinishWithTheSameResults)
{
    NetRace& r = Start(2);
    ToCountdown(r);
    const int frames = r.RunUntil(
        [&]
        {
            return r.Host().scene->m_nRaceState == Scene::kStateEndMenu &&
                   r.Phone(1).scene->m_nRaceState == Scene::kStateEndMenu;
        },
        4000);
    ASSERT_GE(frames, 0);
    Scene& host = *r.Host().scene;
    Scene& client = *r.Phone(1).scene;
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_TRUE(host.m_cars[k]->m_bFinished);
        EXPECT_TRUE(client.m_cars[k]->m_bFinished);
        EXPECT_GT(host.m_cars[k]->m_nRaceTime, 0);
        EXPECT_EQ(host.m_cars[k]->m_nRaceTime, client.m_cars[k]->m_nRaceTime) << k;
        EXPECT_EQ(host.m_cars[k]->m_nRank, client.m_cars[k]->m_nRank) << k;
    }
    EXPECT_EQ(host.m_rankToCar[0], 1) << "the faster client wins";
    EXPECT_EQ(client.m_rankToCar[0], 1);
    EXPECT_EQ(host.m_rankToCar[1], 0);
    EXPECT_EQ(client.m_rankToCar[1], 0);
    EXPECT_THAT(ActionTypes(r.Host()), ElementsAre(GS_Run::kActionRaceEnd));
    EXPECT_THAT(ActionTypes(r.Phone(1)), ElementsAre(GS_Run::kActionRaceEnd));
}

} // namespace
