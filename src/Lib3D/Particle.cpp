#include "Lib3D/Particle.h"

#include "Lib3D/MathConstants.h"
#include "Lib3D/ParticleParameters.h"
#include "Lib3D/ParticleRandom.h"
#include "Lib3D/ParticleRenderGroup.h"

#include <cmath>
#include <cstdint>

namespace
{

using P = ParticleParameters;

constexpr int kFullCircle = 360; // degrees
constexpr int kHalfCircle = 180;
constexpr int kRightAngle = 90;

// Alpha and colour channels are bytes on screen; the record's values are
// clamped to 0..255 before any arithmetic so that no product can overflow.
int Channel(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

uint8_t ChannelByte(int v)
{
    return static_cast<uint8_t>(Channel(v));
}

} // namespace

void Particle::Create(const Vector3d& p, ParticleEmitter* emitter, const ParticleParameters* params)
{
    const ParticleParameters& prm = *params;
    m_pEmitter = emitter;
    m_pParams = params;
    m_bAlive = true;
    m_fStreamDist = 0.f;
    m_drift = Vector3d(0.f, 0.f, 0.f);

    const double radius = prm[P::kSpawnRadius];
    m_spawn.x = p.x + static_cast<float>(ParticleUniform(-radius, radius));
    m_spawn.y = p.y + static_cast<float>(ParticleUniform(-radius, radius));
    m_spawn.z = p.z;
    if (prm[P::kZJitter] != 0)
        m_spawn.z += static_cast<float>(ParticleUniform(-radius, radius));
    m_pos = m_spawn;

    m_fSpeed = static_cast<float>(ParticleUniform(prm[P::kSpeedMin], prm[P::kSpeedMax]));
    m_nLife = ParticleUniformInt(prm[P::kLifeMin], prm[P::kLifeMax]);
    m_nMidAlpha = Channel(ParticleUniformInt(prm[P::kAlphaMidMin], prm[P::kAlphaMidMax]));
    m_nAge = 0;
    m_nTextureId = prm[P::kTextureId];
    for (int c = 0; c < 3; ++c)
    {
        m_color[c] = Channel(prm[P::kColorBirth + c]);
        m_midColor[c] = Channel(ParticleUniformInt(prm[P::kColorMidMin + c], prm[P::kColorMidMax + c]));
        m_offset[c] = prm[P::kOffset + c];
    }

    // Sums in double and int64: the record's degrees may be any s32.
    const double heading =
        ParticleUniform(0.0, prm[P::kHeadingSpread]) + static_cast<double>(prm[P::kHeading]) + kFullCircle;
    m_nHeading = static_cast<int>(static_cast<int64_t>(heading) % kFullCircle);
    const double pitch =
        ParticleUniform(0.0, prm[P::kPitchSpread]) + static_cast<double>(prm[P::kPitch]) + kFullCircle;
    m_fPitch = static_cast<float>(std::fmod(pitch, static_cast<double>(kFullCircle)));
    UpdateTrig();

    m_fBirthSize = static_cast<float>(ParticleUniform(prm[P::kSizeBirthMin], prm[P::kSizeBirthMax]));
    m_fEndSize = static_cast<float>(ParticleUniform(prm[P::kSizeEndMin], prm[P::kSizeEndMax]));
    m_fSize = m_fBirthSize;
    m_nAlpha = Channel(prm[P::kAlphaBirth]);
    const double spread = prm[P::kRotationSpread];
    m_fRotation = static_cast<float>(ParticleUniform(-spread, spread));

    if (prm[P::kTurnTarget] >= 0)
    {
        const int durationMax = prm[P::kTurnDurationMax];
        m_nTurnDuration = ParticleUniformInt(durationMax / 2, durationMax);
        m_nTurnStart = ParticleUniformInt(1, prm[P::kTurnStartMax]);
        const double angle = static_cast<double>(prm[P::kTurnTarget]) + kRightAngle - m_fPitch + kFullCircle;
        int64_t whole = static_cast<int64_t>(angle); // positive: the target is >= 0, the pitch < 360
        whole %= kFullCircle;
        if (whole > kHalfCircle)
            whole = -(kFullCircle - whole);
        m_nTurnRate = m_nTurnDuration != 0 ? static_cast<int>(whole / m_nTurnDuration) : 0;
    }
    else
    {
        m_nTurnRate = 0;
        m_nTurnDuration = 0;
        m_nTurnStart = 0;
    }
    m_fStreamStep = prm.StreamStep();
}

void Particle::UpdateTrig()
{
    const float h = static_cast<float>(m_nHeading) * kDegToRad;
    const float p = m_fPitch * kDegToRad;
    m_fSinHeading = std::sin(h);
    m_fCosHeading = std::cos(h);
    m_fSinPitch = std::sin(p);
    m_fCosPitch = std::cos(p);
}

void Particle::Advance(bool paused, const Matrix& cameraRotation, ParticleRenderGroup* out)
{
    if (!paused)
    {
        const int64_t age = static_cast<int64_t>(m_nAge) + kAgeStep;
        if (age > m_nLife)
        {
            m_bAlive = false;
            return;
        }
        m_nAge = static_cast<int>(age);
        if (m_nTurnStart < m_nAge &&
            static_cast<int64_t>(m_nAge) < static_cast<int64_t>(m_nTurnStart) + m_nTurnDuration)
        {
            m_fPitch += static_cast<float>(m_nTurnRate);
            UpdateTrig();
        }
        m_pos.x += m_fSpeed * m_fCosPitch * m_fCosHeading;
        m_pos.y += m_fSpeed * m_fCosPitch * m_fSinHeading;
        m_pos.z += m_fSpeed * m_fSinPitch;
        UpdateAlpha();
        UpdateColor();
        const float birth = m_fBirthSize, end = m_fEndSize;
        if (birth != end)
            m_fSize = birth + (end - birth) * static_cast<float>(m_nAge) / static_cast<float>(m_nLife);
    }
    WriteQuad(cameraRotation, out);
}

// Integer arithmetic truncating toward zero. The age is at most the life here
// and the life at least one step (a shorter one dies first), so only the
// stretch after the mid time can have no length: at age == life == mid time
// the particle holds its mid alpha.
void Particle::UpdateAlpha()
{
    const ParticleParameters& prm = *m_pParams;
    const int64_t birth = Channel(prm[P::kAlphaBirth]);
    const int64_t end = Channel(prm[P::kAlphaEnd]);
    const int64_t mid = m_nMidAlpha;
    const int64_t midTime = prm[P::kAlphaMidTime];
    const int64_t age = m_nAge, life = m_nLife;
    if (midTime == 0)
    {
        if (birth != end)
            m_nAlpha = static_cast<int>(birth + (end - birth) * age / life);
    }
    else if (age < midTime)
        m_nAlpha = static_cast<int>(birth + age * (mid - birth) / midTime);
    else if (life > midTime)
        m_nAlpha = static_cast<int>(mid + (end - mid) * (age - midTime) / (life - midTime));
    else
        m_nAlpha = static_cast<int>(mid);
}

// In floats, stored as integers; the same rule as the alpha for a life that
// ends at the mid time.
void Particle::UpdateColor()
{
    const ParticleParameters& prm = *m_pParams;
    const int t = prm[P::kColorMidTime];
    const float age = static_cast<float>(m_nAge);
    const float life = static_cast<float>(m_nLife);
    for (int c = 0; c < 3; ++c)
    {
        const float birth = static_cast<float>(Channel(prm[P::kColorBirth + c]));
        const float end = static_cast<float>(Channel(prm[P::kColorEnd + c]));
        const float mid = static_cast<float>(m_midColor[c]);
        float v;
        if (t > 0)
        {
            const float ft = static_cast<float>(t);
            if (m_nAge < t)
                v = birth + age * (mid - birth) / ft;
            else if (m_nLife > t)
                v = mid + (age - ft) * (end - mid) / (life - ft);
            else
                v = mid;
        }
        else if (t == 0 && end != birth)
            v = birth + age * (end - birth) / life;
        else
            continue;
        m_color[c] = static_cast<int>(v);
    }
}

void Particle::WriteQuad(const Matrix& cameraRotation, ParticleRenderGroup* out)
{
    if (!out)
        return;
    const bool align = m_pParams && (*m_pParams)[P::kAlign] != 0;
    const float a = align ? m_fRotation + (kRightAngle - m_fPitch) : m_fRotation;
    m_billboard = cameraRotation;
    m_billboard.RotateX(kHalfPi);
    m_billboard.RotateY(a * kDegToRad);

    const Vector3d centre(m_pos.x + static_cast<float>(m_offset[0]) + m_drift.x,
                          m_pos.y + static_cast<float>(m_offset[1]) + m_drift.y,
                          m_pos.z + static_cast<float>(m_offset[2]) + m_drift.z);
    const float s = m_fSize;
    const float local[4][3] = {{s, 0.f, -s}, {s, 0.f, s}, {-s, 0.f, s}, {-s, 0.f, -s}}; // A, B, C, D
    static constexpr float kUV[4][2] = {{1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}};
    static constexpr int kOrder[ParticleRenderGroup::kVertsPerQuad] = {0, 1, 2, 3, 0, 2};
    float corners[4][3];
    for (int k = 0; k < 4; ++k)
    {
        m_billboard.RotateVector(local[k], corners[k]);
        corners[k][0] += centre.x;
        corners[k][1] += centre.y;
        corners[k][2] += centre.z;
    }
    const uint8_t rgba[4] = {ChannelByte(m_color[0]), ChannelByte(m_color[1]), ChannelByte(m_color[2]),
                             ChannelByte(m_nAlpha)};
    ParticleVertex verts[ParticleRenderGroup::kVertsPerQuad];
    for (int v = 0; v < ParticleRenderGroup::kVertsPerQuad; ++v)
    {
        const int k = kOrder[v];
        for (int i = 0; i < 3; ++i)
            verts[v].pos[i] = corners[k][i];
        verts[v].uv[0] = kUV[k][0];
        verts[v].uv[1] = kUV[k][1];
        for (int i = 0; i < 4; ++i)
            verts[v].rgba[i] = rgba[i];
    }
    out->AppendQuad(verts);
}
