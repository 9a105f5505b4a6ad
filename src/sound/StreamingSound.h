// A native sound streamed through a ring of audio-layer buffers: a decoder
// (raw IMA ADPCM for ".swav" sounds, a WAV decoder for ".wav" sounds) fills the
// current buffer in four decodes, the buffer is queued on the source and
// recycled once the source has played it. Looping is done by the decoder.
#pragma once

#include "sound/CSound.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMSWavPool;
class CSoundBuffers;
class ISoundDecoder;

class StreamingSound : public CSound
{
public:
    static constexpr int kDecodesPerBuffer = 4;
    static constexpr int kDecodesPerSecond = 30; // a decode covers 1/30 s
    static constexpr int kBytesPerValue = 2;     // 16-bit samples

    // Buffers of bufferSize bytes (one per possible stream buffer), unless a
    // buffer pool exists; Init binds the sound to data.
    explicit StreamingSound(int bufferSize);
    // CSound's data constructor with a WAV decoder built directly on the sound's
    // file and buffers of samples-per-decode x channels x 8 bytes.
    explicit StreamingSound(CSoundData* data);
    // Frees the buffers it allocated and a decoder it made itself.
    ~StreamingSound() override;

    static void InitStaticParameters(CSoundBuffers* buffersPool, CMSWavPool* wavPool);

    // Binds a pooled sound to streamed data (kind bit 0x2) and its decoder;
    // false (failed check logged) for other data, an unknown file kind or a
    // file that gives no decoder. Status finished.
    bool Init(CSoundData* data);
    // Buffers and decoder go back to their pools; then CSound::UnInit.
    void UnInit();

    // Decoder back to the start, every buffer filled and queued, then played
    // without looping at the source; the loop flag is kept for the decoder.
    void Play(bool loop, float volume, int fadeInMs) override;
    void Update(int dtMs) override;
    void SetVolume(float volume) override;

    // Appends one decode to the current buffer unless it holds 4; true once it
    // does (also when a decode would not fit the buffer: a failed check).
    bool UpdateDecoding();
    // Queues the current buffer as buffer index of the data (-1: recycles a
    // processed one), clears the counters and moves to the next buffer.
    void Flush(int index);
    // Fills and queues every buffer in turn.
    void SaturateBuffersAndFlush();

    int GetSamplesPerDecode() const { return m_nSamplesPerDecode; }
    int GetBufferCount() const { return static_cast<int>(m_ring.size()); }
    int GetBufferSize() const { return m_nBufferSize; }
    // Buffer i of the ring (null outside it).
    const uint8_t* GetBuffer(int i) const { return i >= 0 && i < GetBufferCount() ? m_ring[i] : nullptr; }
    ISoundDecoder* GetDecoder() const { return m_pDecoder; }

    static CSoundBuffers* s_pBuffersPool; // not owned; null: each sound has its own buffers
    static CMSWavPool* s_pMsWavPool;      // not owned; null: pooled ".wav" sounds get no decoder

private:
    enum class DecoderKind
    {
        None,
        RawAdpcm,  // owned
        PooledWav, // from s_pMsWavPool
        OwnWav,    // owned
    };

    int Channels() const;
    void ReleaseDecoder();
    void AllocateOwnBuffers(int count, int size);

    std::vector<uint8_t*> m_ring;                   // one per buffer id of the data
    std::vector<std::vector<uint8_t>> m_ownBuffers; // allocated by this sound
    bool m_bPoolBuffers = false;                    // m_ring came from s_pBuffersPool
    int m_nCurrentBuffer = 0;
    int m_nSamplesPerDecode = 0;
    int m_nDecodesPerBuffer = kDecodesPerBuffer;
    int m_nDecodes = 0;        // decodes done into the current buffer
    int m_nDecodedSamples = 0; // samples decoded into it
    ISoundDecoder* m_pDecoder = nullptr;
    DecoderKind m_decoderKind = DecoderKind::None;
    int m_nBufferSize = 0;       // bytes of each buffer
    float m_fStreamVolume = 0.f; // last volume set, used to restart a source that ran dry
};
