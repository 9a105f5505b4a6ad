#include "support/GameFixture.h"

#include "app/AppShell.h"
#include "app/HostBridge.h"
#include "game/Game.h"

#include "PresetFileWriter.h"

namespace testsupport
{

void GameFixture::SetUp()
{
    appResetShellForTests();
    egl = std::make_unique<EglContext>(800, 480);
    ASSERT_TRUE(egl->Ok());
    folders = std::make_unique<TempFolders>();
    clock = std::make_unique<TestClock>();
    log = std::make_unique<LogCapture>();
    host = std::make_unique<RecordingHostBridge>();
    SetHostBridge(host.get());
}

void GameFixture::StartGame()
{
    game = new Game();
    g_pMainGameClass = game;
    ASSERT_EQ(game->InitAppData(), 0);
    g_appAlive = 1;
}

void GameFixture::StartApp()
{
    folders->WriteAsset("shaderSettings.bar", tools::WritePresetFile(std::vector<tools::PresetRecord>(1)));
    const int started = appInit();
    game = g_pMainGameClass;
    g_appAlive = 1;
    ASSERT_EQ(started, 1);
    ASSERT_TRUE(g_bGameInitOk);
}

RecordingState* GameFixture::NewState(const std::string& name, int kind)
{
    return new RecordingState(name, &journal, kind);
}

void GameFixture::TearDown()
{
    delete game;
    game = nullptr;
    appResetShellForTests();
    SetHostBridge(nullptr);
    host.reset();
    log.reset();
    clock.reset();
    folders.reset();
    egl.reset();
}

} // namespace testsupport
