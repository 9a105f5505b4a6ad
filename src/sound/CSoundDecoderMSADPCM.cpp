/*
 * Turns IMA ADPCM blocks into interleaved 16-bit samples. Init checks the format, finds the data
 * and takes on a borrowed file; until it succeeds, Decode returns 0. Decode reads one block at a
 * time into m_buffer, and DecodeBlock expands it from the start state in the block's own header.
 * m_nReadPos has to keep step with the file position, so another reader moving the same file
 * between calls would break the decoding.
 */
#include "sound/CSoundDecoderMSADPCM.h"

#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <cstddef>

namespace
{
constexpr unsigned kBlockHeaderBytes = 4; // per channel
constexpr unsigned kGroupBytes = 4;       // stereo: 4 bytes of one channel, 8 samples
constexpr int kSamplesPerGroup = 8;
constexpr int kSamplesPerWord = 4;
constexpr int kPcmSizeFactor = 4;

// Builds the value low byte first whatever the host's byte order: bytes 0x34, 0x12 give 0x1234.
uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
} // namespace

CSoundDecoderMSADPCM::CSoundDecoderMSADPCM() : m_buffer(kReadBufferBytes) {}

bool CSoundDecoderMSADPCM::Init(BaseFile* file, const WavRiffHeader&, const WavFormatHeader& format)
{
    UnInit();
    const unsigned channels = format.m_nChannels;
    const unsigned blockAlign = format.m_nBlockAlign;
    const unsigned headerBytes = kBlockHeaderBytes * channels;
    // Mono codes come in 16-bit words, stereo codes in pairs of 4-byte groups.
    const unsigned codeUnit = channels == 1 ? 2 : 2 * kGroupBytes;
    // The align limit keeps a block within m_buffer; the whole-unit test lets DecodeBlock divide
    // the code bytes without a remainder.
    if (!file || (channels != 1 && channels != 2) || blockAlign <= headerBytes ||
        blockAlign > WavHeaders::kMaxBlockAlign || (blockAlign - headerBytes) % codeUnit != 0)
    {
        LogFailedCheck();
        return false;
    }
    const uint64_t fileSize = file->fileSize();
    const uint64_t extras = format.m_nChunkSize > WavFormatHeader::kBaseChunkSize
                                ? format.m_nChunkSize - WavFormatHeader::kBaseChunkSize
                                : 0;
    // Summed in 64 bits, so a huge format chunk size cannot wrap round and pass the check below. A
    // 20-byte format chunk has 4 extra bytes and puts the data at byte 60.
    const uint64_t dataStart = WavHeaders::kRiffHeaderBytes + WavHeaders::kChunkHeaderBytes +
                               WavFormatHeader::kBaseChunkSize + extras + WavHeaders::kFactChunkBytes +
                               WavHeaders::kChunkHeaderBytes;
    if (dataStart > fileSize)
    {
        LogFailedCheck(); // the format extras run past the file
        return false;
    }
    file->ClearShortRead();
    if (file->fseek(WavHeaders::kRiffHeaderBytes + WavHeaders::kFormatHeaderBytes) != 0)
    {
        LogFailedCheck();
        return false;
    }
    file->skip(static_cast<int>(extras));
    file->readUInt(); // "fact"
    file->readUInt(); // its size
    const uint32_t effective = file->readUInt();
    file->readUInt(); // "data"
    const uint32_t size = file->readUInt();
    if (file->HasShortRead() || size > fileSize - dataStart)
    {
        LogFailedCheck();
        return false;
    }

    // Members are set only after the last check, so a refused file leaves the empty state made by
    // UnInit.
    m_pFile = file;
    m_format = format;
    const int codeBytes = static_cast<int>(blockAlign - headerBytes);
    // The header holds the first sample of each channel, hence the + 1. A mono block of 256 bytes
    // has 252 code bytes with two codes each: 505 samples. A stereo block of 512 has 504 code
    // bytes for two channels: 505 samples per channel.
    m_nSamplesPerBlock = channels == 1 ? codeBytes * 2 + 1 : codeBytes + 1;
    m_nEffectiveSamples = effective;
    m_nDataStart = static_cast<uint32_t>(dataStart);
    m_nDataSize = size;
    m_nReadPos = 0;
    m_bEnd = false;
    return true;
}

void CSoundDecoderMSADPCM::UnInit()
{
    m_pFile = nullptr;
    m_format = WavFormatHeader();
    m_nSamplesPerBlock = 0;
    m_nEffectiveSamples = 0;
    m_nDataStart = 0;
    m_nDataSize = 0;
    m_nReadPos = 0;
    m_bEnd = false;
    m_state[0] = m_state[1] = AdpcmState();
}

// With 505 samples per block a request of 600 becomes 1010; 0 or less is returned as it is, with a
// failed check.
int CSoundDecoderMSADPCM::GetNumSamplesPerDecode(int n)
{
    const int spb = m_nSamplesPerBlock;
    if (spb <= 0)
    {
        LogFailedCheck();
        return n;
    }
    int rounded = n;
    if (rounded % spb != 0 && rounded > 0)
        rounded = (rounded / spb + 1) * spb;
    if (rounded < spb || rounded % spb != 0)
        LogFailedCheck();
    return rounded;
}

int CSoundDecoderMSADPCM::GetPCMSize()
{
    if (!m_format.m_nBlockAlign)
        return 0;
    return m_nSamplesPerBlock * static_cast<int>(m_nDataSize / m_format.m_nBlockAlign) * kPcmSizeFactor;
}

int CSoundDecoderMSADPCM::GetTotalSamples()
{
    if (!m_format.m_nBlockAlign)
        return 0;
    return static_cast<int>(m_nDataSize / m_format.m_nBlockAlign) * m_nSamplesPerBlock;
}

void CSoundDecoderMSADPCM::DecodeBlock(short* out)
{
    const uint8_t* p = m_buffer.data();
    const int channels = m_format.m_nChannels;
    for (int c = 0; c < channels; ++c)
    {
        const uint8_t* header = p + kBlockHeaderBytes * c;
        // The header sample is output as it stands and also seeds the predictor, so a block
        // decodes without the ones before it.
        m_state[c].m_nPredicted = static_cast<int16_t>(Word(header));
        m_state[c].m_nIndex = header[2];
        out[c] = m_state[c].m_nPredicted;
    }
    const uint8_t* codes = p + kBlockHeaderBytes * channels;
    const int codeBytes = m_format.m_nBlockAlign - static_cast<int>(kBlockHeaderBytes) * channels;
    if (channels == 1)
    {
        for (int w = 0; w < codeBytes / 2; ++w)
            AdpcmDecoder::DecodeAdpcm(Word(codes + 2 * w), m_state[0], out + 1 + kSamplesPerWord * w, 1);
        return;
    }
    const int groups = codeBytes / static_cast<int>(2 * kGroupBytes);
    for (int g = 0; g < groups; ++g)
    {
        const uint8_t* group = codes + 2 * kGroupBytes * g;
        // Group 0 starts at frame 1, behind the header sample; group 1 at frame 9, which is value
        // 18 of out. Stride 2 leaves room for the other channel, and a group's second word lands 4
        // frames further on.
        short* frame = out + 2 * (1 + kSamplesPerGroup * g);
        for (int c = 0; c < 2; ++c)
        {
            const uint8_t* bytes = group + kGroupBytes * c;
            AdpcmDecoder::DecodeAdpcm(Word(bytes), m_state[c], frame + c, 2);
            AdpcmDecoder::DecodeAdpcm(Word(bytes + 2), m_state[c], frame + c + 2 * kSamplesPerWord, 2);
        }
    }
}

int CSoundDecoderMSADPCM::Decode(short* out, int samples, bool loop)
{
    if (!m_pFile || !out || samples <= 0 || m_nSamplesPerBlock <= 0)
        return 0;
    const unsigned blockAlign = m_format.m_nBlockAlign;
    const int blocks = samples / m_nSamplesPerBlock;
    int produced = 0;
    for (int b = 0; b < blocks; ++b)
    {
        // m_nReadPos never passes m_nDataSize, so the unsigned difference cannot wrap; a part
        // block at the end is left undecoded.
        if (m_nDataSize - m_nReadPos < blockAlign)
            break;
        if (m_pFile->read(m_buffer.data(), blockAlign) != static_cast<int>(blockAlign))
        {
            m_nReadPos = m_nDataSize; // the file ended early
            break;
        }
        m_nReadPos += blockAlign;
        DecodeBlock(out + static_cast<size_t>(produced) * m_format.m_nChannels);
        produced += m_nSamplesPerBlock;
    }
    if (m_nDataSize - m_nReadPos < blockAlign)
    {
        m_bEnd = true;
        if (loop)
        {
            GoTo(0);
            // Cuts the filler of the last block. With 2000 effective samples in four 505-sample
            // blocks and requests of 1010, the second call decodes 1010 but returns 990. The sum
            // relies on every call asking for the same count.
            const int rest = static_cast<int>(m_nEffectiveSamples % static_cast<uint32_t>(samples));
            if (rest != 0)
                return rest < produced ? rest : produced;
        }
    }
    return produced;
}

void CSoundDecoderMSADPCM::GoTo(int)
{
    if (!m_pFile)
        return;
    m_pFile->fseek(m_nDataStart);
    m_pFile->ClearShortRead();
    m_nReadPos = 0;
    m_bEnd = false;
    m_state[0] = m_state[1] = AdpcmState();
}
