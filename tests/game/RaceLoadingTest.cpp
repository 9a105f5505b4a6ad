// The race loading sequence and the race loader: the opponents' profiles and
// their stable order, the reverse-layout correction, the steps' edges, the
// one-player-left check; the loader's texts by race mode, a failed step, the
// restart.
#include "RaceFixture.h"
#include "RecordingNetwork.h"

#include "AITablesWriter.h"
#include "DemoCar.h"
#include "Lib3D/CTrail.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/LapTime.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/StringPack.h"
#include "career/TrackManager.h"
#include "game/GS_LoadGame.h"
#include "game/GS_LoadMainMenu.h"
#include "game/GS_Run.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "scene/CarSceneObject.h"
#include "scene/Scene.h"
#include "support/TextTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using racetest::RaceFixture;
using racetest::TextOf;

// Milliseconds between frames, the smallest gap at which the race loader goes on; with a shorter
// one it would only yield and the frame limits of the loops below would run out.
constexpr uint32_t kLoaderFrame = 50;
// The start of the line logged for a step that was run, as in "Load Game State = 1"; a step
// outside the sequence or a failed one leaves no such line.
constexpr const char* kStepLog = "Load Game State";

// These tests call LoadGame(cancel, step) directly, one step at a time and without the loader
// state, so each test first sets up by hand whatever its step reads.
class RaceLoadingTest : public RaceFixture
{
protected:
    // A catalogue car with that id and sort key; its index.
    int AddCar(int id, int sortKey)
    {
        CarDesc car;
        car.m_desc[CarDesc::kCarId] = id;
        car.m_desc[CarDesc::kSortKey] = sortKey;
        car.m_desc[CarDesc::kColorCount] = 1;
        g_pCarManager->m_cars.push_back(std::move(car));
        // The sorted list is built again after each car, so it covers the new one too. The index
        // returned is the car's place in m_cars, not its place in the sorted order.
        g_pCarManager->GenerateSortedList();
        return g_pCarManager->GetCarCount() - 1;
    }
    int CarId(int slot) const
    {
        const int car = game->m_carSetups[slot].m_nCarIndex;
        // A slot without a car holds index -1, which must not reach m_cars; it is reported as id
        // -1, the value the untouched slots are compared with.
        return car < 0 ? -1 : g_pCarManager->m_cars[car].m_desc[CarDesc::kCarId];
    }
    bool Logged(const char* text) const { return log->Contains(nullptr, text); }
};

// Step 6 hands out the profiles and step 7 orders the cars by falling sort-key remainder. In the
// case "five", profiles 1, 2, 3, 2, 1 mean cars 501, 502, 503, 502, 501 with remainders 5, 7, 5,
// 7, 5. Both 502s move to the front, and 501, 503, 501 keep their order although 503 has the
// larger full key.
TEST_F(RaceLoadingTest, QuickRaceOpponentsTakeTheirProfilesInAStableOrder)
{
    // Sort-key remainders: 501 -> 5, 502 -> 7, 503 -> 5 (a larger key, the same remainder).
    AddCar(501, 105);
    AddCar(502, 7);
    AddCar(503, 205);
    tools::AIFileSpec ai;
    // Profiles 1 to 4 drive cars 501, 502, 503 and 502. Profile 4 shares its car with profile 2,
    // so the option flag case is told apart by its profile numbers and not by its cars.
    ai.rows[18] = {1, 501, 0, {}};
    ai.rows[19] = {2, 502, 0, {}};
    ai.rows[7] = {3, 503, 0, {}};
    ai.rows[57] = {4, 502, 0, {}};
    folders->WriteAsset("AI.bin", tools::WriteAIFile(ai));
    g_pCarManager->InitAI();
    g_pEventManager = new EventManager(); // the Game frees it
    // One event is enough: the career case makes index 0 active, the others use -1 for none.
    g_pEventManager->m_events.resize(1);

    struct Case
    {
        const char* name;
        int mode;
        int opponents;
        bool optionFlag;
        bool event;
        std::vector<int> profiles; // AI profiles of slots 1.. after the cars step
        std::vector<int> ids;      // car ids of slots 1.. after the ordering (-1 untouched)
    };
    const Case cases[] = {
        {"five", 0, 5, false, false, {1, 2, 3, 2, 1}, {502, 502, 501, 503, 501}},
        {"drag", 3, 3, false, false, {1, 2, 3}, {502, 501, 503}},
        {"option flag", 1, 3, true, false, {4, 4, 4}, {502, 502, 502}},
        {"career event", 0, 2, false, true, {9, 9}, {-1, -1}},
        {"time attack", 4, 2, false, false, {9, 9}, {-1, -1}},
        {"too many", 0, 40, false, false, std::vector<int>(11), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (CarSetup& setup : game->m_carSetups)
        {
            // The slots are shared by all cases, so each case starts from known marks. Profile 9
            // is in none of the rows above, so a slot that still holds 9 was given no profile.
            setup.m_bInUse = 0;
            setup.m_nCarIndex = -1;
            setup.m_nAIProfile = 9;
        }
        game->m_nGameMode = c.mode;
        game->m_nOpponents = c.opponents;
        g_pTrackManager->m_tracks[0].m_nOptionFlag = c.optionFlag ? 1 : 0;
        g_pEventManager->m_nActiveEvent = c.event ? 0 : -1;
        ASSERT_EQ(game->LoadGame(false, 6), 0);
        const int opponents = static_cast<int>(c.profiles.size());
        // The limited number is written back to the game, so later steps see 11 and not 40.
        EXPECT_EQ(game->m_nOpponents, opponents);
        for (int s = 0; s < kCarSetupSlots; ++s)
            EXPECT_EQ(game->m_carSetups[s].m_bInUse, s <= opponents ? 1 : 0) << s;
        // Must come before the profile loop, since the zeros of such a case are not expected
        // profiles.
        if (c.ids.empty())
            continue;
        for (int g = 1; g <= opponents; ++g)
            EXPECT_EQ(game->m_carSetups[g].m_nAIProfile, c.profiles[g - 1]) << g;
        ASSERT_EQ(game->LoadGame(false, 7), 0); // no scene: only the ordering
        for (int g = 1; g <= opponents; ++g)
            EXPECT_EQ(CarId(g), c.ids[g - 1]) << g;
    }
}

// Variants 2 and 3 are the reverse layouts. Where the track has none, the replacement follows the
// weather and not the old variant: weather 0 gives variant 0, weather 1 or 2 gives variant 1. So
// variant 3 becomes 1 in weather 2 but 0 in weather 0.
TEST_F(RaceLoadingTest, AReverseLayoutOnATrackWithoutOneBecomesAForwardLayout)
{
    struct Case
    {
        signed char reverseLayouts;
        int variant;
        int weather;
        int result;
        bool corrected;
    };
    const Case cases[] = {{0, 3, 2, 1, true},  {0, 2, 0, 0, true},  {0, 3, 0, 0, true}, {0, 2, 1, 1, true},
                          {1, 3, 2, 3, false}, {0, 1, 0, 1, false}, {0, 0, 2, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.weather));
        // The log keeps growing, so without this the failed check of an earlier case would also be
        // found in the cases that must not report one.
        log->Clear();
        g_pTrackManager->m_tracks[0].m_nReverseLayouts = c.reverseLayouts;
        game->m_nTrackVariant = c.variant;
        game->m_nWeather = c.weather;
        // No scene: the script step corrects the variant and then fails.
        EXPECT_EQ(game->LoadGame(false, 8), Game::kLoadErrorTrackScript);
        EXPECT_EQ(game->m_nTrackVariant, c.result);
        EXPECT_EQ(log->Contains(kLogTag, kFailedCheckText), c.corrected);
    }
}

TEST_F(RaceLoadingTest, StepsAfterTheLastDoNothingAndACancelledStepStops)
{
    // Numbers on both sides of the valid range count as success with nothing done, so a caller
    // gets no error from one step too many.
    for (int step : {12, 13, 1000, -1})
    {
        log->Clear();
        EXPECT_EQ(game->LoadGame(false, step), 0) << step;
        EXPECT_FALSE(Logged(kStepLog)) << step;
    }
    EXPECT_EQ(game->m_pScene, nullptr);

    // Set beforehand so that the step's reset to 0 shows; the same step creates the scene and asks
    // for the textures to be flushed.
    game->m_bNoTextureMipmaps = 1;
    ASSERT_EQ(game->LoadGame(false, 1), 0);
    ASSERT_NE(game->m_pScene, nullptr);
    EXPECT_EQ(game->m_bNoTextureMipmaps, 0);
    EXPECT_EQ(game->m_bFlushTexturesToVRam, 1);
    EXPECT_TRUE(Logged("Load Game State = 1"));

    // Cancelled at its first checkpoint, step 0 keeps the scene.
    game->m_nMusicTrack = 150;
    const bool cancel = true;
    // The music track is reset and the loaded flag is down before the checkpoint, while the scene
    // is freed after it. A cancelled step 0 therefore leaves a scene that still has to be freed.
    EXPECT_EQ(game->LoadGame(cancel, 0), Game::kLoadCancelled);
    EXPECT_NE(game->m_pScene, nullptr);
    EXPECT_EQ(game->m_nMusicTrack, -1);
    EXPECT_EQ(game->m_bRaceLoaded, 0);
    // Run through, it frees the scene and forgets it.
    EXPECT_EQ(game->LoadGame(false, 0), 0);
    EXPECT_EQ(game->m_pScene, nullptr);
    // Without a scene the level step fails.
    EXPECT_EQ(game->LoadGame(false, 9), Game::kLoadErrorLevel);
}

// The first argument of the network is a bit mask of the active players: 0x1 is one player and a
// lost link, 0x5 is players 0 and 2, and 0x0 is nobody, which is not reported either.
TEST_F(RaceLoadingTest, OnePlayerLeftAtTheLastStepIsALostLink)
{
    struct Case
    {
        unsigned active;
        int error;
    };
    for (const Case c : {Case{0x1u, 1}, Case{0x5u, 0}, Case{0x0u, 0}})
    {
        SCOPED_TRACE(c.active);
        scenetest::RecordingNetwork net(c.active, 0, true);
        game->m_pNetworkManager = &net; // not the Game's: taken back below
        game->m_pScene = new Scene();
        // The step still succeeds and marks the race as loaded; the lost link is passed on through
        // the scene's error field, not through the return value.
        EXPECT_EQ(game->LoadGame(false, Game::kLoadGameSteps - 1), 0);
        EXPECT_EQ(game->m_bRaceLoaded, 1);
        EXPECT_EQ(game->m_pScene->m_nNetworkError, c.error);
        delete game->m_pScene;
        // The game must not keep a pointer to the deleted scene, as the next case and the
        // tear-down still use the game.
        game->m_pScene = nullptr;
        game->m_pNetworkManager = nullptr;
    }
}

// Index 3 is a real slot, so that slot alone goes from profile 6 to 0. Indexes 12, -1 and 15 match
// no slot: the step returns 0 and every profile must still be 6.
TEST_F(RaceLoadingTest, ALocalPlayerIndexOutsideTheSetUpsIsRefused)
{
    for (int local : {3, 12, -1, 15})
    {
        SCOPED_TRACE(local);
        scenetest::RecordingNetwork net(0x1u, local, false);
        game->m_pNetworkManager = &net;
        for (CarSetup& setup : game->m_carSetups)
            setup.m_nAIProfile = 6;
        EXPECT_EQ(game->LoadGame(false, 5), 0);
        for (int s = 0; s < kCarSetupSlots; ++s)
            EXPECT_EQ(game->m_carSetups[s].m_nAIProfile, s == local ? 0 : 6) << s;
        game->m_pNetworkManager = nullptr;
    }
}

// --- the race loader ---

class RaceLoaderTest : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the check is
        // needed before the managers and tracks are used.
        if (HasFatalFailure())
            return;
        g_pTrackManager->m_tracks[0].m_nSecondValue = 2500; // the track's length in metres
        g_pEventManager = new EventManager();
        g_pEventManager->m_events.resize(1);
        g_pMissionManager = new MissionManager();
        g_pMissionManager->m_missions.resize(1);
        g_pMissionManager->m_nActiveMission = 0;
        // The first string is shown as the race type and the second as the objective, for the
        // event here and for the mission below.
        g_pEventManager->m_events[0].m_pTexts = Pack({u"Sprint", u"Win it"});
        g_pMissionManager->m_missions[0].m_pTexts = Pack({u"Test", u"Stop in the box"});
    }

    static std::unique_ptr<StringPack> Pack(const std::vector<std::u16string>& strings)
    {
        return testsupport::LoadedTexts(strings);
    }

    // Null while any other state is on top. Field uses the result directly, so it may only be
    // called with the loader current.
    GS_LoadGame* Loader() { return dynamic_cast<GS_LoadGame*>(Current()); }
    std::string Field(const std::string& mode, const std::string& path)
    {
        // The clip name is built from the mode: "QuickRace" and ".txtRaceType.field" give
        // "_root.loadingMenu.modeQuickRace.txtRaceType.field".
        return Text(&Loader()->LoadingScreen(), ("_root.loadingMenu.mode" + mode + path).c_str());
    }
};

TEST_F(RaceLoaderTest, TheLoadingScreenShowsTheRaceOfItsMode)
{
    const std::string track = UTF16ToUTF8(g_pTrackManager->m_tracks[0].m_pTexts->GetString(0));
    // The end of the test expects empty track name fields, which would prove nothing if the
    // track's own name were empty.
    ASSERT_FALSE(track.empty());
    LapTime reverseBest;
    // 65230 ms is 1 minute and 5.23 seconds, shown as "1:05.23". The time is stored for the
    // reverse direction and race class 2, so variants 2 and 3 show it while 0 and 1 show dashes.
    reverseBest.m_nTime = 65230;
    g_pProfileManager->SetPersonalBestTime(0, 1, 2, &reverseBest);
    game->m_nRaceClass = 2;

    struct Case
    {
        int mode;
        bool event;
        int variant;
        const char* raceMode;
        std::string raceType;
        std::string objective;
        std::string opponents; // "" where the mode shows none
        std::string best;
    };
    // Outside events and licences the objective's id is 4 above the race type's, and mode 4 shares
    // the texts of mode 3. An active event replaces both texts with its own, a licence test with
    // its mission's. The licence screen also leaves opponents, laps and best time empty, but still
    // shows the track and its length.
    const Case cases[] = {
        {0, false, 0, "QuickRace", TextOf(67662), TextOf(67666), "2", "--:--.--"},
        {2, false, 2, "QuickRace", TextOf(67664), TextOf(67668), "2", "1:05.23"},
        {3, false, 1, "QuickRace", TextOf(67665), TextOf(67669), "2", "--:--.--"},
        {4, false, 3, "TimeAttack", TextOf(67665), TextOf(67669), "2", "1:05.23"},
        {1, true, 0, "Events", "Sprint", "Win it", "2", "--:--.--"},
        {5, false, 0, "Licences", "Test", "Stop in the box", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raceMode + std::to_string(c.mode));
        game->m_nGameMode = c.mode;
        game->m_nTrackVariant = c.variant;
        g_pEventManager->m_nActiveEvent = c.event ? 0 : -1;
        game->m_nTouched = 0; // the loader waits on its screen
        // No frame is run before the checks, so the movie must be filled by the time PushState
        // returns.
        game->PushState(new GS_LoadGame(0));
        ASSERT_NE(Loader(), nullptr);
        RenderFX* screen = &Loader()->LoadingScreen();
        EXPECT_EQ(Member(screen, "_root", "RaceMode"), c.raceMode);
        EXPECT_EQ(Text(screen, "_root.loadingMenu.loadingMC.txtLoading"), TextOf(67587));
        const std::string mode = c.raceMode;
        EXPECT_EQ(Field(mode, ".txtRaceType.field"), c.raceType);
        EXPECT_EQ(Field(mode, ".txtObjective.fieldTitle"), TextOf(67742));
        EXPECT_EQ(Field(mode, ".txtObjective.field"), c.objective);
        EXPECT_EQ(Field(mode, ".txtTrackName.field"), track);
        EXPECT_EQ(Field(mode, ".txtTrackLenght.fieldText"), TextOf(67739));
        // 2500 metres are shown as kilometres with three decimals, followed by the unit's text.
        EXPECT_EQ(Field(mode, ".txtTrackLenght.field"), "2.500 " + TextOf(67750));
        EXPECT_EQ(Field(mode, ".txtTrackOpponents.field"), c.opponents);
        EXPECT_EQ(Field(mode, ".txtTrackLaps.field"), c.opponents.empty() ? "" : "1");
        EXPECT_EQ(Field(mode, ".txtTrackBestTimes.field01"), c.best);
        EXPECT_EQ(Field(mode, ".txtTrackBestTimes.fieldPersonnalText"), c.best.empty() ? "" : TextOf(67737));
        // Removes this case's loader, so the next case starts with an empty stack and a new movie.
        game->ClearStateStack();
    }

    // Another mode shows the general tips only.
    game->m_nGameMode = 6;
    game->PushState(new GS_LoadGame(0));
    EXPECT_EQ(Member(&Loader()->LoadingScreen(), "_root", "RaceMode"), "GeneralTips");
    for (const std::string& mode : {"QuickRace", "Licences", "Events", "TimeAttack"})
        EXPECT_EQ(Field(mode, ".txtTrackName.field"), "") << mode;
    game->ClearStateStack();
}

TEST_F(RaceLoaderTest, AFailedStepReturnsToTheFrontEndLoader)
{
    // A level record that cannot be read: step 9 fails.
    race = std::make_unique<scenetest::DemoRace>(*game, *folders, 3, 1, std::vector<uint8_t>{1, 2, 3});
    game->PushState(new GS_LoadGame(0));
    // Stops as soon as the front-end loader is on top; the limit of 12 frames keeps a loader that
    // never fails from hanging the test.
    for (int f = 0; f < 12 && dynamic_cast<GS_LoadMainMenu*>(Current()) == nullptr; ++f)
        Frame(kLoaderFrame);
    EXPECT_NE(dynamic_cast<GS_LoadMainMenu*>(Current()), nullptr);
    // The front-end loader takes the place of the race loader, which does not stay below it on the
    // stack.
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_TRUE(log->Contains(nullptr, "Race loading failed at step 9: -210"));
    // A step is logged under this text only once it has succeeded, so the failed one appears in
    // the error line alone.
    EXPECT_FALSE(log->Contains(nullptr, "Load Game State = 9"));
}

TEST_F(RaceLoaderTest, TheRestartRebuildsTheRaceOnceAndWaitsForATouch)
{
    game->PushState(new GS_LoadGame(0));
    for (int f = 0; f < 20 && !CurrentIs(STATE_KIND_RACE); ++f)
        Frame(kLoaderFrame);
    ASSERT_TRUE(CurrentIs(STATE_KIND_RACE));
    Scene* scene = game->m_pScene;
    const int loadTime = scene->m_nLoadTime; // a restart keeps the level as it was loaded
    // Race state, timer and both HUD clips are set to the opposite of what a new race starts with,
    // so each check after the restart proves a change.
    scene->m_nRaceState = Scene::kStateRacing;
    scene->m_nStateTimer = 4000;
    game->m_pHudFX->SetVisible("HUD.btnTouchContinue", false);
    game->m_pHudFX->SetVisible("HUD.Gears", true);
    // The player's car has laid tyre marks.
    CarSceneObject* model = scene->m_carModels[scene->m_nPlayerCar];
    ASSERT_NE(model, nullptr);
    model->UpdateCarTireTrails(scene->GetPlayerCar(), 0.f, 0, 1);
    const CTrail* marks = model->GetTireTrail(2);
    ASSERT_NE(marks, nullptr);
    // Without points here, the count of 0 after the restart would hold even if nothing had been
    // cleared.
    EXPECT_GT(marks->GetPointCount(), 0);

    // With no touch noted, the loader stays on its screen after the rebuild and can be examined
    // there.
    game->m_nTouched = 0;
    // With these arguments the call does not end at the main menu: it puts the race loader on top
    // in its restart mode.
    game->quitToMainMenu(true, false);
    ASSERT_NE(Loader(), nullptr);
    EXPECT_TRUE(Loader()->IsRestart());
    // A single frame is enough, as the rebuild is the restarting loader's first step.
    Frame(kLoaderFrame);
    ASSERT_NE(game->m_pScene, nullptr);
    scene = game->m_pScene;
    EXPECT_EQ(scene->m_nLoadTime, loadTime); // rebuilt in place, not loaded again
    EXPECT_EQ(scene->m_nRaceState, Scene::kStateIntro);
    EXPECT_EQ(scene->m_nStateTimer, 0);
    EXPECT_TRUE(Visible(game->m_pHudFX, "HUD.btnTouchContinue"));
    EXPECT_FALSE(Visible(game->m_pHudFX, "HUD.Gears"));
    ASSERT_NE(scene->GetPlayerCar(), nullptr);
    EXPECT_EQ(scene->m_carModels[scene->m_nPlayerCar], model); // the models stay
    // The pointer taken before the restart may still be read because the model that owns the trail
    // was kept, as the line above checks.
    EXPECT_EQ(marks->GetPointCount(), 0);                      // without their marks

    // Waiting for the touch, the race is not rebuilt again.
    scene->GetPlayerCar()->m_nRaceTime = 12345;
    for (int f = 0; f < 3; ++f)
        Frame(kLoaderFrame);
    ASSERT_NE(Loader(), nullptr);
    EXPECT_EQ(scene->GetPlayerCar()->m_nRaceTime, 12345);
    // The touch is noticed in the next frame, which hands over to the race state with the level
    // still the one first loaded.
    game->m_nTouched = 2;
    Frame(kLoaderFrame);
    EXPECT_TRUE(CurrentIs(STATE_KIND_RACE));
    EXPECT_EQ(game->m_pScene->m_nLoadTime, loadTime);
}

} // namespace
