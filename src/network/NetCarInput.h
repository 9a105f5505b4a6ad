// A player's driving input as the in-race messages carry it (36 bytes, nine
// little-endian 32-bit fields): the pad's key masks, the accelerometer, the
// HUD's wheel and throttle values and the car's steering value. The sender
// fills it from its pad, HUD and car; a receiver hands it to the remote car's
// CarControlNetwork, which refuses values it cannot drive with.
#pragma once

#include <cstdint>

class Packet;

struct NetCarInput
{
    static constexpr int kBytes = 36;

    // Writes the nine fields in order at the message's cursor; false (nothing
    // written) when fewer than 36 bytes of room remain.
    bool Write(Packet& packet) const;
    // Reads the nine fields at the message's cursor; false (the record left
    // unchanged) when fewer than 36 bytes remain.
    bool Read(Packet& packet);

    uint32_t m_nKeysPressed = 0; // game pad 0's keys pressed this frame
    uint32_t m_nKeysHeld = 0;    // and held
    float m_accel[3] = {};       // accelerometer x, y, z (host units)
    float m_wheelValue = 0.f;    // HUD wheel value, -110..110
    int32_t m_nWheelHeld = 0;    // 1 while the HUD wheel is held
    float m_throttleValue = 0.f; // HUD throttle: the slider's -100..100, or 1.0 for the accelerator
    float m_steer = 0.f;         // the car's steering value
};
