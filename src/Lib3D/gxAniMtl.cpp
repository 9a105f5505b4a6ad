/*
 * Loads a material record, evaluates its animated values at a time and applies them to the render
 * core. load stores the channel numbers, eval turns them into an alpha byte and texture offsets,
 * Set sends those to g_pLib3D, and ResetTextureMatrix undoes the texture part after drawing. The
 * values sit in the material itself, so eval has to run with the current animation before Set.
 */
#include "Lib3D/gxAniMtl.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/gxAnimation.h"
#include "game/BaseFile.h"

namespace
{

// (unsigned)(clamp(v, 0, 1) x 255); NaN counts as 0.
uint8_t AlphaByte(float v)
{
    // The negated test also catches NaN, which must not reach the integer conversion below.
    if (!(v > 0.f))
        return 0;
    if (v > 1.f)
        v = 1.f;
    // Truncates instead of rounding: 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>(static_cast<unsigned>(v * 255.f));
}

int16_t ReadChannel(BaseFile* file, int& channels)
{
    // The cast keeps the sign, so a stored 0xFFFF becomes -1, and -1 + 1 = 0 does not raise a
    // count of 0 or more. Index 5 raises a count of 3 to 6.
    const int16_t ch = static_cast<int16_t>(file->readShort());
    if (ch + 1 > channels)
        channels = ch + 1;
    return ch;
}

} // namespace

gxAniMtl::gxAniMtl()
    : m_color{255, 255, 255, 255}, m_color2{255, 255, 255, 255}, m_nPreset(-1), m_nAlphaChannel(-1),
      m_nFlags(0), m_nUChannel{-1, -1}, m_nVChannel{-1, -1}, m_fOffsetU{0.f, 0.f}, m_fOffsetV{0.f, 0.f}
{
}

int gxAniMtl::load(BaseFile* file, int& channels)
{
    file->ClearShortRead();
    m_nFlags = static_cast<int16_t>(file->readShort());
    const int preset = static_cast<int16_t>(file->readShort());
    const ShaderMgr* presets = g_pLib3D ? g_pLib3D->m_pShaderMgr : nullptr;
    m_nPreset = static_cast<int16_t>(presets ? presets->ValidateShader(preset) : 0);
    m_color.a = AlphaByte(file->readFloat());
    // A negative flags value has bits set too, but no channels are read for it.
    if (m_nFlags > 0)
    {
        if (m_nFlags & kHasAlphaChannel)
            m_nAlphaChannel = ReadChannel(file, channels);
        if (m_nFlags & kHasUChannels)
        {
            for (int s = 0; s < kStages; ++s)
                m_nUChannel[s] = ReadChannel(file, channels);
        }
        if (m_nFlags & kHasVChannels)
        {
            for (int s = 0; s < kStages; ++s)
                m_nVChannel[s] = ReadChannel(file, channels);
        }
    }
    return file->HasShortRead() ? -1 : 0;
}

void gxAniMtl::eval(gxAnimation& animation, float t)
{
    if (m_nAlphaChannel >= 0)
    {
        float alpha = 0.f;
        animation.EvalTranslation(m_nAlphaChannel, t, &alpha, 1);
        m_color.a = AlphaByte(alpha);
    }
    for (int s = 0; s < kStages; ++s)
    {
        // Cleared first, so an axis without a channel stays at 0.
        m_fOffsetU[s] = 0.f;
        m_fOffsetV[s] = 0.f;
        if (m_nUChannel[s] >= 0)
            animation.EvalTranslation(m_nUChannel[s], t, &m_fOffsetU[s], 1);
        if (m_nVChannel[s] >= 0)
            animation.EvalTranslation(m_nVChannel[s], t, &m_fOffsetV[s], 1);
    }
}

void gxAniMtl::Set()
{
    Lib3D* core = g_pLib3D;
    if (!core)
        return;
    if (core->m_pShaderMgr)
        core->m_pShaderMgr->SetShader(core->m_nForcedShader >= 0 ? core->m_nForcedShader : m_nPreset);
    if (m_nAlphaChannel != 0)
        core->SetMtlClr(0, m_color);
    for (int s = 0; s < kStages; ++s)
    {
        if (HasStageOffset(s))
            core->TranslateTexMatrix(m_fOffsetU[s], m_fOffsetV[s], 0.f, s);
    }
}

void gxAniMtl::ResetTextureMatrix()
{
    Lib3D* core = g_pLib3D;
    if (!core)
        return;
    for (int s = 0; s < kStages; ++s)
    {
        // Tests the same offsets as Set, so eval must not run between the two calls, or a
        // translated stage could be missed.
        if (HasStageOffset(s))
            core->RestoreTexMatrix(s);
    }
}
