/*
 * Edits the driving aids, camera, orientation and unit settings and keeps the screen's switches
 * and sliders in step with them. GotFocus loads the preset of the current kind into the settings,
 * copies them into the slider fields and draws everything. OnEvent routes by the clip path: each
 * handler writes the setting first and then animates or redraws its control. UpdateDriveAids is
 * the shared end of every aid change: it redraws, resets the aids of the cars in a scene and,
 * outside focus, stores the values as custom. The braking lock, decided on focus, keeps braking
 * from being written along that whole path.
 */
#include "Menu/options/DriveAidsMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/DriveAidPresets.h"
#include "Menu/options/OptionScreens.h"
#include "app/AppShell.h"
#include "career/CGameSettings.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kPathSize = 128;

// A unit switch: its clip, the ProfileManager kind, its two values and the
// one it shows "TurnedOff".
struct UnitSwitch
{
    const char* clip;
    int kind;
    int first;
    int second;
    int off;
};
constexpr UnitSwitch kUnitSwitches[] = {
    {"OnOffpower", DriveAidsMenu::kPowerUnits, 1, 2, 2},
    {"OnOffSpeed", DriveAidsMenu::kSpeedUnits, 5, 6, 6},
    {"OnOffWeight", DriveAidsMenu::kWeightUnits, 3, 4, 4},
};

// Without a profile manager the caller's fallback stands, so the unit fields keep their last
// values.
int Units(int kind, int fallback)
{
    return g_pProfileManager ? g_pProfileManager->GetUnits(kind) : fallback;
}

// A null path contains nothing, so an event without a path fails each test in turn instead of
// reaching strstr.
bool Contains(const char* path, const char* part)
{
    return path && std::strstr(path, part) != nullptr;
}
} // namespace

DriveAidsMenu::DriveAidsMenu(const char* clipName) : AbstractMenu(clipName) {}

DriveAidsMenu::~DriveAidsMenu() = default;

CGameSettings& DriveAidsMenu::Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

void DriveAidsMenu::Create()
{
    AbstractMenu::Create();
    m_fStability = OptionScreens::FromPercent(Settings().m_nESP);
    m_fBraking = OptionScreens::FromPercent(Settings().m_nBrakeAssist);
}

void DriveAidsMenu::ShowSwitch(const char* path, bool on)
{
    if (m_pOwner)
        m_pOwner->GotoFrame(OptionScreens::Find(*this, path), on ? kSwitchOnFrame : kSwitchOffFrame, false);
}

void DriveAidsMenu::ReadUnits()
{
    m_nPowerUnit = Units(kPowerUnits, m_nPowerUnit);
    m_nSpeedUnit = Units(kSpeedUnits, m_nSpeedUnit);
    m_nWeightUnit = Units(kWeightUnits, m_nWeightUnit);
}

void DriveAidsMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    CGameSettings& settings = Settings();
    m_nKind = OptionScreens::SettingsKind();
    const Game* game = g_pMainGameClass;
    // The lock needs both licence mode and the mission's flag. It is worked out before the preset
    // is applied, because the preset must leave braking out while locked.
    m_bBrakingLocked = game && game->m_nGameMode == Game::kModeLicence && g_pMissionManager &&
                       g_pMissionManager->m_bBrakeAssistOff != 0;
    const int preset = DriveAidPresets::Preset(settings, m_nKind);
    // The preset has to reach the settings before the slider fields and switches below are read
    // from them, or the screen would show the values of the previous kind.
    DriveAidPresets::SetCurrent(settings, DriveAidPresets::Of(settings, m_nKind, preset), !m_bBrakingLocked);
    m_fStability = OptionScreens::FromPercent(settings.m_nESP);
    m_fBraking = OptionScreens::FromPercent(settings.m_nBrakeAssist);
    ShowSwitch("OnOffBestLine.btnOnOff.SliderOnOff", settings.m_bBestLine != 0);
    ShowSwitch("OnOffTractionControl.btnOnOff.SliderOnOff", settings.m_bTractionControl != 0);
    ReadUnits();
    if (m_pOwner)
    {
        char path[kPathSize];
        for (const UnitSwitch& unit : kUnitSwitches)
        {
            const int value = unit.kind == kPowerUnits  ? m_nPowerUnit
                              : unit.kind == kSpeedUnits ? m_nSpeedUnit
                                                         : m_nWeightUnit;
            // These paths start from m_name; with "DriveAidsMenu" there, the speed switch is
            // "DriveAidsMenu.UnitsChange.OnOffSpeed.btnOnOff.SliderOnOff".
            std::snprintf(path, sizeof(path), "%s.UnitsChange.%s.btnOnOff.SliderOnOff", m_name, unit.clip);
            m_pOwner->GotoFrame(OptionScreens::Find(*this, path), value == unit.off ? "TurnedOff" : "TurnedOn",
                                false);
            // Both captions beside the switch are blanked.
            for (const char* text : {"txtOff", "txtOn"})
            {
                std::snprintf(path, sizeof(path), "%s.UnitsChange.%s.%s", m_name, unit.clip, text);
                m_pOwner->SetText(OptionScreens::Find(*this, path), "", false);
            }
        }
    }
    // True marks this as a redraw; false would turn the preset just loaded into the custom one
    // merely by opening the screen.
    UpdateDriveAids(true);
    UpdateCamera(true);
}

void DriveAidsMenu::SetDriveAids(int aid, float x)
{
    // Written as a negated comparison because NaN fails every comparison, so it lands on 0 here
    // instead of slipping past both limits.
    if (!(x > 0.f))
        x = 0.f;
    else if (x > 1.f)
        x = 1.f;
    if (aid == AID_STABILITY)
    {
        m_fStability = x;
        // The field keeps the fraction and the settings get the percentage, so both must be
        // written together.
        Settings().m_nESP = OptionScreens::ToPercent(x);
    }
    else if (aid == AID_BRAKING && !m_bBrakingLocked)
    {
        m_fBraking = x;
        Settings().m_nBrakeAssist = OptionScreens::ToPercent(x);
    }
}

void DriveAidsMenu::IncDriveAids(int aid, float d)
{
    // The sum may leave the range, since SetDriveAids clamps it: 0.98 plus a step of 0.05 gives
    // 1.03 and is stored as 1.
    SetDriveAids(aid, (aid == AID_STABILITY ? m_fStability : m_fBraking) + d);
}

void DriveAidsMenu::UpdateDriveAids(bool fromFocus)
{
    if (m_pOwner)
    {
        const int stability = OptionScreens::ToPercent(m_fStability);
        // Only the display drops to 0 while locked; m_fBraking keeps its value.
        const int braking = m_bBrakingLocked ? 0 : OptionScreens::ToPercent(m_fBraking);
        // The percentage doubles as the frame number of the slider's value clip, so 25 % shows
        // frame 25.
        m_pOwner->GotoFrame(OptionScreens::Find(*this, "SliderESP.btnSlider.Value"), stability, false);
        m_pOwner->FormatText(OptionScreens::Find(*this, "SliderESP.txtValue"), "%d%%", stability);
        m_pOwner->GotoFrame(OptionScreens::Find(*this, "SliderBrake.btnSlider.Value"), braking, false);
        m_pOwner->FormatText(OptionScreens::Find(*this, "SliderBrake.txtValue"), "%d%%", braking);
        if (gameswf::character* brake = OptionScreens::Find(*this, "SliderBrake"))
        {
            m_pOwner->SetEnabled(brake, !m_bBrakingLocked);
            gameswf::cxform cx = brake->get_cxform();
            // Row 3 of the colour transform is alpha and column 0 its multiplier. It is set in
            // both cases, so the slider regains full opacity once the lock is gone.
            cx.m_[3][0] = m_bBrakingLocked ? kDisabledAlpha : 1.f;
            brake->set_cxform(cx);
        }
    }
    Game* game = g_pMainGameClass;
    // The cars of a scene take up the changed aids only through this reset, so it runs on focus
    // too, after the preset was applied.
    if (game && game->m_pScene)
        game->m_pScene->ResetCarsDrivingAids();
    if (fromFocus)
        return;
    // The values are saved as custom before the kind is marked as using them. While locked,
    // braking is left out, so the stored custom braking survives the licence test.
    DriveAidPresets::SaveCustom(Settings(), m_nKind, !m_bBrakingLocked);
    OptionScreens::MarkCustomAidPreset(m_nKind);
}

void DriveAidsMenu::UpdateCamera(bool withSwitches)
{
    CGameSettings& settings = Settings();
    // Click handlers pass false, because PlaySwitch has just started the switch's animation and a
    // frame jump would cut it short.
    if (withSwitches)
    {
        ShowSwitch("OnOffHorizon.btnOnOff.SliderOnOff", settings.m_bHorizonTilt != 0);
        ShowSwitch("OnOffScreen.btnOnOff.SliderOnOff", settings.m_bAutoOrientation != 0);
    }
    // Views count from 1, so view 1 uses text 67608.
    if (m_pOwner)
        m_pOwner->SetText(OptionScreens::Find(*this, "Selector2.txtSelectorType"),
                          GetStringUTF8(kCameraViewText + OptionScreens::CameraView()).c_str(), false);
}

bool DriveAidsMenu::Flips(RenderFX::Event& event)
{
    // The focus-out case covers a switch dragged across and left without a release on it.
    return event.type == RenderFX::RELEASE ||
           (event.type == RenderFX::FOCUS_OUT && CanDragBtnSwitch(event.character));
}

void DriveAidsMenu::PlaySwitch(RenderFX::Event& event, bool on)
{
    // The search starts below the event's own character, because every switch has a child of this
    // same name.
    if (m_pOwner && event.character)
        m_pOwner->PlayAnim(m_pOwner->Find("SliderOnOff", event.character), on ? "On" : "Off", 0);
}

// True means the slider used the event, which ends the routing in OnEvent. False lets the later
// branches look at it, and that includes a release that has already played its sound.
bool DriveAidsMenu::OnSliderEvent(RenderFX::Event& event, const char* path)
{
    const bool stability = Contains(path, "SliderESP");
    if (!stability && !Contains(path, "SliderBrake"))
        return false;
    const int aid = stability ? AID_STABILITY : AID_BRAKING;
    const bool slider = OptionScreens::IsNamed(event, "btnSlider");
    if ((event.type == RenderFX::PRESS || event.type == RenderFX::DRAG) && slider)
    {
        float span = 0.f, knob = 0.f;
        if (!OptionScreens::SliderTrack(*this, event.character, span, knob))
            return true; // a track no wider than its knob moves nothing
        // The pointer position over the usable track width is the new fraction: x 50 on a span of
        // 200 gives 0.25, shown as 25 %. Positions beyond either end are clamped by SetDriveAids.
        SetDriveAids(aid, event.x / span);
    }
    else if (event.type == RenderFX::CLICKED && OptionScreens::IsNamed(event, "btnRight"))
        IncDriveAids(aid, kSliderStep);
    else if (event.type == RenderFX::CLICKED && OptionScreens::IsNamed(event, "btnLeft"))
        IncDriveAids(aid, -kSliderStep);
    else
    {
        if (event.type == RenderFX::RELEASE && slider)
        {
            Game* game = g_pMainGameClass;
            if (game && game->m_pSoundManager)
                game->m_pSoundManager->play(kSliderSound, false);
        }
        return false;
    }
    UpdateDriveAids(false);
    event.handled = true;
    return true;
}

bool DriveAidsMenu::OnUnitSwitch(RenderFX::Event& event, const char* path)
{
    if (!(event.type == RenderFX::CLICKED ||
          (event.type == RenderFX::FOCUS_OUT && CanDragBtnSwitch(event.character))))
        return false;
    char part[kPathSize];
    for (const UnitSwitch& unit : kUnitSwitches)
    {
        std::snprintf(part, sizeof(part), "%s.btnOnOff", unit.clip);
        if (!Contains(path, part))
            continue;
        const int current = Units(unit.kind, unit.first);
        // The two values alternate: speed goes from 5 to 6 and back to 5. A stored value that is
        // neither also goes to the first.
        const int next = current == unit.first ? unit.second : unit.first;
        if (g_pProfileManager)
            g_pProfileManager->SetUnits(unit.kind, next);
        // Judged by the value before the change: leaving the off value plays "On". Speed going
        // from 6 to 5 plays "On", from 5 to 6 "Off".
        PlaySwitch(event, current == unit.off);
        // The fields are read back from the profile manager, so they hold what it reports and not
        // what was asked for.
        ReadUnits();
        return true;
    }
    return false;
}

void DriveAidsMenu::OnEvent(RenderFX::Event& event)
{
    CGameSettings& settings = Settings();
    const char* path = OptionScreens::PathAfterFirstDot(event);
    if (Contains(path, "OnOffScreen.btnOnOff"))
    {
        if (Flips(event))
        {
            settings.m_bAutoOrientation = settings.m_bAutoOrientation ? 0 : 1;
            PlaySwitch(event, settings.m_bAutoOrientation != 0);
            // The orientation flag also lives in this global, which has to be updated with the
            // setting.
            Enable_Orientation = settings.m_bAutoOrientation;
            UpdateCamera(false);
        }
    }
    else if (Contains(path, "OnOffHorizon.btnOnOff"))
    {
        if (Flips(event))
        {
            settings.m_bHorizonTilt = settings.m_bHorizonTilt ? 0 : 1;
            PlaySwitch(event, settings.m_bHorizonTilt != 0);
            UpdateCamera(false);
        }
    }
    else if (Contains(path, "Selector2"))
    {
        if (event.type == RenderFX::RELEASE)
        {
            // Every part of the selector other than the left arrow steps forward.
            OptionScreens::StepCameraView(Contains(path, "btnLeftArrow") ? -1 : +1);
            UpdateCamera(false);
        }
    }
    else if (OnSliderEvent(event, path))
    {
    }
    else if (Contains(path, "OnOffBestLine") || Contains(path, "OnOffTractionControl"))
    {
        if (OptionScreens::IsNamed(event, "btnOnOff") && Flips(event))
        {
            // One reference serves both switches, so the toggle, the animation and the custom
            // preset update are shared.
            uint8_t& aid = Contains(path, "OnOffBestLine") ? settings.m_bBestLine : settings.m_bTractionControl;
            aid = aid ? 0 : 1;
            PlaySwitch(event, aid != 0);
            UpdateDriveAids(false);
        }
    }
    else
        OnUnitSwitch(event, path);
    // The base sees the event whichever branch took it, after the settings have changed.
    AbstractMenu::OnEvent(event);
}

void DriveAidsMenu::Hide()
{
    AbstractMenu::Hide();
    OptionScreens::SaveProfile();
}

void DriveAidsMenu::Update()
{
    AbstractMenu::Update();
    PlayTutorial();
}

void DriveAidsMenu::PlayTutorial()
{
    OptionScreens::PlayTutorial(*this, OptionScreens::TUTORIAL_DRIVE_AIDS);
}
