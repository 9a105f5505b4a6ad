// A sample-table sound front end (samples with a current instance and a play
// time each) whose playback operations are empty. The game does not use it.
#pragma once

#include <cstdint>
#include <vector>

class CSoundWrap
{
public:
    // count samples, each without an instance (-1) and with time 0; a negative
    // count makes an empty table.
    explicit CSoundWrap(int count);
    ~CSoundWrap() = default; // frees both tables

    // Marks the wrapper initialised and clears its two state bytes; true.
    bool Init(char* path);
    void Suspend(); // not initialised
    // Passes the stored master volume to SetMasterVolume; initialised again.
    void Resume();
    bool IsInitialised() const { return m_bInitialised; }

    // The time of the sample's current instance becomes 0; returns that
    // instance (-1 none, also for a sample outside the table).
    int SampleStart(int sample, bool loop, float volume, int priority, float pitch);
    // instance -1: the sample's own instance is cleared and its time becomes 0;
    // otherwise that instance's entry is cleared and its time becomes 0. Entries
    // outside the table are ignored.
    void SampleStop(int sample, int fade, int instance);
    void StopAllSounds(int fade); // SampleStop(sample, fade, -1) for every sample
    // Clears the sample's instance when it has one; false.
    bool SamplePlaying(int sample, int instance);
    int SampleGetTime(int entry) const; // 0 outside the table

    void Start() {}
    void QueueStream(int, const char*) {}
    void PlayStream(int, bool) {}
    void StopStream(int) {}
    void LoopStream(int, bool) {}
    void SetVolumeStream(int, float) {}
    void SetHalfSpeedStream(int, bool) {}
    void Stop() {}
    void Update(int) {}
    void SetMasterVolume(float) {}
    void SetSfxVolume(float) {}
    void SetMusicVolume(float) {}
    void SampleLoad(int, const char*) {}
    void SampleFree(int) {}
    void SampleSetVolume(int, int, float) {}
    void SampleFrequencySet(int, int, float) {}
    void SetPitch(int, int, float) {}

private:
    bool Valid(int entry) const { return entry >= 0 && entry < static_cast<int>(m_instances.size()); }

    std::vector<int> m_instances; // per sample, -1 none
    std::vector<int32_t> m_times; // per entry
    float m_fMasterVolume = 1.0f;
    bool m_bInitialised = false;
    uint8_t m_state[2] = {}; // cleared by Init
};
