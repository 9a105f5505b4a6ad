/*
 * Builds a complete front end for each test and offers short helpers to drive and inspect it.
 * SetUp works in a fixed order: process-wide state is reset, the game started, the text packs
 * written and loaded, the managers created, and last the movie is loaded and its screens
 * registered. The helpers then reach everything through the Game's movie and the global managers,
 * so they work only after a SetUp that succeeded. Input can enter at two levels, as an event sent
 * straight to a clip or as a touch through the shell.
 */
#include "FrontEndFixture.h"

#include "Lib3D/Lib3D.h"
#include "Menu/AbstractMenu.h"
#include "Menu/MenuFX.h"
#include "TextPackWriter.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/PasswordProtection.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "frontend/DemoFrontEnd.h"
#include "frontend/DemoTexts.h"
#include "game/CSingleton.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/MemoryFile.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/sprite_instance.h"
#include "support/TextTables.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace frontendtest
{
namespace
{
// A text id holds its table number above the lowest ten bits: 67757 >> 10 is 66, and the remaining
// 173 is the place within that table.
constexpr int kTableShift = 10;
constexpr int kFirstTexts[] = {67584, 67585, 67750, 67751, 67755, 67758, 67759, 67825, 68617, 68665};
// Both ends are included, which makes 34 texts.
constexpr int kStatisticsTexts[] = {67760, 67793}; // first and last
// These must match the names the main-menu loader gives its screens, since SetUp finds the screens
// by comparing the two.
constexpr const char* kScreens[] = {"MainMenu",          "Exit_Menu",        "Create_ProfileMenu",
                                    "DeleteMenu",        "Load_ProfileMenu", "GameStatusMenu",
                                    "RacingResultsMenu", "BestTimesMenu"};

// The text is plain ASCII, so widening each char to a UTF-16 unit is a valid conversion.
std::u16string TestText(int id)
{
    const std::string text = "T" + std::to_string(id);
    return std::u16string(text.begin(), text.end());
}

// Gives the contents of one pack. The identifier pack has the full number of tables but leaves
// them empty; the language pack gets the numbered texts, the long default name and the multiplayer
// texts.
std::vector<tools::TextTable> Tables(bool identifiers)
{
    std::vector<tools::TextTable> tables(tools::kTextPackTables);
    if (identifiers)
        return tables;
    std::vector<tools::DemoText> texts;
    for (int id : kFirstTexts)
        texts.push_back({id, TestText(id)});
    for (int id = kStatisticsTexts[0]; id <= kStatisticsTexts[1]; ++id)
        texts.push_back({id, TestText(id)});
    texts.push_back({67757, kLongDefaultName});
    for (const tools::DemoText& t : tools::DemoMultiplayerScreenTexts())
        texts.push_back(t);
    tools::AddDemoTexts(tables, texts);
    return tables;
}

std::unique_ptr<StringPack> Pack(const std::vector<std::u16string>& strings)
{
    return testsupport::LoadedTexts(strings);
}
} // namespace

std::string Utf8(const std::u16string& text)
{
    // The converter takes a bare pointer and finds the end by a zero unit, so one is added to a
    // copy.
    std::vector<unsigned short> units(text.begin(), text.end());
    units.push_back(0);
    return UTF16ToUTF8(units.data());
}

tools::ScreenMovie FrontEndTest::FrontEndMovie() const
{
    return tools::DemoFrontEndMovie();
}

std::vector<std::string> FrontEndTest::ScreenNames() const
{
    return std::vector<std::string>(std::begin(kScreens), std::end(kScreens));
}

void FrontEndTest::SetUp()
{
    GameFixture::SetUp();
    *CSingleton<CGameSettings>::GetInstance() = CGameSettings();
    // This and the other static state reset here outlives a single Game, so a value left by an
    // earlier test would otherwise carry over.
    PasswordProtection::ForgetKey();
    CTouchScreen::Reset();
    AbstractMenu::m_nCrtTrackSelection = 3;
    // The host's surface is the movies' size, so that screen and movie pixels are one.
    SetScreenSize(OS_SCREEN_W, OS_SCREEN_H);
    // Its ASSERTs can only leave StartGame itself, so the failure has to be checked before
    // anything uses the game.
    StartGame();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(g_pLib3D->Init3D(), 0);

    folders->WriteAsset("UK.bar", tools::WriteTextPack(Tables(false)));
    folders->WriteAsset("ID.bar", tools::WriteTextPack(Tables(true)));
    game->m_pStringManager = new StringManager();
    // The ids fall into the tables 66 and 67. They are marked as needed before the refresh, which
    // is the step that loads the packs.
    for (int table : {67757 >> kTableShift, 68617 >> kTableShift})
        game->m_pStringManager->SetPackNeeded(table, true);
    ASSERT_EQ(game->m_pStringManager->RefreshPacks(1), StringManager::kRefreshOk);

    g_pProfileManager = new ProfileManager();
    ASSERT_EQ(g_pProfileManager->Init(ProfileManager::kProfileSlots), 0);
    g_pTrackManager = new TrackManager();
    g_pCarManager = new CarManager();
    g_pEventManager = new EventManager();
    g_pMissionManager = new MissionManager();

    folders->WriteAsset("FrontEnd.swf", tools::WriteScreenMovie(FrontEndMovie()));
    MenuFX* movie = new MenuFX();
    game->m_pMainMenuFX = movie;
    movie->Load(folders->AssetPath("FrontEnd.swf").c_str(), nullptr);
    // Whether the load worked is read from the root, and the steps below need one.
    ASSERT_NE(movie->GetRoot(), nullptr);
    movie->Update(0, false);
    game->SetMenuViewport(movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);

    std::vector<MenuFXState*> screens;
    const std::vector<std::string> names = ScreenNames();
    // The outer loop runs over the loader's own numbering, so the screens are created in that
    // order whatever the order of the names. A name that matches no loader screen adds nothing,
    // and State would then have no such screen to return.
    for (int i = 0; i < GS_LoadMainMenu::kMainMenuScreens; ++i)
        for (const std::string& name : names)
            if (name == GS_LoadMainMenu::ScreenName(i))
                screens.push_back(GS_LoadMainMenu::CreateScreen(i));
    // Count and array describe the same list and are set together; the array is sized from the
    // vector, so the copy fits exactly.
    game->m_nMainMenuScreens = static_cast<int>(screens.size());
    game->m_mainMenuScreens = new MenuFXState*[screens.size()];
    std::copy(screens.begin(), screens.end(), game->m_mainMenuScreens);
    movie->RegisterStates(game->m_mainMenuScreens, game->m_nMainMenuScreens);
    movie->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
}

// The base takes the game down first. Only then is the static state put back, so nothing done
// during that teardown can leak into the next test.
void FrontEndTest::TearDown()
{
    GameFixture::TearDown();
    *CSingleton<CGameSettings>::GetInstance() = CGameSettings();
    PasswordProtection::ForgetKey();
    CTouchScreen::Reset();
    AbstractMenu::m_nCrtTrackSelection = 3;
}

MenuFX& FrontEndTest::Movie() const
{
    return *game->m_pMainMenuFX;
}

MenuFXState* FrontEndTest::State(const char* name) const
{
    return Movie().GetState(name);
}

void FrontEndTest::Push(const char* name)
{
    Movie().PushMenu(name);
}

void FrontEndTest::Pop()
{
    Movie().PopMenu();
}

// Builds the event by hand and passes it to the movie, which picks the screen. The name is
// borrowed from the clip, which has to outlive the call. A missing clip fails the test with its
// path but leaves only this helper, so the caller goes on.
void FrontEndTest::Send(const char* path, int type)
{
    gameswf::character* clip = Movie().Find(path);
    ASSERT_NE(clip, nullptr) << path;
    RenderFX::Event e;
    e.character = clip;
    e.name = clip->get_name().c_str();
    e.type = type;
    Movie().OnEvent(e);
}

void FrontEndTest::Release(const char* path)
{
    Send(path, RenderFX::RELEASE);
}

void FrontEndTest::Click(const char* path)
{
    Send(path, RenderFX::CLICKED);
}

void FrontEndTest::UpdateTop()
{
    if (MenuFXState* top = Movie().GetCurrentState())
        top->Update();
}

std::string FrontEndTest::Text(const char* path) const
{
    const char* text = Movie().GetText(path);
    return text ? text : "(none)";
}

bool FrontEndTest::Visible(const char* path) const
{
    gameswf::character* clip = Movie().Find(path);
    return clip && RenderFX::IsVisible(clip);
}

// False also covers a missing clip, one that is not a sprite and a label the sprite does not have,
// so an EXPECT_FALSE on it does not prove that the clip exists.
bool FrontEndTest::AtLabel(const char* path, const char* label) const
{
    gameswf::character* clip = Movie().Find(path);
    gameswf::sprite_instance* sprite = clip ? clip->to_sprite() : nullptr;
    int frame = -1;
    return sprite && sprite->get_labeled_frame(label, &frame) && sprite->get_current_frame() == frame;
}

std::string FrontEndTest::RootMember(const char* name) const
{
    gameswf::character* root = Movie().GetFlashRoot();
    gameswf::as_value v;
    return root && root->get_member(name, &v) ? v.to_string().c_str() : "(none)";
}

// Parses the header file from the disk instead of asking the manager, so it shows what was really
// saved. The result has one entry per slot in slot order, for example "Ann 12%", "-", "-", or the
// single entry "(unreadable)" if parsing fails.
std::vector<std::string> FrontEndTest::SavedSlots() const
{
    std::vector<std::string> slots;
    MemoryFile file(testsupport::TempFolders::ReadFile(folders->SavePath(ProfileManager::kHeadersFileName)));
    ProfileHeaderInfo headers[ProfileManager::kProfileSlots];
    int count = 0;
    if (!ProfileManager::ParseHeaders(file, headers, count))
        return {"(unreadable)"};
    for (const ProfileHeaderInfo& h : headers)
        slots.push_back(h.m_bUsed ? UTF16ToUTF8(h.m_name) + " " + std::to_string(h.m_nCompletion) + "%"
                                  : "-");
    return slots;
}

std::string FrontEndTest::LoadedName() const
{
    ProfileManager* profiles = g_pProfileManager;
    return profiles && profiles->IsProfileActive() ? UTF16ToUTF8(profiles->GetProfileName()) : "(none)";
}

// With n tracks present the new one gets id 100 + n and index n: after two tracks, id 102 and
// index 2. The menu order is rebuilt after each addition, so the track can be listed at once.
int FrontEndTest::AddTrack(const std::u16string& name, signed char availability)
{
    TrackDesc track;
    track.m_nId = 100 + g_pTrackManager->GetTrackCount();
    track.m_nAvailability = availability;
    track.m_nDefaultAvailability = availability;
    track.m_pTexts = Pack({name});
    g_pTrackManager->m_tracks.push_back(std::move(track));
    g_pTrackManager->SortTrackForMenu();
    return g_pTrackManager->GetTrackCount() - 1;
}

// Works like AddTrack with ids from 200. The texts go in as brand first and model second, and the
// sorted list is rebuilt to include the car.
int FrontEndTest::AddCar(const std::u16string& model, int cls)
{
    CarDesc car;
    car.m_desc[CarDesc::kCarId] = 200 + g_pCarManager->GetCarCount();
    car.m_desc[CarDesc::kClass] = cls;
    car.m_pTexts = Pack({u"Brand", model});
    g_pCarManager->m_cars.push_back(std::move(car));
    g_pCarManager->GenerateSortedList();
    return g_pCarManager->GetCarCount() - 1;
}

void FrontEndTest::AddEvent(int cls, int category, int state)
{
    EventDesc event;
    event.m_desc[EventDesc::kId] = static_cast<int32_t>(g_pEventManager->m_events.size());
    event.m_desc[EventDesc::kLicenceClass] = cls;
    event.m_desc[EventDesc::kCategory] = category;
    event.m_nState = state;
    // Events and their results are parallel lists, so each event needs its own entry at the same
    // index; adding only one of the two would shift the results of later events.
    g_pEventManager->m_events.push_back(std::move(event));
    g_pEventManager->m_subEventResults.emplace_back();
}

void FrontEndTest::CreateProfile(int slot, const char16_t* name)
{
    // Copies the name without its end and then adds the zero unit the manager needs to find it.
    std::vector<unsigned short> units(name, name + std::char_traits<char16_t>::length(name));
    units.push_back(0);
    ASSERT_EQ(g_pProfileManager->CreateNewProfile(units.data(), slot), 1) << slot;
}

// The clock moves first, so the update sees the ms as the time since the last frame.
void FrontEndTest::Frame(uint32_t ms)
{
    clock->Advance(ms);
    appUpdate();
}

void FrontEndTest::Tap(int x, int y)
{
    // The first argument is 1 for the press and 0 for the release. No frame runs between the two,
    // so a test that needs the tap processed calls Frame afterwards.
    appOnTouch(1, x, y, 0);
    appOnTouch(0, x, y, 0);
}

// Bounds are in twips, so the middle is divided down to pixels: at 20 twips to the pixel, edges at
// 200 and 600 give 400 twips and x = 20. Fractions are cut off. The result can go straight to Tap,
// because SetUp made screen and movie the same size.
void FrontEndTest::ClipCentre(const char* path, int& x, int& y) const
{
    gameswf::rect b;
    AbstractMenu::GetBounds(Movie().Find(path), &b);
    x = static_cast<int>((b.m_x_min + b.m_x_max) / 2.f / RenderFX::kTwipsPerPixel);
    y = static_cast<int>((b.m_y_min + b.m_y_max) / 2.f / RenderFX::kTwipsPerPixel);
}

} // namespace frontendtest
