/*
 * Runs five loading steps, one per Update, then hands over to a new GS_RewardFlash. Update calls
 * DoLoading with the current m_nStep and then raises it, so the order of the switch cases is the
 * order of the work. The profile is saved before the scene is deleted, and the old movies are
 * freed before the reward movie is loaded.
 */
#include "game/GS_LoadRewardScreen.h"

#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/GS_RewardFlash.h"
#include "career/EventManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <new>

GS_LoadRewardScreen::GS_LoadRewardScreen() : GS_LoadGame(0)
{
    m_nStep = 0;
}

GS_LoadRewardScreen::~GS_LoadRewardScreen()
{
    // The class is named because virtual dispatch in a destructor stops at this class anyway.
    GS_LoadRewardScreen::ForceTerminate();
}

int GS_LoadRewardScreen::Create()
{
    ShowGeneralTipsScreen();
    m_loadingThread.SetOwner(this);
    m_loadingThread.Start();
    return 0;
}

void GS_LoadRewardScreen::ForceTerminate()
{
    m_loadingThread.TryToCancel();
}

void GS_LoadRewardScreen::Update(int dt)
{
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();
    m_loadingScreen.Update(dt, true);
    const bool cancel = false;
    DoLoading(cancel);
    ++m_nStep;
    // The fifth pass raises m_nStep from 4 to 5. If the thread still runs then, the index climbs
    // on and DoLoading falls into its empty default case.
    if (m_nStep < kSteps || m_loadingThread.IsRunning())
        return;
    game->ChangeState(new (std::nothrow) GS_RewardFlash());
}

int GS_LoadRewardScreen::DoLoading(const bool& cancel)
{
    MemSetAllocTag("LoadMainMenu");
    m_bLoadingInProgress = 1;
    Game* game = m_pGame;
    switch (m_nStep)
    {
    case 0:
        if (g_pProfileManager)
            g_pProfileManager->SaveActiveProfile();
        if (cancel)
            return 0;
        if (SoundManager* sm = SoundManager::getInstance())
            sm->stopAllSounds(false);
        break;
    case 1:
        if (game)
        {
            game->m_nMusicTrack = -1;
            game->m_bNoTextureMipmaps = 0;
            game->m_bFlushTexturesToVRam = 1;
        }
        if (cancel)
            return 0;
        if (game && game->m_pScene)
        {
            game->m_pScene->MuteAllCarSounds();
            delete game->m_pScene;
            game->m_pScene = nullptr;
        }
        break;
    case 2:
        if (game)
            game->FreeFlashMenus(cancel, false);
        if (cancel)
            return 0;
        if (game)
            game->LoadFlashReward(cancel);
        break;
    case 3:
        // Ends only when no further track is reported, so each pass has to use one up.
        while (g_pEventManager && g_pTrackManager && g_pEventManager->IsNextUnlockTrackAvailable())
        {
            g_pTrackManager->ReloadMenuSpritesAndStrings(g_pEventManager->GetNextUnlockTrackIndex());
            if (cancel)
                return 0;
        }
        break;
    case 4:
        if (game)
            game->SaveSettingData();
        if (cancel)
            return 0;
        if (g_pTexLib)
            g_pTexLib->DoneLoading();
        if (g_pObjLib)
            g_pObjLib->DoneLoading();
        m_bLoadingInProgress = 0;
        break;
    default:
        break;
    }
    MemSetAllocTag("InMainMenu");
    return 0;
}
