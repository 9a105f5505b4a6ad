// The promotion state with a scripted module in place of the real one: its
// steps, the way back through the main-menu loader, the restart after a long
// gap, a resume, and touches handed over on the game thread.
#include "StartupFixture.h"

#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "game/cGS_XPR.h"
#include "promotion/src/XPRAD.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using startuptest::StartupFixture;

namespace
{

// Counts the modules and what was asked of them; each finishes after
// s_framesToRun steps.
class ScriptedModule : public XPRAD
{
public:
    static int s_made;
    static int s_live;
    static int s_framesToRun;
    static std::vector<std::string> s_calls;

    ScriptedModule()
    {
        ++s_made;
        ++s_live;
    }
    ~ScriptedModule() override { --s_live; }

    void XPR_init(const char*, const char*, int h, int w) override
    {
        s_calls.push_back("init " + std::to_string(h) + " " + std::to_string(w));
    }
    void XPR_enter(int language) override { s_calls.push_back("enter " + std::to_string(language)); }
    int XPR_update() override
    {
        s_calls.push_back("update");
        return ++m_steps < s_framesToRun ? 1 : 0;
    }
    void XPR_draw() override { s_calls.push_back("draw"); }
    void XPR_deInit() override { s_calls.push_back("deInit"); }
    void XPR_release() override { s_calls.push_back("release"); }
    void XPR_touchPressed(int, int x, int y, int) override { Touch("press", x, y); }
    void XPR_touchMoved(int, int x, int y) override { Touch("move", x, y); }
    void XPR_touchReleased(int, int x, int y) override { Touch("release", x, y); }

    static XPRAD* Make() { return new ScriptedModule(); }
    static int Count(const std::string& call)
    {
        int n = 0;
        for (const std::string& c : s_calls)
            n += c == call ? 1 : 0;
        return n;
    }

private:
    void Touch(const char* what, int x, int y)
    {
        s_calls.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y) + " on " +
                          (std::this_thread::get_id() == s_gameThread ? "game" : "other"));
    }

public:
    static std::thread::id s_gameThread;

private:
    int m_steps = 0;
};

int ScriptedModule::s_made = 0;
int ScriptedModule::s_live = 0;
int ScriptedModule::s_framesToRun = 1;
std::vector<std::string> ScriptedModule::s_calls;
std::thread::id ScriptedModule::s_gameThread;

class PromotionStateTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        ScriptedModule::s_made = 0;
        ScriptedModule::s_live = 0;
        ScriptedModule::s_calls.clear();
        ScriptedModule::s_gameThread = std::this_thread::get_id();
        cGS_XPR::SetModuleFactory(&ScriptedModule::Make);
        WriteAssets();
        StartWithoutStates();
    }

    cGS_XPR* Enter(int framesToRun)
    {
        ScriptedModule::s_framesToRun = framesToRun;
        auto* xpr = new cGS_XPR(game);
        game->PushState(xpr);
        return xpr;
    }
};

TEST_F(PromotionStateTest, AModuleThatFinishesAfterThreeStepsLeavesThroughTheMainMenuLoader)
{
    game->m_pMainMenuFX = new MenuFX();
    cGS_XPR* xpr = Enter(3);
    EXPECT_TRUE(cGS_XPR::state_xpr.load());
    EXPECT_EQ(ScreenName(), "XPR_SEC");
    EXPECT_EQ(ScriptedModule::s_calls.front(),
              "init " + std::to_string(OS_SCREEN_H) + " " + std::to_string(OS_SCREEN_W));

    Frame(); // the first update frees the front end
    EXPECT_EQ(game->m_pMainMenuFX, nullptr);
    ASSERT_EQ(Current(), xpr);
    Frame();
    ASSERT_EQ(Current(), xpr);
    Frame(); // the third step reports the end
    EXPECT_EQ(ScriptedModule::Count("update"), 3);
    EXPECT_EQ(ScriptedModule::Count("draw"), 2); // the last frame changed state and drew nothing
    EXPECT_EQ(ScriptedModule::Count("deInit"), 1);
    EXPECT_EQ(ScriptedModule::Count("release"), 1);
    EXPECT_EQ(ScriptedModule::s_live, 0);
    EXPECT_EQ(cGS_XPR::xpr, nullptr);
    EXPECT_FALSE(cGS_XPR::state_xpr.load());
    ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER));

    EXPECT_LT(FramesUntilKind(STATE_KIND_MENU, 20), 20);
    EXPECT_NE(dynamic_cast<GS_MenuFlash*>(Current()), nullptr);
    EXPECT_EQ(ScreenName(), "MainMenu");
    EXPECT_EQ(cGS_XPR::from_state_xpr, 0);
}

TEST_F(PromotionStateTest, AGapOfMoreThanFiveSecondsBetweenDrawsRestartsTheModuleInPlaceOfTheLiveOne)
{
    cGS_XPR* xpr = Enter(1000);
    Frame();
    clock->Advance(5000); // 5 s: the same module
    xpr->Render();
    EXPECT_EQ(ScriptedModule::s_made, 1);
    clock->Advance(6000);
    xpr->Render();
    EXPECT_EQ(ScriptedModule::s_made, 2);
    EXPECT_EQ(ScriptedModule::s_live, 1);
    EXPECT_EQ(ScriptedModule::Count("deInit"), 1);
    EXPECT_EQ(ScriptedModule::Count("enter 0"), 2);
    EXPECT_EQ(cGS_XPR::xpr != nullptr, true);
}

TEST_F(PromotionStateTest, AResumeReplacesTheStateWithAFreshOneAndFreesTheOldModule)
{
    Enter(1000);
    Frame();
    game->Suspend();
    game->Resume();
    ASSERT_TRUE(CurrentIs(STATE_KIND_RESUME));
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_NE(dynamic_cast<cGS_XPR*>(Current()), nullptr);
    EXPECT_EQ(ScriptedModule::s_made, 2);
    EXPECT_EQ(ScriptedModule::s_live, 1);
    EXPECT_TRUE(cGS_XPR::state_xpr.load());

    game->ClearStateStack(); // leaving another way frees the module too
    EXPECT_EQ(ScriptedModule::s_live, 0);
    EXPECT_FALSE(cGS_XPR::state_xpr.load());
}

TEST_F(PromotionStateTest, TouchesFromTheInputThreadReachTheModuleOnTheGameThread)
{
    Enter(1000);
    Frame();
    OS_SCREEN_H = 480;
    std::thread input(
        []
        {
            appOnTouch(1, 100, 40, 0);
            appOnTouch(2, 110, 50, 0);
            appOnTouch(0, 120, 60, 0);
        });
    input.join();
    EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 0); // not for the game's touch queue
    EXPECT_EQ(cGS_XPR::QueuedTouchCount(), 3);
    EXPECT_EQ(ScriptedModule::Count("press 440 100 on game"), 0);
    Frame();
    EXPECT_EQ(cGS_XPR::QueuedTouchCount(), 0);
    EXPECT_EQ(ScriptedModule::Count("press 440 100 on game"), 1);
    EXPECT_EQ(ScriptedModule::Count("move 430 110 on game"), 1);
    EXPECT_EQ(ScriptedModule::Count("release 420 120 on game"), 1);
}

} // namespace
