// "DriveAidsMenu", the option screen of the driving aids in both movies (the
// front end's and the in-race menus'): the four aids of the kind being set up
// (kind 1 while a drag run is set up, else 0), the race camera view, the
// horizon and screen-orientation switches and the display units. Every manual
// change of an aid makes the kind's preset the custom one. During a licence
// test whose mission imposes the braking assistance, braking is shown 0 %,
// greyed and disabled, and never written. Hide saves the profile. Renderer
// thread only.
#pragma once

#include "Menu/AbstractMenu.h"

class CGameSettings;

class DriveAidsMenu : public AbstractMenu
{
public:
    enum Aid
    {
        AID_STABILITY = 0,
        AID_BRAKING = 1,
    };
    static constexpr float kSliderStep = 0.05f; // "btnLeft" / "btnRight" of a slider
    static constexpr int kSliderSound = 24;     // a slider let go
    static constexpr int kCameraViewText = 67607; // + view 1..6
    static constexpr int kSwitchOnFrame = 10;
    static constexpr int kSwitchOffFrame = 2;
    static constexpr float kDisabledAlpha = 0.5f;
    // ProfileManager units: kinds and the value each switch shows "TurnedOff".
    static constexpr int kPowerUnits = 1;
    static constexpr int kWeightUnits = 2;
    static constexpr int kSpeedUnits = 4;

    explicit DriveAidsMenu(const char* clipName = "DriveAidsMenu");
    ~DriveAidsMenu() override;

    using AbstractMenu::Update;
    void Create() override;
    void Hide() override;
    void GotFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    // The option screens' tutorial with this screen's flag.
    void PlayTutorial() override;

    // x clamped to 0..1 (NaN 0) becomes the aid; stability goes to the
    // settings as a percentage, braking only while it is not locked.
    void SetDriveAids(int aid, float x);
    void IncDriveAids(int aid, float d);
    // Shows both sliders (braking 0 and greyed while locked) and re-initialises
    // a running race's aids; unless fromFocus, the current aids become the
    // kind's custom values (braking only when not locked) and the kind's
    // preset the custom one.
    void UpdateDriveAids(bool fromFocus);
    // The camera view's name; with switches, the horizon and orientation
    // switches follow their flags.
    void UpdateCamera(bool withSwitches);

    int GetKind() const { return m_nKind; }
    bool IsBrakingLocked() const { return m_bBrakingLocked; }
    float GetStability() const { return m_fStability; }
    float GetBraking() const { return m_fBraking; }

private:
    static CGameSettings& Settings();
    // A release, or a focus out after a drag that flips the switch.
    bool Flips(RenderFX::Event& event);
    void ShowSwitch(const char* path, bool on);
    // Plays "On" or "Off" on the event's switch ("SliderOnOff" below it).
    void PlaySwitch(RenderFX::Event& event, bool on);
    void ReadUnits();
    bool OnSliderEvent(RenderFX::Event& event, const char* path);
    bool OnUnitSwitch(RenderFX::Event& event, const char* path);

    float m_fStability = 0.f; // 0..1
    float m_fBraking = 0.f;   // 0..1
    int m_nPowerUnit = 1;
    int m_nSpeedUnit = 5;
    int m_nWeightUnit = 3;
    int m_nKind = 0;
    bool m_bBrakingLocked = false;
};
