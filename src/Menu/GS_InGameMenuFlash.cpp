#include "Menu/GS_InGameMenuFlash.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/RoadStruct.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/GS_LoadGame.h"
#include "game/Game.h"
#include "network/NetCarControl.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

bool GS_InGameMenuFlash::g_bInMenu = false;

namespace
{
constexpr const char* kLowBarMenu = "LowBarMenu";
constexpr const char* kSoundsMenu = "SoundsMenu";
constexpr const char* kQuitButton = "EndMenu.btnQuit";
constexpr const char* kReplayHiddenHud[] = {"HUD.Home.btnHome", "HUD.wrongDirectionZone"};
constexpr const char* kOnlineReturnMenu = "GameTypeMenu";
constexpr const char* kLocalReturnMenu = "ServerTypeMenu";
constexpr unsigned char kPlayerStatusLeft = 2;

void SendPlayerMessage(NetworkManager& net, unsigned char type)
{
    Packet message(0);
    message.WriteU8(type);
    message.WriteU8(static_cast<unsigned char>(net.m_nLocalPlayer));
    net.SendPacket(&message);
}

bool IsCurrent(const Game& game, const gxGameState* state)
{
    return const_cast<Game&>(game).CurrentState() == state;
}

bool AllCarsFinished(const Scene& scene)
{
    const int cars = std::min(scene.m_nCarCount, static_cast<int>(Scene::kMaxCars));
    for (int k = 0; k < cars; ++k)
    {
        if (scene.m_cars[k] && !scene.m_cars[k]->m_bFinished)
            return false;
    }
    return true;
}

void UpdateRenderCamera()
{
    if (g_pLib3D && g_pLib3D->m_pCamera)
        g_pLib3D->m_pCamera->update();
}

} // namespace

GS_InGameMenuFlash::GS_InGameMenuFlash(bool keepRunning, bool musicPage)
    : m_bKeepRunning(keepRunning ? 1 : 0), m_bMusicPage(musicPage)
{
    Scene* scene = m_pGame ? m_pGame->m_pScene : nullptr;
    if (scene && scene->m_pCamera)
        scene->m_pCamera->m_nLookBackRequest = kCameraLookBackCancel;
}

int GS_InGameMenuFlash::Create()
{
    g_bInMenu = true;
    SoundManager* sound = SoundManager::getInstance();
    if (!m_bKeepRunning && sound)
        sound->pauseBackgroundMusic();
    Game* game = m_pGame;
    Scene* scene = game ? game->m_pScene : nullptr;
    if (scene && scene->m_nStartSound != -1 && sound)
        sound->pause(scene->m_nStartSound);
    m_pMovie = game ? game->m_pInGameMenuFX : nullptr;
    if (!game)
        return 0;

    if (!m_bMusicPage)
    {
        game->m_bSoundScreen = 0;
        if (m_pMovie)
        {
            m_pMovie->SetMember("_root", "fromPlayer", "False");
            ShowFinishBar();
        }
    }
    else
    {
        game->m_bSoundScreen = 1;
        if (m_pMovie)
        {
            m_pMovie->SetMember("_root", "fromPlayer", "True");
            m_pMovie->SetMember("_root", "inMultiplayerOther", "False");
            m_pMovie->SetMember("_root", "inMultiplayer", "False");
        }
        if (NetworkManager* net = game->m_pNetworkManager)
        {
            SendPlayerMessage(*net, kMsgPaused);
            if (scene)
                scene->m_nPausingPlayer = net->m_nLocalPlayer;
            if (m_pMovie)
                m_pMovie->SetMember("_root", "inMultiplayer", "True");
            net->m_bGamePaused = 1;
        }
        if (m_pMovie)
        {
            m_pMovie->PushMenu(kSoundsMenu);
            m_pMovie->PlayAnim("SoundsMenu.AllTabs", "Throttle", 0);
        }
    }
    if (scene)
        scene->MuteAllCarSounds();
    return 0;
}

void GS_InGameMenuFlash::ShowFinishBar()
{
    MenuFX* movie = m_pMovie;
    if (movie->GetStackSize() == 0)
    {
        movie->PushMenu(kLowBarMenu);
        return;
    }
    auto onTop = [movie]
    {
        const MenuFXState* top = movie->GetCurrentState();
        return top && std::strcmp(top->GetName(), kLowBarMenu) == 0;
    };
    // Every pop removes a screen, so this ends; the one switch is not
    // repeated when the movie has no such screen.
    while (!onTop() && movie->GetStackSize() > 1)
        movie->PopMenu();
    if (!onTop())
        movie->SwitchMenu(kLowBarMenu);
}

void GS_InGameMenuFlash::Release()
{
    g_bInMenu = false;
}

void GS_InGameMenuFlash::Update(int dt)
{
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();
    RaceRecorder& recorder = game->m_raceRecorder;
    if (recorder.IsRecording())
        recorder.RecordStateEnd(dt);
    if (m_pMovie)
        m_pMovie->Update(dt, true);

    if (Scene* scene = game->m_pScene)
    {
        if (scene->m_nRaceState == Scene::kStateReplay)
        {
            recorder.UpdatePlayback(dt);
            const int more = recorder.UpdateReplayState();
            if (IsCurrent(*game, this))
            {
                if (more == 0 && !recorder.m_bEndReached)
                    recorder.StartReplay(0);
                scene->Update(dt, !recorder.IsReplayPaused());
                UpdateRenderCamera();
            }
        }
        else if (IsCurrent(*game, this))
        {
            scene->Update(dt, m_bKeepRunning != 0);
            UpdateRenderCamera();
        }
    }
    UpdateQuitButton(dt);
}

void GS_InGameMenuFlash::UpdateQuitButton(int dt)
{
    Game* game = m_pGame;
    if (!game->m_pNetworkManager || m_bQuitShown)
        return;
    if (game->m_pScene && AllCarsFinished(*game->m_pScene))
        m_nQuitCountdown = std::min(m_nQuitCountdown, kQuitAfterFinishMs);
    m_nQuitCountdown -= dt;
    if (m_nQuitCountdown < 0)
    {
        m_bQuitShown = true;
        if (m_pMovie)
        {
            m_pMovie->GotoFrame(kQuitButton, "Show", true);
            m_pMovie->SetVisible(kQuitButton, true);
        }
    }
    else if (m_pMovie)
    {
        m_pMovie->SetVisible(kQuitButton, false);
    }
}

void GS_InGameMenuFlash::Render()
{
    Game* game = m_pGame;
    // The race under the menu is drawn first; the menu's 2D pass then starts
    // on a clear depth buffer.
    if (game && game->m_pScene && IsCurrent(*game, this)) {
        game->m_pScene->Render();
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    RenderMovie(true);
}

void GS_InGameMenuFlash::EndRaceRecording(Game& game)
{
    game.m_raceRecorder.EndRecordRace(true);
    Scene* scene = game.m_pScene;
    if (!scene || scene->m_bDistanceCounted)
        return;
    scene->m_bDistanceCounted = 1;
    const CCar* car = scene->GetPlayerCar();
    const RoadStruct* road = car ? car->m_pRoad : nullptr;
    ProfileData* profile = g_pProfileManager ? g_pProfileManager->GetProfileData() : nullptr;
    if (!road || !profile)
        return;
    // The lap under way counts only by its sections, except in a licence test.
    const int laps = game.m_nGameMode == Game::kModeLicence ? car->m_nLap : car->m_nLap - 1;
    const unsigned metres = road->GetLenghtMeters(car->m_nSection, laps);
    profile->m_stats.GameStats_SetDistance(static_cast<int>(std::min(metres, 0x7fffffffu)));
}

void GS_InGameMenuFlash::DoAction(int type, int value)
{
    (void)value;
    if (!m_pGame)
        return;
    // From here on only the Game is used: several actions remove this state.
    Game& game = *m_pGame;
    NetworkManager* net = game.m_pNetworkManager;
    switch (type)
    {
    case kActionRestart:
        EndRaceRecording(game);
        StopRaceSounds(game);
        game.quitToMainMenu(true, false);
        return;
    case kActionResumeMultiplayer:
        if (net)
        {
            SendControls(game, *net);
            SendPlayerMessage(*net, kMsgResumed);
            net->ResetLifeTime();
            net->m_bGamePaused = 0;
            net->m_bTakeMenu = 0;
        }
        [[fallthrough]];
    case kActionResume:
        if (SoundManager* sound = SoundManager::getInstance())
        {
            sound->resumeBackgroundMusic(false);
            if (game.m_pScene && game.m_pScene->m_nStartSound != -1)
                sound->resume(game.m_pScene->m_nStartSound);
        }
        game.PopState();
        return;
    case kActionLeave:
        EndRaceRecording(game);
        if (g_pMissionManager)
            g_pMissionManager->m_bMissionLoaded = 0;
        game.m_bMissionRace = 0;
        StopRaceSounds(game);
        if (net)
        {
            Packet message(0);
            message.WriteU8(kMsgQuit);
            net->SendPacket(&message);
            net->m_bGamePaused = 0;
            net->m_bTakeMenu = 0;
            if (!net->m_bIsServer)
                net->SetPlayerStatus(net->m_nLocalPlayer, kPlayerStatusLeft, false);
        }
        game.quitToRewardsOrMainMenu();
        return;
    case kActionLeavePause:
        EndRaceRecording(game);
        StopRaceSounds(game);
        if (net)
        {
            if (net->IsServer())
                net->DisconnectAllClients(true);
            else
                net->DisconnectFromServer();
            net->CloseConnection();
        }
        std::snprintf(game.m_sReturnMenu, sizeof game.m_sReturnMenu, "%s",
                      game.m_nMPType == Game::MP_ONLINE ? kOnlineReturnMenu : kLocalReturnMenu);
        game.quitToRewardsOrMainMenu();
        return;
    case kActionReplay:
    {
        EndRaceRecording(game);
        RaceRecorder& recorder = game.m_raceRecorder;
        if (!recorder.IsReplayPaused())
        {
            recorder.SaveRaceResults();
            recorder.StartReplay(0);
            if (game.m_pHudFX)
            {
                for (const char* path : kReplayHiddenHud)
                    game.m_pHudFX->SetVisible(path, false);
            }
            game.m_bReplayAutoCamera = 0;
            game.m_bReplayCameraChanged = 0;
        }
        game.PopState();
        return;
    }
    case kActionNextRace:
        EndRaceRecording(game);
        StopRaceSounds(game);
        NextRace(game);
        return;
    default:
        return;
    }
}

void GS_InGameMenuFlash::StopRaceSounds(Game& game)
{
    if (SoundManager* sound = SoundManager::getInstance())
        sound->stopBackgroundMusic(false);
    game.m_raceRecorder.EndReplay();
}

void GS_InGameMenuFlash::SendControls(Game& game, NetworkManager& net)
{
    Scene* scene = game.m_pScene;
    if (!scene)
        return;
    NetCarControl controls;
    scene->BuildCarControl(&controls); // the settings may have changed in the pause menu
    Packet message(0);
    message.WriteU8(kMsgControls);
    message.WriteU8(static_cast<unsigned char>(net.m_nLocalPlayer));
    controls.Write(message);
    net.SendPacket(&message);
}

void GS_InGameMenuFlash::NextRace(Game& game)
{
    MissionManager* missions = g_pMissionManager;
    EventManager* events = g_pEventManager;
    if (missions && missions->m_bMissionLoaded && game.m_nGameMode == Game::kModeLicence)
    {
        if (missions->m_bLicenseImproved)
        {
            // The licence was won: its rewards come before anything else.
            game.PushDelayedAction(kActionLeave, 0);
            return;
        }
        const int next = game.m_nLicenseMenuIndex + 1;
        if (game.m_nLicenseMenuIndex >= 0 && next < missions->GetLicenseTestCount(missions->m_nActiveLicense))
        {
            missions->SetActiveLicense(missions->m_nActiveLicense, next);
            game.m_nLicenseMenuIndex = next;
            missions->SetupMissionBaseInfo();
            ReloadRace(game);
            return;
        }
    }
    else if (events && events->IsEventActive())
    {
        if (events->IsActiveEventRewarded())
        {
            game.PushDelayedAction(kActionLeave, 0);
            return;
        }
        if (events->m_nActiveSubEvent + 1 < events->GetSubEventCount(events->m_nActiveEvent))
        {
            ++events->m_nActiveSubEvent;
            events->SetupRace();
            ReloadRace(game);
            return;
        }
    }
    // Nothing comes next: the button should not have been offered.
    LogFailedCheck();
    game.PushDelayedAction(kActionLeave, 0);
}

void GS_InGameMenuFlash::ReloadRace(Game& game)
{
    if (g_pTrackManager)
        g_pTrackManager->ReloadMenuSpritesAndStrings(game.m_nTrackIndex);
    game.ClearStateStack();
    game.PushState(new (std::nothrow) GS_LoadGame(0));
}

void GS_InGameMenuFlash::ProcessOnMouseButtonDown()
{
    SendTouchSample(true, CTouchScreen::s_tCrtMouse);
}

void GS_InGameMenuFlash::ProcessOnMouseDrag()
{
    SendTouchSample(true, DragController());
}

void GS_InGameMenuFlash::ProcessOnMouseButtonUp()
{
    SendReleaseSamples(ReleaseController());
}
