// The in-memory race recording and its replay. One frame every 250 ms of race
// time, each a 47-byte record per car, in a ring of 2400 frames (the last 600 s
// of a race); playback feeds every car two consecutive frames to interpolate
// between. Also the race results kept across a replay and the replay export and
// import (format version 2). Embedded in the Game (Game::m_raceRecorder): Init
// at start, Uninit when the game leaves the race for the menus and at tear-down.
// Renderer thread only.
#pragma once

#include "Lib3D/OverlayColor.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

class CCar;
class RecorderRaceContext;

class RaceRecorder
{
public:
    static constexpr int kMaxFrames = 2400;
    static constexpr int kFrameTime = 250; // ms of race time between two frames
    static constexpr int kCarRecordBytes = 47;
    static constexpr int kMaxCars = 12;
    static constexpr int kExportVersion = 2;
    static constexpr int kExportHeaderBytes = 45; // version, nine set-up ints, a byte, the licence test
    static constexpr int kExportCarBytes = 45;    // car id, colour index, colour, seven part words
    static constexpr int kEndTailTime = 1000;     // ms the recording runs on after the race end

    enum EReplayState
    {
        REPLAY_IDLE = 0,
        REPLAY_PLAYING = 1,
    };

    // One car of one frame, as stored (little-endian, packed, byte by byte).
    struct CarRecord
    {
        int16_t section = 0;
        uint8_t rank = 0;
        uint8_t maxLap = 0;
        float x = 0.f; // cm, road frame
        float z = 0.f;
        float yaw = 0.f; // rad
        uint32_t flags = 0;
        float wheelAngle = 0.f; // pi/2 straight ahead
        float pitch = 0.f;      // display pitch, rad
        float roll = 0.f;
        float driftFront = 0.f; // 0..1
        float driftRear = 0.f;
        float rpm = 0.f;
        uint8_t throttle = 0; // 0..100
        int16_t gear = 0;     // -1 not started, 0 reverse, 1..7

        // The car's state now; values outside a field's width are clamped.
        static CarRecord FromCar(const CCar& car);
        void Write(uint8_t* out) const; // kCarRecordBytes bytes
        static CarRecord Read(const uint8_t* in);
    };

    // A car's race result as the end menu shows it.
    struct SavedResult
    {
        int rank = 0;
        int bestLapTime = 0; // ms
        int raceTime = 0;    // ms
        int lap = 0;
        int section = 0;
        uint32_t flags = 0;
        uint8_t finished = 0;
    };

    RaceRecorder();
    ~RaceRecorder();
    RaceRecorder(const RaceRecorder&) = delete;
    RaceRecorder& operator=(const RaceRecorder&) = delete;

    // Recording and playback off, replay state idle.
    void Init();
    // Frees the frame buffers (the recording is gone; recording stops).
    void Uninit();

    // --- recording ---
    // Keeps the race, frees and allocates the frame buffers for
    // Game::m_nOpponents + 1 cars (1..12) and starts recording; the first
    // RecordState writes a frame at once. A failed allocation leaves recording
    // off (failed check).
    void StartRecordRace(RecorderRaceContext* scene);
    // Gathers dt ms of race time and writes a frame every 250 ms (force writes
    // one now without counting it). Stops the recording 1000 ms of clock time
    // after an EndRecordRace(false).
    void RecordState(int dt, bool force);
    // now: recording stops at once; otherwise it runs on for 1000 ms of clock
    // time through RecordStateEnd. Nothing while not recording.
    void EndRecordRace(bool now);
    void RecordStateEnd(int dt);
    // The first call after StartRecordRace keeps every car's result; later
    // calls (not in road rage) add the cars that have finished since.
    void SaveRaceResults();
    // Writes the kept results back into the cars.
    void RestoreRaceResults();

    // --- playback ---
    // From the oldest frame: the race's StartReplay, the replay screen's
    // interval, the duration text and the volumes. Without a kept race, the
    // current one (SetCurrentRace) is taken. The argument is not used.
    void StartReplay(int unused);
    void UpdatePlayback(int dt);
    bool IsPlaybackUpdateRequired() const { return m_nPlaybackTime > kFrameTime; }
    // One replay step when 250 ms have gathered: 0 when the end of the
    // recording is reached, else 1.
    int UpdateReplayState();
    // The head to that fraction (clamped to 0..1) of the recording.
    void SetReplayTime(float fraction);
    int GetCurrentTimeMilliseconds(bool withRingStart) const;
    // "%d:%02d" of the replay time (into m_szCurrentTime).
    const char* GetCurrentTimeStr();
    void SetPauseReplay(bool pause);
    void PauseReplay();
    void SwitchReplayState(EReplayState state) { m_eReplayState = state; }
    void EndReplay();
    void SeekReplay(int) {}
    int SaveVideoInfo(char*) { return 0; }

    // --- export and import ---
    // Bytes of the export of the recording (within the replay screen's
    // excerpt arrows); fixes the export's first slot and frame count.
    int GetReplayDataSize();
    // The export of the last GetReplayDataSize into buffer (that many bytes):
    // the frames in recording order from the oldest of the excerpt. Nothing for
    // a null buffer.
    void GetReplayData(char* buffer);
    // The export written to path through the atomic writer: 0, or -1 when it
    // cannot be written (an old file stays).
    int WriteReplayFile(const char* path);
    // Reads an export (version 1 or 2): race set-up, car slots, licence test and
    // frames. 0 on success; -1 for a null path, a file that does not open, or a
    // file that is not a whole, valid export (version 1..2, opponents 0..11,
    // cars the catalogue knows, frames 1..2400, exactly the size its counts
    // give). On -1 nothing of the Game or the recording has changed.
    int LoadVideoInfo(const char* path);
    // The same from an open stream, read to its end (not closed).
    int LoadVideoInfo(std::FILE* file);

    // The race of the Game's current scene, taken by StartReplay when no race
    // is kept. The scene sets it when it is created and passes null when it
    // goes; a kept race that was the current one is then forgotten too.
    void SetCurrentRace(RecorderRaceContext* race);

    bool IsRecording() const { return m_bRecording != 0; }
    bool IsReplayPlaying() const { return m_bReplaying != 0; }
    bool IsReplayPaused() const { return m_bPaused != 0; }
    int GetFrameCount() const { return m_nFrameCount; }
    // Cars per frame buffer, 0 while none is allocated.
    int GetFrameCars() const { return m_nFrameCars; }
    // Frame buffer of a slot (GetFrameCars() records), null outside or while none.
    const uint8_t* GetFrame(int slot) const;

private:
    bool AllocateFrames(int cars);
    void FreeFrames();
    // Cars recorded or replayed: the frame's cars that the race has.
    int CarsInRace() const;
    void WriteFrame(int slot);
    void ApplyFrames(int older, int newer, int after, bool newerSpeed);
    void ApplyVolumes(bool music) const;

public:
    // --- data, in the documented order ---
    std::array<uint8_t*, kMaxFrames> m_frames{}; // into m_pFrameBlock, null while not allocated
    int m_nRingStart = 0;    // 0 until the ring wrapped; then the slot of the newest frame
    int m_nCurrentFrame = 0; // recording: frames written since the start; playback: the replay head
    int m_nFrameCount = 0;   // frames recorded, 0..kMaxFrames
    int m_nRecordTime = 0;   // ms gathered towards the next frame
    int m_nPlaybackTime = 0; // ms gathered towards the next replay step
    uint8_t m_bRecording = 0;
    uint8_t m_bReplaying = 0;                // the game's replay byte
    RecorderRaceContext* m_pScene = nullptr; // the recorded race, not owned
    uint8_t m_bResultsSaved = 0;
    SavedResult m_savedResults[kMaxCars];
    uint8_t m_bPaused = 0;     // the game's second replay byte
    uint8_t m_bEndReached = 0; // set by the race state, cleared by StartReplay
    char m_szDuration[8] = {};
    char m_szCurrentTime[10] = {};
    int m_nExportStart = 0; // slot of the export's first frame
    int m_nExportCount = 0; // frames of the export
    int m_nEndTime = 0;     // clock ms of the race end while the tail runs, 0 otherwise
    EReplayState m_eReplayState = REPLAY_IDLE;

private:
    std::unique_ptr<uint8_t[]> m_pFrameBlock;      // kMaxFrames x m_nFrameCars car records
    int m_nFrameCars = 0;                          // cars per frame, 0 while not allocated
    RecorderRaceContext* m_pCurrentRace = nullptr; // not owned
};
