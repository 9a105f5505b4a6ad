// The reward state over a generated reward movie and a small career: the
// prizes paid into the profile, the prize car it builds, the clips it fills,
// shows and animates, per career result and per licence state.
#include "Menu/AbstractMenu.h"
#include "Menu/GS_RewardFlash.h"
#include "Menu/MenuFX.h"
#include "ScreenMovieWriter.h"

#include "career/CareerWorld.h"
#include "game/Game.h"
#include "gameswf/as_value.h"
#include "gameswf/character.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

namespace
{

using tools::ScreenClip;

std::vector<uint8_t> RewardMovie()
{
    tools::ScreenMovie m;
    ScreenClip& events = m.Screen("FirstEventsScreen").Clip("screen_events");
    for (const char* field : {"txtCarClass", "txtEventTile", "txtPrizeTitle", "txtCongrats"})
        events.Text(field, 0, 0, "").visible = false;
    events.Clip("myMoney").Clip("moneyAnim").Text("txtCredits", 0, 0, "");
    events.Clip("money").Clip("moneyAnim").Text("txtCredits", 0, 0, "");
    events.Clip("Prizes").Labels(
        {"BronzeCup", "SilverCup", "GoldCup", "Others", "LicenseC", "LicenseB", "LicenseA", "LicenseS"});
    for (const char* screen : {"secondEventsScreen", "ThirdEventsScreen"})
    {
        ScreenClip& award = m.Screen(screen).Clip("screen_award");
        for (const char* field : {"txtCarClass", "txtEventTile", "txtPrizeTitle"})
            award.Text(field, 0, 0, "");
    }
    return tools::WriteScreenMovie(m);
}

class RewardStateTest : public careertest::CareerWorld
{
protected:
    static constexpr int kPrizeCarId = 70;
    static constexpr int kGoldCarId = 71;

    void SetUp() override
    {
        CareerWorld::SetUp();
        folders->WriteAsset("RewardsMenu.swf", RewardMovie());
        MenuFX* movie = new MenuFX();
        game->m_pRewardFX = movie;
        movie->Load(folders->AssetPath("RewardsMenu.swf").c_str(), nullptr);
        ASSERT_NE(movie->GetRoot(), nullptr);
        movie->Update(0, false);
        const char* const names[] = {"FirstEventsScreen", "secondEventsScreen", "ThirdEventsScreen"};
        game->m_nRewardScreens = 3;
        game->m_rewardScreens = new MenuFXState*[3];
        for (int i = 0; i < 3; ++i)
            game->m_rewardScreens[i] = new AbstractMenu(names[i]);
        movie->RegisterStates(game->m_rewardScreens, 3);
        AddCar(1, 0);
        prizeCar = AddCar(kPrizeCarId, 1, 5);
        goldCar = AddCar(kGoldCarId, 3, 3);
        CreateProfile(CarSetup());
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
    void Run()
    {
        GS_RewardFlash* state = new GS_RewardFlash();
        game->PushState(state);
    }
    std::string Member(const char* name)
    {
        gameswf::as_value v;
        return game->m_pRewardFX->GetRoot()->get_variable(name, &v) ? v.to_string().c_str() : "(none)";
    }
    bool Visible(const char* path) { return game->m_pRewardFX->Find(path)->get_visible(); }
    int PrizesFrame()
    {
        return game->m_pRewardFX->Find("FirstEventsScreen.screen_events.Prizes")
            ->to_sprite()
            ->get_current_frame();
    }
    int LabelFrame(const char* label)
    {
        int frame = -1;
        game->m_pRewardFX->Find("FirstEventsScreen.screen_events.Prizes")
            ->to_sprite()
            ->get_labeled_frame(label, &frame);
        return frame;
    }
    int Cars() { return static_cast<int>(profiles->GetProfileData()->m_cars.size()); }
    const CarSetup& LastCar() { return profiles->GetProfileData()->m_cars.back(); }

    int prizeCar = -1, goldCar = -1;
};

TEST_F(RewardStateTest, CareerPodiumPaysCashAndAPrizeCar)
{
    ActiveEvent(11, 5000, kPrizeCarId);
    const int money = profiles->GetMoney();
    Run();
    EXPECT_EQ(game->m_pRewardFX->GetCurrentState()->GetName(), std::string("FirstEventsScreen"));
    EXPECT_EQ(profiles->GetMoney(), money + 5000);
    ASSERT_EQ(Cars(), 2);
    const CarSetup& car = LastCar();
    EXPECT_EQ(car.m_nCarIndex, prizeCar);
    EXPECT_GE(car.m_nColorIndex, 0);
    EXPECT_LT(car.m_nColorIndex, 5);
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
    EXPECT_FALSE(FailedCheck());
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
        game->m_pRewardFX->PopAll();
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
        }
        game->ClearStateStack();
        game->m_pRewardFX->PopAll();
    }
}

TEST_F(RewardStateTest, NeitherEventNorLicenceLeavesAtOnce)
{
    Run();
    EXPECT_TRUE(FailedCheck());
    EXPECT_EQ(Cars(), 1);
    EXPECT_EQ(Member("isCarWon"), "(none)");
}

} // namespace
