// The start-up screens: the sequence from the host's first calls through the
// intro, the legal notice, the main-menu loader and the title splash to the
// front end, and the rules of the splash and the maker logo.
#include "NothrowAllocationFailure.h"
#include "StartupFixture.h"

#include "app/AppShell.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/CSingleton.h"
#include "game/GS_CVLogo.h"
#include "game/GS_Copyright.h"
#include "game/GS_LoadMainMenu.h"
#include "game/GS_Splash.h"
#include "game/GS_TrailerMovie.h"
#include "game/Game.h"
#include "sound/SoundManager.h"

#include "ScreenMovieWriter.h"

#include <jni.h>

#include <gtest/gtest.h>

extern "C"
{
    JNIEXPORT jint JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeInit(JNIEnv*, jclass,
                                                                                              jint);
    JNIEXPORT jint JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeRender(JNIEnv*,
                                                                                                jclass);
    JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameGLSurfaceView_nativeOnSize(JNIEnv*,
                                                                                                     jclass,
                                                                                                     jint,
                                                                                                     jint);
    JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameGLSurfaceView_nativeOnTouch(
        JNIEnv*, jclass, jint, jint, jint, jint);
}

using startuptest::StartupFixture;

namespace
{

class StartupScreensTest : public StartupFixture
{
protected:
    static constexpr int kTextX = 90; // stage pixels of the 480 x 320 title movie
    static constexpr int kClickY = 250;
    static constexpr int kRightsY = 290;
    static constexpr int kSomeGlyphs = 100; // pixels of a line of text

    // Red pixels (the texts' colour) of the 20-pixel band of a title line
    // (stage row y) in the last frame; the title picture is green, the clear
    // colour white.
    int TextPixels(int stageY) const
    {
        const int w = egl->Width(), h = egl->Height();
        int red = 0;
        for (int y = stageY * h / 320; y < (stageY + 20) * h / 320; ++y)
            for (int x = kTextX * w / 480; x < (kTextX + 300) * w / 480; ++x)
            {
                const uint32_t rgba = egl->PixelRGBA(x, h - 1 - y);
                red += (rgba >> 24) > 200 && ((rgba >> 16) & 0xFF) < 80 && ((rgba >> 8) & 0xFF) < 80 ? 1 : 0;
            }
        return red;
    }

    // One host render call ms after the previous one.
    void Render(uint32_t ms = 16)
    {
        clock->Advance(ms);
        Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeRender(nullptr, nullptr);
    }
    void Touch(int action, int x, int y)
    {
        Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameGLSurfaceView_nativeOnTouch(nullptr, nullptr, action,
                                                                                   x, y, 0);
    }
};

TEST_F(StartupScreensTest, TheHostSeesIntroNoticeLoaderTitleAndFrontEnd)
{
    WriteAssets();
    ASSERT_EQ(Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeInit(nullptr, nullptr, 0), 1);
    game = g_pMainGameClass;
    Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameGLSurfaceView_nativeOnSize(nullptr, nullptr, 480, 800);
    EXPECT_EQ(host->Count("LoadMovie(tarmiq.mp4)"), 1);

    // The intro: white, left on its sixth update whatever the durations.
    const uint32_t durations[] = {16, 300, 1, 999, 40};
    for (uint32_t ms : durations)
    {
        Render(ms);
        ASSERT_TRUE(CurrentIs(STATE_KIND_INTRO));
    }
    EXPECT_EQ(egl->PixelRGBA(400, 240), 0xFFFFFFFFu);
    Render();
    ASSERT_FALSE(CurrentIs(STATE_KIND_INTRO));
    EXPECT_EQ(isCopyRight, 0);

    // The legal notice: frame 1 of sprite 6 centred on black, 250 updates of
    // 16 ms, left on the first update that sees 4000 ms.
    int noticeUpdates = 0;
    while (!CurrentIs(STATE_KIND_LOADER) && noticeUpdates < 400)
    {
        Render();
        ++noticeUpdates;
        if (noticeUpdates == 2)
        {
            EXPECT_EQ(egl->PixelRGBA(400, 240), 0xC02020FFu);
            EXPECT_EQ(egl->PixelRGBA(400 + startuptest::kNoticeWidth / 2 + 2, 240), 0x000000FFu);
            EXPECT_EQ(egl->PixelRGBA(5, 5), 0x000000FFu);
        }
    }
    EXPECT_EQ(noticeUpdates, 251);
    EXPECT_EQ(isCopyRight, 1);

    // The main-menu loader: one step per frame, each at least 50 ms after the
    // last; a 16 ms frame sleeps once for 125 ms. A touch while it loads does
    // not skip the title.
    auto* loader = static_cast<GS_LoadMainMenu*>(game->CurrentState());
    EXPECT_TRUE(loader->IsFirstStart());
    const unsigned sleptBefore = clock->SleptMs();
    for (int step = 0; step < GS_LoadMainMenu::kSteps; ++step)
    {
        ASSERT_TRUE(CurrentIs(STATE_KIND_LOADER)) << step;
        if (step == 7)
        {
            Touch(1, 100, 100);
            Touch(0, 100, 100);
        }
        Render();
    }
    EXPECT_EQ(clock->SleptMs() - sleptBefore, GS_LoadMainMenu::kSteps * GS_LoadMainMenu::kPacingSleepMs);
    EXPECT_TRUE(log->Contains("CORVANE", "Loadiing Finished"));
    ASSERT_NE(g_pProfileManager, nullptr);
    ASSERT_NE(g_pTrackManager, nullptr);
    ASSERT_NE(g_pCarManager, nullptr);
    ASSERT_NE(g_pMissionManager, nullptr);
    ASSERT_NE(g_pEventManager, nullptr);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, 0);
    EXPECT_EQ(game->m_nRaceClass, g_pCarManager->GetCarClass(0));
    EXPECT_EQ(game->m_nMainMenuScreens, GS_LoadMainMenu::kMainMenuScreens);

    // The title: the music starts, the picture fills the width, and only a
    // touch after it appeared opens the front end.
    ASSERT_TRUE(CurrentIs(STATE_KIND_MENU));
    EXPECT_EQ(game->m_nMusicTrack, GS_Splash::kTitleMusic);
    for (int i = 0; i < 3; ++i)
        Render();
    ASSERT_TRUE(CurrentIs(STATE_KIND_MENU));
    EXPECT_EQ(ScreenName(), "GS_Splash");
    EXPECT_EQ(egl->PixelRGBA(790, 470), 0x20C020FFu);
    host->Clear();
    Touch(1, 400, 240);
    Touch(0, 400, 240);
    Render();
    EXPECT_EQ(ScreenName(), "MainMenu");
    ASSERT_TRUE(CurrentIs(STATE_KIND_MENU));
    EXPECT_EQ(host->Count("PlaySound(22,"), 1);
}

// The title's two texts as the main-menu movie places them, drawn with the
// demo data's fonts over the title picture.
TEST_F(StartupScreensTest, TheTouchTextBlinksEvery750MsAndTheRightsStay)
{
    struct Case
    {
        int clock;
        bool shown;
    };
    const Case cases[] = {{0, true}, {749, true}, {750, false}, {1499, false}, {1500, true}, {2250, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GS_Splash::IsClickTextShown(c.clock), c.shown) << c.clock;

    WriteAssets();
    ASSERT_TRUE(folders->WriteDemoFonts());
    tools::ScreenMovie title;
    for (const auto& [name, y] :
         {std::pair<const char*, int>{"txtClickToContinue", kClickY}, {"txtRights", kRightsY}})
    {
        tools::ScreenClip& text = title.root.Text(name, kTextX, y, "");
        text.width = 300;
        text.color = {255, 0, 0, 255};
    }
    folders->WriteAsset("Main_Menu_REAL.swf", tools::WriteScreenMovie(title));
    StartWithoutStates();
    game->PushState(new GS_LoadMainMenu(1));
    FramesUntilKind(STATE_KIND_MENU, GS_LoadMainMenu::kSteps + 1);

    // Frames 750 ms apart: the touch line, then none, then again; the rights
    // in each. (An update is handed the time measured up to the frame before
    // it, so a 750 ms gap reaches the splash one 16 ms frame later.)
    Frame(16);
    ASSERT_EQ(ScreenName(), "GS_Splash");
    const int clickFirst = TextPixels(kClickY), rightsFirst = TextPixels(kRightsY);
    Frame(750);
    Frame(16);
    const int clickSecond = TextPixels(kClickY), rightsSecond = TextPixels(kRightsY);
    Frame(750);
    Frame(16);
    EXPECT_GT(clickFirst, kSomeGlyphs);
    EXPECT_EQ(clickSecond, 0);
    EXPECT_EQ(TextPixels(kClickY), clickFirst);
    EXPECT_GT(rightsFirst, kSomeGlyphs);
    EXPECT_EQ(rightsSecond, rightsFirst);
}

// The intro's release asks for the sound manager, which is made on first use:
// when that allocation fails there is none, and the release goes on without it.
TEST_F(StartupScreensTest, TheIntroLeavesWithoutASoundManager)
{
    SoundManager::clear();
    GS_TrailerMovie intro;
    {
        NothrowAllocationFailure outOfMemory;
        intro.Release();
    }
    EXPECT_EQ(SoundManager::s_soundManager, nullptr);
}

TEST_F(StartupScreensTest, TheTitleMusicStartsAtTheSettingsVolumesEvenAtZero)
{
    WriteAssets();
    StartWithoutStates();
    CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    settings->m_nMasterVolume = 0;
    game->PushState(new GS_Splash());
    EXPECT_EQ(game->m_nMusicTrack, GS_Splash::kTitleMusic);
    EXPECT_EQ(game->m_pSoundManager->m_fMusicVolume, 0.f);
    EXPECT_EQ(game->m_pSoundManager->m_fSfxVolume, 0.f);

    game->ClearStateStack();
    settings->m_nMasterVolume = 50;
    settings->m_nMusicVolume = 80;
    game->PushState(new GS_Splash());
    EXPECT_FLOAT_EQ(game->m_pSoundManager->m_fMusicVolume, 0.4f);
}

TEST_F(StartupScreensTest, TheMakerLogoLeavesForTheIntroAfter2500MsCountedFromItsThirdUpdate)
{
    WriteAssets();
    StartWithoutStates();
    auto* logo = new GS_CVLogo();
    game->PushState(logo);
    EXPECT_EQ(game->m_spriteWanted[6], 1);
    for (int i = 0; i < 2; ++i)
        logo->Update(1000);
    EXPECT_EQ(logo->Elapsed(), 0);
    logo->Update(1000);
    logo->Update(1499);
    EXPECT_EQ(logo->Elapsed(), 2499);
    logo->Update(1);
    ASSERT_EQ(game->CurrentState(), logo);
    logo->Update(16); // sees 2500: the intro follows
    EXPECT_TRUE(CurrentIs(STATE_KIND_INTRO));
    EXPECT_EQ(game->m_spriteWanted[6], 0);
}

} // namespace
