#include "Menu/HUD.h"

#include "Lib3D/CGameCamera.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/ReplayMenu.h"
#include "Touchscreen/CTouchScreen.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "career/CGameSettings.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);

// Layout settings (CGameSettings).
constexpr int kSteerButtons = 0;
constexpr int kSteerWheel = 1;
constexpr int kThrottleNear = 0;
constexpr int kThrottleFar = 1;
constexpr int kThrottleSlider = 2;
constexpr int kThrottleBrakesOnly = 4;
constexpr int kGearButtons = 0;

// Virtual keys of game pad 0.
constexpr uint32_t kKeyLeft = PAD_KEY_STEER_POSITIVE;
constexpr uint32_t kKeyRight = PAD_KEY_STEER_NEGATIVE;
constexpr uint32_t kKeyBrake = PAD_KEY_BRAKE;
constexpr uint32_t kKeyAccelerate = PAD_KEY_ACCELERATE;
constexpr uint32_t kKeyGearUp = PAD_KEY_GEAR_UP;
constexpr uint32_t kKeyGearDown = PAD_KEY_GEAR_DOWN;

// Delayed actions of the race state.
constexpr int kActionPause = 0;
constexpr int kActionOwnNetworkPause = 1;

// In-race messages.
constexpr int kMsgSkipIntro = 16;
constexpr int kMsgPause = 21;

constexpr int kFirstSwipeState = Scene::kStateLatency;
constexpr int kLastSwipeState = Scene::kStateRacing;

constexpr const char* kDirection = "HUD.Direction";
constexpr const char* kAccelBrake = "HUD.AccelBrake";
constexpr const char* kGears = "HUD.Gears";
constexpr const char* kReplaySeek = "HUD.replaySeek";
constexpr const char* kHomeButton = "HUD.Home.btnHome";
constexpr const char* kMusicPanel = "OpenBigPlayer";

bool NameIs(const RenderFX::Event& e, const char* name)
{
    return e.name && std::strcmp(e.name, name) == 0;
}

GamePad* Pad()
{
    GamePadManager* manager = GamePadManager::GetInstance();
    return manager ? manager->GetGamePad(0) : nullptr;
}

void Press(uint32_t key)
{
    if (GamePad* pad = Pad())
        pad->KeyboardKeyPressed(key);
}

void Release(uint32_t key)
{
    if (GamePad* pad = Pad())
        pad->KeyboardKeyReleased(key);
}

CGameSettings& Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

bool IsReplayPlaying(const Game* game)
{
    return game && game->m_raceRecorder.IsReplayPlaying();
}

// Pixel values beyond this are no screen position.
int ClampedPixels(float v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}
} // namespace

HUD::HUD(const char* clipName) : AbstractMenu(clipName)
{
    // The copies SetField compares against keep their storage: a race's
    // changing texts then never allocate.
    for (std::string& text : m_shownTexts)
        text.reserve(kFieldTextSize);
}

HUD::~HUD() = default;

void HUD::RefreshScene()
{
    Game* game = g_pMainGameClass;
    m_pScene = game ? game->m_pScene : nullptr;
    m_pPlayerCar = m_pScene ? m_pScene->GetPlayerCar() : nullptr;
}

gameswf::character* HUD::FindClip(const char* path)
{
    return m_pOwner ? m_pOwner->Find(path) : nullptr;
}

void HUD::Create()
{
    m_bSwipeArmed = false;
    AbstractMenu::Create();
    if (m_pOwner)
    {
        m_pRenderTrack = FindClip("HUD.RenderTrack");
        m_pOwner->RegisterDisplayCallback(m_pRenderTrack.get_ptr(), RenderMiniMap, this);
        m_pOwner->RegisterDisplayCallback("HUD.RenderWheel", RenderWheel, this);
        m_pOwner->RegisterDisplayCallback("HUD.RenderDash", RenderDash, this);
    }
    OpenMusicPanel(false);
}

void HUD::LostFocus()
{
    AbstractMenu::LostFocus();
    if (g_pProfileManager && !g_pProfileManager->SaveActiveProfile())
        appDebugLog(kLogTag, "HUD: the profile could not be saved, its best laps stay unsaved");
}

void HUD::HUD_SetControls()
{
    SetControlLayout();
    InitDisplay();
}

void HUD::SetControlLayout()
{
    if (!m_pOwner)
        return;
    const CGameSettings& s = Settings();
    m_pSteerLeft = nullptr;
    m_pSteerRight = nullptr;
    m_pAccel = nullptr;
    m_pBrake = nullptr;
    m_pBrakeRight = nullptr;
    m_pGearUp = nullptr;
    m_pGearDown = nullptr;

    switch (s.m_nSteeringMode)
    {
    case kSteerButtons:
        m_pOwner->GotoFrame(kDirection, "SideButtons", false);
        m_pSteerLeft = FindClip("HUD.Direction.btnLeft");
        m_pSteerRight = FindClip("HUD.Direction.btnRight");
        break;
    case kSteerWheel:
        m_pOwner->GotoFrame(kDirection, "Wheel", false);
        m_pSteerRight = FindClip("HUD.Direction.btnWheel");
        m_pSteerLeft = FindClip("HUD.Direction.btnWheel.Value");
        m_pOwner->GotoFrame(m_pSteerLeft.get_ptr(), kSliderCentreFrame, false);
        break;
    default:
        m_pOwner->GotoFrame(kDirection, "Accelerometer", false);
        break;
    }

    switch (s.m_nThrottleMode)
    {
    case kThrottleNear:
    case kThrottleFar:
        m_pOwner->GotoFrame(kAccelBrake, s.m_nThrottleMode == kThrottleNear ? "PedalsNear" : "PedalsFar", false);
        m_pAccel = FindClip("HUD.AccelBrake.btnAccel");
        m_pBrake = FindClip("HUD.AccelBrake.btnBrake");
        break;
    case kThrottleSlider:
        m_pOwner->GotoFrame(kAccelBrake, "Slider", false);
        m_pAccel = FindClip("HUD.AccelBrake.btnSpeedSlider");
        m_pBrake = FindClip("HUD.AccelBrake.btnSpeedSlider.Value");
        m_pOwner->GotoFrame(m_pBrake.get_ptr(), kSliderCentreFrame, false);
        break;
    case kThrottleBrakesOnly:
        if (s.m_nSteeringMode == kSteerWheel || s.m_nGearMode == kGearButtons)
        {
            m_pOwner->GotoFrame(kAccelBrake, "OneBrake", false);
            m_pBrake = FindClip("HUD.AccelBrake.btnBrake");
        }
        else
        {
            m_pOwner->GotoFrame(kAccelBrake, "BrakesOnly", false);
            m_pBrake = FindClip("HUD.AccelBrake.btnBrakeLeft");
            m_pBrakeRight = FindClip("HUD.AccelBrake.btnBrakeRight");
        }
        break;
    default:
        m_pOwner->GotoFrame(kAccelBrake, "Accelerometer", false);
        break;
    }

    if (s.m_nGearMode == kGearButtons)
    {
        m_pOwner->GotoFrame(kGears, "LeftGears", false);
        m_pGearUp = FindClip("HUD.Gears.btnArrowUp");
        m_pGearDown = FindClip("HUD.Gears.btnArrowDown");
    }
    else
    {
        m_pOwner->GotoFrame(kGears, "None", false);
    }

    const bool replay = IsReplayPlaying(g_pMainGameClass);
    m_pOwner->SetVisible(kGears, !replay);
    m_pOwner->SetVisible(kDirection, !replay);
    m_pOwner->SetVisible(kAccelBrake, !replay);
    m_pOwner->SetVisible(kReplaySeek, replay);
}

// --- touch handling ---

void HUD::PressAccelerator()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->m_hudControls.throttleHeld = 1;
    game->m_hudControls.throttle = 1.f;
    if (game->m_bAccelReleasedOnce)
    {
        if (GamePad* pad = Pad())
            pad->KeyboardKeyReleasedReset(kKeyAccelerate);
    }
    Press(kKeyAccelerate);
}

void HUD::ReleaseAccelerator()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->m_hudControls.throttleHeld = 0;
    game->m_hudControls.throttle = 0.f;
    Release(kKeyAccelerate);
    game->m_bAccelReleasedOnce = 1;
}

void HUD::PressBrake()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->m_hudControls.brakeHeld = 1;
    game->m_hudControls.brake = 1.f;
    Press(kKeyBrake);
}

void HUD::ReleaseBrake()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->m_hudControls.brakeHeld = 0;
    game->m_hudControls.brake = 0.f;
    Release(kKeyBrake);
}

void HUD::SetWheel(int pointerX)
{
    Game* game = g_pMainGameClass;
    gameswf::character* wheel = m_pSteerRight.get_ptr();
    if (!game || !wheel)
        return;
    gameswf::rect b;
    GetBounds(wheel, &b);
    const float centre = (b.m_x_min + b.m_x_max) * 0.5f / kTwips;
    const int offset = ClampedPixels(static_cast<float>(pointerX) - centre);
    game->m_hudControls.wheelTouched = 1;
    game->m_hudControls.wheelValue = std::clamp(offset, -HudControls::kWheelLimit, HudControls::kWheelLimit);
}

void HUD::SetSlider(int pointerY)
{
    Game* game = g_pMainGameClass;
    gameswf::character* slider = m_pAccel.get_ptr();
    gameswf::character* zone = slider && m_pOwner ? m_pOwner->Find("hitzone", slider) : nullptr;
    if (!game || !zone)
        return;
    gameswf::rect b;
    GetBounds(zone, &b);
    const float half = (b.m_y_max - b.m_y_min) * 0.5f / kTwips;
    const float centre = (b.m_y_min + b.m_y_max) * 0.5f / kTwips;
    // A zone without height gives no value.
    if (!(half > 0.f) || !std::isfinite(half) || !std::isfinite(centre))
        return;
    game->m_hudControls.throttle = (centre - static_cast<float>(pointerY)) / half * 100.f;
    game->m_hudControls.throttleHeld = 1;
}

void HUD::OnSwipeDrag(float localY)
{
    Game* game = g_pMainGameClass;
    if (!game || !m_bSwipeArmed)
        return;
    const int p = ClampedPixels(localY);
    const int d = (p - m_nSwipeStart) / RenderFX::kTwipsPerPixel;
    const int step = d > kSwipePixels ? 1 : (d < -kSwipePixels ? -1 : 0);
    if (IsReplayPlaying(game))
    {
        if (game->m_bReplayPaused || step == 0)
            return;
        m_nSwipePos = p;
        game->IncReplayCameraType(step);
        m_bSwipeArmed = false;
        m_nSwipeStart = p;
        return;
    }
    if (!m_pScene || m_pScene->m_nRaceState < kFirstSwipeState || m_pScene->m_nRaceState > kLastSwipeState)
        return;
    m_nSwipePos = p;
    if (step == 0)
        return;
    CGameSettings& s = Settings();
    s.m_nCameraView += step;
    m_bSwipeArmed = false;
    m_nSwipeStart = p;
    m_pScene->RefreshReflectionMeshList();
    if (s.m_nCameraView > CGameCamera::kLastRaceView)
        s.m_nCameraView = CGameCamera::kFirstRaceView;
    else if (s.m_nCameraView < CGameCamera::kFirstRaceView)
        s.m_nCameraView = CGameCamera::kLastRaceView;
    if (m_pScene->m_pCamera)
        m_pScene->m_pCamera->SetView(s.m_nCameraView);
}

void HUD::OnEvent(RenderFX::Event& event)
{
    RefreshScene();
    AbstractMenu::OnEvent(event);
    if (event.controller < 0 || event.controller >= kControllers || !event.character)
        return;
    // A click comes once the button's animation has ended, when the finger
    // may already have left the touch table: it needs no pointer.
    if (event.type == RenderFX::CLICKED)
    {
        OnClicked(event);
        return;
    }
    Game* game = g_pMainGameClass;
    gxGameState* current = game ? game->CurrentState() : nullptr;
    const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
    if (!mouse)
        return;

    const gameswf::character* clip = event.character;
    const CGameSettings& s = Settings();
    const bool pedals = s.m_nThrottleMode == kThrottleNear || s.m_nThrottleMode == kThrottleFar;
    const bool brakesOnly = s.m_nThrottleMode == kThrottleBrakesOnly;
    const bool slider = s.m_nThrottleMode == kThrottleSlider;
    const bool onBrake = clip == m_pBrake.get_ptr() || clip == m_pBrakeRight.get_ptr();
    const bool onWheel = s.m_nSteeringMode == kSteerWheel && clip == m_pSteerRight.get_ptr();
    const bool onSlider = slider && clip == m_pAccel.get_ptr();
    const bool onSwipe = clip == m_pSwipeZone.get_ptr();
    const bool onRearView = clip == m_pRearView.get_ptr();
    HudControls& controls = game->m_hudControls;
    CGameCamera* camera = m_pScene ? m_pScene->m_pCamera.get() : nullptr;

    switch (event.type)
    {
    case RenderFX::PRESS:
        m_touches[event.controller] = {mouse->x, mouse->y, mouse->pointerId};
        if (onSwipe)
        {
            m_bSwipeArmed = true;
            m_nSwipeStart = ClampedPixels(event.y);
        }
        if (onRearView && camera)
            camera->m_nLookBackRequest = CGameCamera::kLookBackHold;
        if (s.m_nSteeringMode == kSteerButtons)
        {
            if (clip == m_pSteerLeft.get_ptr())
            {
                controls.wheelTouched = 1;
                controls.wheelValue = 1;
                Press(kKeyLeft);
            }
            else if (clip == m_pSteerRight.get_ptr())
            {
                controls.rightHeld = 1;
                controls.right = 1.f;
                Press(kKeyRight);
            }
        }
        else if (onWheel)
        {
            SetWheel(mouse->x);
        }
        if (pedals && clip == m_pAccel.get_ptr())
            PressAccelerator();
        else if ((pedals || brakesOnly) && onBrake)
            PressBrake();
        else if (onSlider)
            SetSlider(mouse->y);
        if (s.m_nGearMode == kGearButtons)
        {
            if (clip == m_pGearUp.get_ptr())
            {
                controls.gearUp = 1;
                Press(kKeyGearUp);
            }
            else if (clip == m_pGearDown.get_ptr())
            {
                controls.gearDown = 1;
                Press(kKeyGearDown);
            }
        }
        break;
    case RenderFX::DRAG:
        if (onSwipe)
            OnSwipeDrag(event.y);
        if (onWheel)
            SetWheel(mouse->x);
        if (onSlider)
            SetSlider(mouse->y);
        break;
    case RenderFX::ROLL_OVER:
        if (pedals && clip == m_pAccel.get_ptr())
            PressAccelerator();
        else if ((pedals || brakesOnly) && onBrake)
            PressBrake();
        break;
    case RenderFX::ROLL_OUT:
        if (pedals && clip == m_pAccel.get_ptr())
            ReleaseAccelerator();
        else if ((pedals || brakesOnly) && onBrake)
            ReleaseBrake();
        break;
    case RenderFX::RELEASE:
    case RenderFX::FOCUS_OUT:
        if (onSwipe)
        {
            m_bSwipeArmed = false;
            m_nSwipeStart = 0;
        }
        if (onRearView && camera)
            camera->m_nLookBackRequest = CGameCamera::kLookBackCancel;
        if (s.m_nSteeringMode == kSteerButtons)
        {
            if (clip == m_pSteerLeft.get_ptr())
            {
                controls.wheelTouched = 0;
                controls.wheelValue = 0;
                Release(kKeyLeft);
            }
            else if (clip == m_pSteerRight.get_ptr())
            {
                controls.rightHeld = 0;
                controls.right = 0.f;
                Release(kKeyRight);
            }
        }
        else if (onWheel)
        {
            controls.wheelTouched = 0;
            controls.wheelValue = 0;
        }
        if (pedals && clip == m_pAccel.get_ptr())
            ReleaseAccelerator();
        else if ((pedals || brakesOnly) && onBrake)
            ReleaseBrake();
        else if (onSlider)
        {
            controls.throttleHeld = 0;
            controls.throttle = 0.f;
        }
        if (s.m_nGearMode == kGearButtons)
        {
            if (clip == m_pGearUp.get_ptr())
                Release(kKeyGearUp);
            else if (clip == m_pGearDown.get_ptr())
                Release(kKeyGearDown);
        }
        break;
    default:
        break;
    }
}

int HUD::LocalPlayerSlot() const
{
    const Game* game = g_pMainGameClass;
    const NetworkManager* net = game ? game->m_pNetworkManager : nullptr;
    const int slot = net ? net->m_nLocalPlayer : 0;
    return slot >= 0 && slot < kCarSetupSlots ? slot : 0;
}

void HUD::OnClicked(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    NetworkManager* net = game->m_pNetworkManager;

    if (event.character == FindClip(kHomeButton))
    {
        if (!net)
        {
            game->PushDelayedAction(kActionPause, 0);
            return;
        }
        if (net->m_bGamePaused)
            return;
        Packet message(0);
        message.WriteU8(kMsgPause);
        message.WriteU8(static_cast<unsigned char>(LocalPlayerSlot()));
        net->SendPacket(&message);
        net->SetPauseLifeTime();
        if (net->IsServer())
        {
            net->m_bGamePaused = 1;
            game->PushDelayedAction(kActionOwnNetworkPause, 0);
            if (m_pScene)
                m_pScene->m_nPausingPlayer = 0;
        }
        return;
    }

    if (NameIs(event, "btnTouchContinue") || NameIs(event, "btnLicenseContinue"))
    {
        if (!m_pScene)
            return;
        if (!net)
        {
            m_pScene->m_bIntroContinue = 1;
            return;
        }
        // Every player must have shared its controls before the intro ends.
        if (!m_pScene->m_bAllControls)
            return;
        for (int s = 0; s < kCarSetupSlots; ++s)
        {
            if (game->m_carSetups[s].m_bInUse && !m_pScene->m_latency[s].m_bControlReceived)
                return;
        }
        m_pScene->m_bIntroContinue = 1;
        Packet message(0);
        message.WriteU8(kMsgSkipIntro);
        net->SendPacket(&message);
        return;
    }

    if (NameIs(event, "btnOpenSong"))
    {
        if (game->m_pSoundManager && game->m_pSoundManager->canUseIPod())
            OpenMusicPanel(true);
        return;
    }
    if (m_bMusicPanelOpen && event.name)
        OnMusicPanelClick(event.name);
}

// --- device music panel (never opens here) ---

void HUD::OpenMusicPanel(bool open)
{
    if (m_bMusicPanelOpen && !open && m_pOwner)
        m_pOwner->PlayAnim(kMusicPanel, "hide", 0);
    else if (open && !m_bMusicPanelOpen && m_pOwner)
        m_pOwner->PlayAnim(kMusicPanel, "show", 0);
    m_bMusicPanelOpen = open;
    m_nMusicPanelTime = open ? kMusicPanelTimeMs : 0;
}

void HUD::OnMusicPanelClick(const char* name)
{
    Game* game = g_pMainGameClass;
    SoundManager* sound = game ? game->m_pSoundManager : nullptr;
    if (!game || !sound || !m_pOwner)
        return;
    const bool play = std::strcmp(name, "btnPlayHud") == 0;
    const bool pause = std::strcmp(name, "btnPauseHud") == 0;
    if (play || pause)
    {
        if (play)
            sound->ResumeIpodMusic();
        else
            sound->PauseIpodMusic();
        m_pOwner->SetVisible("btnPlayHud", pause);
        m_pOwner->SetVisible("btnPauseHud", play);
        m_nMusicPanelTime = kMusicPanelTimeMs;
    }
    else if (std::strcmp(name, "btnNextHud") == 0)
    {
        sound->NextIpodMusicTrack();
        m_nMusicPanelTime = kMusicPanelTimeMs;
    }
    else if (std::strcmp(name, "btnPrevHud") == 0)
    {
        sound->PreviousIpodMusicTrack();
        m_nMusicPanelTime = kMusicPanelTimeMs;
    }
    else if (std::strcmp(name, "btnOpenBigOne") == 0)
    {
        const bool replay = IsReplayPlaying(game);
        if (replay)
        {
            game->m_raceRecorder.SetPauseReplay(true);
            ReplayMenu::SetPlayStatus(true);
        }
        if (game->m_pInGameMenuFX)
            game->m_pInGameMenuFX->SetMember("_root", "ReplayPlayer", replay ? "True" : "False");
        game->PushState(new GS_InGameMenuFlash(false, true));
    }
}

void HUD::UpdateIpodPlayerControl(int ms)
{
    if (!m_bMusicPanelOpen)
        return;
    m_nMusicPanelTime -= ms;
    if (m_nMusicPanelTime <= 0)
    {
        OpenMusicPanel(false);
        return;
    }
    Game* game = g_pMainGameClass;
    SoundManager* sound = game ? game->m_pSoundManager : nullptr;
    if (sound && m_pOwner && sound->isUsingIpod())
    {
        const bool playing = sound->getIPodPlayerState() == 1;
        m_pOwner->SetVisible("btnPlayHud", !playing);
        m_pOwner->SetVisible("btnPauseHud", playing);
    }
}
