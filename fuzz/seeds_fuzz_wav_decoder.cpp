// Writes the seed corpus of fuzz_wav_decoder into the folder given as argument:
// PCM and IMA ADPCM WAV files of both channel counts, one with format extras
// cut short, and a raw ADPCM file.
#include "WavWriter.h"

#include "SeedCorpus.h"

#include <cstdint>
#include <vector>

SeedList MakeSeeds()
{
    const std::vector<int16_t> mono = tools::ToneSamples(1200, 1, 40, 12000);
    const std::vector<int16_t> stereo = tools::ToneSamples(1200, 2, 40, 12000);
    std::vector<uint8_t> cut = tools::WriteWavImaAdpcm(2, 22050, 256, stereo, nullptr);
    cut.resize(50);
    const SeedList seeds = {
        tools::WriteWavPcm(1, 22050, mono),
        tools::WriteWavPcm(2, 44100, stereo),
        tools::WriteWavImaAdpcm(1, 22050, 512, mono, nullptr),
        tools::WriteWavImaAdpcm(2, 22050, 256, stereo, nullptr),
        cut,
        tools::WriteRawAdpcm(mono, nullptr),
    };
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
