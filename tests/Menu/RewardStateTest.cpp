// The reward state and the three reward screens over the demo data's reward
// movie and a small career (no GL context): the prizes paid into the profile,
// the prize car it builds byte for byte and hands to the car screen, the clips
// it fills, shows and animates per career result and licence state; the
// screens' return mapping, turntable and unlocked tracks; and leaving, which
// always waits for the frame's delayed action.
#include "Menu/AbstractMenu.h"
#include "Menu/CarRenderingMenu.h"
#include "Menu/GS_RewardFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/rewards/FirstRewardScreen.h"
#include "Menu/rewards/SecondRewardScreen.h"
#include "Menu/rewards/TrackRewardScreen.h"
#include "frontend/DemoRewardScreens.h"

#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "career/CareerWorld.h"
#include "career/StringPack.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "game/Random.h"
#include "gameswf/as_value.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "support/TextTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* kScreens[] = {"FirstEventsScreen", "secondEventsScreen", "ThirdEventsScreen"};

class RewardStateTest : public careertest::CareerWorld
{
protected:
    static constexpr int kPrizeCarId = 70;
    static constexpr int kGoldCarId = 71;
    static constexpr int kPrizeColours = 5;

    void SetUp() override
    {
        CareerWorld::SetUp();
        CTouchScreen::Reset();
        folders->WriteAsset("RewardsMenu.swf", tools::WriteScreenMovie(tools::DemoRewardScreensMovie()));
        MenuFX* movie = new MenuFX(); // the Game frees it with the screens
        game->m_pRewardFX = movie;
        movie->Load(folders->AssetPath("RewardsMenu.swf").c_str(), nullptr);
        ASSERT_NE(movie->GetRoot(), nullptr);
        movie->Update(0, false);
        game->SetMenuViewport(movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
        game->m_nRewardScreens = 3;
        game->m_rewardScreens = new MenuFXState*[3]{new FirstRewardScreen(kScreens[0]),
                                                    new SecondRewardScreen(kScreens[1]),
                                                    new TrackRewardScreen(kScreens[2])};
        movie->RegisterStates(game->m_rewardScreens, 3);
        movie->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
        AddCar(1, 0);
        prizeCar = AddCar(kPrizeCarId, 1, kPrizeColours);
        goldCar = AddCar(kGoldCarId, 3, 3);
        CreateProfile(CarSetup());
    }
    void TearDown() override
    {
        game->ClearStateStack();
        CarRenderingMenu::DeleteAllCars();
        CarRenderingMenu::s_CarSetupsToLoad = CarRenderingMenu::EmptySetup();
        CarRenderingMenu::s_CarNeedsLoading = false;
        CarRenderingMenu::s_gs_car_angle = 0.f;
        CarRenderingMenu::s_gs_car_rotation_start = false;
        CarRenderingMenu::s_gs_car_rotation_delay = 0;
        CarRenderingMenu::m_fSpinSpeed = 0.f;
        AbstractMenu::m_nCrtTrackSelection = 3;
        AbstractMenu::m_nCtrCarIndex = 0;
        CTouchScreen::Reset();
        CareerWorld::TearDown();
    }

    // A career event with the given state and prizes, made active.
    void ActiveEvent(int state, int cash, int carId)
    {
        EventDesc e;
        e.m_desc[EventDesc::kLicenceClass] = 2;
        if (state >= 1 && state <= 12)
            e.m_desc[EventDesc::kEventPrizeBase - state] = cash;
        if (state >= 10 && state <= 12)
            e.m_desc[EventDesc::kCarPrizeBase - state] = carId;
        e.m_nState = state;
        events.m_events.push_back(std::move(e));
        events.m_nActiveEvent = static_cast<int>(events.m_events.size()) - 1;
    }
    // A won career event whose races were on `count` locked tracks ("Track
    // 1".."Track n"): its update unlocks them all, in order. The event stays
    // active, at first place.
    std::vector<int> WinUnlocking(int count)
    {
        EventDesc e;
        for (int i = 0; i < EventDesc::kLinkedEvents; ++i)
            e.m_desc[EventDesc::kFirstLinkedEvent + i] = -1;
        std::vector<int> unlocked;
        std::vector<SubEventResult> results(static_cast<size_t>(count));
        e.m_subEvents.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const int track = AddTrack(200 + i, TrackDesc::kLocked);
            const std::string name = "Track " + std::to_string(i + 1);
            tracks.m_tracks[static_cast<size_t>(track)].m_pTexts =
                testsupport::LoadedTexts({std::u16string(name.begin(), name.end())});
            unlocked.push_back(track);
            SubEventDesc& sub = e.m_subEvents[static_cast<size_t>(i)];
            sub.m_ints[SubEventDesc::kMissionId] = -1;
            sub.m_ints[SubEventDesc::kImposedCar] = -1;
            sub.m_ints[SubEventDesc::kTrackId] = 200 + i;
            results[static_cast<size_t>(i)].m_nResult = 12;
        }
        events.m_events.push_back(std::move(e));
        events.m_subEventResults.push_back(results);
        events.m_nActiveEvent = static_cast<int>(events.m_events.size()) - 1;
        events.UpdateActiveEventState();
        EXPECT_EQ(events.GetNumberOfTrackunlocked(), count);
        return unlocked;
    }
    GS_RewardFlash* Run()
    {
        auto* state = new GS_RewardFlash();
        game->PushState(state);
        return state;
    }
    MenuFX& Movie() { return *game->m_pRewardFX; }
    template <typename Screen> Screen& ScreenOf(int i) { return *static_cast<Screen*>(game->m_rewardScreens[i]); }
    std::string Member(const char* name)
    {
        gameswf::as_value v;
        return Movie().GetRoot()->get_variable(name, &v) ? v.to_string().c_str() : "(none)";
    }
    std::string Text(const char* path)
    {
        const char* t = Movie().GetText(path);
        return t ? t : "(none)";
    }
    bool Visible(const char* path) { return Movie().Find(path)->get_visible(); }
    int PrizesFrame()
    {
        return Movie().Find("FirstEventsScreen.screen_events.Prizes")->to_sprite()->get_current_frame();
    }
    int LabelFrame(const char* label)
    {
        int frame = -1;
        Movie().Find("FirstEventsScreen.screen_events.Prizes")->to_sprite()->get_labeled_frame(label, &frame);
        return frame;
    }
    int Cars() { return static_cast<int>(profiles->GetProfileData()->m_cars.size()); }
    const CarSetup& LastCar() { return profiles->GetProfileData()->m_cars.back(); }
    std::vector<int> Queued() const
    {
        std::vector<int> out;
        for (int i = 0; i < game->m_nDelayedActions; ++i)
            out.push_back(game->m_delayedActions[i].type);
        return out;
    }
    // The queued actions carried out by the top state, as the next frame does.
    void RunQueued()
    {
        const std::vector<int> queued = Queued();
        game->m_nDelayedActions = 0;
        for (int type : queued)
            game->CurrentState()->DoAction(type, 0);
    }
    // A tap on the middle of a shown clip through the state's touch handlers,
    // then frames of the movie until its click has been delivered.
    void Tap(GS_RewardFlash* state, const char* path)
    {
        gameswf::character* clip = Movie().Find(path);
        ASSERT_NE(clip, nullptr) << path;
        gameswf::rect b;
        AbstractMenu::GetBounds(clip, &b);
        CTouchScreen::s_tMouseX = static_cast<short>((b.m_x_min + b.m_x_max) / 40.f);
        CTouchScreen::s_tMouseY = static_cast<short>((b.m_y_min + b.m_y_max) / 40.f);
        CTouchScreen::s_pMouse = 7;
        state->ProcessOnMouseButtonDown();
        state->ProcessOnMouseButtonUp();
        for (int i = 0; i < 4 && game->CurrentState() == state; ++i)
            state->Update(50);
    }

    int prizeCar = -1, goldCar = -1;
};

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t v)
{
    std::memcpy(bytes.data() + at, &v, sizeof(v));
}

TEST_F(RewardStateTest, CareerPodiumPaysCashAndAPrizeCar)
{
    ActiveEvent(11, 5000, kPrizeCarId);
    const int money = profiles->GetMoney();
    GS_RewardFlash* state = Run();
    EXPECT_EQ(Movie().GetCurrentState()->GetName(), std::string("FirstEventsScreen"));
    EXPECT_EQ(profiles->GetMoney(), money + 5000);
    ASSERT_EQ(Cars(), 2);
    const CarSetup& car = LastCar();
    EXPECT_EQ(car.m_nCarIndex, prizeCar);
    EXPECT_GE(car.m_nColorIndex, 0);
    EXPECT_LT(car.m_nColorIndex, kPrizeColours);
    EXPECT_EQ(car.m_color.rgb[0][0], 0x10 * (car.m_nColorIndex + 1)); // 0x100000 * (c + 1)
    EXPECT_EQ(car.m_color.rgb[2][0], 137);
    for (int g = 0; g < kPartGroups; ++g)
        EXPECT_EQ(car.m_partWords[g], 0x10 + g);
    EXPECT_EQ(car.m_nTorque, -1);
    EXPECT_EQ(car.m_nTuningA, 100);
    EXPECT_EQ(Member("isCarWon"), "True");
    EXPECT_EQ(Member("isTrackWon"), "False");
    EXPECT_TRUE(Visible("FirstEventsScreen.screen_events.txtPrizeTitle"));
    EXPECT_TRUE(Visible("FirstEventsScreen.screen_events.txtCongrats"));
    EXPECT_EQ(PrizesFrame(), LabelFrame("SilverCup"));

    // The car screen's preview is asked for the prize, as it was given (it
    // cannot load it here, without an object library).
    const CarSetup& shown = CarRenderingMenu::s_CarSetupsToLoad;
    EXPECT_EQ(shown.m_nCarIndex, prizeCar);
    EXPECT_EQ(shown.m_nColorIndex, car.m_nColorIndex);
    EXPECT_EQ(std::memcmp(shown.m_color.rgb, car.m_color.rgb, sizeof(shown.m_color.rgb)), 0);
    EXPECT_EQ(state->GetPrizeCar().m_nCarIndex, prizeCar);
    EXPECT_EQ(AbstractMenu::m_nCtrCarIndex, prizeCar);
    EXPECT_EQ(ScreenOf<SecondRewardScreen>(1).GetStockColors(), kPrizeColours);
}

TEST_F(RewardStateTest, PrizeCarIsTheRecordOfItsTableByteForByte)
{
    for (unsigned seed : {1u, 77u, 4242u, 65535u})
    {
        SCOPED_TRACE(seed);
        setRand(seed);
        const int colour = getRand(0, kPrizeColours - 1);
        setRand(seed);
        CarSetup built;
        GS_RewardFlash::BuildPrizeCar(prizeCar, &built);

        std::vector<uint8_t> expected(sizeof(CarSetup), 0);
        PutInt(expected, 0, -1);
        PutInt(expected, 40, prizeCar);
        PutInt(expected, 44, colour);
        const uint8_t triplets[9] = {static_cast<uint8_t>(0x10 * (colour + 1)), 0, 0, 0,
                                     static_cast<uint8_t>(colour + 1),          0, 137, 171, 183};
        std::memcpy(expected.data() + 48, triplets, sizeof(triplets));
        for (int g = 0; g < kPartGroups; ++g)
            PutInt(expected, 60 + 4 * static_cast<size_t>(g), 0x10 + g);
        for (size_t at : {100u, 104u, 108u})
            PutInt(expected, at, -1);
        PutInt(expected, 116, 100);
        PutInt(expected, 120, 100);
        std::vector<uint8_t> bytes(sizeof(CarSetup));
        std::memcpy(bytes.data(), static_cast<const void*>(&built), sizeof(CarSetup));
        EXPECT_EQ(bytes, expected);
        EXPECT_LT(built.m_nColorIndex, kPrizeColours); // one of the car's own colours
    }
}

TEST_F(RewardStateTest, APrizeCarMissingFromTheCatalogueAwardsNothing)
{
    ActiveEvent(12, 300, 999);
    Run();
    EXPECT_EQ(Cars(), 1);
    EXPECT_EQ(Member("isCarWon"), "False");
    EXPECT_TRUE(FailedCheck());
    EXPECT_EQ(Text("secondEventsScreen.screen_award.txtPrizeTitle"), "");
    EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, -1); // no preview asked for
}

TEST_F(RewardStateTest, ResultsAndTheirCups)
{
    struct Case
    {
        int state;
        const char* cup;
        bool congrats;
        bool failedCheck;
    };
    const Case cases[] = {
        {12, "GoldCup", true, false}, {10, "BronzeCup", true, false}, {9, "Others", false, false},
        {1, "Others", false, false},  {0, "Others", false, true},     {14, "GoldCup", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        log->Clear();
        ActiveEvent(c.state, 100, -1);
        Run();
        EXPECT_EQ(PrizesFrame(), LabelFrame(c.cup));
        EXPECT_EQ(Visible("FirstEventsScreen.screen_events.txtCongrats"), c.congrats);
        EXPECT_EQ(Member("isCarWon"), "False");
        EXPECT_EQ(FailedCheck(), c.failedCheck);
        game->ClearStateStack();
        Movie().PopAll();
    }
}

TEST_F(RewardStateTest, PassedLicenceGivesItsCarByTheLicenceState)
{
    struct Case
    {
        int medal; // of the licence's one test; -1: a licence without tests (gold)
        int carIndex;
    };
    missions.m_licenses[1].m_nPrizeCar = kPrizeCarId;
    missions.m_licenses[1].m_nGoldPrizeCar = kGoldCarId;
    missions.m_licenses[1].m_nValue = 2500;
    const Case cases[] = {{-1, goldCar}, {3, goldCar}, {2, prizeCar}, {1, prizeCar}, {0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.medal);
        missions.m_licenses[1].m_nTestCount = c.medal < 0 ? 0 : 1;
        if (c.medal >= 0)
            profiles->SetLicenseMissionState(1, 0, c.medal);
        missions.m_nActiveLicense = 1;
        missions.m_bMissionPassed = 1;
        const int money = profiles->GetMoney();
        const int cars = Cars();
        Run();
        EXPECT_EQ(profiles->GetMoney(), money + 2500);
        EXPECT_EQ(missions.m_bMissionPassed, 0);
        EXPECT_EQ(PrizesFrame(), LabelFrame("LicenseB"));
        EXPECT_FALSE(Visible("FirstEventsScreen.screen_events.txtPrizeTitle"));
        EXPECT_TRUE(Visible("FirstEventsScreen.screen_events.txtCongrats"));
        if (c.carIndex < 0)
        {
            EXPECT_EQ(Cars(), cars);
            EXPECT_EQ(Member("isCarWon"), "False");
        }
        else
        {
            ASSERT_EQ(Cars(), cars + 1);
            EXPECT_EQ(LastCar().m_nCarIndex, c.carIndex);
            EXPECT_EQ(Member("isCarWon"), "True");
            EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, c.carIndex);
        }
        game->ClearStateStack();
        Movie().PopAll();
    }
}

TEST_F(RewardStateTest, NeitherEventNorLicenceLeavesOnTheNextFrame)
{
    GS_RewardFlash* state = Run();
    EXPECT_TRUE(FailedCheck());
    EXPECT_EQ(Cars(), 1);
    EXPECT_EQ(Member("isCarWon"), "(none)");
    // The state is still there when its Create has returned; the leave waits.
    EXPECT_EQ(game->CurrentState(), state);
    EXPECT_EQ(Queued(), std::vector<int>{GS_RewardFlash::kActionLeave});
    RunQueued();
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_NE(dynamic_cast<GS_LoadMainMenu*>(game->CurrentState()), nullptr);
}

// --- the screens ---

TEST_F(RewardStateTest, PrizeScreenMapsTheReturnMenuOnceAndStartsTheTurntable)
{
    const struct
    {
        const char* from;
        const char* to;
    } cases[] = {
        {"SubEventsMenu", "EventsMenu"},
        {"LicenseMenu", "CareerMapMenu"},
        {"EventsMenu", "EventsMenu"},
        {"QR_MainMenu", "QR_MainMenu"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        std::snprintf(game->m_sReturnMenu, sizeof game->m_sReturnMenu, "%s", c.from);
        CarRenderingMenu::s_gs_car_angle = 1.f;
        CarRenderingMenu::s_gs_car_rotation_start = false;
        Movie().PushMenu("FirstEventsScreen");
        EXPECT_STREQ(game->m_sReturnMenu, c.to);
        EXPECT_FLOAT_EQ(CarRenderingMenu::s_gs_car_angle, 3.926991f);
        EXPECT_TRUE(CarRenderingMenu::s_gs_car_rotation_start);
        EXPECT_EQ(game->m_bCarPreviewActive, 1);
        // On to the car screen and off it: the mapping is not done again.
        Movie().SwitchMenu("secondEventsScreen");
        EXPECT_STREQ(game->m_sReturnMenu, c.to);
        EXPECT_EQ(game->m_bCarPreviewActive, 1);
        Movie().PopAll();
        EXPECT_EQ(game->m_bCarPreviewActive, 0);
    }
}

TEST_F(RewardStateTest, CarScreenTurntableStaysInAFullTurnAndKeepsTurning)
{
    Movie().PushMenu("secondEventsScreen");
    SecondRewardScreen& screen = ScreenOf<SecondRewardScreen>(1);
    EXPECT_FLOAT_EQ(CarRenderingMenu::s_gs_car_angle, 3.926991f);
    struct Case
    {
        float angle;
        float spin; // rad per frame left by a drag
        int delay;  // ms
        int dt;     // ms
        float expected;
    };
    const float twoPi = 6.2831855f;
    const Case cases[] = {
        {1.f, 0.f, 0, 1000, 1.f + 0.2617994f},          // 15 degrees a second
        {6.2f, 0.f, 0, 1000, 6.2f + 0.2617994f - twoPi}, // past a full turn: wrapped
        {0.1f, -0.5f, 500, 0, 0.1f - 0.5f + twoPi},       // a leftward spin below 0
        {6.0f, 0.5f, 500, 0, 6.5f - twoPi},               // a rightward spin past the turn
        {2.f, -0.0000001f, 500, 100, 2.f},                // a spent spin stops, the delay runs
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CarRenderingMenu::s_gs_car_angle = c.angle;
        CarRenderingMenu::m_fSpinSpeed = c.spin;
        CarRenderingMenu::s_gs_car_rotation_delay = c.delay;
        game->m_nFrameTime = c.dt;
        screen.Update();
        EXPECT_NEAR(CarRenderingMenu::s_gs_car_angle, c.expected, 1e-4f);
        EXPECT_GE(CarRenderingMenu::s_gs_car_angle, 0.f);
        EXPECT_LT(CarRenderingMenu::s_gs_car_angle, twoPi);
    }
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_delay, 400);
    EXPECT_EQ(CarRenderingMenu::m_fSpinSpeed, 0.f);
    // Once the delay has run out it turns at 15 degrees a second again,
    // whatever the camera rail says.
    CarRenderingMenu::s_gs_car_rotation_rail = true;
    game->m_nFrameTime = 400;
    screen.Update();
    const float angle = CarRenderingMenu::s_gs_car_angle;
    game->m_nFrameTime = 2000;
    screen.Update();
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_angle, angle + 2.f * 0.2617994f, 1e-4f);
}

TEST_F(RewardStateTest, TrackScreenShowsEachUnlockedTrackThenLeavesOnTheFrame)
{
    for (int count : {0, 1, 3})
    {
        SCOPED_TRACE(count);
        tracks.m_tracks.clear();
        events.m_events.clear();
        events.m_subEventResults.clear();
        const std::vector<int> unlocked = WinUnlocking(count);
        GS_RewardFlash* state = Run();
        EXPECT_EQ(Member("isTrackWon"), count > 0 ? "True" : "False");
        game->m_nDelayedActions = 0;
        Movie().SwitchMenu("ThirdEventsScreen");
        TrackRewardScreen& screen = ScreenOf<TrackRewardScreen>(2);
        for (int shown = 0; shown < std::max(count, 1); ++shown)
        {
            const int track = count > 0 ? unlocked[static_cast<size_t>(shown)] : TrackRewardScreen::kNoTrack;
            EXPECT_EQ(screen.GetShownTrack(), track);
            EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, track);
            EXPECT_EQ(Text("ThirdEventsScreen.screen_award.txtPrizeTitle"),
                      count > 0 ? "Track " + std::to_string(shown + 1) : "");
            EXPECT_TRUE(Queued().empty());
            Tap(state, "ThirdEventsScreen.btnBackEvent");
        }
        // After the last track the leave is queued: the state under the touch
        // lives on until the frame carries it out.
        EXPECT_EQ(game->CurrentState(), state);
        EXPECT_EQ(Queued(), std::vector<int>{GS_RewardFlash::kActionLeave});
        RunQueued();
        EXPECT_NE(dynamic_cast<GS_LoadMainMenu*>(game->CurrentState()), nullptr);
        game->ClearStateStack();
        Movie().PopAll();
    }
}

TEST_F(RewardStateTest, TrackPictureFitsItsClipWithTheScreensAdjustment)
{
    using P = TrackRewardScreen::Placement;
    struct Case
    {
        float x, y, w, h; // clip, pixels
        int mw, mh;       // module
        int screen;
        P expected;
    };
    const Case cases[] = {
        // Wider than the picture's ratio: the height limits it, centred across
        // and moved by the screen's adjustment.
        {100, 50, 400, 100, 100, 50, 800, {100 + (400 - 200) / 2.f + 62, 50 - 18, 2.f - 0.11f}},
        {100, 50, 400, 100, 100, 50, 854, {100 + (400 - 200) / 2.f + 90, 50 - 30, 2.f - 0.16f}},
        {100, 50, 400, 100, 100, 50, 801, {100 + (400 - 200) / 2.f + 62, 50 - 18, 2.f - 0.11f}},
        // Taller: the width limits it, centred down, no adjustment.
        {100, 50, 200, 300, 100, 50, 854, {100, 50 + (300 - 100) / 2.f, 2.f}},
        // Nothing to paint.
        {100, 50, 200, 300, 0, 50, 800, {0, 0, 0}},
        {100, 50, 200, 300, 100, 0, 800, {0, 0, 0}},
        {100, 50, 0, 300, 100, 50, 800, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.screen);
        const P p = TrackRewardScreen::PlaceBackground(c.x, c.y, c.w, c.h, c.mw, c.mh, c.screen);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.scale, c.expected.scale);
    }
}

} // namespace
