// The native decoding path: the IMA ADPCM nibble decoder, the raw ADPCM reader,
// the WAV reader with its PCM and block ADPCM decoders, and the object pools,
// on files written by the tools' WAV writer.
#include "sound/AdpcmDecoder.h"
#include "sound/CSoundDecoderADPCM.h"
#include "sound/CSoundDecoderMSADPCM.h"
#include "sound/CSoundDecoderMSWAV.h"
#include "sound/CSoundDecoderPCM.h"
#include "sound/SoundObjectPool.h"
#include "sound/SoundPools.h"

#include "WavWriter.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Samples = std::vector<int16_t>;

bool FailedCheck(const testsupport::LogCapture& log)
{
    return log.Contains(kLogTag, kFailedCheckText);
}

// Decodes everything in chunks of `chunk` samples.
Samples DecodeAll(ISoundDecoder& d, int chunk, int channels)
{
    Samples all;
    Samples buffer(static_cast<size_t>(chunk) * channels);
    for (int guard = 0; guard < 100000; ++guard)
    {
        const int got = d.Decode(buffer.data(), chunk, false);
        if (got <= 0)
            break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<size_t>(got) * channels);
    }
    return all;
}

TEST(AdpcmNibble, DecodesAsTheImaTablesGive)
{
    struct Case
    {
        const char* what;
        int16_t predicted;
        uint8_t index;
        unsigned nibble;
        int16_t sample;
        uint8_t nextIndex;
    };
    const Case cases[] = {
        {"7 at index 0 is 7/8 + 7 + 3 + 1", 0, 0, 0x7, 11, 8},
        {"the sign bit subtracts", 0, 0, 0xF, -11, 8},
        {"0 moves by step / 8 and lowers the index", 100, 10, 0x0, 102, 9},
        {"the index stays at 0", 0, 0, 0x1, 1, 0},
        {"the index stays at 88", 0, 88, 0x4, 32767, 88},
        {"a sample clamps at 32767", 32000, 88, 0x7, 32767, 88},
        {"a sample clamps at -32768", -32000, 88, 0xF, -32768, 88},
        {"an index never read from data counts as 88", 0, 255, 0x0, 4095, 87},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AdpcmState state;
        state.m_nPredicted = c.predicted;
        state.m_nIndex = c.index;
        EXPECT_EQ(AdpcmDecoder::DecodeNibble(c.nibble, state), c.sample);
        EXPECT_EQ(state.m_nIndex, c.nextIndex);
    }

    // A word decodes low nibble first, every step-th output.
    AdpcmState state;
    state.m_nPredicted = 0;
    state.m_nIndex = 0;
    short out[8] = {};
    AdpcmDecoder::DecodeAdpcm(0x0F07, state, out, 2);
    EXPECT_EQ(out[0], 11);  // 0x7 at index 0
    EXPECT_EQ(out[2], 13);  // 0x0 at index 8: + 16 / 8
    EXPECT_EQ(out[4], -12); // 0xF at index 7: - (1 + 14 + 7 + 3)
    EXPECT_EQ(out[6], -9);  // 0x0 at index 15: + 31 / 8
    EXPECT_EQ(out[1], 0);   // untouched
}

TEST(RawAdpcm, DecodesEverySampleTwiceAndLoops)
{
    const Samples tone = tools::ToneSamples(3000, 1, 50, 12000);
    Samples expected;
    const std::vector<uint8_t> file = tools::WriteRawAdpcm(tone, &expected);

    CSoundDecoderADPCM d(new MemoryFile(file));
    EXPECT_EQ(d.GetChannel(), 2);
    Samples all = DecodeAll(d, 500, 2);
    ASSERT_EQ(all.size(), 2 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(all[2 * i], expected[i]) << i;
        ASSERT_EQ(all[2 * i + 1], expected[i]) << i;
    }
    // The encoder follows the tone closely: the reconstruction is the tone.
    for (size_t i = 100; i < tone.size(); ++i)
        ASSERT_LT(std::abs(expected[i] - tone[i]), 1500) << i;
    EXPECT_FALSE(d.HasMoreData());

    // With loop set the end of the data starts over, state included.
    CSoundDecoderADPCM looping(new MemoryFile(file));
    Samples buffer(2 * 4000);
    EXPECT_EQ(looping.Decode(buffer.data(), 4000, true), 3000); // 1500 bytes, fewer than asked
    EXPECT_EQ(looping.Decode(buffer.data(), 10, true), 10);
    EXPECT_EQ(buffer[0], expected[0]);
    EXPECT_EQ(buffer[18], expected[9]);
}

TEST(RawAdpcm, ARequestBeyondTheReadBufferIsCutToIt)
{
    testsupport::LogCapture log;
    const Samples tone = tools::ToneSamples(20000, 1, 80, 8000);
    Samples expected;
    CSoundDecoderADPCM d(new MemoryFile(tools::WriteRawAdpcm(tone, &expected)));

    const int asked = 3 * CSoundDecoderADPCM::kReadBufferBytes; // 6144 bytes of codes
    Samples out(static_cast<size_t>(asked) * 2);
    EXPECT_EQ(d.Decode(out.data(), asked, false), 2 * CSoundDecoderADPCM::kReadBufferBytes);
    EXPECT_TRUE(FailedCheck(log));
    EXPECT_EQ(out[2 * 8191], expected[8191]);
    EXPECT_EQ(out[2 * 8192], 0); // nothing written past what was read

    // The next decode carries on from the byte after the buffer's worth.
    Samples next(8);
    EXPECT_EQ(d.Decode(next.data(), 4, false), 4);
    EXPECT_EQ(next[0], expected[8192]);
}

TEST(WavPcm, DecodesMonoAndStereoInChunks)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        const Samples tone = tools::ToneSamples(1000, channels, 40, 20000);
        CSoundDecoderMSWAV d(new MemoryFile(tools::WriteWavPcm(channels, 22050, tone)));
        ASSERT_TRUE(d.HasDecoder());
        EXPECT_EQ(d.GetChannel(), channels);
        EXPECT_EQ(d.GetSamplingRate(), 22050);
        EXPECT_EQ(d.GetNbEffectiveSamples(), 1000);
        EXPECT_EQ(d.GetTotalSamples(), 1000);
        EXPECT_EQ(d.GetPCMSize(), 2000 * channels);
        EXPECT_EQ(d.GetNumSamplesPerDecode(735), 735);
        EXPECT_TRUE(d.HasMoreData());
        EXPECT_EQ(DecodeAll(d, 300, channels), tone); // 300, 300, 300, 100
        EXPECT_FALSE(d.HasMoreData());

        // Looping: the call that reaches the end goes back to sample 0.
        d.GoTo(0);
        Samples out(static_cast<size_t>(700) * channels);
        EXPECT_EQ(d.Decode(out.data(), 700, true), 700);
        EXPECT_EQ(d.Decode(out.data(), 700, true), 300);
        EXPECT_EQ(d.Decode(out.data(), 2, true), 2);
        EXPECT_EQ(out[0], tone[0]);
        EXPECT_EQ(out[static_cast<size_t>(channels)], tone[static_cast<size_t>(channels)]);
    }
}

TEST(WavImaAdpcm, BlocksDecodeToTheEncodersReconstruction)
{
    struct Case
    {
        int channels;
        int blockAlign;
        int samplesPerBlock;
    };
    for (const Case& c : {Case{1, 512, 1017}, Case{2, 1024, 1017}, Case{2, 72, 65}})
    {
        SCOPED_TRACE(c.blockAlign);
        const int frames = 2500; // not a whole number of blocks: the last one is padded
        const Samples tone = tools::ToneSamples(frames, c.channels, 60, 15000);
        Samples expected;
        CSoundDecoderMSWAV d(
            new MemoryFile(tools::WriteWavImaAdpcm(c.channels, 44100, c.blockAlign, tone, &expected)));
        ASSERT_TRUE(d.HasDecoder());
        const int blocks = (frames + c.samplesPerBlock - 1) / c.samplesPerBlock;
        EXPECT_EQ(d.GetNumSamplesPerDecode(1), c.samplesPerBlock);
        EXPECT_EQ(d.GetNumSamplesPerDecode(c.samplesPerBlock + 1), 2 * c.samplesPerBlock);
        EXPECT_EQ(d.GetNbEffectiveSamples(), frames);
        EXPECT_EQ(d.GetTotalSamples(), blocks * c.samplesPerBlock);
        EXPECT_EQ(d.GetPCMSize(), blocks * c.samplesPerBlock * 4);

        const Samples all = DecodeAll(d, c.samplesPerBlock, c.channels);
        ASSERT_EQ(all, expected);
        for (size_t i = 200; i < tone.size(); ++i)
            ASSERT_LT(std::abs(all[i] - tone[i]), 2000) << i;
        EXPECT_FALSE(d.HasMoreData());

        // At the end with loop set: back to the first block, and the result is
        // the effective count modulo the request.
        d.GoTo(0);
        const int request = blocks * c.samplesPerBlock;
        Samples out(static_cast<size_t>(request) * c.channels);
        EXPECT_EQ(d.Decode(out.data(), request, true), frames % request);
        EXPECT_TRUE(d.HasMoreData());
        EXPECT_EQ(d.Decode(out.data(), c.samplesPerBlock, true), c.samplesPerBlock);
        EXPECT_EQ(out[0], expected[0]);
    }
}

TEST(WavHeaders, BadHeadersGiveNoDecoder)
{
    const Samples tone = tools::ToneSamples(600, 2, 30, 9000);
    const std::vector<uint8_t> goodIma = tools::WriteWavImaAdpcm(2, 22050, 256, tone, nullptr);
    auto ima = [&](auto change)
    {
        tools::WavHeaderSpec spec;
        spec.formatTag = 17;
        spec.channels = 2;
        spec.blockAlign = 256;
        spec.bitsPerSample = 4;
        spec.formatExtra = {2, 0, 249, 0};
        spec.fact = true;
        spec.factSamples = 600;
        change(spec);
        return tools::WriteWav(spec, std::vector<uint8_t>(goodIma.end() - 768, goodIma.end()));
    };
    auto pcm = [&](auto change)
    {
        tools::WavHeaderSpec spec;
        spec.channels = 1;
        spec.blockAlign = 2;
        change(spec);
        return tools::WriteWav(spec, std::vector<uint8_t>(400, 0x11));
    };
    using Spec = tools::WavHeaderSpec;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> cut = pcm([](Spec&) {});
    cut.resize(30);
    const Case cases[] = {
        {"format tag 2", pcm([](Spec& s) { s.formatTag = 2; })},
        {"a header shorter than 36 bytes", cut},
        {"PCM with 0 channels", pcm([](Spec& s) { s.channels = 0; })},
        {"PCM with 3 channels", pcm(
                                    [](Spec& s)
                                    {
                                        s.channels = 3;
                                        s.blockAlign = 6;
                                    })},
        {"PCM with block align 0", pcm([](Spec& s) { s.blockAlign = 0; })},
        {"PCM with 32-bit samples", pcm(
                                        [](Spec& s)
                                        {
                                            s.blockAlign = 4;
                                            s.bitsPerSample = 32;
                                        })},
        {"PCM data larger than the file", pcm([](Spec& s) { s.dataSize = 401; })},
        {"IMA with 3 channels", ima([](Spec& s) { s.channels = 3; })},
        {"IMA with block align 0", ima([](Spec& s) { s.blockAlign = 0; })},
        {"IMA with block align 8 (only headers)", ima([](Spec& s) { s.blockAlign = 8; })},
        {"IMA with block align 4100", ima([](Spec& s) { s.blockAlign = 4100; })},
        {"IMA codes in part groups", ima([](Spec& s) { s.blockAlign = 260; })},
        {"IMA format extras past the file", ima([](Spec& s) { s.formatSize = 5000; })},
        {"IMA format extras of 4 GB", ima([](Spec& s) { s.formatSize = 0xFFFFFFF0; })},
        {"IMA data larger than the file", ima([](Spec& s) { s.dataSize = 769; })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        CSoundDecoderMSWAV d(new MemoryFile(c.file));
        EXPECT_FALSE(d.HasDecoder());
        EXPECT_TRUE(FailedCheck(log));
        short out[64] = {};
        EXPECT_EQ(d.Decode(out, 16, true), 0);
        EXPECT_FALSE(d.HasMoreData());
    }

    // The good file those were made from decodes.
    CSoundDecoderMSWAV good(new MemoryFile(ima([](Spec&) {})));
    EXPECT_TRUE(good.HasDecoder());
}

TEST(SoundPools, HandOutTheLowestFreeEntry)
{
    int made = 0;
    ObjectPool<int> pool(4, 2, [&made]() { return new int(made++); });
    EXPECT_EQ(made, 2); // the preallocated ones
    EXPECT_EQ(pool.Slots().State(2), PoolSlots::kNotCreated);

    int* got[4] = {};
    for (int*& g : got)
        g = pool.Take();
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(*got[3], 3);
    EXPECT_EQ(pool.Slots().HighestUsed(), 3);

    EXPECT_TRUE(pool.Give(got[1]));
    EXPECT_FALSE(pool.Give(got[1])); // no longer in use
    EXPECT_EQ(pool.Take(), got[1]);

    // Releasing the highest entry lowers the highest-used index past free ones.
    EXPECT_TRUE(pool.Give(got[2]));
    EXPECT_TRUE(pool.Give(got[3]));
    EXPECT_EQ(pool.Slots().HighestUsed(), 1);
    EXPECT_EQ(pool.Slots().LowestFree(), 2);
    EXPECT_EQ(pool.Take(), got[2]);

    // Source ids: all 0 from the empty audio layer, counted all the same.
    ALSourcesPool sources(2, 1);
    ALuint a = 7, b = 7, c = 7;
    EXPECT_TRUE(sources.GetSource(a));
    EXPECT_TRUE(sources.GetSource(b));
    EXPECT_FALSE(sources.GetSource(c));
    EXPECT_EQ(c, 7u);
    EXPECT_TRUE(sources.ReleaseSource(a));
    EXPECT_TRUE(sources.GetSource(c));
}

TEST(SoundPools, WavDecodersComeFromThePools)
{
    testsupport::TempFolders folders;
    const Samples tone = tools::ToneSamples(800, 1, 20, 5000);
    folders.WriteAsset("pcm.wav", tools::WriteWavPcm(1, 11025, tone));
    folders.WriteAsset("ima.wav", tools::WriteWavImaAdpcm(1, 11025, 256, tone, nullptr));
    tools::WavHeaderSpec unknown;
    unknown.formatTag = 2;
    folders.WriteAsset("bad.wav", tools::WriteWav(unknown, std::vector<uint8_t>(64, 0)));

    CPcmPool pcm(1, 0);
    CMSAdpcmPool adpcm(1, 1);
    CSoundDecoderMSWAV::InitStaticParameters(&pcm, &adpcm);
    {
        CMSWavPool wavs(2, 0);
        CSoundDecoderMSWAV* first = wavs.GetDecoder(folders.AssetPath("pcm.wav").c_str());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetNbEffectiveSamples(), 800);
        // The one PCM decoder is taken: a second PCM file finds the pool empty.
        EXPECT_EQ(wavs.GetDecoder(folders.AssetPath("pcm.wav").c_str()), nullptr);
        CSoundDecoderMSWAV* second = wavs.GetDecoder(folders.AssetPath("ima.wav").c_str());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetNbEffectiveSamples(), 800);
        EXPECT_EQ(wavs.GetDecoder(folders.AssetPath("ima.wav").c_str()), nullptr); // both in use

        wavs.ReleaseDecoder(first); // its PCM decoder goes back too
        CSoundDecoderMSWAV* again = wavs.GetDecoder(folders.AssetPath("pcm.wav").c_str());
        EXPECT_EQ(again, first);
        wavs.ReleaseDecoder(again);
        EXPECT_EQ(wavs.GetDecoder(folders.AssetPath("bad.wav").c_str()), nullptr);
        EXPECT_EQ(wavs.GetDecoder(folders.AssetPath("missing.wav").c_str()), nullptr);
        wavs.ReleaseDecoder(second);
    }
    CSoundDecoderMSWAV::InitStaticParameters(nullptr, nullptr);
}

} // namespace
