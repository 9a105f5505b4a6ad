// The HUD's race information: what each field, digit clip and panel shows
// and when it is written, the split and lap times with the personal best,
// the opponent comparisons, the notice zone, glyph preloading and the three
// clips the game draws itself.
#include "Menu/HUD.h"

#include "Lib3D/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Sprite.h"
#include "Menu/MenuFX.h"
#include "Menu/PreloadGlyph.h"
#include "Menu/SpritePass.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "career/CGameSettings.h"
#include "career/DeviceConfig.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/StringPack.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "network/NetworkManager.h"
#include "scene/CMiniMap.h"
#include "scene/CarSceneObject.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const int HUD::CarRpmValueInterval[HUD::kRpmIntervals] = {6000, 8000, 10000};
const int HUD::CarRedZoneRatio[HUD::kRedZoneRatios] = {0, 5, 10, 15, 20, 25, 35};

namespace
{
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);
constexpr int kTimeTextSize = HUD::kFieldTextSize;
constexpr int kMphFactor = 621;
constexpr int kUnitsKind = 4;
constexpr int kUnitsMph = 5;
constexpr int kTextKmh = 67743;
constexpr int kTextMph = 67744;
constexpr int kTextClassTitle = 67596; // C; B, A and S follow
constexpr int kTextTouchToStart = 67821;
constexpr int kTextNewRecord = 67819;
constexpr int kTextPlayerOut = 67670;
constexpr int kTextCarOut = 67671;
constexpr int kLicenceMode = 5;
constexpr int kLastLapWithNext = CCarBase::kLapRecords - 2; // a lap whose next lap has a record
constexpr float kSmallTextScale = 0.8f;
constexpr int kDashFrame = 0;
constexpr int kDashLightFrame = 1;
constexpr int kDashPreset = 37;
constexpr float kDashOffsetX = 50.f;
constexpr float kDashOffsetY = 37.f;
constexpr float kDashExtraScale = 0.25f;

constexpr const char* kTextPaths[HUD::kTextFields] = {
    "HUD.txtGearNumber.txtGear",
    "HUD.txtSpeed._1",
    "HUD.txtSpeed._2",
    "HUD.txtSpeed._3",
    "HUD.txtPosLap.txtPositionCount",
    "HUD.txtPosLap.txtPositionNbr",
    "HUD.txtPosLap.txtLapCount",
    "HUD.txtPosLap.txtLapsNbr",
    "HUD.TimeStats.Times.TimesSide.txtBest.txtBestNbr",
    "HUD.TimeStats.Times.TimesSide.txtLast.txtLastNbr",
    "HUD.TimeStats.Times.TimesSide.CurrentTime.Time.txtCurrentNbr",
    "HUD.TopTimes.txtPosition1",
    "HUD.TopTimes.txtPosition1Nbr",
    "HUD.TopTimes.txtPosition2",
    "HUD.TopTimes.txtPosition2Nbr",
    "HUD.BestTime",
    "HUD.Disconnected",
    "HUD.Disconnected.textDisconnected",
};

constexpr const char* kLicencePanel = "HUD.btnLicenseContinue.ResultsFile.Texts.";
constexpr const char* kEventTitle = "HUD.btnLicenseContinue.ResultsFile.Texts.txtEventTitle";
constexpr const char* kNotice = "HUD.Eliminatedzone";
constexpr const char* kWrongWay = "HUD.wrongDirectionZone";
constexpr const char* kContinueTouch = "HUD.btnTouchContinue.touch";

std::string Text(int id)
{
    return GetStringUTF8(id);
}

// The text field a digit clip shows on its current frame, when its digits are
// texts rather than shapes; null otherwise.
gameswf::character* DigitClipField(gameswf::character* clip)
{
    gameswf::sprite_instance* digits = clip ? clip->to_sprite() : nullptr;
    if (!digits)
        return nullptr;
    for (int i = 0; i < digits->get_child_count(); ++i)
    {
        gameswf::character* child = digits->get_child(i);
        if (child && child->to_edit_text())
            return child;
    }
    return nullptr;
}

// A race time as the HUD writes it, formatted on the stack (the HUD writes
// one every frame).
struct TimeText
{
    explicit TimeText(unsigned ms)
    {
        if (g_pMainGameClass)
            g_pMainGameClass->FormatPrecisionTime(ms, text, kTimeTextSize, true);
    }
    char text[kTimeTextSize] = {};
};

int ClassTitle(int raceClass)
{
    return kTextClassTitle + std::clamp(raceClass, 0, 3);
}

// text with its first "%s" replaced by value (the pack's text is never used
// as a format).
std::string WithName(const std::string& text, const std::string& value)
{
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}

// What the scene's car models give the game-drawn clips: the ghost's model
// for the minimap, the wheel clip's cockpit (view 1) or player's car (view 2),
// and the player model's light (the mean of its current ambient tint).
const SceneObject* GhostModel(const Scene& scene)
{
    return scene.m_pGhostModel;
}

void DrawWheelView(Scene& scene, int view)
{
    if (view == CGameCamera::kViewInterior)
        scene.Render3DInterface();
    else if (view == CGameCamera::kViewHood)
        scene.RenderStaticCar();
}

bool PlayerModelLight(const Scene& scene, float& light)
{
    const CarSceneObject* model = scene.ModelOf(scene.GetPlayerCar());
    light = 0.f;
    if (!model)
        return false;
    const float* ambient = model->GetAmbientColor();
    light = (ambient[0] + ambient[1] + ambient[2]) / 3.f;
    return true;
}
} // namespace

// --- pure parts ---

int HUD::RpmIntervalIndex(float maxRpm)
{
    for (int i = 0; i < kRpmIntervals; ++i)
    {
        if (static_cast<float>(CarRpmValueInterval[i]) >= maxRpm)
            return i;
    }
    return kRpmIntervals - 1;
}

int HUD::RedZoneFrame(float redline, int interval)
{
    if (interval <= 0 || !std::isfinite(redline))
        return kRedZoneRatios - 1;
    const float share = redline / static_cast<float>(interval) * 100.f;
    const int e = static_cast<int>(std::clamp(100.f - share, -1000.f, 1000.f));
    for (int i = 0; i + 1 < kRedZoneRatios; ++i)
    {
        if (CarRedZoneRatio[i] < e && e <= CarRedZoneRatio[i + 1])
            return i;
    }
    return kRedZoneRatios - 1;
}

int HUD::ShownSpeed(float kmh, bool kmhUnits)
{
    const float a = std::fabs(kmh);
    const int s = std::isfinite(a) ? static_cast<int>(std::min(a, 100000.f)) : 0;
    return kmhUnits ? s : s * kMphFactor / 1000;
}

std::string HUD::GearText(int gear)
{
    if (gear == CCar::kGearNotStarted)
        return "N";
    if (gear == CCar::kGearReverse)
        return "R";
    return std::to_string(gear);
}

int HUD::PedalMeterFrame(float throttle, float brake, bool braking)
{
    if (throttle > 0.f)
        return static_cast<int>(std::min(throttle, 100.f)) * 6 / 100 + 7;
    if (braking && brake > 0.f)
        return static_cast<int>(std::min(brake, 100.f)) * 6 / 100;
    return 0;
}

// --- fields ---

void HUD::CacheTextFields()
{
    for (int i = 0; i < kTextFields; ++i)
        m_textFields[i] = FindClip(kTextPaths[i]);
    m_pTimeStats = FindClip("HUD.TimeStats");
    m_pTimes = FindClip("HUD.TimeStats.Times");
    m_pTopTimes = FindClip("HUD.TopTimes");
    m_pLights = FindClip("HUD.Lights");
    m_pHome = FindClip("HUD.Home.btnHome");
    m_pNoticeZone = FindClip(kNotice);
    m_pNoticeTimeline = m_pNoticeZone;
    m_pNoticeText = FindClip("HUD.Eliminatedzone.txtzone.textcarout");
}

void HUD::SetField(int index, const char* text, bool html)
{
    if (index < 0 || index >= kTextFields || !m_pOwner)
        return;
    if (m_bTextWritten[index] && m_shownTexts[index] == text)
        return;
    m_shownTexts[index] = text;
    m_bTextWritten[index] = true;
    m_pOwner->SetText(m_textFields[index].get_ptr(), text, html);
}

void HUD::HUD_SetHUDTimeElem(int index, int ms)
{
    SetField(index, TimeText(ms > 0 ? static_cast<unsigned>(ms) : 0u).text, true);
}

void HUD::HUD_CacheGlyphs()
{
    CacheTextFields();
    MenuFX* movie = m_pOwner;
    if (!movie)
        return;
    for (int i = 0; i < kTextFields; ++i)
        PreloadGlyph(CACHE_CHARS_NUMBERS, m_textFields[i].get_ptr(), movie, 1.f);
    for (int i : {TXT_CURRENT, TXT_OPP1_TIME, TXT_OPP2_TIME})
        PreloadGlyph(CACHE_CHARS_NUMBERS, m_textFields[i].get_ptr(), movie, kSmallTextScale);
    PreloadGlyph("NR", m_textFields[TXT_GEAR].get_ptr(), movie, 1.f);
    // A speed digit clip whose frames hold texts: its digits are shown one
    // frame at a time, so they are prepared here with the first one's font.
    for (int i : {TXT_SPEED_UNITS, TXT_SPEED_TENS, TXT_SPEED_HUNDREDS})
        PreloadGlyph(CACHE_CHARS_NUMBERS, DigitClipField(m_textFields[i].get_ptr()), movie, 1.f);
    const bool mph = g_pProfileManager && g_pProfileManager->GetUnits(kUnitsKind) == kUnitsMph;
    PreloadGlyph(Text(mph ? kTextMph : kTextKmh).c_str(), FindClip("HUD.txtSpeedMeter"), movie, 1.f);
    for (const char* path : {kWrongWay, "HUD.txtCurrent", "HUD.txtBest.Best", "HUD.textBest"})
        CacheCurrentChText(path, movie);
    const Game* game = g_pMainGameClass;
    PreloadGlyph(Text(ClassTitle(game ? game->m_nRaceClass : 0)).c_str(), FindClip(kEventTitle), movie, 1.f);
}

void HUD::setRPMDisplay(float redline, float maxRpm)
{
    const int index = RpmIntervalIndex(maxRpm);
    const int interval = CarRpmValueInterval[index];
    if (m_pOwner)
        m_pOwner->GotoFrame("HUD.SpeedOMeter.numbers", index, false);
    const float frames = std::isfinite(maxRpm) && maxRpm > 0.f ? maxRpm * kNeedleFrames / interval : 0.f;
    m_nRpmFrames = static_cast<int>(std::min(frames, static_cast<float>(kNeedleFrames)));
    if (m_pOwner)
        m_pOwner->GotoFrame("HUD.SpeedOMeter.redZone", RedZoneFrame(redline, interval), false);
}

// --- set-up ---

void HUD::SetLicencePanel()
{
    MenuFX* hud = m_pOwner;
    Game* game = g_pMainGameClass;
    if (!hud || !game)
        return;
    const MissionDesc* mission = g_pMissionManager ? g_pMissionManager->GetActiveMission() : nullptr;
    const bool licence = g_pMissionManager && g_pMissionManager->IsMissionActive() && !game->m_bMissionRace;
    if (!licence)
    {
        hud->GotoFrame("HUD.btnTouchContinue", "Show", true);
        hud->GotoFrame("HUD.btnLicenseContinue", "Hided", false);
    }
    else
    {
        hud->GotoFrame("HUD.btnLicenseContinue", "Show", false);
        hud->GotoFrame("HUD.btnTouchContinue", "Hided", false);
        std::string path = kLicencePanel;
        hud->SetVisible((path + "txtEventTitle").c_str(),
                        !(g_pEventManager && g_pEventManager->IsEventActive()));
        if (mission && mission->m_pTexts)
        {
            hud->SetText((path + "txtTitle").c_str(), UTF16ToUTF8(mission->m_pTexts->GetString(0)).c_str(),
                         false);
            hud->SetText((path + "txtDescription").c_str(),
                         UTF16ToUTF8(mission->m_pTexts->GetString(1)).c_str(), false);
        }
        const MissionManager& m = *g_pMissionManager;
        const int limits[3] = {m.m_nGoldTime, m.m_nSilverTime, m.m_nBronzeTime};
        const char* fields[3] = {"txtGoldNbr", "txtSilverNbr", "txtBronzeNbr"};
        for (int i = 0; i < 3; ++i)
            hud->SetText((path + fields[i]).c_str(),
                         TimeText(limits[i] > 0 ? static_cast<unsigned>(limits[i]) : 0u).text, true);
        if (m_pPlayerCar)
            hud->SetText((path + "txtCar1").c_str(), UTF16ToUTF8(m_pPlayerCar->m_name).c_str(), false);
    }
    if (m_pScene)
        m_pScene->ShowStartingGrid(0);
}

void HUD::InitDisplay()
{
    Game* game = g_pMainGameClass;
    MenuFX* hud = m_pOwner;
    if (!game || !hud)
        return;
    HUD_CacheGlyphs();
    hud->GotoFrame(m_pPedalMeter.get_ptr(), 0, false);
    hud->GotoFrame(m_pGauge.get_ptr(), 0, false);
    if (m_pPlayerCar)
        setRPMDisplay(static_cast<float>(m_pPlayerCar->m_attribInt[CCarBase::kAttrRedline]),
                      static_cast<float>(m_pPlayerCar->m_nMaxRPM));
    else
        setRPMDisplay(20000.f, 20000.f);
    CacheTextFields();

    hud->GotoFrame(m_pTimeStats.get_ptr(), "Right", false);
    hud->GotoFrame(m_pTimes.get_ptr(), "Hided", false);
    hud->GotoFrame(m_pTopTimes.get_ptr(), "Hided", false);
    gameswf::character* lights = m_pLights.get_ptr();
    gameswf::sprite_instance* sprite = lights ? lights->to_sprite() : nullptr;
    m_nLightsFrame = sprite ? sprite->get_current_frame() : -1;
    m_nLightsState = -1;
    hud->GotoFrame(lights, "Hided", false);

    const int cars = game->m_nOpponents + 1;
    const int rank = m_pPlayerCar ? m_pPlayerCar->m_nRank : 0;
    const int laps = game->m_nLaps;
    const int lap = m_pPlayerCar ? std::min(laps, std::max(1, m_pPlayerCar->m_nLap)) : 1;
    SetField(TXT_CAR_COUNT, std::to_string(cars).c_str(), false);
    SetField(TXT_RANK, std::to_string(rank).c_str(), false);
    HUD_SetHUDTimeElem(TXT_BEST, 0);
    HUD_SetHUDTimeElem(TXT_LAST, 0);
    SetField(TXT_LAP_COUNT, std::to_string(laps).c_str(), false);
    SetField(TXT_LAP, std::to_string(lap).c_str(), false);
    m_nShownCars = cars;
    m_nShownRank = rank;
    m_nShownLap = lap;

    m_bKmh = !(g_pProfileManager && g_pProfileManager->GetUnits(kUnitsKind) == kUnitsMph);
    hud->SetText("HUD.txtSpeedMeter", Text(m_bKmh ? kTextKmh : kTextMph).c_str(), false);
    m_nShownSpeed = INT_MIN;
    UpdateSpeed();

    SetLicencePanel();
}

void HUD::GotFocus()
{
    AbstractMenu::GotFocus();
    RefreshScene();
    HUD_SetControls();
    Game* game = g_pMainGameClass;
    MenuFX* hud = m_pOwner;
    if (!game || !hud)
        return;

    m_pSwipeZone = FindClip("HUD.btnPinch");
    m_pRearView = FindClip("HUD.btnRearView");
    m_pGauge = FindClip("HUD.SpeedOMeter.Gauge");
    m_pPedalMeter = FindClip("HUD.SpeedOMeter.meterAccel");
    hud->SetVisible("HUD.Home.btnHome", true);
    m_pNoticeZone = FindClip(kNotice);
    m_pNoticeTimeline = m_pNoticeZone;
    m_pNoticeText = FindClip("HUD.Eliminatedzone.txtzone.textcarout");
    if (gameswf::sprite_instance* zone = m_pNoticeTimeline ? m_pNoticeTimeline->to_sprite() : nullptr)
        zone->set_play_state(gameswf::sprite_instance::STOP);
    hud->ShowClip(m_pNoticeZone.get_ptr(), false);

    hud->SetText(kEventTitle, Text(ClassTitle(game->m_nRaceClass)).c_str(), false);
    for (int i : {TXT_OPP1_RANK, TXT_OPP1_TIME, TXT_OPP2_RANK, TXT_OPP2_TIME})
        SetField(i, "", true);

    hud->SetVisible("HUD.music_library", false);
    hud->SetVisible("HUD.btnOpenSong", false);
    OpenMusicPanel(false);

    hud->GotoFrame(kWrongWay, "Hided", false);
    hud->GotoFrame("HUD.BestTime", "Hided", false);
    m_nWrongWay = 0;

    m_nTrack = game->m_nTrackIndex;
    m_bReverse = Game::GetTrackDirection(game->m_nTrackVariant) != 0;
    m_nShownLap = 1;
    m_nShownGear = INT_MIN;
    m_bLicenceTimesHidden = false;
    const LapTime* best =
        g_pProfileManager ? g_pProfileManager->GetPersonalBestTime(m_nTrack, m_bReverse, game->m_nRaceClass)
                          : nullptr;
    m_bestLap = best ? *best : LapTime();

    if (game->m_pNetworkManager)
    {
        hud->SetText("HUD.btnTouchContinue.touch.text.txtPosition", Text(kTextTouchToStart).c_str(), false);
        hud->SetVisible(kContinueTouch, true);
    }
    m_nTopTimesLeft = 0;
    m_oppAhead = sHUD_OppShownTime();
    m_oppBehind = sHUD_OppShownTime();
}

// --- update ---

void HUD::UpdateLights()
{
    MenuFX* hud = m_pOwner;
    Game* game = g_pMainGameClass;
    gameswf::character* lights = m_pLights.get_ptr();
    if (!hud || !m_pScene || !lights)
        return;
    const int state = m_pScene->m_nRaceState;
    if (m_pScene->m_nStateTimer < Scene::kStepTime)
    {
        const int last = hud->GetFrameCount(lights) - 1;
        if (m_nLightsFrame >= 0 && m_nLightsFrame != last)
            hud->GotoFrame(lights, m_nLightsFrame, true);
        m_nLightsFrame = -1;
        return;
    }
    m_nLightsFrame = -1;
    // A state's lights play once, at its start.
    if (state == m_nLightsState)
        return;
    const bool multi = game && game->m_pNetworkManager;
    const char* label = nullptr;
    switch (state)
    {
    case Scene::kStateLatency:
        label = "Show";
        if (multi)
        {
            hud->SetText(m_pNoticeText.get_ptr(), Text(kTextTouchToStart).c_str(), false);
            hud->ShowClip(m_pNoticeZone.get_ptr(), true);
            hud->GotoFrame(m_pNoticeZone.get_ptr(), "Showed", false);
        }
        break;
    case Scene::kStateCountdown + 1:
        label = "Red";
        if (multi)
        {
            hud->GotoFrame(m_pNoticeZone.get_ptr(), "Hided", false);
            hud->ShowClip(m_pNoticeZone.get_ptr(), true);
        }
        break;
    case Scene::kStateCountdown + 2:
    case Scene::kStateRollingStart:
        label = "Yellow";
        break;
    case Scene::kStateGo:
        label = "Green";
        break;
    default:
        break;
    }
    if (!label)
        return;
    m_nLightsState = state;
    hud->PlayAnim(lights, label, 0);
}

void HUD::UpdateWheelAndSlider()
{
    MenuFX* hud = m_pOwner;
    Game* game = g_pMainGameClass;
    CCar* car = m_pPlayerCar;
    if (!hud || !game || !car)
        return;
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    if (s.m_nSteeringMode == 1 && m_pSteerLeft)
    {
        const float lock = car->m_maxSteer;
        // A car without steering lock keeps the wheel where it is.
        if (lock > 0.f && std::isfinite(lock))
        {
            const float f = (lock + kHalfPi - car->m_wheelAngle) / (2.f * lock) * 100.f;
            if (std::isfinite(f))
                hud->GotoFrame(m_pSteerLeft.get_ptr(), static_cast<int>(std::clamp(f, 0.f, 100.f)), false);
        }
    }
    if (s.m_nThrottleMode == 2 && m_pBrake)
    {
        float throttle = car->m_throttle;
        float brake = car->m_brake;
        if (car->m_nGear == CCar::kGearReverse)
            std::swap(throttle, brake);
        const float f = (throttle - brake + 100.f) / 2.f;
        if (std::isfinite(f))
            hud->GotoFrame(m_pBrake.get_ptr(), static_cast<int>(std::clamp(f, 0.f, 100.f)), false);
    }
}

void HUD::UpdateSpeed()
{
    MenuFX* hud = m_pOwner;
    if (!hud)
        return;
    const int s = ShownSpeed(m_pPlayerCar ? m_pPlayerCar->m_speed : 0.f, m_bKmh);
    if (s == m_nShownSpeed)
        return;
    m_nShownSpeed = s;
    hud->GotoFrame(m_textFields[TXT_SPEED_UNITS].get_ptr(), s % 10, false);
    hud->ShowClip(m_textFields[TXT_SPEED_TENS].get_ptr(), s >= 10);
    if (s >= 10)
        hud->GotoFrame(m_textFields[TXT_SPEED_TENS].get_ptr(), s / 10 % 10, false);
    hud->ShowClip(m_textFields[TXT_SPEED_HUNDREDS].get_ptr(), s >= 100);
    if (s >= 100)
        hud->GotoFrame(m_textFields[TXT_SPEED_HUNDREDS].get_ptr(), s / 100 % 10, false);
}

void HUD::Update(int ms)
{
    RefreshScene();
    Game* game = g_pMainGameClass;
    MenuFX* hud = m_pOwner;
    if (!game || !hud)
        return;
    if (game->m_bRefreshHudControls)
    {
        game->m_bRefreshHudControls = 0;
        HUD_SetControls();
    }
    CCar* car = m_pPlayerCar;
    if (car)
    {
        const int wrong = car->m_bNotAdvancing ? 1 : 0;
        if (wrong != m_nWrongWay)
        {
            hud->PlayAnim(kWrongWay, wrong ? "Show" : "Hide", 0);
            m_nWrongWay = wrong;
        }
        UpdateWheelAndSlider();
        if (car->m_nMaxRPM > 0)
        {
            const float share =
                std::clamp(static_cast<float>(car->m_nRPM) / static_cast<float>(car->m_nMaxRPM), 0.f, 1.f);
            hud->GotoFrame(m_pGauge.get_ptr(), static_cast<int>(static_cast<float>(m_nRpmFrames) * share),
                           false);
        }
        hud->GotoFrame(
            m_pPedalMeter.get_ptr(),
            PedalMeterFrame(car->m_throttle, car->m_brake, (car->m_nFlags & CCarBase::kFlagBraking) != 0),
            false);
    }
    UpdateLights();
    if (car)
    {
        if (car->m_nGear != m_nShownGear)
        {
            m_nShownGear = car->m_nGear;
            SetField(TXT_GEAR, GearText(car->m_nGear).c_str(), false);
        }
        UpdateSpeed();
        const int cars = game->m_nOpponents + 1;
        if (car->m_nRank != m_nShownRank)
        {
            m_nShownRank = car->m_nRank;
            SetField(TXT_RANK, std::to_string(car->m_nRank).c_str(), false);
        }
        if (cars != m_nShownCars)
        {
            m_nShownCars = cars;
            SetField(TXT_CAR_COUNT, std::to_string(cars).c_str(), false);
        }
        const int lap = std::min(game->m_nLaps, std::max(1, car->m_nLap));
        if (lap != m_nShownLap)
        {
            m_nShownLap = lap;
            SetField(TXT_LAP, std::to_string(lap).c_str(), false);
        }
        if (game->m_nGameMode == kLicenceMode)
        {
            HUD_SetHUDTimeElem(TXT_CURRENT, car->m_nRaceTime);
            if (!m_bLicenceTimesHidden)
            {
                hud->GotoFrame(m_pTimes.get_ptr(), "Hide", false);
                m_bLicenceTimesHidden = true;
            }
        }
        else
        {
            if (SideTimeUpdateDisplay())
                TopTimeInit();
            if (m_nTopTimesLeft > 0)
            {
                --m_nTopTimesLeft;
                TopTimeUpdate();
            }
        }
    }
    UpdateEliminatedCarDisplay();
    UpdateIpodPlayerControl(ms);
}

// --- split and lap times ---

int HUD::CheckPointTime(const CCar& car, int lap, int checkpoint)
{
    if (lap < 0 || lap >= CCarBase::kLapRecords || checkpoint < 0 || checkpoint >= CCarBase::kCheckpoints)
        return 0;
    return car.m_lapRecords[lap][1 + checkpoint];
}

int HUD::SplitOf(const CCar& car, int lap, int checkpoint)
{
    const int lastLap = checkpoint == 0 ? kLastLapWithNext : CCarBase::kLapRecords - 1;
    if (lap < 1 || lap > lastLap || checkpoint < 0 || checkpoint >= CCarBase::kCheckpoints)
        return 0;
    // Both ends of the split must be recorded.
    if (CheckPointTime(car, lap, 0) <= 0 ||
        CheckPointTime(car, checkpoint == 0 ? lap + 1 : lap, checkpoint) <= 0)
        return 0;
    const int t = car.GetCheckPointTimeDiff(lap, checkpoint);
    return t > 0 ? t : 0;
}

bool HUD::SideTimeUpdateDisplay()
{
    CCar* car = m_pPlayerCar;
    Scene* scene = m_pScene;
    if (!car || !scene)
        return false;
    const int lap = car->m_nLap;
    const int k = scene->m_nNextCheckPoint;
    if (lap < 0 || k < 0)
    {
        LogFailedCheck();
        return false;
    }
    const int bestLap = car->GetBestLap();
    int current = -1;
    int best = -1;
    int last = -1;
    bool passed = false;
    switch (scene->m_nCheckPointState)
    {
    case SPLIT_RUNNING:
        current = car->m_nRaceTime - CheckPointTime(*car, lap, 0);
        break;
    case SPLIT_LAP:
        current = car->m_nRaceTime - CheckPointTime(*car, lap, 0);
        best = SplitOf(*car, bestLap, k);
        last = lap > 1 ? SplitOf(*car, lap - 1, k) : 0;
        scene->m_nCheckPointState = SPLIT_RUNNING;
        if (m_pOwner)
            m_pOwner->PlayAnim(m_pTimes.get_ptr(), "Show", 0);
        break;
    case SPLIT_CHECKPOINT:
    {
        // The start line closes the lap before it.
        const int splitLap = k == 0 && lap > 1 ? lap - 1 : lap;
        const int t = CheckPointTime(*car, k == 0 ? lap : splitLap, k);
        current = std::max(0, t - CheckPointTime(*car, splitLap, 0));
        best = SplitOf(*car, bestLap, k);
        if (current < best || best == 0)
            best = current;
        last = splitLap > 1 ? SplitOf(*car, splitLap - 1, k) : 0;
        scene->m_nCheckPointState = SPLIT_IDLE;
        const int shownLap = std::min(g_pMainGameClass ? g_pMainGameClass->m_nLaps : lap, std::max(1, lap));
        m_nShownLap = shownLap;
        SetField(TXT_LAP, std::to_string(shownLap).c_str(), false);
        if (m_pOwner)
            m_pOwner->PlayAnim(m_pTimes.get_ptr(), "Hide", 0);
        passed = true;
        break;
    }
    default:
        return false;
    }
    if (current != -1)
        HUD_SetHUDTimeElem(TXT_CURRENT, current);
    if (best != -1)
        HUD_SetHUDTimeElem(TXT_BEST, best);
    if (last != -1)
        HUD_SetHUDTimeElem(TXT_LAST, last);
    return passed;
}

void HUD::CheckNewPersonalBest()
{
    CCar* car = m_pPlayerCar;
    Game* game = g_pMainGameClass;
    if (!car || !game || !m_pScene)
        return;
    const int lap = car->m_nLap - 1; // the lap just completed
    if (lap < 1 || lap > kLastLapWithNext)
        return;
    const int start = CheckPointTime(*car, lap, 0);
    const int end = CheckPointTime(*car, lap + 1, 0);
    const int d = end - start;
    if (start <= 0 || d <= 0 || d >= m_bestLap.m_nTime)
        return;
    // Every checkpoint time of the lap recorded and in order, the last before the end.
    const int checkpoints = std::clamp(m_pScene->m_nCheckPoints, 1, kSplitSlots);
    int times[kSplitSlots + 1] = {};
    times[0] = start;
    for (int j = 1; j < checkpoints; ++j)
        times[j] = CheckPointTime(*car, lap, j);
    times[checkpoints] = end;
    for (int j = 1; j <= checkpoints; ++j)
    {
        if (times[j] <= 0 || times[j] <= times[j - 1])
        {
            LogFailedCheck();
            return;
        }
    }
    LapTime record;
    record.m_nTime = d;
    record.m_nCarIndex =
        car->m_pSetup ? car->m_pSetup->m_nCarIndex : game->m_carSetups[LocalPlayerSlot()].m_nCarIndex;
    for (int j = 0; j < checkpoints; ++j)
        record.m_splits[j] = times[j + 1] - times[j];
    LapTime* stored = g_pProfileManager ? g_pProfileManager->SetPersonalBestTime(m_nTrack, m_bReverse,
                                                                                 game->m_nRaceClass, &record)
                                        : nullptr;
    m_bestLap = stored ? *stored : record;
    if (m_pScene->m_nRaceState == Scene::kStateRacing)
    {
        game->m_bNewRecordNotice = 1;
        game->m_bAnyElimination = 1;
    }
}

void HUD::TopTimeInit()
{
    if (!m_pPlayerCar || !m_pScene)
        return;
    m_nPlayerRank = m_pPlayerCar->m_nRank;
    m_oppAhead = sHUD_OppShownTime();
    m_oppBehind = sHUD_OppShownTime();
    m_nTopTimesLeft = kTopTimesUpdates;
    GetOpponentShowPos(m_nPlayerRank, m_nOppAheadOffset, m_nOppBehindOffset, m_bOppFlash);
    InitOpponentCheckPointToShow(m_oppAhead, m_nOppAheadOffset);
    InitOpponentCheckPointToShow(m_oppBehind, m_nOppBehindOffset);
    for (int i : {TXT_OPP1_RANK, TXT_OPP1_TIME, TXT_OPP2_RANK, TXT_OPP2_TIME})
        SetField(i, "", true);
    if (m_pScene->m_nNextCheckPoint == 0)
        CheckNewPersonalBest();
}

void HUD::GetOpponentShowPos(int rank, int& ahead, int& behind, bool& flash)
{
    ahead = 0;
    behind = 0;
    flash = false;
    const Game* game = g_pMainGameClass;
    const int n = game ? game->m_nOpponents + 1 : 1;
    if (n <= 1 || rank < 1 || rank > n)
        return;
    if (rank == 1)
    {
        ahead = 1;
        if (n == 2)
            flash = true;
        else
            behind = 2;
    }
    else if (rank < n)
    {
        ahead = -1;
        behind = 1;
    }
    else if (rank == 2)
    {
        ahead = -1;
        flash = true;
    }
    else
    {
        ahead = -2;
        behind = -1;
    }
}

void HUD::InitOpponentCheckPointToShow(sHUD_OppShownTime& rec, int offset)
{
    rec = sHUD_OppShownTime();
    if (!m_pScene || !m_pPlayerCar || offset == 0)
        return;
    const int r = m_nPlayerRank + offset;
    const int cars = std::min(m_pScene->m_nCarCount, static_cast<int>(Scene::kMaxCars));
    if (r < 1 || r > cars)
        return;
    const int index = m_pScene->m_rankToCar[r - 1];
    const CCar* opp = index >= 0 && index < Scene::kMaxCars ? m_pScene->m_cars[index] : nullptr;
    if (!opp)
        return;
    const int checkpoints = std::clamp(m_pScene->m_nCheckPoints, 1, static_cast<int>(CCarBase::kCheckpoints));
    int lap = std::clamp(m_pPlayerCar->m_nLap, 1, CCarBase::kLapRecords - 1);
    int k = std::clamp(m_pScene->m_nNextCheckPoint, 0, checkpoints - 1);
    while (CheckPointTime(*opp, lap, k) <= 0 && !(lap == 1 && k == 0))
    {
        if (--k < 0)
        {
            if (lap == 1)
            {
                k = 0;
                break;
            }
            --lap;
            k = checkpoints - 1;
        }
    }
    rec.lap = lap;
    rec.checkpoint = k;
}

bool HUD::ShowOpponentTime(const sHUD_OppShownTime& rec, int offset, eHUD_OppTimePos pos)
{
    Game* game = g_pMainGameClass;
    if (offset == 0 || !m_pScene || !m_pPlayerCar || !game)
        return false;
    const int r = m_nPlayerRank + offset;
    const int cars = std::min(m_pScene->m_nCarCount, static_cast<int>(Scene::kMaxCars));
    if (r < 1 || r > cars)
        return false;
    const int index = m_pScene->m_rankToCar[r - 1];
    const CCar* opp = index >= 0 && index < Scene::kMaxCars ? m_pScene->m_cars[index] : nullptr;
    if (!opp)
        return false;
    const int theirs = CheckPointTime(*opp, rec.lap, rec.checkpoint);
    const int mine = CheckPointTime(*m_pPlayerCar, rec.lap, rec.checkpoint);
    if (theirs <= 0 || mine <= 0)
        return false;
    unsigned short rank[kTimeTextSize] = {};
    game->FormatRank(r, rank, kTimeTextSize, true);
    char diff[kTimeTextSize] = {};
    game->FormatTimeDiff(static_cast<long>(theirs) - mine, diff, kTimeTextSize, true);
    const int rankField = pos == OPP_TIME_FIRST ? TXT_OPP1_RANK : TXT_OPP2_RANK;
    SetField(rankField, UTF16ToUTF8(rank).c_str(), true);
    SetField(rankField + 1, diff, true);
    return true;
}

void HUD::TopTimeUpdate()
{
    MenuFX* hud = m_pOwner;
    if (m_nOppAheadOffset != 0 && !m_oppAhead.shown &&
        ShowOpponentTime(m_oppAhead, m_nOppAheadOffset, OPP_TIME_FIRST))
    {
        m_oppAhead.shown = true;
        if (hud)
            hud->PlayAnim(m_pTopTimes.get_ptr(), m_bOppFlash ? "Flash" : "Show", 0);
    }
    if (m_nOppBehindOffset != 0 && !m_oppBehind.shown &&
        ShowOpponentTime(m_oppBehind, m_nOppBehindOffset, OPP_TIME_SECOND))
    {
        m_oppBehind.shown = true;
        if (hud)
            hud->PlayAnim(m_pTopTimes.get_ptr(), m_bOppFlash ? "Flash" : "Show", 0);
    }
    // The comparisons stay up for the rest of their updates.
    if (m_nTopTimesLeft > 0)
        return;
    if ((m_oppAhead.shown || m_oppBehind.shown) && hud)
        hud->PlayAnim(m_pTopTimes.get_ptr(), "Hide", 0);
}

// --- notices ---

void HUD::UpdateEliminatedCarDisplay()
{
    Game* game = g_pMainGameClass;
    MenuFX* hud = m_pOwner;
    if (!game || !hud || !m_pScene)
        return;
    const int state = m_pScene->m_nRaceState;
    if (state == Scene::kStatePlayerDone)
    {
        hud->GotoFrame(m_pNoticeZone.get_ptr(), "Hided", false);
        std::fill(std::begin(game->m_eliminatedCars), std::end(game->m_eliminatedCars), uint8_t(0));
        game->m_bNewRecordNotice = 0;
        game->m_bAnyElimination = 0;
        return;
    }
    if (state == Scene::kStateReplay)
    {
        hud->ShowClip(m_pNoticeZone.get_ptr(), false);
        return;
    }
    if (!game->m_bAnyElimination || state != Scene::kStateRacing)
        return;
    if (!RenderFX::IsPlayStopped(m_pNoticeTimeline.get_ptr()))
        return;
    std::string text;
    bool found = false;
    if (game->m_bNewRecordNotice)
    {
        text = Text(kTextNewRecord);
        game->m_bNewRecordNotice = 0;
        found = true;
    }
    else
    {
        const int slots = std::clamp(DeviceConfig::GetMaxCars(), 0, static_cast<int>(kCarSetupSlots));
        for (int k = 0; k < slots && !found; ++k)
        {
            if (!game->m_eliminatedCars[k])
                continue;
            game->m_eliminatedCars[k] = 0;
            found = true;
            const CCar* out = k < Scene::kMaxCars ? m_pScene->m_cars[k] : nullptr;
            if (k == m_pScene->m_nPlayerCar)
                text = Text(kTextPlayerOut);
            else
                text = WithName(Text(kTextCarOut), out ? UTF16ToUTF8(out->m_name) : std::string());
        }
    }
    if (!found)
    {
        game->m_bAnyElimination = 0;
        hud->PlayAnim(m_pNoticeZone.get_ptr(), "Hide", 0);
        return;
    }
    hud->ShowClip(m_pNoticeZone.get_ptr(), true);
    hud->PlayAnim(m_pNoticeZone.get_ptr(), "Show", 0);
    hud->SetText(m_pNoticeText.get_ptr(), text.c_str(), false);
}

// --- display callbacks ---

void HUD::RenderMiniMap(gameswf::render_state& state, void* user)
{
    SpritePass pass;
    HUD* hud = static_cast<HUD*>(user);
    const Game* game = g_pMainGameClass;
    Scene* scene = game ? game->m_pScene : nullptr;
    if (!hud || !scene || !scene->m_pMiniMap || !state.m_character)
        return;
    gameswf::rect b;
    GetBounds(state.m_character, &b);
    if (!std::isfinite(b.m_x_min) || !std::isfinite(b.m_y_min) || !std::isfinite(b.m_x_max) ||
        !std::isfinite(b.m_y_max))
        return;
    CCarBase* cars[Scene::kMaxCars] = {};
    const int count = std::clamp(scene->m_nCarCount, 0, static_cast<int>(Scene::kMaxCars));
    for (int i = 0; i < count; ++i)
        cars[i] = scene->m_cars[i];
    const int x = static_cast<int>(b.m_x_min / kTwips);
    const int y = static_cast<int>(b.m_y_min / kTwips);
    const int w = static_cast<int>((b.m_x_max - b.m_x_min) / kTwips);
    const int h = static_cast<int>((b.m_y_max - b.m_y_min) / kTwips);
    // The time-attack ghost's dot joins from the player's second lap on, once
    // the scene has a ghost model to place it.
    const CCar* player = scene->GetPlayerCar();
    const bool ghostShown =
        scene->GetMapRaceType() == CarRaceContext::kMapTimeAttack && player && player->m_nLap >= 2;
    const SceneObject* ghost = ghostShown ? GhostModel(*scene) : nullptr;
    scene->m_pMiniMap->Render(cars, count, ghost, x, y, w, h);
}

void HUD::RenderWheel(gameswf::render_state& state, void* user)
{
    (void)state;
    (void)user;
    SpritePass pass;
    const Game* game = g_pMainGameClass;
    Scene* scene = game ? game->m_pScene : nullptr;
    if (!scene || !scene->m_pCamera)
        return;
    DrawWheelView(*scene, scene->m_pCamera->m_nView);
}

void HUD::RenderDash(gameswf::render_state& state, void* user)
{
    (void)user;
    SpritePass pass(kDashPreset);
    const Game* game = g_pMainGameClass;
    Scene* scene = game ? game->m_pScene : nullptr;
    Sprite* dash = scene ? scene->m_pInteriorSprite : nullptr;
    if (!scene || !dash || !scene->m_pCamera || !state.m_character)
        return;
    const CGameCamera& camera = *scene->m_pCamera;
    if (camera.m_nView != CGameCamera::kViewInterior ||
        camera.m_nLookBackRequest == CGameCamera::kLookBackHold || camera.m_nLookBackTimer > 0)
        return;
    float sx = 1.f;
    float sy = 1.f;
    const gameswf::root* root = state.m_character->get_root();
    const gameswf::movie_definition* movie = root ? root->get_movie_definition() : nullptr;
    if (movie && movie->get_width_pixels() > 0.f && movie->get_height_pixels() > 0.f)
    {
        sx = static_cast<float>(OS_SCREEN_W) / movie->get_width_pixels();
        sy = static_cast<float>(OS_SCREEN_H) / movie->get_height_pixels();
    }
    // The dashboard sways with the body-tilt dials (roll across, pitch along).
    const int x = static_cast<int>(sx * scene->m_bodyTiltDials[1] - kDashOffsetX);
    const int y = static_cast<int>(sy * scene->m_bodyTiltDials[0] - kDashOffsetY);
    const float scale = sx + kDashExtraScale;
    dash->PaintScaledFrame(kDashFrame, x, y, 0, scale);
    float light = 0.f;
    if (dash->GetFrameCount() > kDashLightFrame && PlayerModelLight(*scene, light))
    {
        // The dash lights show brighter in the dark.
        const int alpha = 255 - static_cast<int>(std::clamp(light, 0.f, 1.f) * 255.f);
        const unsigned clear = static_cast<unsigned>(255 - alpha) << 16;
        dash->PaintScaledFrame(kDashLightFrame, x, y, clear, scale);
    }
}
