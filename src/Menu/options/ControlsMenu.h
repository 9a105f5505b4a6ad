// The controls screen ("ControlsMenu", in the front end and the in-race menus):
// how the player steers, accelerates and shifts gears, and the three tilt
// sensitivities. A control change is stored, saved and marks the kind's
// driving-aid preset custom only while the steering, throttle and gear modes
// make a valid combination; an invalid one is shown as "Unavailable" and the
// settings keep the last valid scheme.
#pragma once

#include "Menu/AbstractMenu.h"

class ControlsMenu : public AbstractMenu
{
public:
    enum ControlsType
    {
        CONTROL_STEERING = 0,
        CONTROL_THROTTLE = 1,
        CONTROL_GEARS = 2,
    };

    static constexpr int kSteeringModes = 3; // side buttons, steering wheel, tilt
    static constexpr int kThrottleModes = 5; // pedals near, pedals far, slider, tilt, brakes only
    static constexpr int kGearModes = 3;     // gear buttons, tilt, automatic
    static constexpr int kTurningText = 68631;
    static constexpr int kThrottleText = 68625;
    static constexpr int kGearsText = 68636;
    static constexpr int kSteeringModeText = 68632; // + steering mode
    static constexpr int kThrottleModeText = 68626; // + throttle mode
    static constexpr int kGearModeText = 68637;     // + gear mode
    static constexpr float kStep = 0.05f;           // of "btnRight" and "btnLeft"
    static constexpr int kSwipePixels = 2;          // a swipe shorter than this steps nothing
    static constexpr int kReleaseSound = 24;

    explicit ControlsMenu(const char* clipName);
    ~ControlsMenu() override;

    // Whether the modes make a scheme the game can drive with (the steering x
    // throttle table of allowed gear modes); automatic gears never while a drag
    // run is being set up (dragRun). Modes outside their ranges are never valid.
    static bool IsComboValid(int steering, int throttle, int gears, bool dragRun);
    // The frame label of each mode on "AllTabs.Display.*"; null outside the range.
    static const char* SteeringLabel(int steering);
    static const char* ThrottleLabel(int throttle, int steering, int gears);
    static const char* GearsLabel(int gears);

    void Create() override;
    void GotFocus() override;
    // Saves the active profile and refreshes Game::m_bAutoLock.
    void Hide() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    void PlayTutorial() override;

    // The screen's modes (the combination being edited).
    bool IsComboValid() const;
    // The display clips and "Availability" from the screen's modes.
    void setControls();
    // Saves the active profile when the screen's combination is valid.
    void saveControls();
    // x clamped to 0..1 (NaN: 0) becomes the sensitivity and the settings'
    // rounded percentage. A type outside the three changes nothing.
    void SetControl(ControlsType c, float x);
    void IncControl(ControlsType c, float d);
    // Mode texts, sliders, setControls; with store and a valid combination the
    // settings' current modes and kind k's scheme take the screen's modes and
    // kind k's aid preset becomes custom.
    void UpdateControls(bool store);
    void CheckAutoLock();

    int GetSteeringMode() const { return m_nSteeringMode; }
    int GetThrottleMode() const { return m_nThrottleMode; }
    int GetGearMode() const { return m_nGearMode; }
    float GetControl(ControlsType c) const;
    int GetSwipeMemory() const { return m_nSwipeMemory; }

private:
    // The group (steering, throttle, gears) of a clip below "SteeringChange",
    // "ThrottleChange" or "GearsChange"; -1 outside them.
    static int GroupOf(gameswf::character* clip);
    // The group's mode stepped by step with wrap-around; true when the new
    // combination is valid, in which case the settings' current mode of the
    // group takes it.
    bool StepMode(int group, int step);
    void OnSlider(RenderFX::Event& event, int group);
    void OnSwipe(RenderFX::Event& event, int group);
    // Reads the settings' sensitivities.
    void ReadSensitivities();

    float m_fSensitivity[3] = {0.5f, 0.5f, 0.5f}; // steering, throttle, gears; 0..1
    int m_nSwipeX = 0;                            // local x of the press on "btnDrag", pixels (truncated)
    int m_nSwipeMemory = 0; // 0 none, 1 the swipe went right (stepped back), 2 left (stepped on)
    int m_nThrottleMode = 1;
    int m_nSteeringMode = 2;
    int m_nGearMode = 2;
};
