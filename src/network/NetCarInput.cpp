#include "network/NetCarInput.h"

#include "network/FloatBits.h"
#include "network/Packet.h"

bool NetCarInput::Write(Packet& packet) const
{
    const uint32_t words[] = {m_nKeysPressed,
                              m_nKeysHeld,
                              FloatBits(m_accel[0]),
                              FloatBits(m_accel[1]),
                              FloatBits(m_accel[2]),
                              FloatBits(m_wheelValue),
                              static_cast<uint32_t>(m_nWheelHeld),
                              FloatBits(m_throttleValue),
                              FloatBits(m_steer)};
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
        a = BitsFloat(packet.ReadU32());
    m_wheelValue = BitsFloat(packet.ReadU32());
    m_nWheelHeld = static_cast<int32_t>(packet.ReadU32());
    m_throttleValue = BitsFloat(packet.ReadU32());
    m_steer = BitsFloat(packet.ReadU32());
    return true;
}
