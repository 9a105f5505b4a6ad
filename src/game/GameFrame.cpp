// One frame of the game (Game::TimerCallback), the delayed-action queue, the
// network step, and the reactions to the host's pause, resume and notifications.
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/ReplayMenu.h"
#include "Touchscreen/CKeyQueue.h"
#include "Touchscreen/CTouchScreen.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/GameStats.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/GS_ResumeManager.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/Memory.h"
#include "game/Random.h"
#include "game/gxGameState.h"
#include "gameswf/gameswf.h"
#include "network/NetworkListener.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "promotion/src/images/UIImage.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <cstring>
#include <new>

uint8_t g_ResumePlayBack = 0;

namespace
{
constexpr int kMaxFrameTime = 1000; // ms
constexpr int kNetPauseMessage = 21;
constexpr const char* kBackgroundLog =
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXX sent IsRequestToSendAppBackground";

bool IsConnectedState(int state)
{
    return state == 8 || state == 11 || state == 16;
}

const char* CurrentScreenName(MenuFX* movie)
{
    if (!movie)
        return nullptr;
    MenuFXState* s = movie->GetCurrentState();
    return s ? s->GetName() : nullptr;
}

bool IsScreen(MenuFX* movie, const char* name)
{
    const char* current = CurrentScreenName(movie);
    return current && std::strcmp(current, name) == 0;
}
} // namespace

// Marks the state whose Update or DoAction runs, so the stack defers its deletion.
class RunningStateScope
{
public:
    RunningStateScope(Game& game, gxGameState* s) : m_game(game), m_prev(game.m_pRunningState)
    {
        game.m_pRunningState = s;
    }
    ~RunningStateScope() { m_game.m_pRunningState = m_prev; }

private:
    Game& m_game;
    gxGameState* m_prev;
};

void Game::PushDelayedAction(int type, int value)
{
    if (m_nDelayedActions >= kMaxDelayedActions)
    {
        appPrint("Delayed action dropped, queue full: type = %d, value = %d", type, value);
        return;
    }
    m_delayedActions[m_nDelayedActions].type = type;
    m_delayedActions[m_nDelayedActions].value = value;
    ++m_nDelayedActions;
}

void Game::TimerCallback()
{
    // 1. A request to go to the background.
    if (IsRequestToSendAppBackground == 1)
    {
        IsRequestToSendAppBackground = 0;
        const char* screen = MyGetCurrentState();
        const bool home = std::strcmp(screen, "MainMenu") == 0 || std::strcmp(screen, "GS_Splash") == 0;
        if (home)
            MySendAppBackground();
        appDebugLog(kLogTag, kBackgroundLog);
        if (home)
            return;
    }

    // 2. Touches queued across a resume become releases.
    if (m_bTouchInvalidation)
    {
        CTouchScreen::InvalidateAllTouch();
        m_bTouchInvalidation = 0;
    }

    // 3. Frame clock; the texture statistic counts this frame only.
    m_nFrameStartTime = static_cast<int>(GetCurrentTimeMiliseconds());
    m_nFrameStartTime2 = m_nFrameStartTime;
    ResetTextureSizeCounter();

    // 4. Background music restart.
    if (g_ResumePlayBack)
    {
        SoundManager::getInstance()->resumeBackgroundMusic(false);
        g_ResumePlayBack = 0;
    }

    // 5. Input.
    GamePadManager::GetInstance()->Update();
    CTouchScreen::ProcessMouseEventQueue();

    // 6. Delayed actions, network, update, sound, render.
    if (CurrentState() && (m_updateGate[0] == 0 || m_updateGate[1] != 0))
    {
        gxGameState* s = CurrentState();
        if (s->CanDoAction())
        {
            // Deliver from a copy: actions queued during delivery wait for the next frame.
            DelayedAction pending[kMaxDelayedActions];
            const int n = m_nDelayedActions;
            std::memcpy(pending, m_delayedActions, sizeof(pending));
            m_nDelayedActions = 0;
            for (int i = n - 1; i >= 0; --i)
            {
                const unsigned generation = m_nStackGeneration;
                {
                    RunningStateScope running(*this, s);
                    s->DoAction(pending[i].type, pending[i].value);
                }
                if (m_nStackGeneration != generation || CurrentState() != s)
                    break;
            }
        }

        UpdateNetwork(m_nFrameTime);

        gxGameState* updated = CurrentState();
        unsigned generation = m_nStackGeneration;
        if (updated)
        {
            RunningStateScope running(*this, updated);
            updated->Update(m_nFrameTime);
        }
        SoundManager::getInstance()->update(m_nFrameTime);
        m_updateGate[1] = 0;

        if (updated && CurrentState() == updated && m_nStackGeneration == generation)
        {
            if (g_pLib3D)
                g_pLib3D->BeginRendering();
            updated->Render();
            if (g_pLib3D)
                g_pLib3D->EndRendering();
        }
        FlushRemovedStates();
    }

    // 7. Measure the frame.
    const int now2 = static_cast<int>(GetCurrentTimeMiliseconds());
    const int diff = now2 - m_nPrevFrameTime;
    int dt = diff;
    if (dt < 1)
        dt = 1;
    if (dt > kMaxFrameTime)
        dt = kMaxFrameTime;
    m_nFrameTime = dt;
    m_nFPS = 1000 / dt;
    m_nTimeSinceStart = now2 - m_nStartTime;

    // 8. Play time of the active profile: the unlimited difference, but never the
    // time the game spent in the background (the first frame after a resume
    // starts from the resume).
    if (g_pProfileManager && g_pProfileManager->IsProfileActive() && diff > 0)
        GameStats_SetTimePlayed(diff);

    // 9.
    m_nPrevFrameTime = now2;
    CSingleton<CKeyQueue>::GetInstance()->UpdateKeys();
    if (GamePadManager::GetInstance()->GetKeysPressed() & 0x200)
        MemPrintAllocations(const_cast<char*>("InMainMenu"));
}

void Game::UpdateNetwork(int dt)
{
    NetworkManager* net = m_pNetworkManager;
    if (!net)
        return;
    net->Update(dt);
    if (!IsConnectedState(net->m_nState) || !net->m_pListener)
        return;
    while (!net->IsRecvPacketQueueEmpty())
    {
        Packet* p = net->RecvPacket();
        if (!p)
            break;
        if (net->m_pListener)
            net->m_pListener->HandlePacket(p);
        delete p;
    }
}

void Game::TimerNetworkCallback()
{
    UpdateNetwork(m_nFrameTime);
    const int now2 = static_cast<int>(GetCurrentTimeMiliseconds());
    int dt = now2 - m_nPrevFrameTime;
    if (dt < 1)
        dt = 1;
    if (dt > kMaxFrameTime)
        dt = kMaxFrameTime;
    m_nFrameTime = dt;
    m_nPrevFrameTime = now2;
}

void Game::Suspend()
{
    m_bSuspended = 1;

    if (SoundManager* sm = m_pSoundManager)
    {
        if (sm->m_pauseLevelLock.TryLock())
        {
            sm->m_levelLock.Lock();
            ++sm->m_nSuspendLevel;
            sm->m_levelLock.Unlock();
            sm->pauseAllSounds();
            sm->m_pauseLevelLock.Unlock();
        }
    }

    gxGameState* s = CurrentState();
    NetworkManager* net = m_pNetworkManager;
    if (!IsPlayingMP() || !net)
        return;
    if (s && s->isKindOf(STATE_KIND_RACE))
    {
        net->m_bGamePaused = 1;
        if (m_pScene)
            m_pScene->m_nPausingPlayer = net->m_nLocalPlayer;
        Packet pause(0); // reliable
        pause.WriteU8(kNetPauseMessage);
        pause.WriteU8(static_cast<unsigned char>(net->m_nLocalPlayer));
        net->SendPacket(&pause);
        UpdateNetwork(m_nFrameTime);
        net->SetPauseLifeTime();
    }
    else if (!(s && s->isKindOf(STATE_KIND_INGAME_MENU)) && net->m_pListener)
    {
        net->m_pListener->OnNetworkError(1);
        if (net->IsServer())
            net->DisconnectAllClients(false);
        else
            net->DisconnectFromServer();
        UpdateNetwork(m_nFrameTime);
        net->CloseConnection();
    }
}

namespace
{
// A race receives the pause that fits, once it is on top again.
void QueueRacePause(Game& game)
{
    if (game.IsPlayingMP())
    {
        game.m_bPauseRequested = 1;
        game.PushDelayedAction(1, 0);
        return;
    }
    RaceRecorder& rec = game.m_raceRecorder;
    if (!rec.IsReplayPlaying())
    {
        game.m_bPauseRequested = 1;
        game.PushDelayedAction(0, 0);
    }
    else if (!rec.IsReplayPaused())
    {
        rec.SetPauseReplay(true);
        ReplayMenu::SetPlayStatus(true);
    }
}
} // namespace

void Game::Resume()
{
    m_bPauseRequested = 0;
    m_bTouchInvalidation = 1;

    SetOrientation(m_nOrientation);
    if (g_pLib3D)
    {
        GetScreenSize(&OS_SCREEN_W, &OS_SCREEN_H);
        g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    }

    gxGameState* s = CurrentState();
    if (m_bSuspended)
    {
        if (m_pSoundManager)
            m_pSoundManager->pauseBackgroundMusic();
        ForgetLostContext();

        // The time spent in the background is neither a frame nor play time.
        m_nPrevFrameTime = static_cast<int>(GetCurrentTimeMiliseconds());

        s = PushResumeManagerOverCurrent();
    }

    if (s)
    {
        if (s->isKindOf(STATE_KIND_RACE))
        {
            QueueRacePause(*this);
            if (SoundManager* sm = m_pSoundManager)
            {
                sm->m_levelLock.Lock();
                if (sm->m_nSuspendLevel > 0)
                    --sm->m_nSuspendLevel;
                sm->m_levelLock.Unlock();
            }
        }
        else if (s->isKindOf(STATE_KIND_INGAME_MENU))
        {
            ResumeInGameMenu(static_cast<GS_InGameMenuFlash*>(s));
        }
        else
        {
            CTouchScreen::ProcessAllTouchUp();
            s->ClearMousePointer();
        }
    }

    m_bSuspended = 0;
    if (m_pSoundManager && m_pSoundManager->isUsingIpod() && m_pSoundManager->getIPodPlayerState() == 3)
        m_pSoundManager->ResumeIpodMusic();
}

void Game::ForgetLostContext()
{
    if (g_pTexLib)
        g_pTexLib->OnPause();
    xpr::UIImage::ForgetTextureNames(); // the promotion module's textures
    gameswf_unload_images();
    if (m_pScene)
        m_pScene->PrepareInterrupt();
}

gxGameState* Game::PushResumeManagerOverCurrent()
{
    gxGameState* s = CurrentState();
    if (s && s->isKindOf(STATE_KIND_RESUME))
    {
        PopState();
        s = CurrentState();
    }
    int kind = STATE_KIND_MENU;
    if (s && s->isKindOf(STATE_KIND_RACE))
        kind = STATE_KIND_RACE;
    else if (s && s->isKindOf(STATE_KIND_LOADER))
        kind = STATE_KIND_LOADER;
    else if (s && s->isKindOf(STATE_KIND_INTRO))
        kind = STATE_KIND_INTRO;
    else if (s && s->isKindOf(STATE_KIND_INGAME_MENU))
        kind = IsScreen(m_pInGameMenuFX, "SoundsMenu") ? STATE_KIND_INGAME_SOUND : STATE_KIND_INGAME_MENU;
    else if (std::strcmp(MyGetCurrentState(), "XPR_SEC") == 0)
        kind = STATE_KIND_PROMOTION;
    PushResumeManager(kind);
    return s;
}

void Game::OnNewContext()
{
    appDebugLog(kLogTag, "A new OpenGL context: the textures and buffers of the old one are forgotten and "
                         "made again");
    ForgetLostContext();
    // While suspended the resume reloads; otherwise the resume manager does it
    // now, as after a resume.
    if (!m_bSuspended)
        PushResumeManagerOverCurrent();
}

void Game::PushResumeManager(int interruptedKind)
{
    GS_ResumeManager* rm = new (std::nothrow) GS_ResumeManager();
    if (!rm)
        return;
    rm->SetGame(this);
    rm->m_nInterruptedKind = interruptedKind;
    PushState(rm);
}

void Game::ResumeInGameMenu(GS_InGameMenuFlash* menu)
{
    SoundManager* sm = m_pSoundManager;
    const bool flagF = menu->m_bKeepRunning != 0;
    const bool soundsScreen = IsScreen(m_pInGameMenuFX, "SoundsMenu");
    if (!flagF && (!soundsScreen || !m_bSoundScreen))
    {
        if (MenuFX* fx = m_pInGameMenuFX)
        {
            fx->PlayAnim("btnResume", "Idle", 0);
            static constexpr const char* kShown[] = {"PauseMenu.btnOptions", "PauseMenuMulti.btnOptions",
                                                     "btnRestart",           "btnLeave",
                                                     "LowBarMenu.BlackBox",  "LowBarMenu.btnGreyOverlay"};
            for (const char* clip : kShown)
                fx->PlayAnim(clip, "Show", 0);
            fx->GotoFrame("LowBarMenu", 0, false);
        }
        if (sm)
            sm->decreaseNonInterruptSuspendLevel();
    }
    if (flagF || (soundsScreen && !m_bSoundScreen))
    {
        if (sm)
        {
            sm->ClearResumeFields();
            if (sm->m_pauseLevelLock.TryLock())
            {
                sm->decreaseNonInterruptSuspendLevel();
                sm->m_levelLock.Lock();
                const bool unpaused = sm->m_nSuspendLevel == 0 && sm->m_nPauseCounter == 0;
                sm->m_levelLock.Unlock();
                if (CanResumeBGM() && !sm->isUsingIpod() && unpaused)
                    sm->resumeBackgroundMusic(false);
                sm->m_pauseLevelLock.Unlock();
            }
        }
    }
}

void Game::NotificationPause()
{
    appDebugLog(kLogTag, "Notification Pause");
    gxGameState* s = CurrentState();
    if (s && s->isKindOf(STATE_KIND_RACE))
        QueueRacePause(*this);
    if (m_pSoundManager)
        m_pSoundManager->pauseBackgroundMusic();
}

bool Game::CanResumeBGM()
{
    gxGameState* s = CurrentState();
    if (!s)
        return true;
    if (s->isKindOf(STATE_KIND_INGAME_MENU))
    {
        auto* menu = static_cast<GS_InGameMenuFlash*>(s);
        if (!menu->m_bKeepRunning && !IsScreen(m_pInGameMenuFX, "SoundsMenu"))
            return false;
        return true;
    }
    return !s->isKindOf(STATE_KIND_RACE);
}

void Game::UpdateMusicTrack()
{
    SoundManager* sm = SoundManager::getInstance();
    if (sm->isUsingIpod())
        return;
    if (m_nMusicTrack >= 0 && sm->isSoundPlaying(m_nMusicTrack))
        return;
    if (sm->m_fMusicVolume <= 0.f)
        return;
    const int t = getRand(150, 161);
    if (m_nMusicTrack == -1 || t == m_nMusicTrack)
    {
        m_nMusicTrack = t;
        sm->m_bMusicMarker = 1;
        sm->playEx(t, nullptr, true, 1.0f, 0, false, 1.0f, nullptr);
        sm->m_bMusicMarker = 0;
    }
}

extern "C" void GamePause()
{
    if (Game::IsAppExit() || !g_pMainGameClass)
        return;
    g_pMainGameClass->Suspend();
}

extern "C" void GameResume()
{
    IsRequestToSendAppBackground = 0;
    if (Game::IsAppExit() || !g_pMainGameClass)
        return;
    g_pMainGameClass->Resume();
}

extern "C" void FocusChanged(int gained)
{
    Game* game = g_pMainGameClass;
    if (!game || !g_bGameInitOk)
        return;
    if (gained < 1)
    {
        game->NotificationPause();
        return;
    }
    if (std::strcmp(MyGetCurrentState(), "XPR_SEC") == 0 || !game->m_pSoundManager)
        return;
    gxGameState* s = game->CurrentState();
    if (!s)
        return;
    if (s->isKindOf(STATE_KIND_MENU) ||
        (s->isKindOf(STATE_KIND_INGAME_MENU) && IsScreen(game->m_pInGameMenuFX, "SoundsMenu")))
        g_ResumePlayBack = 1;
}
