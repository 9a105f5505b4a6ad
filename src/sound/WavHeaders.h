// The two headers at the start of a RIFF WAV file, read field by field: the
// 12-byte RIFF header and the 24-byte format chunk. Chunk identifiers are read
// but not checked.
#pragma once

#include <cstdint>

class BaseFile;

struct WavRiffHeader
{
    uint32_t m_nId = 0;   // "RIFF"
    uint32_t m_nSize = 0; // bytes after this field
    uint32_t m_nForm = 0; // "WAVE"
};

struct WavFormatHeader
{
    static constexpr uint16_t kFormatPcm = 1;
    static constexpr uint16_t kFormatImaAdpcm = 17;
    static constexpr uint32_t kBaseChunkSize = 16; // the fields below; more are extras

    uint32_t m_nId = 0;        // "fmt "
    uint32_t m_nChunkSize = 0; // 16, or more with extra bytes after bits per sample
    uint16_t m_nFormatTag = 0;
    uint16_t m_nChannels = 0;
    uint32_t m_nSampleRate = 0; // Hz
    uint32_t m_nByteRate = 0;
    uint16_t m_nBlockAlign = 0; // bytes per sample frame (PCM) or per block (ADPCM)
    uint16_t m_nBitsPerSample = 0;
};

namespace WavHeaders
{
constexpr unsigned kRiffHeaderBytes = 12;
constexpr unsigned kFormatHeaderBytes = 24;
constexpr unsigned kChunkHeaderBytes = 8; // identifier and size
constexpr unsigned kFactChunkBytes = 12;  // identifier, size, sample count
// A block or sample frame must fit the decoders' 4096-byte read buffer.
constexpr unsigned kMaxBlockAlign = 4096;

// Reads both headers from the start of the file; false on a short file.
bool Read(BaseFile& file, WavRiffHeader& riff, WavFormatHeader& format);
} // namespace WavHeaders
