// The race director's state machine: the intro, the countdown and the rolling
// start, racing, the end of the race and its hand-over to the race state, and
// the replay.
#include "scene/Scene.h"

#include "Menu/MenuFX.h"
#include "Menu/ReplayMenu.h"
#include "app/AppLog.h"
#include "car/CWeatherManager.h"
#include "car/CarControlBase.h"
#include "career/CGameSettings.h"
#include "career/MissionManager.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/CSingleton.h"
#include "game/GS_Run.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/gxGameState.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "scene/CarSceneObject.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kParticleStep = 100;       // ms of game time per particle step
constexpr int kIntroFlightPerCar = 1800; // ms of intro flight per car
constexpr int kIntroFlightBase = 1200;
constexpr int kGridPanelRows = 6;
constexpr unsigned kGridPanelPeriod = 5000; // ms between the two halves of the grid panel
constexpr float kStartSoundRange = 2000.f;  // cm
constexpr int kStartSoundMany = 33;         // more than 7 cars
constexpr int kStartSoundSome = 32;         // 3 to 7 cars
constexpr int kStartSoundTwo = 31;
constexpr int kResultWonMusic = 149;
constexpr int kResultLostMusic = 147;
constexpr int kResultWaitSingle = 500; // ms in state 10
constexpr int kResultWaitMulti = 2000;
constexpr int kReplayCameraType = 6;
constexpr int kReplayCameraSwitchFlag = 0; // Game::m_replayCameraFlags: [0] refresh requested, [1] forced
constexpr int kReplayCameraForceFlag = 1;
constexpr int kInRaceMenuKind = 6;
constexpr int kOnlineGame = 2;
constexpr int kLobbyClosedError = 4;
constexpr int kDisconnectedText = 67814;
constexpr int kLobbyClosedText = 67807;

// HUD elements that UpdateStateIntro makes visible when the track preview ends.
const char* const kShownAtStart[] = {
    "HUD.Camera",        "HUD.Lights",      "HUD.SpeedOMeter", "HUD.txtGearNumber", "HUD.txtSpeed",
    "HUD.txtSpeedMeter", "HUD.TimeStats",   "HUD.Gears",       "HUD.Direction",     "HUD.AccelBrake",
    "HUD.RenderTrack",   "HUD.RenderWheel", "HUD.RenderDash"};
} // namespace

// Advances the race first, then the camera and last the car matrices, so the matrices are built
// after the frame's camera has moved. When inactive, the race state stands still, but the start
// sound, the disconnection notice and the ghost playback are still handled.
void Scene::Update(int dt, bool active)
{
    m_bActive = active ? 1 : 0;
    auto stepParticles = [&]()
    {
        // At most one step per call, with the remainder carried over: 90 ms plus a frame of 33
        // gives 123, one step and 23 left. After a long frame the excess is worked off over the
        // following calls.
        m_nParticleTimer += dt;
        if (m_nParticleTimer > kParticleStep)
        {
            m_nParticleTimer -= kParticleStep;
            m_particles.Update();
        }
    };
    const bool replay = IsReplayPlaying();

    if (active)
    {
        if (m_pWeather)
        {
            const CCar* player = GetPlayerCar();
            m_pWeather->Update(player ? std::fabs(player->m_speed) : 0.f);
        }
        CheckPlayerCarInTunnel();
        // The dispatch compares state numbers, so the order of the states matters: start states up
        // to the rolling start, then racing, then the end states up to the end menu. A new state
        // has to be placed in the matching range.
        if (m_nRaceState <= kStateRollingStart)
        {
            if (m_pGame)
                m_pGame->UpdateMusicTrack();
            UpdateStateStart(dt);
        }
        else if (m_nRaceState == kStateRacing)
        {
            if (m_pGame)
                m_pGame->UpdateMusicTrack();
            UpdateStateRacing(dt);
        }
        else if (m_nRaceState <= kStateEndMenu)
        {
            UpdateStateEnd(dt);
        }
        else if (m_nRaceState == kStateReplay)
        {
            if (m_pGame)
                m_pGame->UpdateMusicTrack();
            UpdateStateReplay(dt);
        }
        UpdateNetwork(dt);
        UpdateCarReflectionSet();
        // Read before this frame's camera update further down, so the models get the yaw the
        // camera has at this point; 0 without a camera.
        const float viewYaw = m_pCamera ? m_pCamera->m_followViewYaw : 0.f;
        ForEachCarModel([viewYaw](CarSceneObject& model) { model.m_fViewYaw = viewYaw; });
        UpdateHighSpeedEffect();
        UpdateIdealTrajectory(); // with the player's advised speed
        UpdateCurveSpeedLabels();
        stepParticles();
    }

    // The camera of the frame, then (active) the car display matrices.
    if (replay)
    {
        // Replay camera 1 keeps updating while the scene is inactive; the others stand still.
        if (active || (m_pGame && m_pGame->m_nReplayCamera == 1))
            UpdateReplayCamera(dt);
        if (active)
            UpdateCarsMatrices(true);
        else if (!(m_pGame && m_pGame->m_bReplayPaused))
            stepParticles();
    }
    else if (m_nCameraWaypoint >= 0 && m_bTrackPreview)
    {
        UpdateFixedCamera();
        if (active)
            UpdateCarsMatrices(false);
    }
    else if (active || m_bIntroDone)
    {
        UpdateCamera(dt);
        if (active)
            UpdateCarsMatrices(false);
    }

    // Once the start sound has ended, its id and the measured distance are cleared, so
    // UpdateCountdownSound can measure and choose again.
    if (m_nStartSound != -1 && m_pGame && m_pGame->m_pSoundManager &&
        !m_pGame->m_pSoundManager->isSoundPlaying(m_nStartSound))
    {
        m_nStartSound = -1;
        m_fClosestCarDistance = -1.f;
    }

    // The notice waits while the in-race menu is the current state and appears in the first frame
    // after that.
    if (m_bDisconnectNotice && m_pGame)
    {
        gxGameState* state = m_pGame->CurrentState();
        if (!state || !state->isKindOf(kInRaceMenuKind))
            ShowDisconnectionNotice();
    }

    if (GetMapRaceType() == CarRaceContext::kMapTimeAttack)
        UpdateGhostPlayback();
}

// Runs one frame of the start sequence: intro, intro flight, latency, three countdown steps, go. A
// time attack goes through the rolling start instead of the countdown. The server's loading
// handshake runs in each of these states.
void Scene::UpdateStateStart(int dt)
{
    if (IsServer())
        ServerLoadingHandshake();

    switch (m_nRaceState)
    {
    case kStateIntro:
        UpdateStateIntro(dt);
        break;
    case kStateIntroFlight:
        m_bTrackPreview = 0;
        // The flight ends when m_bIntroDone is set, not by the state timer. A client then sends a
        // ping, and all cars' race and lap times are put back to 0.
        if (m_bIntroDone)
        {
            m_nRaceState = kStateLatency;
            if (IsMultiplayer() && !IsServer())
                SendTypeOnly(kMsgPing);
            for (CCar* car : m_cars)
            {
                if (car)
                    car->m_nRaceTime = car->m_nLapTime = 0;
            }
        }
        UpdateCars(dt);
        break;
    case kStateLatency:
        UpdateStateLatency();
        UpdateCars(dt);
        break;
    // The countdown steps are consecutive state values, so the increment below walks through them
    // and then leaves for the next state. Each step starts with a full kStepTime; what the timer
    // overran is dropped.
    case kStateCountdown:
    case kStateCountdown + 1:
    case kStateCountdown + 2:
        if (!IsMultiplayer())
            UpdateCountdownSound();
        UpdateCars(dt);
        m_nStateTimer -= dt;
        if (m_nStateTimer < 0)
        {
            ++m_nRaceState;
            m_nStateTimer = kStepTime;
        }
        break;
    case kStateGo:
        // Cars, checkpoints and ranks already run as in the race during this step; only the
        // mission update waits for kStateRacing.
        UpdateStateRacing(dt);
        m_nStateTimer -= dt;
        if (m_nStateTimer < 0)
        {
            m_nRaceState = kStateRacing;
            m_nStateTimer = kStepTime;
        }
        break;
    case kStateRollingStart:
    {
        m_bTrackPreview = 0;
        UpdateStateRacing(dt);
        m_nStateTimer = std::max(0, m_nStateTimer - dt);
        // UpdateStateRacing above has normally just refreshed the ranks, so this is the current
        // leader. When it reaches its maximum lap, the player's car gets the user's control and
        // the race goes on to the go step.
        const CCar* leader = m_cars[m_rankToCar[0]];
        if (leader && leader->m_nLap >= leader->m_nMaxLap)
        {
            if (CCar* player = GetPlayerCar())
                player->m_pActiveControl = player->m_pUserControl;
            m_nRaceState = kStateGo;
            m_nStateTimer = kStepTime;
        }
        break;
    }
    default:
        break;
    }
    ComputeRanks();
}

// Shows the starting grid and flies the track preview until the player continues. A track without
// camera switch waypoints has no preview and leaves this state on the first call.
void Scene::UpdateStateIntro(int dt)
{
    const unsigned now = GetCurrentTimeMiliseconds();
    // A negative start rank means no panel is shown yet. With more than 6 cars the panel
    // alternates between the first and the last six: for 8 cars it starts at rank index 0, then at
    // 8 - 6 = 2.
    if (m_nGridViewStartRank < 0)
        ShowStartingGrid(0);
    else if (m_nCarCount > kGridPanelRows && now - m_nGridViewTime >= kGridPanelPeriod)
        ShowStartingGrid(m_nGridViewStartRank == 0 ? m_nCarCount - kGridPanelRows : 0);

    if (!m_bIntroContinue && m_nCameraSwitchWaypoints > 0)
    {
        m_bTrackPreview = 1;
        UpdateTrackPreview(dt);
        return;
    }
    // A time attack skips the flight and the latency state and goes straight to the rolling start.
    if (m_pGame && m_pGame->m_bTimeAttack)
    {
        m_nRaceState = kStateRollingStart;
        m_nStateTimer = kStepTime;
    }
    else
    {
        m_nRaceState = kStateIntroFlight;
        // For 8 cars this is 8 * 1800 + 1200 = 15600 ms.
        m_nStateTimer = m_nCarCount * kIntroFlightPerCar + kIntroFlightBase;
    }
    m_bTrackPreview = 0;
    RefreshReflectionMeshList();
    if (m_pGame)
        m_pGame->m_bRaceStarted = 1;
    SetHudVisible("HUD.btnTouchContinue", false);
    SetHudVisible("HUD.btnLicenseContinue", false);
    for (const char* path : kShownAtStart)
        SetHudVisible(path, true);
    if (m_pGame && m_pGame->m_pSoundManager && m_pGame->m_pSoundManager->canUseIPod())
        SetHudVisible("HUD.btnOpenSong", true);
    // Recording begins before the countdown, and only outside multiplayer.
    if (!IsMultiplayer() && m_pGame)
        m_pGame->m_raceRecorder.StartRecordRace(this);
}

void Scene::StartCountdownOrRollingStart()
{
    const bool rolling = m_pGame && m_pGame->m_bTimeAttack;
    m_nRaceState = rolling ? kStateRollingStart : kStateCountdown;
    m_nStateTimer = kStepTime;
}

// A single-player race leaves this state on the first call. In multiplayer the host waits for the
// pings of all players and then works out the common start.
void Scene::UpdateStateLatency()
{
    if (!IsMultiplayer())
    {
        StartCountdownOrRollingStart();
        // Restores the view chosen in the settings after the intro's cameras.
        m_pCamera->SetView(CSingleton<CGameSettings>::GetInstance()->m_nCameraView);
        RefreshReflectionMeshList();
        return;
    }
    if (!IsServer())
        return; // the server's start delays move a client on
    for (int s = 0; s < kMaxCars; ++s)
    {
        if (!IsPlayerPresent(s))
            continue;
        // A positive counter or -1 means this player's measurement isn't finished. One such player
        // is enough to hold the start back until a later frame.
        const int counter = m_latency[s].m_nPingCounter;
        if (counter > 0 || counter == -1)
            return;
    }
    // The slowest client's one-way time is the host's start delay; every
    // client waits that much less than its own.
    m_nMaxLatency = 0;
    // Slot 0 is left out of the measurement, so it adds nothing to the maximum.
    for (int s = 1; s < kMaxCars; ++s)
    {
        if (!IsPlayerPresent(s))
            continue;
        m_latency[s].m_nLatency = TrimmedLatency(m_latency[s].m_samples);
        m_nMaxLatency = std::max(m_nMaxLatency, m_latency[s].m_nLatency);
    }
    SendStartDelays();
    m_nStartDelay = m_nMaxLatency;
    m_nRaceState = kStateCountdown;
    // The delay lengthens only the first countdown step. With measured latencies of 40 and 90 ms,
    // the host adds 90 ms to it.
    m_nStateTimer = m_nStartDelay + kStepTime;
}

// Starts at most one sound at a time; Update clears m_nStartSound when it has ended. The sound
// depends on the number of cars and is left out if no car is within range.
void Scene::UpdateCountdownSound()
{
    if (m_nStartSound != -1)
        return;
    // A negative distance means "not measured yet". The result is kept, so the search does not run
    // again each frame.
    if (m_fClosestCarDistance < 0.f)
        m_fClosestCarDistance = GetClosestCarToPlayerDistance();
    if (m_fClosestCarDistance >= kStartSoundRange)
        return;
    // A single car matches none of the cases and leaves -1, which plays nothing.
    int sound = -1;
    if (m_nCarCount > 7)
        sound = kStartSoundMany;
    else if (m_nCarCount >= 3)
        sound = kStartSoundSome;
    else if (m_nCarCount == 2)
        sound = kStartSoundTwo;
    if (sound == -1 || !m_pGame || !m_pGame->m_pSoundManager)
        return;
    m_nStartSound = sound;
    m_pGame->m_pSoundManager->play(sound, false);
}

// The common frame of the go step, the rolling start, the race, its end and the replay. Each of
// these calls it first or nearly so and then adds its own timers or cameras.
void Scene::UpdateStateRacing(int dt)
{
    UpdateCars(dt);
    // The state is checked again because the start, end and replay states also come through here,
    // and the mission must not advance in them.
    if (m_nRaceState == kStateRacing && g_pMissionManager && g_pMissionManager->IsMissionActive())
        g_pMissionManager->UpdateMission();
    if (GetMapRaceType() == CarRaceContext::kMapTimeAttack)
        UpdateTimeAttackRecording();
    // A replay keeps the ranks it has; InitCarForReplay takes them from a recorded frame.
    if (!IsReplayPlaying())
        ComputeRanks();
    // With false, only cars that moved forward within their furthest lap are examined.
    UpdateCheckPoints(false);
    UpdateNetworkPlayerCar(dt);
}

// The cars drive on while the results are prepared. The steps run from player done through waiting
// and counted to the end menu.
void Scene::UpdateStateEnd(int dt)
{
    UpdateStateRacing(dt);
    // kStatePlayerDone lasts a single frame, so the camera switch is forced once and afterwards
    // follows the car's sections.
    UpdateCameraSwitch(m_nRaceState == kStatePlayerDone);
    PlaceFixedCameraAtWaypoint();
    UpdateCameraZoom(dt);

    switch (m_nRaceState)
    {
    case kStatePlayerDone:
    {
        CCar* player = GetPlayerCar();
        // Every machine reports its own player's race time. Only the host computes the ranks here;
        // a client leaves them alone. In single player they are computed at once.
        if (IsMultiplayer())
        {
            Packet message(0);
            message.WriteU8(kMsgFinished);
            message.WriteU8(static_cast<unsigned char>(m_pNetworkManager->m_nLocalPlayer));
            message.WriteU32(static_cast<unsigned>(player ? player->m_nRaceTime : 0));
            m_pNetworkManager->SendPacket(&message);
            if (IsServer())
                ComputeRanks();
        }
        else
        {
            ComputeRanks();
        }
        // The AI takes over the player's car, so it keeps driving behind the end cameras.
        if (player)
            player->m_pActiveControl = player->m_pAIControl;
        m_nRaceState = kStateWaitResults;
        m_nStateTimer = 0;
        if (!IsMultiplayer())
            PlayResultMusic();
        break;
    }
    case kStateWaitResults:
        m_nStateTimer += dt;
        if (!IsMultiplayer())
        {
            if (m_nStateTimer > kResultWaitSingle)
                EnterCountedState();
        }
        else if (m_nStateTimer > kResultWaitMulti)
        {
            // A client outside the relay state only asks for the results and stays in this state.
            // The host and relay games count the race themselves.
            if (!IsServer() && m_pNetworkManager->m_nState != NetworkManager::STATE_ON_RELAY)
            {
                SendTypeOnly(kMsgResultsRequest);
            }
            else
            {
                PlayResultMusic();
                EnterCountedState();
            }
        }
        break;
    case kStateCounted:
        // While the host has the game paused, the end of the race is held back and tried again
        // each frame.
        if (IsServer() && m_pNetworkManager->m_bGamePaused)
            break;
        if (m_pGame)
            m_pGame->PushDelayedAction(GS_Run::kActionRaceEnd, 0);
        // Moving on in the same frame makes sure the race-end action is pushed only once.
        m_nRaceState = kStateEndMenu;
        m_bTrackPreview = 1;
        break;
    default:
        break;
    }
}

// Adds the race to the game's statistics, with rank 1 counting as a win. It must run once per
// race, which the change to kStateCounted ensures for UpdateStateEnd.
void Scene::EnterCountedState()
{
    m_nStateTimer = 0;
    m_nRaceState = kStateCounted;
    if (GetMapRaceType() == CarRaceContext::kMapTimeAttack)
    {
        // A time attack discards its ghost samples here and sets the playback back to the start.
        m_nGhostSamples = 0;
        m_nGhostPlaybackIndex = 0;
    }
    if (m_pGame)
    {
        if (GetPlayerRank() == 1)
            ++m_pGame->m_nRacesWon;
        ++m_pGame->m_nRacesFinished;
    }
}

void Scene::PlayResultMusic()
{
    if (!m_pGame)
        return;
    SoundManager* sound = m_pGame->m_pSoundManager;
    if (sound && m_pGame->m_nMusicTrack >= 0)
        sound->stop(m_pGame->m_nMusicTrack, -1, 0);
    const int music = m_pGame->IsRaceSuccess() ? kResultWonMusic : kResultLostMusic;
    // The track number is stored even without a sound manager, so that m_nMusicTrack names the
    // result music and StartReplay can stop it.
    m_pGame->m_nMusicTrack = music;
    if (sound)
        sound->play(music, true);
}

// Puts cars, camera and music into the state a replay begins with. The cars are reset from the
// recording before the state changes.
void Scene::StartReplay()
{
    InitCarForReplay();
    m_nRaceState = kStateReplay;
    m_nStateTimer = 0;
    m_bTrackPreview = 1;
    if (m_pGame)
    {
        m_pGame->m_nReplayCamera = kReplayCameraType;
        // The two flags make the first UpdateStateReplay run a forced camera switch, so a camera
        // is chosen without waiting for the car to reach a switch.
        m_pGame->m_replayCameraFlags[kReplayCameraSwitchFlag] = 1;
        m_pGame->m_replayCameraFlags[kReplayCameraForceFlag] = 1;
        m_pGame->m_bReplayPaused = 0;
        m_pCamera->SetView(m_pGame->m_nReplayCamera);
    }
    RefreshReflectionMeshList();
    // Cleared before the script runs, because opcode 208 in the start-up script may set a camera
    // waypoint that has to remain.
    m_nCameraWaypoint = -1;
    m_nLastSwitchSection = -1;
    if (m_nStartUpScript >= 0)
        RunScript(m_nStartUpScript);
    ReplayMenu::SetPlayStatus(false);
    if (m_pGame)
    {
        if (m_pGame->m_pSoundManager && m_pGame->m_nMusicTrack >= 0)
            m_pGame->m_pSoundManager->stop(m_pGame->m_nMusicTrack, -1, 0);
        // -1 means that no track is current, so later stops are skipped.
        m_pGame->m_nMusicTrack = -1;
    }
}

// Gives each car the maximum lap, rank and section of the oldest recorded frame and resets its
// physics. Without recorded frames the cars keep these values and are only reset.
void Scene::InitCarForReplay()
{
    const RaceRecorder* recorder = m_pGame ? &m_pGame->m_raceRecorder : nullptr;
    const int frames = recorder ? recorder->GetFrameCount() : 0;
    // The oldest frame: the one after the newest once the ring has wrapped.
    // The oldest frame is in the slot after the newest once the ring wrapped
    // (slot 1 before: the first frame of a race lands there).
    const int oldest = recorder ? (recorder->m_nRingStart + 1) % RaceRecorder::kMaxFrames : 0;
    const uint8_t* frame = frames > 0 ? recorder->GetFrame(oldest) : nullptr;
    for (int k = 0; k < kMaxCars; ++k)
    {
        CCar* car = m_cars[k];
        if (!car)
            continue;
        // A frame holds one record per recorded car, back to back. Cars beyond that number have no
        // record and must not be read.
        if (frame && k < recorder->GetFrameCars())
        {
            const RaceRecorder::CarRecord r =
                RaceRecorder::CarRecord::Read(frame + k * RaceRecorder::kCarRecordBytes);
            car->m_nMaxLap = r.maxLap;
            car->m_nRank = r.rank;
            car->m_nSection = r.section;
        }
        // Called after the record has been applied, so the reset finds the car with its recorded
        // lap and section.
        car->InitCarPhysic();
        car->m_bFinished = 0;
    }
}

void Scene::UpdateStateReplay(int dt)
{
    UpdateStateRacing(dt);
    // The camera switch is looked up only on request, and both flags are cleared afterwards so
    // that one request is served once. The fixed camera and the zoom below are updated every
    // frame.
    if (m_pGame && m_pGame->m_replayCameraFlags[kReplayCameraSwitchFlag])
    {
        UpdateCameraSwitch(m_pGame->m_replayCameraFlags[kReplayCameraForceFlag] != 0);
        m_pGame->m_replayCameraFlags[kReplayCameraSwitchFlag] = 0;
        m_pGame->m_replayCameraFlags[kReplayCameraForceFlag] = 0;
    }
    PlaceFixedCameraAtWaypoint();
    UpdateCameraZoom(dt);
}

void Scene::MuteAllCarSounds()
{
    for (CCar* car : m_cars)
    {
        // Only cars marked as human are silenced.
        if (car && (car->m_nFlags & CCarBase::kFlagHuman))
            car->StopAllCarSounds();
    }
}

void Scene::ResetCarsDrivingAids()
{
    for (CCar* car : m_cars)
    {
        if (car)
            car->InitDrivingAids();
    }
}

void Scene::ShowDisconnectionNotice()
{
    // Cleared before anything can return, so Update asks for the notice only once.
    m_bDisconnectNotice = 0;
    if (!m_pGame)
        return;
    const bool lobbyClosed = m_nNetworkError == kLobbyClosedError;
    const int text = lobbyClosed ? kLobbyClosedText : kDisconnectedText;
    const unsigned short* message = GetStringShort(text);
    if (m_pGame->m_pHudFX && message)
    {
        char utf8[512];
        // The buffer size is passed along, which bounds the converted text to these 512 bytes.
        str_utils::ConvertUnicodeToUTF8(utf8, message, static_cast<int>(sizeof utf8));
        m_pGame->m_pHudFX->SetText("HUD.Disconnected.txtzone.textDisconnected", utf8, false);
    }
    // After an online game or a closed lobby the player returns to the game type menu, otherwise
    // to the server type menu.
    const char* menu = (m_pGame->m_nMPType == kOnlineGame || lobbyClosed) ? "GameTypeMenu" : "ServerTypeMenu";
    std::snprintf(m_pGame->m_sReturnMenu, sizeof m_pGame->m_sReturnMenu, "%s", menu);
    if (m_pGame->m_pHudFX)
        m_pGame->m_pHudFX->GotoFrame("HUD.Disconnected", "Show", true);
}
