#include "QuickRaceFixture.h"

#include "Lib3D/Sprite.h"
#include "Menu/frontend/GhostTypeMenu.h"
#include "Menu/frontend/QR_ClassMenu.h"
#include "Menu/frontend/QR_MainMenu.h"
#include "Menu/frontend/QR_ModeMenu.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "Menu/frontend/TimeAttackMenu.h"
#include "Menu/frontend/TrackSelectionMenu.h"
#include "SpriteRecordWriter.h"
#include "TextPackWriter.h"
#include "Touchscreen/CTouchScreen.h"
#include "career/DeviceConfig.h"
#include "career/StringManager.h"
#include "frontend/DemoFrontEnd.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "support/RecordingState.h"

namespace quickracetest
{
namespace
{
constexpr int kTableShift = 10;
constexpr int kIndexMask = (1 << kTableShift) - 1;
constexpr int kFirstTable = 66; // "General" and "MENU_TEXTS" hold the screens' texts
constexpr int kLastTable = 67;

// Modules 0 (minimap size 40 x 20) and frames 0..3; animations 0 and 1 of two
// frames each, one update per frame.
std::unique_ptr<Sprite> TrackSprite()
{
    tools::SpriteRecord r;
    r.textureId = 900; // not in the texture library
    r.modules = {{0, 0, 40, 20}};
    r.frameModules = {{0, 0, 0, 0}};
    r.frames = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
    r.animFrames = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}};
    r.anims = {{2, 0}, {2, 2}};
    auto sprite = std::make_unique<Sprite>();
    MemoryFile file(tools::WriteSpriteRecord(r));
    EXPECT_EQ(sprite->loadSprite(&file, 0), 0);
    return sprite;
}
} // namespace

std::u16string TextOf(int id)
{
    const std::string s = "T" + std::to_string(id);
    return std::u16string(s.begin(), s.end());
}

void QuickRaceTest::SetUp()
{
    CareerWorld::SetUp();
    savedMaxCars = DeviceConfig::s_MaxCars;
    DeviceConfig::s_MaxCars = 12;
    CTouchScreen::Reset();
    RenderFX::Finalize();
    RenderFX::InitializationParameters params;
    RenderFX::Initialize(params);
    game->PushState(new testsupport::RecordingState("menus", nullptr));
    for (int c = 0; c < 4; ++c)
        AddCar(100 + c, c, 2);
    LoadTexts({});

    tools::ScreenMovie demo = tools::DemoFrontEndMovie();
    Tweak(demo);
    folders->WriteAsset("Front.swf", tools::WriteScreenMovie(demo));
    movie.Load(folders->AssetPath("Front.swf").c_str(), nullptr);
    ASSERT_NE(movie.GetRoot(), nullptr);
    movie.Update(0, false);
    game->m_pMainMenuFX = &movie;
    setUp = std::make_unique<QR_MainMenu>();
    mode = std::make_unique<QR_ModeMenu>();
    classes = std::make_unique<QR_ClassMenu>();
    timeAttack = std::make_unique<TimeAttackMenu>();
    ghost = std::make_unique<GhostTypeMenu>();
    tracksMenu = std::make_unique<TrackSelectionMenu>();
    MenuFXState* list[] = {setUp.get(), mode.get(), classes.get(), timeAttack.get(), ghost.get(), tracksMenu.get()};
    movie.RegisterStates(list, 6);
}

void QuickRaceTest::TearDown()
{
    game->m_pMainMenuFX = nullptr;
    movie.Unload();
    setUp.reset();
    mode.reset();
    classes.reset();
    timeAttack.reset();
    ghost.reset();
    tracksMenu.reset();
    CTouchScreen::Reset();
    RenderFX::Finalize();
    DeviceConfig::s_MaxCars = savedMaxCars;
    AbstractMenu::m_nCrtTrackSelection = 3;
    AbstractMenu::m_nCtrCarIndex = 0;
    AbstractMenu::m_dragPos = 0.f;
    CarRenderingMenu::s_gs_car_rotation_start = false;
    CarRenderingMenu::s_gs_car_rotation_rail = false;
    CareerWorld::TearDown();
}

void QuickRaceTest::LoadTexts(const std::map<int, std::u16string>& texts)
{
    std::vector<tools::TextTable> tables(tools::kTextPackTables);
    auto put = [&tables](int id, const std::u16string& text) {
        std::vector<std::u16string>& strings = tables[static_cast<size_t>(id >> kTableShift)].strings;
        const size_t index = static_cast<size_t>(id & kIndexMask);
        if (strings.size() <= index)
            strings.resize(index + 1);
        strings[index] = text;
    };
    for (int mode = 0; mode < 6; ++mode)
        put(QuickRaceSetup::kModeTextBase + mode, TextOf(QuickRaceSetup::kModeTextBase + mode));
    put(QR_MainMenu::kRaceLengthText, u"Length %s");
    put(QR_ClassMenu::kLockedClassText, TextOf(QR_ClassMenu::kLockedClassText));
    for (const auto& [id, text] : texts)
        put(id, text);
    folders->WriteAsset("UK.bar", tools::WriteTextPack(tables));
    folders->WriteAsset("ID.bar", tools::WriteTextPack(std::vector<tools::TextTable>(tools::kTextPackTables)));
    delete game->m_pStringManager;
    game->m_pStringManager = new StringManager();
    for (int t = kFirstTable; t <= kLastTable; ++t)
        game->m_pStringManager->SetPackNeeded(t, true);
    ASSERT_EQ(game->m_pStringManager->RefreshPacks(1), StringManager::kRefreshOk);
}

int QuickRaceTest::AddQuickRaceTrack(int id, signed char availability, bool reverse, int length, bool rally,
                                     bool sprite)
{
    const int index = AddTrack(id, availability);
    TrackDesc& track = tracks.m_tracks[static_cast<size_t>(index)];
    track.m_nReverseLayouts = reverse ? 1 : 0;
    track.m_nSecondValue = length;
    track.m_nOptionFlag = rally ? 1 : 0;
    if (sprite)
        track.m_pMenuSprite = TrackSprite();
    return index;
}

void QuickRaceTest::Push(const char* screen)
{
    movie.PushMenu(screen);
}

void QuickRaceTest::Pop()
{
    movie.PopMenu();
}

gameswf::character* QuickRaceTest::Clip(MenuFXState& screen, const char* path) const
{
    return const_cast<MenuFX&>(movie).Find(path, screen.GetCharacter());
}

bool QuickRaceTest::SendAt(MenuFXState& screen, const char* path, int type, float x)
{
    gameswf::character* clip = Clip(screen, path);
    EXPECT_NE(clip, nullptr) << path;
    if (!clip)
        return false;
    RenderFX::Event e;
    e.character = clip;
    e.name = clip->get_name().c_str();
    e.type = type;
    e.x = x;
    if (!screen.CanHandleEvent(e))
        return false;
    screen.OnEvent(e);
    return true;
}

void QuickRaceTest::Pointer(int x)
{
    CTouchScreen::ClearEvents();
    CTouchScreen::AddTouch(x, 100, 1);
}

void QuickRaceTest::Lift()
{
    CTouchScreen::ClearEvents();
}

std::string QuickRaceTest::Text(MenuFXState& screen, const char* path) const
{
    gameswf::character* clip = Clip(screen, path);
    const char* text = clip ? const_cast<MenuFX&>(movie).GetText(clip) : nullptr;
    return text ? text : "(none)";
}

bool QuickRaceTest::Visible(MenuFXState& screen, const char* path) const
{
    gameswf::character* clip = Clip(screen, path);
    return clip && clip->get_visible();
}

int QuickRaceTest::Frame(MenuFXState& screen, const char* path) const
{
    gameswf::character* clip = Clip(screen, path);
    gameswf::sprite_instance* sprite = clip ? clip->to_sprite() : nullptr;
    return sprite ? sprite->get_current_frame() : -1;
}

bool QuickRaceTest::AtLabel(MenuFXState& screen, const char* path, const char* label) const
{
    gameswf::character* clip = Clip(screen, path);
    gameswf::sprite_instance* sprite = clip ? clip->to_sprite() : nullptr;
    int frame = -1;
    return sprite && sprite->get_labeled_frame(label, &frame) && sprite->get_current_frame() == frame;
}

} // namespace quickracetest
