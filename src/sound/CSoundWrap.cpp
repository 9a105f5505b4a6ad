/*
 * Keeps an instance number and a play time per sample, without playing anything. Entries start at
 * -1 and no method stores another instance, so SampleStart returns -1. Init, Suspend and Resume
 * only switch the initialised flag, which the sample methods do not check.
 */
#include "sound/CSoundWrap.h"

#include <cstddef>

// m_times takes its length from m_instances, which therefore has to stay declared first; Valid
// checks indexes for both tables against that one length.
CSoundWrap::CSoundWrap(int count)
    : m_instances(static_cast<size_t>(count > 0 ? count : 0), -1), m_times(m_instances.size(), 0)
{
}

bool CSoundWrap::Init(char*)
{
    m_bInitialised = true;
    m_state[0] = 0;
    m_state[1] = 0;
    return true;
}

void CSoundWrap::Suspend()
{
    m_bInitialised = false;
}

void CSoundWrap::Resume()
{
    SetMasterVolume(m_fMasterVolume);
    m_bInitialised = true;
}

int CSoundWrap::SampleStart(int sample, bool, float, int, float)
{
    if (!Valid(sample))
        return -1;
    const int instance = m_instances[sample];
    if (Valid(instance))
        m_times[instance] = 0;
    return instance;
}

void CSoundWrap::SampleStop(int sample, int, int instance)
{
    if (instance == -1)
    {
        if (Valid(sample) && m_instances[sample] != -1)
        {
            m_instances[sample] = -1;
            m_times[sample] = 0;
        }
        return;
    }
    if (Valid(instance))
    {
        m_instances[instance] = -1;
        m_times[instance] = 0;
    }
}

void CSoundWrap::StopAllSounds(int fade)
{
    for (int i = 0; i < static_cast<int>(m_instances.size()); ++i)
        SampleStop(i, fade, -1);
}

bool CSoundWrap::SamplePlaying(int sample, int)
{
    if (Valid(sample) && m_instances[sample] != -1)
        m_instances[sample] = -1;
    return false;
}

int CSoundWrap::SampleGetTime(int entry) const
{
    return Valid(entry) ? m_times[entry] : 0;
}
