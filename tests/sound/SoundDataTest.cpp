// The native half of the sound instances: sound data in audio-layer buffers,
// data-bound CSound instances, StaticSound and StreamingSound over sound files
// written by the tools. None of them may reach the host.
#include "sound/CSound.h"
#include "sound/CSoundData.h"
#include "sound/CSoundDecoderMSWAV.h"
#include "sound/SoundManager.h"
#include "sound/SoundPools.h"
#include "sound/StaticSound.h"
#include "sound/StreamingSound.h"

#include "WavWriter.h"
#include "app/AppLog.h"
#include "game/Memory.h"
#include "support/LogCapture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Exercises sound data, the sounds bound to it and the pools that lend both out, with WAV files
// written into temporary folders. The kind flags of the data decide how many buffers it gets: a
// static sound needs one, while a streaming sound decodes its file into a ring of them and queues
// each. Sounds and decoders find their pools through static parameters, so the tests set these
// before pooled sounds are made and reset them to null once those sounds are gone, because the
// pools are locals. Refusals are recognised by the failed-check text in the captured log.
constexpr int kTitleMusic = 143; // "m_title.wav": streamed, music, ".wav"
constexpr int kMenuConfirm = 22; // "sfx_menu_confirm.wav": streamed, ".wav"

// The block is handed over to a CSoundData, which frees it even when Init refuses, so a caller
// neither keeps nor frees the pointer. The fill gives the bytes a defined, non-zero value.
void* Block(int size)
{
    void* p = Alloc(static_cast<size_t>(size));
    std::memset(p, 0x5A, static_cast<size_t>(size));
    return p;
}

TEST(SoundData, BuffersFollowTheKind)
{
    struct Case
    {
        const char* what;
        uint32_t flags;
        bool withData;
        bool accepted;
        int buffers;
    };
    const uint32_t inMemory = SoundManager::KIND_GAMEPLAY | SoundManager::KIND_IN_MEMORY;
    const uint32_t streamed = SoundManager::KIND_STREAMED;
    // Kind and data have to agree: in-memory sound needs a block, streamed sound must come without
    // one, and flags naming neither kind are refused. A refusal leaves the buffer count at 0.
    const Case cases[] = {
        {"in memory with data", inMemory, true, true, 1},
        {"in memory without data", inMemory, false, false, 0},
        {"streamed music", streamed | SoundManager::KIND_MUSIC, false, true, CSoundData::kMusicStreamBuffers},
        {"streamed effect", streamed, false, true, CSoundData::kEffectStreamBuffers},
        {"streamed with data", streamed, true, false, 0},
        {"neither kind", SoundManager::KIND_WAV, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new capture for each row keeps the failure text of one case from satisfying the check
        // of the next.
        testsupport::LogCapture log;
        CSoundData data; // the data block is owned (and freed) in every case
        EXPECT_EQ(data.Init(c.flags, 7, 22050, 2, c.withData ? Block(64) : nullptr, 64), c.accepted);
        EXPECT_EQ(data.m_nBuffers, c.buffers);
        EXPECT_EQ(log.Contains(kLogTag, kFailedCheckText), !c.accepted);
        // Checked for refused rows too: the format follows the channel count, whether or not Init
        // accepts the data.
        EXPECT_EQ(data.Format(), AL_FORMAT_STEREO16);
    }
    CSoundData mono(SoundManager::KIND_IN_MEMORY, 1, 11025, 1, Block(8), 8);
    EXPECT_EQ(mono.Format(), AL_FORMAT_MONO16);
    mono.UnInit();
    EXPECT_EQ(mono.m_pData, nullptr);
    EXPECT_EQ(mono.m_nBuffers, 0);

    // One entry and no growth, so a second request gets null for as long as the first entry is
    // held.
    CSoundDataPool pool(1, 0);
    CSoundData* d = pool.GetSoundData(SoundManager::KIND_STREAMED, 3, 22050, 1, nullptr, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(pool.GetSoundData(SoundManager::KIND_STREAMED, 4, 22050, 1, nullptr, 0), nullptr);
    pool.ReleaseSoundData(d);
    EXPECT_EQ(d->m_nBuffers, 0);
    EXPECT_EQ(pool.GetSoundData(SoundManager::KIND_IN_MEMORY, 4, 22050, 1, nullptr, 0), nullptr); // refused
    // Getting the same entry back shows that the refused request above returned it; otherwise this
    // pool of one would be full.
    EXPECT_EQ(pool.GetSoundData(SoundManager::KIND_IN_MEMORY, 4, 22050, 1, Block(4), 4), d);
}

TEST(NativeSound, InstancesOfDataNeverReachTheHost)
{
    testsupport::RecordingHostBridge host;
    testsupport::LogCapture log;
    CSoundData data(SoundManager::KIND_STREAMED, kMenuConfirm, 22050, 1, nullptr, 0);

    // Built before a source pool is set, so this covers a sound that has to manage without one.
    CSound own(&data);
    EXPECT_EQ(own.m_nStatus, CSound::STATUS_FINISHED);
    EXPECT_EQ(own.m_bSourceRelative, 1);
    EXPECT_FLOAT_EQ(own.m_fPitch, 1.f);
    EXPECT_EQ(own.GetSoundData(), &data);
    EXPECT_EQ(own.GetProcessedBuffer(), 0);

    ALSourcesPool sources(2, 2);
    CSound::InitStaticParameters(&sources);
    {
        // The inner block ends this sound before the static pointer is cleared and the source pool
        // goes out of scope.
        CSound pooled;
        pooled.Init(&data);
        // The id stays -1 although the data carries kMenuConfirm: a sound bound to data is not
        // addressed by sound id.
        EXPECT_EQ(pooled.m_nSoundId, -1);
        // HighestUsed gives a slot index, not a count: 0 means the first slot is taken, -1 that
        // none is.
        EXPECT_EQ(sources.Slots().HighestUsed(), 0); // one source taken
        pooled.Play(true, 0.5f, 0);
        pooled.SetVolume(0.25f);
        pooled.SetPitch(2.f);
        pooled.Pause();
        pooled.Resume();
        pooled.Update(16); // no source state: nothing changes
        EXPECT_EQ(pooled.m_nStatus, CSound::STATUS_PLAYING);
        pooled.Stop(0);
        EXPECT_EQ(pooled.m_nStatus, CSound::STATUS_STOPPED);

        // Queued stream buffers: an index outside the data's buffers is refused.
        const short samples[4] = {};
        pooled.QueueStreamBuffer(samples, 3, sizeof(samples));
        EXPECT_EQ(pooled.m_nQueuedBuffers, 1);
        // The log must still be free of failures here, so that the text found below can only come
        // from the two refused calls.
        EXPECT_FALSE(log.Contains(kLogTag, kFailedCheckText));
        // The first index past the end. On the low side -2 is used, because -1 is a valid request
        // to recycle a buffer.
        pooled.QueueStreamBuffer(samples, CSoundData::kEffectStreamBuffers, sizeof(samples));
        pooled.QueueStreamBuffer(samples, -2, sizeof(samples));
        EXPECT_EQ(pooled.m_nQueuedBuffers, 1);
        EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
        pooled.QueueStreamBuffer(samples, -1, sizeof(samples)); // recycled: one out, one in
        EXPECT_EQ(pooled.m_nQueuedBuffers, 1);

        pooled.UnInit();
        EXPECT_EQ(sources.Slots().HighestUsed(), -1); // the source went back
    }
    CSound::InitStaticParameters(nullptr);
    EXPECT_TRUE(host.Calls().empty());
}

TEST(NativeSound, StaticSoundNeedsABuffer)
{
    testsupport::LogCapture log;
    CSoundData memory(SoundManager::KIND_IN_MEMORY, 1, 22050, 1, Block(32), 32);
    CSoundData none;
    CStaticSoundsPool pool(2, 1);
    EXPECT_EQ(pool.GetSound(nullptr), nullptr);
    EXPECT_EQ(pool.GetSound(&none), nullptr); // no buffer: refused, entry free again
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
    StaticSound* s = pool.GetSound(&memory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSoundData(), &memory);
    s->Play(false, 1.f, 0);
    s->Stop(0);
    EXPECT_EQ(s->m_nStatus, CSound::STATUS_STOPPED);
    pool.ReleaseSound(s);
    // The entry can still be read after its release because the pool keeps the storage; only the
    // binding to the data is dropped. The data itself survives and is used again below.
    EXPECT_EQ(s->GetSoundData(), nullptr);

    StaticSound direct(&memory);
    EXPECT_EQ(direct.m_nStatus, CSound::STATUS_FINISHED);
}

// The framework builds a new fixture for each test, so files, log text and host calls do not carry
// over from one test to another.
class StreamingSoundTest : public ::testing::Test
{
protected:
    // The file is stored under the name listed for kTitleMusic, the id the tests also give their
    // CSoundData, so the sound finds it by id.
    void WriteMusic(const std::vector<uint8_t>& file) const
    {
        folders.WriteAsset(Audio::AUDIO_FILENAME[kTitleMusic], file);
    }

    testsupport::TempFolders folders;
    testsupport::LogCapture log;
    testsupport::RecordingHostBridge host;
};

TEST_F(StreamingSoundTest, PooledSoundFillsAndQueuesItsRing)
{
    const std::vector<int16_t> tone = tools::ToneSamples(30000, 2, 100, 10000);
    // A stereo block of 512 bytes has an 8-byte header; the other 504 bytes hold two 4-bit codes
    // each, shared by two channels, which makes 504 samples per channel plus one in the header:
    // 505.
    WriteMusic(tools::WriteWavImaAdpcm(2, 22050, 512, tone, nullptr)); // 505 samples per block

    CPcmPool pcm(1, 1);
    CMSAdpcmPool adpcm(1, 1);
    CMSWavPool wavs(1, 1);
    CSoundBuffers buffers(CSoundData::kMaxBuffers, 0, CStreamingPool::kBufferBytes);
    // Decoders take their codec from these two pools, and streaming sounds take buffers and
    // decoders from the pools set on the next line. Both calls must come before GetSound.
    CSoundDecoderMSWAV::InitStaticParameters(&pcm, &adpcm);
    StreamingSound::InitStaticParameters(&buffers, &wavs);
    {
        CSoundData data(SoundManager::KIND_STREAMED | SoundManager::KIND_MUSIC | SoundManager::KIND_WAV,
                        kTitleMusic, 22050, 2, nullptr, 0);
        CSoundData inMemory(SoundManager::KIND_IN_MEMORY | SoundManager::KIND_WAV, kTitleMusic, 22050, 2,
                            Block(4), 4);
        CStreamingPool pool(1, 0);
        // This refusal must also free the entry, as the pool has just one and the next request
        // needs it.
        EXPECT_EQ(pool.GetSound(&inMemory), nullptr); // not streamed
        StreamingSound* s = pool.GetSound(&data);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_nStatus, CSound::STATUS_FINISHED);
        EXPECT_EQ(s->GetBufferCount(), CSoundData::kMusicStreamBuffers);
        EXPECT_EQ(s->GetBufferSize(), CStreamingPool::kBufferBytes);
        EXPECT_EQ(s->GetSamplesPerDecode(), 1010); // 22050 / 30 = 735, raised to two blocks

        s->Play(true, 0.7f, 0);
        // Play fills and queues the whole ring before it returns, so no Update is needed first.
        EXPECT_EQ(s->m_nQueuedBuffers, CSoundData::kMusicStreamBuffers);
        EXPECT_EQ(s->m_bLoop, 1);

        // The empty audio layer reports no state: the sound stops (and, with
        // no state ever reported, never finishes).
        s->Update(16);
        EXPECT_EQ(s->m_nStatus, CSound::STATUS_STOPPED);
        s->Update(16);
        EXPECT_EQ(s->m_nStatus, CSound::STATUS_STOPPED);

        pool.ReleaseSound(s);
        EXPECT_EQ(s->GetDecoder(), nullptr);
        // Its decoder went back to the WAV pool (of one).
        EXPECT_NE(wavs.GetDecoder(folders.AssetPath(Audio::AUDIO_FILENAME[kTitleMusic]).c_str()), nullptr);
    }
    // Reset only after the block has ended, since releasing a sound hands its decoder back through
    // these pools.
    StreamingSound::InitStaticParameters(nullptr, nullptr);
    CSoundDecoderMSWAV::InitStaticParameters(nullptr, nullptr);
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(StreamingSoundTest, DirectSoundSizesItsBuffersFromTheDecoder)
{
    const std::vector<int16_t> tone = tools::ToneSamples(2000, 1, 25, 3000);
    WriteMusic(tools::WriteWavPcm(1, 11025, tone));
    CSoundData data(SoundManager::KIND_STREAMED | SoundManager::KIND_MUSIC | SoundManager::KIND_WAV,
                    kTitleMusic, 11025, 1, nullptr, 0);
    // No pools are set in this test, so the sound has to obtain its decoder and buffers without
    // them, and its buffer size follows from the decode size.
    StreamingSound s(&data);
    ASSERT_NE(s.GetDecoder(), nullptr);
    EXPECT_EQ(s.GetSamplesPerDecode(), 367); // 11025 / 30
    EXPECT_EQ(s.GetBufferCount(), CSoundData::kMusicStreamBuffers);
    // One channel, and 8 bytes for four decodes of two-byte samples: 367 x 1 x 8 = 2936 bytes.
    EXPECT_EQ(s.GetBufferSize(), 367 * 1 * 8);

    // Four decodes fill the buffer exactly, with the file's samples in order.
    for (int i = 0; i < StreamingSound::kDecodesPerBuffer - 1; ++i)
        EXPECT_FALSE(s.UpdateDecoding());
    EXPECT_TRUE(s.UpdateDecoding());
    EXPECT_TRUE(s.UpdateDecoding()); // full: nothing more
    std::vector<int16_t> first(4 * 367);
    std::memcpy(first.data(), s.GetBuffer(0), first.size() * sizeof(int16_t));
    // Four decodes use 1468 of the 2000 samples, so the comparison stays clear of the end of the
    // file.
    EXPECT_EQ(first, std::vector<int16_t>(tone.begin(), tone.begin() + 4 * 367));
    s.Flush(0);
    EXPECT_EQ(s.m_nQueuedBuffers, 1);
    s.SaturateBuffersAndFlush();
    // The count goes up with each queued buffer and is not capped at the ring size: one from
    // Flush, then a full ring on top.
    EXPECT_EQ(s.m_nQueuedBuffers, 1 + CSoundData::kMusicStreamBuffers);
}

TEST_F(StreamingSoundTest, ADecodeThatDoesNotFitItsBufferIsRefused)
{
    WriteMusic(tools::WriteWavPcm(2, 22050, tools::ToneSamples(5000, 2, 25, 3000)));
    CPcmPool pcm(1, 0);
    CMSWavPool wavs(1, 0);
    CSoundBuffers small(CSoundData::kMaxBuffers, 0, 1000); // a decode is 735 x 4 bytes
    // The file is plain PCM, so no ADPCM pool is needed.
    CSoundDecoderMSWAV::InitStaticParameters(&pcm, nullptr);
    StreamingSound::InitStaticParameters(&small, &wavs);
    {
        CSoundData data(SoundManager::KIND_STREAMED | SoundManager::KIND_MUSIC | SoundManager::KIND_WAV,
                        kTitleMusic, 22050, 2, nullptr, 0);
        CStreamingPool pool(1, 1);
        StreamingSound* s = pool.GetSound(&data);
        ASSERT_NE(s, nullptr);
        // Pooled buffers dictate the size. Sized from the decoder, as in the direct sound, it
        // would be 735 x 2 x 8 = 11760 bytes.
        EXPECT_EQ(s->GetBufferSize(), 1000);
        // Drops whatever was logged during setup, so the failure text below must come from the
        // decode.
        log.Clear();
        EXPECT_TRUE(s->UpdateDecoding()); // taken as full, nothing written
        EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
        // The refusal does not end the stream: the decoder still reports data to read.
        EXPECT_EQ(s->GetDecoder()->HasMoreData(), true);
        pool.ReleaseSound(s);
    }
    StreamingSound::InitStaticParameters(nullptr, nullptr);
    CSoundDecoderMSWAV::InitStaticParameters(nullptr, nullptr);
}

} // namespace
