// The fixed-capacity pools of the native sound path: sound data, audio sources,
// stream buffers, the WAV decoders and the two kinds of native sound. Each is
// constructed with (capacity n, preallocated m), hands out an object initialised
// with the request's arguments (null when the pool is exhausted or the object
// cannot be initialised) and takes it back with its Release, which
// un-initialises it. Destroying a pool deletes every object it made. Nothing in
// this build creates the pools: the host plays every sound.
#pragma once

#include "sound/AudioSourceLayer.h"
#include "sound/SoundObjectPool.h"

#include <cstdint>
#include <vector>

class BaseFile;
class CSoundData;
class CSoundDecoderMSADPCM;
class CSoundDecoderMSWAV;
class CSoundDecoderPCM;
class StaticSound;
class StreamingSound;
struct WavFormatHeader;
struct WavRiffHeader;

class CSoundDataPool
{
public:
    CSoundDataPool(int capacity, int preallocated);
    ~CSoundDataPool(); // out of line: the pooled types are complete only there
    // Sound data initialised as CSoundData::Init; data is owned by the pool's
    // object from here on (freed also when the request is refused).
    CSoundData* GetSoundData(uint32_t flags, int resourceId, int frequency, int channels, void* data,
                             int size);
    void ReleaseSoundData(CSoundData* data);

private:
    ObjectPool<CSoundData> m_pool;
};

// Audio-source ids, generated at once for the preallocated entries and one by
// one later; destruction stops, detaches and deletes every id.
class ALSourcesPool
{
public:
    ALSourcesPool(int capacity, int preallocated);
    ~ALSourcesPool();
    ALSourcesPool(const ALSourcesPool&) = delete;
    ALSourcesPool& operator=(const ALSourcesPool&) = delete;

    // false when every source is in use.
    bool GetSource(ALuint& source);
    // Gives back a source in use with that id; false when there is none.
    bool ReleaseSource(ALuint source);
    const PoolSlots& Slots() const { return m_slots; }

private:
    PoolSlots m_slots;
    std::vector<ALuint> m_sources;
};

// Byte buffers of one size for the stream rings.
class CSoundBuffers
{
public:
    CSoundBuffers(int capacity, int preallocated, int bufferSize);
    ~CSoundBuffers(); // out of line: the pooled types are complete only there
    uint8_t* GetBuffer();
    void ReleaseBuffer(const uint8_t* buffer);
    int GetBufferSize() const { return m_nBufferSize; }

private:
    int m_nBufferSize;
    ObjectPool<std::vector<uint8_t>> m_pool;
};

class CPcmPool
{
public:
    CPcmPool(int capacity, int preallocated);
    ~CPcmPool(); // out of line: the pooled types are complete only there
    // A decoder over the open file (not owned); null when it refuses the format.
    CSoundDecoderPCM* GetDecoder(BaseFile* file, const WavRiffHeader& riff, const WavFormatHeader& format);
    void ReleaseDecoder(CSoundDecoderPCM* decoder);

private:
    ObjectPool<CSoundDecoderPCM> m_pool;
};

class CMSAdpcmPool
{
public:
    CMSAdpcmPool(int capacity, int preallocated);
    ~CMSAdpcmPool(); // out of line: the pooled types are complete only there
    CSoundDecoderMSADPCM* GetDecoder(BaseFile* file, const WavRiffHeader& riff,
                                     const WavFormatHeader& format);
    void ReleaseDecoder(CSoundDecoderMSADPCM* decoder);

private:
    ObjectPool<CSoundDecoderMSADPCM> m_pool;
};

class CMSWavPool
{
public:
    CMSWavPool(int capacity, int preallocated);
    ~CMSWavPool(); // out of line: the pooled types are complete only there
    // A WAV decoder on the file at path; null when the file cannot be used.
    CSoundDecoderMSWAV* GetDecoder(const char* path);
    void ReleaseDecoder(CSoundDecoderMSWAV* decoder);

private:
    ObjectPool<CSoundDecoderMSWAV> m_pool;
};

class CStaticSoundsPool
{
public:
    CStaticSoundsPool(int capacity, int preallocated);
    ~CStaticSoundsPool(); // out of line: the pooled types are complete only there
    // Null without data (or data without a buffer).
    StaticSound* GetSound(CSoundData* data);
    void ReleaseSound(StaticSound* sound);

private:
    ObjectPool<StaticSound> m_pool;
};

class CStreamingPool
{
public:
    static constexpr int kBufferBytes = 32656;

    CStreamingPool(int capacity, int preallocated);
    ~CStreamingPool(); // out of line: the pooled types are complete only there
    // Null when the data is not streamed or has no decoder.
    StreamingSound* GetSound(CSoundData* data);
    void ReleaseSound(StreamingSound* sound);

private:
    ObjectPool<StreamingSound> m_pool;
};
