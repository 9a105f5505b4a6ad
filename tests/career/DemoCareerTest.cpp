// The career of the demo data loads with its managers and sets up its race
// and its licence test on the demo track with the demo car.
#include "CareerWorld.h"

#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "game/Game.h"

#include "DemoCareer.h"

#include <gtest/gtest.h>

namespace
{
using careertest::CareerWorld;
using testsupport::TempFolders;

TEST_F(CareerWorld, DemoEventAndLicenceTestRunOnTheDemoTrack)
{
    const int track = AddTrack(tools::kDemoTrackId, TrackDesc::kAvailable);
    const int car = AddCar(tools::kDemoCarId, 0);
    CarSetup own;
    own.m_nCarIndex = car;
    CreateProfile(own);
    folders->WriteAsset("demo_event.ba1", TempFolders::PaddedToReadBlock(tools::DemoEvent()));
    folders->WriteAsset("demo_test.ba3", TempFolders::PaddedToReadBlock(tools::DemoLicenceTest()));
    folders->WriteAsset("License.bin", TempFolders::PaddedToReadBlock(tools::DemoLicenseTable()));

    ASSERT_EQ(missions.Init(), 0);
    ASSERT_EQ(events.Init(), 0);
    EXPECT_FALSE(FailedCheck());
    ASSERT_EQ(events.m_events.size(), 1u);
    ASSERT_EQ(missions.m_missions.size(), 1u);
    EXPECT_EQ(missions.GetLicenseTestCount(0), 1);
    EXPECT_EQ(missions.GetMissionTimeLimit(0, 2), tools::kDemoGoldTime);

    events.m_nActiveEvent = events.GetEventIndex(tools::kDemoEventId);
    events.m_nActiveSubEvent = 0;
    EXPECT_TRUE(events.CheckEventRestrictions(events.m_nActiveEvent, &own));
    events.SetupRace();
    EXPECT_EQ(game->m_nTrackIndex, track);
    EXPECT_EQ(game->m_nLaps, tools::kDemoCupLaps);
    ASSERT_EQ(game->m_nOpponents, 1);
    EXPECT_EQ(game->m_carSetups[1].m_nCarIndex, car);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, car);

    missions.SetActiveLicense(0, 0);
    missions.SetupMissionBaseInfo();
    missions.LoadMission();
    EXPECT_EQ(game->m_nTrackIndex, track);
    EXPECT_EQ(missions.m_nGoldTime, tools::kDemoGoldTime);
    EXPECT_EQ(missions.m_bNoWalls, 0);
    EXPECT_EQ(missions.m_waypointIds[MissionManager::WAYPOINT_START], tools::kDemoTrackStartId);
    EXPECT_EQ(missions.m_waypointIds[MissionManager::WAYPOINT_TARGET], tools::kDemoTrackLateId);
    EXPECT_EQ(missions.m_bBrakeAssistOff, 1);
    EXPECT_FALSE(FailedCheck());
}

} // namespace
