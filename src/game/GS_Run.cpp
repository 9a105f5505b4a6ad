/*
 * Runs a race, or its replay, as one state of the game. Each Update takes one of three paths:
 * recording, replay playback, or a plain advance of scene, camera and HUD. Render draws the scene
 * first and the movies over it in a 2D section. Menus, race end and quitting go through DoAction,
 * whose helpers rely on its check of m_pGame. Some of these calls change the state stack, so code
 * after them compares CurrentState() with this before it goes on.
 */
#include "game/GS_Run.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Menu/FlashGameState.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/ReplayMenu.h"
#include "Touchscreen/CTouchScreen.h"
#include "Touchscreen/GamePad.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "career/EventManager.h"
#include "career/GameStats.h"
#include "career/MissionManager.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kHudScreen = "HUD";
constexpr const char* kReplayScreen = "ReplayMenu";
constexpr const char* kEndScreen = "EndMenu";
constexpr const char* kFpsText = "_root.FPS";
constexpr const char* kVertsText = "_root.Verts";
constexpr const char* kNetworkPauseMessage = "PauseMenuOpp.MultiOption_Opp.all.texts.txtMessage";
constexpr int kNetworkPauseText = 67816;
constexpr const char* kEndButtons[] = {"EndMenu.btnRestart", "EndMenu.btnReplay", "EndMenu.btnQuit"};
constexpr const char* kReplayHidden[] = {"HUD.Gears", "HUD.Direction", "HUD.AccelBrake"};
constexpr const char* kReplaySeek = "HUD.replaySeek";

// Where the render camera waits until the race camera takes over (track frame, cm).
constexpr float kStartEye[3] = {-34731.f, 5085.f, 23047.f};
constexpr float kStartTarget[3] = {0.f, 5085.f, 200.f};
constexpr int kCameraModeAbsolute = 2;

// Achievements counted at a race end.
constexpr int kAchievementRaces = 1;
constexpr int kAchievementOnlineRaces = 3;
constexpr int kAchievementOnlineWin = 10;

constexpr int kMedalOffset = 9; // result value of a licence test = medal + 9
constexpr int kMaxMedal = 3;
constexpr int kMaxRank = 12;

// The menu movie receives its flags as words, so the spelling and the capitals are part of the
// agreement with its scripts.
const char* Bool(bool b)
{
    return b ? "True" : "False";
}

bool EventActive()
{
    return g_pEventManager && g_pEventManager->IsEventActive();
}

#ifndef NDEBUG
// A constant instead of an #ifdef at the place of use keeps the finish-key branch compiled in both
// builds, while a release can never enter it.
constexpr bool kDebugBuild = true;
#else
constexpr bool kDebugBuild = false;
#endif
} // namespace

GS_Run::GS_Run(bool flag) : m_bConstructionFlag(flag ? 1 : 0)
{
    if (m_pGame)
        m_pGame->m_bRaceRunning = 1;
}

// Turns the outcome into one number where higher is better. Drag knows only a full win or nothing,
// and time attack never gives a result. A licence test uses the medal, and the remaining modes use
// the place: rank 1 gives kBestResult, rank 3 gives kBestResult - 2.
int GS_Run::RaceResultValue(int gameMode, int playerRank, bool success, int medal)
{
    int r = kNoResult;
    switch (gameMode)
    {
    case Game::kModeDrag:
        r = (playerRank == 1 && success) ? kBestResult : kNoResult;
        break;
    case Game::kModeTimeAttack:
        r = kNoResult;
        break;
    case Game::kModeLicence:
        // Medal 1 gives 10 and medal 3 gives 12; a larger medal is cut to 3 first, and 0 or less
        // means no result.
        r = medal > 0 ? std::min(medal, kMaxMedal) + kMedalOffset : kNoResult;
        break;
    default:
        // A car without a place (0, or a rank beyond the grid) has no result.
        r = (playerRank >= 1 && playerRank <= kMaxRank) ? kBestResult + 1 - playerRank : kNoResult;
        break;
    }
    return std::clamp(r, kNoResult, kBestResult);
}

// Names the mode for the pause menu. Drag has no case of its own here and takes the default,
// whereas CountRaceEnd sends "DragRace" for it.
const char* GS_Run::PauseRaceMode(int gameMode, bool eventActive)
{
    switch (gameMode)
    {
    case Game::kModeKnockout:
        return "KnockoutRace";
    case Game::kModeRoadRage:
        return "RoadRageRace";
    case Game::kModeTimeAttack:
        return "TimeAttack";
    case Game::kModeLicence:
        return "Licences";
    default:
        return eventActive ? "Events" : "QuickRace";
    }
}

// Puts up the HUD, parks the camera and starts the clocks. The HUD screen is pushed before its
// text clips are looked up and before Resume shows or hides clips in it.
int GS_Run::Create()
{
    Game* game = m_pGame;
    if (game && game->m_pHudFX)
    {
        game->m_pHudFX->PushMenu(kHudScreen);
        // Kept in Game so that the text clips need not be searched by path again.
        game->m_pFPSText = game->m_pHudFX->Find(kFpsText);
        game->m_pVertsText = game->m_pHudFX->Find(kVertsText);
    }
    m_nCounter = 0;
    m_nFrameCount = 0;
    m_nStartTime[0] = GetCurrentTimeMiliseconds();
    m_nStartTime[1] = m_nStartTime[0];
    m_bStarted = 1;
    m_bSceneByte = 1;
    if (g_pLib3D && g_pLib3D->m_pCamera)
    {
        CCamera* camera = g_pLib3D->m_pCamera;
        camera->setX(kStartEye[0], kCameraModeAbsolute, 0);
        camera->setY(kStartEye[1], kCameraModeAbsolute, 0);
        camera->setZ(kStartEye[2], kCameraModeAbsolute, 0);
        camera->LookAt(kStartTarget[0], kStartTarget[1], kStartTarget[2]);
    }
    Resume();
    m_bSceneByte = 1;
    if (game)
        m_nOrientation = game->m_nOrientation;
    SetFinalOrientation(Orientation);
    return 0;
}

void GS_Run::Update(int dt)
{
    Game* game = m_pGame;
    if (!game)
        return;
    // Puts the screen name right before anything else runs: a leftover end menu becomes the replay
    // screen, and any name other than HUD or replay becomes the HUD. strcmp needs a real string,
    // so MyGetCurrentState must not return null.
    const char* screen = MyGetCurrentState();
    if (std::strcmp(screen, kEndScreen) == 0)
        MySetCurrentState(kReplayScreen);
    else if (std::strcmp(screen, kHudScreen) != 0 && std::strcmp(screen, kReplayScreen) != 0)
        MySetCurrentState(kHudScreen);

    ++m_nFrameCount;
    if (g_pLib3D)
        g_pLib3D->m_bTexBindCache = 1;
    Scene* scene = game->m_pScene;
    if (scene)
        scene->m_bRaceStateByte = m_bSceneByte;

    // Taken before the branches and used only by the last one. When another state lies on top of a
    // race that is neither recorded nor replayed, scene, camera and HUD stand still, but the
    // network pause check below still runs.
    const bool current = game->CurrentState() == this;
    RaceRecorder& recorder = game->m_raceRecorder;
    if (recorder.IsRecording())
    {
        UpdateReplayRecord(dt);
        // The finish key may have ended the race and opened the end menu.
        if (game->CurrentState() != this)
            return;
    }
    else if (recorder.IsReplayPlaying())
    {
        UpdateReplayPlayback(dt);
        // In a replay this movie is on screen as well, drawn by RenderInput and fed by SendCursor,
        // so it has to advance here too.
        if (game->m_pInGameMenuFX)
            game->m_pInGameMenuFX->Update(dt, true);
    }
    else if (current)
    {
        if (scene)
            scene->Update(dt, true);
        if (g_pLib3D && g_pLib3D->m_pCamera)
            g_pLib3D->m_pCamera->update();
        if (game->m_pHudFX)
            game->m_pHudFX->Update(dt, true);
    }
    CheckNetworkPause();
}

// Turns a pending pause of the scene into a delayed action and returns true when one was queued.
// The menu itself opens later through DoAction. m_pGame must not be null; Update has checked it.
bool GS_Run::CheckNetworkPause()
{
    Game* game = m_pGame;
    Scene* scene = game->m_pScene;
    NetworkManager* net = game->m_pNetworkManager;
    if (!scene || !scene->m_bPausePending)
        return false;
    const int pausing = scene->m_nPausingPlayer;
    // The index comes from a peer's message: only a set-up slot of the race
    // may be looked at.
    const bool takesPart = pausing >= 0 && pausing < kCarSetupSlots && game->m_carSetups[pausing].m_bInUse;
    // The request is dropped and the paused flag cleared. Otherwise the same bad index would be
    // examined again at every update.
    if (!takesPart)
    {
        scene->m_bPausePending = 0;
        if (net)
            net->m_bGamePaused = 0;
        return false;
    }
    // With local player 2, a pause from slot 2 is our own and one from slot 0 belongs to somebody
    // else. Without a network manager it counts as somebody else's.
    const bool own = net && pausing == net->m_nLocalPlayer;
    game->PushDelayedAction(own ? kActionOwnNetworkPause : kActionOtherNetworkPause, 0);
    if (net)
        net->m_bGamePaused = 1;
    return true;
}

// Refreshes pad 0 only. It must run before its keys are read, as UpdateReplayRecord does.
void GS_Run::UpdateInput()
{
    if (GamePadManager* pads = m_pGame ? m_pGame->m_pGamePadManager : nullptr)
    {
        if (GamePad* pad = pads->GetGamePad(0))
        {
            pad->KeyboardUpdateKeys();
            pad->Update();
        }
    }
}

// One update of a recorded race: input, then the recorder, then the scene. Recording comes after
// the keys are fresh and before anything moves; another order would shift the recorded data
// against the movement by one update.
void GS_Run::UpdateReplayRecord(int dt)
{
    Game* game = m_pGame;
    UpdateInput();
    // Both stay 0 without a pad, so the finish test below simply fails.
    uint32_t pressed = 0;
    uint32_t held = 0;
    if (game->m_pGamePadManager)
    {
        if (GamePad* pad = game->m_pGamePadManager->GetGamePad(0))
        {
            pressed = pad->GetKeysPressed();
            held = pad->GetKeys();
        }
    }
    game->m_raceRecorder.RecordState(dt, false);
    // With a menu on top the recorder has still been called, but the race itself does not move.
    if (game->CurrentState() == this)
    {
        if (game->m_pScene)
            game->m_pScene->Update(dt, true);
        if (g_pLib3D && g_pLib3D->m_pCamera)
            g_pLib3D->m_pCamera->update();
        game->m_bRaceResumeByte = 0;
        if (game->m_pHudFX)
            game->m_pHudFX->Update(dt, true);
    }
    // The finish key ends a race at once: a testing aid, never in a release.
    if (kDebugBuild && ((pressed | held) & kFinishKey))
        DoAction(kActionRaceEnd, 0);
}

// One update of a replay. The recorder supplies the next state first, and scene, camera and HUD
// then follow it.
void GS_Run::UpdateReplayPlayback(int dt)
{
    Game* game = m_pGame;
    RaceRecorder& recorder = game->m_raceRecorder;
    recorder.UpdatePlayback(dt);
    // Saved and written back, so whatever UpdateReplayState does to m_nFPS has no effect outside
    // that call.
    const int fps = game->m_nFPS;
    const int more = recorder.UpdateReplayState();
    game->m_nFPS = fps;
    // The recorder calls above may have led to another state; the rest belongs to the running
    // replay only.
    if (game->CurrentState() != this)
        return;
    // A result of 0 means the recording has run out. m_bEndReached lets this block run once, so a
    // later change of the pause state is not overridden at every update.
    if (more == 0 && !recorder.m_bEndReached)
    {
        recorder.PauseReplay();
        recorder.m_bEndReached = 1;
        ReplayMenu::SetPlayStatus(true);
        game->m_bReplayPaused = 1;
    }
    UpdateInput();
    // The scene is updated even while the replay is paused; the second argument tells it whether
    // to run on.
    if (game->m_pScene)
        game->m_pScene->Update(dt, !recorder.IsReplayPaused());
    if (g_pLib3D && g_pLib3D->m_pCamera)
        g_pLib3D->m_pCamera->update();
    if (game->m_pHudFX)
        game->m_pHudFX->Update(dt, true);
}

void GS_Run::Render()
{
    Game::ResetTextureSizeCounter();
    Game* game = m_pGame;
    if (game && game->m_pScene)
        game->m_pScene->Render();
    // The scene has selected shaders of its own. Forgetting the current one makes the 2D drawing
    // below select its shader anew instead of trusting a stale record.
    if (g_pLib3D && g_pLib3D->m_pShaderMgr)
        g_pLib3D->m_pShaderMgr->ForgetCurrentShader();
    RenderInput();
    if (game)
        game->DbgPrintInfo();
}

// Draws the HUD and, over it, either the replay controls or the labels of the live race. The
// viewports are set before the 2D section opens.
void GS_Run::RenderInput()
{
    Game* game = m_pGame;
    Lib3D* lib = g_pLib3D;
    if (!game || !lib)
        return;
    const bool replay = game->m_raceRecorder.IsReplayPlaying();
    if (game->m_pHudFX)
        game->SetMenuViewport(game->m_pHudFX, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    if (replay && game->m_pInGameMenuFX)
        game->SetMenuViewport(game->m_pInGameMenuFX, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    lib->Begin2DRendering();
    // Set just after Begin2DRendering and cleared just before End2DRendering. A return between the
    // two would leave the lock on for later drawing.
    lib->m_bLock2D = 1;
    if (game->m_pHudFX)
        game->m_pHudFX->Render();
    Scene* scene = game->m_pScene;
    if (replay)
    {
        if (game->m_pInGameMenuFX)
            game->m_pInGameMenuFX->Render();
        lib->DisableTexMap(0);
    }
    else if (scene)
    {
        // These labels belong to a live race only; during a replay the branch above takes their
        // place. Without settings the speed labels are left out.
        const CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
        if (settings && settings->m_bBestLine)
            scene->RenderCurveSpeedLabels();
        if (scene->m_nRaceState == Scene::kStateIntro)
            scene->RenderCarIntroLabels();
        if (game->m_pNetworkManager)
            scene->RenderCarPlayerNames();
    }
    lib->m_bLock2D = 0;
    lib->End2DRendering();
}

// Brings the HUD in line with the recorder: a replay hides the driving controls and shows the seek
// bar, a live race hides the seek bar. Create calls it too, so it must work on a freshly pushed
// HUD.
void GS_Run::Resume()
{
    Game* game = m_pGame;
    if (!game)
        return;
    m_nOrientation = game->m_nOrientation;
    game->m_bRaceResumeByte = 0;
    MenuFX* hud = game->m_pHudFX;
    if (!hud)
        return;
    if (game->m_raceRecorder.IsReplayPlaying())
    {
        for (const char* path : kReplayHidden)
            hud->SetVisible(path, false);
        hud->SetVisible(kReplaySeek, true);
    }
    else
    {
        hud->SetVisible(kReplaySeek, false);
    }
}

void GS_Run::SwitchOrientation()
{
    if (!m_pGame)
        return;
    m_nOrientation = m_pGame->m_nOrientation;
    if (m_pGame->m_pScene)
        m_pGame->m_pScene->InitSpeedEffectStrips();
}

// Passes one touch sample to the HUD and, in a replay only, to the in-game menu movie. Outside a
// replay RenderInput does not draw that movie, so its clips must not react.
void GS_Run::SendCursor(float x, float y, bool pressed)
{
    Game* game = m_pGame;
    if (!game)
        return;
    RenderFX::Cursor cursor;
    cursor.x = x;
    cursor.y = y;
    cursor.pressed = pressed ? 1 : 0;
    const int controller = CTouchScreen::s_tCrtMouse;
    if (game->m_pHudFX)
        game->m_pHudFX->UpdateCursor(cursor, controller);
    if (game->m_raceRecorder.IsReplayPlaying() && game->m_pInGameMenuFX)
        game->m_pInGameMenuFX->UpdateCursor(cursor, controller);
}

// A touch goes to the movies first and may then also skip the intro, so one tap during the intro
// can do both.
void GS_Run::ProcessOnMouseButtonDown()
{
    SendCursor(static_cast<float>(CTouchScreen::s_tMouseX), static_cast<float>(CTouchScreen::s_tMouseY),
               true);
    Scene* scene = m_pGame ? m_pGame->m_pScene : nullptr;
    if (!scene || scene->m_bIntroDone)
        return;
    CGameCamera* camera = scene->m_pCamera.get();
    // The phase is tested besides m_bIntroDone, so a camera that has already finished its intro is
    // not told to skip again.
    if (camera && camera->m_nIntroPhase != CGameCamera::kIntroDone)
        camera->UpdateCamera_SkipIntro();
}

// A drag is sent as still pressed; reporting it as released would end the press on the clip under
// the finger.
void GS_Run::ProcessOnMouseDrag()
{
    SendCursor(static_cast<float>(CTouchScreen::s_tMouseX), static_cast<float>(CTouchScreen::s_tMouseY),
               true);
}

void GS_Run::ProcessOnMouseButtonUp()
{
    // The release goes to the touched point first, so the clip pressed there sees the finger lift
    // on it. Sending only the far point would look like a release outside the clip.
    SendCursor(static_cast<float>(CTouchScreen::s_tMouseX), static_cast<float>(CTouchScreen::s_tMouseY),
               false);
    // A second sample off the movie, so no clip stays under the finger.
    SendCursor(FlashGameState::kOffMoviePoint, FlashGameState::kOffMoviePoint, false);
}

// The three methods that open a menu call this before PushState, so that a finger held on a HUD
// control does not stay down while the menu is up.
void GS_Run::ReleaseTouches()
{
    CTouchScreen::ProcessAllTouchUp();
    ClearMousePointer();
}

// The movie is fetched only after the push, so its members are set on whatever movie is in place
// once the new state has been entered.
void GS_Run::OpenPauseMenu()
{
    Game* game = m_pGame;
    ReleaseTouches();
    game->PushState(new GS_InGameMenuFlash(false));
    if (MenuFX* menus = game->m_pInGameMenuFX)
    {
        menus->SetMember("_root", "RaceFinished", "False");
        menus->SetMember("_root", "inMultiplayer", "False");
        menus->SetMember("_root", "inMultiplayerOther", "False");
        menus->SetMember("_root", "RaceMode", PauseRaceMode(game->m_nGameMode, EventActive()));
    }
}

// Serves both sides of a network pause. Exactly one of the two multiplayer flags is "True", and
// unlike in OpenPauseMenu the members are set before the push.
void GS_Run::OpenNetworkPauseMenu(bool ownPause)
{
    Game* game = m_pGame;
    ReleaseTouches();
    MenuFX* menus = game->m_pInGameMenuFX;
    Scene* scene = game->m_pScene;
    if (menus)
    {
        // The message is written only while the player is still racing, or when there is no scene
        // to ask. The temporary string lives until the end of this statement, so its pointer is
        // good for the call only.
        if (!scene || scene->m_nRaceState < Scene::kStatePlayerDone)
            menus->SetText(kNetworkPauseMessage, GetStringUTF8(kNetworkPauseText).c_str(), false);
        menus->SetMember("_root", "RaceFinished", "False");
        menus->SetMember("_root", "RaceMode", "QuickRace");
        menus->SetMember("_root", "inMultiplayer", Bool(ownPause));
        menus->SetMember("_root", "inMultiplayerOther", Bool(!ownPause));
    }
    game->PushState(new GS_InGameMenuFlash(false));
}

void GS_Run::OpenEndMenu()
{
    Game* game = m_pGame;
    ReleaseTouches();
    game->PushState(new GS_InGameMenuFlash(true));
    if (MenuFX* menus = game->m_pInGameMenuFX)
    {
        menus->SetMember("_root", "RaceFinished", "True");
        // A network race hides all three buttons; restart, replay and quit are offered to a single
        // player only.
        const bool single = game->m_pNetworkManager == nullptr;
        for (const char* path : kEndButtons)
            menus->SetVisible(path, single);
    }
}

// The counts build on each other: an online race won raises achievements 1, 3 and 10, an online
// race lost 1 and 3, any other race just 1. The awards are shown once, after all counting.
void GS_Run::AwardRaceEndAchievements()
{
    Game* game = m_pGame;
    game->IncAchievementCrtStatus(kAchievementRaces);
    game->UpdateAchievement(kAchievementRaces);
    if (game->m_nMPType == Game::MP_ONLINE)
    {
        game->IncAchievementCrtStatus(kAchievementOnlineRaces);
        game->UpdateAchievement(kAchievementOnlineRaces);
        if (game->m_pScene && game->m_pScene->GetPlayerRank() == 1)
        {
            game->IncAchievementCrtStatus(kAchievementOnlineWin);
            game->UpdateAchievement(kAchievementOnlineWin);
        }
    }
    game->ShowAwardedAchievements();
}

// Books a finished race: achievements and statistics, the texts of the end menu, then the event's
// result and prize. The profile is saved last so that all of this is in it. Each call counts the
// race again, so it must run once per race.
void GS_Run::CountRaceEnd()
{
    Game* game = m_pGame;
    AwardRaceEndAchievements();
    const eGameType type = game->Game_GameType();
    if (g_pProfileManager && g_pProfileManager->GetProfileData())
        g_pProfileManager->GetProfileData()->m_stats.GameStats_OnRaceEnd(game->m_nGameMode, type);
    const bool success = game->IsRaceSuccess();
    Scene* scene = game->m_pScene;
    // Without a scene the rank is 0, which RaceResultValue treats as no result in the modes that
    // go by place.
    const int rank = scene ? scene->GetPlayerRank() : 0;
    const int medal = g_pMissionManager ? g_pMissionManager->m_nMedal : 0;
    const int r = RaceResultValue(game->m_nGameMode, rank, success, medal);

    // Stays null for an unknown mode, and the movie then keeps the RaceMode it already has.
    const char* mode = nullptr;
    switch (game->m_nGameMode)
    {
    case Game::kModeKnockout:
        mode = "KnockoutRace";
        break;
    case Game::kModeRoadRage:
        mode = "RoadRageRace";
        break;
    case Game::kModeRace:
        mode = EventActive() ? "Events" : "QuickRace";
        break;
    case Game::kModeDrag:
        mode = "DragRace";
        break;
    case Game::kModeTimeAttack:
        mode = "TimeAttack";
        break;
    case Game::kModeLicence:
        mode = "Licences";
        break;
    default:
        break;
    }
    MenuFX* menus = game->m_pInGameMenuFX;
    if (menus)
    {
        if (mode)
            menus->SetMember("_root", "RaceMode", mode);
        menus->SetMember("_root", "Status", success ? "Success" : "Fail");
    }

    EventManager* events = g_pEventManager;
    if (events && events->IsEventActive())
    {
        const int event = events->m_nActiveEvent;
        // An index outside the event list skips the championship part only; prize and state below
        // are still handled.
        const bool known = event >= 0 && event < static_cast<int>(events->m_events.size());
        if (known && events->m_events[event].m_desc[EventDesc::kKind] == EventManager::kChampionship)
        {
            // Replaces the mode name sent above.
            if (menus)
                menus->SetMember("_root", "RaceMode", "Championship");
            if (SubEventResult* result = events->GetSubEventResult(event, events->m_nActiveSubEvent))
            {
                // The player is added to the opponents: 5 opponents give 6 places. The clamp keeps
                // the loop within the car slots and leaves at least the player.
                const int cars = std::clamp(game->m_nOpponents, 0, kCarSetupSlots - 1) + 1;
                for (int i = 0; i < cars; ++i)
                {
                    const CCar* car = scene ? scene->m_cars[i] : nullptr;
                    // A slot without a car is stored as place 0, so no place of an earlier race
                    // remains in it.
                    result->m_places[i] = car ? car->m_nRank : 0;
                }
                // The championship keeps the last race's place, also a worse one.
                const int state = RaceResultValue(Game::kModeRace, rank, success, medal);
                // Computed by the plain race rule whatever the mode, so the place decides. This
                // line only ever lowers the stored value; an equal or better result leaves it
                // alone.
                if (state < result->m_nResult)
                    result->m_nResult = state;
            }
        }
        // Asked before SetActiveSubEventState records r, so the lookup meets the event as it stood
        // before this race.
        const int prize = events->GetSubEventCashPrize(event, r);
        if (g_pProfileManager)
            g_pProfileManager->AwardCashPrize(prize);
        events->SetActiveSubEventState(r);
        events->m_nSubEventCashPrize = prize;
        // The sub-event must have its new state before the event as a whole is updated from it,
        // and the completion awards come after both.
        events->UpdateActiveEventState();
        events->AwardEventCompletionAchievements();
    }
    if (g_pProfileManager)
        g_pProfileManager->SaveActiveProfile();
}

// Stops the music, ends a replay and lifts the network pause, so that none of them carries over
// into the screens that follow.
void GS_Run::QuitRace()
{
    Game* game = m_pGame;
    if (SoundManager* sound = SoundManager::getInstance())
        sound->stopBackgroundMusic(false);
    game->m_raceRecorder.EndReplay();
    if (game->m_pNetworkManager)
        game->m_pNetworkManager->m_bGamePaused = 0;
    // Clears the stack, this state included: nothing of it is used after.
    game->quitToRewardsOrMainMenu();
}

// Carries out an action code, either a queued one such as the network pauses or the finish key's
// direct call. Unknown codes do nothing. After a quit the object may be gone, so a caller must not
// touch it any more.
void GS_Run::DoAction(int type, int value)
{
    (void)value;
    Game* game = m_pGame;
    if (!game)
        return;
    switch (type)
    {
    case kActionPauseMenu:
        OpenPauseMenu();
        break;
    case kActionOwnNetworkPause:
    case kActionOtherNetworkPause:
        OpenNetworkPauseMenu(type == kActionOwnNetworkPause);
        break;
    case kActionRaceEnd:
    {
        // The menu comes first because CountRaceEnd later writes "RaceMode" and "Status" into its
        // movie.
        OpenEndMenu();
        RaceRecorder& recorder = game->m_raceRecorder;
        if (recorder.IsRecording())
        {
            recorder.EndRecordRace(false);
            // The recording is closed before its results are saved.
            recorder.SaveRaceResults();
        }
        else if (recorder.IsReplayPlaying())
        {
            // The end of a replay counts nothing.
            recorder.EndReplay();
            break;
        }
        // Also reached when the recorder was idle, so an unrecorded race still counts.
        CountRaceEnd();
        break;
    }
    case kActionNextCamera:
        // Only raises a flag for the scene to act on; several requests before it looks count as
        // one.
        if (game->m_pScene)
            game->m_pScene->m_bCameraRequest = 1;
        break;
    case kActionQuit:
        QuitRace();
        break;
    default:
        break;
    }
}
