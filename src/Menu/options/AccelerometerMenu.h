// The tilt calibration screen ("AccelerometerMenu", in the front end and the
// in-race menus): the phone's vertical and horizontal angles from the filtered
// accelerometer, and the two calibration offsets the tilt controls start from.
#pragma once

#include "Menu/AbstractMenu.h"

class AccelerometerMenu : public AbstractMenu
{
public:
    static constexpr float kRawShare = 0.4f; // of each new sample in the filtered value

    explicit AccelerometerMenu(const char* clipName);
    ~AccelerometerMenu() override;

    // Shows the stored offsets.
    void GotFocus() override;
    // Saves the active profile.
    void Hide() override;
    // The tutorial, the filter and the angle texts (not the base's Update).
    void Update() override;
    // "btnCalibrateV" and "btnCalibrateH" store the angle (whole degrees,
    // truncated) as the vertical or horizontal offset.
    void OnEvent(RenderFX::Event& event) override;
    void PlayTutorial() override;

    // One filter step on the game-pad manager's raw sample (nothing without
    // one), then the angles: vertical -atan2(z, |x, y|); horizontal by
    // Game::m_nOrientation, atan2(x, |y, z|) for 0 and 2, atan2(y, |x, z|) for 1
    // and 3, unchanged for any other orientation.
    void UpdateAccelerometerValues();

    float GetVerticalAngle() const { return m_fVerticalAngle; }
    float GetHorizontalAngle() const { return m_fHorizontalAngle; }
    const float* GetFiltered() const { return m_filtered; }
    const float* GetRemainder() const { return m_remainder; }
    // Radians to whole degrees, truncated towards 0 (non-finite: 0).
    static int Degrees(float radians);

private:
    void ShowOffsets();

    float m_filtered[3] = {};       // x, y, z, host units
    float m_remainder[3] = {};      // raw minus filtered (the high-pass part)
    float m_fVerticalAngle = 0.f;   // radians
    float m_fHorizontalAngle = 0.f; // radians
};
