// The main-menu loader: step pacing, the entries that skip the first-start
// steps, the screens it builds, failures it reports and cancelled steps.
#include "StartupFixture.h"

#include "Menu/CarRenderingMenu.h"
#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "app/AppShell.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "game/cGS_XPR.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using startuptest::StartupFixture;

namespace
{

class MainMenuLoaderTest : public StartupFixture
{
protected:
    GS_LoadMainMenu* PushLoader(unsigned char withSplash)
    {
        auto* loader = new GS_LoadMainMenu(withSplash);
        game->PushState(loader);
        return loader;
    }
    void SetReturnMenu(const char* name)
    {
        std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "%s", name);
    }
};

TEST_F(MainMenuLoaderTest, AStepWaitsIn125MsSleepsUntil50MsHavePassed)
{
    WriteAssets();
    StartWithoutStates();
    GS_LoadMainMenu* loader = PushLoader(1);
    struct Case
    {
        uint32_t gap; // ms since the previous step
        unsigned slept;
    };
    const Case cases[] = {{30, 125}, {0, 0}, {1, 125}, {49, 125}, {50, 0}, {200, 0}};
    int step = 0;
    for (const Case& c : cases)
    {
        clock->Advance(c.gap);
        const unsigned before = clock->SleptMs();
        loader->Update(16);
        EXPECT_EQ(clock->SleptMs() - before, c.slept) << c.gap;
        EXPECT_EQ(loader->LastStepTime(), clock->Now()) << c.gap;
        EXPECT_EQ(loader->GetStepIndex(), ++step) << c.gap;
    }
}

TEST_F(MainMenuLoaderTest, AReturnFromARaceFreesTheSceneKeepsTheManagersAndOpensTheReturnMenu)
{
    WriteAssets();
    StartWithoutStates();
    LoadToFrontEnd();
    ProfileManager* profiles = g_pProfileManager;
    CarManager* cars = g_pCarManager;
    EventManager* events = g_pEventManager;

    game->ClearStateStack();
    game->m_pScene = new Scene();
    SetReturnMenu("QR_MainMenu");
    log->Clear();
    GS_LoadMainMenu* loader = PushLoader(0);
    EXPECT_FALSE(loader->IsFirstStart());
    EXPECT_LT(FramesUntilKind(STATE_KIND_MENU, 20), 20);

    EXPECT_EQ(game->m_pScene, nullptr);
    EXPECT_EQ(g_pProfileManager, profiles);
    EXPECT_EQ(g_pCarManager, cars);
    EXPECT_EQ(g_pEventManager, events);
    EXPECT_NE(dynamic_cast<GS_MenuFlash*>(Current()), nullptr);
    EXPECT_EQ(ScreenName(), "QR_MainMenu");
    EXPECT_TRUE(log->Contains("CORVANE", "Redddddddmmmmmmmmmmmmmmmmmmmmm Switch = 3"));
    EXPECT_TRUE(log->Contains("CORVANE", "Loadiing Finished"));
}

TEST_F(MainMenuLoaderTest, TheFrontEndHasItsFiftyFiveScreensOnTheirBases)
{
    WriteAssets();
    StartWithoutStates();
    LoadToFrontEnd();
    MenuFX* menu = game->m_pMainMenuFX;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetStateCount(), GS_LoadMainMenu::kMainMenuScreens);
    ASSERT_EQ(game->m_nMainMenuScreens, GS_LoadMainMenu::kMainMenuScreens);
    for (int i = 0; i < GS_LoadMainMenu::kMainMenuScreens; ++i)
    {
        MenuFXState* screen = game->m_mainMenuScreens[i];
        ASSERT_NE(screen, nullptr) << i;
        EXPECT_STREQ(screen->GetName(), GS_LoadMainMenu::ScreenName(i));
        EXPECT_EQ(menu->GetState(screen->GetName()), screen);
    }
    struct Case
    {
        const char* name;
        bool carRendering;
    };
    const Case cases[] = {{"MainMenu", false},          {"DeleteMenu", false}, {"QR_ModeMenu", true},
                          {"CarSelectionMenu", true},   {"TunningMenu", true}, {"LeaderboardsMenu", false},
                          {"AftermarketSubMenu", false}};
    for (const Case& c : cases)
    {
        MenuFXState* screen = menu->GetState(c.name);
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(dynamic_cast<CarRenderingMenu*>(screen) != nullptr, c.carRendering) << c.name;
    }
    EXPECT_EQ(GS_LoadMainMenu::ScreenName(GS_LoadMainMenu::kMainMenuScreens), nullptr);
    EXPECT_EQ(GS_LoadMainMenu::CreateScreen(-1), nullptr);
}

TEST_F(MainMenuLoaderTest, AfterThePromotionScreenTheMainMenuOpensWithoutTheSplash)
{
    WriteAssets();
    StartWithoutStates();
    SetReturnMenu("QR_MainMenu");
    cGS_XPR::from_state_xpr = 1;
    PushLoader(1);
    EXPECT_LT(FramesUntilKind(STATE_KIND_MENU, 20), 20);
    EXPECT_NE(dynamic_cast<GS_MenuFlash*>(Current()), nullptr);
    EXPECT_EQ(cGS_XPR::from_state_xpr, 0);
    EXPECT_STREQ(game->m_sReturnMenu, "MainMenu");
    EXPECT_EQ(ScreenName(), "MainMenu");
}

TEST_F(MainMenuLoaderTest, ACancelledStepDoesItsFirstPartOnlyAndPrintsNothing)
{
    WriteAssets();
    StartWithoutStates();
    GS_LoadMainMenu* loader = PushLoader(1);
    while (loader->GetStepIndex() < 7)
    {
        clock->Advance(50);
        loader->Update(16);
    }
    ASSERT_EQ(game->m_pMainMenuFX, nullptr);
    log->Clear();
    const bool cancel = true;
    loader->DoLoading(cancel);
    ASSERT_NE(game->m_pMainMenuFX, nullptr); // made, but nothing loaded into it
    EXPECT_STREQ(game->m_pMainMenuFX->GetPath(), "");
    EXPECT_FALSE(log->Contains("CORVANE", "Switch = 7"));
    EXPECT_FALSE(log->Contains("CORVANE", "KINDDxxxxxxxxxxxx"));
}

struct FailureCase
{
    const char* name;
    bool withLicences;
    bool withCar;
    int step;
    const char* reason;
};

class MainMenuLoaderFailureTest : public MainMenuLoaderTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MainMenuLoaderFailureTest, AFailedStartIsLoggedAndEndsInTheErrorState)
{
    const FailureCase& c = GetParam();
    WriteAssets(c.withLicences, c.withCar);
    StartWithoutStates();
    PushLoader(1);
    for (int i = 0; i <= GS_LoadMainMenu::kSteps && Current() != game->m_pErrorState; ++i)
        Frame();
    EXPECT_EQ(Current(), game->m_pErrorState);
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_TRUE(log->Contains("CORVANE", "Main menu loading failed at step " + std::to_string(c.step) + ": " +
                                             c.reason));
    // Nothing after the failed step ran.
    EXPECT_EQ(game->m_pMainMenuFX, nullptr);
    EXPECT_FALSE(log->Contains("CORVANE", "Switch = " + std::to_string(c.step)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuLoaderFailureTest,
    ::testing::Values(
        FailureCase{"NoLicenceTable", false, true, 4,
                    "the mission manager cannot be initialised (\"License.bin\" cannot be read)"},
        FailureCase{"NoCar", true, false, 5,
                    "the car catalogue (\".ba0\" archives) has no car to start with"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace

#include "DemoMenus.h"
#include "gameswf/character.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"

namespace
{

// The movie played by the SWF player: every clip the loaders and the title
// splash look up exists under its name.
TEST(DemoMenuMoviesTest, TheMoviesHoldEveryClipTheLoadersAndTheTitleLookUp)
{
    struct Case
    {
        std::vector<uint8_t> movie;
        std::vector<std::string> paths;
    };
    std::vector<std::string> frontEnd = {"txtClickToContinue", "txtRights", "MainMenu.btnQuickRace"};
    for (int i = 0; i < GS_LoadMainMenu::kMainMenuScreens; ++i)
        frontEnd.push_back(GS_LoadMainMenu::ScreenName(i));
    const Case cases[] = {
        {tools::DemoMainMenuMovie(), frontEnd},
        {tools::DemoLoadingMovie(),
         {"_root.loadingMenu.loadingMC.txtLoading", "_root.loadingMenu.modeGeneralTips.txtGeneralTips.field",
          "_root.loadingMenu.modeGeneralTips.mcTrackText.trackText"}},
        {tools::DemoRewardsMovie(), {"FirstEventsScreen", "secondEventsScreen", "ThirdEventsScreen"}},
    };
    for (const Case& c : cases)
    {
        gameswf::smart_ptr<gameswf::movie_definition> def =
            gameswf::create_movie_from_memory(c.movie.data(), c.movie.size());
        ASSERT_TRUE(def);
        gameswf::smart_ptr<gameswf::root> root = new gameswf::root(def.get_ptr());
        root->advance(0.f, false); // the first frame places the clips
        for (const std::string& path : c.paths)
            EXPECT_NE(root->find_target(path.c_str()), nullptr) << path;
        EXPECT_EQ(root->find_target("NoSuchMenu"), nullptr);
    }
}

// Each family of the demo front end writes its own screens: every screen the
// loader registers stands once on the root, so that a clip path names one.
TEST(DemoMenuMoviesTest, TheFrontEndWritesEveryLoaderScreenOnce)
{
    const tools::ScreenMovie movie = tools::DemoFrontEndMovie();
    for (int i = 0; i < GS_LoadMainMenu::kMainMenuScreens; ++i)
    {
        const std::string name = GS_LoadMainMenu::ScreenName(i);
        const auto count = std::count_if(movie.root.children.begin(), movie.root.children.end(),
                                         [&](const tools::ScreenClip& c) { return c.name == name; });
        EXPECT_EQ(count, 1) << name;
    }
}

} // namespace
