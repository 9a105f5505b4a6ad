// A car's motion as the in-race messages stream it (32 bytes, eight
// little-endian floats): position (cm, world frame), the velocity in the car's
// own frame (lateral, vertical, forward, m/s), heading (rad) and yaw rate
// (rad/s). The sender fills it from its car; a receiver hands it to the remote
// car (CCar::ReceiveNetworkState), which refuses values that are not finite or
// a position off the map.
#pragma once

#include "Lib3D/Vector3d.h"

class CCar;
class Packet;

struct NetCarState
{
    static constexpr int kBytes = 32;

    // Writes the eight floats at the message's cursor; false (nothing written)
    // when fewer than 32 bytes of room remain.
    bool Write(Packet& packet) const;
    // Reads the eight floats at the message's cursor; false (the record
    // unchanged) when fewer than 32 bytes remain.
    bool Read(Packet& packet);
    // Whether every value is finite.
    bool IsFinite() const;

    Vector3d m_pos;        // cm
    Vector3d m_bodyVel;    // m/s: lateral, vertical, forward
    float m_yaw = 0.f;     // rad
    float m_yawRate = 0.f; // rad/s
};
