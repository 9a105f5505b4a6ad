// A RIFF WAV file: reads the RIFF and format headers and hands the samples to a
// PCM decoder (format tag 1) or an IMA ADPCM block decoder (tag 17), to which
// every decoding operation is forwarded. Owns the file. Without an inner decoder
// (another tag, a refused format, a missing file) it decodes nothing.
#pragma once

#include "sound/ISoundDecoder.h"
#include "sound/WavHeaders.h"

class BaseFile;
class CMSAdpcmPool;
class CPcmPool;

class CSoundDecoderMSWAV : public ISoundDecoder
{
public:
    CSoundDecoderMSWAV() = default; // empty, for the pool; Init binds it
    // Opens the file at path and builds the inner decoder directly.
    explicit CSoundDecoderMSWAV(const char* path);
    // The same over a file already open (owned from here on, null allowed).
    explicit CSoundDecoderMSWAV(BaseFile* file);
    ~CSoundDecoderMSWAV() override; // UnInit
    CSoundDecoderMSWAV(const CSoundDecoderMSWAV&) = delete;
    CSoundDecoderMSWAV& operator=(const CSoundDecoderMSWAV&) = delete;

    // The pools the pooled form (Init) takes its inner decoders from.
    static void InitStaticParameters(CPcmPool* pcmPool, CMSAdpcmPool* adpcmPool);
    // Opens the file at path and takes the inner decoder from the pools; false
    // when the file has no usable data (the decoder is then empty again).
    bool Init(const char* path);
    // Gives the inner decoder back (or deletes a directly built one) and closes
    // the file.
    void UnInit();
    bool HasDecoder() const { return m_pDecoder != nullptr; }
    const WavFormatHeader& GetFormat() const { return m_format; }

    int Decode(short* out, int samples, bool loop) override;
    void GoTo(int position) override;
    int GetNumSamplesPerDecode(int n) override;
    int GetSamplingRate() override;
    int GetChannel() override;
    int GetPCMSize() override;
    int GetNbEffectiveSamples() override;
    int GetTotalSamples() override;
    bool HasMoreData() override;

    static CPcmPool* s_msPcmPool;       // not owned; null until InitStaticParameters
    static CMSAdpcmPool* s_msAdpcmPool; // not owned

private:
    // Reads the headers of m_pFile and makes the inner decoder (from the pools
    // when pooled is set); false without one.
    bool Open(bool pooled);

    BaseFile* m_pFile = nullptr;         // owned
    ISoundDecoder* m_pDecoder = nullptr; // inner decoder; null without usable data
    bool m_bPooledDecoder = false;       // m_pDecoder came from a pool
    WavRiffHeader m_riff;
    WavFormatHeader m_format;
};
