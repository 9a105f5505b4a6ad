/*
 * Drives one sound instance along two parallel routes: calls on its audio source and, when the
 * sound id isn't -1, the matching host call. Play arms the stop guard with -1 and StopNow sets it
 * to 3, so explicit stops, ended fades, the length timer and the destructor can all call StopNow
 * and only the first after a Play gets through. Fades, the timer and the step from stopped to
 * finished advance only in Update. The pool pointer is shared by all instances and must be set
 * before Init can take a source.
 */
#include "sound/CSound.h"

#include "Lib3D/Vector3d.h"
#include "app/AppLog.h"
#include "app/HostCalls.h"
#include "sound/Audio.h"
#include "sound/CSoundData.h"
#include "sound/SoundPools.h"

ALSourcesPool* CSound::s_pALSourcesPool = nullptr;

namespace
{
constexpr int kStopGuardPlayed = -1;
constexpr int kStopGuardStopped = 3;
constexpr int kHostInstance = 0;
} // namespace

CSound::CSound(int soundId, float masterVolume) : m_nSoundId(soundId), m_fMasterVolume(masterVolume) {}

CSound::CSound(CSoundData* data, float masterVolume) : m_pSoundData(data), m_fMasterVolume(masterVolume)
{
    m_nStatus = STATUS_FINISHED;
    alGenSources(1, &m_nSourceId);
    m_bOwnSource = true;
    alSourceStop(m_nSourceId);
    alSourcei(m_nSourceId, AL_BUFFER, AL_NONE);
    SetSourceDefaults();
    alSourcefv(m_nSourceId, AL_POSITION, m_position);
    // Relative, together with the all-zero position, puts the sound at the listener until
    // SetPosition gives it a place.
    alSourcei(m_nSourceId, AL_SOURCE_RELATIVE, AL_TRUE);
    m_bSourceRelative = 1;
    m_fPitch = 1.0f;
    m_fPlayTime = 0.f;
}

CSound::~CSound()
{
    // Must come before the source is released or deleted, because it still stops the sound through
    // m_nSourceId.
    StopNow();
    if (m_bPooledSource && s_pALSourcesPool)
        s_pALSourcesPool->ReleaseSource(m_nSourceId);
    else if (m_bOwnSource)
        alDeleteSources(1, &m_nSourceId);
}

void CSound::SetSourceDefaults()
{
    alSourcef(m_nSourceId, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(m_nSourceId, AL_MAX_DISTANCE, kMaxDistance);
    alSourcef(m_nSourceId, AL_ROLLOFF_FACTOR, kRolloffFactor);
}

void CSound::InitALSource()
{
    m_nSourceId = 0;
    // Without a pool GetSource isn't called. Whenever no source was obtained the flag is false, so
    // UnInit and the destructor hand nothing back.
    m_bPooledSource = s_pALSourcesPool && s_pALSourcesPool->GetSource(m_nSourceId);
}

void CSound::Init(CSoundData* data)
{
    m_nStatus = STATUS_FINISHED;
    m_bLoop = 0;
    m_bFlag = 0;
    m_nStopGuard = 0;
    m_nQueuedBuffers = 0;
    m_nFadeDirection = 0;
    m_nFadePosition = 0;
    m_nFadeLength = 0;
    m_fPlayTime = 0.f;
    m_fPitch = 1.0f;
    m_pEndCallback = nullptr;
    m_pSoundData = data;
    InitALSource();
    alSourceStop(m_nSourceId);
    alSourcei(m_nSourceId, AL_BUFFER, AL_NONE);
    m_nSoundId = -1;
    SetSourceDefaults();
    SetPosition(Vector3d(0.f, 0.f, 0.f));
}

void CSound::UnInit()
{
    alSourceStop(m_nSourceId);
    alSourcei(m_nSourceId, AL_BUFFER, AL_NONE);
    if (m_bPooledSource && s_pALSourcesPool)
        s_pALSourcesPool->ReleaseSource(m_nSourceId);
    m_bPooledSource = false;
    m_nSourceId = 0;
    m_nStopGuard = 0; // the instance is idle: nothing more to stop
    m_pSoundData = nullptr;
}

void CSound::InitStaticParameters(ALSourcesPool* pool)
{
    s_pALSourcesPool = pool;
}

void CSound::Play(bool loop, float volume, int fadeInMs)
{
    m_bLoop = loop ? 1 : 0;
    alSourcei(m_nSourceId, AL_LOOPING, m_bLoop ? AL_TRUE : AL_FALSE);
    if (fadeInMs > 0)
    {
        m_nFadeDirection = 1;
        m_nFadePosition = 1;
        m_nFadeLength = fadeInMs;
    }
    m_fVolume = volume;
    alSourcef(m_nSourceId, AL_GAIN, GetAbsoluteVolume());
    alSourcePlay(m_nSourceId);
    m_nStatus = STATUS_PLAYING;
    m_nStopGuard = kStopGuardPlayed;
    m_fPitch = 1.0f;
    if (m_nSoundId != -1)
        nativePlaySound(m_nSoundId, kHostInstance, m_fVolume, m_bLoop);
    m_fPlayTime = 0.f;
}

void CSound::Stop(int fadeOutMs)
{
    if (fadeOutMs > 0)
    {
        // Only the fade starts; with a layer that reports no source state the
        // fade never advances, so the sound keeps playing (callers pass 0).
        m_nFadeDirection = -1;
        m_nFadePosition = fadeOutMs;
        m_nFadeLength = fadeOutMs;
        return;
    }
    StopNow();
}

void CSound::StopNow()
{
    // Only -1 passes. An instance never played has 0 and one already stopped has 3, so neither
    // sends a stop to the host.
    if (m_nStopGuard >= 0)
        return;
    if (m_nSoundId != -1)
        nativeStopSound(m_nSoundId, kHostInstance);
    m_fPlayTime = 0.f;
    alSourceStop(m_nSourceId);
    m_nStatus = STATUS_STOPPED;
    m_nStopGuard = kStopGuardStopped;
    m_fPitch = 1.0f;
}

void CSound::Pause()
{
    alSourcePause(m_nSourceId);
    m_nStatus = STATUS_PAUSED;
    if (m_nSoundId != -1)
        nativePauseSound(m_nSoundId, kHostInstance);
}

void CSound::Resume()
{
    alSourcePlay(m_nSourceId);
    m_nStatus = STATUS_PLAYING;
    if (m_nSoundId != -1)
        nativeResumeSound(m_nSoundId, kHostInstance, m_fVolume);
}

void CSound::SetPosition(const Vector3d& positionM)
{
    m_bSourceRelative = 0;
    alSourcei(m_nSourceId, AL_SOURCE_RELATIVE, AL_FALSE);
    m_position[0] = positionM.x;
    m_position[1] = positionM.y;
    m_position[2] = positionM.z;
    alSourcefv(m_nSourceId, AL_POSITION, m_position);
}

void CSound::SetVelocity(const float* velocity)
{
    if (!velocity)
        return;
    for (int i = 0; i < 3; ++i)
        m_velocity[i] = velocity[i];
    alSourcefv(m_nSourceId, AL_VELOCITY, m_velocity);
}

void CSound::SetVolume(float volume)
{
    m_fVolume = volume * m_fMasterVolume;
    alSourcef(m_nSourceId, AL_GAIN, m_fVolume);
    if (m_nSoundId != -1)
        nativeSetVolume(m_nSoundId, kHostInstance, m_fVolume);
}

void CSound::SetPitch(float pitch)
{
    m_fPitch = pitch;
    alSourcef(m_nSourceId, AL_PITCH, pitch);
    if (m_nSoundId != -1)
        nativeSetPitch(m_nSoundId, kHostInstance, pitch);
}

float CSound::GetAbsoluteVolume() const
{
    float v = m_fVolume * m_fMasterVolume;
    // With volume 0.8, master volume 0.5 and a fade at 250 of 1000 ms the result is 0.8 x 0.5 x
    // 0.25 = 0.1. The length test prevents a division by zero.
    if (m_nFadeDirection != 0 && m_nFadeLength > 0)
        v *= static_cast<float>(m_nFadePosition) / static_cast<float>(m_nFadeLength);
    return v;
}

ALint CSound::QuerySourceState() const
{
    ALint state = 0;
    alGetSourcei(m_nSourceId, AL_SOURCE_STATE, &state);
    return state;
}

int CSound::GetProcessedBuffer() const
{
    ALint processed = 0;
    alGetSourcei(m_nSourceId, AL_BUFFERS_PROCESSED, &processed);
    return processed;
}

void CSound::QueueStreamBuffer(const void* data, int index, int size)
{
    if (!m_pSoundData)
    {
        LogFailedCheck();
        return;
    }
    ALuint buffer = 0;
    if (index == -1)
    {
        // The buffer has to leave the queue before it is refilled, since OpenAL rejects new data
        // for a buffer in use. The count drops here and rises again after queueing, so recycling
        // leaves it level.
        alSourceUnqueueBuffers(m_nSourceId, 1, &buffer);
        --m_nQueuedBuffers;
    }
    else if (index < 0 || index >= m_pSoundData->m_nBuffers)
    {
        LogFailedCheck();
        return;
    }
    else
    {
        buffer = m_pSoundData->m_buffers[index];
    }
    CSoundData::UploadBufferData(buffer, m_pSoundData->Format(), data, size, m_pSoundData->m_nRate);
    alSourceQueueBuffers(m_nSourceId, 1, &buffer);
    ++m_nQueuedBuffers;
    // A source that ran dry has stopped by itself and wouldn't pick up the new buffer, so it is
    // played again. Filling by index doesn't start the source; that is left to Play.
    if (index == -1 && QuerySourceState() != AL_PLAYING)
    {
        ALint queued = 0;
        alGetSourcei(m_nSourceId, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0)
            alSourcePlay(m_nSourceId);
    }
}

void CSound::AdvanceFade(int dtMs)
{
    if (m_nFadeDirection == 0)
        return;
    // The sign of the direction lets one sum serve both fades. A fade-out at 250 with 100 ms steps
    // goes 150, 50, -50 and stops on the third; a fade-in of 1000 starts at 1 and ends on the
    // tenth, at 1001. Clearing the direction then drops the fade factor from the gain.
    m_nFadePosition += dtMs * m_nFadeDirection;
    if (m_nFadeDirection < 0 && m_nFadePosition < 1)
    {
        m_nFadeDirection = 0;
        StopNow();
    }
    else if (m_nFadeDirection > 0 && m_nFadePosition >= m_nFadeLength)
    {
        m_nFadeDirection = 0;
    }
    if (m_nStatus == STATUS_PLAYING)
        alSourcef(m_nSourceId, AL_GAIN, GetAbsoluteVolume());
}

void CSound::Update(int dtMs)
{
    const ALint state = QuerySourceState();
    if (m_nStatus == STATUS_PLAYING)
    {
        if (state == AL_PLAYING)
            AdvanceFade(dtMs);
        else if (state == AL_STOPPED)
            StopNow();
    }
    else if (m_nStatus == STATUS_STOPPED)
    {
        if (state == AL_STOPPED)
        {
            alSourcei(m_nSourceId, AL_BUFFER, AL_NONE);
            // Set before the callback runs, so the callback already sees the instance as finished.
            m_nStatus = STATUS_FINISHED;
            if (m_pEndCallback)
                m_pEndCallback();
        }
    }

    if (m_bEffect && m_nStatus == STATUS_PLAYING && m_nSoundId >= 0 && m_nSoundId < Audio::kSoundCount)
    {
        const int32_t length = Audio::SOUND_LENGTH[m_nSoundId];
        if (length != -1)
        {
            // Pitch scales the step because a faster sound ends sooner. At pitch 1.5 a 16 ms frame
            // adds 24, so a length of 1200 is reached after 50 frames and passed on the 51st,
            // which stops the sound. A length of -1 switches the timer off.
            m_fPlayTime += static_cast<float>(dtMs) * m_fPitch;
            if (m_fPlayTime > static_cast<float>(length) && !m_bLoop)
                StopNow();
        }
    }
}
