#include "sound/AdpcmDecoder.h"

const int8_t AdpcmDecoder::cAdpcmIndexTable[kIndexTableSize] = {-1, -1, -1, -1, 2, 4, 6, 8,
                                                                -1, -1, -1, -1, 2, 4, 6, 8};

const int16_t AdpcmDecoder::cAdpcmStepSizeTable[kStepTableSize] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

namespace
{
constexpr unsigned kSignBit = 0x8;
constexpr int kSampleMin = -32768;
constexpr int kSampleMax = 32767;
} // namespace

int16_t AdpcmDecoder::DecodeNibble(unsigned nibble, AdpcmState& state)
{
    nibble &= 0xF;
    int index = state.m_nIndex > kMaxIndex ? kMaxIndex : state.m_nIndex;
    const int step = cAdpcmStepSizeTable[index];
    int difference = step >> 3;
    if (nibble & 0x4)
        difference += step;
    if (nibble & 0x2)
        difference += step >> 1;
    if (nibble & 0x1)
        difference += step >> 2;

    int sample = state.m_nPredicted;
    sample += (nibble & kSignBit) ? -difference : difference;
    if (sample < kSampleMin)
        sample = kSampleMin;
    else if (sample > kSampleMax)
        sample = kSampleMax;

    index += cAdpcmIndexTable[nibble];
    if (index < 0)
        index = 0;
    else if (index > kMaxIndex)
        index = kMaxIndex;

    state.m_nPredicted = static_cast<int16_t>(sample);
    state.m_nIndex = static_cast<uint8_t>(index);
    return state.m_nPredicted;
}

void AdpcmDecoder::DecodeAdpcm(uint16_t word, AdpcmState& state, short* out, int step)
{
    for (int i = 0; i < 4; ++i)
        out[i * step] = DecodeNibble(word >> (4 * i), state);
}
