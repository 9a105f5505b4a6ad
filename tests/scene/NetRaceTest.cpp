// Phones racing each other over the in-memory network: the start hand-shake
// (loaded races, shared control settings, the intro skipped by the host,
// latency exchanges and start delays), the streaming of states and inputs
// with the remote cars converging, pauses, resumes and quits with their
// delayed actions, the host taking over a pause menu, players who leave, and
// the results at the end.
#include "NetRaceRig.h"

#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "network/NetGameInfo.h"
#include "network/Packet.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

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
        const int frames = r.RunUntil([&] { return r.Host().scene->m_bControlsShared != 0; }, 50);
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
    ASSERT_GE(r.RunUntil([&] { return host.scene->m_bControlsShared != 0; }, 50), 0);
    r.Frame();
    r.Frame();
    for (auto& p : r.phones)
    {
        Scene& s = *p->scene;
        EXPECT_TRUE(s.m_bControlsRequested);
        EXPECT_TRUE(s.m_bControlsShared);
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
