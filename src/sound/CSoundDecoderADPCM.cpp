/*
 * Expands mono 4-bit ADPCM from a file into 16-bit stereo frames, carrying the predictor state
 * from one Decode call to the next. GoTo rewinds and drops that state, so the next Decode reads
 * the starting values again.
 */
#include "sound/CSoundDecoderADPCM.h"

#include "app/AppLog.h"
#include "game/BaseFile.h"

CSoundDecoderADPCM::CSoundDecoderADPCM(const char* path) : CSoundDecoderADPCM(BaseFile::Open(path)) {}

CSoundDecoderADPCM::CSoundDecoderADPCM(BaseFile* file) : m_pFile(file), m_buffer(kReadBufferBytes)
{
    if (m_pFile)
        m_pFile->skip(static_cast<int>(kHeaderBytes));
}

CSoundDecoderADPCM::~CSoundDecoderADPCM()
{
    BaseFile::Close(m_pFile);
}

int CSoundDecoderADPCM::Decode(short* out, int samples, bool loop)
{
    if (!m_pFile || !out || samples <= 0)
        return 0;
    if (!m_bHasState)
    {
        m_state.m_nPredicted = static_cast<int16_t>(m_pFile->readShort());
        m_state.m_nIndex = static_cast<uint8_t>(m_pFile->readUChar() & 0xFF);
        m_pFile->readUChar(); // reserved
        m_bHasState = true;
    }
    // Each byte holds two samples and becomes two stereo frames, or four shorts. Asking for 1024
    // reads 512 bytes, writes 2048 shorts and returns 1024, so out needs room for 2 x samples
    // shorts.
    int wanted = samples / 2;
    if (wanted > kReadBufferBytes)
    {
        LogFailedCheck();
        wanted = kReadBufferBytes;
    }
    const int got = wanted > 0 ? m_pFile->read(m_buffer.data(), static_cast<unsigned>(wanted)) : 0;
    for (int i = 0; i < got; ++i)
    {
        const uint8_t byte = m_buffer[i];
        const short low = AdpcmDecoder::DecodeNibble(byte & 0xF, m_state);
        const short high = AdpcmDecoder::DecodeNibble(byte >> 4, m_state);
        short* frame = out + 4 * i;
        frame[0] = frame[1] = low;
        frame[2] = frame[3] = high;
    }
    if (got < wanted)
    {
        // This call still returns its short count; with loop set, the next one continues from the
        // beginning.
        m_bEnd = true;
        if (loop)
            GoTo(0);
    }
    return 2 * got;
}

void CSoundDecoderADPCM::GoTo(int position)
{
    if (position != 0)
        LogFailedCheck();
    if (!m_pFile)
        return;
    m_pFile->fseek(kHeaderBytes);
    m_pFile->ClearShortRead();
    m_bHasState = false;
    m_bEnd = false;
    m_state = AdpcmState();
}
