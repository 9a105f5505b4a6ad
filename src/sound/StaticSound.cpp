/*
 * Plays in-memory data by attaching its first buffer to the source; the data constructor and Init
 * both do so, but only Init reports failure.
 */
#include "sound/StaticSound.h"

#include "app/AppLog.h"
#include "sound/CSoundData.h"

StaticSound::StaticSound(CSoundData* data) : CSound(data)
{
    AttachBuffer();
}

bool StaticSound::Init(CSoundData* data)
{
    // Must come first: AttachBuffer reads m_pSoundData.
    CSound::Init(data);
    return AttachBuffer();
}

bool StaticSound::AttachBuffer()
{
    if (!m_pSoundData || m_pSoundData->m_nBuffers < 1)
    {
        LogFailedCheck();
        return false;
    }
    alSourcei(m_nSourceId, AL_BUFFER, static_cast<ALint>(m_pSoundData->m_buffers[0]));
    return true;
}

void StaticSound::Stop(int fadeOutMs)
{
    CSound::Stop(fadeOutMs);
}
