// The race recorder: the ring of frames and its step counts, playback from the
// oldest frame, the recording tail, the race results kept across a replay, and
// the replay export and import (checked against the tools' writer, round trip
// frame by frame, damaged files refused without a change).
#include "CareerWorld.h"

#include "car/CCar.h"
#include "career/RaceRecorder.h"
#include "career/RecorderRaceContext.h"
#include "game/Game.h"
#include "support/TestClock.h"

#include "ReplayExportWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using careertest::CareerWorld;
using testsupport::TempFolders;

// The id of the car at index 1. Exports name cars by id while the game's set-ups use the index, so
// the two differ on purpose and a mix-up shows.
constexpr int kCarId = 20;

// A race of cars that the test moves; sections have neighbours s - 1 and s + 1.
class TestRace : public RecorderRaceContext
{
public:
    explicit TestRace(int n)
    {
        for (int i = 0; i < n; ++i)
            cars.push_back(std::make_unique<CCar>(nullptr));
    }
    int GetRecordedCarCount() const override { return static_cast<int>(cars.size()); }
    // The race keeps ownership, and i must be below GetRecordedCarCount(), as nothing checks it
    // here.
    CCar* GetRecordedCar(int i) override { return cars[i].get(); }
    int GetNextSectionIndex(int s) const override { return s + 1; }
    int GetPrevSectionIndex(int s) const override { return s - 1; }
    void StartReplay() override { ++replays; }
    void SetReplayCameraClock(int ms) override { clock = ms; }

    // Car c at step k of a drive: every value distinct per car and step.
    void Drive(int k)
    {
        for (size_t c = 0; c < cars.size(); ++c)
        {
            CCar& car = *cars[c];
            // x alone tells both step and car: step 4 of car 1 gives 401. The tests use this to
            // work out which call a recorded frame came from.
            car.m_pos = Vector3d(100.f * k + c, 7.f, -30.f * k);
            car.m_angles.y = 0.01f * k;
            car.m_nSection = static_cast<int>(k % 500 + c);
            // Ranks start at 1, so a rank of 0 in a frame slot means that nothing was recorded
            // there.
            car.m_nRank = static_cast<int>(c + 1);
            car.m_nMaxLap = k / 100;
            car.m_nFlags = 0x100000u | static_cast<uint32_t>(k);
            car.m_wheelAngle = 1.5f + 0.001f * k;
            car.m_displayPitch = 0.002f * k;
            car.m_displayRoll = -0.002f * k;
            car.m_driftFront = 0.5f;
            car.m_driftRear = 0.25f;
            car.m_nRPM = 3000 + k;
            // The fraction shows how the recorder makes the throttle whole: 0.7 at step 0 is
            // expected back as 0, so it is cut off, not rounded.
            car.m_throttle = static_cast<float>(k % 101) + 0.7f;
            car.m_nGear = k % 7;
        }
    }

    std::vector<std::unique_ptr<CCar>> cars;
    int replays = 0;
    // -1 is a value that no replay step sets, so an untouched clock can be told from one set to 0.
    int clock = -1;
};

// What one replay step handed a car.
struct StepSample
{
    // Holds values from both ends of a step, the older frame and the newer one, so a replay that
    // pairs the wrong frames gives different samples. The floats are compared exactly, which works
    // because an import must hand over the very same numbers as the original recording.
    float fromX, fromZ, toX, toZ, fromYaw, toYaw, speedOld, speedNew;
    int section, next, prev, rank, maxLap, throttleOld, gearNew;
    uint32_t flags;
    bool operator==(const StepSample& o) const
    {
        return fromX == o.fromX && fromZ == o.fromZ && toX == o.toX && toZ == o.toZ && fromYaw == o.fromYaw &&
               toYaw == o.toYaw && speedOld == o.speedOld && speedNew == o.speedNew && section == o.section &&
               next == o.next && prev == o.prev && rank == o.rank && maxLap == o.maxLap &&
               throttleOld == o.throttleOld && gearNew == o.gearNew && flags == o.flags;
    }
};

StepSample Sample(const CCar& c)
{
    // The initialisers follow the order in which StepSample declares its fields; a change there
    // must be made here too. In the replay arrays, index 0 is the older frame and index 1 the
    // newer.
    return {c.m_fromPos.x,    c.m_fromPos.z,          c.m_targetPos.x,    c.m_targetPos.z,
            c.m_fromAngles.y, c.m_targetAngles.y,     c.m_replaySpeed[0], c.m_replaySpeed[1],
            c.m_nSection,     c.m_nNextSection,       c.m_nPrevSection,   c.m_nRank,
            c.m_nMaxLap,      c.m_nReplayThrottle[0], c.m_nReplayGear[1], c.m_nFlags};
}

class Recorder : public CareerWorld
{
protected:
    void SetUp() override
    {
        CareerWorld::SetUp();
        // The first argument is the car's id, the second its index: id 10 at index 0 and kCarId at
        // index 1.
        AddCar(10, 0);
        AddCar(kCarId, 1);
        AddTrack(1, TrackDesc::kAvailable);
        AddTrack(2, TrackDesc::kAvailable);
    }
    // frames frames of `cars` cars, one every 250 ms.
    void Record(RaceRecorder& rec, TestRace& race, int frames)
    {
        // The player's car is not an opponent, hence one less than the cars of the race. It is set
        // before recording starts.
        game->m_nOpponents = race.GetRecordedCarCount() - 1;
        rec.StartRecordRace(&race);
        for (int k = 0; k < frames; ++k)
        {
            race.Drive(k);
            // Each call passes a whole frame time, so each drive step becomes one frame and frame
            // numbers equal step numbers.
            rec.RecordState(RaceRecorder::kFrameTime, false);
        }
    }
    // Plays the recording to its end; the samples of every step, per car.
    static std::vector<std::vector<StepSample>> Play(RaceRecorder& rec, TestRace& race)
    {
        std::vector<std::vector<StepSample>> steps;
        rec.StartReplay(0);
        // A recording of n frames has n - 1 steps, so a full ring ends well inside this limit. The
        // limit turns a replay that never reports its end into a wrong step count instead of a
        // hang.
        for (int guard = 0; guard < RaceRecorder::kMaxFrames + 5; ++guard)
        {
            // The time has to be added first to make a step due; UpdateReplayState then carries it
            // out. Its 0 means the end, and the cars are not sampled for it.
            rec.UpdatePlayback(RaceRecorder::kFrameTime);
            if (rec.UpdateReplayState() == 0)
                break;
            std::vector<StepSample> cars;
            for (auto& car : race.cars)
                cars.push_back(Sample(*car));
            steps.push_back(cars);
        }
        return steps;
    }
    // The part of the game's state that an import overwrites. Comparing it before and after shows
    // whether a refused file left traces.
    struct RaceSetup
    {
        // In the order of ReplayExportSpec::setup: [2] is the track, [6] the opponents and [8] the
        // laps.
        int values[9];
        uint8_t timeAttack;
        int slot0Car;
        bool operator==(const RaceSetup& o) const
        {
            return std::equal(values, values + 9, o.values) && timeAttack == o.timeAttack &&
                   slot0Car == o.slot0Car;
        }
    };
    RaceSetup Setup() const
    {
        return {{game->m_nRaceClass, game->m_nEventCategory, game->m_nTrackIndex, game->m_nTrackVariant,
                 game->m_nWeather, game->m_nGameMode, game->m_nOpponents, game->m_nPlayerLimit,
                 game->m_nLaps},
                game->m_bTimeAttack,
                game->m_carSetups[0].m_nCarIndex};
    }
    // Returns the full path, since the recorder opens files by path while WriteSave takes the bare
    // name.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folders->SavePath(name);
        folders->WriteSave(name, bytes);
        return path;
    }

    RaceRecorder rec;
};

TEST_F(Recorder, FiftyMillisecondFramesFillSlotsFromOneAndReplayInOneStepFewer)
{
    TestRace race(2);
    game->m_nOpponents = 1;
    rec.StartRecordRace(&race);
    for (int call = 0; call < 200; ++call) // 10 s
    {
        // The cars move before the state is recorded, so a frame shows the step of its own call.
        race.Drive(call);
        rec.RecordState(50, false);
    }
    // One frame from call 0 and 40 more at every 250 ms, the last at call 199: 1 + 40 = 41.
    EXPECT_EQ(rec.GetFrameCount(), 41);
    EXPECT_EQ(rec.m_nCurrentFrame, 41);
    EXPECT_EQ(rec.m_nRingStart, 0);
    // The first frame is the first call's state, in slot 1; then every fifth
    // call from the fifth on (calls 4, 9, 14, ...).
    for (int f = 0; f < 41; ++f)
    {
        const int call = f == 0 ? 0 : 5 * f - 1;
        // A frame is its car records one after another, so car 1 starts one record in. Frame f
        // lies in slot 1 + f: f = 2 is slot 3, call 9, and x is 901.
        const uint8_t* car1 = rec.GetFrame(1 + f) + RaceRecorder::kCarRecordBytes;
        EXPECT_EQ(RaceRecorder::CarRecord::Read(car1).x, 100.f * call + 1.f) << f;
    }
    EXPECT_EQ(RaceRecorder::CarRecord::Read(rec.GetFrame(0)).rank, 0); // never written

    const std::vector<std::vector<StepSample>> steps = Play(rec, race);
    EXPECT_EQ(race.replays, 1);
    // A step moves from one frame to the next, so 41 frames make 40 steps, and 40 times 250 ms is
    // the ten seconds shown as the duration.
    ASSERT_EQ(steps.size(), 40u);
    EXPECT_STREQ(rec.m_szDuration, "0:10");
    const StepSample& first = steps[0][1];
    EXPECT_EQ(first.fromX, 1.f); // call 0
    EXPECT_EQ(first.toX, 401.f); // call 4
    EXPECT_EQ(first.fromZ, 0.f);
    EXPECT_EQ(first.toZ, -120.f);
    // The section belongs to the newer frame: call 4 gives 4 + 1 for car 1, while call 0 would
    // have given 1.
    EXPECT_EQ(first.section, 5);
    EXPECT_EQ(first.next, 6);
    EXPECT_EQ(first.prev, 4);
    EXPECT_EQ(first.rank, 2);
    EXPECT_EQ(first.throttleOld, 0);
    EXPECT_EQ(first.gearNew, 4);
    // cm covered in 250 ms, as km/h; the newer speed runs one frame ahead.
    auto kmh = [](float dx, float dz) { return std::sqrt(dx * dx + dz * dz) / 0.25f / 100.f * 3.6f; };
    // From call 0 to call 4 the car covers about 417.6 cm, which is roughly 60.1 km/h.
    EXPECT_NEAR(first.speedOld, kmh(400.f, 120.f), 1e-3f);
    // This one is measured over the following pair, calls 4 to 9: five drive steps instead of
    // four, about 75.2 km/h.
    EXPECT_NEAR(first.speedNew, kmh(500.f, 150.f), 1e-3f);
    EXPECT_EQ(steps[39][0].toX, 100.f * 199); // the last frame, call 199
    EXPECT_EQ(race.clock, 40 * RaceRecorder::kFrameTime);
}

TEST_F(Recorder, AFullRingKeepsTheLastFramesAndPlaysFromTheOldest)
{
    TestRace race(1);
    Record(rec, race, 2500);
    EXPECT_EQ(rec.GetFrameCount(), RaceRecorder::kMaxFrames);
    // 2500 frames in a ring of 2400 overwrite the first 100, so the start has moved on to 100.
    EXPECT_EQ(rec.m_nRingStart, 2500 % RaceRecorder::kMaxFrames);
    const std::vector<std::vector<StepSample>> steps = Play(rec, race);
    ASSERT_EQ(steps.size(), static_cast<size_t>(RaceRecorder::kMaxFrames - 1));
    EXPECT_EQ(steps.front()[0].fromX, 100.f * 100); // frame 101 of the race, drive step 100
    EXPECT_EQ(steps.back()[0].toX, 100.f * 2499);

    // The slider at its end: the next due step reports the end; before the
    // start it stays at the start.
    rec.StartReplay(0);
    // The argument is a fraction of the recording, and 1 is its end. No step is due until
    // UpdatePlayback adds a frame time, which is why that call comes before the state is asked
    // for.
    rec.SetReplayTime(1.f);
    rec.UpdatePlayback(RaceRecorder::kFrameTime);
    EXPECT_EQ(rec.UpdateReplayState(), 0);
    rec.SetReplayTime(-3.f);
    EXPECT_EQ(rec.m_nCurrentFrame, rec.m_nRingStart);
    rec.UpdatePlayback(RaceRecorder::kFrameTime);
    EXPECT_EQ(rec.UpdateReplayState(), 1);

    // 250 frames of 250 ms are 62.5 seconds; the half second is dropped and not rounded up to
    // 1:03.
    rec.m_nCurrentFrame = rec.m_nRingStart + 250;
    EXPECT_STREQ(rec.GetCurrentTimeStr(), "1:02");
}

TEST_F(Recorder, TheRecordingRunsOnForASecondAfterTheRaceEnd)
{
    testsupport::TestClock clock(5000);
    TestRace race(1);
    Record(rec, race, 4);
    // With false the recorder stays on and notes the end time; with true, as further down, it
    // stops at once.
    rec.EndRecordRace(false);
    clock.Advance(1000);
    // Exactly 1000 ms after the end still counts as inside the tail, so a fifth frame is taken.
    rec.RecordStateEnd(RaceRecorder::kFrameTime);
    EXPECT_TRUE(rec.IsRecording());
    EXPECT_EQ(rec.GetFrameCount(), 5);
    clock.Advance(1);
    // One millisecond later the tail is over: the call stops the recording, clears the end time
    // and adds no frame.
    rec.RecordStateEnd(RaceRecorder::kFrameTime);
    EXPECT_FALSE(rec.IsRecording());
    EXPECT_EQ(rec.m_nEndTime, 0);
    EXPECT_EQ(rec.GetFrameCount(), 5);

    // A new start counts from nothing again, so the total is 2 and not 7.
    Record(rec, race, 2);
    rec.EndRecordRace(true);
    EXPECT_FALSE(rec.IsRecording());
    // Once stopped, RecordState takes no more frames, even with a full frame time.
    rec.RecordState(RaceRecorder::kFrameTime, false);
    EXPECT_EQ(rec.GetFrameCount(), 2);
}

TEST_F(Recorder, ResultsKeptAtTheEndComeBackAfterAReplay)
{
    TestRace race(3);
    Record(rec, race, 3);
    CCar& winner = *race.cars[0];
    CCar& late = *race.cars[2];
    winner.m_bFinished = 1;
    winner.m_nRank = 1;
    winner.m_nRaceTime = 90000;
    winner.m_nBestLapTime = 29000;
    late.m_nRank = 3;
    // The first call finds only the winner finished and fixes that result. The late car stays
    // open, so that the second call can still fill it in.
    rec.SaveRaceResults();
    late.m_bFinished = 1;
    late.m_nRaceTime = 99000;
    winner.m_nRaceTime = 1; // already kept: not taken again
    rec.SaveRaceResults();

    Play(rec, race); // the replay writes ranks, sections and flags
    // Wiped by hand so that the values checked below can only come from RestoreRaceResults.
    winner.m_nRaceTime = 0;
    winner.m_bFinished = 0;
    rec.RestoreRaceResults();
    EXPECT_EQ(winner.m_nRaceTime, 90000);
    EXPECT_EQ(winner.m_nBestLapTime, 29000);
    EXPECT_EQ(winner.m_nRank, 1);
    EXPECT_EQ(winner.m_bFinished, 1);
    EXPECT_EQ(late.m_nRaceTime, 99000);
    EXPECT_EQ(late.m_nRank, 3);

    // In road rage only the first call counts.
    game->m_nGameMode = 2;
    Record(rec, race, 1);
    late.m_bFinished = 0;
    // The late car has not finished but still carries 99000 from the restore above. The single
    // call in this mode takes both values as they stand, and finishing afterwards changes neither.
    rec.SaveRaceResults();
    late.m_bFinished = 1;
    late.m_nRaceTime = 5;
    rec.SaveRaceResults();
    // The kept results are indexed like the race's cars, so 2 is the late car.
    EXPECT_EQ(rec.m_savedResults[2].raceTime, 99000);
    EXPECT_EQ(rec.m_savedResults[2].finished, 0);
}

TEST_F(Recorder, ExportMatchesTheFormatWriter)
{
    TestRace race(2);
    Record(rec, race, 3);
    game->m_nRaceClass = 1;
    game->m_nTrackIndex = 1;
    game->m_nLaps = 3;
    game->m_bTimeAttack = 1;
    // Index 1 is the car with kCarId, index 0 the one with id 10; the spec below must name the
    // ids.
    game->m_carSetups[0].m_nCarIndex = 1;
    game->m_carSetups[0].m_nColorIndex = 2;
    game->m_carSetups[0].m_color.rgb[1][2] = 9;
    game->m_carSetups[0].m_partWords[6] = 0x44;
    game->m_carSetups[1].m_nCarIndex = 0;
    missions.m_nActiveMission = -1;

    tools::ReplayExportSpec spec;
    // The same nine values as set in the game, with the single opponent from Record at [6] and the
    // laps at [8].
    spec.setup = {1, 0, 1, 0, 0, 0, 1, 0, 3};
    spec.timeAttack = 1;
    spec.cars.resize(2);
    spec.cars[0].carId = kCarId;
    spec.cars[0].colorIndex = 2;
    // The colour table is written row by row, so rgb[1][2] becomes element 1 * 3 + 2 = 5, the 9
    // here.
    spec.cars[0].color = {0, 0, 0, 0, 0, 9, 137, 171, 183}; // new set-ups carry the window tint
    spec.cars[1].color = {0, 0, 0, 0, 0, 0, 137, 171, 183};
    spec.cars[0].partWords[6] = 0x44;
    spec.cars[1].carId = 10;
    // The test never sets this colour, so it is taken from the game instead of being assumed.
    spec.cars[1].colorIndex = game->m_carSetups[1].m_nColorIndex;
    for (int k = 0; k < 3; ++k)
    {
        // Drive depends only on the step, so driving again recreates the recorded states exactly.
        // The recording itself stays as it is, because RecordState is not called.
        race.Drive(k);
        std::vector<tools::ReplayCarRecordSpec> frame;
        for (auto& car : race.cars)
        {
            // FromCar converts the values as the recorder does, so the comparison is about the
            // order and layout of the bytes.
            const RaceRecorder::CarRecord r = RaceRecorder::CarRecord::FromCar(*car);
            frame.push_back({r.section, r.rank, r.maxLap, r.x, r.z, r.yaw, r.flags, r.wheelAngle, r.pitch,
                             r.roll, r.driftFront, r.driftRear, r.rpm, r.throttle, r.gear});
        }
        spec.frames.push_back(frame);
    }
    const std::vector<uint8_t> expected = tools::WriteReplayExport(spec);

    const int size = rec.GetReplayDataSize();
    ASSERT_EQ(size, static_cast<int>(expected.size()));
    // 421 bytes in total: 49 that do not depend on the race, 45 for each car's set-up and 47 for
    // each car in each frame.
    EXPECT_EQ(size, 45 + 2 * 45 + 4 + 3 * 2 * 47);
    std::vector<char> bytes(size);
    rec.GetReplayData(bytes.data());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    // The same bytes reach a file through the atomic writer.
    const std::string path = folders->SavePath("replay.bin");
    EXPECT_EQ(rec.WriteReplayFile(path.c_str()), 0);
    EXPECT_EQ(TempFolders::ReadFile(path), expected);
    // The missing folder makes the write fail with -1, and the file written before keeps its
    // contents.
    EXPECT_EQ(rec.WriteReplayFile(folders->SavePath("no/such/dir/replay.bin").c_str()), -1);
    EXPECT_EQ(TempFolders::ReadFile(path), expected);
}

TEST_F(Recorder, ExportAndImportGiveTheSameReplayFrameByFrame)
{
    for (const int frames : {30, 2450}) // before and after the ring wrapped
    {
        SCOPED_TRACE(frames);
        TestRace race(3);
        Record(rec, race, frames);
        game->m_nTrackIndex = 1;
        // The indices run 0, 1, 0, so both ids appear in the file and one of them twice.
        for (int c = 0; c < 3; ++c)
            game->m_carSetups[c].m_nCarIndex = c % 2;
        std::vector<char> bytes(rec.GetReplayDataSize());
        rec.GetReplayData(bytes.data());
        const std::vector<std::vector<StepSample>> original = Play(rec, race);
        ASSERT_EQ(original.size(), static_cast<size_t>(std::min(frames, RaceRecorder::kMaxFrames) - 1));

        const std::string path = Write("round.bin", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // Changed after the export, so that 1 and 2 can only return through the import.
        game->m_nTrackIndex = 0;
        game->m_nOpponents = 0;
        // A recorder of its own starts without frames, so whatever it plays has come from the
        // file.
        RaceRecorder imported;
        ASSERT_EQ(imported.LoadVideoInfo(path.c_str()), 0);
        EXPECT_EQ(game->m_nTrackIndex, 1);
        EXPECT_EQ(game->m_nOpponents, 2);
        EXPECT_EQ(game->m_carSetups[1].m_nCarIndex, 1);
        EXPECT_EQ(imported.GetFrameCount(), rec.GetFrameCount());
        TestRace replayRace(3);
        // The import brings frames but no race to play them on. Record sets the race through
        // StartRecordRace; here it has to be given before Play.
        imported.SetCurrentRace(&replayRace);
        const std::vector<std::vector<StepSample>> replayed = Play(imported, replayRace);
        ASSERT_EQ(replayed.size(), original.size());
        for (size_t s = 0; s < original.size(); ++s)
            for (int c = 0; c < 3; ++c)
                ASSERT_TRUE(replayed[s][c] == original[s][c]) << "step " << s << " car " << c;
        // imported was declared before replayRace and so outlives it; this leaves no pointer to a
        // destroyed race behind.
        imported.SetCurrentRace(nullptr);
    }
}

TEST_F(Recorder, DamagedImportsChangeNothing)
{
    tools::ReplayExportSpec good;
    // Class 2 and two laps differ from the fixture's set-up, so even a partly applied file would
    // show.
    good.setup = {2, 1, 1, 3, 1, 0, 1, 0, 2};
    good.cars.resize(2);
    good.cars[0].carId = kCarId;
    good.cars[1].carId = 10;
    // Four frames against the six recorded below, so the frame count tells which recording the
    // recorder holds.
    good.frames.assign(4, std::vector<tools::ReplayCarRecordSpec>(2));

    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. It edits the
        // spec before writing, so the file is well formed except for that one value.
        void (*damage)(tools::ReplayExportSpec&);
        // Bytes added to or cut from the written file. -1000 is no real amount but marks the case
        // that keeps just the first four bytes, the version.
        int sizeChange;
    };
    // frameCount sets the written count apart from the frames that follow: 5 announced with 4
    // present must fail, just as 2401 does for exceeding the ring of 2400.
    const Case cases[] = {
        {"version 0", [](tools::ReplayExportSpec& s) { s.version = 0; }, 0},
        {"version 3", [](tools::ReplayExportSpec& s) { s.version = 3; }, 0},
        {"twelve opponents", [](tools::ReplayExportSpec& s) { s.setup[6] = 12; }, 0},
        {"negative opponents", [](tools::ReplayExportSpec& s) { s.setup[6] = -1; }, 0},
        {"no frames", [](tools::ReplayExportSpec& s) { s.frames.clear(); }, 0},
        {"frames beyond the ring", [](tools::ReplayExportSpec& s) { s.frameCount = 2401; }, 0},
        {"more frames counted than held", [](tools::ReplayExportSpec& s) { s.frameCount = 5; }, 0},
        {"an unknown car", [](tools::ReplayExportSpec& s) { s.cars[1].carId = 77; }, 0},
        {"an unknown track", [](tools::ReplayExportSpec& s) { s.setup[2] = 9; }, 0},
        {"an unknown licence test", [](tools::ReplayExportSpec& s) { s.licenceTest = 3; }, 0},
        {"a byte short", [](tools::ReplayExportSpec&) {}, -1},
        {"a byte too many", [](tools::ReplayExportSpec&) {}, 1},
        {"only a version", [](tools::ReplayExportSpec&) {}, -1000},
    };

    TestRace race(2);
    Record(rec, race, 6);
    game->m_carSetups[0].m_nCarIndex = 0;
    // Taken once before the loop, so a change left by one case would also show in those after it.
    const RaceSetup before = Setup();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage from adding up.
        tools::ReplayExportSpec spec = good;
        c.damage(spec);
        std::vector<uint8_t> bytes = tools::WriteReplayExport(spec);
        if (c.sizeChange == -1000)
            bytes.resize(4);
        else
            bytes.resize(bytes.size() + c.sizeChange);
        EXPECT_EQ(rec.LoadVideoInfo(Write("bad.bin", bytes).c_str()), -1);
        EXPECT_TRUE(Setup() == before);
        // The six recorded frames must survive too, so a file has to be checked in full before the
        // ring is touched.
        EXPECT_EQ(rec.GetFrameCount(), 6);
        EXPECT_EQ(rec.GetFrameCars(), 2);
    }
    EXPECT_EQ(rec.LoadVideoInfo(folders->SavePath("missing.bin").c_str()), -1);
    EXPECT_EQ(rec.LoadVideoInfo(static_cast<const char*>(nullptr)), -1);

    // The intact file, version 1 (without the licence field) too, is taken.
    tools::ReplayExportSpec v1 = good;
    v1.version = 1;
    ASSERT_EQ(rec.LoadVideoInfo(Write("v1.bin", tools::WriteReplayExport(v1)).c_str()), 0);
    EXPECT_EQ(game->m_nRaceClass, 2);
    EXPECT_EQ(game->m_nLaps, 2);
    // Id 20 in the file becomes index 1; the set-up was put at 0 before, so the change comes from
    // the import.
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, 1);
    EXPECT_EQ(rec.GetFrameCount(), 4);
    // The imported frames replace the old ones and are laid out from the beginning of the ring.
    EXPECT_EQ(rec.m_nRingStart, 0);
}

} // namespace
