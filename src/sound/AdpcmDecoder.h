// The IMA ADPCM nibble decoder shared by the raw ADPCM reader and the WAV block
// decoder: 4-bit codes that move a predicted 16-bit sample by a step taken from
// a table, the step index moving with each code.
#pragma once

#include <cstdint>

struct AdpcmState
{
    int16_t m_nPredicted = -1; // last sample; set from the data before the first code
    uint8_t m_nIndex = 255;    // step index 0..88; 255 until set from the data
};

class AdpcmDecoder
{
public:
    static constexpr int kIndexTableSize = 16;
    static constexpr int kStepTableSize = 89;
    static constexpr int kMaxIndex = kStepTableSize - 1;

    static const int8_t cAdpcmIndexTable[kIndexTableSize];
    static const int16_t cAdpcmStepSizeTable[kStepTableSize];

    // Applies one 4-bit code to the state and returns the new sample. An index
    // outside 0..88 (a state not yet read, or a bad byte in the data) is taken as
    // the nearest valid one.
    static int16_t DecodeNibble(unsigned nibble, AdpcmState& state);
    // Decodes the four codes of a 16-bit word, low nibble first, into out[0],
    // out[step], out[2 step] and out[3 step].
    static void DecodeAdpcm(uint16_t word, AdpcmState& state, short* out, int step);
};
