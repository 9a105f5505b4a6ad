// The promotion state with the real module over the demo promotion set: it
// loads to browsing, the back key leaves through the main-menu loader, and a
// restart after a long gap or a pause and resume each run a fresh controller.
#include "StartupFixture.h"

#include "app/AppShell.h"
#include "game/Game.h"
#include "game/cGS_XPR.h"
#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/pages/WhatsNewViewController.h"

#include "DemoPromotion.h"

#include <gtest/gtest.h>

#include <string>

using startuptest::StartupFixture;

namespace
{

constexpr int kBackKey = 4;

class PromotionModuleTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        cGS_XPR::SetModuleFactory(nullptr); // the real module
        WriteAssets();
        std::string error;
        ASSERT_TRUE(tools::WriteDemoPromotion(folders->Assets(), error)) << error;
        StartWithoutStates();
    }

    void Enter() { game->PushState(new cGS_XPR(game)); }

    static int ModuleState()
    {
        return cGS_XPR::xpr ? cGS_XPR::xpr->XPR_GetState() : xpr::cXPR::kStateFinished;
    }

    // Frames until the module browses (or max were run); returns the frames run.
    int FramesUntilBrowsing(int max)
    {
        for (int i = 0; i < max; ++i)
        {
            if (ModuleState() == xpr::cXPR::kStateBrowse)
                return i;
            Frame();
        }
        return max;
    }
};

TEST_F(PromotionModuleTest, TheModuleBrowsesAndTheBackKeyLeavesForTheMainMenu)
{
    Enter();
    EXPECT_EQ(ScreenName(), "XPR_SEC");
    ASSERT_LT(FramesUntilBrowsing(100), 100);
    EXPECT_EQ(xpr::s_xprInstance->m_selectedView, xpr::s_xprInstance->m_pageBS.get());

    EXPECT_EQ(getState(kBackKey), 0); // taps the page's back button
    Frame();                          // the page asks for the unloading
    Frame();
    EXPECT_TRUE(cGS_XPR::xpr && cGS_XPR::xpr->isXPR_Unloading());
    EXPECT_LT(FramesUntilKind(STATE_KIND_LOADER, 300), 300);
    EXPECT_EQ(cGS_XPR::xpr, nullptr);
    EXPECT_EQ(xpr::s_xprInstance, nullptr);
    EXPECT_LT(FramesUntilKind(STATE_KIND_MENU, 30), 30);
    EXPECT_EQ(ScreenName(), "MainMenu");
}

TEST_F(PromotionModuleTest, ARestartAndAResumeEachRunAFreshController)
{
    Enter();
    ASSERT_LT(FramesUntilBrowsing(100), 100);

    clock->Advance(6000); // a gap of 6 s between draws
    Frame();
    EXPECT_NE(ModuleState(), xpr::cXPR::kStateBrowse) << "a new run starts";
    EXPECT_LT(FramesUntilBrowsing(100), 100);

    game->Suspend();
    game->Resume();
    for (int i = 0; i < 6; ++i)
        Frame();
    ASSERT_NE(dynamic_cast<cGS_XPR*>(Current()), nullptr);
    EXPECT_LT(FramesUntilBrowsing(100), 100);
    EXPECT_EQ(game->StateCount(), 1);

    game->ClearStateStack(); // leaving another way frees the module too
    EXPECT_EQ(cGS_XPR::xpr, nullptr);
    EXPECT_EQ(xpr::s_xprInstance, nullptr);
}

} // namespace
