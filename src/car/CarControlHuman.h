// The local player's controller: turns the pad's virtual keys, the HUD's
// slider and wheel, the phone's tilt, the chosen throttle, steering and gear
// modes and the driving aids (traction control, brake assist) into the car's
// throttle, brake, steering, control bits and gear requests every frame; it
// also moves the race camera's tilt roll and puts the car back on the road on
// request. CarControlNetwork runs the same rules on a remote player's received
// input. Game thread only.
#pragma once

#include "car/CarControlBase.h"

#include <cstdint>

class CarRaceContext;

class CarControlHuman : public CarControlBase
{
public:
    static constexpr int kShiftGears = 7; // forward gears with downshift entries

    // Control flags of the update.
    static constexpr int kFlagAccelerate = 1;
    static constexpr int kFlagBrake = 2;
    static constexpr int kFlagReversing = 8;

    // The control and driving-aid settings the rules read: the local player's
    // from CGameSettings (every percentage clamped to 0..100), or a remote
    // player's as received.
    struct ControlSettings
    {
        int throttleMode = 1;          // 0, 1 (or above 4) buttons, 2 slider, 3 tilt, 4 automatic
        int steeringMode = 2;          // 0 buttons, 1 wheel, 2 tilt
        int gearMode = 2;              // 0 buttons, 1 tilt flick, 2 automatic
        int throttleSensitivity = 50;  // %
        int steeringSensitivity = 50;  // %
        int gearSensitivity = 50;      // %
        int verticalCalibration = 0;   // degrees
        int horizontalCalibration = 0; // degrees
        uint8_t tiltCamera = 0;
        uint8_t tractionControl = 0;
        int brakeAssist = 0; // %
        int esp = 0;         // %
        uint8_t sa = 0;      // steering-assist debug switch
        uint8_t sab = 0;     // second steering-assist debug switch
    };

    // Assist level = the settings' stability (ESP) level; steering scale 2.0
    // while the Game's SAB switch is on, else 1.0.
    explicit CarControlHuman(CCar* car);

    // Upshift rpm and the downshift tables from the car's gears; the state of
    // the previous race is cleared.
    void Setup(bool rollingStart) override;
    void UpdateCarControl(int dt) override;
    void SetInitialRacingLine(int /*line*/) override {}

    // --- the rules, in the order an update runs them ---
    void UpdateThrottleOnscreenButtons(int dt);
    void UpdateThrottleOnscreenSlider();
    void UpdateThrottleAccelerometer();
    void UpdateThrottleAutomatic(int dt);
    void UpdateSteeringOnscreenButtons(int dt);
    void UpdateSteeringOnscreenWheel();
    void UpdateSteeringAccelerometer();
    void UpdateGearOnscreenButtons();
    void UpdateGearAuto();
    void UpdateGearAccelerometer();
    // Traction control and brake assist on the update's throttle and brake.
    void UpdateDrivingAids();
    // The back-on-road key.
    void UpdateControlKeys(int dt);

    // Copies settings with every percentage clamped to 0..100.
    static ControlSettings Clamped(const ControlSettings& s);

    const ControlSettings& GetSettings() const { return m_settings; }
    int GetControlFlags() const { return m_nControlFlags; }

protected:
    // Fills the update's input: key masks, raw accelerometer, HUD slider and
    // wheel, settings and orientation. The local player's come from the pad,
    // the Game's HUD block and CGameSettings.
    virtual void ReadInput();
    CarRaceContext* Context() const;
    int RaceState() const;

    // Update input.
    uint32_t m_nPressed = 0;
    uint32_t m_nHeld = 0;
    float m_slider = 0.f;     // HUD slider -100..100
    int m_nWheelTouched = 0;  // 1 while the HUD wheel is held
    float m_wheelValue = 0.f; // HUD wheel -110..110
    int m_nOrientation = 1;   // device orientation 0..3
    ControlSettings m_settings;
    bool m_bRemote = false; // the rules' network variants
    int m_nDt = 0;          // ms of the update

private:
    bool KeyDown(uint32_t key) const { return ((m_nPressed | m_nHeld) & key) != 0; }
    bool ShiftInProgress() const;
    bool CanRequestShift() const;
    void RequestShift(bool up);
    // Moves the wheel by a wanted offset from centre (rad) with the per-update
    // limit, within the full lock.
    void ApplyWheelOffset(float offset);
    void ReturnWheel(float keep);
    void UpdateTiltCamera();
    void WriteSteering();

public:
    // --- data, in the documented order ---
    float m_accel[3] = {};         // raw sample
    float m_accelHighPass[3] = {}; // raw minus the second low-pass
    float m_accelLowPass2[3] = {};
    float m_accelLowPass1[3] = {}; // the same values as the second (both 0.4 new + 0.6 old)
    float m_prevAccel[3] = {};
    float m_prevAccelHighPass[3] = {};
    float m_prevAccelLowPass2[3] = {};
    float m_tiltAngles[2] = {};                  // rad: the orientation's tilt and the cross tilt
    float m_lastSteerOffset = 0.f;               // rad
    int m_nGearCooldown = 0;                     // ms
    float m_tiltThrottleAngle = 0.f;             // rad
    uint32_t m_nCarFlags = 0;                    // copy of the car's state flags
    int m_nControlFlags = 0;                     // kFlag*
    float m_throttle = 0.f;                      // 0..100
    float m_brake = 0.f;                         // 0..100
    int m_nUpshiftRpm = 0;                       // integer attribute 56
    int m_downshiftRpm[kShiftGears] = {};        // entry g - 2 for gear g
    int m_downshiftBrakingRpm[kShiftGears] = {}; // the same while braking
};
