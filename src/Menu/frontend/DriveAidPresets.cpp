#include "Menu/frontend/DriveAidPresets.h"

#include "career/CGameSettings.h"

#include <algorithm>

int DriveAidPresets::ValidPreset(int preset)
{
    return preset >= 0 && preset < kPresets ? preset : kCustom;
}

int DriveAidPresets::ValidKind(int kind)
{
    return kind >= 0 && kind < kKinds ? kind : 0;
}

int DriveAidPresets::ClampPercent(int percent)
{
    return std::clamp(percent, 0, kMaxPercent);
}

int DriveAidPresets::Preset(CGameSettings& settings, int kind)
{
    int& preset = settings.m_nAidPreset[ValidKind(kind)];
    preset = ValidPreset(preset);
    return preset;
}

DriveAidPresets::Aids DriveAidPresets::Of(const CGameSettings& settings, int kind, int preset)
{
    kind = ValidKind(kind);
    preset = ValidPreset(preset);
    Aids aids;
    if (preset == kCustom)
    {
        const CustomAids& custom = settings.m_customAids[kind];
        aids.bestLine = custom.bestLine != 0;
        aids.tractionControl = custom.tractionControl != 0;
        aids.braking = ClampPercent(custom.brakingAssistance);
        aids.stability = ClampPercent(custom.esp);
        return aids;
    }
    const int row = preset * kKinds + kind;
    aids.bestLine = BEST_LINE[row] != 0;
    aids.tractionControl = TRACTION_CONTROL[row] != 0;
    aids.braking = BRAKING_ASSISTANCE[row];
    aids.stability = EPS[row];
    return aids;
}

DriveAidPresets::Aids DriveAidPresets::Current(const CGameSettings& settings)
{
    Aids aids;
    aids.bestLine = settings.m_bBestLine != 0;
    aids.tractionControl = settings.m_bTractionControl != 0;
    aids.braking = ClampPercent(settings.m_nBrakeAssist);
    aids.stability = ClampPercent(settings.m_nESP);
    return aids;
}

void DriveAidPresets::SetCurrent(CGameSettings& settings, const Aids& aids, bool braking)
{
    settings.m_bBestLine = aids.bestLine ? 1 : 0;
    settings.m_bTractionControl = aids.tractionControl ? 1 : 0;
    settings.m_nESP = ClampPercent(aids.stability);
    if (braking)
        settings.m_nBrakeAssist = ClampPercent(aids.braking);
}

void DriveAidPresets::SaveCustom(CGameSettings& settings, int kind, bool braking)
{
    const Aids aids = Current(settings);
    CustomAids& custom = settings.m_customAids[ValidKind(kind)];
    custom.bestLine = aids.bestLine ? 1 : 0;
    custom.tractionControl = aids.tractionControl ? 1 : 0;
    custom.esp = aids.stability;
    if (braking)
        custom.brakingAssistance = aids.braking;
}

void DriveAidPresets::UseControlScheme(CGameSettings& settings, int kind)
{
    const CustomAids& scheme = settings.m_customAids[ValidKind(kind)];
    settings.m_nThrottleMode = scheme.throttleMode;
    settings.m_nSteeringMode = scheme.steeringMode;
    settings.m_nGearMode = scheme.gearMode;
}
