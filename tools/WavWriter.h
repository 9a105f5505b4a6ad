// Writers of the sound files the native decoders read: RIFF WAV with 16-bit PCM
// or IMA ADPCM blocks, and raw IMA ADPCM (".swav": a 40-byte header, a 4-byte
// start state, then one 4-bit code per sample). The ADPCM writers encode with
// their own IMA encoder and hand back what a decoder must reconstruct.
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

// Every header field as written, for well-formed and deliberately bad files.
struct WavHeaderSpec
{
    uint16_t formatTag = 1; // 1 PCM, 17 IMA ADPCM
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint32_t byteRate = 0; // 0: sample rate x block align
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
    std::vector<uint8_t> formatExtra; // bytes after the 16 base bytes of the format chunk
    bool fact = false;                // a fact chunk before the data chunk (IMA ADPCM files)
    uint32_t factSamples = 0;
    int64_t dataSize = -1;   // written in place of the data's real size when >= 0
    int64_t formatSize = -1; // written in place of the format chunk's real size when >= 0
};

std::vector<uint8_t> WriteWav(const WavHeaderSpec& spec, const std::vector<uint8_t>& data);

// 16-bit PCM; samples interleaved by channel.
std::vector<uint8_t> WriteWavPcm(int channels, uint32_t sampleRate, const std::vector<int16_t>& samples);

// Block IMA ADPCM of 1 or 2 channels (samples interleaved); the input is padded
// with silence to whole blocks and the fact chunk holds the real sample count.
// decoded (may be null) receives the reconstruction of every block, interleaved.
std::vector<uint8_t> WriteWavImaAdpcm(int channels, uint32_t sampleRate, int blockAlign,
                                      const std::vector<int16_t>& samples, std::vector<int16_t>* decoded);
// Samples per block of channels and block align.
int ImaSamplesPerBlock(int channels, int blockAlign);

// Raw IMA ADPCM of mono samples (an odd count is padded with one silent sample),
// from a start state of sample 0 and step index 0. decoded (may be null)
// receives the reconstruction, one value per sample.
std::vector<uint8_t> WriteRawAdpcm(const std::vector<int16_t>& samples, std::vector<int16_t>* decoded);

// A test tone: count sample frames of a sine of the given period (samples) and
// amplitude in channel 0; the other channel, if any, carries it inverted at half
// the amplitude (so that swapped channels show).
std::vector<int16_t> ToneSamples(int count, int channels, int period, int amplitude);

} // namespace tools
