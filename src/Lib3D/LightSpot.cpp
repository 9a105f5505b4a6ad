#include "Lib3D/LightSpot.h"

#include "Lib3D/MathConstants.h"
#include "game/BaseFile.h"

#include <GLES/gl.h>

#include <cmath>

namespace
{
constexpr float kMaxConeCutoff = 90.f; // widest cone GL accepts
constexpr float kNoCone = 180.f;
constexpr float kRefBrightness = 0.9f; // brightness at the reference distance
constexpr float kDegenerate = 1e-6f;   // 1 - cos(cut-off) or distance too small to divide by
constexpr float kNoColour[4] = {0.f, 0.f, 0.f, 1.f};
} // namespace

int LightSpot::load(BaseFile* file)
{
    const int base = LightOmni::load(file);
    if (base != kLoadOk)
        return base;
    float v[10];
    for (float& f : v)
        f = file->readFloat();
    if (file->HasShortRead())
        return kLoadShortRead;
    setDir(v[0], v[1], v[2]);
    setCutoff(v[3]);
    setAttenA(v[4], v[5], v[6]);
    setAttenD(v[7], v[8], v[9]);
    return kLoadOk;
}

float LightSpot::GLCutoff(float degrees)
{
    if (degrees >= kNoCone)
        return kNoCone;
    if (!(degrees >= 0.f)) // also NaN
        return 0.f;
    return degrees > kMaxConeCutoff ? kMaxConeCutoff : degrees;
}

void LightSpot::Enable(int index, Matrix* view, Matrix* /*normal*/)
{
    if (!IsGLLightIndex(index))
        return;
    const GLenum light = static_cast<GLenum>(GL_LIGHT0 + index);
    const float position[4] = {m_pos[0], m_pos[1], m_pos[2], m_fIntensity};
    SendPlacement(light, position, m_dir, view);
    glLightf(light, GL_SPOT_CUTOFF, GLCutoff(m_fCutoff));
    glLightf(light, GL_SPOT_EXPONENT, 0.f);

    float atten[3];
    bool any = false;
    for (int i = 0; i < 3; ++i)
    {
        atten[i] = m_attenD[i] > 0.f ? m_attenD[i] : 0.f; // GL refuses negative terms; NaN as 0
        any = any || atten[i] > 0.f;
    }
    if (!any)
        atten[0] = 1.f;
    glLightf(light, GL_CONSTANT_ATTENUATION, atten[0]);
    glLightf(light, GL_LINEAR_ATTENUATION, atten[1]);
    glLightf(light, GL_QUADRATIC_ATTENUATION, atten[2]);

    glLightfv(light, GL_SPECULAR, kNoColour);
    glLightfv(light, GL_AMBIENT, kNoColour);
    float diffuse[4];
    ColorToGL(diffuse);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glEnable(light);
}

void LightSpot::setDir(float x, float y, float z)
{
    m_dir[0] = x;
    m_dir[1] = y;
    m_dir[2] = z;
}

void LightSpot::setAttenA(float a0, float a1, float a2)
{
    m_attenA[0] = a0;
    m_attenA[1] = a1;
    m_attenA[2] = a2;
}

void LightSpot::setAttenD(float k0, float k1, float k2)
{
    m_attenD[0] = k0;
    m_attenD[1] = k1;
    m_attenD[2] = k2;
}

void LightSpot::setAttenA(int spotFunction)
{
    const float c = std::cos(m_fCutoff * kPi / 180.f);
    const float d = 1.f - c;
    const float d2 = d * d;
    if (spotFunction > kSpotFlat && spotFunction <= kSpotRing2 && d < kDegenerate)
    {
        // A cone of no width: every cosine function degenerates to a division
        // by zero, so the attenuation is switched off instead.
        setAttenA(1.f, 0.f, 0.f);
        return;
    }
    switch (spotFunction)
    {
    case kSpotOff:
        setAttenA(1.f, 0.f, 0.f);
        break;
    case kSpotFlat:
        setAttenA(-1000.f * c, 1000.f, 0.f);
        break;
    case kSpotCos:
        setAttenA(-c / d, 1.f / d, 0.f);
        break;
    case kSpotCos2:
        setAttenA(0.f, -c / d, 1.f / d);
        break;
    case kSpotSharp:
        setAttenA((c - 2.f) * c / d2, 2.f / d2, -1.f / d2);
        break;
    case kSpotRing1:
        setAttenA(-4.f * c / d2, 4.f * (c + 1.f) / d2, -4.f / d2);
        break;
    case kSpotRing2:
        setAttenA(1.f - 2.f * c * c / d2, 4.f * c / d2, -2.f / d2);
        break;
    default:
        setAttenA(0.f, 0.f, 0.f);
        break;
    }
}

void LightSpot::setAttenD(int distFunction, float refDistance)
{
    const float r = refDistance;
    const float b = kRefBrightness;
    if (distFunction > kDistOff && distFunction <= kDistSteep && !(r >= kDegenerate))
    {
        setAttenD(1.f, 0.f, 0.f); // no usable reference distance: no attenuation
        return;
    }
    switch (distFunction)
    {
    case kDistOff:
        setAttenD(1.f, 0.f, 0.f);
        break;
    case kDistGentle:
        setAttenD(1.f, (1.f - b) / (b * r), 0.f);
        break;
    case kDistMedium:
        setAttenD(1.f, 0.5f * (1.f - b) / (b * r), 0.5f * (1.f - b) / (b * r * r));
        break;
    case kDistSteep:
        setAttenD(1.f, 0.f, (1.f - b) / (b * r * r));
        break;
    default:
        break;
    }
}
