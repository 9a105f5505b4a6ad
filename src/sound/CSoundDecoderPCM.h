// 16-bit PCM samples of a RIFF WAV file (format tag 1). Reads straight from the
// file of its CSoundDecoderMSWAV, which is left positioned after the format
// chunk; the samples start at byte 44, after the data chunk header.
#pragma once

#include "sound/ISoundDecoder.h"
#include "sound/WavHeaders.h"

#include <cstdint>

class BaseFile;

class CSoundDecoderPCM : public ISoundDecoder
{
public:
    static constexpr unsigned kDataStart = 44;

    CSoundDecoderPCM() = default; // empty until Init
    ~CSoundDecoderPCM() override = default;

    // Reads the data chunk header. false (failed check logged, decoder left
    // empty) for channels other than 1 or 2, a block align other than 2 bytes
    // per channel (the output is 16-bit), or a data size past the end of the
    // file. The file is not owned and must outlive the decoder's use.
    bool Init(BaseFile* file, const WavRiffHeader& riff, const WavFormatHeader& format);
    void UnInit();

    // At most to the end of the data; with loop set the next call starts over.
    int Decode(short* out, int samples, bool loop) override;
    void GoTo(int position) override; // back to the first sample
    int GetSamplingRate() override { return static_cast<int>(m_format.m_nSampleRate); }
    int GetChannel() override { return m_format.m_nChannels; }
    int GetPCMSize() override { return static_cast<int>(m_nDataSize); }
    int GetNbEffectiveSamples() override;
    int GetTotalSamples() override { return GetNbEffectiveSamples(); }
    bool HasMoreData() override { return m_pFile && m_nReadPos < m_nDataSize; }

private:
    BaseFile* m_pFile = nullptr; // not owned; null while empty
    WavFormatHeader m_format;
    uint32_t m_nDataSize = 0; // bytes of samples
    uint32_t m_nReadPos = 0;  // bytes of the data read so far
};
