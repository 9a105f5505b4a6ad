#include "career/GameStats.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

using testsupport::GameFixture;
using testsupport::TempFolders;

TEST(Statistics, StartValuesMoneyAndDerivedFigures)
{
    GameStats s;
    EXPECT_EQ(s.GameStats_Get(GS_MONEY), 3500);
    EXPECT_EQ(s.GameStats_Get(GS_FIRST_CAR), -1);
    s.m_stats[GS_MONEY] = 5000;
    s.GameStats_OnModifierBuy(1200);
    EXPECT_EQ(s.GameStats_Get(GS_MONEY), 3800);
    EXPECT_EQ(s.GameStats_Get(GS_PART_SPENDING), 1200);
    s.GameStats_OnCarBuy(4, 1000);
    s.GameStats_OnCarWin(7, 500);
    EXPECT_EQ(s.GameStats_Get(GS_FIRST_CAR), 4);
    EXPECT_EQ(s.GameStats_Get(GS_CARS_OWNED), 2);
    EXPECT_EQ(s.GameStats_Get(GS_CAR_VALUE), 1500);
    EXPECT_EQ(s.GameStats_Get(GS_CAR_SPENDING), 1000);
    s.GameStats_SetTimePlayed(-5);
    s.GameStats_SetTimePlayed(250);
    EXPECT_EQ(s.GameStats_Get(GS_TIME_PLAYED), 250);
    EXPECT_EQ(s.GameStats_GetArcadeSuccessPct(), 0);
    s.m_stats[GS_QUICK_ENTERED] = 3;
    s.m_stats[GS_QUICK_WON] = 1;
    s.m_stats[GS_LOCAL_ENTERED] = 1000;
    s.m_stats[GS_LOCAL2_ENTERED] = 234;
    s.m_stats[GS_LOCAL_WON] = 4;
    EXPECT_EQ(s.GameStats_GetArcadeSuccessPct(), 33);
    EXPECT_EQ(s.GameStats_GetArcadeGetLoss(), 2);
    unsigned short ratio[GameStats::kRatioSize];
    s.GameStats_GetLocalWinRatio(ratio);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(ratio)), u"4/1,230");
    EXPECT_EQ(s.GameStats_Get(static_cast<eGameStatsElems>(24)), 0);
}

class Achievements : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
    }
};

TEST_F(Achievements, AwardOnceUpdateOnConditionAndRoundTripDataSav)
{
    EXPECT_TRUE(game->IsAchievementLocked(3));
    EXPECT_EQ(game->GetAchievementTargetStatus(5), 100000);
    EXPECT_EQ(game->AwardAchievement(2), 1);
    EXPECT_FALSE(game->IsAchievementLocked(2));
    EXPECT_EQ(game->GetAchievementCrtStatus(2), 10);
    const int flags = game->m_achievements[2].m_nFlags;
    game->SetAchievementCrtStatus(2, 4);
    EXPECT_EQ(game->AwardAchievement(2), 1); // a second time changes nothing
    EXPECT_EQ(game->m_achievements[2].m_nFlags, flags);
    EXPECT_EQ(game->GetAchievementCrtStatus(2), 4);

    for (int i = 0; i < 19; ++i)
        game->IncAchievementCrtStatus(1);
    game->UpdateAchievement(1);
    EXPECT_TRUE(game->IsAchievementLocked(1));
    game->IncAchievementCrtStatus(1);
    game->UpdateAchievement(1);
    EXPECT_FALSE(game->IsAchievementLocked(1));
    EXPECT_FALSE(game->CheckUnlockCondition(13));
    EXPECT_EQ(game->GetAchievementCrtStatus(-1), 0);

    ASSERT_EQ(game->SaveSettingData(), 0);
    game->ResetAchievements();
    EXPECT_TRUE(game->IsAchievementLocked(1));
    ASSERT_EQ(game->LoadSettingData(true), 0);
    EXPECT_FALSE(game->IsAchievementLocked(1));
    EXPECT_EQ(game->GetAchievementCrtStatus(2), 4);
    EXPECT_EQ(game->m_achievements[2].m_nFlags, flags);

    // A damaged block (unknown flag bits) resets every block.
    std::vector<uint8_t> bytes = TempFolders::ReadFile(folders->SavePath("data.sav"));
    ASSERT_GT(bytes.size(), 4u + 20 + 104);
    bytes[4 + 20] = 0x80;
    folders->WriteSave("data.sav", bytes);
    EXPECT_EQ(game->LoadSettingData(true), -1);
    EXPECT_TRUE(game->IsAchievementLocked(1));
}

TEST_F(Achievements, RaceEndsCountEntriesAndWinsPerMode)
{
    auto missions = std::make_unique<MissionManager>();
    g_pMissionManager = missions.get();
    GameStats s;
    game->m_nGameMode = 0; // no scene: not ranked first, counts as no win
    s.GameStats_OnRaceEnd(0, GAME_TYPE_QUICK);
    s.GameStats_OnRaceEnd(3, GAME_TYPE_QUICK); // other kinds count nothing
    EXPECT_EQ(s.GameStats_Get(GS_QUICK_ENTERED), 1);
    EXPECT_EQ(s.GameStats_Get(GS_QUICK_WON), 0);
    game->m_nGameMode = 5;
    s.GameStats_OnRaceEnd(5, GAME_TYPE_CAREER);
    missions->m_bMissionPassed = 1;
    s.GameStats_OnRaceEnd(5, GAME_TYPE_CAREER);
    EXPECT_EQ(s.GameStats_Get(GS_TESTS_TAKEN), 2);
    EXPECT_EQ(s.GameStats_Get(GS_TESTS_PASSED), 1);
    EXPECT_EQ(s.GameStats_Get(GS_CAREER_ENTERED), 0);
    g_pMissionManager = nullptr;
}

TEST_F(Achievements, LicencesAndCarsDecideTheirConditions)
{
    auto missions = std::make_unique<MissionManager>();
    g_pMissionManager = missions.get();
    for (LicenseDesc& l : missions->m_licenses)
        l.m_nTestCount = 1;
    auto pm = std::make_unique<ProfileManager>();
    g_pProfileManager = pm.get();
    for (int l = 0; l < 4; ++l)
        pm->SetLicenseMissionState(l, 0, 2);
    EXPECT_FALSE(game->IsAchievementLocked(0));
    EXPECT_FALSE(game->IsAchievementLocked(4));
    EXPECT_TRUE(game->IsAchievementLocked(8));
    for (int l = 0; l < 4; ++l)
        pm->SetLicenseMissionState(l, 0, 3);
    EXPECT_FALSE(game->IsAchievementLocked(8));

    EXPECT_FALSE(game->CheckUnlockCondition(6)); // no car owned
    pm->GetProfileData()->m_cars.resize(1);
    EXPECT_TRUE(game->CheckUnlockCondition(6));

    // Prize money counts towards achievement 5.
    pm->AwardCashPrize(60000);
    EXPECT_TRUE(game->IsAchievementLocked(5));
    pm->AwardCashPrize(40000);
    EXPECT_FALSE(game->IsAchievementLocked(5));
    EXPECT_EQ(pm->GetMoney(), 103500);

    g_pProfileManager = nullptr;
    g_pMissionManager = nullptr;
}

// The points line comes from a pack text: it is formatted within its buffer and
// a format that would read a value it is not given is refused.
TEST(AchievementPoints, PackFormatsAreBoundedAndCheckedAgainstTheirValue)
{
    struct Case
    {
        std::u16string format;
        int result;            // -1 refused
        std::u16string expect; // the line, or its start for the long ones
    };
    const Case cases[] = {
        {u"%d points", 10, u"450 points"},
        {u"no value", 8, u"no value"},
        {u"%% %5d", 7, u"% 00450"},
        {u"%d %d", -1, u""},
        {u"%s", -1, u""},
        {u"%d%s", -1, u""},
        {u"%600d", 15, u"000000000000000"}, // cut to the 16 units of the line
    };
    for (const Case& c : cases)
    {
        testsupport::LogCapture log;
        std::vector<unsigned short> format(c.format.begin(), c.format.end());
        format.push_back(0);
        unsigned short line[16];
        std::fill(std::begin(line), std::end(line), 0xAAAA);
        const int n = Game::FormatAchievementPoints(format.data(), 450, line, 16);
        EXPECT_EQ(n, c.result) << std::string(c.format.begin(), c.format.end());
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(line)), c.expect);
        EXPECT_EQ(log.Contains("CORVANE", "text 24603 is refused as the points format"), c.result < 0);
    }
    unsigned short line[4];
    EXPECT_EQ(Game::FormatAchievementPoints(nullptr, 1, line, 4), -1);
    EXPECT_EQ(line[0], 0);
}
