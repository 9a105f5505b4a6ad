#include "Menu/GS_InGameMusicFlash.h"

#include "Menu/MenuFX.h"
#include "game/Game.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

namespace
{
constexpr const char* kHiddenHudClips[] = {
    "HUD.Camera",
    "HUD.Lights",
    "HUD.SpeedOMeter",
    "HUD.txtGearNumber",
    "HUD.txtSpeed",
    "HUD.txtSpeedMeter",
    "HUD.TimeStats",
    "HUD.Gears",
    "HUD.Direction",
    "HUD.AccelBrake",
    "HUD.RenderTrack",
    "HUD.RenderWheel",
    "HUD.RenderDash",
    "HUD.txtPosLap.txtLapCount",
    "HUD.txtPosLap.txtLapsNbr",
    "HUD.txtPosLap.txtPositionCount",
    "HUD.txtPosLap.txtPositionNbr",
    "HUD.txtPosLap.txtLap",
    "HUD.txtPosLap.txtPosition",
};
constexpr const char* kOpenSongButton = "HUD.btnOpenSong";
constexpr const char* kBigPlayer = "OpenBigPlayer";
constexpr const char* kPlayButton = "btnPlayHud";
constexpr const char* kPauseButton = "btnPauseHud";
constexpr int kFirstPausedState = 1; // player states 1..4 offer play, 0 offers pause
constexpr int kLastPausedState = 4;
constexpr int kActionClose = 0;
} // namespace

GS_InGameMusicFlash::GS_InGameMusicFlash(bool flag) : m_bFlag(flag)
{
    ShowHudClips(false);
    if (m_pGame && m_pGame->m_pHudFX)
        m_pGame->m_pHudFX->PlayAnim(kBigPlayer, "hide", 0);
}

GS_InGameMusicFlash::~GS_InGameMusicFlash()
{
    ShowHudClips(true);
    MenuFX* hud = m_pGame ? m_pGame->m_pHudFX : nullptr;
    SoundManager* sound = SoundManager::getInstance();
    if (!hud || !sound || !sound->isUsingIpod())
        return;
    hud->PlayAnim(kBigPlayer, "show", 0);
    const int state = sound->getIPodPlayerState();
    if (state >= kFirstPausedState && state <= kLastPausedState)
    {
        hud->SetVisible(kPlayButton, true);
        hud->SetVisible(kPauseButton, false);
    }
    else if (state == 0)
    {
        hud->SetVisible(kPlayButton, false);
        hud->SetVisible(kPauseButton, true);
    }
}

void GS_InGameMusicFlash::ShowHudClips(bool visible)
{
    MenuFX* hud = m_pGame ? m_pGame->m_pHudFX : nullptr;
    if (!hud)
        return;
    for (const char* clip : kHiddenHudClips)
        hud->SetVisible(clip, visible);
    hud->SetVisible(kOpenSongButton, visible);
}

int GS_InGameMusicFlash::Create()
{
    // Nothing else gives this state a movie: it drives the in-race menus movie.
    m_pMovie = m_pGame ? m_pGame->m_pInGameMenuFX : nullptr;
    if (m_pGame && m_pGame->m_pScene)
        m_pGame->m_pScene->MuteAllCarSounds();
    return 0;
}

void GS_InGameMusicFlash::Update(int dt)
{
    if (m_pGame)
        m_pGame->UpdateDetectedOrientation();
    if (m_pMovie)
        m_pMovie->Update(dt, true);
}

void GS_InGameMusicFlash::Render()
{
    RenderMovie(true);
}

void GS_InGameMusicFlash::DoAction(int type, int value)
{
    (void)value;
    if (type != kActionClose || !m_pGame)
        return;
    if (m_pMovie)
        m_pMovie->PopMenu();
    m_pGame->PopState();
}

void GS_InGameMusicFlash::ProcessOnMouseButtonDown()
{
    SendTouchSample(true, PressControllerTracking());
}

void GS_InGameMusicFlash::ProcessOnMouseDrag()
{
    SendTouchSample(true, DragController());
}

void GS_InGameMusicFlash::ProcessOnMouseButtonUp()
{
    SendReleaseSamples(ReleaseController());
}
