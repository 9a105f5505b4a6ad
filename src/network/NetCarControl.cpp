#include "network/NetCarControl.h"

#include "network/Packet.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace
{
void PutWord(uint8_t* at, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<uint8_t>(u >> (8 * k));
}

int32_t GetWord(const uint8_t* at)
{
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k)
        u |= static_cast<uint32_t>(at[k]) << (8 * k);
    return static_cast<int32_t>(u);
}
} // namespace

void NetCarControl::ToBytes(uint8_t (&out)[kBytes]) const
{
    std::fill(std::begin(out), std::end(out), uint8_t(0));
    PutWord(out + kSettingsWord, m_nSettingsWord);
    PutWord(out + kThrottleMode, m_nThrottleMode);
    PutWord(out + kSteeringMode, m_nSteeringMode);
    PutWord(out + kGearMode, m_nGearMode);
    PutWord(out + kTiltThrottle, m_nTiltThrottleSensitivity);
    PutWord(out + kTiltSteering, m_nTiltSteeringSensitivity);
    PutWord(out + kTiltGear, m_nTiltGearSensitivity);
    out[kBestLine] = m_bBestLine;
    out[kTractionControl] = m_bTractionControl;
    out[kSettingsByte] = m_nSettingsByte;
    PutWord(out + kStabilityControl, m_nStabilityControl);
    PutWord(out + kBrakeAssist, m_nBrakeAssist);
    out[kSAB] = m_bSAB;
    out[kSA] = m_bSA;
}

void NetCarControl::FromBytes(const uint8_t (&in)[kBytes])
{
    m_nSettingsWord = GetWord(in + kSettingsWord);
    m_nThrottleMode = GetWord(in + kThrottleMode);
    m_nSteeringMode = GetWord(in + kSteeringMode);
    m_nGearMode = GetWord(in + kGearMode);
    m_nTiltThrottleSensitivity = GetWord(in + kTiltThrottle);
    m_nTiltSteeringSensitivity = GetWord(in + kTiltSteering);
    m_nTiltGearSensitivity = GetWord(in + kTiltGear);
    m_bBestLine = in[kBestLine];
    m_bTractionControl = in[kTractionControl];
    m_nSettingsByte = in[kSettingsByte];
    m_nStabilityControl = GetWord(in + kStabilityControl);
    m_nBrakeAssist = GetWord(in + kBrakeAssist);
    m_bSAB = in[kSAB];
    m_bSA = in[kSA];
}

bool NetCarControl::Write(Packet& packet) const
{
    if (Packet::kCapacity - packet.GetCursor() < kBytes)
        return false;
    uint8_t bytes[kBytes];
    ToBytes(bytes);
    packet.WriteBuffer(bytes, kBytes);
    return true;
}

bool NetCarControl::Read(Packet& packet)
{
    if (packet.GetLength() - packet.GetCursor() < kBytes)
        return false;
    uint8_t bytes[kBytes];
    packet.ReadBuffer(bytes, kBytes);
    FromBytes(bytes);
    return true;
}

bool NetCarControl::HasValidModes() const
{
    return m_nThrottleMode >= 0 && m_nThrottleMode < kThrottleModes && m_nSteeringMode >= 0 &&
           m_nSteeringMode < kSteeringModes && m_nGearMode >= 0 && m_nGearMode < kGearModes;
}

void NetCarControl::ClampPercentages()
{
    for (int32_t* v : {&m_nTiltThrottleSensitivity, &m_nTiltSteeringSensitivity, &m_nTiltGearSensitivity,
                       &m_nStabilityControl, &m_nBrakeAssist})
        *v = std::clamp(*v, 0, kPercentMax);
}
