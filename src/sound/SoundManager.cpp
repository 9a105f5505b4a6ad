#include "sound/SoundManager.h"

#include "app/AppLog.h"
#include "app/HostCalls.h"
#include "app/StoragePaths.h"
#include "sound/AudioSourceLayer.h"
#include "sound/CSound.h"
#include "sound/CSoundData.h"
#include "sound/SoundPools.h"

#include <cassert>
#include <climits>
#include <cstring>
#include <new>
#include <typeinfo>

SoundManager* SoundManager::s_soundManager = nullptr;
int SoundManager::s_soundsPlaying = 0;
const int* SoundManager::s_pMusicTrack = nullptr;
int g_time_elapseFromLastReinit = 0;

namespace
{
constexpr float kCentimetresToMetres = 0.01f;
constexpr float kPercent = 0.01f;
constexpr int kFirstLoopedMusic = 143; // menu and result music loops when resumed
constexpr int kLastLoopedMusic = 149;

bool StartsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

float Clamp01(float v)
{
    if (!(v > 0.f)) // also catches NaN
        return 0.f;
    return v > 1.f ? 1.f : v;
}
} // namespace

uint32_t SoundManager::KindFromName(const char* name)
{
    uint32_t kind;
    if (StartsWith(name, "mem_gp"))
        kind = KIND_GAMEPLAY | KIND_IN_MEMORY;
    else if (StartsWith(name, "mem_od"))
        kind = KIND_ON_DEMAND | KIND_IN_MEMORY;
    else
        kind = KIND_STREAMED;
    if (StartsWith(name, "m_"))
        kind |= KIND_MUSIC;

    const char* dot = std::strrchr(name, '.');
    if (dot && std::strcmp(dot, ".swav") == 0)
        kind |= KIND_SWAV;
    else if (dot && std::strcmp(dot, ".wav") == 0)
        kind |= KIND_WAV;
    else
        LogFailedCheck();
    return kind;
}

SoundManager::SoundManager()
{
    for (int i = 0; i < Audio::kSoundCount; ++i)
        m_sounds[i].kind = KindFromName(Audio::AUDIO_FILENAME[i]);
}

SoundManager::~SoundManager()
{
    unInit();
}

SoundManager* SoundManager::getInstance()
{
    if (!s_soundManager)
        s_soundManager = new (std::nothrow) SoundManager();
    return s_soundManager;
}

void SoundManager::clear()
{
    delete s_soundManager;
    s_soundManager = nullptr;
}

void SoundManager::SetMusicTrackSource(const int* track)
{
    s_pMusicTrack = track;
}

int SoundManager::GetMusicTrack()
{
    return s_pMusicTrack ? *s_pMusicTrack : -1;
}

int SoundManager::MapId(int resourceId) const
{
    const int id = resourceId - m_nResourceIdBase;
    if (id < 0 || id >= m_nSoundCount)
    {
        LogFailedCheck();
        return -1;
    }
    return id;
}

CSound* SoundManager::Slot(int id, int slot) const
{
    return m_instances[id][slot].get();
}

void SoundManager::RemakeInstance(CSound* storage, int id)
{
    // Only manager-made instances come here, so the storage fits the new one.
    assert(typeid(*storage) == typeid(CSound));
    storage->~CSound();
    if (id < 0)
        ::new (storage) CSound();
    else
        ::new (storage) CSound(id, m_fMasterVolume);
}

CSound* SoundManager::NewInstance(int id)
{
    std::unique_ptr<CSound>& slot = m_instances[id][0];
    if (!slot && !m_spareInstances.empty())
    {
        slot = std::move(m_spareInstances.back());
        m_spareInstances.pop_back();
    }
    if (!slot)
    {
        slot.reset(new (std::nothrow) CSound(id, m_fMasterVolume));
        return slot.get();
    }
    RemakeInstance(slot.get(), id);
    return slot.get();
}

void SoundManager::ReleaseInstance(std::unique_ptr<CSound>& slot)
{
    RemakeInstance(slot.get(), -1);
    if (m_spareInstances.size() < m_spareInstances.capacity())
        m_spareInstances.push_back(std::move(slot));
    else
        slot.reset();
}

CSound* SoundManager::GetSoundInstance(int id, int slot) const
{
    if (id < 0 || id >= m_nSoundCount || slot < 0 || slot >= kInstanceSlots)
        return nullptr;
    return Slot(id, slot);
}

uint32_t SoundManager::GetSoundKind(int id) const
{
    return (id >= 0 && id < m_nSoundCount) ? m_sounds[id].kind : 0;
}

bool SoundManager::GetAudioFilename(int id, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    out[0] = '\0';
    if (id < 0 || id >= Audio::kSoundCount)
        return false;
    return GetAssetFilePath(out, outSize, Audio::AUDIO_FILENAME[id]);
}

void SoundManager::init()
{
    if (IsInitialised())
        return;
    // The audio-source layer has no native output in this build: no device
    // opens and no context is made, and the manager runs without them.
    m_pAudioDevice = alcOpenDevice(nullptr);
    m_pAudioContext = alcCreateContext(m_pAudioDevice, nullptr);
    alcMakeContextCurrent(m_pAudioContext);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // Storage for one instance of every sound, so that no start of a sound
    // allocates while a race runs. An allocation failure only leaves fewer.
    m_spareInstances.reserve(kSpareInstances);
    while (m_spareInstances.size() < static_cast<size_t>(Audio::kSoundCount))
    {
        std::unique_ptr<CSound> spare(new (std::nothrow) CSound());
        if (!spare)
            break;
        m_spareInstances.push_back(std::move(spare));
    }
    m_nPauseCounter = 0;
    m_nFlags |= FLAG_INITIALISED;
}

void SoundManager::unInit()
{
    for (InstancePair& pair : m_instances)
    {
        for (std::unique_ptr<CSound>& s : pair)
        {
            if (s)
                s->Stop(0);
            s.reset();
        }
    }
    for (SoundEntry& e : m_sounds)
    {
        if (e.data && m_pSoundDataPool)
            m_pSoundDataPool->ReleaseSoundData(e.data);
        e.data = nullptr;
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_pAudioContext);
    alcCloseDevice(m_pAudioDevice);
    m_pAudioContext = nullptr;
    m_pAudioDevice = nullptr;
    m_nFlags &= ~FLAG_INITIALISED;
}

void SoundManager::toggleSound()
{
    if (IsInitialised())
        unInit();
    else
        init();
}

void SoundManager::allocBuffers()
{
    // Only sounds of kind KIND_PREPARED_AT_START have data prepared at start, and
    // no file name yields that kind: the host loads every sound itself.
}

int SoundManager::playEx(int id, const Vector3d* position, bool loop, float volume, int fadeInMs, bool flag,
                         float pitch, void (*endCallback)())
{
    if (!IsInitialised() || m_nPauseCounter != 0)
        return -1;
    id = MapId(id);
    if (id < 0)
        return -1;
    const bool music = IsMusic(id);
    if (music && isMusicDisabled())
        return -1;

    if (CSound* old = m_instances[id][0].get())
        old->Stop(0);
    CSound* s = NewInstance(id);
    if (!s)
        return -1;

    s->m_bFlag = flag ? 1 : 0;
    if (position)
        s->SetPosition(convertVisual3DToSound3D(*position));
    s->m_pEndCallback = endCallback;
    s->m_bEffect = music ? 0 : 1;
    s->SetPitch(pitch);
    volume *= music ? m_fMusicVolume : m_fSfxVolume;
    s->Play(loop, volume, fadeInMs);
    return 0;
}

int SoundManager::play(int id, bool loop, int fadeInMs, bool flag)
{
    m_bMusicMarker = 1;
    const int slot = playEx(id, nullptr, loop, 1.0f, fadeInMs, flag, 1.0f, nullptr);
    m_bMusicMarker = 0;
    return slot;
}

int SoundManager::playPriorityAudio(int id, bool loop)
{
    ++s_soundsPlaying;
    return playEx(id, nullptr, loop, 1.0f, 0, true, 1.0f, soundEndCallback);
}

void SoundManager::soundEndCallback()
{
    // Priority sounds need nothing done when they end.
}

void SoundManager::stop(int id, int slot, int fadeOutMs)
{
    if (!IsInitialised() || id == -1)
        return;
    id = MapId(id);
    if (id < 0)
        return;
    if (!CheckSlot(slot))
        return;
    for (int i = 0; i < kInstanceSlots; ++i)
    {
        if (slot >= 0 && i != slot)
            continue;
        if (CSound* s = Slot(id, i))
            s->Stop(fadeOutMs);
    }
}

void SoundManager::stopAllSounds(bool)
{
    if (!IsInitialised())
        return;
    for (InstancePair& pair : m_instances)
        for (std::unique_ptr<CSound>& s : pair)
            if (s)
                s->Stop(0);
}

void SoundManager::pause(int id)
{
    if (!IsInitialised())
        return;
    id = MapId(id);
    if (id < 0)
        return;
    for (int i = 0; i < kInstanceSlots; ++i)
        if (CSound* s = Slot(id, i))
            s->Pause();
}

void SoundManager::resume(int id)
{
    if (!IsInitialised())
        return;
    id = MapId(id);
    if (id < 0)
        return;
    for (int i = 0; i < kInstanceSlots; ++i)
    {
        CSound* s = Slot(id, i);
        if (s && s->m_nStatus == CSound::STATUS_PAUSED)
            s->Resume();
    }
}

void SoundManager::pauseAllSounds()
{
    if (!IsInitialised())
        return;
    m_nFlags |= FLAG_ALL_PAUSED;
    for (InstancePair& pair : m_instances)
        for (std::unique_ptr<CSound>& s : pair)
            if (s)
                s->Pause();
}

void SoundManager::resumeAllSounds()
{
    if (!IsInitialised())
        return;
    m_nFlags &= ~FLAG_ALL_PAUSED;
    for (int id = 0; id < m_nSoundCount; ++id)
    {
        for (std::unique_ptr<CSound>& s : m_instances[id])
        {
            if (!s)
                continue;
            if (IsMusic(id) && isMusicDisabled())
                s->Stop(0);
            else if (s->m_nStatus == CSound::STATUS_PAUSED)
                s->Resume();
        }
    }
}

bool SoundManager::isSoundPlaying(int id)
{
    if (!IsInitialised())
        return false;
    id = MapId(id);
    if (id < 0)
        return false;
    return nativeIsMediaPlaying(id) != 0;
}

bool SoundManager::isSoundPlaying(int id, int slot)
{
    if (slot < 0)
        return false;
    return isSoundPlaying(id);
}

bool SoundManager::isSoundPause(int id) const
{
    if (!IsInitialised())
        return false;
    id = MapId(id);
    if (id < 0)
        return false;
    for (int i = 0; i < kInstanceSlots; ++i)
    {
        const CSound* s = Slot(id, i);
        if (s && s->m_nStatus == CSound::STATUS_PAUSED)
            return true;
    }
    return false;
}

bool SoundManager::CheckSlot(int slot)
{
    if (slot < kInstanceSlots)
        return true;
    LogFailedCheck();
    return false;
}

void SoundManager::setVolume(int id, int slot, float volume)
{
    if (!IsInitialised() || slot < 0)
        return;
    id = MapId(id);
    if (id < 0 || !CheckSlot(slot))
        return;
    if (CSound* s = Slot(id, slot))
        s->SetVolume(volume);
}

void SoundManager::setPitch(int id, int slot, float pitch)
{
    if (!IsInitialised() || slot < 0)
        return;
    id = MapId(id);
    if (id < 0 || !CheckSlot(slot))
        return;
    if (CSound* s = Slot(id, slot))
        s->SetPitch(pitch);
}

void SoundManager::setSourcePos(int id, int slot, const Vector3d& position)
{
    if (!IsInitialised() || slot < 0)
        return;
    id = MapId(id);
    if (id < 0 || slot >= kInstanceSlots)
        return;
    if (CSound* s = Slot(id, slot))
        s->SetPosition(convertVisual3DToSound3D(position));
}

void SoundManager::setSourceVelocity(int id, int slot, const float* velocity)
{
    if (!IsInitialised() || slot < 0)
        return;
    id = MapId(id);
    if (id < 0 || slot >= kInstanceSlots)
        return;
    if (CSound* s = Slot(id, slot))
        s->SetVelocity(velocity);
}

void SoundManager::setListenerPos(const Vector3d& position, const Vector3d& at, const Vector3d& up)
{
    const Vector3d p = convertVisual3DToSound3D(position);
    m_listenerPosition[0] = p.x;
    m_listenerPosition[1] = p.y;
    m_listenerPosition[2] = p.z;
    alListenerfv(AL_POSITION, m_listenerPosition);
    setListenerOrientation(at, up);
}

void SoundManager::setListenerOrientation(const Vector3d& at, const Vector3d& up)
{
    const float o[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    for (int i = 0; i < 6; ++i)
        m_listenerOrientation[i] = o[i];
    alListenerfv(AL_ORIENTATION, m_listenerOrientation);
}

Vector3d SoundManager::convertVisual3DToSound3D(const Vector3d& v)
{
    return Vector3d(v.x * kCentimetresToMetres, v.y * kCentimetresToMetres, v.z * kCentimetresToMetres);
}

void SoundManager::ApplyVolume(bool music, float volume)
{
    for (int id = 0; id < m_nSoundCount; ++id)
    {
        if (IsMusic(id) != music)
            continue;
        for (std::unique_ptr<CSound>& s : m_instances[id])
            if (s)
                s->SetVolume(volume);
    }
}

void SoundManager::setMusicVolume(float volume, bool /*bDontApply*/)
{
    m_fMusicVolume = Clamp01(volume);
    ApplyVolume(true, m_fMusicVolume);
}

void SoundManager::setSfxVolume(float volume, bool bDontApply)
{
    m_fSfxVolume = Clamp01(volume);
    if (!bDontApply)
        ApplyVolume(false, m_fSfxVolume);
}

void SoundManager::disableMusic()
{
    m_nFlags |= FLAG_MUSIC_DISABLED | FLAG_MUSIC_DISABLED_LOW;
}

void SoundManager::enableMusic()
{
    m_nFlags &= ~(FLAG_MUSIC_DISABLED | FLAG_MUSIC_DISABLED_LOW);
}

bool SoundManager::isMusicDisabled() const
{
    return (m_nFlags & FLAG_MUSIC_DISABLED) != 0;
}

void SoundManager::pauseBackgroundMusic()
{
    const int track = GetMusicTrack();
    if (isMusicDisabled() || track == -1)
        return;
    pause(track);
}

void SoundManager::stopBackgroundMusic(bool force)
{
    const int track = GetMusicTrack();
    if ((isMusicDisabled() && !force) || track == -1)
        return;
    stop(track, -1, 0);
}

void SoundManager::resumeBackgroundMusic(bool)
{
    const int track = GetMusicTrack();
    if (!IsInitialised() || isMusicDisabled() || track == -1)
        return;
    const bool loop = track >= kFirstLoopedMusic && track <= kLastLoopedMusic;
    m_bMusicMarker = 1;
    playEx(track, nullptr, loop, 1.0f, 0, false, 1.0f, nullptr);
    m_bMusicMarker = 0;
}

void SoundManager::MarkSoundToLoad(int id)
{
    id = MapId(id);
    if (id < 0)
        return;
    if (m_sounds[id].kind & KIND_ON_DEMAND)
        m_sounds[id].kind |= KIND_MARKED_FOR_RACE;
}

void SoundManager::LoadStaticSound(int id)
{
    if (!IsInitialised())
        return;
    id = MapId(id);
    if (id < 0)
        return;
    NewInstance(id);
    nativeLoadSound(id, 0);
}

void SoundManager::LoadStaticGameplaySounds()
{
    if (!IsInitialised())
        return;
    for (int id = 0; id < m_nSoundCount; ++id)
        if (m_sounds[id].kind & (KIND_GAMEPLAY | KIND_MARKED_FOR_RACE))
            LoadStaticSound(id);
}

void SoundManager::FreeStatic(int id)
{
    std::unique_ptr<CSound>& slot = m_instances[id][0];
    if (slot)
    {
        nativeUnloadSound(id, 0);
        ReleaseInstance(slot);
    }
    m_sounds[id].kind &= ~KIND_MARKED_FOR_RACE;
}

void SoundManager::FreeStaticSound(int id)
{
    if (!IsInitialised())
        return;
    id = MapId(id);
    if (id >= 0)
        FreeStatic(id);
}

void SoundManager::FreeStaticGameplaySounds()
{
    if (!IsInitialised())
        return;
    for (int id = 0; id < m_nSoundCount; ++id)
        if (m_sounds[id].kind & (KIND_GAMEPLAY | KIND_MARKED_FOR_RACE))
            FreeStatic(id);
}

void SoundManager::SetSoundStatusAsStopped(int id, int slot)
{
    if (!IsInitialised())
        return;
    id = MapId(id);
    if (id < 0)
        return;
    if (slot < 0 || slot >= kInstanceSlots)
    {
        LogFailedCheck();
        return;
    }
    if (CSound* s = Slot(id, slot))
        s->Stop(0);
}

void SoundManager::update(int dtMs)
{
    if (!IsInitialised())
        return;
    if (dtMs > 0 && g_time_elapseFromLastReinit > INT_MAX - dtMs)
        g_time_elapseFromLastReinit = INT_MAX;
    else
        g_time_elapseFromLastReinit += dtMs;
    if (m_nPauseCounter != 0)
        return;
    for (InstancePair& pair : m_instances)
    {
        for (std::unique_ptr<CSound>& s : pair)
        {
            if (!s)
                continue;
            s->Update(dtMs);
            if (s->m_nStatus == CSound::STATUS_FINISHED)
                ReleaseInstance(s);
        }
    }
}

int SoundManager::getNumberOfAllocatedSounds() const
{
    int n = 0;
    for (const InstancePair& pair : m_instances)
        for (const std::unique_ptr<CSound>& s : pair)
            if (s)
                ++n;
    return n;
}

int SoundManager::getNumberOfPlayingSounds() const
{
    int n = 0;
    for (const InstancePair& pair : m_instances)
        for (const std::unique_ptr<CSound>& s : pair)
            if (s && s->m_nStatus != CSound::STATUS_FINISHED)
                ++n;
    return n;
}

void SoundManager::ResetSoundSystem()
{
    m_levelLock.Lock();
    m_bSystemReset = 0;
    m_levelLock.Unlock();
}

void SoundManager::decreaseNonInterruptSuspendLevel()
{
    m_levelLock.Lock();
    if (m_nSuspendLevel > 0)
        --m_nSuspendLevel;
    m_levelLock.Unlock();
}

void SoundManager::ClearResumeFields()
{
    m_resumeFields[0] = 0;
    m_resumeFields[1] = 0;
}

bool SoundManager::isSoundPlayingCallback(int id, int slot)
{
    if (slot < 0)
        return false;
    SoundManager* sm = getInstance();
    return sm && sm->isSoundPlaying(id, slot);
}

int SoundManager::playSoundCallback(int id, bool loop, float volume, float pitch, bool flag)
{
    SoundManager* sm = getInstance();
    if (!sm)
        return -1;
    // playEx applies the effects volume once more: the sample starts at the
    // effects volume squared, and the model's next set-volume call (every update
    // while it plays) brings it to the level setVolumeCallback keeps.
    return sm->playEx(id, nullptr, loop, volume * kPercent * sm->m_fSfxVolume, 0, flag, pitch, nullptr);
}

void SoundManager::stopSoundCallback(int id, int slot)
{
    if (slot < 0)
        return;
    SoundManager* sm = getInstance();
    if (!sm)
        return;
    sm->setVolume(id, slot, 0.f);
    sm->stop(id, slot, 0);
}

void SoundManager::setPitchCallback(int id, int slot, float pitch)
{
    if (slot < 0)
        return;
    if (SoundManager* sm = getInstance())
        sm->setPitch(id, slot, pitch);
}

void SoundManager::setVolumeCallback(int id, int slot, float volume)
{
    if (slot < 0)
        return;
    if (SoundManager* sm = getInstance())
        sm->setVolume(id, slot, volume * kPercent * sm->m_fSfxVolume);
}
