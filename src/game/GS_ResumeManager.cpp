/*
 * Brings back textures, scene, menu car objects and Flash images in a fixed order, one step per
 * Update, and then leaves the state stack. Create decides between the tips screen and plain black,
 * and that choice steers Update, Render and ForceTerminate alike. What follows the pop depends on
 * m_nInterruptedKind, which must be set before Create runs.
 */
#include "game/GS_ResumeManager.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/CarRenderingMenu.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/GS_Copyright.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/cGS_XPR.h"
#include "gameswf/gameswf.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <new>

namespace
{
constexpr unsigned kOpaqueBlack = 0xFF000000;
}

GS_ResumeManager::GS_ResumeManager() : GS_LoadGame(0) {}

GS_ResumeManager::~GS_ResumeManager()
{
    GS_ResumeManager::ForceTerminate();
}

int GS_ResumeManager::Create()
{
    m_bResumeScene = 0;
    appPrint("Rezzzzzzzzxxxxxx Switch = %d", m_nInterruptedKind);
    m_bBlackScreen = (m_nInterruptedKind == STATE_KIND_INTRO || !isCopyRight) ? 1 : 0;
    if (!m_bBlackScreen)
    {
        ShowGeneralTipsScreen();
        appPrint("ReLLLLLLLLLLLLLLLLLLLxxxxxxxxxxxx KINDDDDDDDDDDDDDDDDDDDDD = %d", m_nInterruptedKind);
    }
    // Remembered here and cleared in step 3, so the scene gets Resume once.
    m_bResumeScene = (m_pGame && m_pGame->m_pScene) ? 1 : 0;
    // The thread gets its owner but no Start here; the steps advance through Update.
    m_loadingThread.SetOwner(this);
    m_nStep = 0;
    return 0;
}

void GS_ResumeManager::ForceTerminate()
{
    // The black screen never built a loading screen, so there is none to free. The destructor
    // calls this again after an explicit call.
    if (!m_bBlackScreen)
        FreeLoadingScreen();
    m_loadingThread.TryToCancel();
}

int GS_ResumeManager::DoLoading(const bool& cancel)
{
    (void)cancel;
    MemSetAllocTag("ReLoading textures on resume");
    m_bLoadingInProgress = 1;
    switch (m_nStep)
    {
    case 0:
        if (SoundManager* sm = SoundManager::getInstance())
            sm->pauseBackgroundMusic();
        break;
    case 1:
        Lib3D::SetFrontFaceCW();
        break;
    case 2:
        if (g_pTexLib)
            g_pTexLib->OnResume();
        break;
    case 3:
        // The scene is looked up again because several updates lie between Create and this step.
        if (m_bResumeScene && m_pGame && m_pGame->m_pScene)
        {
            m_pGame->m_pScene->Resume();
            m_bResumeScene = 0;
        }
        break;
    case 4:
        if (m_nInterruptedKind == STATE_KIND_MENU)
            CarRenderingMenu::ReloadCarSceneObjects();
        break;
    case 5:
        gameswf_refresh_images();
        m_bLoadingInProgress = 0;
        break;
    default:
        break;
    }
    appPrint("Resssssuuuuuuuuu Switch = %d", m_nStep);
    MemSetAllocTag("InMainMenu");
    return 0;
}

void GS_ResumeManager::Update(int dt)
{
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();
    if (!m_bBlackScreen)
        m_loadingScreen.Update(dt, true);
    const bool cancel = false;
    DoLoading(cancel);
    ++m_nStep;
    // The sixth pass raises m_nStep from 5 to 6, which is the first value that may leave.
    if (m_nStep < kSteps || m_loadingThread.IsRunning())
        return;

    // The pop deletes this state: only locals from here on.
    const int kind = m_nInterruptedKind;
    game->PopState();
    if (kind == STATE_KIND_PROMOTION)
    {
        game->ChangeState(new (std::nothrow) cGS_XPR(game));
    }
    else if (kind == STATE_KIND_MENU)
    {
        // The interrupted menu states are dropped first, so the loader starts on an empty stack.
        game->ClearStateStack();
        game->PushState(new (std::nothrow) GS_LoadMainMenu(0));
    }
    if (game->m_pSoundManager && (kind == STATE_KIND_INGAME_SOUND || kind == STATE_KIND_MENU))
        g_ResumePlayBack = 1;
}

void GS_ResumeManager::Render()
{
    if (!m_bBlackScreen)
    {
        GS_LoadGame::Render();
        return;
    }
    if (Lib3D* lib = g_pLib3D)
    {
        lib->setColor(kOpaqueBlack);
        lib->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
        lib->Flush2D(-1);
    }
}
