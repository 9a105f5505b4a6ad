#include "WavWriter.h"

#include "ByteWriter.h"

#include <cmath>

namespace tools
{

namespace
{
constexpr uint32_t kRiff = 0x46464952; // "RIFF"
constexpr uint32_t kWave = 0x45564157; // "WAVE"
constexpr uint32_t kFmt = 0x20746D66;  // "fmt "
constexpr uint32_t kFact = 0x74636166; // "fact"
constexpr uint32_t kData = 0x61746164; // "data"
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatIma = 17;
constexpr int kRawHeaderBytes = 40;

// The IMA ADPCM tables, from the published description of the format.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// One channel's encoder: the state a decoder follows along.
struct ImaEncoder
{
    int predicted = 0;
    int index = 0;

    // The 4-bit code for sample; the state moves as a decoder's would.
    uint8_t Encode(int sample)
    {
        int diff = sample - predicted;
        uint8_t code = 0;
        if (diff < 0)
        {
            code = 8;
            diff = -diff;
        }
        int step = kStepTable[index];
        int moved = step >> 3;
        if (diff >= step)
        {
            code |= 4;
            diff -= step;
            moved += step;
        }
        step >>= 1;
        if (diff >= step)
        {
            code |= 2;
            diff -= step;
            moved += step;
        }
        step >>= 1;
        if (diff >= step)
        {
            code |= 1;
            moved += step;
        }
        predicted += (code & 8) ? -moved : moved;
        if (predicted > 32767)
            predicted = 32767;
        else if (predicted < -32768)
            predicted = -32768;
        index += kIndexTable[code];
        if (index < 0)
            index = 0;
        else if (index > 88)
            index = 88;
        return code;
    }
};
} // namespace

std::vector<uint8_t> WriteWav(const WavHeaderSpec& spec, const std::vector<uint8_t>& data)
{
    const uint32_t formatSize = static_cast<uint32_t>(16 + spec.formatExtra.size());
    ByteWriter body;
    body.U32(kWave);
    body.U32(kFmt);
    body.U32(spec.formatSize >= 0 ? static_cast<uint32_t>(spec.formatSize) : formatSize);
    body.U16(spec.formatTag);
    body.U16(spec.channels);
    body.U32(spec.sampleRate);
    body.U32(spec.byteRate ? spec.byteRate : spec.sampleRate * spec.blockAlign);
    body.U16(spec.blockAlign);
    body.U16(spec.bitsPerSample);
    body.Bytes(spec.formatExtra);
    if (spec.fact)
    {
        body.U32(kFact);
        body.U32(4);
        body.U32(spec.factSamples);
    }
    body.U32(kData);
    body.U32(spec.dataSize >= 0 ? static_cast<uint32_t>(spec.dataSize) : static_cast<uint32_t>(data.size()));
    body.Bytes(data);

    ByteWriter out;
    out.U32(kRiff);
    out.U32(static_cast<uint32_t>(body.Size()));
    out.Bytes(body.Data());
    return out.Take();
}

std::vector<uint8_t> WriteWavPcm(int channels, uint32_t sampleRate, const std::vector<int16_t>& samples)
{
    WavHeaderSpec spec;
    spec.formatTag = kFormatPcm;
    spec.channels = static_cast<uint16_t>(channels);
    spec.sampleRate = sampleRate;
    spec.blockAlign = static_cast<uint16_t>(2 * channels);
    spec.bitsPerSample = 16;
    ByteWriter data;
    for (int16_t s : samples)
        data.I16(s);
    return WriteWav(spec, data.Data());
}

int ImaSamplesPerBlock(int channels, int blockAlign)
{
    const int codeBytes = blockAlign - 4 * channels;
    return channels == 1 ? codeBytes * 2 + 1 : codeBytes + 1;
}

std::vector<uint8_t> WriteWavImaAdpcm(int channels, uint32_t sampleRate, int blockAlign,
                                      const std::vector<int16_t>& samples, std::vector<int16_t>* decoded)
{
    const int spb = ImaSamplesPerBlock(channels, blockAlign);
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t blocks = (frames + spb - 1) / spb;
    auto sampleAt = [&](size_t frame, int c) -> int
    { return frame < frames ? samples[frame * channels + c] : 0; };

    ImaEncoder enc[2];
    ByteWriter data;
    if (decoded)
        decoded->clear();
    for (size_t b = 0; b < blocks; ++b)
    {
        const size_t first = b * spb;
        std::vector<int16_t> block(static_cast<size_t>(spb) * channels, 0);
        for (int c = 0; c < channels; ++c)
        {
            enc[c].predicted = sampleAt(first, c);
            data.I16(static_cast<int16_t>(enc[c].predicted));
            data.U8(static_cast<uint8_t>(enc[c].index));
            data.U8(0);
            block[c] = static_cast<int16_t>(enc[c].predicted);
        }
        if (channels == 1)
        {
            for (int i = 1; i < spb; i += 2)
            {
                const uint8_t low = enc[0].Encode(sampleAt(first + i, 0));
                block[i] = static_cast<int16_t>(enc[0].predicted);
                const uint8_t high = enc[0].Encode(sampleAt(first + i + 1, 0));
                block[i + 1] = static_cast<int16_t>(enc[0].predicted);
                data.U8(static_cast<uint8_t>(low | high << 4));
            }
        }
        else
        {
            for (int g = 1; g < spb; g += 8)
            {
                for (int c = 0; c < 2; ++c)
                {
                    for (int k = 0; k < 8; k += 2)
                    {
                        const uint8_t low = enc[c].Encode(sampleAt(first + g + k, c));
                        block[(g + k) * 2 + c] = static_cast<int16_t>(enc[c].predicted);
                        const uint8_t high = enc[c].Encode(sampleAt(first + g + k + 1, c));
                        block[(g + k + 1) * 2 + c] = static_cast<int16_t>(enc[c].predicted);
                        data.U8(static_cast<uint8_t>(low | high << 4));
                    }
                }
            }
        }
        if (decoded)
            decoded->insert(decoded->end(), block.begin(), block.end());
    }

    WavHeaderSpec spec;
    spec.formatTag = kFormatIma;
    spec.channels = static_cast<uint16_t>(channels);
    spec.sampleRate = sampleRate;
    spec.blockAlign = static_cast<uint16_t>(blockAlign);
    spec.bitsPerSample = 4;
    spec.byteRate = static_cast<uint32_t>(static_cast<uint64_t>(sampleRate) * blockAlign / spb);
    spec.formatExtra = {2, 0, static_cast<uint8_t>(spb & 0xFF), static_cast<uint8_t>(spb >> 8)};
    spec.fact = true;
    spec.factSamples = static_cast<uint32_t>(frames);
    return WriteWav(spec, data.Data());
}

std::vector<uint8_t> WriteRawAdpcm(const std::vector<int16_t>& samples, std::vector<int16_t>* decoded)
{
    ByteWriter out;
    for (int i = 0; i < kRawHeaderBytes; ++i)
        out.U8(0);
    ImaEncoder enc;
    out.I16(0); // start state: sample 0, step index 0, a reserved byte
    out.U8(0);
    out.U8(0);
    if (decoded)
        decoded->clear();
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        const uint8_t low = enc.Encode(samples[i]);
        if (decoded)
            decoded->push_back(static_cast<int16_t>(enc.predicted));
        const uint8_t high = enc.Encode(i + 1 < samples.size() ? samples[i + 1] : 0);
        if (decoded)
            decoded->push_back(static_cast<int16_t>(enc.predicted));
        out.U8(static_cast<uint8_t>(low | high << 4));
    }
    return out.Take();
}

std::vector<int16_t> ToneSamples(int count, int channels, int period, int amplitude)
{
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(count) * channels);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < count; ++i)
    {
        const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * pi * i / period)));
        for (int c = 0; c < channels; ++c)
            out.push_back(c == 0 ? v : static_cast<int16_t>(-v / 2));
    }
    return out;
}

} // namespace tools
