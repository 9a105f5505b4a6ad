// A player's control and driving-aid settings as the in-race messages carry
// them (44 bytes, little-endian): the throttle, steering and gear modes, the
// three tilt sensitivities, the aid switches and percentages and the two
// control switches of the Game. The sender fills it from its settings; a
// receiver stores it for the player and hands the settings it uses to the
// remote car's CarControlNetwork controller. Two fields (the word at offset 0
// and the byte at offset 30) are only carried; bytes 31, 42 and 43 are written
// as 0 and not read.
#pragma once

#include <cstdint>

class Packet;

struct NetCarControl
{
    static constexpr int kBytes = 44;
    // Byte offsets.
    static constexpr int kSettingsWord = 0;
    static constexpr int kThrottleMode = 4;
    static constexpr int kSteeringMode = 8;
    static constexpr int kGearMode = 12;
    static constexpr int kTiltThrottle = 16;
    static constexpr int kTiltSteering = 20;
    static constexpr int kTiltGear = 24;
    static constexpr int kBestLine = 28;
    static constexpr int kTractionControl = 29;
    static constexpr int kSettingsByte = 30;
    static constexpr int kStabilityControl = 32;
    static constexpr int kBrakeAssist = 36;
    static constexpr int kSAB = 40;
    static constexpr int kSA = 41;
    // Ranges a receiver accepts.
    static constexpr int kThrottleModes = 5; // 0..4
    static constexpr int kSteeringModes = 3; // 0..2
    static constexpr int kGearModes = 3;     // 0..2
    static constexpr int kPercentMax = 100;

    // Writes the 44 bytes at the message's cursor; false (nothing written)
    // when fewer than 44 bytes of room remain.
    bool Write(Packet& packet) const;
    // Reads 44 bytes at the message's cursor; false (the record unchanged)
    // when fewer remain.
    bool Read(Packet& packet);
    // The same layout in and out of a plain buffer of kBytes.
    void ToBytes(uint8_t (&out)[kBytes]) const;
    void FromBytes(const uint8_t (&in)[kBytes]);

    // Whether the three modes are in their ranges (a record with another mode
    // cannot drive a car and is refused by receivers).
    bool HasValidModes() const;
    // The sensitivities and percentages brought into 0..100.
    void ClampPercentages();

    int32_t m_nSettingsWord = 0;             // saved with the profile; carried only
    int32_t m_nThrottleMode = 1;             // 0 near pedals, 1 far pedals, 2 slider, 3 tilt, 4 brakes only
    int32_t m_nSteeringMode = 2;             // 0 buttons, 1 wheel, 2 tilt
    int32_t m_nGearMode = 2;                 // 0 buttons, 1 tilt, 2 automatic
    int32_t m_nTiltThrottleSensitivity = 50; // 0..100
    int32_t m_nTiltSteeringSensitivity = 50; // 0..100
    int32_t m_nTiltGearSensitivity = 50;     // 0..100
    uint8_t m_bBestLine = 0;                 // best-line display on
    uint8_t m_bTractionControl = 0;
    uint8_t m_nSettingsByte = 0;     // saved with the profile; carried only
    int32_t m_nStabilityControl = 0; // %, 0..100
    int32_t m_nBrakeAssist = 0;      // %, 0..100
    uint8_t m_bSAB = 0;              // the Game's SAB control switch
    uint8_t m_bSA = 0;               // the Game's SA control switch
};
