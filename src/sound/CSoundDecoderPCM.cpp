/*
 * Copies 16-bit samples from the data chunk of a WAV file straight into the caller's buffer. Init
 * validates the layout and borrows the file; Decode reads on from the current file position, and
 * m_nReadPos tracks how much of the data is used up. GoTo moves both back together.
 */
#include "sound/CSoundDecoderPCM.h"

#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <algorithm>

namespace
{
constexpr unsigned kBytesPerValue = 2;
} // namespace

bool CSoundDecoderPCM::Init(BaseFile* file, const WavRiffHeader&, const WavFormatHeader& format)
{
    UnInit();
    if (!file || (format.m_nChannels != 1 && format.m_nChannels != 2) ||
        format.m_nBlockAlign != format.m_nChannels * kBytesPerValue)
    {
        LogFailedCheck();
        return false;
    }
    if (file->fseek(WavHeaders::kRiffHeaderBytes + WavHeaders::kFormatHeaderBytes) != 0)
    {
        LogFailedCheck();
        return false;
    }
    file->ClearShortRead();
    file->readUInt(); // "data"
    const uint32_t size = file->readUInt();
    const unsigned fileSize = file->fileSize();
    // The size test against kDataStart comes before the subtraction, which would wrap for a
    // shorter file. A file of 1044 bytes allows up to 1000 data bytes.
    if (file->HasShortRead() || fileSize < kDataStart || size > fileSize - kDataStart)
    {
        LogFailedCheck();
        return false;
    }
    m_pFile = file;
    m_format = format;
    m_nDataSize = size;
    m_nReadPos = 0;
    return true;
}

void CSoundDecoderPCM::UnInit()
{
    m_pFile = nullptr;
    m_format = WavFormatHeader();
    m_nDataSize = 0;
    m_nReadPos = 0;
}

int CSoundDecoderPCM::GetNbEffectiveSamples()
{
    // Counts samples per channel: 1000 bytes of stereo give 250.
    return m_format.m_nBlockAlign ? static_cast<int>(m_nDataSize / m_format.m_nBlockAlign) : 0;
}

int CSoundDecoderPCM::Decode(short* out, int samples, bool loop)
{
    if (!m_pFile || !out || samples <= 0)
        return 0;
    const unsigned blockAlign = m_format.m_nBlockAlign;
    // 64 bits, since a large sample count times 4 bytes overflows 32; the minimum with the
    // remaining data fits again.
    const uint64_t wanted = static_cast<uint64_t>(samples) * blockAlign;
    const unsigned bytes = static_cast<unsigned>(std::min<uint64_t>(wanted, m_nDataSize - m_nReadPos));
    auto* raw = reinterpret_cast<uint8_t*>(out);
    const int got = bytes ? m_pFile->read(raw, bytes) : 0;
    // Drops an incomplete last frame: 10 bytes of stereo count as 8, so 2 samples are returned.
    const unsigned whole = static_cast<unsigned>(got) / blockAlign * blockAlign;
    // Little-endian bytes to host values, in place (each value is rewritten
    // from its own two bytes).
    for (unsigned i = 0; i < whole / kBytesPerValue; ++i)
        out[i] = static_cast<short>(raw[2 * i] | raw[2 * i + 1] << 8);
    m_nReadPos += static_cast<uint32_t>(got);
    if (static_cast<unsigned>(got) < bytes)
        m_nReadPos = m_nDataSize; // the file ended early: no more data
    // Rewinds only after this call's samples are taken, so the call at the end may return fewer
    // than asked and the next one begins at the first sample.
    if (m_nReadPos >= m_nDataSize && loop)
        GoTo(0);
    return static_cast<int>(whole / blockAlign);
}

void CSoundDecoderPCM::GoTo(int)
{
    if (!m_pFile)
        return;
    m_pFile->fseek(kDataStart);
    m_pFile->ClearShortRead();
    m_nReadPos = 0;
}
