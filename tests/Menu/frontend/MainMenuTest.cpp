// The main menu and the quit screen: what the main menu does when the front
// end is built and when it gets the focus, the multiplayer connection it
// drops (not while logging out), the host calls of its buttons, and the quit
// that ends the process only once the frame that asked for it is over.
#include "FrontEndFixture.h"

#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/frontend/Exit_Menu.h"
#include "Menu/frontend/MainMenu.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/EventManager.h"
#include "career/StringManager.h"
#include "game/Game.h"
#include "gameswf/as_value.h"
#include "gameswf/character.h"
#include "network/NetworkManagerWLAN.h"
#include "platform/ProcessExit.h"

#include <gtest/gtest.h>

namespace
{

using frontendtest::FrontEndTest;

class MainMenuTest : public FrontEndTest
{
protected:
    MainMenu& Menu() const { return ScreenOf<MainMenu>("MainMenu"); }
    NetworkManager* Connect(int state)
    {
        auto* net = new NetworkManagerWLAN();
        net->m_nState = state;
        game->m_pNetworkManager = net;
        return net;
    }
};

TEST_F(MainMenuTest, TheBuiltFrontEndSendsTheUsageReportAndTheNextScreenPicksTheFirstTrack)
{
    // The fixture's screens were created before these tracks existed: build
    // the main menu and one more screen again.
    AddTrack(u"Locked", 0);
    const int open = AddTrack(u"Open", 1);
    host->Clear();
    log->Clear();
    MainMenu menu("MainMenu");
    Exit_Menu next("Exit_Menu");
    MenuFXState* screens[] = {&menu, &next};
    MenuFX movie;
    movie.Load(folders->AssetPath("FrontEnd.swf").c_str(), nullptr);
    movie.Update(0, false);
    movie.RegisterStates(screens, 2);

    EXPECT_TRUE(log->Contains(MainMenu::kTrackingTag, "usage report"));
    EXPECT_EQ(host->Count("SendTrackingInfo"), 1);
    EXPECT_EQ(menu.GetMenuMusic(), MainMenu::kMusic);
    // The main menu leaves no selection; the screen created after it takes the first in menu order.
    EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, open);
    gameswf::as_value v;
    ASSERT_TRUE(movie.GetFlashRoot()->get_member("NoProfile", &v));
    EXPECT_STREQ(v.to_string().c_str(), "True");
}

TEST_F(MainMenuTest, FocusLeavesEventsAndMultiplayerAndHidesTheCash)
{
    CreateProfile(0, u"Ann");
    g_pEventManager->m_nActiveEvent = 2;
    game->m_nMPType = Game::MP_ONLINE;
    Connect(NetworkManager::STATE_LOGGED_IN);
    host->Clear();

    Push("MainMenu");
    EXPECT_EQ(g_pEventManager->m_nActiveEvent, -1);
    EXPECT_EQ(game->m_nMPType, Game::MP_NONE);
    EXPECT_EQ(game->m_pNetworkManager, nullptr);
    EXPECT_EQ(RootMember("InCareer"), "false");
    EXPECT_EQ(RootMember("NoProfile"), "False");
    EXPECT_TRUE(AtLabel("_root.CurrentCash", "Hide"));
    EXPECT_FALSE(Visible("_root.CurrentCash.CashTexts"));
    // The base's focus: the cash texts and the menu's music.
    EXPECT_EQ(Text("_root.CurrentCash.CashTexts.txtCash"), "3,500 T67755");
    EXPECT_EQ(host->Count("PlaySound(143,"), 1);
}

TEST_F(MainMenuTest, ALogoutInProgressKeepsTheConnectionUntilItEnds)
{
    Push("MainMenu");
    NetworkManager* net = Connect(NetworkManager::STATE_LOGGING_OUT);
    log->Clear();
    for (int frame = 0; frame < 5; ++frame)
        UpdateTop();
    EXPECT_EQ(game->m_pNetworkManager, net);
    EXPECT_EQ(log->Count(kLogTag, MainMenu::kLoggingOutLine), 1); // once, not every frame

    net->m_nState = NetworkManager::STATE_IDLE;
    UpdateTop();
    EXPECT_EQ(game->m_pNetworkManager, nullptr);

    // A second logout is told again.
    Connect(NetworkManager::STATE_LOGGING_OUT);
    UpdateTop();
    UpdateTop();
    EXPECT_EQ(log->Count(kLogTag, MainMenu::kLoggingOutLine), 2);
}

TEST_F(MainMenuTest, TheOnlinePageTakesTheLanguageMinusOne)
{
    struct Case
    {
        int language;
        bool korean;
        int code;
    };
    const Case cases[] = {{1, false, 0}, {2, false, 1},  {6, false, 5},  {7, false, 6}, {6, true, 6},
                          {7, true, 6},  {0, false, -1}, {8, false, -1}, {-3, true, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MainMenu::OnlinePageLanguage(c.language, c.korean), c.code) << c.language << c.korean;

    Push("MainMenu");
    host->Clear();
    game->m_pStringManager->SetLanguage(3);
    Click("MainMenu.btnVornel");
    game->m_pStringManager->SetLanguage(9);
    Click("MainMenu.btnVornel");
    EXPECT_EQ(host->Calls(), std::vector<std::string>{"MyOpenDalvo(2)"});
    EXPECT_TRUE(log->Contains(kLogTag, "language 9"));
}

TEST_F(MainMenuTest, MoreGamesAsksTheHostForThePromotionScreen)
{
    Push("MainMenu");
    host->Clear();
    log->Clear();
    Release("MainMenu.btnMoreGames"); // only the click counts
    EXPECT_EQ(host->Count("OpenXPR"), 0);
    Click("MainMenu.btnMoreGames");
    EXPECT_EQ(game->m_bOpenXPR, 1);
    EXPECT_EQ(host->Calls(), std::vector<std::string>{"OpenXPR(0)"});
    int lines = 0;
    for (const testsupport::LogLine& line : log->Lines())
        lines += line.tag == MainMenu::kPromotionTag;
    EXPECT_EQ(lines, 2);
}

TEST_F(MainMenuTest, TheQuitScreenShowsItsFourTexts)
{
    Push("Exit_Menu");
    EXPECT_EQ(Text("Exit_Menu.ConfirmationPopup.txtQuit"), "T68617");
    EXPECT_EQ(Text("Exit_Menu.TextsQuit.field"), "T67825");
    EXPECT_EQ(Text("Exit_Menu.TextsQuit.txtYes.Field"), "T67584");
    EXPECT_EQ(Text("Exit_Menu.TextsQuit.txtNo.Field"), "T67585");
}

struct ExitRecord
{
    int calls = 0;
    bool gameGone = false;
    bool frameOver = false;
};
ExitRecord s_exit;

void RecordExit(int code)
{
    EXPECT_EQ(code, 0);
    ++s_exit.calls;
    s_exit.gameGone = g_pMainGameClass == nullptr;
    s_exit.frameOver = mTimeCallbackFinished == 1;
}

TEST_F(MainMenuTest, QuittingEndsTheProcessOnceTheFrameThatAskedIsOver)
{
    g_bGameInitOk = true;
    game->PushState(new GS_MenuFlash("Exit_Menu"));
    Frame();
    ASSERT_EQ(Movie().GetCurrentState(), State("Exit_Menu"));
    s_exit = ExitRecord();
    platform::SetExitHandler(&RecordExit);
    Tap(10, 150); // beside the buttons
    Frame();
    EXPECT_EQ(s_exit.calls, 0);

    int x = 0, y = 0;

    ClipCentre("Exit_Menu.btnExitYes", x, y);
    Tap(x, y);
    const int result = appUpdate();
    platform::SetExitHandler(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s_exit.calls, 1);
    EXPECT_TRUE(s_exit.gameGone);
    EXPECT_TRUE(s_exit.frameOver);
    if (g_pMainGameClass == nullptr)
        game = nullptr; // destroyed by the quit
}

} // namespace
