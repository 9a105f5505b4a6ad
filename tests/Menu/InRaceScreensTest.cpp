// The race's own screens of the in-race menus movie: the loader's table, the
// race success rule, the finish bar, the pause screens and the end menu's
// pop-up choice, ranking rows, ranking pages, page slides and finger paging.
#include "InRaceMenusFixture.h"

#include "Menu/HelpMenu.h"
#include "Menu/InGame.h"
#include "Menu/InGameEndMenu.h"
#include "Menu/PauseMenu.h"
#include "Menu/ReplayMenu.h"
#include "Menu/SpeedUnitsMenu.h"
#include "Menu/VisualsMenu.h"
#include "Menu/options/AccelerometerMenu.h"
#include "Menu/options/CameraMenu.h"
#include "Menu/options/ControlsMenu.h"
#include "Menu/options/CreditsMenu.h"
#include "Menu/options/DebugMenu.h"
#include "Menu/options/DriveAidsMenu.h"
#include "Menu/options/InfoMenu.h"
#include "Menu/options/LanguageMenu.h"
#include "Menu/options/SoundsMenu.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <typeinfo>
#include <vector>

namespace
{

using menutest::InRaceMenusTest;

// The fixture has already built each screen with Create(i) and registered it, so this compares the
// finished table with the movie's names, index by index. The order matters because the same index
// picks the name, the object and the clip.
TEST_F(InRaceMenusTest, LoaderTableBuildsTheTwentyScreensInOrder)
{
    const std::vector<std::string>& names = tools::InGameMenuScreenNames();
    // Fatal on a mismatch, because the loop below indexes names up to kCount.
    ASSERT_EQ(static_cast<int>(names.size()), InGameMenuScreens::kCount);
    for (int i = 0; i < InGameMenuScreens::kCount; ++i)
    {
        EXPECT_EQ(names[i], InGameMenuScreens::Name(i)) << i;
        // Every screen is bound to its clip of the movie.
        EXPECT_EQ(game->m_inGameMenuScreens[i]->GetCharacter(), movie->Find(names[i].c_str())) << names[i];
    }
    // kCount is one past the last valid index and -1 is one before the first; Name and Create
    // answer these with null.
    EXPECT_EQ(InGameMenuScreens::Name(InGameMenuScreens::kCount), nullptr);
    EXPECT_EQ(InGameMenuScreens::Create(-1), nullptr);

    // The returned references are dropped on purpose: ScreenOf does a dynamic_cast and records a
    // failure when the registered object has another type, so the call itself is the check.
    // LowBarMenu and AnalyzerMenu are two names served by the one class InGame.
    ScreenOf<InGame>("LowBarMenu");
    ScreenOf<InGame>("AnalyzerMenu");
    ScreenOf<InGameEndMenu>("EndMenu");
    ScreenOf<PauseMenu>("PauseMenu");
    ScreenOf<PauseMenuOpp>("PauseMenuOpp");
    ScreenOf<PauseMenuMulti>("PauseMenuMulti");
    ScreenOf<ReplayMenu>("ReplayMenu");
    ScreenOf<SpeedUnitsMenu>("SpeedUnitsMenu");
    ScreenOf<VisualsMenu>("VisualsMenu");
    ScreenOf<HelpMenu>("HelpMenu");
    ScreenOf<SoundsMenu>("SoundsMenu");
    ScreenOf<ControlsMenu>("ControlsMenu");
    ScreenOf<CameraMenu>("CameraMenu");
    ScreenOf<AccelerometerMenu>("AccelerometerMenu");
    ScreenOf<LanguageMenu>("LanguageMenu");
    ScreenOf<CreditsMenu>("CreditsMenu");
    ScreenOf<InfoMenu>("InfoMenu");
    ScreenOf<DebugMenu>("DebugMenu");
    ScreenOf<DriveAidsMenu>("DriveAidsMenu");
    // dynamic_cast would also accept a class derived from AbstractMenu, so typeid is compared here
    // to require the plain base class itself.
    for (const char* plain : {"AllOptionsMenu"})
        EXPECT_EQ(typeid(*movie->GetState(plain)), typeid(AbstractMenu)) << plain;
}

TEST_F(InRaceMenusTest, TheAidScreenInARaceResetsTheCarsAidsAndStepsTheRaceCamera)
{
    // The racing state is passed explicitly, since NewRace otherwise sets up the end-menu state.
    Scene* scene = NewRace(2, Scene::kStateRacing);
    CGameSettings& settings = *CSingleton<CGameSettings>::GetInstance();
    // Set before the push, because the selector text is filled from the settings when the screen
    // opens: view 3 gives text kCameraViewText + 3.
    settings.m_nCameraView = 3;
    // A marker value that pushing the screen has to overwrite; the test asks for a change, not for
    // a particular grip.
    for (int k = 0; k < 2; ++k)
        scene->m_cars[k]->m_aidGrip[0] = 123.f;
    movie->PushMenu("DriveAidsMenu");
    for (int k = 0; k < 2; ++k)
        EXPECT_NE(scene->m_cars[k]->m_aidGrip[0], 123.f) << k; // re-initialised from the settings
    EXPECT_EQ(Text("DriveAidsMenu.Selector2.txtSelectorType"), T(DriveAidsMenu::kCameraViewText + 3));

    gameswf::character* arrow = movie->Find("DriveAidsMenu.Selector2.btnRightArrow");
    ASSERT_NE(arrow, nullptr);
    // The event is built by hand and given straight to the screen's OnEvent, so no pointer
    // position or hit test of the movie is involved. A RELEASE on the right arrow steps the view
    // from 3 to 4.
    RenderFX::Event e;
    e.character = arrow;
    e.name = arrow->get_name().c_str();
    e.type = RenderFX::RELEASE;
    movie->GetState("DriveAidsMenu")->OnEvent(e);
    EXPECT_EQ(settings.m_nCameraView, 4);
    // The step has to reach three places: the stored setting, the camera of the running scene and
    // the selector's text. The null check is fatal because the next line reads through the
    // pointer.
    ASSERT_NE(scene->m_pCamera, nullptr);
    EXPECT_EQ(scene->m_pCamera->m_nView, 4);
    EXPECT_EQ(Text("DriveAidsMenu.Selector2.txtSelectorType"), T(DriveAidsMenu::kCameraViewText + 4));
    movie->PopMenu();
}

// IsRaceSuccess is called with nothing but a RaceOutcome, so the rule is tested as a plain table,
// without a scene or a movie.
TEST(InGameRule, RaceSuccessOverModeEventAndMission)
{
    struct Case
    {
        int mode;
        bool event;
        bool mission;
        int rank;
        bool missionOk;
        bool success;
    };
    // Mode 5 follows the mission alone: rank 1 without it fails, rank 9 with it succeeds. Mode 4
    // ignores the rank outside an event (12 still succeeds), but inside one rank 4 fails. Mode 0
    // accepts 3 and refuses 4, and rank 0 must not slip through as better than first.
    const Case cases[] = {
        // No career event: modes 1..3 need the win, and the mission in a mission race.
        {1, false, false, 1, false, true},
        {2, false, false, 2, true, false},
        {3, false, true, 1, false, false},
        {3, false, true, 1, true, true},
        {3, false, false, 1, false, true},
        {4, false, false, 12, false, true},
        {5, false, false, 1, false, false},
        {5, false, false, 9, true, true},
        {0, false, false, 3, false, true},
        {0, false, false, 4, false, false},
        {0, false, false, 0, false, false}, // not ranked
        // A career event: a podium, a mission race's win with its mission, a licence test's mission.
        {1, true, false, 3, false, true},
        {4, true, false, 4, false, false},
        {0, true, true, 2, true, false},
        {0, true, true, 1, true, true},
        {0, true, true, 1, false, false},
        {5, true, false, 1, false, false},
        {5, true, true, 7, true, true},
    };
    for (const Case& c : cases)
    {
        InGame::RaceOutcome o;
        o.gameMode = c.mode;
        o.eventActive = c.event;
        o.missionRace = c.mission;
        o.hasPlayerCar = true;
        o.rank = c.rank;
        o.missionSuccess = c.missionOk;
        EXPECT_EQ(InGame::IsRaceSuccess(o), c.success)
            << "mode " << c.mode << " event " << c.event << " mission " << c.mission << " rank " << c.rank;
        // The same outcome is tried again without a player car, which must turn even the
        // successful rows into failures.
        o.hasPlayerCar = false;
        EXPECT_FALSE(InGame::IsRaceSuccess(o)) << "no player car, mode " << c.mode;
    }
}

// The rows fix the precedence: a championship with an active event wins over mode and result, then
// modes 1 to 4 pick their own popup whether or not an event is active, then mode 5 picks by
// success. What remains is a quick race without an event, or the events popup by result.
TEST(InGameEndMenuRule, EndScreenByModeEventAndResult)
{
    struct Case
    {
        int mode;
        bool event;
        bool championship;
        bool success;
        const char* path;
    };
    // Mode 7 has no popup of its own and falls through to the event pair, here the failed one. The
    // quick race popup is the same for a win and a loss.
    const Case cases[] = {
        {0, true, true, false, "EndMenu.ChampionshipPopup.files"},
        {3, true, true, true, "EndMenu.ChampionshipPopup.files"},
        {1, false, false, false, "EndMenu.KnockOutPopup.files"},
        {2, true, false, true, "EndMenu.RoadRagePopup.files"},
        {3, false, false, true, "EndMenu.DragPopup.files"},
        {4, false, false, false, "EndMenu.TimeAttackPopup.files"},
        {5, false, false, true, "EndMenu.LicensePopup.files"},
        {5, true, false, false, "EndMenu.LicenseFailPopup.files"},
        {0, false, false, false, "EndMenu.QuickRacePopup.files"},
        {0, false, true, true, "EndMenu.QuickRacePopup.files"}, // no event: no championship
        {0, true, false, true, "EndMenu.EventsPopup.files"},
        {7, true, false, false, "EndMenu.EventsFailPopup.files"},
    };
    // EXPECT_STREQ compares the characters; comparing two const char* values with EXPECT_EQ would
    // compare addresses.
    for (const Case& c : cases)
        EXPECT_STREQ(InGameEndMenu::EndScreenPath(c.mode, c.event, c.championship, c.success), c.path)
            << "mode " << c.mode << " event " << c.event;
}

// Cup and title are decided separately. A lost knockout (mode 1, rank 2) keeps the silver cup but
// its title says eliminated, while rank 2 in mode 3 gets the Others frame with its ordinary rank
// title.
TEST_F(InRaceMenusTest, FinishBarShowsCupPlaceAndTime)
{
    struct Case
    {
        int mode;
        int rank;
        bool eliminated;
        const char* popup;
        const char* cup;
        int title;
    };
    const Case cases[] = {
        {0, 2, false, "Finished", "SilverCup", InGame::kRankTextBase + 2},
        {0, 5, false, "Finished", "Others", InGame::kRankTextBase + 5},
        {1, 2, false, "Finished", "SilverCup", InGame::kEliminatedText}, // a lost knockout
        {1, 1, false, "Finished", "GoldCup", InGame::kRankTextBase + 1},
        {3, 2, false, "Finished", "Others", InGame::kRankTextBase + 2},
        {3, 2, true, "Finished", "Others", InGame::kEliminatedText},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case gives new cars, so the out flag set for one row cannot carry
        // over to the next.
        Scene* scene = NewRace(4);
        game->m_nGameMode = c.mode;
        CCar* player = scene->m_cars[0];
        player->m_nRank = c.rank;
        // 65230 ms is one minute and 5230 ms, shown to the hundredth as 1:05.23.
        player->m_nRaceTime = 65230;
        if (c.eliminated)
            player->m_nFlags |= CCarBase::kFlagOut;
        // The bar takes its values when it is shown, so the earlier one is popped before the push
        // that should display this case.
        movie->PopAll();
        movie->PushMenu("LowBarMenu");
        const std::string base = std::string("LowBarMenu.FinishLinePopup.files.") + c.popup;
        // LabelFrame looks the label up without moving the clip, so the frame the screen chose can
        // be compared with it.
        EXPECT_EQ(Frame((base + ".Prizes").c_str()), LabelFrame((base + ".Prizes").c_str(), c.cup)) << c.mode;
        EXPECT_EQ(Text((base + ".Texts.txtPrizeTitle").c_str()), T(c.title)) << c.mode << " " << c.rank;
        EXPECT_EQ(Text((base + ".Texts.txtCompletionTime").c_str()), "1:05.23");
    }
    EXPECT_EQ(game->m_bAidsScreenLeft, 0); // cleared by the bar's Show
}

// In mode 5 the bar follows the mission result and the medal. Medal 2 gives the silver cup and
// text 68648, which is entry 40 of table 67 (67 * 1024 + 40).
TEST_F(InRaceMenusTest, FinishBarOfALicenceTestShowsTheMedalOrTheFailure)
{
    NewRace(1);
    game->m_nGameMode = 5;
    missions.m_bMissionPassed = 1;
    missions.m_nMedal = 2;
    movie->PushMenu("LowBarMenu");
    const char* prizes = "LowBarMenu.FinishLinePopup.files.Finished.Prizes";
    EXPECT_EQ(Frame(prizes), LabelFrame(prizes, "SilverCup"));
    EXPECT_TRUE(Visible("LowBarMenu.FinishLinePopup.files.Finished.txtPrizeTitle"));
    EXPECT_EQ(Text("LowBarMenu.FinishLinePopup.files.Finished.txtPrizeTitle"), T(68648));

    // A failed test uses another clip, FinishFailPopup, so the same screen is popped and pushed
    // again after the flag changes. A time under a minute has no minutes part: 5230 ms reads 5.23.
    missions.m_bMissionPassed = 0;
    game->m_pScene->m_cars[0]->m_nRaceTime = 5230;
    movie->PopAll();
    movie->PushMenu("LowBarMenu");
    EXPECT_EQ(Text("LowBarMenu.FinishFailPopup.files.Failed.Texts.txtCompletionTime"), "5.23");
}

// The debug button is set from m_bDebugUnlocked when the screen is pushed, which is why the flag
// is changed between a pop and a second push.
TEST_F(InRaceMenusTest, PauseScreensSkipTheBaseFocus)
{
    game->m_bDebugUnlocked = 0;
    movie->PushMenu("PauseMenu");
    EXPECT_FALSE(Visible("PauseMenu.btnDebug"));
    EXPECT_FALSE(ScreenOf<PauseMenu>("PauseMenu").HasFocus()); // the base's focus never ran
    movie->PopMenu();
    game->m_bDebugUnlocked = 1;
    movie->PushMenu("PauseMenu");
    EXPECT_TRUE(Visible("PauseMenu.btnDebug"));

    AbstractMenu& opp = ScreenOf<PauseMenuOpp>("PauseMenuOpp");
    movie->PushMenu("PauseMenuOpp");
    EXPECT_FALSE(opp.HasFocus());
}

// Rows follow m_rankToCar: car 1 fills row 1 although its own m_nRank is still 2. A row gets its
// text once its car has finished or is out; until then it holds a single space.
TEST_F(InRaceMenusTest, RankingRowsFillAsCarsFinishWithTheNameEscaped)
{
    Scene* scene = NewRace(4);
    scene->m_cars[0]->m_name[0] = '<'; // "<ar 0": no tag of its own
    // Index 3 is the space in "Car 0", so the name becomes "<ar&0". Both characters have a meaning
    // in HTML text and must come back unchanged from the field.
    scene->m_cars[0]->m_name[3] = '&';
    Finish(1, 61000);
    Finish(0, 62500);
    scene->m_rankToCar[0] = 1;
    scene->m_rankToCar[1] = 0;
    // Out but not finished: row 4 must still show the name, with the eliminated text in place of a
    // time.
    scene->m_cars[3]->m_nFlags |= CCarBase::kFlagOut;
    InGameEndMenu& end = ScreenOf<InGameEndMenu>("EndMenu");
    movie->PushMenu("EndMenu");

    const char* rows = "EndMenu.QuickRacePopup.files.RankingsFile.Texts.";
    // The format is a parameter because the row number sits in the middle of the car fields
    // (txt2Car) and at the end of the others (txtTime2). Rows count from 1.
    auto field = [&](const char* format, int row)
    {
        char path[128];
        std::snprintf(path, sizeof path, format, row);
        return Text((std::string(rows) + path).c_str());
    };
    EXPECT_EQ(field("txt%dCar", 1), "Car 1");
    EXPECT_EQ(field("txtTime%d", 1), "1:01.00");
    EXPECT_EQ(field("txt%dCar", 2), "<ar&0");
    // Car 0 is the player's car and its row carries the colour FFCC00. That is visible in the
    // field's HTML, not in its plain text.
    EXPECT_THAT(Html((std::string(rows) + "txt2Car").c_str()), ::testing::HasSubstr("FFCC00"));
    EXPECT_EQ(field("txt%dCar", 3), " "); // still racing
    EXPECT_EQ(field("txtTime%d", 3), " ");
    EXPECT_EQ(field("txt%dCar", 4), "Car 3");
    EXPECT_EQ(field("txtTime%d", 4), T(InGameEndMenu::kEliminatedTimeText));
    EXPECT_EQ(field("txt%dCar", 5), " "); // no car of that rank
    // Open ranks: the last finished car moves the first one on, the out car
    // brings the last one down.
    EXPECT_EQ(end.GetFirstOpenRank(), 2);
    EXPECT_EQ(end.GetLastOpenRank(), 4);

    // A car that finishes while the menu is open fills its row on the next update.
    Finish(2, 70000);
    // The menu is not pushed again: Update alone has to notice the finish, fill row 3 and move the
    // first open rank from 2 to 3.
    end.Update(16);
    EXPECT_EQ(field("txt%dCar", 3), "Car 2");
    EXPECT_EQ(field("txtTime%d", 3), "1:10.00");
    EXPECT_EQ(end.GetFirstOpenRank(), 3);
    // With at most five opponents the rank column is left to the movie.
    EXPECT_EQ(field("txtRank%d", 1), "");
}

// Paging is timed by the test clock, not by the 16 passed to Update: at exactly kRankPageMs the
// updates have added 32 more, yet the page stays.
TEST_F(InRaceMenusTest, WideRankingListAlternatesEveryFiveSeconds)
{
    Scene* scene = NewRace(9); // eight opponents: rows show ranks 1..12, then 4..15
    // Times rise with the car number, matching the order NewRace gives, so car k stays at rank k +
    // 1.
    for (int k = 0; k < 9; ++k)
        Finish(k, 60000 + 1000 * k);
    InGameEndMenu& end = ScreenOf<InGameEndMenu>("EndMenu");
    movie->PushMenu("EndMenu");
    gameswf::as_value member;
    // The screen tells the movie which list layout to use through the root variable rankingList: 1
    // with eight opponents here, 0 with five in the narrow test.
    ASSERT_TRUE(movie->GetRoot()->get_variable("rankingList", &member));
    EXPECT_EQ(std::string(member.to_string().c_str()), "1");
    const char* row1 = "EndMenu.QuickRacePopup.files.RankingsFile.Texts.txt1Car";
    const char* rank1 = "EndMenu.QuickRacePopup.files.RankingsFile.Texts.txtRank1";
    EXPECT_EQ(Text(row1), "Car 0");
    EXPECT_EQ(Text(rank1), "1");

    end.Update(16); // the list was written at the focus: its clock runs from there
    EXPECT_EQ(end.GetRankOffset(), 0);
    clock->Advance(InGameEndMenu::kRankPageMs);
    end.Update(16);
    EXPECT_EQ(end.GetRankOffset(), 0); // exactly 5 s: not yet
    clock->Advance(1);
    end.Update(16);
    // The limit must be exceeded, so one more millisecond turns the page. With offset 3, row 1
    // shows rank 4, which is car 3.
    EXPECT_EQ(end.GetRankOffset(), 3);
    EXPECT_EQ(Text(row1), "Car 3");
    EXPECT_EQ(Text(rank1), "4"); // the true rank
    // The wait starts again at the turn, so a full page time plus one is needed to come back to
    // offset 0.
    clock->Advance(InGameEndMenu::kRankPageMs + 1);
    end.Update(16);
    EXPECT_EQ(end.GetRankOffset(), 0);
    EXPECT_EQ(Text(row1), "Car 0");
    (void)scene;
}

// Six cars make five opponents, the largest field tried that keeps the narrow list. Each of the
// four rounds waits long enough to turn a wide list, and the offset has to stay 0.
TEST_F(InRaceMenusTest, NarrowRankingListNeverPages)
{
    NewRace(6);
    InGameEndMenu& end = ScreenOf<InGameEndMenu>("EndMenu");
    movie->PushMenu("EndMenu");
    gameswf::as_value member;
    ASSERT_TRUE(movie->GetRoot()->get_variable("rankingList", &member));
    EXPECT_EQ(std::string(member.to_string().c_str()), "0");
    for (int i = 0; i < 4; ++i)
    {
        clock->Advance(InGameEndMenu::kRankPageMs + 1);
        end.Update(16);
        EXPECT_EQ(end.GetRankOffset(), 0);
    }
}

// A championship end menu has three pages: the automatic slides run
// 0 -> 1 -> 2 -> 1 -> 0, each page held 90 ticks from the start of the
// slide that reached it; forward slides stop on 59 and 117, backward ones on
// 60 and on 1, or on 0 when the accelerating slide runs past the start.
TEST_F(InRaceMenusTest, PopupPagesSlideByThemselves)
{
    NewRace(2);
    // The active championship adds the third page; the quick race popup in the finger test has
    // two.
    ActiveEvent(3, 0, true, false);
    // The frame time equals one tick, and so does each Update below, so the update number can be
    // read as a tick count.
    game->m_nFrameTime = InGameEndMenu::kTickMs;
    InGameEndMenu& end = ScreenOf<InGameEndMenu>("EndMenu");
    movie->PushMenu("EndMenu");
    ASSERT_NE(end.GetPopup(), nullptr);
    EXPECT_EQ(end.GetPopup(), movie->Find("EndMenu.ChampionshipPopup.files"));
    ASSERT_EQ(end.GetPages(), 3);

    // Updates of one tick each; a slide starts every 90 ticks.
    std::vector<int> stops;
    std::vector<int> starts;
    int previous = end.GetSlideState();
    // The fifth slide starts at update 450, and the 20 extra updates leave it time to stop and be
    // recorded.
    for (int update = 1; update <= 5 * 90 + 20; ++update)
    {
        end.Update(InGameEndMenu::kTickMs);
        const int state = end.GetSlideState();
        // Slides are found by comparing the state before and after each update, so starts and
        // stops hold one entry per change rather than one per update.
        if (previous == InGameEndMenu::kIdle && state == InGameEndMenu::kSliding)
            starts.push_back(update);
        if (previous == InGameEndMenu::kSliding && state == InGameEndMenu::kIdle)
            stops.push_back(end.GetFrame());
        previous = state;
    }
    // In order: page 0 to 1 stops on 59, 1 to 2 on 117, 2 to 1 on 60, 1 to 0 on 0, and then the
    // cycle begins again with 59.
    EXPECT_THAT(stops, ::testing::ElementsAre(59, 117, 60, 0, 59));
    EXPECT_THAT(starts, ::testing::ElementsAre(90, 180, 270, 360, 450));
    EXPECT_EQ(Frame("EndMenu.ChampionshipPopup.files"), 59); // shown without playing
    EXPECT_FALSE(end.IsTouched());
}

TEST_F(InRaceMenusTest, FingerStopsTheAutomaticPagingAndSlidesToThePageBoundary)
{
    NewRace(2);
    game->m_nFrameTime = InGameEndMenu::kTickMs;
    InGameEndMenu& end = ScreenOf<InGameEndMenu>("EndMenu");
    movie->PushMenu("EndMenu");
    ASSERT_EQ(end.GetPages(), 2);
    gameswf::character* area = movie->Find("EndMenu.QuickRacePopup.files.btnDragBg");
    ASSERT_NE(area, nullptr);
    // Event positions are given as parts of the drag area's width, so the test does not depend on
    // its size in the movie.
    const gameswf::rect b = area->get_bound();
    const float width = b.m_x_max - b.m_x_min;

    RenderFX::Event e;
    e.character = area;
    e.type = RenderFX::PRESS;
    // From 0.8 to 0.3 of the width the finger travels half the area to the left, which puts the
    // popup on frame 29, about halfway to the stop at 59.
    e.x = width * 0.8f;
    end.OnEvent(e);
    EXPECT_TRUE(end.IsTouched());
    EXPECT_FALSE(end.IsSkippingClick());
    // Half the area to the left shows half of the second page.
    e.type = RenderFX::DRAG;
    e.x = width * 0.3f;
    end.OnEvent(e);
    EXPECT_EQ(end.GetFrame(), 29);
    EXPECT_EQ(end.GetSlideDir(), InGameEndMenu::kForward);
    for (int i = 0; i < 5; ++i)
        end.Update(InGameEndMenu::kTickMs); // held by the finger
    EXPECT_EQ(end.GetFrame(), 29);
    e.type = RenderFX::RELEASE;
    end.OnEvent(e);
    int guard = 0;
    // The guard == 0 test forces at least one update, as the state may still be idle right after
    // the release. The limit of 100 keeps a slide that does not end from hanging the test; the
    // frame check then reports it.
    while (end.GetSlideState() != InGameEndMenu::kIdle || guard == 0)
    {
        end.Update(InGameEndMenu::kTickMs);
        if (++guard > 100)
            break;
    }
    EXPECT_EQ(end.GetFrame(), 59);
    EXPECT_EQ(end.GetPage(), 1);
    // Touched: the page never turns by itself again.
    for (int i = 0; i < 300; ++i)
        end.Update(InGameEndMenu::kTickMs);
    EXPECT_EQ(end.GetFrame(), 59);

    // Moving right slides back; a drag that never ends on the area stays put.
    e.type = RenderFX::PRESS;
    // A press at the left edge followed by a drag to 0.25 moves right, hence backward. No RELEASE
    // is sent, so the popup must hold its frame through the updates and still count as dragged.
    e.x = 0.f;
    end.OnEvent(e);
    e.type = RenderFX::DRAG;
    e.x = width * 0.25f;
    end.OnEvent(e);
    EXPECT_EQ(end.GetSlideDir(), InGameEndMenu::kBackward);
    const int left = end.GetFrame();
    for (int i = 0; i < 50; ++i)
        end.Update(InGameEndMenu::kTickMs);
    EXPECT_EQ(end.GetFrame(), left);
    EXPECT_TRUE(end.IsDragging());
}

// A reward takes over the next button: it appears with the rewards text even after the last race
// or test, and quit is hidden. Otherwise next needs both a success and something left to run.
TEST_F(InRaceMenusTest, NextRaceButtonByEventLicenceAndReward)
{
    struct Case
    {
        const char* name;
        int mode;
        int races; // > 0: a career event of that many races, at race `at`
        int at;
        int licenceTests; // licence test mode: tests of the licence, current test `at`
        bool success;
        bool rewarded;
        bool next;
        bool quit;
        int text;
    };
    // Races and tests count from 0: race 1 of 3 has one left and race 2 is the last; test 1 of 4
    // has more to come and test 3 is the last.
    const Case cases[] = {
        {"event, a race left", 0, 3, 1, 0, true, false, true, true, InGameEndMenu::kNextEventText},
        {"event, last race", 0, 3, 2, 0, true, false, false, true, InGameEndMenu::kNextEventText},
        {"event, lost", 0, 3, 0, 0, false, false, false, true, InGameEndMenu::kNextEventText},
        {"event rewarded", 0, 3, 2, 0, true, true, true, false, InGameEndMenu::kRewardsText},
        {"licence, a test left", 5, 0, 1, 4, true, false, true, true, InGameEndMenu::kNextEventText},
        {"licence failed", 5, 0, 1, 4, false, false, false, true, InGameEndMenu::kNextEventText},
        {"licence, last test", 5, 0, 3, 4, true, false, false, true, InGameEndMenu::kNextEventText},
        {"licence passed", 5, 0, 3, 4, true, true, true, false, InGameEndMenu::kRewardsText},
        {"quick race", 0, 0, -1, 0, true, false, false, true, InGameEndMenu::kNextEventText},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene* scene = NewRace(3);
        // Rank 4 lies outside the podium, so it loses with or without an event. The licence rows
        // get their result from m_bMissionPassed instead.
        scene->m_cars[0]->m_nRank = c.success ? 1 : 3 + 1;
        game->m_nGameMode = c.mode;
        // The cases share one world, so the event of the row before is removed first; rows without
        // races must run with no active event.
        events.m_events.clear();
        events.m_nActiveEvent = -1;
        if (c.races > 0)
            ActiveEvent(c.races, c.at, false, c.rewarded);
        missions.m_bMissionLoaded = c.mode == 5;
        missions.m_bMissionPassed = c.success;
        missions.m_bLicenseImproved = c.mode == 5 && c.rewarded;
        missions.m_nActiveLicense = 1;
        missions.m_licenses[1].m_nTestCount = c.licenceTests;
        // In licence mode this index is the current test, weighed against the test count of the
        // active licence set above.
        game->m_nLicenseMenuIndex = c.mode == 5 ? c.at : -1;
        movie->PopAll();
        movie->PushMenu("EndMenu");
        EXPECT_EQ(Visible("EndMenu.btnNextEv"), c.next);
        EXPECT_EQ(Visible("EndMenu.btnQuit"), c.quit);
        // The text and the Show frame are checked in every case, also where the button is hidden.
        EXPECT_EQ(Text("EndMenu.btnNextEv.txtNextEvent"), T(c.text));
        EXPECT_EQ(Frame("EndMenu.btnNextEv"), LabelFrame("EndMenu.btnNextEv", "Show"));
        EXPECT_FALSE(Visible("EndMenu.btnDebug"));
    }
}

TEST_F(InRaceMenusTest, RacePopupShowsTheBestLapAndItsSectors)
{
    Scene* scene = NewRace(2);
    scene->m_nCheckPoints = 3; // the start line and two checkpoints: three sectors
    CCar* car = scene->m_cars[0];
    // The car is on its third lap, so laps 1 and 2 are complete and can compete for the best.
    car->m_nLap = 3;
    // Lap 1 from 0 s (splits 20 s, 45 s), lap 2 from 62 s (splits 80 s, 100 s), lap 3 from 120 s.
    const int starts[] = {0, 62000, 120000};
    const int splits[][2] = {{20000, 45000}, {80000, 100000}};
    // Laps count from 1. Entry 1 of a record is the lap's start and entries 2 and 3 the checkpoint
    // passes, all in race time; entry 0 is the lap's duration. Lap 3 gets nothing but a start.
    for (int lap = 1; lap <= 3; ++lap)
        car->m_lapRecords[lap][1] = starts[lap - 1];
    for (int lap = 1; lap <= 2; ++lap)
    {
        // Lap 1 lasts 62000 ms and lap 2 lasts 120000 - 62000 = 58000 ms, which makes lap 2 the
        // best.
        car->m_lapRecords[lap][0] = starts[lap] - starts[lap - 1];
        car->m_lapRecords[lap][2] = splits[lap - 1][0];
        car->m_lapRecords[lap][3] = splits[lap - 1][1];
    }
    movie->PushMenu("EndMenu");
    const std::string slider = "EndMenu.QuickRacePopup.files.StatsFile.StatsSlider.";
    auto text = [&](const char* field) { return Text((slider + field).c_str()); };
    EXPECT_EQ(text("txtBestCurent"), "58.00"); // lap 2 is the best
    // Sectors are differences of race times: 80 - 62 = 18 s, 100 - 80 = 20 s and 120 - 100 = 20 s,
    // together the 58 s of the lap.
    EXPECT_EQ(text("txtCurent1"), "18.00");
    EXPECT_EQ(text("txtCurent2"), "20.00");
    EXPECT_EQ(text("txtCurent3"), "20.00"); // closed by the next lap's start
    // Three sectors leave the fourth field of both columns empty.
    EXPECT_EQ(text("txtCurent4"), "");
    EXPECT_EQ(text("txtPersonal4"), "");
    EXPECT_EQ(text("txtBestPersonal"), "--:--.--"); // no personal best yet
}

// The drag popup has two fixed rows. With one car the second is hidden field by field, rather than
// blanked with a space as in the ranking list, and the popup has a single page.
TEST_F(InRaceMenusTest, DragPopupHidesTheSecondRowWithoutASecondCar)
{
    NewRace(1);
    game->m_nGameMode = 3;
    Finish(0, 12340);
    movie->PushMenu("EndMenu");
    const std::string rows = "EndMenu.DragPopup.files.RankingsFile.Texts.";
    EXPECT_EQ(Text((rows + "txtRank1").c_str()), "1");
    EXPECT_EQ(Text((rows + "txt1Car").c_str()), "Car 0");
    EXPECT_EQ(Text((rows + "txtTime1").c_str()), "12.34");
    for (const char* field : {"txtRank2", "txt2Car", "txtTime2"})
        EXPECT_FALSE(Visible((rows + field).c_str())) << field;
    EXPECT_EQ(ScreenOf<InGameEndMenu>("EndMenu").GetPages(), 1);
}

// The limits use the same time format as the result: 30000 ms reads 30.00. Medal 3 gives the gold
// cup and text 68649, one above the silver title on the finish bar.
TEST_F(InRaceMenusTest, LicencePopupShowsTheLimitsAndTheMedal)
{
    NewRace(1);
    game->m_nGameMode = 5;
    missions.m_bMissionPassed = 1;
    missions.m_nMedal = 3;
    missions.m_nGoldTime = 30000;
    missions.m_nSilverTime = 35000;
    missions.m_nBronzeTime = 40000;
    game->m_pScene->m_cars[0]->m_nRaceTime = 29500;
    movie->PushMenu("EndMenu");
    // Choosing one popup also has to hide the others, checked here on the quick race one.
    EXPECT_TRUE(Visible("EndMenu.LicensePopup"));
    EXPECT_FALSE(Visible("EndMenu.QuickRacePopup"));
    const std::string texts = "EndMenu.LicensePopup.files.ResultsFile.Texts.";
    EXPECT_EQ(Text((texts + "txtCompletionTime").c_str()), "29.50");
    EXPECT_EQ(Text((texts + "txtGoldNbr").c_str()), "30.00");
    EXPECT_EQ(Text((texts + "txtBronzeNbr").c_str()), "40.00");
    EXPECT_TRUE(Visible((texts + "txtSilver").c_str()));
    EXPECT_TRUE(Visible((texts + "txtPrizeTitle").c_str()));
    EXPECT_EQ(Text((texts + "txtPrizeTitle").c_str()), T(68649));
    const char* prizes = "EndMenu.LicensePopup.files.ResultsFile.Prizes";
    EXPECT_EQ(Frame(prizes), LabelFrame(prizes, "GoldCup"));
}

} // namespace
