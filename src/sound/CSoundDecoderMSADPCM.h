// IMA ADPCM in the blocks of a RIFF WAV file (format tag 17). Each block starts
// with a 4-byte header per channel (16-bit first sample, step index, a reserved
// byte) followed by the 4-bit codes: mono as consecutive 16-bit words, stereo as
// alternating 4-byte groups of the left and right channel. Reads from the file
// of its CSoundDecoderMSWAV, positioned after the format chunk.
#pragma once

#include "sound/AdpcmDecoder.h"
#include "sound/ISoundDecoder.h"
#include "sound/WavHeaders.h"

#include <cstdint>
#include <vector>

class BaseFile;

class CSoundDecoderMSADPCM : public ISoundDecoder
{
public:
    static constexpr int kReadBufferBytes = 4096;

    CSoundDecoderMSADPCM(); // empty until Init
    ~CSoundDecoderMSADPCM() override = default;

    // Skips the format extras, reads the fact chunk and the data chunk header.
    // false (failed check logged, decoder left empty) for channels other than 1
    // or 2; a block align of 0, at most 4 x channels, above 4096, or whose code
    // bytes are not whole units (a 16-bit word mono, two 4-byte
    // groups stereo); extras or data that run
    // past the end of the file. The file is not owned.
    bool Init(BaseFile* file, const WavRiffHeader& riff, const WavFormatHeader& format);
    void UnInit();

    // Decodes samples / samples-per-block whole blocks (at most to the end of
    // the data). At the end the end flag is set and, with loop set, the decoder
    // starts over and the result is the effective sample count modulo the
    // request when that is not 0.
    int Decode(short* out, int samples, bool loop) override;
    void GoTo(int position) override; // back to the first block
    // n raised to whole blocks (a failed check is logged below one block).
    int GetNumSamplesPerDecode(int n) override;
    int GetSamplingRate() override { return static_cast<int>(m_format.m_nSampleRate); }
    int GetChannel() override { return m_format.m_nChannels; }
    int GetPCMSize() override; // samples per block x blocks x 4
    int GetNbEffectiveSamples() override { return static_cast<int>(m_nEffectiveSamples); }
    int GetTotalSamples() override;
    bool HasMoreData() override { return m_pFile && !m_bEnd; }

    int GetSamplesPerBlock() const { return m_nSamplesPerBlock; }

private:
    // Decodes the block in m_buffer into out (samples-per-block x channels values).
    void DecodeBlock(short* out);

    BaseFile* m_pFile = nullptr; // not owned; null while empty
    WavFormatHeader m_format;
    int m_nSamplesPerBlock = 0;
    uint32_t m_nEffectiveSamples = 0; // from the fact chunk
    uint32_t m_nDataStart = 0;        // byte offset of the first block: 40 + format chunk size
    uint32_t m_nDataSize = 0;
    uint32_t m_nReadPos = 0; // bytes of the data read so far
    bool m_bEnd = false;
    std::vector<uint8_t> m_buffer; // kReadBufferBytes
    AdpcmState m_state[2];         // per channel
};
