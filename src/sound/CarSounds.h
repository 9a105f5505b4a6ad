// The engine sound model of a car: overlapping engine samples, each sounding in
// its own engine-speed window with a pitch that follows the engine speed, a
// cross-fade between the on-load (throttle applied) and off-load (coasting)
// sample sets, and optional rumble, start-up, clutch and turbo sounds. It plays
// through one process-wide callback table that the application fills with the
// sound manager's callbacks. With it the records the car fills: the set-up
// (CarSoundSettings), the per-frame input (CarSoundParameters) and the callback
// table (CarSoundCallbacks).
#pragma once

#include "sound/SoundFade.h"

#include <cstdint>
#include <vector>

// The five functions through which the model plays its samples. Volumes are
// percentages (0..100 times the model's volume), pitches playback-rate factors
// (1.0 = recorded pitch).
struct CarSoundCallbacks
{
    bool (*isPlaying)(int id, int slot) = nullptr;
    // Returns the instance slot, -1 when nothing started.
    int (*play)(int id, bool loop, float volume, float pitch, bool flag) = nullptr;
    void (*stop)(int id, int slot) = nullptr;
    void (*setPitch)(int id, int slot, float pitch) = nullptr;
    void (*setVolume)(int id, int slot, float volume) = nullptr;
};

// One sample group (on-load or off-load) of the set-up: entry i of every table
// belongs to sample i, whose window is [m_windowStart[i], m_windowEnd[i]]. The
// car sizes the tables with Resize.
struct CarSoundSampleSet
{
    // Every table gets count entries, all 0 (a negative count empties them).
    void Resize(int count);
    int Count() const { return static_cast<int>(m_soundIds.size()); }

    std::vector<int> m_soundIds;
    float m_fVolume = 0.f;           // percent (the effects volume setting, 0..100)
    std::vector<int> m_referenceRpm; // engine speed at which the sample has its recorded pitch
    std::vector<int> m_windowStart;  // rpm
    std::vector<int> m_windowEnd;    // rpm
};

// The turbo sounds: a whine that follows the turbo speed, an optional second
// sound and blow-off samples chosen by the blow-off speed when the throttle is
// released or the clutch works. Given to CarSounds::AddTurboSounds, and part of
// CarSoundSettings. Without the custom flags the model takes its own values
// (see CarSounds::Init).
struct TurboSoundSettings
{
    uint8_t m_bCustomTurboRpm = 0; // the rpm values below are used as given
    int m_nTurboRpm = 0;
    uint8_t m_bCustomBlowOff = 0; // the blow-off rpm comes from the parameters, the thresholds from here
    int m_nBlowOffRpm = 0;
    int m_nTurboSound = 0;
    float m_fPitchFactor = 1.0f; // how much of the pitch follows the turbo speed
    int m_nReferenceRpm = 0;     // turbo speed of the recorded pitch
    float m_fVolume = 0.f;       // percent
    int m_nFullVolumeRpm = 0;
    int m_nStartRpm = 0;
    uint8_t m_bSecondSound = 0;
    int m_nSecondSound = 0;
    float m_fSecondVolume = 0.f;
    int m_nSecondFullVolumeRpm = 0;
    int m_nSecondStartRpm = 0;
    std::vector<int> m_blowOffSounds;
    std::vector<int> m_blowOffThresholds; // rpm, one more entry than m_blowOffSounds
    float m_fBlowOffVolume = 0.f;
};

// Set-up record given to CarSounds::Init; the constructor sets the defaults and
// the record frees its tables when destroyed. The car fills the on-load flag,
// maximum and start rpm, gear, the two gears excluded from the clutch, both
// sample groups and the rpm filter; the rumble, start-up, clutch and turbo parts
// stay off.
struct CarSoundSettings
{
    int m_nInitialOnLoad = 0;
    int m_nHysteresis = 20; // rpm a playing sample may leave its window by
    int m_nMaxRpm = 0;
    int m_nStartRpm = 0;
    float m_fRpmChangeFactor = 0.8f;
    int m_nInitialGear = 0;
    int m_noClutchGears[2] = {}; // gear changes from or to these never sound the clutch

    CarSoundSampleSet m_onLoad;  // throttle applied
    CarSoundSampleSet m_offLoad; // coasting

    uint8_t m_bRumble = 0;
    uint8_t m_bRumbleMutedOnLoad = 0;
    uint8_t m_bRumblePitchFollowsRpm = 0;
    int m_nRumbleSound = 0;
    float m_fRumbleVolume = 0.f;
    int m_nRumbleReferenceRpm = 0;
    int m_nRumbleFullVolumeRpm = 0;
    int m_nRumbleWindowStart = 0;
    int m_nRumbleWindowEnd = 0;
    float m_fRumbleLowThreshold = 40.f;  // rpm-change magnitude up to which the rumble is silent
    float m_fRumbleHighThreshold = 50.f; // and from which it is at full volume

    uint8_t m_bStartup = 0;
    int m_nStartupSound = 0;
    float m_fStartupVolume = 0.f;

    uint8_t m_bClutch = 0;
    int m_nClutchSound = 0;
    float m_fClutchVolume = 0.f;

    uint8_t m_bTurbo = 0;
    TurboSoundSettings m_turbo;

    uint8_t m_bRpmFilter = 0;
    float m_fRpmFilterCutoff = 0.1f; // fraction of half the sample rate
};

// Per-frame input of the model.
struct CarSoundParameters
{
    int m_nCommand = 0;     // CarSounds::COMMAND_UPDATE or COMMAND_STOP_ALL; others do nothing
    uint8_t m_bStartup = 0; // start-up sound requested (not written by the car)
    int m_nRpm = 0;
    int m_nOnLoad = 0; // non-zero while the throttle is applied
    int m_nGear = 0;
    float m_fVolume = 1.0f; // overall volume factor of the model
    int m_nBlowOffRpm = 0;  // used with a custom blow-off table
    int m_nTurboRpm = 0;    // the whine follows it
};

class CarSounds
{
public:
    static constexpr int COMMAND_UPDATE = 1;
    static constexpr int COMMAND_STOP_ALL = 2;
    static constexpr int kLoopedOnLoadSample = 3;  // the one sample started looping
    static constexpr int kReinitSoundId = 5;       // starting it may re-initialise the host's pool
    static constexpr int kReinitIntervalMs = 4000; // at most once per this many ms
    static constexpr int kMaxCrossFadeDuration = 100;

    CarSounds() = default;
    ~CarSounds(); // stops every sound
    CarSounds(const CarSounds&) = delete;
    CarSounds& operator=(const CarSounds&) = delete;

    // Copies the set-up (tables included; the caller may destroy the record right
    // after) and marks the model initialised. A sample group whose tables differ
    // in length keeps only the samples present in all four (a failed check is
    // logged). A set-up without on-load samples, or with a sample whose
    // reference rpm is 0, is refused with a log line: false, and the model stays
    // (or becomes) uninitialised. Both sets start inactive: the engine is silent
    // until the first cross-fade.
    bool Init(const CarSoundSettings* settings);
    // Once per frame. Command 1 voices the engine from the parameters (nothing
    // without a callback table or before Init); command 2 silences and stops
    // every sound; any other command does nothing.
    void Update(const CarSoundParameters* parameters);
    // Clears the command and both fades; on an initialised model with a callback
    // table every playing sound is set to volume 0 and stopped, and every slot
    // is cleared.
    void StopAllSounds();
    // Only on an initialised model: the turbo sounds are on from the next update.
    void AddTurboSounds(const TurboSoundSettings* settings);
    // Stops the turbo sounds; turbo off.
    void RemoveTurboSounds();

    // Installs the shared table, taking ownership (allocated with new); a table
    // installed before is destroyed.
    static void RegisterCallbacks(CarSoundCallbacks* callbacks);
    // Destroys and clears the table.
    static void UnRegisterCallbacks();
    // Releases everything process-wide: the fade gain table and the callbacks.
    static void Clean();
    static const CarSoundCallbacks* GetCallbacks() { return s_pSoundCallbacks; }

    // Cross-fade length in updates (clamped to 0..100), stored for every model;
    // builds the shared fade gain table.
    static void InitOnOffCrossFadeGains(int duration);
    // One-pole low-pass for the engine speed: c = 2 - cos(pi x), b = sqrt(c^2 - 1)
    // - c; coefficients (1 + b) and b; output back to 0.
    void SetRPMFilterCoefficients(float cutoff);
    // output = rpm (1 + b) - b x previous output, as an integer.
    int FilterRPMValues(int rpm);
    // d at c = a to e at c = b, along a line; e when a = b and c >= a.
    static float InterpolateLinear(int a, int b, int c, float d, float e);
    static float InterpolateLinearf(float a, float b, float c, float d, float e);
    // The same along a raised cosine, flat at both ends; d when e = d.
    static float InterpolateFlatEnded(int a, int b, int c, float d, float e);

    bool IsInitialised() const { return m_bInitialised; }
    int GetLastCommand() const { return m_nCommand; }
    // The copied set-up.
    const CarSoundSettings& GetSettings() const { return m_settings; }
    // Instance slot of sample i of a group, -1 when it has none.
    int GetSampleSlot(bool onLoad, int i) const;
    bool IsSetActive(bool onLoad) const { return (onLoad ? m_on : m_off).active; }
    const SoundFade& GetFade(bool onLoad) const { return (onLoad ? m_on : m_off).fade; }
    int GetRpm() const { return m_nRpm; } // after filter and clamp
    float GetRpmChange() const { return m_fRpmChange; }
    int GetOnLoad() const { return m_nOnLoad; }

    static CarSoundCallbacks* s_pSoundCallbacks; // owned, null when none registered
    static int s_onOffCrossFadeDuration;         // updates a cross-fade takes (4)
    static bool s_onOffFadingInitialized;        // the fade gain table is built

private:
    // One sample group as played.
    struct SampleSet
    {
        const CarSoundSampleSet* samples = nullptr; // in m_settings
        std::vector<int> slots;                     // per sample, -1 none
        SoundFade fade;
        bool active = false;
    };
    // A single sound of the rumble, start-up, clutch or turbo parts.
    struct Voice
    {
        int id = 0;
        int slot = -1;
    };

    void ResetState();
    void ApplyTurboDefaults();
    bool Playing(int id, int slot) const;
    void Silence(int id, int& slot); // volume 0, stop, slot cleared (when playing)
    void StopVoice(int id, int& slot);
    // Plays id when it is silent, or moves a playing one to the volume (and the
    // pitch unless pitch is negative).
    void PlayOrAdjust(int id, int& slot, bool loop, float volume, float pitch);
    void UpdateCrossFade(int onLoad);
    void UpdateSet(SampleSet& set, bool onLoad);
    void UpdateRumble();
    void UpdateStartup();
    void UpdateClutch();
    void UpdateTurbo();
    // The player's car's top gear when the gears are shifted by hand, else -1.
    static int ManualTopGear();
    bool IsClutchGear(int gear) const;

    CarSoundSettings m_settings;
    SampleSet m_on;
    SampleSet m_off;
    Voice m_rumble;
    Voice m_startup;
    Voice m_clutch;
    Voice m_turbo;
    Voice m_secondTurbo;
    std::vector<int> m_blowOffSlots;

    int m_nCommand = 0;    // last command received
    int m_nOnLoad = 0;     // the throttle flag in force
    int m_nPrevOnLoad = 0; // -1 before the first update (0 in a time-attack run)
    float m_fVolume = 1.f; // model volume of this update
    int m_nRpm = 0;        // filtered and clamped to 0..max
    int m_nPrevRpm = 0;
    float m_fRpmChangeAccumulator = 0.f;
    float m_fRpmChange = 0.f; // magnitude of the accumulator
    int m_nBlowOffRpm = 0;
    int m_nTurboRpm = 0;
    int m_nGear = 0;
    int m_nPrevGear = 0;
    bool m_bClutchActive = false;
    float m_fFilterA = 1.f; // 1 + b
    float m_fFilterB = 0.f; // b
    float m_fFilterOutput = 0.f;
    bool m_bInitialised = false;
};
