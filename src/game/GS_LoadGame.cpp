#include "game/GS_LoadGame.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppShell.h"
#include "app/StoragePaths.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/GameText.h"
#include "game/Random.h"

namespace
{
constexpr const char* kLoadingMovie = "LoadingMenu.swf";
constexpr const char* kLoadingTextClip = "_root.loadingMenu.loadingMC.txtLoading";
constexpr const char* kTipsHeadingClip = "_root.loadingMenu.modeGeneralTips.txtGeneralTips.field";
constexpr const char* kTipClip = "_root.loadingMenu.modeGeneralTips.mcTrackText.trackText";
constexpr int kLoadingText = 67587;
constexpr int kTipsHeading = 67639;
constexpr int kFirstTip = 67640;
constexpr int kLastTip = 67661;
// The unsigned difference now - last - 1 of a step that must still wait (1..49 ms).
constexpr uint32_t kLastWaitingDifference = GS_LoadGame::kStepIntervalMs - 2;
} // namespace

GS_LoadGame::GS_LoadGame(unsigned char restart) : m_nRestart(restart)
{
    m_loadingThread.SetOwner(this);
}

GS_LoadGame::~GS_LoadGame()
{
    FreeLoadingScreen();
}

void GS_LoadGame::FreeLoadingScreen()
{
    // The movie leaves the context before the context goes.
    m_loadingScreen.Unload();
    RenderFX::DestroyContext(m_pScreenContext);
    m_pScreenContext = nullptr;
}

int GS_LoadGame::PaceStep(unsigned waitMs)
{
    uint32_t now = GetCurrentTimeMiliseconds();
    while (now - m_nLastStepTime - 1 <= kLastWaitingDifference)
    {
        if (waitMs > 0)
            Thread::SleepThread(waitMs);
        else
            Thread::YieldThread();
        now = GetCurrentTimeMiliseconds();
    }
    const int elapsed = static_cast<int>(now - m_nLastStepTime);
    m_nLastStepTime = now;
    return elapsed;
}

void GS_LoadGame::ShowGeneralTipsScreen()
{
    FreeLoadingScreen();
    RenderFX::InitializationParameters p = LoadingFX::LoadingContextParameters();
    m_pScreenContext = RenderFX::CreateContext(p);
    char path[kAppPathSize];
    if (GetAssetFilePath(path, sizeof(path), kLoadingMovie))
        m_loadingScreen.RenderFX::Load(path, m_pScreenContext);
    m_loadingScreen.SetText(kLoadingTextClip, GetStringUTF8(kLoadingText).c_str(), false);
    m_loadingScreen.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    m_loadingScreen.SetMember("_root", "RaceMode", "GeneralTips");
    m_loadingScreen.SetText(kTipsHeadingClip, GetStringUTF8(kTipsHeading).c_str(), false);
    m_loadingScreen.SetText(kTipClip, GetStringUTF8(getRand(kFirstTip, kLastTip)).c_str(), false);
}

void GS_LoadGame::Render()
{
    Lib3D* lib = g_pLib3D;
    if (!lib)
        return;
    lib->DisableTexMap(0);
    lib->EnableTexture2D();
    const int w = OS_SCREEN_W;
    const int h = OS_SCREEN_H;
    lib->SetClip(0, 0, w, h);
    m_loadingScreen.SetViewport(0, 0, w, h);
    if (m_loadingScreen.GetRoot())
        m_loadingScreen.Render();
    lib->Flush2D(-1);

    Game* game = m_pGame;
    if (!game)
        return;
    if (game->m_bUnloadSwfTextures)
    {
        RenderFX::UnloadTextures(nullptr);
        game->m_bUnloadSwfTextures = 0;
    }
    else if (game->m_bForceSwfTexturesToVRam)
    {
        Lib3D::ClearGLErrors();
        RenderFX::ForceTexturesToVRAM(true, nullptr);
        game->m_bForceSwfTexturesToVRam = 0;
    }
    else if (game->m_bFlushTexturesToVRam && g_pTexLib)
    {
        // The flag stays: every texture loaded meanwhile is uploaded here.
        g_pTexLib->FlushCachedTexturesToVRam();
    }
}
