/*
 * Lends out reusable sound objects, audio sources and byte buffers from fixed-size pools. A
 * request takes an entry, initialises it with the caller's arguments and puts it back if that
 * fails, so a refusal uses up no capacity. A release first asks the pool whether the object is one
 * in use and un-initialises it only then, so a second release of an idle object does nothing.
 * Audio sources are plain ids, so their pool works on the slot states directly.
 */
#include "sound/SoundPools.h"

#include "game/Memory.h"
#include "sound/CSoundData.h"
#include "sound/CSoundDecoderMSADPCM.h"
#include "sound/CSoundDecoderMSWAV.h"
#include "sound/CSoundDecoderPCM.h"
#include "sound/StaticSound.h"
#include "sound/StreamingSound.h"

#include <new>

namespace
{
// A failed allocation gives null instead of throwing. ObjectPool::Take reports that as a refusal,
// and it tries again on a later request because it tests the object pointer, also for preallocated
// entries.
template <typename T> T* MakeEmpty()
{
    return new (std::nothrow) T();
}
} // namespace

CSoundDataPool::CSoundDataPool(int capacity, int preallocated)
    : m_pool(capacity, preallocated, MakeEmpty<CSoundData>)
{
}

CSoundDataPool::~CSoundDataPool() = default;

CSoundData* CSoundDataPool::GetSoundData(uint32_t flags, int resourceId, int frequency, int channels,
                                         void* data, int size)
{
    CSoundData* d = m_pool.Take();
    if (!d)
    {
        Dealloc(data); // owned from the call on, and nothing can hold it
        return nullptr;
    }
    if (!d->Init(flags, resourceId, frequency, channels, data, size))
    {
        // UnInit runs before the entry goes back, so the next taker finds no remains of the failed
        // attempt.
        d->UnInit();
        m_pool.Give(d);
        return nullptr;
    }
    return d;
}

void CSoundDataPool::ReleaseSoundData(CSoundData* data)
{
    // Give is the ownership test: a pointer from elsewhere, or one already released, yields false
    // and is not touched.
    if (data && m_pool.Give(data))
        data->UnInit();
}

ALSourcesPool::ALSourcesPool(int capacity, int preallocated)
    : m_slots(capacity, preallocated), m_sources(static_cast<size_t>(m_slots.Capacity()), 0)
{
    // Fills the first ids of m_sources in one call; the others stay 0 until GetSource creates
    // them.
    if (m_slots.Preallocated() > 0)
        alGenSources(m_slots.Preallocated(), m_sources.data());
}

ALSourcesPool::~ALSourcesPool()
{
    for (int i = 0; i < m_slots.Capacity(); ++i)
    {
        // An entry without a generated id has nothing to delete; free entries do have one and are
        // deleted like those in use.
        if (m_slots.State(i) == PoolSlots::kNotCreated)
            continue;
        // The order matters: OpenAL refuses to change the buffer of a source that is playing or
        // paused, so it is stopped before the detach.
        alSourceStop(m_sources[i]);
        alSourcei(m_sources[i], AL_BUFFER, AL_NONE);
        alDeleteSources(1, &m_sources[i]);
    }
}

bool ALSourcesPool::GetSource(ALuint& source)
{
    bool mustCreate = false;
    const int i = m_slots.Take(mustCreate);
    if (i < 0)
        return false;
    // An id is generated once per entry. After a release the state is free, not "not created", so
    // the same id is handed out again.
    if (mustCreate)
        alGenSources(1, &m_sources[i]);
    source = m_sources[i];
    return true;
}

bool ALSourcesPool::ReleaseSource(ALuint source)
{
    for (int i = 0; i <= m_slots.HighestUsed(); ++i)
    {
        if (m_slots.InUse(i) && m_sources[i] == source)
        {
            // Only the slot state changes; the source is neither stopped nor detached here.
            m_slots.Give(i);
            return true;
        }
    }
    return false;
}

// m_nBufferSize is declared before m_pool and so is set first; the pool's constructor already runs
// the factory, which holds a copy of that size.
CSoundBuffers::CSoundBuffers(int capacity, int preallocated, int bufferSize)
    : m_nBufferSize(bufferSize > 0 ? bufferSize : 0),
      m_pool(capacity, preallocated,
             [size = m_nBufferSize]()
             { return new (std::nothrow) std::vector<uint8_t>(static_cast<size_t>(size)); })
{
}

CSoundBuffers::~CSoundBuffers() = default;

uint8_t* CSoundBuffers::GetBuffer()
{
    std::vector<uint8_t>* b = m_pool.Take();
    return b ? b->data() : nullptr;
}

void CSoundBuffers::ReleaseBuffer(const uint8_t* buffer)
{
    // The address identifies the buffer because the pooled vectors are not resized while in the
    // pool, so data() stays the same.
    if (buffer)
        m_pool.GiveMatching([buffer](const std::vector<uint8_t>& b) { return b.data() == buffer; });
}

CPcmPool::CPcmPool(int capacity, int preallocated)
    : m_pool(capacity, preallocated, MakeEmpty<CSoundDecoderPCM>)
{
}

CPcmPool::~CPcmPool() = default;

CSoundDecoderPCM* CPcmPool::GetDecoder(BaseFile* file, const WavRiffHeader& riff,
                                       const WavFormatHeader& format)
{
    CSoundDecoderPCM* d = m_pool.Take();
    // An exhausted pool skips Init and falls through to return the null d.
    if (d && !d->Init(file, riff, format))
    {
        m_pool.Give(d);
        return nullptr;
    }
    return d;
}

void CPcmPool::ReleaseDecoder(CSoundDecoderPCM* decoder)
{
    if (decoder && m_pool.Give(decoder))
        decoder->UnInit();
}

CMSAdpcmPool::CMSAdpcmPool(int capacity, int preallocated)
    : m_pool(capacity, preallocated, MakeEmpty<CSoundDecoderMSADPCM>)
{
}

CMSAdpcmPool::~CMSAdpcmPool() = default;

CSoundDecoderMSADPCM* CMSAdpcmPool::GetDecoder(BaseFile* file, const WavRiffHeader& riff,
                                               const WavFormatHeader& format)
{
    CSoundDecoderMSADPCM* d = m_pool.Take();
    if (d && !d->Init(file, riff, format))
    {
        m_pool.Give(d);
        return nullptr;
    }
    return d;
}

void CMSAdpcmPool::ReleaseDecoder(CSoundDecoderMSADPCM* decoder)
{
    if (decoder && m_pool.Give(decoder))
        decoder->UnInit();
}

CMSWavPool::CMSWavPool(int capacity, int preallocated)
    : m_pool(capacity, preallocated, MakeEmpty<CSoundDecoderMSWAV>)
{
}

CMSWavPool::~CMSWavPool() = default;

CSoundDecoderMSWAV* CMSWavPool::GetDecoder(const char* path)
{
    CSoundDecoderMSWAV* d = m_pool.Take();
    if (d && !d->Init(path))
    {
        d->UnInit();
        m_pool.Give(d);
        return nullptr;
    }
    return d;
}

void CMSWavPool::ReleaseDecoder(CSoundDecoderMSWAV* decoder)
{
    if (decoder && m_pool.Give(decoder))
        decoder->UnInit();
}

CStaticSoundsPool::CStaticSoundsPool(int capacity, int preallocated)
    : m_pool(capacity, preallocated, MakeEmpty<StaticSound>)
{
}

CStaticSoundsPool::~CStaticSoundsPool() = default;

StaticSound* CStaticSoundsPool::GetSound(CSoundData* data)
{
    // Refused before Take, so missing data occupies no entry.
    if (!data)
        return nullptr;
    StaticSound* s = m_pool.Take();
    if (s && !s->Init(data))
    {
        s->UnInit();
        m_pool.Give(s);
        return nullptr;
    }
    return s;
}

void CStaticSoundsPool::ReleaseSound(StaticSound* sound)
{
    if (sound && m_pool.Give(sound))
        sound->UnInit();
}

// A StreamingSound allocates private buffers in its constructor when no buffer pool is set.
// StreamingSound::InitStaticParameters must therefore come before this constructor if preallocated
// sounds are to do without them.
CStreamingPool::CStreamingPool(int capacity, int preallocated)
    : m_pool(capacity, preallocated, []() { return new (std::nothrow) StreamingSound(kBufferBytes); })
{
}

CStreamingPool::~CStreamingPool() = default;

StreamingSound* CStreamingPool::GetSound(CSoundData* data)
{
    if (!data)
        return nullptr;
    StreamingSound* s = m_pool.Take();
    if (s && !s->Init(data))
    {
        s->UnInit();
        m_pool.Give(s);
        return nullptr;
    }
    return s;
}

void CStreamingPool::ReleaseSound(StreamingSound* sound)
{
    if (sound && m_pool.Give(sound))
        sound->UnInit();
}
