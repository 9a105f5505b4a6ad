// The licence tests and the test centre: the opening test, the medals, the
// limits, what "btnStart" writes into the race set-up, and the test centre's
// drag and time-attack runs, on the demo front end's clips.
#include "CareerScreensFixture.h"

#include "career/CGameSettings.h"
#include "career/EventManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>

namespace careerscreenstest
{
namespace
{

// Gives licence B three tests, so that the opening choice and the neighbouring panels have
// something to tell apart.
class LicenseScreensTest : public CareerScreensTest
{
protected:
    void SetUp() override
    {
        CareerScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        // Licence B: three tests on kTrack; licence C one (held, so B is open).
        first = AddMission(11, kTrack, u"Brake", 90000, 75000, 61230);
        AddMission(12, kTrack, u"Turn");
        AddMission(13, kTrack, u"Slalom");
        AddMission(10, kTrack, u"Start");
        SetLicence(0, {10});
        SetLicence(1, {11, 12, 13});
        // The licence screen takes its licence from the chosen race class, so this has to be set
        // before the screen is opened; 1 is licence B.
        game->m_nRaceClass = 1;
    }
    // Reads a text by panel number. Panel 3 holds the current test, with the one before it in 2
    // and the one after it in 4.
    std::string Panel(int n, const char* path)
    {
        return Text(*licence, ("EventFile_" + std::to_string(n) + "." + path).c_str());
    }
    int first = 0;
};

TEST_F(LicenseScreensTest, OpensOnTheFirstTestWithoutAMedalAndShowsTheMedals)
{
    ProfileWithCar();
    struct Case
    {
        int medals[3];
        int opening;
    };
    // Medals {3, 2, 0} open on test 2 and {2, 0, 1} on the gap at 1. When all three have medals,
    // as in {1, 2, 3}, the screen starts again at 0.
    const Case cases[] = {{{0, 0, 0}, 0}, {{3, 2, 0}, 2}, {{1, 2, 3}, 0}, {{2, 0, 1}, 1}};
    for (const Case& c : cases)
    {
        for (int t = 0; t < 3; ++t)
            Medal(1, t, c.medals[t]);
        Push("LicenseMenu");
        EXPECT_EQ(licence->GetLicense(), 1);
        EXPECT_EQ(licence->GetCurrent(), c.opening);
        EXPECT_EQ(game->m_nLicenseMenuIndex, c.opening);
        // Panels 2..4 hold the tests around it; frames 0, 10, 11, 12 for none..gold.
        for (int n = 2; n <= 4; ++n)
        {
            // Panel 3 is the current test, hence the 3 taken off. Opening on test 2, panels 2 and
            // 3 hold tests 1 and 2, while panel 4 would be test 3, which does not exist and is
            // skipped.
            const int test = c.opening + n - 3;
            if (test < 0 || test > 2)
                continue;
            EXPECT_EQ(Frame(*licence, ("EventFile_" + std::to_string(n) + ".PositionPrize").c_str()),
                      LicenseMenu::MedalFrame(c.medals[test]))
                << n;
        }
        Pop();
    }
    // The loop above compares with MedalFrame itself, so the frame numbers are fixed here as
    // literals.
    const int frames[] = {0, 10, 11, 12};
    for (int medal = 0; medal < 4; ++medal)
        EXPECT_EQ(LicenseMenu::MedalFrame(medal), frames[medal]);
    // Medals outside 0 to 3 fall back to the frame for no medal.
    for (int bad : {-1, 4, 255})
        EXPECT_EQ(LicenseMenu::MedalFrame(bad), 0) << bad;
}

TEST_F(LicenseScreensTest, PanelsShowTheTestsNamesLimitsAndClass)
{
    ProfileWithCar();
    // No medal is held, so the screen opens on test 0 in panel 3. Panel 2 would be test -1 and has
    // to be hidden.
    Push("LicenseMenu");
    EXPECT_EQ(Panel(3, "txtTrackName"), "Brake");
    EXPECT_EQ(Panel(3, "Screen2.txtDescription"), "Brake goal");
    EXPECT_EQ(Panel(3, "txtClass"), "Class B");
    EXPECT_EQ(Panel(3, "Screen2.txtReward"), "Medals");
    // The gold limit of 61230 ms is 1 min 1.23 s. It was chosen with odd hundredths so that they
    // show in the text.
    EXPECT_EQ(Panel(3, "Screen2.txt1rst"), "01:01.23"); // the hundredths in a smaller font
    EXPECT_EQ(Panel(3, "Screen2.txt2nd"), "01:15.00");
    EXPECT_EQ(Panel(3, "Screen2.txt3rd"), "01:30.00");
    EXPECT_EQ(Frame(*licence, "EventFile_3.ClassColor"), 1);
    EXPECT_TRUE(AtLabel(*licence, "EventFile_3.trophies", "License"));
    EXPECT_EQ(Panel(4, "txtTrackName"), "Turn");
    EXPECT_FALSE(Visible(*licence, "Files.EventFile_2"));
    // A licence table claiming more tests than there are slots shows the slots only.
    missions.m_licenses[1].m_nTestCount = 0x1FF;
    EXPECT_EQ(LicenseMenu::TestCount(1), MissionManager::kMaxTestsPerLicense);
    EXPECT_EQ(LicenseMenu::TestCount(7), 0);
}

TEST_F(LicenseScreensTest, StartMakesTheTestActiveInModeFiveWithTheRaceControls)
{
    ProfileWithCar();
    // The medal on the first test makes the screen open on the second one, id 12.
    Medal(1, 0, 1);
    CGameSettings& settings = *CSingleton<CGameSettings>::GetInstance();
    // The three aids get values of their own so that the checks at the end can tell that each went
    // to its own setting.
    settings.m_customAids[0].throttleMode = 2;
    settings.m_customAids[0].steeringMode = 0;
    settings.m_customAids[0].gearMode = 1;
    // Leftovers of another kind of race: a different track, 7 laps, an active event and the
    // mission flag. Each must be gone after the start, and the last two already once the screen is
    // open.
    game->m_nTrackIndex = otherTrack;
    game->m_nLaps = 7;
    events.m_nActiveEvent = 3;
    game->m_bMissionRace = 1;
    Push("LicenseMenu");
    EXPECT_EQ(events.m_nActiveEvent, -1);
    EXPECT_EQ(game->m_bMissionRace, 0);
    ASSERT_EQ(licence->GetCurrent(), 1);
    Pointer(350);
    Send(*licence, "btnStart", RenderFX::PRESS);
    Lift();
    ASSERT_TRUE(Send(*licence, "btnStart", RenderFX::RELEASE));
    EXPECT_EQ(missions.m_nActiveLicense, 1);
    EXPECT_EQ(missions.m_nActiveSlot, 1);
    // The active mission is an index in the catalogue, so id 12 is looked up instead of being
    // compared directly.
    EXPECT_EQ(missions.m_nActiveMission, missions.GetMissionIndex(12));
    EXPECT_EQ(game->m_nGameMode, LicenseMenu::kLicenceTestMode);
    // The test names its track by id, and the start turns that into the index in the track list.
    EXPECT_EQ(game->m_nTrackIndex, track);
    EXPECT_EQ(game->m_nLaps, 1);
    EXPECT_EQ(settings.m_nThrottleMode, 2);
    EXPECT_EQ(settings.m_nSteeringMode, 0);
    EXPECT_EQ(settings.m_nGearMode, 1);
    // Hiding the screen puts the remembered test back from 1 to 0.
    licence->Hide();
    EXPECT_EQ(game->m_nLicenseMenuIndex, 0);
}

TEST_F(LicenseScreensTest, StartOfATestMissingFromTheCatalogueWritesNothing)
{
    ProfileWithCar();
    // The licence lists id 99, which no AddMission call has put into the catalogue. The screen
    // must still open, with an empty name, and its start button must leave mode and mission alone.
    SetLicence(1, {99});
    game->m_nGameMode = 0;
    Push("LicenseMenu");
    Pointer(350);
    Send(*licence, "btnStart", RenderFX::PRESS);
    Lift();
    Send(*licence, "btnStart", RenderFX::RELEASE);
    EXPECT_EQ(missions.m_nActiveMission, -1);
    EXPECT_EQ(game->m_nGameMode, 0);
    EXPECT_EQ(Panel(3, "txtTrackName"), "");
}

TEST_F(LicenseScreensTest, TestCentreRunsADragOnTheStripAndATimeAttackElsewhere)
{
    const int strip = AddQuickRaceTrack(TestCenterMenu::kDragStripId, TrackDesc::kAvailable);
    // The strip was added after SetUp, so the menu order is built again before the first track in
    // it is asked for.
    tracks.SortTrackForMenu();
    const int dragRun = AddMission(TestCenterMenu::kDragRunMission, TestCenterMenu::kDragStripId, u"Drag");
    ProfileWithCar();
    // The first visit picks the first track in menu order.
    Push("TestCenterMenu");
    // The selection is static and so outlives the screen, which is why later visits can keep a
    // track chosen elsewhere.
    const int picked = AbstractMenu::m_nCrtTrackSelection;
    EXPECT_EQ(picked, tracks.GetNextSortedTrack(-1, false));
    EXPECT_FALSE(testCentre->IsFirstFocus());
    Pop();

    struct Case
    {
        int track;
        int mode, laps;
        bool mission;
    };
    // The strip gives mode 3 with one lap and the drag mission; another track gives mode 4 with
    // ten laps and no mission.
    const Case cases[] = {{strip, 3, 1, true}, {track, 4, 10, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.track);
        AbstractMenu::m_nCrtTrackSelection = c.track; // chosen elsewhere: kept by later visits
        // Five opponents and no mission are planted before each visit, so the zero below is seen
        // to be written and the first row's mission cannot pass for the second's.
        game->m_nOpponents = 5;
        missions.m_nActiveMission = -1;
        Push("TestCenterMenu");
        EXPECT_EQ(game->m_nTrackIndex, c.track);
        EXPECT_EQ(game->m_nGameMode, c.mode);
        EXPECT_EQ(game->m_nLaps, c.laps);
        EXPECT_EQ(game->m_nOpponents, 0);
        EXPECT_EQ(missions.m_nActiveMission, c.mission ? dragRun : -1);
        EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, own.m_nCarIndex);
        // The mission flag is checked after the click, the other values as soon as the screen is
        // open.
        Click(*testCentre, "btnStart");
        EXPECT_EQ(game->m_bMissionRace, c.mission ? 1 : 0);
        Pop();
    }
    EXPECT_TRUE(TestCenterMenu::isRaceModeValid(3));
    EXPECT_TRUE(TestCenterMenu::isRaceModeValid(4));
    EXPECT_FALSE(TestCenterMenu::isRaceModeValid(5));
}

TEST_F(LicenseScreensTest, TestCentreWithoutAnActiveCarWritesNothing)
{
    ProfileWithoutCar();
    // None of these values is what a visit with a car would leave: that writes mode 3 or 4 and 1
    // or 10 laps.
    game->m_nGameMode = 1;
    game->m_nLaps = 7;
    game->m_bMissionRace = 1;
    game->m_nTrackIndex = otherTrack;
    Push("TestCenterMenu");
    EXPECT_EQ(game->m_nGameMode, 1);
    EXPECT_EQ(game->m_nLaps, 7);
    EXPECT_EQ(game->m_bMissionRace, 1);
    EXPECT_EQ(game->m_nTrackIndex, otherTrack);
    // The visit does not use up the first focus, whereas the one with a car in the test above did.
    EXPECT_TRUE(testCentre->IsFirstFocus());
}

} // namespace
} // namespace careerscreenstest
