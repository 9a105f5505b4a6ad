// The samples of one sound in audio-layer buffers: one buffer holding all of an
// in-memory sound, or the ring of buffers a streamed sound is queued through.
// Nothing in this build makes sound data (the host plays every sound); it is the
// native half of the sound instances for a build with a working audio layer.
#pragma once

#include "sound/AudioSourceLayer.h"

#include <cstdint>

class CSoundData
{
public:
    static constexpr int kMaxBuffers = 12;
    static constexpr int kMusicStreamBuffers = 12;
    static constexpr int kEffectStreamBuffers = 4;

    CSoundData() = default; // empty, for the pool; Init binds it
    // As Init.
    CSoundData(uint32_t flags, int resourceId, int rate, int channels, void* data, int size);
    virtual ~CSoundData(); // UnInit
    CSoundData(const CSoundData&) = delete;
    CSoundData& operator=(const CSoundData&) = delete;

    // flags are the sound table's kind. An in-memory sound (kind bit 0x1) gets
    // one buffer with the data uploaded (16-bit mono for 1 channel, else
    // stereo); a streamed sound (bit 0x2) gets 12 buffers for music, 4
    // otherwise. data (from Alloc) is owned from here on and freed by UnInit,
    // also when refused. false, with a failed check logged and no buffers, when
    // an in-memory sound has no data, a streamed one has data, or the kind is
    // neither.
    bool Init(uint32_t flags, int resourceId, int rate, int channels, void* data, int size);
    // Deletes the buffers and frees the data; the object is empty again.
    void UnInit();

    // The audio layer's 16-bit format for this data's channels.
    ALenum Format() const { return m_nChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }
    static void UploadBufferData(ALuint buffer, ALenum format, const void* data, int size, int rate);

    uint32_t m_nFlags = 0;
    int m_nResourceId = -1;  // the sound id; its file path comes from SoundManager::GetAudioFilename
    int m_nRate = 0;         // Hz
    int m_nChannels = 0;     // 1 mono, anything else stereo
    void* m_pData = nullptr; // owned (Dealloc)
    int m_nSize = 0;         // bytes
    ALuint m_buffers[kMaxBuffers] = {};
    int m_nBuffers = 0; // buffer ids in use
};
