/*
 * Records a race as a ring of fixed-size frames, plays it back on the same cars, and writes it to
 * or reads it from a replay file. RecordState samples every car into one slot per frame interval;
 * UpdateReplayState walks the slots and gives each car a from/target pair. Frame numbers keep
 * growing and are reduced modulo kMaxFrames only to find a slot; the oldest frame lies one slot
 * after m_nRingStart. Recording, import and export all depend on this layout. m_nFrameCars is 0
 * exactly while there are no buffers.
 */
#include "career/RaceRecorder.h"

#include "Menu/ReplayMenu.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "career/MissionManager.h"
#include "career/RecorderRaceContext.h"
#include "career/TrackManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/SaveWriter.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr int kRoadRageMode = 2;
constexpr int kSetupInts = 9; // class, category, track, variant, weather, mode, opponents, player limit, laps
// Positions inside the kSetupInts block; GetReplayData, ParseReplay and LoadVideoInfo must keep
// the same order.
constexpr int kOpponentsInt = 6;
constexpr int kTrackInt = 2;
constexpr int kFramesPerSecond = 1000 / RaceRecorder::kFrameTime;
constexpr int kSecondsPerMinute = 60;
// The factor is 0.144: 200 cm between two frames is 8 m/s, or 28.8 km/h.
constexpr float kKmhPerCmPerFrame = 3.6f / 100.f / 0.25f; // cm in 250 ms -> km/h
constexpr int kPercent = 100;
constexpr int kFrameCountBytes = 4;
// Largest export: every car of every frame.
constexpr long kMaxExportBytes =
    RaceRecorder::kExportHeaderBytes + RaceRecorder::kExportCarBytes * RaceRecorder::kMaxCars +
    kFrameCountBytes +
    static_cast<long>(RaceRecorder::kMaxFrames) * RaceRecorder::kMaxCars * RaceRecorder::kCarRecordBytes;

// Little-endian fields, byte by byte.
void PutU16(uint8_t*& p, uint16_t v)
{
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t*& p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<uint8_t>(v >> (8 * i));
}

// Copies the bit pattern, so the value read back is bit-identical, with no rounding through text
// or integers.
void PutF32(uint8_t*& p, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    PutU32(p, bits);
}

// The readers advance p and do no bounds check; the caller has to make sure that enough bytes are
// left.
uint16_t GetU16(const uint8_t*& p)
{
    const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return v;
}

uint32_t GetU32(const uint8_t*& p)
{
    // The bytes are widened to unsigned first: a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    return v;
}

float GetF32(const uint8_t*& p)
{
    const uint32_t bits = GetU32(p);
    float v = 0.f;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

// Limits v before the cast, because converting an out-of-range float to an integer type is
// undefined; 300 with limits 0..255 gives 255.
template <typename T> T ClampTo(float v, float lo, float hi)
{
    if (!(v >= lo)) // NaN too
        return static_cast<T>(lo);
    return static_cast<T>(v > hi ? hi : v);
}

// Limits instead of wrapping: a rank of -1 is stored as 0, not as 255.
uint8_t ClampU8(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

int16_t ClampI16(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Ground distance only, since a record holds x and z but no height.
float Distance2D(const RaceRecorder::CarRecord& a, const RaceRecorder::CarRecord& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// "%d:%02d" of minutes and seconds; a recording holds at most 600 s, so the
// minutes are cut to what the field holds only for damaged values.
void WriteMinutesSeconds(char* out, size_t size, int seconds)
{
    // Negative input counts as 0; 125 seconds become "2:05".
    const unsigned s = static_cast<unsigned>(std::max(seconds, 0));
    const unsigned minutes = (s / kSecondsPerMinute) % (size > 8 ? 1000u : 100u);
    std::snprintf(out, size, "%u:%02u", minutes, s % kSecondsPerMinute);
}

// The opponents plus the player's car. The lower limit of 1 keeps the frame size above zero even
// without a game object.
int GameCars()
{
    const int opponents = g_pMainGameClass ? g_pMainGameClass->m_nOpponents : 0;
    return std::clamp(opponents + 1, 1, RaceRecorder::kMaxCars);
}

// Product of two percentages, so callers divide by 100 twice: level 80 with master 50 is 4000,
// which ends as 0.4.
int Volume(int level)
{
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    return level * s.m_nMasterVolume;
}

// A parsed export, applied only when the whole file is valid.
struct ReplayImport
{
    int setup[kSetupInts] = {};
    uint8_t timeAttack = 0;
    int licenceTest = -1;
    int cars = 0;
    struct Car
    {
        int carIndex = -1;
        int colorIndex = 0;
        OVERLAY_COLOR color;
        int32_t partWords[kPartGroups] = {};
    } slots[RaceRecorder::kMaxCars];
    int frameCount = 0;
    // Not a copy: valid only while the byte vector given to ParseReplay lives unchanged.
    const uint8_t* frames = nullptr; // frameCount x cars records, into the file bytes
};

// Checks the remaining length before each block is read and fills only out, never the game, so a
// refused file leaves the running state alone. The field order mirrors GetReplayData.
bool ParseReplay(const std::vector<uint8_t>& bytes, ReplayImport& out)
{
    const size_t size = bytes.size();
    const uint8_t* p = bytes.data();
    const uint8_t* end = p + size;
    auto left = [&]() { return static_cast<size_t>(end - p); };
    // The version of a file too short to hold one is taken as 1.
    const int version = left() >= 4 ? static_cast<int>(GetU32(p)) : 1;
    if (version < 1 || version > RaceRecorder::kExportVersion)
        return false;
    // A file with fewer than 4 bytes has passed the version test as 1 and is refused here, as 37
    // bytes are needed.
    if (left() < 4 * kSetupInts + 1)
        return false;
    for (int& v : out.setup)
        v = static_cast<int>(GetU32(p));
    out.timeAttack = *p++;
    // Version 1 has no licence test field; licenceTest then keeps its default of -1, meaning none.
    if (version > 1)
    {
        if (left() < 4)
            return false;
        out.licenceTest = static_cast<int>(GetU32(p));
    }
    // The car count follows from the opponents and sizes everything after it, so it is limited
    // before it is used as a loop bound or a factor.
    const int opponents = out.setup[kOpponentsInt];
    if (opponents < 0 || opponents > RaceRecorder::kMaxCars - 1)
        return false;
    out.cars = opponents + 1;
    if (left() < static_cast<size_t>(RaceRecorder::kExportCarBytes) * out.cars + kFrameCountBytes)
        return false;
    for (int c = 0; c < out.cars; ++c)
    {
        ReplayImport::Car& car = out.slots[c];
        // The file holds the catalogue's car id, not the index, and the id is translated to the
        // index used in this catalogue.
        const int id = static_cast<int>(GetU32(p));
        car.carIndex = g_pCarManager ? g_pCarManager->GetCarIndex(id) : -1;
        if (car.carIndex < 0)
            return false; // a car this catalogue does not hold cannot be replayed
        car.colorIndex = static_cast<int>(GetU32(p));
        std::memcpy(&car.color.rgb[0][0], p, sizeof(car.color.rgb));
        p += sizeof(car.color.rgb);
        for (int32_t& w : car.partWords)
            w = static_cast<int32_t>(GetU32(p));
    }
    out.frameCount = static_cast<int>(GetU32(p));
    if (out.frameCount < 1 || out.frameCount > RaceRecorder::kMaxFrames)
        return false;
    // The frames must fill the rest exactly; both a cut file and one with extra bytes at the end
    // are refused.
    if (left() != static_cast<size_t>(out.frameCount) * out.cars * RaceRecorder::kCarRecordBytes)
        return false;
    out.frames = p;
    // Without a track manager the track index goes unchecked, whereas a licence test other than -1
    // needs a mission manager to be accepted.
    if (g_pTrackManager &&
        (out.setup[kTrackInt] < 0 || out.setup[kTrackInt] >= g_pTrackManager->GetTrackCount()))
        return false;
    if (out.licenceTest != -1 && (!g_pMissionManager || out.licenceTest < 0 ||
                                  out.licenceTest >= static_cast<int>(g_pMissionManager->m_missions.size())))
        return false;
    return true;
}
} // namespace

// --- car records ---

RaceRecorder::CarRecord RaceRecorder::CarRecord::FromCar(const CCar& car)
{
    CarRecord r;
    r.section = ClampI16(car.m_nSection);
    r.rank = ClampU8(car.m_nRank);
    r.maxLap = ClampU8(car.m_nMaxLap);
    r.x = car.m_pos.x;
    r.z = car.m_pos.z;
    r.yaw = car.m_angles.y;
    r.flags = car.m_nFlags;
    r.wheelAngle = car.m_wheelAngle;
    r.pitch = car.m_displayPitch;
    r.roll = car.m_displayRoll;
    r.driftFront = car.m_driftFront;
    r.driftRear = car.m_driftRear;
    r.rpm = static_cast<float>(car.m_nRPM);
    r.throttle = ClampTo<uint8_t>(car.m_throttle, 0.f, 255.f);
    r.gear = ClampI16(car.m_nGear);
    return r;
}

// Packs the record without padding: 4 bytes up to maxLap, 40 for the ten 4-byte fields, 1 for the
// throttle and 2 for the gear, 47 in all. kCarRecordBytes and Read must change together with it,
// and so must the export version, since files hold these bytes as they are.
void RaceRecorder::CarRecord::Write(uint8_t* out) const
{
    PutU16(out, static_cast<uint16_t>(section));
    *out++ = rank;
    *out++ = maxLap;
    PutF32(out, x);
    PutF32(out, z);
    PutF32(out, yaw);
    PutU32(out, flags);
    PutF32(out, wheelAngle);
    PutF32(out, pitch);
    PutF32(out, roll);
    PutF32(out, driftFront);
    PutF32(out, driftRear);
    PutF32(out, rpm);
    *out++ = throttle;
    PutU16(out, static_cast<uint16_t>(gear));
}

// Reads the fields in exactly the order of Write; in must point to a whole record.
RaceRecorder::CarRecord RaceRecorder::CarRecord::Read(const uint8_t* in)
{
    CarRecord r;
    r.section = static_cast<int16_t>(GetU16(in));
    r.rank = *in++;
    r.maxLap = *in++;
    r.x = GetF32(in);
    r.z = GetF32(in);
    r.yaw = GetF32(in);
    r.flags = GetU32(in);
    r.wheelAngle = GetF32(in);
    r.pitch = GetF32(in);
    r.roll = GetF32(in);
    r.driftFront = GetF32(in);
    r.driftRear = GetF32(in);
    r.rpm = GetF32(in);
    r.throttle = *in++;
    r.gear = static_cast<int16_t>(GetU16(in));
    return r;
}

// --- lifetime ---

RaceRecorder::RaceRecorder() = default;

RaceRecorder::~RaceRecorder()
{
    Uninit();
}

void RaceRecorder::Init()
{
    m_bRecording = 0;
    m_bReplaying = 0;
    m_bPaused = 0;
    m_eReplayState = REPLAY_IDLE;
}

void RaceRecorder::Uninit()
{
    FreeFrames();
    m_bRecording = 0;
    m_nFrameCount = 0;
    m_nCurrentFrame = 0;
    m_nRingStart = 0;
}

// One zeroed block holds all slots, and m_frames points into it. If the allocation fails, false is
// returned and the previous frames remain usable.
bool RaceRecorder::AllocateFrames(int cars)
{
    // The old buffers go only once the new ones exist.
    const size_t frameBytes = static_cast<size_t>(cars) * kCarRecordBytes;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[frameBytes * kMaxFrames]());
    if (!block)
        return false;
    FreeFrames();
    m_pFrameBlock = std::move(block);
    m_nFrameCars = cars;
    for (int i = 0; i < kMaxFrames; ++i)
        m_frames[i] = m_pFrameBlock.get() + frameBytes * i;
    return true;
}

// Clears the slot pointers along with the block, so none dangles, and sets m_nFrameCars to 0,
// which other methods test as "no buffers".
void RaceRecorder::FreeFrames()
{
    m_frames.fill(nullptr);
    m_pFrameBlock.reset();
    m_nFrameCars = 0;
}

const uint8_t* RaceRecorder::GetFrame(int slot) const
{
    return slot >= 0 && slot < kMaxFrames ? m_frames[slot] : nullptr;
}

void RaceRecorder::SetCurrentRace(RecorderRaceContext* race)
{
    // When the race goes away, a scene pointer to the same race is dropped too, or later calls
    // would use a dead object.
    if (!race && m_pScene == m_pCurrentRace)
        m_pScene = nullptr;
    m_pCurrentRace = race;
}

// Number of cars that have both a place in the scene and a record in the frame. Limiting it to
// m_nFrameCars keeps WriteFrame and ApplyFrames inside the slot.
int RaceRecorder::CarsInRace() const
{
    if (!m_pScene)
        return 0;
    return std::clamp(m_pScene->GetRecordedCarCount(), 0, m_nFrameCars);
}

// --- recording ---

void RaceRecorder::StartRecordRace(RecorderRaceContext* scene)
{
    m_pScene = scene;
    m_bResultsSaved = 0;
    m_nEndTime = 0;
    m_nCurrentFrame = 0;
    m_nFrameCount = 0;
    m_nRingStart = 0;
    // Starts with a full interval, so the first RecordState call writes a frame at once instead of
    // waiting.
    m_nRecordTime = kFrameTime;
    m_bRecording = AllocateFrames(GameCars()) ? 1 : 0;
    if (!m_bRecording)
        LogFailedCheck();
}

// Adds dt to the running time and writes at most one frame per call, when an interval is full or
// force is set. After EndRecordRace(false) it goes on for kEndTailTime ms and then switches
// recording off.
void RaceRecorder::RecordState(int dt, bool force)
{
    if (!m_bRecording || m_nFrameCars == 0)
        return;
    if (m_nEndTime != 0 && static_cast<int>(GetCurrentTimeMiliseconds()) - m_nEndTime > kEndTailTime)
    {
        m_nEndTime = 0;
        m_bRecording = 0;
        return;
    }
    m_nRecordTime += dt;
    if (m_nRecordTime < kFrameTime)
    {
        if (!force)
            return;
        m_nRecordTime %= kFrameTime;
    }
    else
    {
        // Keeps the remainder so that the frame rate does not drift: with 250 ms frames, 240 + 30
        // = 270 writes a frame and leaves 20.
        m_nRecordTime %= kFrameTime;
        if (!force && m_nFrameCount < kMaxFrames)
            ++m_nFrameCount;
    }
    // Advances before writing, so the first frame of a race lands in slot 1, not 0.
    ++m_nCurrentFrame;
    // Once the ring is full, the start follows the newest frame. With 2400 slots, frame 2401 goes
    // to slot 1 and the start becomes 1, leaving slot 2 as the oldest.
    if (m_nCurrentFrame > kMaxFrames - 1)
        m_nRingStart = m_nCurrentFrame % kMaxFrames;
    WriteFrame(m_nCurrentFrame % kMaxFrames);
}

void RaceRecorder::WriteFrame(int slot)
{
    uint8_t* frame = m_frames[slot];
    // The slot may still hold a frame from the previous pass of the ring; a car that is missing
    // now must leave zeros, not its old record.
    std::memset(frame, 0, static_cast<size_t>(m_nFrameCars) * kCarRecordBytes);
    const int cars = CarsInRace();
    for (int c = 0; c < cars; ++c)
        if (const CCar* car = m_pScene->GetRecordedCar(c))
            CarRecord::FromCar(*car).Write(frame + c * kCarRecordBytes);
}

// With now set, recording stops immediately; otherwise only the end time is noted and RecordState
// runs the tail. Nothing happens when no recording is running.
void RaceRecorder::EndRecordRace(bool now)
{
    if (!m_bRecording)
        return;
    if (now)
    {
        m_bRecording = 0;
        m_nEndTime = 0;
        return;
    }
    // 0 means "no end time": a clock reading of 0 is stored as 1.
    m_nEndTime = std::max(1, static_cast<int>(GetCurrentTimeMiliseconds()));
}

// Meant to be called after the finish: it records only while an end time is set, that is, during
// the tail.
void RaceRecorder::RecordStateEnd(int dt)
{
    if (m_nEndTime != 0)
        RecordState(dt, false);
}

// The first call stores every car. Later calls only replace the entry of a car that has finished
// since, so a result already stored as finished is never overwritten. In mode kRoadRageMode the
// first snapshot stands.
void RaceRecorder::SaveRaceResults()
{
    if (!m_pScene)
        return;
    const int cars = std::clamp(m_pScene->GetRecordedCarCount(), 0, kMaxCars);
    const bool first = !m_bResultsSaved;
    if (!first && g_pMainGameClass && g_pMainGameClass->m_nGameMode == kRoadRageMode)
        return;
    for (int c = 0; c < cars; ++c)
    {
        const CCar* car = m_pScene->GetRecordedCar(c);
        if (!car)
            continue;
        SavedResult& r = m_savedResults[c];
        if (!first && (!car->m_bFinished || r.finished))
            continue;
        r.rank = car->m_nRank;
        r.bestLapTime = car->m_nBestLapTime;
        r.raceTime = car->m_nRaceTime;
        r.lap = car->m_nLap;
        r.section = car->m_nSection;
        r.flags = car->m_nFlags;
        r.finished = car->m_bFinished;
    }
    m_bResultsSaved = 1;
}

// Playback overwrites rank, section and flags on the live cars; this puts the stored race results
// back. It does nothing unless SaveRaceResults ran for this recording.
void RaceRecorder::RestoreRaceResults()
{
    if (!m_bResultsSaved || !m_pScene)
        return;
    const int cars = std::clamp(m_pScene->GetRecordedCarCount(), 0, kMaxCars);
    for (int c = 0; c < cars; ++c)
    {
        CCar* car = m_pScene->GetRecordedCar(c);
        if (!car)
            continue;
        const SavedResult& r = m_savedResults[c];
        car->m_nRank = r.rank;
        car->m_nBestLapTime = r.bestLapTime;
        car->m_nRaceTime = r.raceTime;
        car->m_nLap = r.lap;
        car->m_nSection = r.section;
        car->m_nFlags = r.flags;
        car->m_bFinished = r.finished;
    }
}

// --- playback ---

void RaceRecorder::ApplyVolumes(bool music) const
{
    SoundManager* sound = SoundManager::s_soundManager;
    if (!sound)
        return;
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    if (music)
        sound->setMusicVolume(static_cast<float>(Volume(s.m_nMusicVolume)) / kPercent / kPercent, false);
    sound->setSfxVolume(static_cast<float>(Volume(s.m_nSfxVolume)) / kPercent / kPercent, false);
}

void RaceRecorder::StartReplay(int)
{
    // After an import there may be no recorded scene, so the current race is played on instead.
    if (!m_pScene)
        m_pScene = m_pCurrentRace;
    // Points one before the oldest frame, because UpdateReplayState advances before it reads. The
    // full interval in m_nPlaybackTime makes that first step happen at once.
    m_nCurrentFrame = m_nRingStart;
    m_nPlaybackTime = kFrameTime;
    m_bReplaying = 1;
    m_eReplayState = REPLAY_PLAYING;
    m_bPaused = 0;
    if (m_pScene)
        m_pScene->StartReplay();
    m_bEndReached = 0;
    const int seconds = m_nFrameCount / kFramesPerSecond;
    ReplayMenu::InitReplayInterval(seconds);
    WriteMinutesSeconds(m_szDuration, sizeof(m_szDuration), seconds);
    ApplyVolumes(true);
}

// Only collects time; the frames change in UpdateReplayState. Paused time is not counted, so
// resuming continues where playback stopped.
void RaceRecorder::UpdatePlayback(int dt)
{
    if (m_eReplayState == REPLAY_PLAYING && !m_bPaused)
        m_nPlaybackTime += dt;
}

// Returns 1 while playback goes on, including calls where no interval is full yet, and 0 at the
// end or without buffers. It moves at most one frame per call.
int RaceRecorder::UpdateReplayState()
{
    if (m_nPlaybackTime < kFrameTime)
        return 1;
    // Each step needs a frame and its successor, so the last start is the frame before the final
    // one: with 10 frames and start 0, the head stops at 9, which moves the cars from frame 9 to
    // 10.
    if (m_nCurrentFrame - m_nRingStart + 1 >= m_nFrameCount || m_nFrameCars == 0)
        return 0;
    ++m_nCurrentFrame;
    if (m_pScene)
        m_pScene->SetReplayCameraClock(GetCurrentTimeMilliseconds(true));
    if (ReplayMenu::g_replayMenu)
    {
        // Called for its side effect of refreshing m_szCurrentTime; the result is not needed here.
        GetCurrentTimeStr();
        const float done =
            static_cast<float>(m_nCurrentFrame - m_nRingStart) / static_cast<float>(m_nFrameCount);
        ReplayMenu::UpdateTimeSlider(static_cast<int>(done * kPercent));
    }
    const int d = m_nCurrentFrame % kMaxFrames;
    const int e = (d + 1) % kMaxFrames;
    const int f = (d + 2) % kMaxFrames;
    // Whole intervals beyond the first are dropped, so a long hitch delays playback rather than
    // skipping frames.
    m_nPlaybackTime %= kFrameTime;
    ApplyFrames(d, e, f, m_nCurrentFrame - m_nRingStart + 2 < m_nFrameCount);
    return 1;
}

// Hands each car both ends of the interval: older as start, newer as target. Discrete values such
// as section, rank and flags come from the newer frame. The arguments are slots, already reduced
// modulo kMaxFrames.
void RaceRecorder::ApplyFrames(int older, int newer, int after, bool newerSpeed)
{
    const int cars = CarsInRace();
    for (int c = 0; c < cars; ++c)
    {
        CCar* car = m_pScene->GetRecordedCar(c);
        if (!car)
            continue;
        const size_t at = static_cast<size_t>(c) * kCarRecordBytes;
        const CarRecord a = CarRecord::Read(m_frames[older] + at);
        const CarRecord b = CarRecord::Read(m_frames[newer] + at);
        // Height is not recorded, so both positions get y = 0.
        car->m_fromPos = Vector3d(a.x, 0.f, a.z);
        car->m_targetPos = Vector3d(b.x, 0.f, b.z);
        car->m_fromAngles.y = a.yaw;
        car->m_targetAngles.y = b.yaw;
        car->m_replayWheelAngle[0] = a.wheelAngle;
        car->m_replayWheelAngle[1] = b.wheelAngle;
        car->m_replayDisplay[0] = a.pitch;
        car->m_replayDisplay[1] = a.roll;
        car->m_replayDisplay[2] = b.pitch;
        car->m_replayDisplay[3] = b.roll;
        car->m_replayDrift[0] = a.driftFront;
        car->m_replayDrift[1] = a.driftRear;
        car->m_replayDrift[2] = b.driftFront;
        car->m_replayDrift[3] = b.driftRear;
        car->m_replayRPM[0] = a.rpm;
        car->m_replayRPM[1] = b.rpm;
        car->m_nReplayThrottle[0] = a.throttle;
        car->m_nReplayThrottle[1] = b.throttle;
        car->m_nReplayGear[0] = a.gear;
        car->m_nReplayGear[1] = b.gear;
        car->m_nSection = b.section;
        car->m_nNextSection = m_pScene->GetNextSectionIndex(b.section);
        car->m_nPrevSection = m_pScene->GetPrevSectionIndex(b.section);
        car->m_nFlags = b.flags;
        car->m_nMaxLap = b.maxLap;
        car->m_nRank = b.rank;
        car->m_replaySpeed[0] = Distance2D(a, b) * kKmhPerCmPerFrame;
        // The second speed needs a third frame; near the end of the recording it is not read and
        // the car keeps its previous value.
        if (newerSpeed)
            car->m_replaySpeed[1] = Distance2D(b, CarRecord::Read(m_frames[after] + at)) * kKmhPerCmPerFrame;
    }
}

void RaceRecorder::SetReplayTime(float fraction)
{
    // Outside 0..1 the head would leave the recording (below it, the slot
    // would turn negative).
    const float f = ClampTo<float>(fraction, 0.f, 1.f);
    // Adding the ring start turns the offset into a frame number: 400 frames, fraction 0.5 and
    // start 10 give 210. At 1 the next due step of UpdateReplayState reports the end.
    m_nCurrentFrame = static_cast<int>(static_cast<float>(m_nFrameCount) * f) + m_nRingStart;
}

int RaceRecorder::GetCurrentTimeMilliseconds(bool withRingStart) const
{
    const int frames = withRingStart ? m_nRingStart + m_nCurrentFrame : m_nCurrentFrame;
    return static_cast<int>(static_cast<float>(frames) * 1000.f * 0.25f);
}

// Returns the member buffer, which the next call overwrites. The time counts from the ring start,
// so it begins at 0:00 even after the ring wrapped.
const char* RaceRecorder::GetCurrentTimeStr()
{
    WriteMinutesSeconds(m_szCurrentTime, sizeof(m_szCurrentTime),
                        (m_nCurrentFrame - m_nRingStart) / kFramesPerSecond);
    return m_szCurrentTime;
}

void RaceRecorder::SetPauseReplay(bool pause)
{
    m_bPaused = pause ? 1 : 0;
    SoundManager* sound = SoundManager::s_soundManager;
    if (!sound)
        return;
    if (pause)
    {
        sound->pauseBackgroundMusic();
        sound->setSfxVolume(0.f, false);
    }
    else
    {
        sound->resumeBackgroundMusic(false);
        // Pausing silenced the effects but left the music volume alone, so only the effects volume
        // is set again.
        ApplyVolumes(false);
    }
}

void RaceRecorder::PauseReplay()
{
    SetPauseReplay(!m_bPaused);
}

// The frames stay allocated, so the same race can be played again or exported.
void RaceRecorder::EndReplay()
{
    m_bReplaying = 0;
    if (g_pMainGameClass)
        g_pMainGameClass->m_bReplayPaused = 0;
}

// --- export and import ---

int RaceRecorder::GetReplayDataSize()
{
    int count = m_nFrameCars > 0 ? std::min(m_nFrameCount, kMaxFrames) : 0;
    // The oldest frame is in the slot after the ring start (slot 1 before the
    // ring wrapped: the first frame of a race lands there).
    int start = m_nRingStart + 1;
    const ReplayMenu* menu = ReplayMenu::g_replayMenu;
    const int arrowStart = menu ? menu->GetArrowStart() : 0;
    const int arrowEnd = menu ? menu->GetArrowEnd() : kPercent;
    if (arrowStart > 1)
    {
        // With 400 frames and the start arrow at 25, 100 frames are skipped and the start moves on
        // by as many slots.
        const int skip = count * std::min(arrowStart, kPercent) / kPercent;
        start += skip;
        count -= skip;
    }
    if (arrowEnd < kPercent)
        count -= count * (kPercent - std::max(arrowEnd, 0)) / kPercent;
    m_nExportStart = start % kMaxFrames;
    m_nExportCount = count;
    const int cars = m_nFrameCars > 0 ? m_nFrameCars : GameCars();
    return kExportHeaderBytes + kExportCarBytes * cars + kFrameCountBytes +
           cars * m_nExportCount * kCarRecordBytes;
}

// The buffer must hold the number of bytes GetReplayDataSize returned; the size is not checked
// here. The car count is found in the same way in both, so the two agree.
void RaceRecorder::GetReplayData(char* buffer)
{
    if (!buffer)
        return;
    const Game* game = g_pMainGameClass;
    const int cars = m_nFrameCars > 0 ? m_nFrameCars : GameCars();
    const int count = m_nFrameCars > 0 ? m_nExportCount : 0; // no buffers after Uninit
    uint8_t* p = reinterpret_cast<uint8_t*>(buffer);
    PutU32(p, kExportVersion);
    // The opponents are derived from the recorded cars, not from the game, because the reader
    // computes the frame size from this number.
    const int setup[kSetupInts] = {
        game ? game->m_nRaceClass : 0,
        game ? game->m_nEventCategory : 0,
        game ? game->m_nTrackIndex : 0,
        game ? game->m_nTrackVariant : 0,
        game ? game->m_nWeather : 0,
        game ? game->m_nGameMode : 0,
        cars - 1,
        game ? game->m_nPlayerLimit : 0,
        game ? game->m_nLaps : 1,
    };
    for (int v : setup)
        PutU32(p, static_cast<uint32_t>(v));
    *p++ = game ? game->m_bTimeAttack : 0;
    PutU32(p, static_cast<uint32_t>(g_pMissionManager ? g_pMissionManager->m_nActiveMission : -1));
    for (int c = 0; c < cars; ++c)
    {
        const CarSetup empty;
        const CarSetup& slot = game ? game->m_carSetups[c] : empty;
        // An unset or unknown car index must not reach the catalogue array; such a slot is written
        // with the id -1.
        const bool known =
            g_pCarManager && slot.m_nCarIndex >= 0 && slot.m_nCarIndex < g_pCarManager->GetCarCount();
        PutU32(p, static_cast<uint32_t>(
                      known ? g_pCarManager->m_cars[slot.m_nCarIndex].m_desc[CarDesc::kCarId] : -1));
        PutU32(p, static_cast<uint32_t>(slot.m_nColorIndex));
        std::memcpy(p, &slot.m_color.rgb[0][0], sizeof(slot.m_color.rgb));
        p += sizeof(slot.m_color.rgb);
        for (int32_t w : slot.m_partWords)
            PutU32(p, static_cast<uint32_t>(w));
    }
    PutU32(p, static_cast<uint32_t>(count));
    const size_t frameBytes = static_cast<size_t>(cars) * kCarRecordBytes;
    // Unrolls the ring: the frames are written oldest first, so the file does not depend on where
    // the recording wrapped.
    for (int i = 0; i < count; ++i)
    {
        std::memcpy(p, m_frames[(m_nExportStart + i) % kMaxFrames], frameBytes);
        p += frameBytes;
    }
}

// Returns 0, or -1 when the path is null or the file cannot be written. Commit is reached only
// when every byte was written.
int RaceRecorder::WriteReplayFile(const char* path)
{
    if (!path)
        return -1;
    std::vector<char> bytes(static_cast<size_t>(GetReplayDataSize()));
    GetReplayData(bytes.data());
    SaveWriter out(path);
    const bool ok =
        !out.Failed() && out.WriteBytes(bytes.data(), static_cast<unsigned>(bytes.size())) && out.Commit();
    if (!ok)
    {
        appPrint("Replay export: cannot write %s", path);
        return -1;
    }
    return 0;
}

int RaceRecorder::LoadVideoInfo(const char* path)
{
    if (!path)
        return -1;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return -1;
    const int result = LoadVideoInfo(file);
    std::fclose(file);
    return result;
}

// Reads from the current position to the end and leaves the file open for its owner. Returns 0, or
// -1 with game and recording unchanged.
int RaceRecorder::LoadVideoInfo(std::FILE* file)
{
    if (!file)
        return -1;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
    {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Stops as soon as the data exceeds the largest possible export, so an oversized file is
        // not read into memory as a whole.
        if (static_cast<long>(bytes.size()) > kMaxExportBytes)
            return -1;
    }
    ReplayImport in;
    const bool valid = ParseReplay(bytes, in);
    Game* game = g_pMainGameClass;
    if (!valid || !game)
    {
        LogFailedCheck();
        return -1;
    }
    // The last step that can fail comes before the first write to the game, so an import is
    // applied completely or not at all.
    if (!AllocateFrames(in.cars))
    {
        LogFailedCheck();
        return -1;
    }

    game->m_nRaceClass = in.setup[0];
    game->m_nEventCategory = in.setup[1];
    game->m_nTrackIndex = in.setup[2];
    game->m_nTrackVariant = in.setup[3];
    game->m_nWeather = in.setup[4];
    game->m_nGameMode = in.setup[5];
    game->m_nOpponents = in.setup[6];
    game->m_nPlayerLimit = in.setup[7];
    game->m_nLaps = in.setup[8];
    game->m_bTimeAttack = in.timeAttack;
    if (g_pMissionManager)
        g_pMissionManager->m_nActiveMission = in.licenceTest;
    for (int c = 0; c < in.cars; ++c)
    {
        CarSetup& slot = game->m_carSetups[c];
        slot.m_nCarIndex = in.slots[c].carIndex;
        slot.m_nColorIndex = in.slots[c].colorIndex;
        slot.m_color = in.slots[c].color;
        std::memcpy(slot.m_partWords, in.slots[c].partWords, sizeof(slot.m_partWords));
    }

    // The frames go where a recording of that length puts them (the first in
    // slot 1), so that playback from ring start 0 reads exactly them.
    const size_t frameBytes = static_cast<size_t>(in.cars) * kCarRecordBytes;
    // A full-length import puts its last frame in slot 0, as a recording does when it reaches
    // kMaxFrames.
    for (int i = 0; i < in.frameCount; ++i)
        std::memcpy(m_frames[(i + 1) % kMaxFrames], in.frames + frameBytes * i, frameBytes);
    m_nRingStart = 0;
    m_nFrameCount = in.frameCount;
    m_nCurrentFrame = in.frameCount;
    m_bRecording = 0;
    // The stored results belong to an earlier race; without this reset RestoreRaceResults would
    // put them on the imported cars.
    m_bResultsSaved = 0;
    return 0;
}
