// One playing instance of a sound, owned by the sound manager's instance table.
// Instances made by the manager hold no sound data: each request is forwarded to
// the host's sound player for the instance's sound id, always as host instance 0,
// and to the audio-source layer, which does nothing in this build. Instances
// bound to sound data and an audio source (Init, the native sound classes) send
// nothing to the host.
#pragma once

#include "sound/AudioSourceLayer.h"

#include <cstdint>

class ALSourcesPool;
class CSoundData;
struct Vector3d;

class CSound
{
public:
    enum Status
    {
        STATUS_PLAYING = 0,
        STATUS_PAUSED = 1,
        STATUS_STOPPED = 2,
        STATUS_FINISHED = 3,
    };

    static constexpr float kReferenceDistance = 8000.f; // audio-layer units (m)
    static constexpr float kMaxDistance = 10000.f;
    static constexpr float kRolloffFactor = 1.f;

    // Empty, for the pools: Init binds it to data and a pooled source.
    CSound() = default;
    // A manager-made instance: no data, source id 0. soundId -1 makes an
    // instance that sends nothing to the host. masterVolume scales every volume
    // given to SetVolume and the source gain.
    CSound(int soundId, float masterVolume);
    // An instance of sound data with its own generated source: finished,
    // stopped, no buffer attached, pitch 1.0.
    explicit CSound(CSoundData* data, float masterVolume = 1.0f);
    // A stop without fade; a pooled source goes back to the pool, an own one is
    // deleted.
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Starts from the beginning: status playing, pitch back to 1.0, play time 0.
    // The host receives the volume as given (no master volume, no fade).
    virtual void Play(bool loop, float volume, int fadeInMs);
    // fadeOutMs > 0 only starts a fade-out; 0 stops at once, but only an instance
    // that was played and not stopped since (the host hears one stop per play).
    virtual void Stop(int fadeOutMs);
    virtual void Pause();
    virtual void Resume();
    // Position in metres for the audio-source layer; the source stops being
    // relative to the listener.
    virtual void SetPosition(const Vector3d& positionM);
    // Three floats; null is ignored.
    virtual void SetVelocity(const float* velocity);
    // Once per frame: fades and source state, then the length timer that stops a
    // non-looping effect once it has played its full length. The audio-source
    // layer of this build reports no state, so only the timer acts here.
    virtual void Update(int dtMs);
    virtual void SetVolume(float volume);
    virtual void SetPitch(float pitch);

    // Binds a pooled instance to data: finished, loop off, counters, fade and
    // callback cleared, a source taken from s_pALSourcesPool (none when there is
    // no pool or it is empty), stopped with no buffer; sound id -1.
    void Init(CSoundData* data);
    // Stops the source, detaches its buffer and gives it back to the pool.
    void UnInit();
    static void InitStaticParameters(ALSourcesPool* pool);

    // AL_BUFFERS_PROCESSED of the source (0 when the layer reports nothing).
    int GetProcessedBuffer() const;
    // Queues size bytes of 16-bit samples on the source: index -1 recycles one
    // processed buffer, 0.. takes buffer number index of the sound data (an
    // index outside its buffers logs a failed check and queues nothing). After
    // recycling on a source that is not playing, the source is played when
    // buffers are queued.
    void QueueStreamBuffer(const void* data, int index, int size);
    CSoundData* GetSoundData() const { return m_pSoundData; }

    // Volume x master volume, times the fade's progress while a fade runs.
    float GetAbsoluteVolume() const;

    static ALSourcesPool* s_pALSourcesPool; // not owned; null when no pool was given

    CSoundData* m_pSoundData = nullptr; // not owned; always null for manager-made instances
    uint8_t m_bLoop = 0;
    uint8_t m_bFlag = 0;                // copied from the play request, not otherwise used
    float m_fVolume = 0.f;              // last volume given to Play or SetVolume (x master)
    int m_nStatus = STATUS_PLAYING;     // Status; a new instance starts as 0 like every field
    int m_nStopGuard = 0;               // -1 after Play, 3 after a stop without fade
    ALuint m_nSourceId = 0;             // audio-source id, 0 for manager-made instances
    int m_nQueuedBuffers = 0;           // streaming: buffers queued minus buffers recycled
    uint8_t m_bEffect = 0;              // set for non-music sounds; only effects have a length timer
    int m_nFadeDirection = 0;           // 1 fading in, -1 fading out, 0 none
    int m_nFadePosition = 0;            // ms
    int m_nFadeLength = 0;              // ms
    float m_fPitch = 0.f;               // playback-rate factor; 1.0 after Play and after a stop
    int m_nSoundId = -1;                // index into the sound table, -1 = no host sound
    float m_fPlayTime = 0.f;            // ms since Play, advanced by dt x pitch
    void (*m_pEndCallback)() = nullptr; // called when the instance finishes; may be null

    // The last values handed to the audio-source layer (which keeps nothing).
    float m_position[3] = {}; // metres
    float m_velocity[3] = {};
    uint8_t m_bSourceRelative = 1; // cleared by SetPosition

protected:
    // A stop without fade, when the stop guard allows it.
    void StopNow();
    // AL_SOURCE_STATE of the source, 0 when the layer reports none.
    ALint QuerySourceState() const;
    // Moves a running fade on by dtMs: a fade-out that runs out stops the
    // instance, a fade-in that reaches its length ends; the source gain follows.
    void AdvanceFade(int dtMs);
    // Takes a source from the pool (InitALSource) and sets the distances.
    void InitALSource();
    void SetSourceDefaults();

    float m_fMasterVolume = 1.0f;
    bool m_bPooledSource = false; // m_nSourceId came from s_pALSourcesPool
    bool m_bOwnSource = false;    // m_nSourceId was generated by this instance
};
