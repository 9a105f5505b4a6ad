// Raw IMA ADPCM (".swav" sounds): a 40-byte header, a 4-byte start state
// (16-bit predicted sample, step index, a reserved byte), then one 4-bit code
// per sample, low nibble first. The mono samples are written twice, as a
// stereo pair.
#pragma once

#include "sound/AdpcmDecoder.h"
#include "sound/ISoundDecoder.h"

#include <cstdint>
#include <vector>

class BaseFile;

class CSoundDecoderADPCM : public ISoundDecoder
{
public:
    static constexpr unsigned kHeaderBytes = 40;
    static constexpr int kReadBufferBytes = 4096;
    static constexpr int kOutputChannels = 2;

    // Opens the file; a missing file leaves a decoder that decodes nothing.
    explicit CSoundDecoderADPCM(const char* path);
    // Takes the file (owned, closed by the destructor); null decodes nothing.
    explicit CSoundDecoderADPCM(BaseFile* file);
    ~CSoundDecoderADPCM() override;
    CSoundDecoderADPCM(const CSoundDecoderADPCM&) = delete;
    CSoundDecoderADPCM& operator=(const CSoundDecoderADPCM&) = delete;

    // Reads samples / 2 bytes, at most the 4096-byte buffer (a larger request
    // logs a failed check and is cut to it), and returns 2 x the bytes read;
    // out receives 2 values per sample. With loop set and the data ending, the
    // decoder starts over.
    int Decode(short* out, int samples, bool loop) override;
    // Back to the first code; the state is read again. Only position 0 is
    // supported (another logs a failed check and also goes to 0).
    void GoTo(int position) override;
    int GetChannel() override { return kOutputChannels; }
    bool HasMoreData() override { return m_pFile && !m_bEnd; }

private:
    BaseFile* m_pFile; // owned; null when the file could not be opened
    std::vector<uint8_t> m_buffer;
    AdpcmState m_state;
    bool m_bHasState = false; // the start state was read since the last GoTo
    bool m_bEnd = false;
};
