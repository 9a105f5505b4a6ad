#include "car/CarControlNetwork.h"

#include "app/AppLog.h"
#include "network/NetCarInput.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kThrottleModes = 5;     // 0..4
constexpr int kSteeringModes = 3;     // 0..2
constexpr int kGearModes = 3;         // 0..2
constexpr int kRemoteOrientation = 1; // the sender's samples are taken as landscape
} // namespace

CarControlNetwork::CarControlNetwork(CCar* car) : CarControlHuman(car)
{
    m_bRemote = true;
    m_nAssistLevel = 0;
    m_steeringScale = 1.f;
}

bool CarControlNetwork::SetRemoteInput(const NetCarInput& input)
{
    const float values[] = {input.m_accel[0],   input.m_accel[1],      input.m_accel[2],
                            input.m_wheelValue, input.m_throttleValue, input.m_steer};
    for (float v : values)
    {
        if (!std::isfinite(v))
        {
            appPrint("Remote car input refused: a value is not finite");
            return false;
        }
    }
    m_nReceivedPressed = input.m_nKeysPressed;
    m_nReceivedHeld = input.m_nKeysHeld;
    for (int k = 0; k < 3; ++k)
        m_receivedAccel[k] = input.m_accel[k];
    m_receivedWheel = input.m_wheelValue;
    m_nReceivedWheelHeld = input.m_nWheelHeld;
    m_receivedSlider = input.m_throttleValue;
    return true;
}

bool CarControlNetwork::SetRemoteSettings(const RemoteSettings& s)
{
    if (s.throttleMode < 0 || s.throttleMode >= kThrottleModes || s.steeringMode < 0 ||
        s.steeringMode >= kSteeringModes || s.gearMode < 0 || s.gearMode >= kGearModes)
    {
        appPrint("Remote car settings refused: modes %d %d %d", s.throttleMode, s.steeringMode, s.gearMode);
        return false;
    }
    m_nReceivedThrottleMode = s.throttleMode;
    m_nReceivedSteeringMode = s.steeringMode;
    m_nReceivedGearMode = s.gearMode;
    m_bReceivedSAB = s.sab ? 1 : 0;
    m_bReceivedSA = s.sa ? 1 : 0;
    m_bReceivedTraction = s.tractionControl ? 1 : 0;
    m_nReceivedBrakeAssist = std::clamp(s.brakeAssist, 0, 100);
    m_nReceivedESP = std::clamp(s.esp, 0, 100);
    m_nAssistLevel = m_nReceivedESP;
    return true;
}

void CarControlNetwork::ReadInput()
{
    m_nPressed = m_nReceivedPressed;
    m_nHeld = m_nReceivedHeld;
    for (int k = 0; k < 3; ++k)
        m_accel[k] = m_receivedAccel[k];
    m_slider = m_receivedSlider;
    m_nWheelTouched = m_nReceivedWheelHeld;
    m_wheelValue = m_receivedWheel;
    m_nOrientation = kRemoteOrientation;
    ControlSettings s;
    s.throttleMode = m_nReceivedThrottleMode;
    s.steeringMode = m_nReceivedSteeringMode;
    s.gearMode = m_nReceivedGearMode;
    s.sab = m_bReceivedSAB;
    s.sa = m_bReceivedSA;
    s.tractionControl = m_bReceivedTraction;
    s.brakeAssist = m_nReceivedBrakeAssist;
    s.esp = m_nReceivedESP;
    m_settings = Clamped(s);
}
