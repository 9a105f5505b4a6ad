// The career map and its tour, the race centre and its tour, the home
// summary and the licence classes, on the demo front end's clips.
#include "CareerScreensFixture.h"

#include "app/AppLog.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "network/NetworkManagerWLAN.h"

#include <gtest/gtest.h>

#include <string>

namespace careerscreenstest
{
namespace
{
// Puts both outcomes into one string, so a table row can expect either a label or "(hidden)". The
// hide flag is looked at first, which means the label of a hidden step is never compared.
const char* LabelOf(const CareerScreens::TutorialShow& show)
{
    return show.hide ? "(hidden)" : show.label;
}

// The step rules are static functions of the stored step and what the player holds, so they are
// checked without a profile or a movie. NextTutorialStep picks the step for this visit, ShowOf
// says what that step plays and which step is stored afterwards.
TEST(CareerTours, MapStepFollowsTheLicenceAndTheCarAndEndsOnDamagedSteps)
{
    struct Case
    {
        int step;
        bool licence, car;
        int next;
        const char* shows; // what the next step plays
    };
    // From step 0 the player's state picks the entry: nothing held gives 1, the licence 4, licence
    // and car 7, so buildings already dealt with are skipped. Step 3 waits for the licence, and a
    // car alone does not move it. Step 8 goes to 9 whatever is held, and -1, 10 and 1000 end there
    // too.
    const Case cases[] = {
        {0, false, false, 1, "Step7"}, {0, true, false, 4, "Step5"},  {0, true, true, 7, "Step9"},
        {2, false, true, 3, "(hidden)"}, {3, false, true, 3, "(hidden)"}, {3, true, false, 4, "Step5"},
        {5, true, false, 6, "(hidden)"}, {6, true, true, 7, "Step9"},   {1, true, true, 7, "Step9"},
        {8, false, false, 9, "(hidden)"}, {9, true, true, 9, "(hidden)"}, {7, true, true, 7, "Step9"},
        {-1, true, true, 9, "(hidden)"}, {10, false, false, 9, "(hidden)"}, {1000, true, false, 9, "(hidden)"},
    };
    for (const Case& c : cases)
    {
        // The rows share one set of expectations, so a failure is only traceable with the row's
        // input in the message.
        SCOPED_TRACE(std::to_string(c.step) + " licence " + std::to_string(c.licence) + " car " +
                     std::to_string(c.car));
        const int next = CareerMapMenu::NextTutorialStep(c.step, c.licence, c.car);
        EXPECT_EQ(next, c.next);
        EXPECT_STREQ(LabelOf(CareerMapMenu::ShowOf(next)), c.shows);
    }
    // Playing a step moves it on to its shown step; shown steps stay.
    for (const auto& [step, after] : {std::pair{1, 2}, {4, 5}, {7, 8}, {2, 2}, {5, 5}, {8, 8}, {3, 3}})
        EXPECT_EQ(CareerMapMenu::ShowOf(step).next, after) << step;
    // The index is the step: 1 to 3 point at the licence centre, 4 to 6 at the car dealer, 7 to 9
    // at the race centre. Step 9 keeps its highlight although its tour clip is hidden.
    const char* highlights[] = {"Empty",    "LicenseCenter", "LicenseCenter", "LicenseCenter",
                                "CarDealer", "CarDealer",    "CarDealer",     "RaceCenter",
                                "RaceCenter", "RaceCenter",  "Empty"};
    // Runs to 10, one past the last step, to pin that a value above the range highlights nothing.
    for (int step = 0; step <= 10; ++step)
        EXPECT_STREQ(CareerMapMenu::HighlightOf(step), highlights[step]) << step;
    EXPECT_STREQ(CareerMapMenu::HighlightOf(-1), "Empty");
}

// Unlike the map's tour, this one falls back: step 2 without the licence returns to 1 and plays
// "Step7" again, while the map goes on from 2 to the hidden 3.
TEST(CareerTours, RaceCentreStepGoesBackToTheStartWithoutLicenceC)
{
    struct Case
    {
        int step;
        bool licence;
        int next;
        const char* shows;
    };
    // Without the licence steps 0, 1 and 2 all lead to 1; with it 0 and 2 lead to 4. Once at 4 the
    // tour no longer needs the licence, and 5, 6 or any of the values outside the range give 6,
    // the end.
    const Case cases[] = {
        {0, false, 1, "Step7"},     {0, true, 4, "Step1"},       {2, false, 1, "Step7"},
        {2, true, 4, "Step1"},      {1, false, 1, "Step7"},      {4, false, 4, "Step1"},
        {5, true, 6, "(hidden)"},   {6, false, 6, "(hidden)"},   {-1, false, 6, "(hidden)"},
        {7, true, 6, "(hidden)"},   {1000, false, 6, "(hidden)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.step) + " licence " + std::to_string(c.licence));
        const int next = RaceCenterMenu::NextTutorialStep(c.step, c.licence);
        EXPECT_EQ(next, c.next);
        EXPECT_STREQ(LabelOf(RaceCenterMenu::ShowOf(next)), c.shows);
    }
}

// Works on the real screens and a real profile, so the steps tested above as plain functions are
// followed here into the clips and the save.
class CareerHubTest : public CareerScreensTest
{
protected:
    void SetUp() override
    {
        CareerScreensTest::SetUp();
        // A fatal check in the base SetUp only leaves that function, so this one has to stop by
        // itself before it touches managers that may not be set up.
        if (HasFatalFailure())
            return;
        // Licence C..S have one test each (ids 1..4): no licence is held at first.
        for (int l = 0; l < 4; ++l)
        {
            // Mission ids start at 1 and licences at 0: licence 0 lists test 1, licence 3 lists
            // test 4. A single medal therefore completes a licence.
            AddMission(l + 1, kTrack, u"Test");
            SetLicence(l, {l + 1});
        }
    }
    // Hands out a reference into the live profile, so a test can plant a step as well as read it.
    // A profile has to be created first.
    int& MapStep() { return profiles->GetProfileData()->m_tutorials[ProfileData::kCareerMapTutorialStep]; }
    int& CentreStep() { return profiles->GetProfileData()->m_tutorials[ProfileData::kRaceCenterTutorialStep]; }
    // The step stored in the save: a fresh manager loading the profile.
    int SavedStep(int word)
    {
        // A second manager does the reading, so the result comes from the stored profile and not
        // from the values in memory. The global points at this local object meanwhile and must be
        // set back before the return, or it would dangle.
        ProfileManager fresh;
        g_pProfileManager = &fresh;
        // These checks must not be fatal ones: leaving early would skip the line that restores the
        // global, and gtest's ASSERT macros need a function returning void.
        EXPECT_EQ(fresh.Init(ProfileManager::kProfileSlots), 0);
        fresh.SetActiveProfileIndex(0);
        EXPECT_EQ(fresh.LoadActiveProfile(), 1);
        // -99 is a value no test expects, so a profile that failed to load shows up as a wrong
        // step instead of a null access.
        const int step = fresh.GetProfileData() ? fresh.GetProfileData()->m_tutorials[word] : -99;
        g_pProfileManager = profiles.get();
        return step;
    }
    // What the tour shows after a visit's first frame: its label, or "(hidden)".
    std::string Tour(MenuFXState& screen)
    {
        // Visibility decides before the labels do, so a label on a hidden clip does not count as
        // shown.
        if (!Visible(screen, "AllTutos.FullTuto"))
            return "(hidden)";
        // These are the labels the two tours play. A visible clip on none of them gives a text
        // that no expectation accepts.
        for (const char* label : {"Step1", "Step5", "Step7", "Step9"})
            if (AtLabel(screen, "AllTutos.FullTuto", label))
                return label;
        return "(other frame)";
    }
    // Rewinds the tour's clip, so that a label seen afterwards was played again.
    void Rewind(MenuFXState& screen) { movie.GotoFrame(Clip(screen, "AllTutos.FullTuto"), 0, false); }
};

// The stored step through the six visits: 0 becomes 1, plays and is kept as 2; 2 becomes 3; the
// licence leads to 4, kept as 5; 5 becomes 6; the car leads to 7, kept as 8; and 8 becomes 9.
TEST_F(CareerHubTest, NewProfileIsToldOfEachBuildingOnceInTurn)
{
    ProfileWithoutCar();
    struct Visit
    {
        const char* tour;
        const char* highlight;
    };
    // One visit opens the map, runs a frame, reads the tour and the highlight, then checks a
    // second frame before closing. The step moves once per visit, not once per frame.
    auto visit = [this]() {
        Push("CareerMapMenu");
        careerMap->Update();
        Visit v{nullptr, nullptr};
        const std::string tour = Tour(*careerMap);
        for (const char* h : {"LicenseCenter", "CarDealer", "RaceCenter", "Empty"})
            if (AtLabel(*careerMap, "CareerMapHighlight", h))
                v.highlight = h;
        // A second frame plays nothing again.
        Rewind(*careerMap);
        // The clip was just put on frame 0, so a label played a second time would move it off that
        // frame.
        careerMap->Update();
        EXPECT_EQ(Frame(*careerMap, "AllTutos.FullTuto"), 0) << tour;
        Pop();
        return std::make_pair(tour, std::string(v.highlight ? v.highlight : "(none)"));
    };
    EXPECT_EQ(visit(), std::make_pair(std::string("Step7"), std::string("LicenseCenter")));
    EXPECT_EQ(visit(), std::make_pair(std::string("(hidden)"), std::string("LicenseCenter")));
    // The medal is bronze, the lowest, and licence C has one test here, so this is enough to hold
    // it.
    Medal(0, 0, 1); // licence C
    EXPECT_EQ(visit(), std::make_pair(std::string("Step5"), std::string("CarDealer")));
    EXPECT_EQ(visit(), std::make_pair(std::string("(hidden)"), std::string("CarDealer")));
    GiveCar();
    EXPECT_EQ(visit(), std::make_pair(std::string("Step9"), std::string("RaceCenter")));
    EXPECT_EQ(visit().first, "(hidden)");
    EXPECT_EQ(MapStep(), 9);
    // Compares the save as well, since the line above reads only the profile in memory.
    EXPECT_EQ(SavedStep(ProfileData::kCareerMapTutorialStep), 9);
}

TEST_F(CareerHubTest, DamagedStepsEndTheToursAndAreSaved)
{
    ProfileWithCar();
    // One value lies above the range and the other below it; both must end their tour rather than
    // start it again.
    MapStep() = 1000;
    CentreStep() = -5;
    // Emptied here so that the message found below can only come from this visit.
    log->Clear();
    Push("CareerMapMenu");
    careerMap->Update();
    EXPECT_EQ(MapStep(), 9);
    EXPECT_EQ(Tour(*careerMap), "(hidden)");
    EXPECT_TRUE(log->Contains(kLogTag, "Career map tutorial: step 1000 is not one, the tour ends"));
    Push("RaceCenterMenu");
    raceCentre->Update();
    EXPECT_EQ(CentreStep(), 6);
    EXPECT_EQ(Tour(*raceCentre), "(hidden)");
    // No save is asked for in this test, so finding the corrected steps on reload shows that the
    // screens stored them.
    EXPECT_EQ(SavedStep(ProfileData::kCareerMapTutorialStep), 9);
    EXPECT_EQ(SavedStep(ProfileData::kRaceCenterTutorialStep), 6);
}

TEST_F(CareerHubTest, RaceCentreTourRepeatsUntilLicenceCAndTheSwitchShowsIt)
{
    ProfileWithCar();
    // The first round takes step 0 to 1 and plays it; the step stays 1, so the second round plays
    // "Step7" again. Reading the step after Pop shows that closing the screen does not move it on
    // either.
    for (int round = 0; round < 2; ++round)
    {
        Push("RaceCenterMenu");
        raceCentre->Update();
        EXPECT_EQ(Tour(*raceCentre), "Step7") << round;
        Pop();
        EXPECT_EQ(CentreStep(), 1) << round;
    }
    // With the licence held the tour leaves the repeated step, plays "Step1" and finishes at 6
    // within this one visit.
    Medal(0, 0, 3);
    Push("RaceCenterMenu");
    raceCentre->Update();
    EXPECT_EQ(Tour(*raceCentre), "Step1");
    Pop();
    EXPECT_EQ(CentreStep(), 6);
    // The player's tutorial switch: the race centre shows its clip, the map hides its own.
    profiles->GetProfileData()->m_tutorials[ProfileData::kTutorialWord] |= 1;
    // The step is at 6, where the tour on its own would be hidden, so a visible clip can only be
    // due to the switch.
    Push("RaceCenterMenu");
    raceCentre->Update();
    EXPECT_TRUE(Visible(*raceCentre, "AllTutos.FullTuto"));
    Pop();
    // With licence and car held, 0 leads to 7, and playing that step would have stored 8.
    MapStep() = 0;
    Push("CareerMapMenu");
    careerMap->Update();
    EXPECT_FALSE(Visible(*careerMap, "AllTutos.FullTuto"));
    EXPECT_EQ(MapStep(), 7); // licence and car held; the step is not played while the switch is on
}

TEST_F(CareerHubTest, RaceCentreButtonsWriteCategoryAndClassOnRelease)
{
    ProfileWithCar();
    Push("RaceCenterMenu");
    Pointer(100);
    struct Case
    {
        const char* button;
        int category, raceClass;
    };
    // The rows run in one visit on the same game object, so their order matters: class 2 in the
    // last row is also what the row before left, and category 0 in the licence rows is what
    // "btnChampionship" left.
    const Case cases[] = {{"btnPilotContracts", 2, 0}, {"btnEvents", 3, 0}, {"btnChampionship", 0, 0},
                          {"btnBLicenseClass", 0, 1}, {"btnALicenseClass", 0, 2}, {"btnConstructorEvents", 1, 2}};
    for (const Case& c : cases)
    {
        // Read anew for each row, because the release in the row before has changed it.
        const int before = game->m_nEventCategory;
        Send(*raceCentre, c.button, RenderFX::PRESS);
        Send(*raceCentre, c.button, RenderFX::CLICKED);
        EXPECT_EQ(game->m_nEventCategory, before) << c.button; // only releases choose
        Send(*raceCentre, c.button, RenderFX::RELEASE);
        EXPECT_EQ(game->m_nEventCategory, c.category) << c.button;
        EXPECT_EQ(game->m_nRaceClass, c.raceClass) << c.button;
    }
}

TEST_F(CareerHubTest, WithoutACarTheMapDisablesItsRunsAndHomeHidesTheCar)
{
    ProfileWithoutCar();
    Push("CareerMapMenu");
    EXPECT_TRUE(AtLabel(*careerMap, "btnRaceCenter", "Disabled"));
    EXPECT_TRUE(AtLabel(*careerMap, "btnTestCenter", "Disabled"));
    EXPECT_EQ(Text(*careerMap, "txtTitle.text.field"), "Career");
    Push("HomeMenu");
    for (const char* clip : {"btnGarage", "CarStatic", "RenderBrand"})
        EXPECT_FALSE(Visible(*home, clip)) << clip;
    EXPECT_EQ(Text(*home, "txtCarName.field"), "");
    EXPECT_EQ(Text(*home, "GameStatus.txtCareerProgNbr"), "0%");
    EXPECT_EQ(Text(*home, "GameStatus.txtLicencesNbr"), "0/4");
    // The time played is written again every frame.
    profiles->GetProfileData()->m_stats.GameStats_SetTimePlayed(3723000);
    home->Update();
    EXPECT_EQ(Text(*home, "GameStatus.txtTimeNbr"), HomeMenu::SummaryText(HomeMenu::kTime));
    EXPECT_NE(Text(*home, "GameStatus.txtTimeNbr").find("02:03"), std::string::npos);
    // The map and the home screen are both on the stack. Both are closed so that the next Push
    // opens them with the car owned.
    Pop();
    Pop();

    GiveCar();
    Push("CareerMapMenu");
    EXPECT_TRUE(AtLabel(*careerMap, "btnRaceCenter", "Show"));
    EXPECT_TRUE(AtLabel(*careerMap, "btnTestCenter", "Show"));
    Push("HomeMenu");
    for (const char* clip : {"btnGarage", "CarStatic", "RenderBrand"})
        EXPECT_TRUE(Visible(*home, clip)) << clip;
    // This is the second text the fixture gave car 0; the first is the make.
    EXPECT_EQ(Text(*home, "txtCarName.field"), "Model");
    EXPECT_FLOAT_EQ(CarRenderingMenu::s_gs_car_angle_staticOffset, HomeMenu::kStaticAngleOffset);
}

TEST_F(CareerHubTest, TheMapDropsAMultiplayerConnectionUnlessItIsLoggingOut)
{
    ProfileWithCar();
    // One manager object serves both visits and only its state differs, so the state alone decides
    // whether the connection is kept. The choice is made while the screen opens, as no Update runs
    // here.
    auto* net = new NetworkManagerWLAN();
    net->m_nState = NetworkManager::STATE_LOGGING_OUT;
    game->m_pNetworkManager = net;
    Push("CareerMapMenu");
    EXPECT_EQ(game->m_pNetworkManager, net);
    Pop();
    net->m_nState = NetworkManager::STATE_IDLE;
    Push("CareerMapMenu");
    EXPECT_EQ(game->m_pNetworkManager, nullptr);
}

TEST_F(CareerHubTest, EachClassOpensWithTheLicenceBelowIt)
{
    ProfileWithCar();
    // Licence B has two tests: one medal there is half its progress, not the licence.
    AddMission(5, kTrack, u"Test");
    // Replaces the one-test list from SetUp. Test 2 is already in the catalogue, 5 was added just
    // above.
    SetLicence(1, {2, 5});
    struct Case
    {
        const char* what;
        int c, b1, b2, a; // medals
        bool open[4];
        int bBar;
    };
    // The bar is medals won over tests: one of B's two gives 50, both give 100, and the medal's
    // grade does not count. A class needs only the licence directly below it, so a medal in A's
    // test opens S while A itself stays closed until B is complete.
    const Case cases[] = {
        {"new profile", 0, 0, 0, 0, {true, false, false, false}, 0},
        {"licence C", 1, 0, 0, 0, {true, true, false, false}, 0},
        {"half of B", 1, 2, 0, 0, {true, true, false, false}, 50},
        {"A's test without B: S follows A alone", 1, 2, 0, 3, {true, true, false, true}, 50},
        {"B held", 2, 1, 1, 0, {true, true, true, false}, 100},
        {"A held", 3, 1, 1, 1, {true, true, true, true}, 100},
    };
    const char* names[] = {"btnC_Class", "btnB_Class", "btnA_Class", "btnS_Class"};
    // Each row writes all four medals, zeros included, so nothing carries over. "B held" takes A's
    // medal from 3 back to 0, and S closes again.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Medal(0, 0, c.c);
        Medal(1, 0, c.b1);
        Medal(1, 1, c.b2);
        Medal(2, 0, c.a);
        Push("LicenseClassMenu");
        for (int cls = 0; cls < 4; ++cls)
        {
            // The rule and the picture are checked apart: the function must give the expected
            // answer and the "_Disabled" clip must be visible exactly when the class is closed.
            EXPECT_EQ(LicenseClassMenu::IsClassOpen(cls), c.open[cls]) << names[cls];
            EXPECT_EQ(Visible(*licenceClasses, (std::string(names[cls]) + "_Disabled").c_str()), !c.open[cls])
                << names[cls];
        }
        EXPECT_EQ(Frame(*licenceClasses, "btnB_Class.ProgressionBar"), c.bBar);
        EXPECT_EQ(Frame(*licenceClasses, "btnC_Class.ProgressionBar"), c.c ? 100 : 0);
        Pop();
    }
    // The last row left every class open, so the release is made on a class that can be chosen.
    Push("LicenseClassMenu");
    Pointer(100);
    Send(*licenceClasses, "btnA_Class", RenderFX::RELEASE);
    EXPECT_EQ(game->m_nRaceClass, 2);
}

} // namespace
} // namespace careerscreenstest
