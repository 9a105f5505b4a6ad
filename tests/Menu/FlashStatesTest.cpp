// The front-end state over a generated front-end movie on a started game: a
// frame read back from the pbuffer, touches of the frame loop turned into
// pointer samples and events, the frame-rate text.
#include "Menu/AbstractMenu.h"
#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "ScreenMovieFixture.h"

#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "support/GameFixture.h"

#include <GLES/gl.h>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{

using tools::ScreenClip;
using tools::ScreenMovie;

constexpr uint32_t kRed = 0xC82828FF;  // RGBA (200, 40, 40)
constexpr uint32_t kBlue = 0x1050C0FF; // RGBA (16, 80, 192)

// A screen of the front end that journals its events and commands.
class JournalMenu : public AbstractMenu
{
public:
    JournalMenu(const char* name, std::vector<std::string>* journal) : AbstractMenu(name), m_journal(journal)
    {
    }
    void OnEvent(RenderFX::Event& e) override
    {
        m_journal->push_back(std::string(menutest::EventTypeName(e.type)) + " " + e.name);
        AbstractMenu::OnEvent(e);
    }
    void OnFSCommand(const char* command, const char* argument) override
    {
        m_journal->push_back(std::string("FSCommand ") + command + " " + argument);
        AbstractMenu::OnFSCommand(command, argument);
    }

private:
    std::vector<std::string>* m_journal;
};

// "MainMenu": a blue plate over the stage, the red "btnPlay" (its "released"
// animation stops two frames after it starts) and the frame-rate text.
ScreenMovie FrontEndMovie()
{
    ScreenMovie m;
    ScreenClip& menu = m.Screen("MainMenu");
    menu.plate = true;
    menu.width = 480;
    menu.height = 320;
    menu.color = {16, 80, 192, 255};
    menu.Button("btnPlay", 200, 140, 80, 40).Label("released");
    m.root.Text("FPSText", 0, 300, "");
    m.root.Clip("cursor");
    return m;
}

class FlashStateTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        CTouchScreen::Reset();
    }
    void TearDown() override
    {
        CTouchScreen::Reset();
        GameFixture::TearDown();
    }

    // The front-end movie with one journalling screen, as the main-menu loader
    // leaves it: loaded, its screens registered, input locked while pressed.
    void LoadFrontEnd()
    {
        folders->WriteAsset("Main_Menu_REAL.swf", tools::WriteScreenMovie(FrontEndMovie()));
        game->m_pMainMenuFX = new MenuFX();
        game->m_pMainMenuFX->Load(folders->AssetPath("Main_Menu_REAL.swf").c_str(), nullptr);
        ASSERT_NE(game->m_pMainMenuFX->GetRoot(), nullptr);
        game->m_pMainMenuFX->Update(0, false);
        game->m_nMainMenuScreens = 1;
        game->m_mainMenuScreens = new MenuFXState* [1] { new JournalMenu("MainMenu", &journal) };
        game->m_pMainMenuFX->RegisterStates(game->m_mainMenuScreens, 1);
        game->m_pMainMenuFX->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
    }
    uint32_t Pixel(int x, int y) const { return egl->PixelRGBA(x, egl->Height() - 1 - y); }
};

TEST_F(FlashStateTest, FrontEndFrameIsDrawnIntoThePbuffer)
{
    StartGame();
    SetScreenSize(800, 480);
    LoadFrontEnd();
    GS_MenuFlash* state = new GS_MenuFlash("MainMenu");
    game->PushState(state);
    ASSERT_EQ(game->m_pMainMenuFX->GetCurrentState()->GetName(), std::string("MainMenu"));
    state->Update(16);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    state->Render();

    // The 480 x 320 stage fills the 800 x 480 screen: the button's 200..280 x
    // 140..180 are 333..467 x 210..270 there.
    EXPECT_EQ(Pixel(400, 240), kRed);
    EXPECT_EQ(Pixel(340, 215), kRed);
    EXPECT_EQ(Pixel(300, 240), kBlue);
    EXPECT_EQ(Pixel(400, 290), kBlue);
    EXPECT_EQ(Pixel(5, 5), kBlue);
    EXPECT_EQ(Pixel(795, 475), kBlue);
}

TEST_F(FlashStateTest, TouchesOfTheFrameBecomePointerSamples)
{
    StartApp();
    SetScreenSize(800, 480);
    LoadFrontEnd();
    game->ClearStateStack();
    game->PushState(new GS_MenuFlash(game->m_sReturnMenu));
    auto frame = [&](int ms)
    {
        clock->Advance(static_cast<uint32_t>(ms));
        appUpdate();
    };
    frame(16);
    journal.clear();

    // The button's middle: (240, 160) of the stage, (400, 240) of the screen.
    appOnTouch(1, 400, 240, 0);
    frame(16);
    appOnTouch(0, 400, 240, 0);
    frame(16);
    EXPECT_THAT(journal,
                ElementsAre("FOCUS_IN btnPlay", "ROLL_OVER btnPlay", "PRESS btnPlay", "RELEASE btnPlay"));
    for (int i = 0; i < 4; ++i)
        frame(40);
    // The click when "released" has stopped; the second released sample of
    // the release, off the movie, was ignored while the click waited.
    EXPECT_THAT(journal, ElementsAre("FOCUS_IN btnPlay", "ROLL_OVER btnPlay", "PRESS btnPlay",
                                     "RELEASE btnPlay", "CLICKED btnPlay"));
    EXPECT_STREQ(game->m_pMainMenuFX->GetFocus(0)->get_name().c_str(), "btnPlay");

    // The next release rolls the finger off the movie.
    appOnTouch(1, 10, 10, 0);
    frame(16);
    appOnTouch(0, 10, 10, 0);
    frame(16);
    EXPECT_EQ(game->m_pMainMenuFX->GetFocus(0), nullptr);
    EXPECT_EQ(journal.back(), "ROLL_OUT btnPlay");
}

TEST_F(FlashStateTest, FrameRateTextShowsTheAverageOfThirtyFrames)
{
    StartGame();
    LoadFrontEnd();
    GS_MenuFlash* state = new GS_MenuFlash("MainMenu");
    game->PushState(state);
    ASSERT_NE(game->m_pFPSText.get_ptr(), nullptr);
    EXPECT_EQ(game->m_pVertsText.get_ptr(), nullptr);

    state->Update(16); // the switch is off: the text stays empty
    EXPECT_STREQ(game->m_pMainMenuFX->GetText("FPSText"), "");
    game->m_debugFlags[0] = 1;
    for (int i = 0; i < 30; ++i)
    {
        game->m_nFPS = 30;
        state->Update(16);
    }
    EXPECT_STREQ(game->m_pMainMenuFX->GetText("FPSText"), "FPS av: 30.0 FPS: 30 ");
    for (int i = 0; i < 15; ++i)
    {
        game->m_nFPS = 60;
        state->Update(16);
    }
    EXPECT_STREQ(game->m_pMainMenuFX->GetText("FPSText"), "FPS av: 45.0 FPS: 60 ");
}

} // namespace
