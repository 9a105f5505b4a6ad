/*
 * Picks a decoder for a WAV file by its format tag and forwards the decoding calls to it. The
 * constructors build the inner decoder with new, while Init takes it from the shared static pools;
 * both go through Open, and UnInit undoes either. The inner decoder only borrows the file owned
 * here, so it has to be gone before the file closes.
 */
#include "sound/CSoundDecoderMSWAV.h"

#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "sound/CSoundDecoderMSADPCM.h"
#include "sound/CSoundDecoderPCM.h"
#include "sound/SoundPools.h"

#include <new>

// Shared by all instances. InitStaticParameters has to run before the first Init, because a null
// pool yields no decoder and Init then returns false.
CPcmPool* CSoundDecoderMSWAV::s_msPcmPool = nullptr;
CMSAdpcmPool* CSoundDecoderMSWAV::s_msAdpcmPool = nullptr;

CSoundDecoderMSWAV::CSoundDecoderMSWAV(const char* path) : CSoundDecoderMSWAV(BaseFile::Open(path)) {}

CSoundDecoderMSWAV::CSoundDecoderMSWAV(BaseFile* file) : m_pFile(file)
{
    // The result is dropped here; HasDecoder tells whether the file was usable.
    Open(false);
}

CSoundDecoderMSWAV::~CSoundDecoderMSWAV()
{
    UnInit();
}

void CSoundDecoderMSWAV::InitStaticParameters(CPcmPool* pcmPool, CMSAdpcmPool* adpcmPool)
{
    s_msPcmPool = pcmPool;
    s_msAdpcmPool = adpcmPool;
}

bool CSoundDecoderMSWAV::Init(const char* path)
{
    // Releases the earlier decoder and file before their pointers are overwritten, so one object
    // can be bound again and again.
    UnInit();
    m_pFile = BaseFile::Open(path);
    return Open(true);
}

bool CSoundDecoderMSWAV::Open(bool pooled)
{
    if (!m_pFile)
        return false;
    if (!WavHeaders::Read(*m_pFile, m_riff, m_format))
    {
        LogFailedCheck();
        return false;
    }
    // Recorded before a decoder is made, as UnInit reads it to choose between delete and a pool.
    m_bPooledDecoder = pooled;
    if (m_format.m_nFormatTag == WavFormatHeader::kFormatPcm)
    {
        if (pooled)
        {
            m_pDecoder = s_msPcmPool ? s_msPcmPool->GetDecoder(m_pFile, m_riff, m_format) : nullptr;
        }
        else if (auto* pcm = new (std::nothrow) CSoundDecoderPCM())
        {
            // A refused format deletes the new decoder and leaves m_pDecoder null, which every
            // forwarding method checks.
            if (pcm->Init(m_pFile, m_riff, m_format))
                m_pDecoder = pcm;
            else
                delete pcm;
        }
    }
    else if (m_format.m_nFormatTag == WavFormatHeader::kFormatImaAdpcm)
    {
        if (pooled)
        {
            m_pDecoder = s_msAdpcmPool ? s_msAdpcmPool->GetDecoder(m_pFile, m_riff, m_format) : nullptr;
        }
        else if (auto* adpcm = new (std::nothrow) CSoundDecoderMSADPCM())
        {
            if (adpcm->Init(m_pFile, m_riff, m_format))
                m_pDecoder = adpcm;
            else
                delete adpcm;
        }
    }
    else
    {
        LogFailedCheck();
    }
    return m_pDecoder != nullptr;
}

void CSoundDecoderMSWAV::UnInit()
{
    // The format tag selects the pool and makes the downcast valid, so m_format may be reset only
    // after the decoder is given back.
    if (m_pDecoder)
    {
        if (!m_bPooledDecoder)
            delete m_pDecoder;
        else if (m_format.m_nFormatTag == WavFormatHeader::kFormatPcm && s_msPcmPool)
            s_msPcmPool->ReleaseDecoder(static_cast<CSoundDecoderPCM*>(m_pDecoder));
        else if (s_msAdpcmPool)
            s_msAdpcmPool->ReleaseDecoder(static_cast<CSoundDecoderMSADPCM*>(m_pDecoder));
    }
    m_pDecoder = nullptr;
    m_bPooledDecoder = false;
    BaseFile::Close(m_pFile);
    m_riff = WavRiffHeader();
    m_format = WavFormatHeader();
}

int CSoundDecoderMSWAV::Decode(short* out, int samples, bool loop)
{
    return m_pDecoder ? m_pDecoder->Decode(out, samples, loop) : 0;
}

void CSoundDecoderMSWAV::GoTo(int position)
{
    if (m_pDecoder)
        m_pDecoder->GoTo(position);
}

int CSoundDecoderMSWAV::GetNumSamplesPerDecode(int n)
{
    // Without a decoder there is no block size to round to, so n comes back unchanged.
    return m_pDecoder ? m_pDecoder->GetNumSamplesPerDecode(n) : n;
}

int CSoundDecoderMSWAV::GetSamplingRate()
{
    // -1 marks a missing decoder, here and in the other getters that return a number.
    return m_pDecoder ? m_pDecoder->GetSamplingRate() : -1;
}

int CSoundDecoderMSWAV::GetChannel()
{
    return m_pDecoder ? m_pDecoder->GetChannel() : -1;
}

int CSoundDecoderMSWAV::GetPCMSize()
{
    return m_pDecoder ? m_pDecoder->GetPCMSize() : -1;
}

int CSoundDecoderMSWAV::GetNbEffectiveSamples()
{
    return m_pDecoder ? m_pDecoder->GetNbEffectiveSamples() : -1;
}

int CSoundDecoderMSWAV::GetTotalSamples()
{
    return m_pDecoder ? m_pDecoder->GetTotalSamples() : -1;
}

bool CSoundDecoderMSWAV::HasMoreData()
{
    return m_pDecoder && m_pDecoder->HasMoreData();
}
