#include "Menu/frontend/QR_DriveAidsFinalMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/DriveAidPresets.h"
#include "Menu/options/OptionScreens.h"
#include "career/CGameSettings.h"
#include "career/ProfileManager.h"
#include "career/TrackDesc.h"
#include "career/TrackManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kStabilitySlider = "ESPSlider";
constexpr const char* kBrakingSlider = "BrakesSlider";
constexpr const char* kBestLineSwitch = "BestLineOnOff";
constexpr const char* kTractionSwitch = "TractionOnOff";

bool ParentIs(const RenderFX::Event& event, const char* name)
{
    const gameswf::character* parent = event.character ? event.character->get_parent() : nullptr;
    return parent && std::strcmp(parent->get_name().c_str(), name) == 0;
}

bool RallyTrack()
{
    const Game* game = g_pMainGameClass;
    const TrackDesc* track = game ? AbstractMenu::GetTrackDesc(game->m_nTrackIndex) : nullptr;
    return track && track->m_nOptionFlag != 0;
}
} // namespace

QR_DriveAidsFinalMenu::QR_DriveAidsFinalMenu(const char* clipName) : AbstractMenu(clipName) {}

QR_DriveAidsFinalMenu::~QR_DriveAidsFinalMenu() = default;

CGameSettings& QR_DriveAidsFinalMenu::Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

int& QR_DriveAidsFinalMenu::KindPreset()
{
    DriveAidPresets::Preset(Settings(), m_nKind);
    return Settings().m_nAidPreset[m_nKind];
}

void QR_DriveAidsFinalMenu::SetPercentValue(int& value, int v)
{
    value = DriveAidPresets::ClampPercent(v);
}

void QR_DriveAidsFinalMenu::Create()
{
    if (m_pOwner && GetCharacter())
        m_pOwner->SetContext(GetCharacter());
    SetStaticString(this, m_pOwner);
}

void QR_DriveAidsFinalMenu::Show()
{
    const Game* game = g_pMainGameClass;
    m_nKind = game && game->m_nGameMode == Game::kModeDrag ? OptionScreens::kKindDragRuns : OptionScreens::kKindRaces;
    Settings().m_nAidPreset[m_nKind] = RallyTrack() ? DriveAidPresets::kRally : DriveAidPresets::kCustom;
}

void QR_DriveAidsFinalMenu::GotFocus()
{
    if (Game* game = g_pMainGameClass)
        game->m_bAidsScreenLeft = 0;
    LoadPredefineSetting(KindPreset());
    UpdateDriveAids(false);
}

void QR_DriveAidsFinalMenu::Hide()
{
    if (Game* game = g_pMainGameClass)
        game->m_bAidsScreenLeft = 1;
}

void QR_DriveAidsFinalMenu::LoadPredefineSetting(int preset)
{
    CGameSettings& settings = Settings();
    DriveAidPresets::SetCurrent(settings, DriveAidPresets::Of(settings, m_nKind, preset));
    DriveAidPresets::UseControlScheme(settings, m_nKind);
}

void QR_DriveAidsFinalMenu::SaveCustomSetting()
{
    Settings().m_nAidPreset[m_nKind] = DriveAidPresets::kCustom;
    DriveAidPresets::SaveCustom(Settings(), m_nKind);
}

void QR_DriveAidsFinalMenu::ShowSwitch(const char* path, bool on)
{
    m_pOwner->GotoFrame(m_pOwner->Find(path, GetCharacter()), on ? kSwitchOnFrame : kSwitchOffFrame, false);
}

void QR_DriveAidsFinalMenu::UpdateDriveAids(bool keepSwitches)
{
    Game* game = g_pMainGameClass;
    if (game && game->m_pScene)
        game->m_pScene->ResetCarsDrivingAids();
    if (!m_pOwner)
        return;
    gameswf::character* screen = GetCharacter();
    const DriveAidPresets::Aids aids = DriveAidPresets::Current(Settings());
    m_pOwner->GotoFrame(m_pOwner->Find("ESPSlider.btnSlider.Value", screen), aids.stability, false);
    m_pOwner->FormatText(m_pOwner->Find("BigBox.txtNBR2", screen), "%d%%", aids.stability);
    m_pOwner->GotoFrame(m_pOwner->Find("BrakesSlider.btnSlider.Value", screen), aids.braking, false);
    m_pOwner->FormatText(m_pOwner->Find("BigBox.txtNBR1", screen), "%d%%", aids.braking);
    m_pOwner->SetText(m_pOwner->Find("BigBox.txtDifficulty", screen),
                      GetStringUTF8(DriveAidPresets::kNameText + KindPreset()).c_str(), false);
    if (keepSwitches)
        return;
    ShowSwitch("BigBox.BestLineOnOff.btnOnOff.SliderOnOff", aids.bestLine);
    ShowSwitch("BigBox.TractionOnOff.btnOnOff.SliderOnOff", aids.tractionControl);
}

bool QR_DriveAidsFinalMenu::OnSliderEvent(RenderFX::Event& event, const char* path)
{
    const bool stability = std::strstr(path, kStabilitySlider) != nullptr;
    if (!stability && std::strstr(path, kBrakingSlider) == nullptr)
        return false;
    CGameSettings& settings = Settings();
    int& value = stability ? settings.m_nESP : settings.m_nBrakeAssist;
    if (OptionScreens::IsNamed(event, "btnSlider"))
    {
        float span = 0.f, knob = 0.f;
        if (!OptionScreens::SliderTrack(*this, event.character, span, knob))
            return true; // a track no wider than its knob moves nothing
        const float percent = event.x / span * DriveAidPresets::kMaxPercent;
        SetPercentValue(value, percent > 0.f ? static_cast<int>(std::min(percent, 1000.f)) : 0);
    }
    else if (OptionScreens::IsNamed(event, "btnRight"))
        SetPercentValue(value, value + kSliderStep);
    else if (OptionScreens::IsNamed(event, "btnLeft"))
        SetPercentValue(value, value - kSliderStep);
    else
        return false;
    KindPreset() = DriveAidPresets::kCustom;
    UpdateDriveAids(false);
    SaveCustomSetting();
    event.handled = true;
    return true;
}

bool QR_DriveAidsFinalMenu::OnSwitch(RenderFX::Event& event)
{
    const bool bestLine = ParentIs(event, kBestLineSwitch);
    if (!bestLine && !ParentIs(event, kTractionSwitch))
        return false;
    CGameSettings& settings = Settings();
    KindPreset() = DriveAidPresets::kCustom;
    uint8_t& aid = bestLine ? settings.m_bBestLine : settings.m_bTractionControl;
    aid = aid ? 0 : 1;
    SaveCustomSetting();
    UpdateDriveAids(true);
    return true;
}

void QR_DriveAidsFinalMenu::OnEvent(RenderFX::Event& event)
{
    const char* path = OptionScreens::PathAfterFirstDot(event);
    const bool onOff = OptionScreens::IsNamed(event, "btnOnOff");
    switch (event.type)
    {
    case RenderFX::PRESS:
    case RenderFX::DRAG:
        OnSliderEvent(event, path);
        break;
    case RenderFX::CLICKED:
        if (onOff)
        {
            if (!OnSwitch(event))
                break;
        }
        else if (OptionScreens::IsNamed(event, "btnRightArrow") || OptionScreens::IsNamed(event, "btnLeftArrow"))
        {
            int& preset = KindPreset();
            if (OptionScreens::IsNamed(event, "btnRightArrow"))
                preset = (preset + 1) % DriveAidPresets::kPresets;
            else
                preset = preset == 0 ? DriveAidPresets::kPresets - 1 : preset - 1;
            LoadPredefineSetting(preset);
            UpdateDriveAids(false);
        }
        break;
    case RenderFX::RELEASE:
        if (OptionScreens::IsNamed(event, "btnStart"))
        {
            if (Game* game = g_pMainGameClass)
            {
                game->m_nRaceClass = game->GetCurrentClass();
                game->m_bAidsScreenLeft = 1;
            }
            OptionScreens::SaveProfile();
        }
        break;
    case RenderFX::FOCUS_OUT:
        if (onOff && (ParentIs(event, kBestLineSwitch) || ParentIs(event, kTractionSwitch)) &&
            CanDragBtnSwitch(event.character) && OnSwitch(event))
        {
            gameswf::character* slider = m_pOwner ? m_pOwner->Find("SliderOnOff", event.character) : nullptr;
            if (gameswf::sprite_instance* sprite = slider ? slider->to_sprite() : nullptr)
                sprite->set_play_state(gameswf::sprite_instance::STOP);
        }
        break;
    default:
        break;
    }
    AbstractMenu::OnEvent(event);
}
