/*
 * Plays long sounds by decoding them in small steps into a ring of buffers that are queued on the
 * source one after another. Init chooses the decoder and collects the buffers, Play rewinds and
 * fills the whole ring, and repeated Update calls decode ahead, refill finished buffers and
 * restart a source that ran dry. UnInit returns pooled buffers and decoder. The two pool pointers
 * are shared by all instances and not owned.
 */
#include "sound/StreamingSound.h"

#include "app/AppLog.h"
#include "sound/CSoundData.h"
#include "sound/CSoundDecoderADPCM.h"
#include "sound/CSoundDecoderMSWAV.h"
#include "sound/SoundManager.h"
#include "sound/SoundPools.h"

#include <new>

CSoundBuffers* StreamingSound::s_pBuffersPool = nullptr;
CMSWavPool* StreamingSound::s_pMsWavPool = nullptr;

namespace
{
constexpr int kPathBytes = 1024;
} // namespace

StreamingSound::StreamingSound(int bufferSize) : m_nBufferSize(bufferSize > 0 ? bufferSize : 0)
{
    // Without a buffer pool the sound gets private buffers for the largest count. The ring is
    // emptied again because Init fills it to the count its data asks for.
    if (!s_pBuffersPool)
        AllocateOwnBuffers(CSoundData::kMaxBuffers, m_nBufferSize);
    m_ring.clear();
}

StreamingSound::StreamingSound(CSoundData* data) : CSound(data)
{
    if (!data)
        return;
    char path[kPathBytes];
    SoundManager::GetAudioFilename(data->m_nResourceId, path, sizeof(path));
    m_pDecoder = new (std::nothrow) CSoundDecoderMSWAV(path);
    m_decoderKind = m_pDecoder ? DecoderKind::OwnWav : DecoderKind::None;
    if (!m_pDecoder)
        return;
    m_nSamplesPerDecode = m_pDecoder->GetNumSamplesPerDecode(data->m_nRate / kDecodesPerSecond);
    // Room for kDecodesPerBuffer full decodes, so a buffer built here is filled by whole steps.
    const int bytes = m_nSamplesPerDecode * Channels() * kBytesPerValue * kDecodesPerBuffer;
    AllocateOwnBuffers(data->m_nBuffers, bytes > 0 ? bytes : 0);
}

StreamingSound::~StreamingSound()
{
    // Only decoders made with new here are deleted; a pooled one belongs to its pool, and UnInit
    // is what hands it back.
    if (m_decoderKind == DecoderKind::RawAdpcm || m_decoderKind == DecoderKind::OwnWav)
        delete m_pDecoder;
    m_pDecoder = nullptr;
}

// Either pool may be null: without buffersPool sounds use private buffers, without wavPool Init
// fails for KIND_WAV data. Sounds release into whichever pools are set at that time, so keep them
// unchanged while sounds hold pooled objects.
void StreamingSound::InitStaticParameters(CSoundBuffers* buffersPool, CMSWavPool* wavPool)
{
    s_pBuffersPool = buffersPool;
    s_pMsWavPool = wavPool;
}

void StreamingSound::AllocateOwnBuffers(int count, int size)
{
    m_ownBuffers.assign(static_cast<size_t>(count > 0 ? count : 0),
                        std::vector<uint8_t>(static_cast<size_t>(size)));
    // Reassigning m_ownBuffers invalidates the old addresses, so the ring is rebuilt from the new
    // ones.
    m_ring.clear();
    for (std::vector<uint8_t>& b : m_ownBuffers)
        m_ring.push_back(b.data());
    m_nBufferSize = size;
}

int StreamingSound::Channels() const
{
    const int decoderChannels = m_pDecoder ? m_pDecoder->GetChannel() : -1;
    // A decoder answer other than 1 or 2 is ignored in favour of the sound data; only a stated 1
    // there means mono, and without data the result is 2.
    if (decoderChannels == 1 || decoderChannels == 2)
        return decoderChannels;
    return m_pSoundData && m_pSoundData->m_nChannels == 1 ? 1 : 2;
}

// A sound that holds pool buffers needs UnInit before the next Init, since clearing the ring
// forgets them. After a failure the base part is already bound, which is why
// CStreamingPool::GetSound calls UnInit then.
bool StreamingSound::Init(CSoundData* data)
{
    if (!data || !(data->m_nFlags & SoundManager::KIND_STREAMED))
    {
        LogFailedCheck();
        return false;
    }
    CSound::Init(data);
    // Drops a decoder left from an earlier Init and leaves m_pDecoder null, which the unknown-kind
    // branch below relies on to fail.
    ReleaseDecoder();

    char path[kPathBytes];
    SoundManager::GetAudioFilename(data->m_nResourceId, path, sizeof(path));
    if (data->m_nFlags & SoundManager::KIND_SWAV)
    {
        m_pDecoder = new (std::nothrow) CSoundDecoderADPCM(path);
        m_decoderKind = DecoderKind::RawAdpcm;
    }
    else if (data->m_nFlags & SoundManager::KIND_WAV)
    {
        m_pDecoder = s_pMsWavPool ? s_pMsWavPool->GetDecoder(path) : nullptr;
        m_decoderKind = DecoderKind::PooledWav;
    }
    else
    {
        LogFailedCheck();
    }
    if (!m_pDecoder)
    {
        m_decoderKind = DecoderKind::None;
        return false;
    }
    m_nSamplesPerDecode = m_pDecoder->GetNumSamplesPerDecode(data->m_nRate / kDecodesPerSecond);
    m_nDecodesPerBuffer = kDecodesPerBuffer;

    const int count = data->m_nBuffers;
    m_ring.clear();
    if (s_pBuffersPool)
    {
        m_bPoolBuffers = true;
        m_nBufferSize = s_pBuffersPool->GetBufferSize();
        for (int i = 0; i < count; ++i)
        {
            uint8_t* b = s_pBuffersPool->GetBuffer();
            // A shortage is not fatal: the sound goes on with a shorter ring, and Init still
            // returns true.
            if (!b)
            {
                LogFailedCheck();
                break;
            }
            m_ring.push_back(b);
        }
    }
    else
    {
        m_bPoolBuffers = false;
        if (static_cast<int>(m_ownBuffers.size()) < count)
            AllocateOwnBuffers(count, m_nBufferSize);
        for (int i = 0; i < count; ++i)
            m_ring.push_back(m_ownBuffers[i].data());
    }
    m_nCurrentBuffer = 0;
    m_nDecodes = 0;
    m_nDecodedSamples = 0;
    m_nStatus = STATUS_FINISHED;
    return true;
}

void StreamingSound::ReleaseDecoder()
{
    // The kind recorded with the pointer decides between delete and the pool, and also makes the
    // downcast valid. Resetting both makes a second call harmless.
    if (m_decoderKind == DecoderKind::RawAdpcm || m_decoderKind == DecoderKind::OwnWav)
        delete m_pDecoder;
    else if (m_decoderKind == DecoderKind::PooledWav && s_pMsWavPool)
        s_pMsWavPool->ReleaseDecoder(static_cast<CSoundDecoderMSWAV*>(m_pDecoder));
    m_pDecoder = nullptr;
    m_decoderKind = DecoderKind::None;
}

void StreamingSound::UnInit()
{
    // The buffers go back before the ring is cleared, as it holds the only record of them; private
    // buffers stay in m_ownBuffers.
    if (m_bPoolBuffers && s_pBuffersPool)
        for (uint8_t* b : m_ring)
            s_pBuffersPool->ReleaseBuffer(b);
    m_ring.clear();
    m_bPoolBuffers = false;
    ReleaseDecoder();
    CSound::UnInit();
}

// Performs at most one decode into the current buffer and returns true once that buffer counts as
// full. Callers loop until true, so every path must either count a decode or mark the buffer full.
bool StreamingSound::UpdateDecoding()
{
    if (m_nDecodes >= m_nDecodesPerBuffer)
        return true;
    if (!m_pDecoder || m_ring.empty() || m_nSamplesPerDecode <= 0)
    {
        m_nDecodes = m_nDecodesPerBuffer;
        return true;
    }
    const int frameBytes = Channels() * kBytesPerValue;
    // Counted in frames, one value per channel. With 4-byte frames and a 32656-byte buffer 8164
    // frames fit: at 8000 decoded, 200 more need 32800 bytes and are refused.
    const int64_t needed = static_cast<int64_t>(m_nDecodedSamples + m_nSamplesPerDecode) * frameBytes;
    if (needed > m_nBufferSize)
    {
        LogFailedCheck(); // a decode would not fit: the buffer is taken as full
        m_nDecodes = m_nDecodesPerBuffer;
        return true;
    }
    auto* out = reinterpret_cast<short*>(m_ring[m_nCurrentBuffer] +
                                         static_cast<size_t>(m_nDecodedSamples) * frameBytes);
    const int got = m_pDecoder->Decode(out, m_nSamplesPerDecode, m_bLoop != 0);
    if (got > 0)
        m_nDecodedSamples += got;
    // Counted even when the decoder delivered nothing, so the filling loops also end when the data
    // is exhausted.
    ++m_nDecodes;
    return m_nDecodes >= m_nDecodesPerBuffer;
}

void StreamingSound::Flush(int index)
{
    if (m_ring.empty())
        return;
    // Only the bytes really decoded are queued, so a short decode adds no stale samples. The ring
    // then wraps: in a ring of 4, buffer 3 is followed by 0.
    QueueStreamBuffer(m_ring[m_nCurrentBuffer], index, m_nDecodedSamples * Channels() * kBytesPerValue);
    m_nDecodes = 0;
    m_nDecodedSamples = 0;
    m_nCurrentBuffer = (m_nCurrentBuffer + 1) % static_cast<int>(m_ring.size());
}

// Relies on Play having reset m_nCurrentBuffer to 0, so that index i and the buffer being filled
// agree.
void StreamingSound::SaturateBuffersAndFlush()
{
    const int count = static_cast<int>(m_ring.size());
    for (int i = 0; i < count; ++i)
    {
        while (!UpdateDecoding())
        {
        }
        Flush(i);
    }
}

void StreamingSound::Play(bool loop, float volume, int fadeInMs)
{
    if (m_pDecoder)
        m_pDecoder->GoTo(0);
    m_bLoop = loop ? 1 : 0; // the decoder loops while the buffers fill
    m_nCurrentBuffer = 0;
    m_nDecodes = 0;
    m_nDecodedSamples = 0;
    SaturateBuffersAndFlush();
    m_fStreamVolume = volume;
    // The source itself must not loop, since it would repeat queued buffers; looping is the
    // decoder's work. The flag is therefore set again after this call.
    CSound::Play(false, volume, fadeInMs);
    m_bLoop = loop ? 1 : 0;
}

void StreamingSound::SetVolume(float volume)
{
    // Kept so that Update can restart a dry source at the same volume.
    m_fStreamVolume = volume;
    CSound::SetVolume(volume);
}

void StreamingSound::Update(int dtMs)
{
    // Read once: the restart at the end judges the state from before the refill.
    const ALint state = QuerySourceState();
    switch (m_nStatus)
    {
    case STATUS_PLAYING:
        // A stopped source ends the sound only when it does not loop and the decoder has no more
        // data. Otherwise it merely ran dry, and control goes on to refill and restart it.
        if (state == AL_PLAYING)
            AdvanceFade(dtMs);
        else if (state == AL_PAUSED)
            Resume();
        else if (state != AL_STOPPED)
            StopNow();
        else if (!m_bLoop && !(m_pDecoder && m_pDecoder->HasMoreData()))
            StopNow();
        break;
    case STATUS_PAUSED:
        return;
    case STATUS_STOPPED:
        // The guard counts down only in updates that find the source stopped: from 2, the first
        // such update leaves 1 and the second finishes the sound.
        if (state == AL_STOPPED && --m_nStopGuard <= 0)
        {
            alSourcei(m_nSourceId, AL_BUFFER, AL_NONE);
            // Set before the callback, which thus sees the sound as finished.
            m_nStatus = STATUS_FINISHED;
            if (m_pEndCallback)
                m_pEndCallback();
        }
        return;
    default:
        if (state != AL_INITIAL && state != AL_STOPPED)
            LogFailedCheck();
        return;
    }
    if (m_nStatus != STATUS_PLAYING)
        return;

    // One decode per update spreads the work. Once the source has finished a buffer, the remaining
    // decodes are done at once so that a full one can be queued.
    UpdateDecoding();
    if (GetProcessedBuffer() > 0)
    {
        while (!UpdateDecoding())
        {
        }
        Flush(-1);
    }
    if (state == AL_STOPPED)
    {
        // Saved across CSound::Play, which is told not to loop, so the decoder goes on looping
        // after the restart.
        const uint8_t loop = m_bLoop;
        CSound::Play(false, m_fStreamVolume, 0);
        m_bLoop = loop;
    }
}
