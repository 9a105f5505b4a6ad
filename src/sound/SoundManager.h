// The one sound object of the game. Sounds are played, stopped, paused and
// resumed by sound id (an index into Audio::AUDIO_FILENAME); nothing is decoded
// or mixed here: every request goes to the host's sound player. Each sound has
// at most one live instance; starting a sound again ends the previous one.
// Renderer thread, except the background suspension and resumption (see the
// locks below).
#pragma once

#include "Lib3D/Vector3d.h"
#include "game/AudioMutex.h"
#include "sound/Audio.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSound;
class CSoundData;
class CSoundDataPool;
struct ALCcontext;
struct ALCdevice;

class SoundManager
{
public:
    // Kind flags of a sound, derived once from its file name.
    static constexpr uint32_t KIND_IN_MEMORY = 0x1;
    static constexpr uint32_t KIND_STREAMED = 0x2;
    static constexpr uint32_t KIND_SWAV = 0x20000;
    static constexpr uint32_t KIND_WAV = 0x40000;
    static constexpr uint32_t KIND_PREPARED_AT_START = 0x100000; // no name yields it
    static constexpr uint32_t KIND_MUSIC = 0x400000;             // "m_" names
    static constexpr uint32_t KIND_MARKED_FOR_RACE = 0x800000;   // set at run time
    static constexpr uint32_t KIND_GAMEPLAY = 0x1000000;         // "mem_gp" names: freed after a race
    static constexpr uint32_t KIND_ON_DEMAND = 0x2000000;        // "mem_od" names: loaded when marked

    static constexpr int kInstanceSlots = 2; // slot 1 is never filled
    static constexpr float kDefaultVolume = 0.8f;

    SoundManager();
    ~SoundManager(); // un-initialises: every instance is stopped and deleted

    // The instance, created on first use (null only when that allocation fails).
    static SoundManager* getInstance();
    // Destroys the instance and clears the pointer. Pointers kept elsewhere (the
    // Game's copy) dangle afterwards.
    static void clear();

    // Where the background-music id lives: the Game binds its m_nMusicTrack here
    // for its lifetime. Unbound (null) counts as no music (-1).
    static void SetMusicTrackSource(const int* track);
    static int GetMusicTrack();

    // Life. init opens the audio-source layer's device and context (none exist
    // in this build), sets the distance model and clears the suspended word; it
    // does nothing when already initialised. unInit stops and deletes every
    // instance, releases sound data and closes the context and device. Every play, stop, pause, query and
    // update below does nothing (false, 0, -1) while the manager is not initialised, unless stated.
    void init();
    void unInit();
    void toggleSound();
    void allocBuffers(); // prepares the sounds of kind KIND_PREPARED_AT_START: none

    // Starts a sound in slot 0 and returns the slot (0), or -1 when the manager
    // is not initialised, is suspended, the id is bad, or the sound is music while
    // music is disabled. The volume is multiplied by the music volume (music) or
    // the effects volume (other sounds). position (world units, cm) may be null.
    int playEx(int id, const Vector3d* position, bool loop, float volume, int fadeInMs, bool flag,
               float pitch, void (*endCallback)());
    // playEx with no position, volume 1.0, pitch 1.0 and no callback, with the
    // music marker set during the call.
    int play(int id, bool loop, int fadeInMs = 0, bool flag = false);
    // Counts one more in s_soundsPlaying, then plays with the flag set and
    // soundEndCallback.
    int playPriorityAudio(int id, bool loop);

    // id -1 is ignored; a negative slot stops both slots; a slot above 1 logs a
    // failed check and stops nothing.
    void stop(int id, int slot, int fadeOutMs);
    void stopAllSounds(bool); // the argument has no effect
    void pause(int id);
    void resume(int id); // resumes only paused instances
    void pauseAllSounds();
    void resumeAllSounds(); // music instances are stopped instead while music is disabled

    // The host's answer; the slot form is false for a negative slot.
    bool isSoundPlaying(int id);
    bool isSoundPlaying(int id, int slot);
    bool isSoundPause(int id) const;

    // Act on an existing instance; a negative slot is ignored, a slot above 1
    // logs a failed check and is ignored.
    void setVolume(int id, int slot, float volume);
    void setPitch(int id, int slot, float pitch);
    void setSourcePos(int id, int slot, const Vector3d& position); // world units (cm)
    void setSourceVelocity(int id, int slot, const float* velocity);

    // No initialised test. Positions in world units (cm), handed on in metres.
    void setListenerPos(const Vector3d& position, const Vector3d& at, const Vector3d& up);
    void setListenerOrientation(const Vector3d& at, const Vector3d& up);
    static Vector3d convertVisual3DToSound3D(const Vector3d& v); // cm to m

    // Volumes 0..1 (clamped), stored whether or not the manager is initialised.
    // The music volume is applied to every music instance whatever the flag; the
    // effects volume is applied to every other instance unless bDontApply is set.
    void setMusicVolume(float volume, bool bDontApply);
    void setSfxVolume(float volume, bool bDontApply);

    void disableMusic();
    void enableMusic();
    bool isMusicDisabled() const;

    // The track in the Game's m_nMusicTrack (nothing for -1).
    void pauseBackgroundMusic();          // unless music is disabled
    void stopBackgroundMusic(bool force); // unless music is disabled and force is clear
    void resumeBackgroundMusic(bool);     // from its beginning; loops for ids 143..149

    // No initialised test: marks an on-demand sound for the coming race. The
    // id comes from the engine sound sets' files: one outside the table logs a
    // failed check and marks nothing.
    void MarkSoundToLoad(int id);
    void LoadStaticSound(int id);
    void LoadStaticGameplaySounds();
    void FreeStaticSound(int id);
    void FreeStaticGameplaySounds();

    // The host reports that a sound instance ended (a stop without fade). The
    // host's tables are wider than the sound table (180 sounds, 2 instances):
    // an id outside 0..161 or a slot outside 0..1 logs a failed check and does
    // nothing.
    void SetSoundStatusAsStopped(int id, int slot);

    // Once per frame after the current state's update.
    void update(int dtMs);

    int getNumberOfAllocatedSounds() const;
    int getNumberOfPlayingSounds() const;

    // Under the level lock.
    void ResetSoundSystem();
    void decreaseNonInterruptSuspendLevel(); // never below 0
    // The two words the frame's resume path clears.
    void ClearResumeFields();

    // The phone's own music library (its songs in place of the game music). The
    // device offers none here: every answer is fixed and nothing changes, so
    // the menus and the HUD always see "no music library".
    bool canUseIPod() const;
    bool isUsingIpod() const;
    bool isCollectionSongs();
    int getPlaylistCount() const;                      // -1
    int getPlaylistIndexFromString(const char*) const; // -1
    int getCurPlaylist() const;                        // -1
    int getIpodState() const;                          // -1
    int getIPodPlayerState();                          // -1 (3 would be "paused by an interruption")
    int getCollectionCount();                          // -1
    int getCollectionType();                           // -1
    int getSongsCount() const;                         // 0
    int getCurTrack() const;                           // 0
    int StartIpodMusic();                              // 0
    void getPlaylistName(int index, char* out) const;  // writes an empty text
    void getTrackName(int index, char* out) const;     // out unchanged
    void getCurrentTrackName(char* out);               // out unchanged
    void getCollectionItemName(int index, char* out);  // out unchanged
    void setPlaylist(int index);
    void setCurrentTrack(int index);
    void ResumeIpodMusic();
    void StopIpodMusic();
    void PauseIpodMusic();
    void NextIpodMusicTrack();
    void PreviousIpodMusicTrack();
    void setIpodState(int state);
    void setCollectionItems(int items);
    void setCollectionType(int type);
    void setActiveCollection();

    // The engine sound model's callback table; each creates the manager if needed.
    // Volumes are percentages (0..100) of the effects volume. The play callback
    // scales its volume by the effects volume and playEx scales it once more, so
    // a sample starts at volume x 0.01 x effects volume squared until the
    // model's next set-volume call.
    static bool isSoundPlayingCallback(int id, int slot);
    static int playSoundCallback(int id, bool loop, float volume, float pitch, bool flag);
    static void stopSoundCallback(int id, int slot);
    static void setPitchCallback(int id, int slot, float pitch);
    static void setVolumeCallback(int id, int slot, float volume);
    static void soundEndCallback();

    // The instance in a slot, or null.
    CSound* GetSoundInstance(int id, int slot) const;
    uint32_t GetSoundKind(int id) const; // 0 for a bad id
    // Asset folder + the sound's file name ("%s%s"); false (out empty) for a bad
    // id or a name that does not fit. Only the native sound path opens it.
    static bool GetAudioFilename(int id, char* out, size_t outSize);
    bool IsInitialised() const { return (m_nFlags & FLAG_INITIALISED) != 0; }
    // Listener as handed to the audio-source layer (metres).
    const float* GetListenerPosition() const { return m_listenerPosition; }
    const float* GetListenerOrientation() const { return m_listenerOrientation; }

    static SoundManager* s_soundManager; // created on first use, destroyed by clear()
    static int s_soundsPlaying;          // raised by playPriorityAudio, never lowered

    // Pause bookkeeping of the background suspension. The level lock guards
    // m_nSuspendLevel and m_nPauseCounter; the pause lock makes a suspension's
    // pause-all and a resumption's music restart exclusive: both sides only
    // try-lock it and skip their work when it is held.
    int m_nPauseCounter = 0;    // while non-zero plays are refused and instances not updated; nothing sets it
    int m_nSuspendLevel = 0;    // outstanding background suspensions, never below 0
    uint8_t m_bSystemReset = 0; // cleared by ResetSoundSystem; read by nothing
    int m_resumeFields[2] = {}; // cleared by the frame's resume path; read by nothing
    AudioMutex m_pauseLevelLock;
    AudioMutex m_levelLock;

    CSoundDataPool* m_pSoundDataPool =
        nullptr;                         // not owned; only used to release sound data at shutdown; null here
    ALCdevice* m_pAudioDevice = nullptr; // audio-source layer's device; null in this build
    ALCcontext* m_pAudioContext = nullptr; // its context; null in this build

    float m_fMasterVolume = 1.0f;          // never changed
    float m_fMusicVolume = kDefaultVolume; // 0..1; 0 keeps the race music off
    float m_fSfxVolume = kDefaultVolume;   // 0..1
    uint8_t m_bMusicMarker = 0;            // 1 while a caller starts menu sounds or music; read by nothing

private:
    static constexpr uint32_t FLAG_INITIALISED = 0x1;
    static constexpr uint32_t FLAG_MUSIC_DISABLED_LOW = 0x2;
    static constexpr uint32_t FLAG_ALL_PAUSED = 0x4;
    static constexpr uint32_t FLAG_MUSIC_DISABLED = 0x8; // the bit that is tested
    static constexpr size_t kSpareInstances = Audio::kSoundCount * kInstanceSlots;

    struct SoundEntry
    {
        uint32_t kind = 0;
        int32_t reserved = -1;      // not used
        CSoundData* data = nullptr; // not owned; always null in this build
    };
    using InstancePair = std::array<std::unique_ptr<CSound>, kInstanceSlots>;

    // The sound id of a resource id, or -1 (with a failed-check log) when it is
    // outside the table.
    int MapId(int resourceId) const;
    bool IsMusic(int id) const { return (m_sounds[id].kind & KIND_MUSIC) != 0; }
    CSound* Slot(int id, int slot) const;
    // Slot 0 of the sound holds a new instance, as a deletion of the old one
    // and a fresh CSound(id, master volume) would leave it. The storage is the
    // old instance's, else a spare one, else a new allocation (null when that
    // fails).
    CSound* NewInstance(int id);
    // Ends the slot's instance as its deletion would and keeps its storage
    // among the spares (deletes it when they are full); the slot is empty.
    void ReleaseInstance(std::unique_ptr<CSound>& slot);
    // Ends the instance at storage as its deletion would and makes a new one
    // there: CSound(id, master volume), or an empty CSound() for id -1.
    void RemakeInstance(CSound* storage, int id);
    // true for slots 0..1; a higher slot logs a failed check. Negative slots are
    // the callers' own cases.
    static bool CheckSlot(int slot);
    static uint32_t KindFromName(const char* name);
    void ApplyVolume(bool music, float volume);
    void FreeStatic(int id);

    uint32_t m_nFlags = 0;
    std::array<SoundEntry, Audio::kSoundCount> m_sounds;
    std::array<InstancePair, Audio::kSoundCount> m_instances;
    // Empty instances whose storage the next new instances take; filled by
    // init, fed by released instances, never above kSpareInstances.
    std::vector<std::unique_ptr<CSound>> m_spareInstances;
    int m_nSoundCount = Audio::kSoundCount;
    int m_nResourceIdBase = 0;           // sound id = resource id - base
    float m_listenerPosition[3] = {};    // metres
    float m_listenerOrientation[6] = {}; // "at" then "up"

    static const int* s_pMusicTrack; // the Game's m_nMusicTrack, not owned
};

// Milliseconds since the host's sound pool was last re-initialised: advanced by
// SoundManager::update, reset by the race loader and the engine sound model.
extern int g_time_elapseFromLastReinit;
