/*
 * Owns one sound's sample block and buffer ids from Init to UnInit. Init empties the object, then
 * fills or reserves buffers according to the kind flags. The constructor drops Init's result, but
 * m_nBuffers stays 0 after a refusal.
 */
#include "sound/CSoundData.h"

#include "app/AppLog.h"
#include "game/Memory.h"
#include "sound/SoundManager.h"

CSoundData::CSoundData(uint32_t flags, int resourceId, int rate, int channels, void* data, int size)
{
    Init(flags, resourceId, rate, channels, data, size);
}

CSoundData::~CSoundData()
{
    UnInit();
}

bool CSoundData::Init(uint32_t flags, int resourceId, int rate, int channels, void* data, int size)
{
    // Frees the block held so far, so data must not be that same block.
    UnInit();
    m_nFlags = flags;
    m_nResourceId = resourceId;
    m_nRate = rate;
    m_nChannels = channels;
    m_pData = data;
    m_nSize = data ? size : 0;

    // Tested first, so a kind with both bits set counts as in-memory.
    if (flags & SoundManager::KIND_IN_MEMORY)
    {
        if (!data || size < 0)
        {
            LogFailedCheck();
            return false;
        }
        alGenBuffers(1, m_buffers);
        m_nBuffers = 1;
        UploadBufferData(m_buffers[0], Format(), m_pData, m_nSize, m_nRate);
        return true;
    }
    if (flags & SoundManager::KIND_STREAMED)
    {
        if (data)
        {
            LogFailedCheck();
            return false;
        }
        m_nBuffers = (flags & SoundManager::KIND_MUSIC) ? kMusicStreamBuffers : kEffectStreamBuffers;
        alGenBuffers(m_nBuffers, m_buffers);
        return true;
    }
    LogFailedCheck();
    return false;
}

void CSoundData::UnInit()
{
    if (m_nBuffers > 0)
        alDeleteBuffers(m_nBuffers, m_buffers);
    for (ALuint& b : m_buffers)
        b = 0;
    // With the count at 0, a repeated UnInit deletes no buffers twice.
    m_nBuffers = 0;
    Dealloc(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}

void CSoundData::UploadBufferData(ALuint buffer, ALenum format, const void* data, int size, int rate)
{
    alBufferData(buffer, format, data, size, rate);
}
