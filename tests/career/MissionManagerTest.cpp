// The licence tests: archives and "License.bin" read by the tools' writers,
// the race set-up and the constraints of a test, medals by time, medals that
// never fall, the brake-assist override, and the watch over the player's car.
#include "CareerWorld.h"

#include "app/AppLog.h"

#include "car/CCar.h"
#include "car/CarControlBase.h"
#include "career/CGameSettings.h"
#include "career/MissionManager.h"
#include "career/MissionRaceContext.h"
#include "game/CSingleton.h"
#include "game/Game.h"

#include "AITablesWriter.h"
#include "MissionArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using careertest::CareerWorld;
using testsupport::TempFolders;

constexpr int kTrack = 5;
constexpr int kCar = 20;
constexpr int kBrakeAssist = 70;

class StubControl : public CarControlBase
{
public:
    explicit StubControl(CCar* car) : CarControlBase(car) {}
    void Setup(bool) override {}
    void UpdateCarControl(int) override {}
    void SetInitialRacingLine(int) override {}
};

// The race of a test: one car with both controllers, and its rank.
class TestRace : public MissionRaceContext
{
public:
    TestRace() : car(nullptr)
    {
        car.m_pUserControl = new StubControl(&car);
        car.m_pAIControl = new StubControl(&car);
    }
    CCar* GetMissionCar() override { return &car; }
    int GetPlayerRank() const override { return rank; }

    CCar car;
    int rank = 1;
};

class Licences : public CareerWorld
{
protected:
    void SetUp() override
    {
        CareerWorld::SetUp();
        AddTrack(kTrack, TrackDesc::kAvailable);
        AddCar(kCar, 0);
        missions.SetRaceContext(&race);
        CSingleton<CGameSettings>::GetInstance()->m_nBrakeAssist = kBrakeAssist;
    }
    void TearDown() override
    {
        missions.SetRaceContext(nullptr);
        CareerWorld::TearDown();
    }
    // A test of that id on kTrack, made the active one.
    MissionDesc& SetActiveTest(int id, std::vector<MissionConstraint> constraints)
    {
        MissionDesc m;
        m.m_nId = id;
        m.m_nTrackId = kTrack;
        m.m_constraints = std::move(constraints);
        missions.m_missions.push_back(std::move(m));
        missions.SetActiveMission(static_cast<int>(missions.m_missions.size()) - 1);
        return missions.m_missions.back();
    }
    static MissionConstraint C(int type, std::vector<int32_t> values = {})
    {
        MissionConstraint c;
        c.m_nType = static_cast<int8_t>(type);
        c.m_values = std::move(values);
        return c;
    }
    int Brake() const { return CSingleton<CGameSettings>::GetInstance()->m_nBrakeAssist; }

    TestRace race;
};

TEST_F(Licences, ArchivesAndTheLicenceTableLoad)
{
    tools::MissionArchiveSpec a;
    a.id = 20;
    a.trackId = kTrack;
    a.variant = 2;
    a.weather = 1;
    a.playerCarRow = 3;
    a.constraints = {{0, {70000, 65000, 60000}}, {8, {}}};
    a.texts[0] = {u"Braking", u"Stop in the box"};
    folders->WriteAsset("a.ba3", TempFolders::PaddedToReadBlock(tools::WriteMissionArchive(a)));
    tools::MissionArchiveSpec b;
    b.id = 10;
    folders->WriteAsset("b.ba3", TempFolders::PaddedToReadBlock(tools::WriteMissionArchive(b)));
    tools::MissionArchiveSpec c = b;
    c.id = 30;
    c.constraints = {{0, std::vector<int32_t>(200, 1)}}; // 200 values: a negative signed count
    folders->WriteAsset("c.ba3", TempFolders::PaddedToReadBlock(tools::WriteMissionArchive(c)));

    std::array<tools::LicenceSpec, tools::kLicenceCount> table;
    table[0].testIds = {10, 20};
    for (int id = 1; id <= 17; ++id) // one more than a medal word holds
        table[1].testIds.push_back(id);
    table[2].testIds = {99}; // no such test
    table[3].prizeCar = 44;
    table[3].goldPrizeCar = 45;
    table[3].testIds = {20};
    const std::vector<uint8_t> license = tools::WriteLicenseFile(table);
    folders->WriteAsset("License.bin", TempFolders::PaddedToReadBlock(license));

    EXPECT_EQ(missions.Init(), 0);
    ASSERT_EQ(missions.m_missions.size(), 2u);
    EXPECT_EQ(missions.GetMissionIndex(20), 0);
    EXPECT_EQ(missions.GetMissionIndex(10), 1);
    EXPECT_EQ(missions.GetMissionIndex(30), -1);
    const MissionDesc& m = missions.m_missions[0];
    EXPECT_EQ(m.m_nVariant, 2);
    EXPECT_EQ(m.m_nWeather, 1);
    EXPECT_EQ(m.m_nPlayerCarRow, 3);
    ASSERT_EQ(m.m_constraints.size(), 2u);
    EXPECT_EQ(missions.GetMissionTimeLimit(0, 2), 60000);
    EXPECT_EQ(missions.GetMissionTimeLimit(1, 0), 0);
    ASSERT_TRUE(m.m_pTexts && m.m_pTexts->IsLoaded());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(m.m_pTexts->GetString(1))),
              u"Stop in the box");

    EXPECT_EQ(missions.GetLicenseTestCount(0), 2);
    EXPECT_EQ(missions.GetLicenseTestCount(1), 16);
    EXPECT_EQ(missions.m_licenses[1].m_testIds[15], 16);
    EXPECT_EQ(missions.m_licenses[3].m_nPrizeCar, 44); // read after the skipped id
    EXPECT_EQ(missions.m_licenses[3].m_nGoldPrizeCar, 45);
    EXPECT_TRUE(FailedCheck());

    missions.SetActiveLicense(0, 1);
    EXPECT_EQ(missions.m_nActiveMission, 0);
    EXPECT_EQ(missions.m_nActiveLicense, 0);
    EXPECT_EQ(missions.m_nActiveSlot, 1);
    log->Clear();
    missions.SetActiveLicense(2, 0);
    EXPECT_EQ(missions.m_nActiveMission, -1);
    EXPECT_EQ(missions.m_nActiveLicense, -1);
    EXPECT_TRUE(FailedCheck());
    missions.SetupMissionBaseInfo(); // no active test: nothing to set up
    missions.SetActiveLicense(0, 2); // past the licence's tests
    EXPECT_EQ(missions.m_nActiveMission, -1);

    // A short table is refused whole; a missing one stops the loader.
    std::vector<uint8_t> shortTable = license;
    shortTable.resize(license.size() - 2);
    folders->WriteAsset("License.bin", shortTable);
    EXPECT_EQ(missions.Init(), -2);
    EXPECT_EQ(missions.GetLicenseTestCount(0), 0);
    std::remove(folders->AssetPath("License.bin").c_str());
    EXPECT_EQ(missions.Init(), -2);
}

TEST_F(Licences, DamagedArchivesAndLicenceTablesNameTheFileAndTheCause)
{
    tools::MissionArchiveSpec test;
    test.id = 10;
    const std::vector<uint8_t> archive = TempFolders::PaddedToReadBlock(tools::WriteMissionArchive(test));
    std::array<tools::LicenceSpec, tools::kLicenceCount> table;
    table[0].testIds = {10};
    const std::vector<uint8_t> license = tools::WriteLicenseFile(table);
    std::vector<uint8_t> other(license.size() + 40);
    for (size_t i = 0; i < other.size(); ++i)
        other[i] = static_cast<uint8_t>(i * 29 + 3) & 0x3F; // small counts: the table is read to its end
    struct Case
    {
        const char* what;
        std::vector<uint8_t> test;    // "t.ba3"
        std::vector<uint8_t> licence; // "License.bin"
        std::string line;
    };
    const Case cases[] = {
        {"an empty test archive", {}, license,
         "t.ba3 cannot be used (shorter than its entry count): the test is left out"},
        {"a test archive cut in its record", {archive.begin(), archive.begin() + 56}, license,
         "t.ba3 cannot be used (entry 1 begins past the end of the file): the test is left out"},
        {"an empty licence table", archive, {},
         "License.bin cannot be used (it is cut short): no licence lists a test"},
        {"a licence table cut in half", archive, {license.begin(), license.begin() + license.size() / 2},
         "License.bin cannot be used (it is cut short): no licence lists a test"},
        {"a licence table of other bytes", archive, other,
         "License.bin cannot be used (licence 0 lists 31 tests, more than 16): the first ones are kept"},
        {"a licence table with other bytes after it", archive,
         [&] {
             std::vector<uint8_t> v = license;
             v.insert(v.end(), {1, 2, 3});
             return v;
         }(),
         "License.bin cannot be used (bytes other than padding follow the four licences at 56): they are not "
         "read"},
    };
    for (const Case& c : cases)
    {
        log->Clear();
        folders->WriteAsset("t.ba3", c.test);
        folders->WriteAsset("License.bin", c.licence);
        missions.Init();
        EXPECT_TRUE(log->Contains(kLogTag, c.line)) << c.what;
    }
}

TEST_F(Licences, ConstraintsSetUpTheRaceFromTheValuesGiven)
{
    tools::AIFileSpec ai;
    for (int r = 0; r < 14; ++r)
        ai.rows[r].carId = kCar;
    ai.rows[14].carId = 99; // a car the catalogue lacks
    folders->WriteAsset("AI.bin", TempFolders::PaddedToReadBlock(tools::WriteAIFile(ai)));
    cars.InitAI();

    std::vector<int32_t> pairs;
    for (int k = 0; k < 13; ++k) // two more than the grid holds
    {
        pairs.push_back(k == 2 ? 14 : k);
        pairs.push_back(100 + k);
    }
    MissionDesc& m = SetActiveTest(1, {C(0, {70000, 65000}), C(3), C(4, {5, 6, 7}), C(5, pairs), C(6)});
    m.m_nPlayerCarRow = 1;
    m.m_nVariant = 1;
    m.m_nWeather = 2;
    game->m_nLaps = 4;

    missions.SetupMissionBaseInfo();
    EXPECT_EQ(game->m_nOpponents, 11);
    EXPECT_EQ(game->m_nLaps, 1);
    EXPECT_EQ(game->m_nTrackIndex, 0);
    EXPECT_EQ(game->m_nTrackVariant, 1);
    EXPECT_EQ(game->m_nWeather, 2);

    missions.LoadMission();
    EXPECT_TRUE(missions.IsMissionActive());
    EXPECT_EQ(missions.m_nBronzeTime, 70000);
    EXPECT_EQ(missions.m_nSilverTime, 65000);
    EXPECT_EQ(missions.m_nGoldTime, -1); // not given
    EXPECT_EQ(missions.m_waypointIds[0], 5);
    EXPECT_EQ(missions.m_waypointIds[2], 7);
    EXPECT_EQ(missions.m_waypointIds[3], -1); // not given
    EXPECT_EQ(missions.m_bStopZone, 1);
    EXPECT_EQ(missions.m_bSamePoint, 1);
    EXPECT_TRUE(FailedCheck());
    // Eleven pairs taken, the one with the unknown car left off the grid.
    ASSERT_EQ(game->m_nOpponents, 10);
    EXPECT_EQ(game->m_carSetups[1].m_nStartWaypoint, 100);
    EXPECT_EQ(game->m_carSetups[2].m_nStartWaypoint, 101);
    EXPECT_EQ(game->m_carSetups[3].m_nStartWaypoint, 103);
    EXPECT_EQ(game->m_carSetups[10].m_nStartWaypoint, 110);
    EXPECT_EQ(game->m_carSetups[3].m_nCarIndex, 0);
    // The player drives the row's car in its first paint.
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, 0);
    EXPECT_EQ(game->m_carSetups[0].m_color.rgb[0][0], 0x10);
}

TEST_F(Licences, MedalFromTheLapTimeCutToHundredths)
{
    struct Case
    {
        int lapTime;
        int rank;
        int medal;
        bool passed;
    };
    const Case cases[] = {
        {61237, 1, 3, true}, // cut to 61230: gold
        {61240, 1, 2, true},  {65009, 1, 2, true},  {65010, 1, 1, true},
        {70009, 1, 1, true},  {70010, 1, 0, false}, // beyond bronze
        {50000, 2, 0, false},                       // not first
    };
    SetActiveTest(1, {C(0, {70000, 65000, 61230})});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lapTime);
        missions.LoadMission();
        missions.StartMission();
        race.car.m_bFinished = 0;
        race.car.m_nLapTime = c.lapTime;
        race.rank = c.rank;
        missions.EndMission();
        EXPECT_EQ(missions.m_nMedal, c.medal);
        EXPECT_EQ(missions.IsMissionSuccess(), c.passed);
        EXPECT_EQ(missions.m_bMissionEnded, 1);
        EXPECT_EQ(missions.m_nEndCountdown, MissionManager::kEndCountdown);
        EXPECT_EQ(race.car.m_pActiveControl, race.car.m_pAIControl);
        EXPECT_EQ(race.car.m_bFinished, 1);
    }

    // Without time limits no time is good enough, unless the test is a career race.
    SetActiveTest(2, {});
    missions.LoadMission();
    race.rank = 1;
    missions.EndMission();
    EXPECT_FALSE(missions.IsMissionSuccess());
    game->m_bMissionRace = 1;
    missions.LoadMission();
    missions.EndMission();
    EXPECT_TRUE(missions.IsMissionSuccess());
    EXPECT_EQ(missions.m_nMedal, 0);
}

TEST_F(Licences, StoredMedalsNeverFallAndAPassedLicenceIsReported)
{
    CarSetup own;
    own.m_nCarIndex = 0;
    CreateProfile(own);
    SetActiveTest(10, {});
    SetActiveTest(11, {});
    missions.m_licenses[0].m_nTestCount = 2;
    missions.m_licenses[0].m_testIds[0] = 10;
    missions.m_licenses[0].m_testIds[1] = 11;

    missions.SetActiveLicense(0, 0);
    missions.MissionPassed(2);
    EXPECT_EQ(profiles->GetLicenseMissionState(0, 0), 3);
    EXPECT_EQ(missions.m_bLicenseImproved, 0); // test 1 still without a medal
    missions.SetActiveLicense(0, 1);
    missions.MissionPassed(0);
    EXPECT_EQ(profiles->GetLicenseState(0), 1);
    EXPECT_EQ(missions.m_bLicenseImproved, 1);
    EXPECT_FALSE(game->IsAchievementLocked(0)); // a first licence
    missions.SetActiveLicense(0, 0);
    missions.MissionPassed(0);
    EXPECT_EQ(missions.m_nMedal, 1);
    EXPECT_EQ(profiles->GetLicenseMissionState(0, 0), 3);
    EXPECT_EQ(missions.m_bLicenseImproved, 0);

    // Each medal was saved with the profile.
    profiles->GetProfileData()->m_licenseMedals[0] = 0;
    ASSERT_EQ(profiles->LoadActiveProfile(), 1);
    EXPECT_EQ(profiles->GetLicenseMissionState(0, 0), 3);
    EXPECT_EQ(profiles->GetLicenseMissionState(0, 1), 1);
}

TEST_F(Licences, BrakeAssistSurvivesRestartsSavesAndTheRewardPath)
{
    CarSetup own;
    own.m_nCarIndex = 0;
    CreateProfile(own);
    CSingleton<CGameSettings>::GetInstance()->m_nBrakeAssist = kBrakeAssist;
    SetActiveTest(10, {C(0, {70000, 65000, 60000}), C(8)});
    missions.m_licenses[0].m_nTestCount = 1;
    missions.m_licenses[0].m_testIds[0] = 10;
    missions.SetActiveLicense(0, 0);

    missions.LoadMission();
    missions.StartMission();
    EXPECT_EQ(Brake(), 0);
    EXPECT_EQ(missions.m_nSavedBrakeAssist, kBrakeAssist);
    missions.StartMission(); // the race restarts
    EXPECT_EQ(Brake(), 0);
    missions.LoadMission(); // the race is loaded again
    missions.StartMission();
    EXPECT_EQ(Brake(), 0);
    EXPECT_EQ(missions.m_nSavedBrakeAssist, kBrakeAssist);

    // Passing saves the profile during the test: with the player's own value.
    race.car.m_nLapTime = 59000;
    missions.EndMission();
    EXPECT_EQ(missions.m_nMedal, 3);
    // The reward screens are left: the setting comes back, once.
    missions.LeaveMission();
    EXPECT_FALSE(missions.IsMissionActive());
    EXPECT_EQ(Brake(), kBrakeAssist);
    CSingleton<CGameSettings>::GetInstance()->m_nBrakeAssist = 20;
    missions.ResetAutoBrakeControl();
    EXPECT_EQ(Brake(), 20);
    ASSERT_EQ(profiles->LoadActiveProfile(), 1);
    EXPECT_EQ(Brake(), kBrakeAssist);
}

TEST_F(Licences, UpdateWatchesThePlayersCar)
{
    CCar& car = race.car;
    // Rolling start: the AI drives up to the start section.
    SetActiveTest(1, {C(4, {1, 2, 3, 4})});
    missions.LoadMission();
    for (int i = 0; i < 4; ++i)
        missions.m_sections[i] = 10 * (i + 1); // 10, 20, 30, 40
    missions.StartMission();
    EXPECT_EQ(car.m_pActiveControl, car.m_pAIControl);
    car.m_nPrevSection = 19;
    car.m_nSection = 20;
    missions.UpdateMission();
    EXPECT_EQ(car.m_pActiveControl, car.m_pAIControl);
    car.m_nPrevSection = 20;
    car.m_nSection = 21;
    missions.UpdateMission();
    EXPECT_EQ(car.m_pActiveControl, car.m_pUserControl);
    EXPECT_FALSE(missions.m_bMissionEnded);
    car.m_nPrevSection = 30; // the target
    car.m_nSection = 31;
    missions.UpdateMission();
    EXPECT_TRUE(missions.m_bMissionEnded);

    // The failures, each from a fresh start.
    struct Case
    {
        const char* name;
        std::vector<MissionConstraint> constraints;
        void (*drive)(CCar&);
    };
    const Case cases[] = {
        {"all wheels off the road",
         {C(1)},
         [](CCar& c)
         {
             for (int& s : c.m_wheelSurface)
                 s = 3;
         }},
        {"a wall touched",
         {C(2)},
         [](CCar& c)
         {
             c.m_nPrevContact = 0x1000;
             c.m_wallImpact = 0.5f;
         }},
        {"past the stop zone", {C(3), C(4, {-1, 2, 3, 4})}, [](CCar& c) { c.m_nPrevSection = 40; }},
        {"driving back",
         {C(4, {-1, 2, 3, 4})},
         [](CCar& c)
         {
             c.m_nPrevSection = 15;
             c.m_nSection = 14;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetActiveTest(2, c.constraints);
        missions.LoadMission();
        for (int i = 0; i < 4; ++i)
            missions.m_sections[i] = 10 * (i + 1);
        missions.StartMission();
        car.m_pActiveControl = car.m_pUserControl;
        car.m_nPrevSection = 12;
        car.m_nSection = 13;
        for (int& s : car.m_wheelSurface)
            s = 0;
        car.m_nPrevContact = 0;
        car.m_wallImpact = 0.f;
        car.m_speed = 50.f;
        missions.UpdateMission();
        EXPECT_FALSE(missions.m_bMissionEnded);
        c.drive(car);
        missions.UpdateMission();
        EXPECT_TRUE(missions.m_bMissionEnded);
        EXPECT_FALSE(missions.IsMissionSuccess());
        EXPECT_EQ(car.m_pActiveControl, car.m_pAIControl);
    }

    // Stopping inside the zone ends the test; in a career race driving back puts the car out.
    SetActiveTest(3, {C(3), C(4, {-1, 2, 3, 4})});
    missions.LoadMission();
    for (int i = 0; i < 4; ++i)
        missions.m_sections[i] = 10 * (i + 1);
    missions.StartMission();
    car.m_nPrevSection = 32;
    car.m_speed = 1.5f;
    race.rank = 1;
    missions.UpdateMission();
    EXPECT_TRUE(missions.m_bMissionEnded);

    game->m_bMissionRace = 1;
    SetActiveTest(4, {C(4, {-1, 2, 3, 4})});
    missions.LoadMission();
    missions.StartMission();
    car.m_nPrevSection = 15;
    car.m_nSection = 14;
    missions.UpdateMission();
    EXPECT_TRUE(car.m_nFlags & CCarBase::kFlagOut);
    EXPECT_EQ(car.m_bFinished, 0);

    // The race ends 100 frames after the end of the test.
    game->m_nDelayedActions = 0;
    for (int frame = 0; frame < MissionManager::kEndCountdown; ++frame)
        missions.UpdateMission();
    EXPECT_EQ(game->m_nDelayedActions, 0);
    missions.UpdateMission();
    ASSERT_EQ(game->m_nDelayedActions, 1);
    EXPECT_EQ(game->m_delayedActions[0].type, 3);
    missions.UpdateMission();
    EXPECT_EQ(game->m_nDelayedActions, 1);
}

} // namespace
