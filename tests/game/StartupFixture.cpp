#include "StartupFixture.h"

#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "game/GS_Copyright.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "game/cGS_XPR.h"
#include "game/gxGameState.h"

#include "BarIndexWriter.h"
#include "CarArchiveWriter.h"
#include "DemoCareer.h"
#include "PresetFileWriter.h"
#include "SpriteRecordWriter.h"
#include "TextureArchiveWriter.h"

#include <vector>

namespace startuptest
{
namespace
{
constexpr uint16_t kTitleTexture = 900;
constexpr uint16_t kNoticeTexture = 902;
constexpr int kTitleSprite = 0;
constexpr int kNoticeSprite = 6;
constexpr int kSpriteRecords = 8;
constexpr int kTitleWidth = 100; // px; the splash scales it to the screen width
constexpr int kTitleHeight = 50;
constexpr int kPreset2DUntextured = 11;
constexpr int kPreset2DTextured = 12;
constexpr int kPresets = 34;

std::vector<uint8_t> Solid(int w, int h, uint32_t argb)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                             static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
    return px;
}

// One module of the whole texture; frame 0 from its top-left corner, frame 1
// centred on its position (the legal notice) or from its corner (the title).
std::vector<uint8_t> SpriteOf(uint16_t texture, int w, int h, bool centred)
{
    tools::SpriteRecord s;
    s.textureId = texture;
    s.modules = {{0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h)}};
    const int16_t dx = centred ? static_cast<int16_t>(-w / 2) : 0;
    const int16_t dy = centred ? static_cast<int16_t>(-h / 2) : 0;
    s.frameModules = {{0, 0, 0, 0}, {0, dx, dy, 0}};
    s.frames = {{1, 0}, {1, 1}};
    return tools::WriteSpriteRecord(s);
}

// Presets of the 2D batch: vertex colour, alpha blending, no depth test.
std::vector<uint8_t> Presets()
{
    std::vector<tools::PresetRecord> presets(kPresets);
    tools::PresetRecord flat;
    flat.vertexColor = 1;
    flat.depthTest = 0;
    flat.depthFunc = tools::kGlAlways;
    flat.depthWrite = 0;
    flat.blendMode = 1;
    flat.blendSrc = tools::kGlSrcAlpha;
    flat.blendDst = tools::kGlOneMinusSrcAlpha;
    presets[kPreset2DUntextured] = flat;
    flat.stages.resize(1);
    presets[kPreset2DTextured] = flat;
    return tools::WritePresetFile(presets);
}

std::vector<uint8_t> Car()
{
    tools::CarArchiveSpec car;
    car.descriptor[0] = tools::kDemoCarId;
    car.descriptor[17] = 1; // unlocked
    car.descriptor[18] = 1; // listed
    car.descriptor[22] = 1; // one paint colour
    car.descriptor[23] = 0xC02020;
    car.descriptor[24] = 0x202020;
    car.torque.assign(51, 200);
    return tools::WriteCarArchive(car);
}
} // namespace

void StartupFixture::SetUp()
{
    GameFixture::SetUp();
    CTouchScreen::Reset();
    isCopyRight = 0;
    cGS_XPR::state_xpr = false;
    cGS_XPR::from_state_xpr = 0;
    g_ResumePlayBack = 0;
}

void StartupFixture::TearDown()
{
    GameFixture::TearDown();
    CTouchScreen::Reset();
    isCopyRight = 0;
    cGS_XPR::state_xpr = false;
    cGS_XPR::from_state_xpr = 0;
    cGS_XPR::SetModuleFactory(nullptr);
    g_ResumePlayBack = 0;
}

void StartupFixture::WriteAssets(bool withLicences, bool withCar)
{
    folders->WriteAsset("shaderSettings.bar", Presets());
    std::vector<std::vector<uint8_t>> sprites(kSpriteRecords);
    sprites[kTitleSprite] = SpriteOf(kTitleTexture, kTitleWidth, kTitleHeight, false);
    sprites[kNoticeSprite] = SpriteOf(kNoticeTexture, kNoticeWidth, kNoticeHeight, true);
    folders->WriteAsset("sprites.bar", tools::WriteBarArchive(sprites));
    folders->WriteAsset(
        "sprites.ba4",
        tools::WriteBa4Archive({kTitleTexture, kNoticeTexture},
                               {tools::WriteRGBARecord(kTitleWidth, kTitleHeight,
                                                       Solid(kTitleWidth, kTitleHeight, kTitleColour)),
                                tools::WriteRGBARecord(kNoticeWidth, kNoticeHeight,
                                                       Solid(kNoticeWidth, kNoticeHeight, kNoticeColour))}));
    if (withCar)
        folders->WriteAsset("demo_car.ba0", Car());
    if (withLicences)
        folders->WriteAsset("License.bin", tools::DemoLicenseTable());
}

void StartupFixture::StartApp()
{
    ASSERT_EQ(appInit(), 1);
    game = g_pMainGameClass; // freed by the fixture
    g_appAlive = 1;
}

void StartupFixture::StartWithoutStates()
{
    StartApp();
    game->ClearStateStack();
    game->FlushRemovedStates();
    isCopyRight = 1;
    host->Clear();
    journal.clear();
}

void StartupFixture::Frame(uint32_t ms)
{
    clock->Advance(ms);
    appUpdate();
}

int StartupFixture::FramesUntilKind(int kind, int max)
{
    int frames = 0;
    while (frames < max && !CurrentIs(kind))
    {
        Frame();
        ++frames;
    }
    return frames;
}

void StartupFixture::LoadToFrontEnd()
{
    isCopyRight = 1;
    game->PushState(new GS_LoadMainMenu(1));
    ASSERT_LT(FramesUntilKind(STATE_KIND_MENU, GS_LoadMainMenu::kSteps + 1), GS_LoadMainMenu::kSteps + 1);
    Tap(400, 240);
    Frame();
    ASSERT_EQ(ScreenName(), "MainMenu");
}

void StartupFixture::Tap(int x, int y)
{
    appOnTouch(1, x, y, 0);
    appOnTouch(0, x, y, 0);
}

gxGameState* StartupFixture::Current() const
{
    return game ? game->CurrentState() : nullptr;
}

bool StartupFixture::CurrentIs(int kind) const
{
    gxGameState* s = Current();
    return s && s->isKindOf(kind);
}

std::string StartupFixture::ScreenName() const
{
    return MyGetCurrentState();
}

} // namespace startuptest
