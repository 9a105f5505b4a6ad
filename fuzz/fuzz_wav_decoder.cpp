// libFuzzer target of the native sound decoders: the input is read as a RIFF
// WAV file (headers, then PCM or IMA ADPCM blocks, decoded with and without
// looping) and as raw IMA ADPCM. Every output buffer is exactly as large as the
// decoders' contract allows, so an overrun is caught.
#include "game/MemoryFile.h"
#include "sound/CSoundDecoderADPCM.h"
#include "sound/CSoundDecoderMSWAV.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr int kDecodes = 8;

void Drain(ISoundDecoder& d, int channels, int samples, int decodes = kDecodes)
{
    if (samples <= 0 || samples > 1 << 16)
        return;
    std::vector<short> out(static_cast<size_t>(samples) * channels);
    for (int i = 0; i < decodes; ++i)
    {
        const int got = d.Decode(out.data(), samples, i % 3 == 2);
        if (got < 0 || got > samples)
            __builtin_trap();
        if (i == decodes / 2)
            d.GoTo(0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        CSoundDecoderMSWAV wav(new MemoryFile(data, size));
        if (wav.HasDecoder())
        {
            const int channels = wav.GetChannel();
            if (channels != 1 && channels != 2)
                __builtin_trap();
            (void)wav.GetPCMSize();
            (void)wav.GetTotalSamples();
            (void)wav.GetNbEffectiveSamples();
            Drain(wav, channels, wav.GetNumSamplesPerDecode(256));
            Drain(wav, channels, wav.GetNumSamplesPerDecode(1));
        }
    }
    {
        CSoundDecoderADPCM raw(new MemoryFile(data, size));
        Drain(raw, CSoundDecoderADPCM::kOutputChannels, 1000);
        Drain(raw, CSoundDecoderADPCM::kOutputChannels, 9000, 1); // more than the read buffer holds
    }
    return 0;
}
