#include "career/cvFilter.h"
#include "Lib3D/MathConstants.h"

#include <cmath>

namespace
{
// The angle step between the poles of a fourth-order Butterworth filter, in
// units of pi.
constexpr float kPoleStep = 0.125f;
constexpr int kWarmUpSamples = 2;
} // namespace

void cvFilter::init(float cutoff, float sampleRate, int stage)
{
    const float k = std::tan(kPi * cutoff / sampleRate);
    const float c = 2.f * k * std::cos(static_cast<float>(2 * stage + 1) * kPi * kPoleStep);
    const float k2 = k * k;
    const float g = 1.f + c + k2;
    m_b0 = k2 / g;
    m_b2 = m_b0;
    m_b1 = 2.f * k2 / g;
    m_a1 = 2.f * (k2 - 1.f) / g;
    m_a2 = (1.f - c + k2) / g;
    m_nSamples = 0;
}

float cvFilter::filter(float x)
{
    float y = x;
    if (m_nSamples >= kWarmUpSamples)
        y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    else
        ++m_nSamples;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}
