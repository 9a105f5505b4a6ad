#include "network/NetCarInput.h"

#include "network/Packet.h"

#include <cstring>

namespace
{
uint32_t Bits(float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof(u));
    return u;
}

float Float(uint32_t u)
{
    float v = 0.f;
    std::memcpy(&v, &u, sizeof(v));
    return v;
}
} // namespace

bool NetCarInput::Write(Packet& packet) const
{
    const uint32_t words[] = {m_nKeysPressed,
                              m_nKeysHeld,
                              Bits(m_accel[0]),
                              Bits(m_accel[1]),
                              Bits(m_accel[2]),
                              Bits(m_wheelValue),
                              static_cast<uint32_t>(m_nWheelHeld),
                              Bits(m_throttleValue),
                              Bits(m_steer)};
    if (Packet::kCapacity - packet.GetCursor() < kBytes)
        return false;
    for (uint32_t w : words)
        packet.WriteU32(w);
    return true;
}

bool NetCarInput::Read(Packet& packet)
{
    if (packet.GetLength() - packet.GetCursor() < kBytes)
        return false;
    m_nKeysPressed = packet.ReadU32();
    m_nKeysHeld = packet.ReadU32();
    for (float& a : m_accel)
        a = Float(packet.ReadU32());
    m_wheelValue = Float(packet.ReadU32());
    m_nWheelHeld = static_cast<int32_t>(packet.ReadU32());
    m_throttleValue = Float(packet.ReadU32());
    m_steer = Float(packet.ReadU32());
    return true;
}
