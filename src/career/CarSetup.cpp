#include "career/CarSetup.h"

#include "career/CarManager.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr float kResaleShareOfParts = 0.5f; // half the money spent on parts comes back
} // namespace

CarSetup::CarSetup()
    : m_nUniqueId(-1), m_szPlayerName{}, m_bInUse(0), m_nCarIndex(-1), m_nColorIndex(-1),
      m_color(), m_partWords{}, m_nPartsSpent(0), m_nAIProfile(0), m_nStartWaypoint(0), m_nTorque(-1),
      m_nPower(-1), m_nTopSpeed(-1), m_nBalanceTuning(0), m_nTuningA(100), m_nTuningB(100), m_nTuningC(0)
{
    m_color.rgb[2][0] = kWindowTint[0];
    m_color.rgb[2][1] = kWindowTint[1];
    m_color.rgb[2][2] = kWindowTint[2];
}

CarSetup& CarSetup::operator=(const CarSetup& other)
{
    if (this == &other)
        return *this;
    const int32_t keepId = m_nUniqueId;
    const int32_t keepSpent = m_nPartsSpent;
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(CarSetup));
    m_nUniqueId = keepId;
    m_nPartsSpent = keepSpent;
    return *this;
}

int CarSetup::GetCarSellPrice() const
{
    if (!g_pCarManager || m_nCarIndex < 0 || m_nCarIndex >= g_pCarManager->GetCarCount())
        return 0;
    const float price = static_cast<float>(g_pCarManager->m_cars[m_nCarIndex].m_desc[CarDesc::kResalePrice]) +
                        static_cast<float>(m_nPartsSpent) * kResaleShareOfParts;
    return price < static_cast<float>(INT32_MAX) ? static_cast<int>(price) : INT32_MAX;
}
