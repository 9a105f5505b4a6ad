#include "sound/SoundFade.h"
#include "Lib3D/MathConstants.h"

#include <cmath>
#include <new>

float* SoundFade::s_pFadeGains = nullptr;
int SoundFade::s_nbFadeFrames = 0;

namespace
{
} // namespace

void SoundFade::InitFadeGains(int n)
{
    Clean();
    if (n < 0)
        n = 0;
    s_pFadeGains = new (std::nothrow) float[static_cast<size_t>(n) + 2];
    if (!s_pFadeGains)
        return;
    s_nbFadeFrames = n;
    for (int i = 0; i < n + 2; ++i)
        s_pFadeGains[i] =
            static_cast<float>((std::sin(-kPiDouble / 2 + i * kPiDouble / (n + 1)) + 1.0) / 2.0);
}

void SoundFade::Clean()
{
    delete[] s_pFadeGains;
    s_pFadeGains = nullptr;
    s_nbFadeFrames = 0;
}

float SoundFade::Gain(int i)
{
    if (!s_pFadeGains || i < 0 || i > s_nbFadeFrames + 1)
        return 1.f;
    return s_pFadeGains[i];
}

void SoundFade::StartFade(int state)
{
    if (m_nRemaining > 0)
        return;
    m_nState = state;
    if (state == FADE_IN)
        m_fGain = Gain(1);
    else if (state == FADE_OUT)
        m_fGain = Gain(s_nbFadeFrames);
    m_nRemaining = s_nbFadeFrames;
}

void SoundFade::Update()
{
    --m_nRemaining;
    if (m_nRemaining < 0)
    {
        m_nState = FADE_NONE;
        m_nRemaining = 0;
        return;
    }
    if (m_nState == FADE_IN)
        m_fGain = Gain(s_nbFadeFrames - m_nRemaining + 1);
    else if (m_nState == FADE_OUT)
        m_fGain = Gain(m_nRemaining);
}

void SoundFade::ResetSoundFade()
{
    m_fGain = 0.f;
    m_nRemaining = 0;
    m_nState = FADE_NONE;
}
