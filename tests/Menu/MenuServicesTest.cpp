#include "Menu/AbstractMenu.h"
#include "Menu/FSCommand.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/RenderFX.h"
#include "gameswf/player_context.h"
#include "gameswf/render_handler.h"
#include "Menu/ReplayMenu.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "gameswf/gameswf.h"
#include "network/NetworkManagerWLAN.h"
#include "support/GameFixture.h"
#include "support/TempFolders.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{

// The player's log hook, captured for one test.
std::vector<std::string> g_swfLog;
void CaptureSwfLog(const char* text)
{
    g_swfLog.push_back(text ? text : "");
}

// A screen that writes every hook call into a journal.
class JournalState : public MenuFXState
{
public:
    JournalState(const char* name, std::vector<std::string>* journal) : MenuFXState(name), m_journal(journal)
    {
    }
    using MenuFXState::Update;
    void Create() override { Note("Create"); }
    void Show() override { Note("Show"); }
    void Hide() override { Note("Hide"); }
    void GotFocus() override { Note("GotFocus"); }
    void LostFocus() override { Note("LostFocus"); }
    void Update() override { Note("Update"); }
    void OnFSCommand(const char* command, const char* argument) override
    {
        Note(std::string("FSCommand ") + command + " " + argument);
    }

private:
    void Note(const std::string& what) { m_journal->push_back(std::string(GetName()) + ": " + what); }
    std::vector<std::string>* m_journal;
};

class RenderFXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderFX::Finalize();
        g_swfLog.clear();
        gameswf::register_log_callback(&CaptureSwfLog);
    }
    void TearDown() override
    {
        gameswf::register_log_callback(nullptr);
        RenderFX::Finalize();
    }
};

TEST_F(RenderFXTest, InitializeCreatesOneDefaultContextPerProcess)
{
    RenderFX::InitializationParameters params;
    params.glyphCacheWidth = 512;
    params.glyphCacheHeight = 256;
    params.keepFontFilesInMemory = true;
    RenderFX::Initialize(params);
    gameswf::player_context* first = RenderFX::GetDefaultContext();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TrueTypeCache().width, 512);
    EXPECT_EQ(first->TrueTypeCache().height, 256);
    EXPECT_EQ(first->BitmapCache().width, 0);
    EXPECT_TRUE(first->BitmapCache().keepFontFilesInMemory);
    // The OpenGL ES back end draws every movie; the orientation reaches it.
    ASSERT_NE(RenderFX::GetRenderHandler(), nullptr);
    EXPECT_EQ(gameswf::get_render_handler(), RenderFX::GetRenderHandler());
    RenderFX::SetOrientation(gameswf::ORIENTATION_180);
    EXPECT_EQ(RenderFX::GetRenderHandler()->get_orientation(), gameswf::ORIENTATION_180);

    RenderFX::InitializationParameters other;
    other.glyphCacheWidth = 64;
    RenderFX::Initialize(other);
    EXPECT_EQ(RenderFX::GetDefaultContext(), first);
    EXPECT_EQ(RenderFX::GetDefaultContext()->TrueTypeCache().width, 512);

    RenderFX::Finalize();
    EXPECT_EQ(RenderFX::GetDefaultContext(), nullptr);
    EXPECT_EQ(RenderFX::GetRenderHandler(), nullptr);
    EXPECT_EQ(gameswf::get_render_handler(), nullptr);
}

TEST_F(RenderFXTest, CreatedContextsBelongToTheCaller)
{
    RenderFX::InitializationParameters params;
    params.glyphCacheWidth = params.glyphCacheHeight = 256;
    params.bitmapGlyphCacheWidth = params.bitmapGlyphCacheHeight = 256;
    params.keepFontFilesInMemory = true;
    gameswf::player_context* ctx = RenderFX::CreateContext(params);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->BitmapCache().height, 256);
    RenderFX::DestroyContext(ctx);
    RenderFX::DestroyContext(nullptr);
}

// A corrupt movie plays exactly as a missing one: no root, nothing found,
// nothing changed. Only the corrupt one is reported (by the player).
TEST_F(RenderFXTest, MissingOrCorruptMovieHasNoRoot)
{
    testsupport::TempFolders folders;
    folders.WriteAsset("HudMenus.swf", {'F', 'W', 'S', 9, 0, 0, 0, 0});
    const std::string paths[] = {folders.AssetPath("HudMenus.swf"), folders.AssetPath("missing.swf")};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        g_swfLog.clear();
        RenderFX movie;
        movie.Load(path.c_str(), nullptr);
        EXPECT_STREQ(movie.GetPath(), path.c_str());
        EXPECT_EQ(movie.GetRoot(), nullptr);
        EXPECT_EQ(movie.GetContext(), nullptr);
        EXPECT_EQ(movie.Find("HUD.txtSpeed"), nullptr);
        EXPECT_EQ(movie.Find("HUD"), nullptr);
        EXPECT_EQ(movie.Find(nullptr), nullptr);
        EXPECT_FALSE(movie.SetVisible("HUD.Camera", false));
        EXPECT_FALSE(movie.SetText("HUD.txtSpeed", "88", false));
        EXPECT_FALSE(movie.SetText(static_cast<gameswf::character*>(nullptr), "88", true));
        EXPECT_FALSE(movie.SetMember("_root", "RaceMode", "QuickRace"));
        EXPECT_FALSE(movie.GotoFrame("LowBarMenu", 0, false));
        EXPECT_FALSE(movie.GotoFrame("EndMenu.btnQuit", "Show", true));
        EXPECT_FALSE(movie.PlayAnim("btnResume", "Idle", 0));
        EXPECT_FALSE(movie.RegisterDisplayCallback(
            "HUD.RenderTrack", [](gameswf::render_state&, void*) {}, nullptr));
        EXPECT_FALSE(movie.SetCursor("cursor", 0));

        // Frame work on a movie without a root does nothing and keeps the state.
        movie.SetViewport(0, 0, 480, 320);
        movie.SetTextBufferingEnabled(true);
        movie.SetRenderCachingEnabled(true);
        movie.Update(16, true);
        movie.BeginDisplay();
        movie.Render();
        movie.EndDisplay();
        RenderFX::Cursor touch;
        touch.x = 100.f;
        touch.y = 50.f;
        touch.pressed = 1;
        for (int controller : {-1, 0, 3, 4, 30})
            movie.UpdateCursor(touch, controller);
        EXPECT_FALSE(movie.HasPendingClick());
        EXPECT_EQ(movie.GetFocus(0), nullptr);
        movie.Unload();
        EXPECT_EQ(movie.GetRoot(), nullptr);
    }
    EXPECT_TRUE(g_swfLog.empty()); // the missing file (the last one) is not reported
}

TEST_F(RenderFXTest, FSCommandsReachTheListenerOnly)
{
    struct Listener : RenderFX::EventListener
    {
        std::vector<std::string> got;
        void OnFSCommand(const char* c, const char* a) override { got.push_back(std::string(c) + "|" + a); }
    } listener;
    RenderFX movie;
    movie.FSCommand("PushMenu", "PauseMenu"); // no listener: nothing
    movie.SetEventListener(&listener);
    movie.FSCommand("PushMenu", "PauseMenu");
    EXPECT_THAT(listener.got, ElementsAre("PushMenu|PauseMenu"));

    RenderFX::EventListener plain;
    RenderFX::Event e;
    EXPECT_TRUE(plain.CanHandleEvent(e));
    EXPECT_STREQ(e.GetCharacterPath(), "");
}

class MenuFXTest : public RenderFXTest
{
protected:
    std::vector<std::string> journal;
};

TEST_F(MenuFXTest, EmptyMovieHasNoCurrentScreen)
{
    MenuFX movie;
    movie.Load("missing.swf", nullptr);
    EXPECT_EQ(movie.GetCurrentState(), nullptr);
    EXPECT_EQ(movie.GetEventListener(), &movie);
    RenderFX::Event e;
    EXPECT_TRUE(movie.CanHandleEvent(e));
    movie.OnEvent(e);
    movie.OnFSCommand("PopMenu", "");
    movie.PopMenu();
    movie.PopAll();
    movie.Update(16, true);
    EXPECT_EQ(movie.GetCurrentState(), nullptr);
}

TEST_F(MenuFXTest, RegisteringWithoutClipsLogsAndNeverCreates)
{
    MenuFX movie;
    movie.Load("HudMenus.swf", nullptr);
    JournalState low("LowBarMenu", &journal);
    JournalState end("EndMenu", &journal);
    MenuFXState* screens[] = {&low, &end};
    movie.RegisterStates(screens, 2);

    EXPECT_THAT(g_swfLog, ElementsAre("menu LowBarMenu not found", "menu EndMenu not found"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(movie.GetStateCount(), 2);
    EXPECT_EQ(low.GetOwner(), &movie);
    EXPECT_EQ(low.GetCharacter(), nullptr);
    EXPECT_EQ(movie.GetState("EndMenu"), &end);
    EXPECT_EQ(movie.GetState("endmenu"), nullptr);
}

TEST(FSCommandTest, EveryLabelIsFoundAtItsIndexAndTheTableIsSorted)
{
    for (int i = 0; i < FSCommand::kCount; ++i)
    {
        EXPECT_EQ(FSCommand::GetCommandID(FSCommand::Labels[i]), i) << FSCommand::Labels[i];
        if (i > 0)
        {
            EXPECT_LT(std::strcmp(FSCommand::Labels[i - 1], FSCommand::Labels[i]), 0);
        }
    }
    for (const char* unknown : {"Quit", "", "pushmenu", "PushMenu ", "A", "zzz"})
        EXPECT_EQ(FSCommand::GetCommandID(unknown), -1) << unknown;
    EXPECT_EQ(FSCommand::GetCommandID(nullptr), -1);
}

// Screen navigation commands need only the owning movie.
TEST_F(MenuFXTest, NavigationCommandsDriveTheOwnerStack)
{
    MenuFX movie;
    AbstractMenu home("HomeMenu");
    AbstractMenu garage("GarageMenu");
    AbstractMenu paint("PaintShopMenu");
    MenuFXState* screens[] = {&home, &garage, &paint};
    movie.RegisterStates(screens, 3);

    home.OnFSCommand("PushMenu", "HomeMenu");
    home.OnFSCommand("PushMenu", "GarageMenu");
    garage.OnFSCommand("PushMenu", "PaintShopMenu");
    EXPECT_EQ(movie.GetStackSize(), 3);
    EXPECT_TRUE(paint.HasFocus());
    EXPECT_FALSE(garage.HasFocus());

    paint.OnFSCommand("PopToMenu", "HomeMenu");
    EXPECT_EQ(movie.GetCurrentState(), &home);
    EXPECT_EQ(movie.GetStackSize(), 1);

    home.OnFSCommand("PopMenu", ""); // a single screen stays
    EXPECT_EQ(movie.GetStackSize(), 1);

    // Not stacked: popped down to one screen, then switched.
    home.OnFSCommand("PushMenu", "GarageMenu");
    garage.OnFSCommand("PopToMenu", "PaintShopMenu");
    EXPECT_EQ(movie.GetCurrentState(), &paint);
    EXPECT_EQ(movie.GetStackSize(), 1);

    paint.OnFSCommand("ChangeToMenu", "HomeMenu");
    EXPECT_EQ(movie.GetCurrentState(), &home);

    home.OnFSCommand("BackOnline", "LobbyMenu");
    EXPECT_STREQ(AbstractMenu::m_strBackOnline, "LobbyMenu");
    home.OnFSCommand("BackOnline", "AVeryLongScreenNameThatDoesNotFitTheBuffer");
    EXPECT_EQ(std::strlen(AbstractMenu::m_strBackOnline), AbstractMenu::kBackOnlineSize - 1u);
    AbstractMenu::m_strBackOnline[0] = '\0';
}

TEST(ReplayMenuTest, IntervalIsTheWholeReplayOrItsLast180Seconds)
{
    ReplayMenu::InitReplayInterval(300); // no replay screen yet: nothing happens
    ReplayMenu::SetPlayStatus(true);
    ReplayMenu::UpdateTimeSlider(50);
    EXPECT_EQ(ReplayMenu::g_replayMenu, nullptr);
    {
        ReplayMenu menu;
        menu.Create();
        ASSERT_EQ(ReplayMenu::g_replayMenu, &menu);
        const int cases[][3] = {{150, 0, 100},  {180, 0, 100},  {181, 0, 100},
                                {300, 40, 100}, {600, 70, 100}, {0, 0, 100}};
        for (const auto& c : cases)
        {
            ReplayMenu::InitReplayInterval(c[0]);
            EXPECT_EQ(menu.GetArrowStart(), c[1]) << c[0];
            EXPECT_EQ(menu.GetArrowEnd(), c[2]) << c[0];
        }
    }
    EXPECT_EQ(ReplayMenu::g_replayMenu, nullptr); // a destroyed screen is not reachable
}

// States that count down on the Game.
class MenuGameTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        game->m_nDelayedActions = 0;
    }
};

TEST_F(MenuGameTest, MultiplayerEndMenuOffersQuitAfterTwentySeconds)
{
    game->m_pNetworkManager = new NetworkManagerWLAN();
    auto* menu = new GS_InGameMenuFlash(true);
    game->PushState(menu);
    for (int elapsed = 0; elapsed <= GS_InGameMenuFlash::kQuitCountdownMs; elapsed += 1000)
    {
        EXPECT_FALSE(menu->IsQuitShown()) << elapsed;
        menu->Update(1000);
    }
    EXPECT_TRUE(menu->IsQuitShown());
    const int left = menu->GetQuitCountdown();
    menu->Update(1000);
    EXPECT_EQ(menu->GetQuitCountdown(), left); // shown once, no longer counted
    game->ClearStateStack();
    game->FlushRemovedStates();
    game->DeleteNetworkManager();
}

} // namespace
