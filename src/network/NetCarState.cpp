#include "network/NetCarState.h"

#include "network/FloatBits.h"
#include "network/Packet.h"

#include <cmath>
#include <initializer_list>

bool NetCarState::Write(Packet& packet) const
{
    if (Packet::kCapacity - packet.GetCursor() < kBytes)
        return false;
    for (float v : {m_pos.x, m_pos.y, m_pos.z, m_bodyVel.x, m_bodyVel.y, m_bodyVel.z, m_yaw, m_yawRate})
        packet.WriteU32(FloatBits(v));
    return true;
}

bool NetCarState::Read(Packet& packet)
{
    if (packet.GetLength() - packet.GetCursor() < kBytes)
        return false;
    for (float* v :
         {&m_pos.x, &m_pos.y, &m_pos.z, &m_bodyVel.x, &m_bodyVel.y, &m_bodyVel.z, &m_yaw, &m_yawRate})
        *v = BitsFloat(packet.ReadU32());
    return true;
}

bool NetCarState::IsFinite() const
{
    for (float v : {m_pos.x, m_pos.y, m_pos.z, m_bodyVel.x, m_bodyVel.y, m_bodyVel.z, m_yaw, m_yawRate})
    {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}
