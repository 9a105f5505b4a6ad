// The six driving-aid presets of the aid screens: five fixed rows of the
// preset tables of career/CGameSettings.h and the custom preset 5, whose
// values are the kind's custom aids. Kind 0 is for races, kind 1 for the drag
// runs of the test centre. Values read from a profile are range-checked here
// before they index a table or a text.
#pragma once

class CGameSettings;

class DriveAidPresets
{
public:
    static constexpr int kPresets = 6;
    static constexpr int kCustom = 5;
    static constexpr int kRally = 4;         // the preset a rally track opens on
    static constexpr int kKinds = 2;
    static constexpr int kNameText = 68640;  // + preset: the preset's name
    static constexpr int kMaxPercent = 100;

    // The four aids a preset gives.
    struct Aids
    {
        bool bestLine = false;
        bool tractionControl = false;
        int braking = 0;   // 0..100 %
        int stability = 0; // 0..100 %
    };

    // A preset outside 0..5 becomes the custom preset.
    static int ValidPreset(int preset);
    // A kind outside 0..1 becomes 0.
    static int ValidKind(int kind);
    static int ClampPercent(int percent);
    // The kind's preset as stored, brought into 0..5 (stored back).
    static int Preset(CGameSettings& settings, int kind);
    // The aids of a preset for a kind: the table row, or the kind's custom
    // values (percentages clamped) for the custom preset.
    static Aids Of(const CGameSettings& settings, int kind, int preset);
    // The settings' current aids (percentages clamped).
    static Aids Current(const CGameSettings& settings);
    // Writes the aids as the current ones; with braking false the current
    // braking stays.
    static void SetCurrent(CGameSettings& settings, const Aids& aids, bool braking = true);
    // Copies the current aids into the kind's custom values; with braking
    // false the custom braking stays.
    static void SaveCustom(CGameSettings& settings, int kind, bool braking = true);
    // The kind's control scheme (throttle, steering and gear modes) becomes the current one.
    static void UseControlScheme(CGameSettings& settings, int kind);
};
