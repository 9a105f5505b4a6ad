// A source of 16-bit PCM samples for a streamed sound: the raw IMA ADPCM reader
// and the RIFF WAV reader with its PCM and IMA ADPCM block decoders. Samples are
// counted per channel (one sample of a stereo stream is two values); the output
// of Decode is interleaved.
#pragma once

class ISoundDecoder
{
public:
    virtual ~ISoundDecoder() = default;

    // Decodes up to `samples` samples into out, which holds samples x channels
    // values; returns the number of samples written. With loop set the decoder
    // goes back to the start when it reaches the end of its data.
    virtual int Decode(short* out, int samples, bool loop) = 0;
    // Moves to a sample position (the decoders of this build only go back to 0).
    virtual void GoTo(int position) = 0;
    // The decode size to use for a wish of n samples (some decoders only decode
    // whole blocks).
    virtual int GetNumSamplesPerDecode(int n) { return n; }
    // -1 when the decoder does not know.
    virtual int GetSamplingRate() { return -1; }
    virtual int GetChannel() { return -1; }
    virtual int GetPCMSize() { return -1; }
    virtual int GetNbEffectiveSamples() { return -1; }
    virtual int GetTotalSamples() { return -1; }
    virtual bool HasMoreData() { return false; }
};
