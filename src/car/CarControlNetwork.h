// A remote player's controller: the human controller's rules fed by that
// player's received input (NetCarInput) and control settings instead of the
// local pad, HUD and settings. No tilt camera, no race-state hold on the gear
// cooldown, and the network variants of the button, slider and automatic
// throttle and of the automatic gears. Game thread only.
#pragma once

#include "car/CarControlHuman.h"

#include <cstdint>

struct NetCarInput;

class CarControlNetwork : public CarControlHuman
{
public:
    // The control settings a remote player sends with the race start.
    struct RemoteSettings
    {
        int throttleMode = 1; // 0..4
        int steeringMode = 2; // 0..2
        int gearMode = 2;     // 0..2
        uint8_t sab = 0;
        uint8_t sa = 0;
        uint8_t tractionControl = 0;
        int brakeAssist = 0; // %
        int esp = 0;         // %
    };

    explicit CarControlNetwork(CCar* car);

    // Takes a received input: false (nothing changed) for a non-finite
    // accelerometer, wheel, throttle or steering value.
    bool SetRemoteInput(const NetCarInput& input);
    // Takes received settings: false (nothing changed) for a throttle mode
    // outside 0..4 or a steering or gear mode outside 0..2; the percentages
    // are clamped to 0..100. The assist level follows the stability setting.
    bool SetRemoteSettings(const RemoteSettings& settings);

    // --- the received input, in the documented order ---
    uint32_t m_nReceivedPressed = 0;
    uint32_t m_nReceivedHeld = 0;
    float m_receivedAccel[3] = {};
    int m_nReceivedThrottleMode = 1;
    int m_nReceivedSteeringMode = 2;
    int m_nReceivedGearMode = 2;
    float m_receivedSlider = 0.f; // the HUD throttle value
    uint8_t m_bReceivedSAB = 0;
    uint8_t m_bReceivedSA = 0;
    int m_nReceivedWheelHeld = 0; // the HUD wheel-held word
    float m_receivedWheel = 0.f;  // the HUD wheel value
    uint8_t m_bReceivedTraction = 0;
    int m_nReceivedBrakeAssist = 0;
    int m_nReceivedESP = 0;

protected:
    void ReadInput() override;
};
