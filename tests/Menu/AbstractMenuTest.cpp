// The menu screens' base over a generated movie on a started game: every
// FSCommand with its effect, bounded command arguments, the option slider and
// the on/off switch driven from the state's touch table, static texts from the
// screen's string table, focus (cash texts, achievement pop-up, music), sprite
// ticks, clip bounds and the fitted viewport, and the sprite display callbacks.
#include "Menu/AbstractMenu.h"
#include "Menu/ChampionshipMenu.h"
#include "Menu/FSCommand.h"
#include "Menu/HelpMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/SpeedUnitsMenu.h"
#include "Menu/VisualsMenu.h"

#include "Lib3D/Captured2DQuads.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "ScreenMovieWriter.h"
#include "SpriteRecordWriter.h"
#include "TextPackWriter.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/MemoryFile.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "network/NetworkManagerWLAN.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

#include <GLES/gl.h>
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{

using gameswf::character;
using lib3dtest::Quad;
using tools::ScreenClip;
using tools::ScreenMovie;
using Lines = std::vector<std::string>;

constexpr int kGeneralTable = 66;
constexpr int kCurrencyIndex = 171; // text 67755
constexpr int kEarningsIndex = 175; // text 67759
constexpr int kDragSpanPx = 100;    // half the 200-pixel slider track

// The host's sound calls as "sound 26 once", "sound 143 looping", "stop 143".
Lines SoundLines(const Lines& calls)
{
    Lines out;
    for (const std::string& call : calls)
    {
        int id = 0, instance = 0, loop = 0;
        float volume = 0.f;
        if (std::sscanf(call.c_str(), "PlaySound(%d,%d,%f,%d)", &id, &instance, &volume, &loop) == 4)
            out.push_back("sound " + std::to_string(id) + (loop ? " looping" : " once"));
        else if (std::sscanf(call.c_str(), "StopSound(%d,", &id) == 1)
            out.push_back("stop " + std::to_string(id));
    }
    return out;
}

// The screen stack's operations, journalled before they run.
class JournalMovie : public MenuFX
{
public:
    void PushMenu(const char* name) override
    {
        journal.push_back(std::string("PushMenu ") + name);
        MenuFX::PushMenu(name);
    }
    void SwitchMenu(const char* name) override
    {
        journal.push_back(std::string("SwitchMenu ") + name);
        MenuFX::SwitchMenu(name);
    }
    void PopMenu() override
    {
        journal.push_back("PopMenu");
        MenuFX::PopMenu();
    }
    Lines journal;
};

// Screens of the front end at the 480 x 320 stage origin:
// - "SoundsMenu": the slider "OptionsDrag" (a 200 x 20 track at 100, 100 with
//   "btnDrag" and "Value", frames 0..101), a slider without a track
//   ("OptionsDragBare.Knob") and the switch "Switch" ("btnOnOff",
//   "SliderOnOff" with frames 0..20);
// - "AllOptionsMenu": the texts "txtTitle" and "Panel.txtBack";
// - "CarDealerMenu": "Panel" at 20, 10 holding "RenderBrand", a 100 x 40 plate
//   at 80, 50 (so 100..200 x 60..100 on the stage), and "Empty" (no size);
// - the cash texts "CurrentCash.CashTexts.txtCash" and ".txtEarnings".
ScreenMovie MenusMovie()
{
    ScreenMovie m;
    m.Screen("HomeMenu").Button("btnHome", 10, 10);
    m.Screen("GarageMenu").Button("btnGarage", 10, 40);
    m.Screen("PaintShopMenu");
    {
        ScreenClip& sounds = m.Screen("SoundsMenu");
        ScreenClip& drag = sounds.Clip("OptionsDrag", 100, 100);
        drag.plate = true;
        drag.width = 200;
        drag.height = 20;
        drag.Button("btnDrag", 0, 0, 20, 20);
        drag.Clip("Value").Label("slide", 101);
        sounds.Clip("OptionsDragBare", 100, 200).Clip("Knob");
        ScreenClip& onOff = sounds.Clip("Switch", 300, 250);
        onOff.Button("btnOnOff", 0, 0);
        onOff.Clip("SliderOnOff").Label("turn", 20);
    }
    {
        ScreenClip& options = m.Screen("AllOptionsMenu");
        options.Text("txtTitle", 10, 10, "?");
        options.Clip("Panel", 20, 40).Text("txtBack", 0, 0, "?");
    }
    {
        ScreenClip& dealer = m.Screen("CarDealerMenu");
        ScreenClip& panel = dealer.Clip("Panel", 20, 10);
        ScreenClip& brand = panel.Clip("RenderBrand", 80, 50);
        brand.plate = true;
        brand.width = 100;
        brand.height = 40;
        dealer.Clip("Empty", 50, 50);
    }
    ScreenClip& cash = m.root.Clip("CurrentCash").Clip("CashTexts");
    cash.Text("txtCash", 0, 0, "");
    cash.Text("txtEarnings", 0, 20, "");
    return m;
}

// Modules: 0 is 40 x 20, 1 is 60 x 30, 2 is 30 x 30. Frames 0 (module 0),
// 1 and 2 (module 1), 3 (module 2). Animation 0 plays frames 0, 1, 2;
// animation 1 frames 2, 1; one update per frame.
std::unique_ptr<Sprite> MenuSprite()
{
    tools::SpriteRecord r;
    r.textureId = 900; // not in the texture library: painted untextured
    r.modules = {{0, 0, 40, 20}, {0, 0, 60, 30}, {0, 0, 30, 30}};
    r.frameModules = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}};
    r.frames = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
    r.animFrames = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 1, 0, 0, 0}};
    r.anims = {{3, 0}, {2, 3}};
    auto sprite = std::make_unique<Sprite>();
    MemoryFile file(tools::WriteSpriteRecord(r));
    EXPECT_EQ(sprite->loadSprite(&file, 0), 0);
    return sprite;
}

std::vector<tools::TextTable> Tables(const std::u16string& title, const std::u16string& back,
                                     const std::u16string& earnings, bool ids)
{
    std::vector<tools::TextTable> tables(tools::kTextPackTables);
    tables[StringManager::GetTableID("AllOptionsMenu")].strings =
        ids ? std::vector<std::u16string>{u"txtTitle.", u"Panel.txtBack", u"txtMissing", u"."}
            : std::vector<std::u16string>{title, back, u"Lost", u"Dot"};
    std::vector<std::u16string>& general = tables[kGeneralTable].strings;
    general.assign(kEarningsIndex + 1, u"");
    general[kCurrencyIndex] = u"$";
    general[kEarningsIndex] = earnings;
    return tables;
}

class MenuScreenTest : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        if (HasFatalFailure())
            return;
        CTouchScreen::Reset();
        m_savedScreen[0] = OS_SCREEN_W;
        m_savedScreen[1] = OS_SCREEN_H;
        ASSERT_EQ(g_pLib3D->Init3D(), 0);
        folders->WriteAsset("UK.bar", tools::WriteTextPack(Tables(u"Options", u"Back", u"Earnings", false)));
        folders->WriteAsset("ID.bar", tools::WriteTextPack(Tables(u"", u"", u"", true)));
        game->m_pStringManager = new StringManager();
        game->m_pStringManager->SetPackNeeded(StringManager::GetTableID("AllOptionsMenu"), true);
        game->m_pStringManager->SetPackNeeded(kGeneralTable, true);
        ASSERT_EQ(game->m_pStringManager->RefreshPacks(1), StringManager::kRefreshOk);
        g_pProfileManager = new ProfileManager();
        g_pProfileManager->m_bProfileLoaded = 1;
        g_pMissionManager = new MissionManager();
        g_pEventManager = new EventManager();
        game->PushState(NewState("menus"));

        folders->WriteAsset("Menus.swf", tools::WriteScreenMovie(MenusMovie()));
        movie = std::make_unique<JournalMovie>();
        movie->Load(folders->AssetPath("Menus.swf").c_str(), nullptr);
        ASSERT_NE(movie->GetRoot(), nullptr);
        movie->Update(0, false);
        for (const char* name :
             {"HomeMenu", "GarageMenu", "PaintShopMenu", "SoundsMenu", "AllOptionsMenu", "CarDealerMenu"})
            screens.push_back(std::make_unique<AbstractMenu>(name));
        std::vector<MenuFXState*> list;
        for (auto& s : screens)
            list.push_back(s.get());
        movie->RegisterStates(list.data(), static_cast<int>(list.size()));
        movie->journal.clear();
    }
    void TearDown() override
    {
        movie.reset();
        screens.clear();
        CTouchScreen::Reset();
        OS_SCREEN_W = m_savedScreen[0];
        OS_SCREEN_H = m_savedScreen[1];
        AbstractMenu::m_dragPos = 0.f;
        AbstractMenu::m_strBackOnline[0] = '\0';
        AbstractMenu::m_nCrtTrackSelection = 3;
        AbstractMenu::m_nCtrCarIndex = 0;
        GameFixture::TearDown();
    }

    std::string Text(const char* path)
    {
        const char* text = movie->GetText(path);
        return text ? text : "<none>";
    }
    std::string Text(character* clip)
    {
        const char* text = clip ? movie->GetText(clip) : nullptr;
        return text ? text : "<none>";
    }
    AbstractMenu& Screen(const char* name) { return *static_cast<AbstractMenu*>(movie->GetState(name)); }
    character* Clip(const char* screen, const char* path)
    {
        return movie->Find(path, Screen(screen).GetCharacter());
    }
    int Frame(character* clip) { return clip->to_sprite()->get_current_frame(); }

    // Active touch 0 (controller 0) at x.
    void Pointer(int x)
    {
        CTouchScreen::ClearEvents();
        CTouchScreen::AddTouch(x, 100, 1);
    }
    void Send(AbstractMenu& menu, character* clip, int type)
    {
        RenderFX::Event e;
        e.character = clip;
        e.name = clip->get_name().c_str();
        e.type = type;
        menu.OnEvent(e);
    }
    bool Accepts(AbstractMenu& menu, int type)
    {
        RenderFX::Event e;
        e.type = type;
        return menu.CanHandleEvent(e);
    }

    std::unique_ptr<JournalMovie> movie;
    std::vector<std::unique_ptr<AbstractMenu>> screens;
    int m_savedScreen[2] = {};
};

// --- commands ---

class CommandTest : public MenuScreenTest
{
protected:
    // Two screens stacked (garage over home), a licence test with a saved
    // brake assist, an active event, a recording race, the title music playing.
    void Prepare()
    {
        movie->PopAll();
        movie->PushMenu("HomeMenu");
        movie->PushMenu("GarageMenu");
        movie->ResetFocus(0);
        movie->journal.clear();
        game->m_nDelayedActions = 0;
        game->m_bMissionRace = 1;
        game->m_nGameMode = 3;
        game->m_bRefreshHudControls = 0;
        game->m_nScreenshotRequest = 0;
        game->m_strScreenshotMenu[0] = '\0';
        std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "Before");
        game->m_raceRecorder.m_bRecording = 1;
        g_pMissionManager->m_bMissionLoaded = 1;
        g_pMissionManager->m_nSavedBrakeAssist = 40;
        g_pEventManager->m_nActiveEvent = 0;
        g_pProfileManager->GetProfileData()->m_tutorials[0] = 6;
        std::snprintf(AbstractMenu::m_strBackOnline, AbstractMenu::kBackOnlineSize, "Start");
        game->m_pSoundManager->stopAllSounds(false);
        game->m_pSoundManager->play(143, false);
        host->Clear();
        m_before = Fields();
    }

    std::map<std::string, std::string> Fields() const
    {
        character* focus = movie->GetFocus(0);
        return {
            {"backOnline", AbstractMenu::m_strBackOnline},
            {"focus", focus ? focus->get_name().c_str() : ""},
            {"gameMode", std::to_string(game->m_nGameMode)},
            {"missionLoaded", std::to_string(g_pMissionManager->m_bMissionLoaded)},
            {"missionRace", std::to_string(game->m_bMissionRace)},
            {"recording", std::to_string(game->m_raceRecorder.m_bRecording)},
            {"refreshHud", std::to_string(game->m_bRefreshHudControls)},
            {"returnMenu", game->m_sReturnMenu},
            {"savedBrake", std::to_string(g_pMissionManager->m_nSavedBrakeAssist)},
            {"screenshot", std::to_string(game->m_nScreenshotRequest) + " " + game->m_strScreenshotMenu},
            {"tutorial", std::to_string(g_pProfileManager->GetProfileData()->m_tutorials[0])},
        };
    }

    // What the command did: the stack operations, the queued actions, the
    // sounds played and stopped, then every field that changed.
    Lines Effects() const
    {
        Lines out = movie->journal;
        for (int i = 0; i < game->m_nDelayedActions; ++i)
            out.push_back("action " + std::to_string(game->m_delayedActions[i].type) + " " +
                          std::to_string(game->m_delayedActions[i].value));
        for (const std::string& line : SoundLines(host->Calls()))
            out.push_back(line);
        for (const auto& field : Fields())
            if (m_before.at(field.first) != field.second)
                out.push_back(field.first + "=" + field.second);
        return out;
    }

    std::map<std::string, std::string> m_before;
};

TEST_F(CommandTest, EveryCommandHasItsEffectAndUnknownNamesNone)
{
    struct Case
    {
        const char* command;
        const char* argument;
        Lines effects;
    };
    const Case cases[] = {
        {"BackOnline", "LobbyMenu", {"backOnline=LobbyMenu"}},
        {"ChangeToMenu", "PaintShopMenu", {"SwitchMenu PaintShopMenu"}},
        {"Disconnect", "", {"action 5 0"}},
        {"ENABLE_TUTO", "false", {"tutorial=7"}},
        {"LeaveRace", "", {"action 3 0", "missionLoaded=0", "missionRace=0", "savedBrake=-1"}},
        {"LeaveRacePause", "", {"action 4 0", "missionLoaded=0", "missionRace=0", "savedBrake=-1"}},
        {"LeaveRewardScreen", "", {"action 0 0", "missionLoaded=0", "missionRace=0"}},
        {"NextRace", "", {"action 6 0", "gameMode=0", "recording=0", "savedBrake=-1"}},
        {"PlaySound_InGameCountdown", "", {"sound 29 once"}},
        {"PlaySound_InGameCounterGo", "", {"sound 30 once"}},
        {"PlaySound_MenuBack", "", {"sound 17 once"}},
        {"PlaySound_MenuBuyButton", "", {"sound 18 once"}},
        {"PlaySound_MenuBuyConfirm", "", {"sound 19 once"}},
        {"PlaySound_MenuCategoryBrowse", "", {"sound 20 once"}},
        {"PlaySound_MenuConfirm", "", {"sound 22 once"}},
        {"PlaySound_MenuConfirmShort", "", {"sound 23 once"}},
        {"PlaySound_MenuMapConfirm", "", {"sound 21 once"}},
        {"PlaySound_MenuOptionBrowse1", "", {"sound 24 once"}},
        {"PlaySound_MenuOptionBrowse2", "", {"sound 25 once"}},
        {"PlaySound_MenuSet", "", {"sound 26 once"}},
        {"PlaySound_Screenshot", "", {"sound 27 once"}},
        {"PlaySound_Spraypaint", "", {"sound 28 once"}},
        {"PopMenu", "", {"PopMenu"}},
        {"PopToMenu", "HomeMenu", {"PopMenu"}},
        {"Print", "anything", {}},
        {"PushMenu", "PaintShopMenu", {"PushMenu PaintShopMenu"}},
        {"ReplayRace", "", {"action 5 0"}},
        {"RestartGame", "", {"action 0 0"}},
        {"ResumeGame", "", {"action 1 0", "refreshHud=1"}},
        {"SetFocus", "btnGarage", {"focus=btnGarage"}},
        {"StartGame", "GarageMenu", {"action 0 0", "stop 143", "returnMenu=GarageMenu"}},
        {"TakeScreenshot", "", {"screenshot=3 GarageMenu"}},
        {"Quit", "", {}},
        {"pushmenu", "PaintShopMenu", {}},
        {"PlaySound_Menu", "", {}},
        {"", "", {}},
    };
    int known = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        Prepare();
        Screen("GarageMenu").OnFSCommand(c.command, c.argument);
        EXPECT_THAT(Effects(), ElementsAreArray(c.effects));
        known += FSCommand::GetCommandID(c.command) >= 0 ? 1 : 0;
    }
    EXPECT_EQ(known, FSCommand::kCount); // every command has its row
}

TEST_F(CommandTest, CommandsThatDependOnTheGameState)
{
    struct Case
    {
        const char* name;
        const char* command;
        const char* argument;
        std::function<void()> setUp;
        Lines effects;
    };
    auto race = [this](int cars, bool error)
    {
        game->m_pScene = new Scene();
        game->m_pScene->m_nCarCount = cars;
        game->m_pScene->m_bNetworkError = error ? 1 : 0;
    };
    auto inGameMenu = [this] { game->PushState(NewState("in-race menu", STATE_KIND_INGAME_MENU)); };
    const Case cases[] = {
        {"two connected cars", "Disconnect", "", [&] { race(2, false); }, {}},
        {"network error, in-race menu",
         "Disconnect",
         "",
         [&]
         {
             race(2, true);
             inGameMenu();
         },
         {"action 3 0"}},
        {"alone in the race", "Disconnect", "", [&] { race(1, false); }, {"action 5 0"}},
        {"tutorials on", "ENABLE_TUTO", "true", [] {}, {"tutorial=0"}},
        {"no active profile", "ENABLE_TUTO", "false", [] { g_pProfileManager->m_bProfileLoaded = 0; }, {}},
        {"multiplayer",
         "ResumeGame",
         "",
         [this] { game->m_pNetworkManager = new NetworkManagerWLAN(); },
         {"action 2 0", "refreshHud=1"}},
        {"no event",
         "NextRace",
         "",
         [] { g_pEventManager->m_nActiveEvent = -1; },
         {"action 6 0", "recording=0", "savedBrake=-1"}},
        {"single screen",
         "PopMenu",
         "",
         [this]
         {
             movie->PopMenu();
             movie->journal.clear();
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prepare();
        c.setUp();
        m_before = Fields();
        Screen("GarageMenu").OnFSCommand(c.command, c.argument);
        EXPECT_THAT(Effects(), ElementsAreArray(c.effects));
        delete game->m_pScene;
        game->m_pScene = nullptr;
        game->DeleteNetworkManager();
        g_pProfileManager->m_bProfileLoaded = 1;
        if (game->StateCount() > 1)
            game->PopState();
    }
}

TEST_F(CommandTest, StartGameWithoutAnArgumentReturnsToTheMainMenu)
{
    for (const char* argument : {"", "undefined", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(argument ? argument : "null");
        Prepare();
        Screen("GarageMenu").OnFSCommand("StartGame", argument);
        EXPECT_THAT(Effects(), ElementsAre("action 0 0", "stop 143", "returnMenu=MainMenu"));
    }
}

// Arguments longer than their buffers are cut, always terminated.
TEST_F(CommandTest, LongArgumentsAreTruncated)
{
    Prepare();
    AbstractMenu& garage = Screen("GarageMenu");
    const std::string longName(400, 'x');
    garage.OnFSCommand("BackOnline", longName.c_str());
    EXPECT_EQ(std::string(AbstractMenu::m_strBackOnline),
              longName.substr(0, AbstractMenu::kBackOnlineSize - 1));
    garage.OnFSCommand("StartGame", longName.c_str());
    EXPECT_EQ(std::string(game->m_sReturnMenu), longName.substr(0, sizeof(game->m_sReturnMenu) - 1));
    garage.OnFSCommand("TakeScreenshot", longName.c_str());
    EXPECT_EQ(game->m_nScreenshotRequest, 3);
    EXPECT_EQ(std::string(game->m_strScreenshotMenu), longName.substr(0, Game::kScreenshotNameSize - 1));
}

// The screenshot is named by the argument or the screen, a bare file name in
// the save folder: a name that could lead elsewhere asks for nothing.
TEST_F(CommandTest, ScreenshotNamesThatAreNoBareFileNamesAreRefused)
{
    AbstractMenu& garage = Screen("GarageMenu");
    for (const char* name : {"../profiles.sav", "shots/garage", "..", ".", "a\\b", "/tmp/x"})
    {
        SCOPED_TRACE(name);
        Prepare();
        log->Clear();
        garage.OnFSCommand("TakeScreenshot", name);
        EXPECT_TRUE(Effects().empty());
        EXPECT_TRUE(log->Contains(nullptr, "TakeScreenshot: refused"));
    }
    Prepare();
    garage.OnFSCommand("TakeScreenshot", "garage-shot");
    EXPECT_THAT(Effects(), ElementsAre("screenshot=3 garage-shot"));
}

TEST_F(CommandTest, PopToMenuWithAnUnknownNamePopsToOneScreenAndSwitches)
{
    Prepare();
    movie->PushMenu("PaintShopMenu");
    movie->journal.clear();
    Screen("PaintShopMenu").PopToMenu("Nowhere");
    EXPECT_THAT(movie->journal, ElementsAre("PopMenu", "PopMenu", "SwitchMenu Nowhere"));
    EXPECT_EQ(movie->GetStackSize(), 1);
    EXPECT_EQ(movie->GetCurrentState(), &Screen("HomeMenu"));
    EXPECT_STREQ(m_sCurrentMenu, "Nowhere");

    // An empty stack gets the name pushed.
    movie->PopAll();
    movie->journal.clear();
    Screen("HomeMenu").PopToMenu("GarageMenu");
    EXPECT_THAT(movie->journal, ElementsAre("PushMenu GarageMenu"));
    EXPECT_EQ(movie->GetCurrentState(), &Screen("GarageMenu"));
}

// --- slider and switch ---

TEST_F(MenuScreenTest, SliderDragBeyondTwoPixelsSwallowsExactlyOneClick)
{
    AbstractMenu& sounds = Screen("SoundsMenu");
    character* knob = Clip("SoundsMenu", "OptionsDrag.btnDrag");
    ASSERT_NE(knob, nullptr);
    struct Case
    {
        int dragTo;
        bool swallowed;
    };
    for (const Case c : {Case{298, false}, Case{302, false}, Case{297, true}, Case{303, true}})
    {
        SCOPED_TRACE(c.dragTo);
        AbstractMenu::m_dragPos = 0.5f;
        Pointer(300);
        Send(sounds, knob, RenderFX::PRESS);
        Pointer(c.dragTo);
        Send(sounds, knob, RenderFX::DRAG);
        EXPECT_FLOAT_EQ(AbstractMenu::m_dragPos, 0.5f + (300 - c.dragTo) / static_cast<float>(kDragSpanPx));
        EXPECT_EQ(sounds.IsSkippingClick(), c.swallowed);
        EXPECT_EQ(Accepts(sounds, RenderFX::RELEASE), !c.swallowed);
        EXPECT_TRUE(Accepts(sounds, RenderFX::CLICKED));
        EXPECT_TRUE(Accepts(sounds, RenderFX::RELEASE));
    }

    // Leaving the slider forgets a pending swallow.
    Pointer(300);
    Send(sounds, knob, RenderFX::PRESS);
    Pointer(290);
    Send(sounds, knob, RenderFX::DRAG);
    ASSERT_TRUE(sounds.IsSkippingClick());
    Send(sounds, knob, RenderFX::FOCUS_OUT);
    EXPECT_TRUE(Accepts(sounds, RenderFX::CLICKED));
}

TEST_F(MenuScreenTest, SliderPositionShowsOnItsValueClipAndStaysClamped)
{
    AbstractMenu& sounds = Screen("SoundsMenu");
    character* knob = Clip("SoundsMenu", "OptionsDrag.btnDrag");
    character* value = Clip("SoundsMenu", "OptionsDrag.Value");
    ASSERT_NE(value, nullptr);
    AbstractMenu::m_dragPos = 0.f;
    Pointer(300);
    Send(sounds, knob, RenderFX::PRESS);
    EXPECT_EQ(Frame(value), 0);
    struct Case
    {
        int x;
        float pos;
        int frame;
    };
    const Case cases[] = {{275, 0.25f, 25}, {100, 1.f, 100}, {80, 1.f, 100}, {500, 0.f, 0}, {460, 0.4f, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        Pointer(c.x);
        Send(sounds, knob, RenderFX::DRAG);
        EXPECT_FLOAT_EQ(AbstractMenu::m_dragPos, c.pos);
        EXPECT_EQ(Frame(value), c.frame);
    }

    // A slider whose track has no width keeps its position.
    character* bare = Clip("SoundsMenu", "OptionsDragBare.Knob");
    ASSERT_NE(bare, nullptr);
    Pointer(300);
    Send(sounds, bare, RenderFX::PRESS);
    Pointer(250);
    Send(sounds, bare, RenderFX::DRAG);
    EXPECT_FLOAT_EQ(AbstractMenu::m_dragPos, 0.4f);
    EXPECT_TRUE(sounds.IsSkippingClick()); // the pointer did move

    // Without a pointer for the controller nothing is tracked.
    CTouchScreen::ClearEvents();
    Send(sounds, knob, RenderFX::PRESS);
    EXPECT_EQ(sounds.GetDragStartX(), 300);

    // A position that is not a number is clamped to the end as well.
    AbstractMenu::m_dragPos = NAN;
    sounds.UpdateDrag();
    EXPECT_FLOAT_EQ(AbstractMenu::m_dragPos, 1.f);
    EXPECT_EQ(Frame(value), 100);
    AbstractMenu::m_dragPos = 0.f;
}

TEST_F(MenuScreenTest, SwitchFlipsByItsFrameAndTheDragDirection)
{
    AbstractMenu& sounds = Screen("SoundsMenu");
    character* button = Clip("SoundsMenu", "Switch.btnOnOff");
    character* slider = Clip("SoundsMenu", "Switch.SliderOnOff");
    character* switchClip = Clip("SoundsMenu", "Switch");
    ASSERT_NE(slider, nullptr);
    struct Case
    {
        int frame;
        bool towardsRight, towardsLeft;
    };
    const Case cases[] = {{1, true, false},  {17, true, false}, {9, false, true},
                          {10, false, true}, {0, false, false}, {5, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        movie->GotoFrame(slider, c.frame, false);
        ASSERT_EQ(Frame(slider), c.frame);
        for (int to : {340, 260, 300})
        {
            Pointer(300);
            Send(sounds, button, RenderFX::PRESS);
            Pointer(to);
            Send(sounds, button, RenderFX::DRAG);
            const bool expected = to > 300 ? c.towardsRight : to < 300 ? c.towardsLeft : false;
            EXPECT_EQ(sounds.CanDragBtnSwitch(switchClip), expected) << to;
        }
    }
    EXPECT_FALSE(sounds.CanDragBtnSwitch(Clip("SoundsMenu", "OptionsDrag"))); // no switch below
    EXPECT_FALSE(sounds.CanDragBtnSwitch(nullptr));

    // A switch drag never moves the slider; leaving the switch forgets the drag.
    AbstractMenu::m_dragPos = 0.3f;
    Pointer(300);
    Send(sounds, button, RenderFX::PRESS);
    Pointer(200);
    Send(sounds, button, RenderFX::DRAG);
    EXPECT_FLOAT_EQ(AbstractMenu::m_dragPos, 0.3f);
    EXPECT_FALSE(sounds.IsSkippingClick());
    Send(sounds, button, RenderFX::FOCUS_OUT);
    EXPECT_EQ(sounds.GetDragStartX(), 0);
    EXPECT_EQ(sounds.GetDragLastX(), 0);
}

// The front end builds the four screens without behaviour of their own as
// their classes; their events reach the base's tracking.
TEST_F(MenuScreenTest, PlainScreensAreTheirClassesAndTrackLikeTheBase)
{
    std::map<std::string, std::function<bool(MenuFXState*)>> plain = {
        {"SpeedUnitsMenu", [](MenuFXState* s) { return dynamic_cast<SpeedUnitsMenu*>(s) != nullptr; }},
        {"VisualsMenu", [](MenuFXState* s) { return dynamic_cast<VisualsMenu*>(s) != nullptr; }},
        {"HelpMenu", [](MenuFXState* s) { return dynamic_cast<HelpMenu*>(s) != nullptr; }},
        {"ChampionshipMenu", [](MenuFXState* s) { return dynamic_cast<ChampionshipMenu*>(s) != nullptr; }},
    };
    int found = 0;
    for (int i = 0; i < GS_LoadMainMenu::kMainMenuScreens; ++i)
    {
        const auto it = plain.find(GS_LoadMainMenu::ScreenName(i));
        if (it == plain.end())
            continue;
        std::unique_ptr<MenuFXState> screen(GS_LoadMainMenu::CreateScreen(i));
        EXPECT_TRUE(it->second(screen.get())) << it->first;
        ++found;
    }
    EXPECT_EQ(found, 4);

    for (AbstractMenu* menu : std::vector<AbstractMenu*>{
             new SpeedUnitsMenu("SoundsMenu"), new VisualsMenu("SoundsMenu"), new HelpMenu("SoundsMenu")})
    {
        screens.emplace_back(menu);
        movie->RegisterState(menu, nullptr);
        Pointer(250);
        Send(*menu, Clip("SoundsMenu", "Switch.btnOnOff"), RenderFX::PRESS);
        EXPECT_EQ(menu->GetDragStartX(), 250);
    }
}

// --- texts and focus ---

TEST_F(MenuScreenTest, StaticTextsComeFromTheTableNamedAfterTheScreen)
{
    // Registration created the screens, and Create filled the texts.
    EXPECT_EQ(Text(Clip("AllOptionsMenu", "txtTitle")), "Options"); // "txtTitle." found
    EXPECT_EQ(Text(Clip("AllOptionsMenu", "Panel.txtBack")), "Back");

    // Texts of another screen of another movie, after a language change.
    folders->WriteAsset("UK.bar", tools::WriteTextPack(Tables(u"Optionen", u"Zur\u00fcck", u"", false)));
    ASSERT_EQ(game->m_pStringManager->RefreshPacks(1), StringManager::kRefreshOk);
    Screen("HomeMenu").SetStaticString(&Screen("AllOptionsMenu"), movie.get());
    EXPECT_EQ(Text(Clip("AllOptionsMenu", "txtTitle")), "Optionen");
    EXPECT_EQ(Text(Clip("AllOptionsMenu", "Panel.txtBack")), "Zur\xc3\xbc"
                                                             "ck");
}

TEST_F(MenuScreenTest, FocusShowsTheCashTheAchievementsAndStartsTheScreensMusic)
{
    g_pProfileManager->GetProfileData()->m_stats.m_stats[GS_MONEY] = 12500;
    game->m_pMainMenuFX = movie.get();
    game->m_achievements[0].m_nFlags |= Achievement::kWaiting;
    AbstractMenu& home = Screen("HomeMenu");
    home.GotFocus();
    game->m_pMainMenuFX = nullptr;
    EXPECT_TRUE(home.HasFocus());
    unsigned short money[64];
    game->FormatMoney(12500, money, 64, false);
    EXPECT_EQ(Text("_root.CurrentCash.CashTexts.txtCash"), UTF16ToUTF8(money));
    EXPECT_EQ(Text("_root.CurrentCash.CashTexts.txtEarnings"), "Earnings");
    EXPECT_EQ(game->m_achievements[0].m_nFlags & Achievement::kWaiting, 0); // shown
    EXPECT_EQ(host->Count("PlaySound("), 0);                                // no music of its own
    home.LostFocus();
    EXPECT_FALSE(home.HasFocus());

    struct Case
    {
        const char* name;
        int current;
        int playing; // the host's answer
        int menuMusic;
        Lines sounds;
        int previous;
    };
    const Case cases[] = {
        {"its music plays on", 143, 1, 143, {}, -7},
        // (a sound started again is first stopped by the sound manager)
        {"its music restarts", 143, 0, 143, {"stop 143", "sound 143 looping"}, -7},
        {"another music", 143, 1, 144, {"stop 143", "sound 144 looping"}, 143},
        {"no music before", -1, 0, 145, {"sound 145 looping"}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game->m_pSoundManager->stopAllSounds(false);
        if (c.current >= 0)
            game->m_pSoundManager->play(c.current, true);
        game->m_nMusicTrack = c.current;
        game->m_nSecondSoundId = -7;
        host->SetAnswer("IsMediaPlaying", c.playing);
        host->Clear();
        home.SetMenuMusic(c.menuMusic);
        home.GotFocus();
        EXPECT_EQ(SoundLines(host->Calls()), c.sounds);
        EXPECT_EQ(game->m_nMusicTrack, c.menuMusic);
        EXPECT_EQ(game->m_nSecondSoundId, c.previous);
    }
}

// --- sprites ---

TEST_F(MenuScreenTest, SpritesStepInTicksOfAHundredMilliseconds)
{
    g_pTrackManager = new TrackManager();
    g_pTrackManager->m_tracks.resize(2);
    g_pTrackManager->m_tracks[1].m_pMenuSprite = MenuSprite();
    Sprite* track = g_pTrackManager->m_tracks[1].m_pMenuSprite.get();
    game->m_pSprites = new Sprite*[kSpriteCount]();
    game->m_pSprites[AbstractMenu::kLoadingSprite] = MenuSprite().release();
    Sprite* spinner = game->m_pSprites[AbstractMenu::kLoadingSprite];
    AbstractMenu::m_nCrtTrackSelection = 1;
    AbstractMenu& home = Screen("HomeMenu");
    home.GotFocus();

    struct Step
    {
        int frameTime;
        int slot0, slot1, spinnerFrame; // animation frames after the update
    };
    const Step steps[] = {{250, 2, 0, 2}, {40, 2, 0, 2}, {10, 0, 1, 0}, {99, 0, 1, 0}, {1, 1, 0, 1}};
    for (const Step& s : steps)
    {
        game->m_nFrameTime = s.frameTime;
        home.Update(s.frameTime);
        EXPECT_EQ(track->GetCurrentAnimation(0), 0);
        EXPECT_EQ(track->GetCurrentAnimation(1), 1);
        EXPECT_EQ(track->GetCurrentAnimationFrame(0), s.slot0) << s.frameTime;
        EXPECT_EQ(track->GetCurrentAnimationFrame(1), s.slot1) << s.frameTime;
        EXPECT_EQ(spinner->GetCurrentAnimation(0), 0);
        EXPECT_EQ(spinner->GetCurrentAnimationFrame(0), s.spinnerFrame) << s.frameTime;
    }
}

class SpriteCallbackTest : public MenuScreenTest
{
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        OS_SCREEN_W = 960; // twice the stage: the brand clip is 200..400 x 120..200
        OS_SCREEN_H = 640;
        g_pCarManager = new CarManager();
        g_pCarManager->m_cars.resize(1);
        g_pCarManager->m_cars[0].m_pBrandLogo = MenuSprite();
        g_pCarManager->m_cars[0].m_pMenuSprite = MenuSprite();
        g_pTrackManager = new TrackManager();
        g_pTrackManager->m_tracks.resize(1);
        g_pTrackManager->m_tracks[0].m_pMenuSprite = MenuSprite();
        Sprite* track = g_pTrackManager->m_tracks[0].m_pMenuSprite.get();
        track->SetCurrentAnimation(0, 0, true); // frame 0: module 0
        track->SetCurrentAnimation(1, 1, true); // frame 2: module 1
        game->m_pSprites = new Sprite*[kSpriteCount]();
        game->m_pSprites[AbstractMenu::kLoadingSprite] = MenuSprite().release();
        game->m_pSprites[AbstractMenu::kLoadingSprite]->SetCurrentAnimation(0, 0, true);
        AbstractMenu::m_nCrtTrackSelection = 0;
        AbstractMenu::m_nCtrCarIndex = 0;
        brand = Clip("CarDealerMenu", "RenderBrand");
        ASSERT_NE(brand, nullptr);
    }

    // Runs a callback for the brand clip inside the SWF pass (lock set) and
    // returns what it drew; the lock must be set again afterwards.
    std::vector<Quad> Draw(void (*callback)(gameswf::render_state&, void*), float alpha = 1.f)
    {
        gameswf::render_state state;
        state.m_character = brand;
        state.m_cxform.m_[3][0] = alpha;
        g_pLib3D->m_bLock2D = 1;
        const int draws = g_pLib3D->m_nBatchDraws;
        callback(state, nullptr);
        EXPECT_EQ(g_pLib3D->m_bLock2D, 1);
        EXPECT_EQ(g_pLib3D->Pending2DQuads(), 0);
        return g_pLib3D->m_nBatchDraws > draws ? lib3dtest::ReadFlushed2DQuads(1) : std::vector<Quad>();
    }

    character* brand = nullptr;
};

TEST_F(SpriteCallbackTest, SpritesAreFittedIntoTheClipWithItsTransparency)
{
    struct Case
    {
        const char* name;
        void (*callback)(gameswf::render_state&, void*);
        int variant;
        float x0, y0, x1, y1;
    };
    // 200 x 80 pixels: the 40 x 20 logo scales by 4 and is centred across;
    // the 30 x 30 flag frame by 80 / 30; the minimap is sized by frame 1
    // (60 x 30, scale 80 / 30) and paints its slot's frame.
    const float flag = 30.f * 80.f / 30.f;
    const float map = 80.f / 30.f;
    const Case cases[] = {
        {"brand logo", &AbstractMenu::RenderCarLogo, 0, 220, 120, 380, 200},
        {"brand flag", &AbstractMenu::RenderCarFlag, 0, 220, 120, 380, 200},
        {"track flag", &AbstractMenu::RenderTrackFlag, 0, 300 - flag / 2, 120, 300 + flag / 2, 200},
        {"minimap", &AbstractMenu::RenderTrackMinimap, 1, 220, 120, 220 + 40 * map, 120 + 20 * map},
        {"reverse minimap", &AbstractMenu::RenderTrackMinimap, 3, 220, 120, 380, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game->m_nTrackVariant = c.variant;
        const std::vector<Quad> quads = Draw(c.callback, 0.75f);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].x0, c.x0, 1.f);
        EXPECT_NEAR(quads[0].y0, c.y0, 1.f);
        EXPECT_NEAR(quads[0].x1, c.x1, 1.f);
        EXPECT_NEAR(quads[0].y1, c.y1, 1.f);
        EXPECT_EQ(quads[0].alpha, 255 - static_cast<int>(0.25f * 255.f));
    }

    // Missing sprites paint nothing and leave the lock as the pass wants it.
    AbstractMenu::m_nCtrCarIndex = 5;
    EXPECT_TRUE(Draw(&AbstractMenu::RenderCarLogo).empty());
    AbstractMenu::m_nCrtTrackSelection = -1;
    EXPECT_TRUE(Draw(&AbstractMenu::RenderTrackFlag).empty());
}

TEST_F(SpriteCallbackTest, SpinnerIsPaintedAtTheClipCentreOverTheWholeScreen)
{
    const std::vector<Quad> quads = Draw(&AbstractMenu::RenderLoading);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x0, 300); // centre of 200..400 x 120..200
    EXPECT_FLOAT_EQ(quads[0].y0, 160);
    EXPECT_FLOAT_EQ(quads[0].x1, 340);
    EXPECT_FLOAT_EQ(quads[0].y1, 180);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_THAT(viewport, ElementsAre(0, 0, 960, 640));

    AbstractMenu::RenderLoadingAnim(nullptr); // the screen centre
    const std::vector<Quad> centred = lib3dtest::ReadFlushed2DQuads(1);
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_FLOAT_EQ(centred[0].x0, 480);
    EXPECT_FLOAT_EQ(centred[0].y0, 320);
}

// The callbacks run inside the movie's display, between the Flash state's
// lock and unlock, and leave the lock set for the rest of the movie.
TEST_F(SpriteCallbackTest, CallbackInsideTheMoviesDisplayRestoresTheLock)
{
    ASSERT_TRUE(movie->RegisterDisplayCallback(brand, &AbstractMenu::RenderCarLogo, nullptr));
    movie->PushMenu("CarDealerMenu");
    movie->Update(40, true);
    const int draws = g_pLib3D->m_nBatchDraws;
    game->SetMenuViewport(movie.get(), 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    g_pLib3D->Begin2DRendering();
    g_pLib3D->m_bLock2D = 1;
    movie->Render();
    EXPECT_EQ(g_pLib3D->m_bLock2D, 1);
    EXPECT_EQ(g_pLib3D->m_nBatchDraws, draws + 1); // the logo, flushed by the callback
    g_pLib3D->m_bLock2D = 0;
    g_pLib3D->End2DRendering();
}

// --- bounds and viewport ---

TEST_F(MenuScreenTest, BoundsScaleXByTheWidthAndYByTheHeightRatio)
{
    character* brand = Clip("CarDealerMenu", "RenderBrand"); // 100..200 x 60..100 on the stage
    struct Case
    {
        int screenW, screenH;
        float x0, y0, x1, y1; // pixels
    };
    const Case cases[] = {
        {480, 320, 100, 60, 200, 100},  // the movie's size
        {960, 320, 200, 60, 400, 100},  // wider
        {480, 640, 100, 120, 200, 200}, // narrower
        {800, 480, 100 * 800 / 480.f, 90, 200 * 800 / 480.f, 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screenW);
        OS_SCREEN_W = c.screenW;
        OS_SCREEN_H = c.screenH;
        gameswf::rect r;
        AbstractMenu::GetBounds(brand, &r);
        EXPECT_NEAR(r.m_x_min, c.x0 * 20, 0.5f);
        EXPECT_NEAR(r.m_y_min, c.y0 * 20, 0.5f);
        EXPECT_NEAR(r.m_x_max, c.x1 * 20, 0.5f);
        EXPECT_NEAR(r.m_y_max, c.y1 * 20, 0.5f);
    }
    gameswf::rect untouched;
    untouched.m_x_max = 7.f;
    AbstractMenu::GetBounds(nullptr, &untouched);
    EXPECT_EQ(untouched.m_x_max, 7.f);
    AbstractMenu::GetBounds(brand, nullptr);

    // A clip without a size has empty bounds at its place.
    OS_SCREEN_W = 480;
    OS_SCREEN_H = 320;
    gameswf::rect empty;
    AbstractMenu::GetBounds(Clip("CarDealerMenu", "Empty"), &empty);
    EXPECT_EQ(empty.m_x_max - empty.m_x_min, 0.f);
    EXPECT_EQ(empty.m_y_max - empty.m_y_min, 0.f);
}

gameswf::rect Pixels(float x0, float y0, float x1, float y1)
{
    gameswf::rect r;
    r.m_x_min = x0 * 20;
    r.m_y_min = y0 * 20;
    r.m_x_max = x1 * 20;
    r.m_y_max = y1 * 20;
    return r;
}

TEST_F(MenuScreenTest, ViewportHoldsTheRectangleAtTheScreensAspect)
{
    struct Case
    {
        const char* name;
        int screenW, screenH, orientation;
        gameswf::rect r;
        std::vector<int> viewport;
    };
    const Case cases[] = {
        {"rectangle narrower than the screen", 800, 480, 1, Pixels(100, 100, 200, 200), {66, 100, 166, 100}},
        {"rectangle wider than the screen", 800, 480, 1, Pixels(0, 100, 400, 200), {0, 30, 400, 240}},
        {"the screen's aspect", 800, 480, 1, Pixels(0, 0, 500, 300), {0, 0, 500, 300}},
        {"reversed orientation", 800, 480, 3, Pixels(100, 100, 200, 200), {567, 280, 166, 100}},
        {"zero size", 800, 480, 1, Pixels(100, 50, 100, 50), {100, 50, 0, 0}},
        {"zero height", 800, 480, 1, Pixels(0, 100, 400, 100), {0, -20, 400, 240}},
        {"screen without a size", 800, 0, 1, Pixels(10, 20, 110, 70), {10, 20, 100, 50}},
        {"not finite", 800, 480, 1, Pixels(NAN, 0, 10, 10), {0, 0, 800, 480}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OS_SCREEN_W = c.screenW;
        OS_SCREEN_H = c.screenH;
        game->m_nOrientation = c.orientation;
        int v[4] = {-1, -1, -1, -1};
        AbstractMenu::FitViewport(&c.r, v);
        EXPECT_THAT(v, ElementsAreArray(c.viewport));
    }
    game->m_nOrientation = 1;
    OS_SCREEN_W = 800;
    OS_SCREEN_H = 480;
    int whole[4];
    AbstractMenu::FitViewport(nullptr, whole);
    EXPECT_THAT(whole, ElementsAre(0, 0, 800, 480));

    // The render core gets it (OpenGL counts y from the bottom).
    gameswf::rect r = Pixels(0, 100, 400, 200);
    AbstractMenu::SetViewport(&r);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_THAT(viewport, ElementsAre(0, 480 - 30 - 240, 400, 240));
}

} // namespace
