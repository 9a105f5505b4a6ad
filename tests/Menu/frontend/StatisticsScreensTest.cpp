// The statistics, results and best-times screens: every cell of the four
// statistics pages for a profile with a distinct value in each counter, page
// wrapping, the results per class, best times per class and direction, the
// track arrows, and the clipping of the best-times list on a real context.
#include "FrontEndFixture.h"

#include "Lib3D/Lib3D.h"
#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/frontend/BestTimesMenu.h"
#include "Menu/frontend/GameStatusMenu.h"
#include "Menu/frontend/RacingResultsMenu.h"
#include "app/AppShell.h"
#include "career/GameStats.h"
#include "career/LapTime.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using frontendtest::FrontEndTest;
using Texts = std::vector<std::string>;

constexpr const char* kInfoClips[] = {
    "txtProgression",
    "txtProgressionNbr",
    "txtMileage",
    "txtMileageNbr",
    "txtTimeInGame",
    "txtTimeInGameNbr",
    "txtWinRatio",
    "txtWinRatioNbr",
    "txtCurrentBalance",
    "txtCurrentBalanceNbr",
    "txtTotalWinnings",
    "txtTotalWinningsNbr",
    "txtTarmiqEventsWon",
    "txtTarmiqEventsWonNbr",
    "txtConstructorEventsWon",
    "txtConstructorEventsWonNbr",
    "txtPilotContractsEventsWon",
    "txtPilotContractsEventsWonNbr",
    "txtSpecialInvitationsEventsWon",
    "txtSpecialInvitationsEventsWonNbr",
};

class StatisticsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        roadster = AddCar(u"Roadster", 0);
        coupe = AddCar(u"Coupe", 1);
        CreateProfile(0, u"Stats");
    }
    GameStats& Stats() const { return g_pProfileManager->GetProfileData()->m_stats; }
    // Clips 0..20 of the statistics screen.
    Texts StatusTexts() const
    {
        Texts texts = {Text("GameStatusMenu.GameType.field")};
        for (const char* clip : kInfoClips)
            texts.push_back(Text(("GameStatusMenu.InfoBox." + std::string(clip)).c_str()));
        return texts;
    }
    // "GameType.field", then the five clips below "Box".
    Texts ResultTexts() const
    {
        Texts texts = {Text("RacingResultsMenu.GameType.field")};
        for (const char* clip :
             {"CompletedEventTitle", "CompletedEventsNbr", "txtGold", "txtSilver", "txtBronze"})
            texts.push_back(Text(("RacingResultsMenu.Box." + std::string(clip)).c_str()));
        return texts;
    }
    void SetMedals(int licence, std::initializer_list<int> medals)
    {
        unsigned word = 0;
        int test = 0;
        for (int m : medals)
            word |= static_cast<unsigned>(m) << (2 * test++);
        g_pProfileManager->GetProfileData()->m_licenseMedals[licence] = word;
        g_pMissionManager->m_licenses[licence].m_nTestCount = test;
    }

    int roadster = -1;
    int coupe = -1;
};

TEST_F(StatisticsTest, EveryPageFillsItsCellsFromTheProfileAndLeavesTheRestEmpty)
{
    // Events per category: 0 one of two won, 1 one of one, 2 one of three, 3 none of one.
    for (const auto& e : {std::pair<int, int>{0, 12}, {0, 0}, {1, 11}, {2, 10}, {2, -2}, {2, 0}, {3, 0}})
        AddEvent(1, e.first, e.second);
    SetMedals(0, {3, 2, 0, 1});
    SetMedals(1, {1, 0});
    SetMedals(2, {0, 0, 0});
    SetMedals(3, {});
    int* s = Stats().m_stats;
    s[GS_COMPLETION] = 37;
    s[GS_DISTANCE] = 123456;
    s[GS_CAREER_ENTERED] = 9;
    s[GS_CAREER_WON] = 3;
    s[GS_PRIZE_MONEY] = 45000;
    s[GS_CAR_VALUE] = 61000;
    s[GS_CAR_SPENDING] = 7200;
    s[GS_PART_SPENDING] = 830;
    s[GS_FIRST_CAR] = coupe;
    s[GS_TESTS_TAKEN] = 10;
    s[GS_TESTS_PASSED] = 4;
    s[GS_QUICK_ENTERED] = 12;
    s[GS_QUICK_WON] = 5;
    s[GS_LOCAL_ENTERED] = 6;
    s[GS_LOCAL_WON] = 1;
    s[GS_LOCAL2_ENTERED] = 2;
    s[GS_LOCAL2_WON] = 1;
    s[GS_ONLINE_ENTERED] = 20;
    s[GS_ONLINE_WON] = 15;

    const Texts pages[GameStatusMenu::kPages] = {
        {"T67760", "T67764", "37%", "T67767", "33%", "T67770", "1/2", "T67771", "1/1", "T67772", "1/3",
         "T67773", "0/1"},
        {"T67761", "T67765", "123 T67750", "T67769", "45,000 T67755", "T67774", "61,000 T67755", "T67775",
         "7,200 T67755", "T67776", "830 T67755", "T67777", "Coupe"},
        {"T67762", "T67778", "44%", "T67779", "3/4", "T67780", "1/2", "T67781", "0/3", "T67782", "0/0",
         "T67783", "40%"},
        {"T67763", "T67784", "5/7", "T67785", "41%", "T67786", "2/6", "T67787", "25%", "T67788", "15/5",
         "T67789", "75%"},
    };
    Push("GameStatusMenu");
    for (int page = 0; page < GameStatusMenu::kPages; ++page)
    {
        Texts expected = pages[page];
        expected.resize(GameStatusMenu::kClips, ""); // clips 13..20 stay empty
        EXPECT_EQ(StatusTexts(), expected) << "page " << page;
        Release("GameStatusMenu.btnRightArrow");
    }
    EXPECT_EQ(ScreenOf<GameStatusMenu>("GameStatusMenu").GetPage(), 0); // past the last page: the first
    Release("GameStatusMenu.btnLeftArrow");
    EXPECT_EQ(ScreenOf<GameStatusMenu>("GameStatusMenu").GetPage(), 3);
    EXPECT_EQ(StatusTexts()[0], "T67763");
}

TEST_F(StatisticsTest, TheFirstCarIsNamedOnlyWhenItIsACarOfTheCatalogue)
{
    struct Case
    {
        int counter;
        const char* text;
    };
    const Case cases[] = {{0, "Roadster"}, {-1, "T68665"}, {2, ""}, {-7, ""}};
    unsigned short out[64];
    for (const Case& c : cases)
    {
        Stats().m_stats[GS_FIRST_CAR] = c.counter;
        GameStatusMenu::CellText(Stats(), 1, 12, out, 64);
        EXPECT_EQ(UTF16ToUTF8(out), c.text) << c.counter;
    }
    EXPECT_EQ(roadster, 0);
}

TEST_F(StatisticsTest, ResultsShowEventsPerClassAndTestMedals)
{
    for (int state : {12, 12, 11, 10, 0})
        AddEvent(1, state == 11 ? 2 : 0, state);
    AddEvent(0, 0, 0);
    SetMedals(1, {1, 0});
    Push("RacingResultsMenu");
    EXPECT_EQ(ResultTexts(), (Texts{"T67790", "T67792", "0/1", "0", "0", "0"}));
    Release("RacingResultsMenu.btnBClass");
    EXPECT_EQ(ResultTexts(), (Texts{"T67790", "T67792", "4/5", "2", "1", "1"}));
    Release("RacingResultsMenu.btnRightArrow");
    EXPECT_EQ(ResultTexts(), (Texts{"T67791", "T67793", "1/2", "0", "0", "1"}));
    Release("RacingResultsMenu.btnRightArrow");
    EXPECT_EQ(ScreenOf<RacingResultsMenu>("RacingResultsMenu").GetPage(), 0);
    Release("RacingResultsMenu.btnLeftArrow");
    EXPECT_EQ(ScreenOf<RacingResultsMenu>("RacingResultsMenu").GetPage(), 1);
    EXPECT_EQ(ScreenOf<RacingResultsMenu>("RacingResultsMenu").GetClass(), 1);
}

class BestTimesTest : public StatisticsTest
{
protected:
    BestTimesMenu& Screen() const { return ScreenOf<BestTimesMenu>("BestTimesMenu"); }
    void SetBest(int track, int dir, int cls, int ms, int car)
    {
        LapTime lap;
        lap.m_nTime = ms;
        lap.m_nCarIndex = car;
        ASSERT_NE(g_pProfileManager->SetPersonalBestTime(track, dir, cls, &lap), nullptr);
    }
    // The track name, then per class "time car".
    Texts Shown() const
    {
        Texts texts = {Text("BestTimesMenu.TrackName.field")};
        for (const char* c : {"C", "B", "A", "S"})
            texts.push_back(Text((std::string("BestTimesMenu.Clip.Track1.txt") + c + "Lap").c_str()) + " " +
                            Text((std::string("BestTimesMenu.Clip.Track1.txt") + c + "Car").c_str()));
        return texts;
    }
};

TEST_F(BestTimesTest, EachClassShowsItsBestTimeAndCarOrNone)
{
    const int harbour = AddTrack(u"Harbour", 1);
    SetBest(harbour, 0, 0, 65430, roadster);
    SetBest(harbour, 0, 2, 80000, 9); // a car the catalogue does not have
    SetBest(harbour, 1, 1, 70000, coupe);
    Push("BestTimesMenu");
    EXPECT_EQ(Shown(), (Texts{"Harbour", "01:05.43 Roadster", "--:--.-- ", "01:20.00 ", "--:--.-- "}));
    EXPECT_TRUE(AtLabel("BestTimesMenu.btnNormal", "Selected"));
    EXPECT_TRUE(AtLabel("BestTimesMenu.btnReverse", "Idle"));

    // Reverse twice refreshes once.
    Release("BestTimesMenu.btnReverse");
    EXPECT_EQ(Shown(), (Texts{"Harbour", "--:--.-- ", "01:10.00 Coupe", "--:--.-- ", "--:--.-- "}));
    EXPECT_TRUE(AtLabel("BestTimesMenu.btnReverse", "Selected"));
    g_pProfileManager->GetPersonalBestTime(harbour, 1, 1)->m_nTime = 71000;
    Release("BestTimesMenu.btnReverse");
    EXPECT_EQ(Shown()[2], "01:10.00 Coupe");
    Release("BestTimesMenu.btnNormal");
    Release("BestTimesMenu.btnReverse");
    EXPECT_EQ(Shown()[2], "01:11.00 Coupe");

    // Focus starts again on the normal direction.
    Pop();
    Push("BestTimesMenu");
    EXPECT_FALSE(Screen().IsReverse());
    EXPECT_EQ(Shown()[1], "01:05.43 Roadster");
}

TEST_F(BestTimesTest, TheArrowsSkipTracksNeverAvailableAndWrap)
{
    AddTrack(u"Harbour", 1);
    AddTrack(u"Pit lane", 2); // first in menu order, never browsed
    AddTrack(u"Canyon", 1);
    AddTrack(u"Summit", 0);
    Push("BestTimesMenu");
    Texts names = {Shown()[0]};
    for (int i = 0; i < 3; ++i)
    {
        Release("BestTimesMenu.btnRightArrow");
        names.push_back(Shown()[0]);
    }
    for (int i = 0; i < 3; ++i)
    {
        Release("BestTimesMenu.btnLeftArrow");
        names.push_back(Shown()[0]);
    }
    EXPECT_EQ(names, (Texts{"Harbour", "Canyon", "Summit", "Harbour", "Summit", "Canyon", "Harbour"}));

    Screen().SetLocked(true); // the screen waits for something: no browsing
    Release("BestTimesMenu.btnRightArrow");
    EXPECT_EQ(Shown()[0], "Harbour");
    EXPECT_FALSE(Screen().UpdateTrackIndex(0));
}

TEST_F(BestTimesTest, OneTrackStaysAndNoTrackShowsNothing)
{
    Push("BestTimesMenu");
    EXPECT_EQ(Screen().GetCurrentTrack(), -1);
    EXPECT_EQ(Shown(), (Texts{"", " ", " ", " ", " "}));
    Pop();

    AddTrack(u"Harbour", 1);
    Push("BestTimesMenu");
    Release("BestTimesMenu.btnLeftArrow");
    EXPECT_EQ(Shown()[0], "Harbour");
    EXPECT_EQ(Screen().GetCurrentTrack(), 0);
}

// The best-times screen on its own movie: the list is a red panel larger
// than "StartClipping" (100 x 50 pixels at 100, 100).
class ClippingTest : public FrontEndTest
{
protected:
    tools::ScreenMovie FrontEndMovie() const override
    {
        tools::ScreenMovie m;
        tools::ScreenClip& screen = m.Screen("BestTimesMenu");
        tools::ScreenClip& start = screen.Clip("StartClipping", 100, 100);
        start.plate = true;
        start.width = 100;
        start.height = 50;
        start.color = {0, 0, 0, 0};
        tools::ScreenClip& panel = screen.Clip("Clip").Clip("Track1").Clip("Panel", 50, 80);
        panel.plate = true;
        panel.width = 250;
        panel.height = 120;
        panel.color = {255, 0, 0, 255};
        screen.Clip("StopClipping", 0, 0);
        return m;
    }
    void ShowScreen()
    {
        g_bGameInitOk = true;
        game->PushState(new GS_MenuFlash("BestTimesMenu"));
    }
    // Red at the screen point (the pbuffer is read from the bottom of the 480 x 320 screen).
    bool Red(int x, int y) const
    {
        const uint32_t rgba = egl->PixelRGBA(x, OS_SCREEN_H - 1 - y); // 0xRRGGBBAA
        return (rgba >> 8) == 0xFF0000;
    }
    static std::vector<int> ScissorBox()
    {
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        return {box[0], box[1], box[2], box[3]};
    }
};

TEST_F(ClippingTest, TheListIsDrawnOnlyInsideTheStartClip)
{
    ShowScreen();
    Frame();
    EXPECT_TRUE(Red(150, 125));
    EXPECT_FALSE(Red(60, 90)); // the panel, outside the clip
    EXPECT_FALSE(Red(250, 190));
    EXPECT_FALSE(ScreenOf<BestTimesMenu>("BestTimesMenu").IsClipping());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(ScissorBox(), (std::vector<int>{0, 0, OS_SCREEN_W, OS_SCREEN_H}));
}

TEST_F(ClippingTest, AStartClipDrawnAloneLeavesNothingClippedAfterTheMovie)
{
    ShowScreen();
    Movie().SetVisible("BestTimesMenu.StopClipping", false);
    Frame();
    EXPECT_TRUE(Red(150, 125));
    EXPECT_TRUE(ScreenOf<BestTimesMenu>("BestTimesMenu").IsClipping());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(ScissorBox(), (std::vector<int>{0, 0, OS_SCREEN_W, OS_SCREEN_H}));
    unsigned x = 0, y = 0, w = 0, h = 0;
    g_pLib3D->GetClip(x, y, w, h);
    EXPECT_EQ((std::vector<unsigned>{x, y, w, h}),
              (std::vector<unsigned>{0, 0, static_cast<unsigned>(OS_SCREEN_W),
                                     static_cast<unsigned>(OS_SCREEN_H)}));
}

} // namespace
