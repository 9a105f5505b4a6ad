/*
 * Turns accelerometer samples into two tilt angles and lets the player store either one as a
 * calibration offset. Update drives the flow: it filters one sample, derives the angles and prints
 * them. OnEvent copies the angle last computed into the shared CGameSettings, and Hide saves the
 * profile. The filter state lives in the object and carries over from one Update to the next.
 */
#include "Menu/options/AccelerometerMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "Touchscreen/GamePadManager.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerRadian = 180.f / kPi;
constexpr const char* kVerticalOffset = "CalibrateVertical.txtOffsetNbr";
constexpr const char* kHorizontalOffset = "CalibrateHorizontal.txtOffsetNbr";
constexpr const char* kVerticalAngle = "CalibrateVertical.txtAngleNbr";
constexpr const char* kHorizontalAngle = "CalibrateHorizontal.txtAngleNbr";

CGameSettings& Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

void ShowNumber(MenuFXState& screen, const char* path, int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    if (MenuFX* owner = screen.GetOwner())
        owner->SetText(OptionScreens::Find(screen, path), text, false);
}
} // namespace

AccelerometerMenu::AccelerometerMenu(const char* clipName) : AbstractMenu(clipName) {}

AccelerometerMenu::~AccelerometerMenu() = default;

int AccelerometerMenu::Degrees(float radians)
{
    const float d = radians * kDegreesPerRadian;
    // Converting NaN or infinity to int is undefined behaviour, so such a value reads as 0.
    // Otherwise 0.5 rad is 28.6 degrees and gives 28, and -0.5 rad gives -28.
    if (!std::isfinite(d))
        return 0;
    return static_cast<int>(d); // |d| <= 180: truncation towards 0 fits
}

void AccelerometerMenu::ShowOffsets()
{
    const CGameSettings& s = Settings();
    // The vertical offset is held in m_nTiltThrottleSensitivity, the same field "btnCalibrateV"
    // writes.
    ShowNumber(*this, kVerticalOffset, s.m_nTiltThrottleSensitivity);
    ShowNumber(*this, kHorizontalOffset, s.m_nTiltSteeringOffset);
}

void AccelerometerMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    ShowOffsets();
}

void AccelerometerMenu::Hide()
{
    AbstractMenu::Hide();
    OptionScreens::SaveProfile();
}

void AccelerometerMenu::PlayTutorial()
{
    OptionScreens::PlayTutorial(*this, OptionScreens::TUTORIAL_ACCELEROMETER);
}

void AccelerometerMenu::Update()
{
    PlayTutorial();
    UpdateAccelerometerValues();
    ShowNumber(*this, kVerticalAngle, Degrees(m_fVerticalAngle));
    ShowNumber(*this, kHorizontalAngle, Degrees(m_fHorizontalAngle));
}

void AccelerometerMenu::UpdateAccelerometerValues()
{
    const Game* game = g_pMainGameClass;
    const GamePadManager* pad = game ? game->m_pGamePadManager : nullptr;
    if (!pad)
        return;
    const float raw[3] = {pad->GetAccelerometerX(), pad->GetAccelerometerY(), pad->GetAccelerometerZ()};
    for (int i = 0; i < 3; ++i)
    {
        // Exponential low-pass: from 0 with a steady raw value of 1 the filtered value goes 0.4,
        // 0.64, 0.784. One step runs per call, so the smoothing time depends on how often Update
        // runs.
        m_filtered[i] = kRawShare * raw[i] + (1.f - kRawShare) * m_filtered[i];
        m_remainder[i] = raw[i] - m_filtered[i];
    }
    const float x = m_filtered[0], y = m_filtered[1], z = m_filtered[2];
    // The square root is not negative, so both angles stay within -pi/2 to pi/2, and atan2 copes
    // with an all-zero sample where a division would not.
    m_fVerticalAngle = -std::atan2(z, std::sqrt(x * x + y * y));
    switch (game->m_nOrientation)
    {
    case 0:
    case 2:
        m_fHorizontalAngle = std::atan2(x, std::sqrt(y * y + z * z));
        break;
    case 1:
    case 3:
        m_fHorizontalAngle = std::atan2(y, std::sqrt(x * x + z * z));
        break;
    default:
        break;
    }
}

void AccelerometerMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::CLICKED)
    {
        CGameSettings& s = Settings();
        if (OptionScreens::IsNamed(event, "btnCalibrateV"))
        {
            // Degrees also feeds the live angle text, so the stored offset equals the number the
            // last Update showed.
            s.m_nTiltThrottleSensitivity = Degrees(m_fVerticalAngle);
            ShowNumber(*this, kVerticalOffset, s.m_nTiltThrottleSensitivity);
        }
        else if (OptionScreens::IsNamed(event, "btnCalibrateH"))
        {
            s.m_nTiltSteeringOffset = Degrees(m_fHorizontalAngle);
            ShowNumber(*this, kHorizontalOffset, s.m_nTiltSteeringOffset);
        }
    }
    AbstractMenu::OnEvent(event);
}
