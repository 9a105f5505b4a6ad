// The engine sound model as pure logic against a recording callback table:
// fades, the cross-fade, windows with hysteresis and trapezoid gains, the rpm
// filter, the optional parts; then one rpm sweep of a demo sound set through the
// sound manager's callbacks to the host.
#include "sound/CarSounds.h"

#include "AITablesWriter.h"
#include "DemoSoundSets.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

// The callback table of the tests: records every call except the playing
// query, and plays a sample until it is stopped (or ended by the test).
struct FakePlayer
{
    // Static, because the callbacks are installed without an object. The state therefore outlives
    // a test and has to be cleared before the next one.
    static Calls calls;
    static std::set<int> playing;
    static int playSlot; // what play answers; -1 refuses

    static std::string Num(float v)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(v));
        return text;
    }
    // Looks the sample up by id; the slot only has to be non-negative, since Play gives the same
    // slot to every sample.
    static bool IsPlaying(int id, int slot) { return slot >= 0 && playing.count(id) != 0; }
    // The text leaves the flag out when it is set and adds "noflag" otherwise, so an expected
    // string without that word also checks that the flag was passed as true.
    static int Play(int id, bool loop, float volume, float pitch, bool flag)
    {
        calls.push_back("play " + std::to_string(id) + (loop ? " loop" : "") + " v" + Num(volume) + " p" +
                        Num(pitch) + (flag ? "" : " noflag"));
        if (playSlot >= 0)
            playing.insert(id);
        return playSlot;
    }
    static void Stop(int id, int)
    {
        calls.push_back("stop " + std::to_string(id));
        playing.erase(id);
    }
    static void SetPitch(int id, int, float pitch)
    {
        calls.push_back("pitch " + std::to_string(id) + " " + Num(pitch));
    }
    static void SetVolume(int id, int, float volume)
    {
        calls.push_back("vol " + std::to_string(id) + " " + Num(volume));
    }
    // Swapping empties the record, so the next Take holds only what was called after this one.
    static Calls Take()
    {
        Calls c;
        c.swap(calls);
        return c;
    }
};
Calls FakePlayer::calls;
std::set<int> FakePlayer::playing;
int FakePlayer::playSlot = 0;

// Written in the order of the brace lists below: {41, 0, 3000, 8000} is sample 41, heard from 0 to
// 8000 rpm and at pitch 1.00 at 3000.
struct Record
{
    int id, start, reference, end;
};

// Spreads the records over the four parallel tables, where index i is the same sample in each. The
// default volume of 100 lets the recorded volumes be read as percentages of gain.
CarSoundSampleSet SampleSet(const std::vector<Record>& records, float volume = 100.f)
{
    CarSoundSampleSet set;
    for (const Record& r : records)
    {
        set.m_soundIds.push_back(r.id);
        set.m_windowStart.push_back(r.start);
        set.m_referenceRpm.push_back(r.reference);
        set.m_windowEnd.push_back(r.end);
    }
    set.m_fVolume = volume;
    return set;
}

class CarSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakePlayer::calls.clear();
        FakePlayer::playing.clear();
        FakePlayer::playSlot = 0;
        // The fixture does not delete this table; it passes to CarSounds on registration.
        auto* cb = new CarSoundCallbacks();
        cb->isPlaying = FakePlayer::IsPlaying;
        cb->play = FakePlayer::Play;
        cb->stop = FakePlayer::Stop;
        cb->setPitch = FakePlayer::SetPitch;
        cb->setVolume = FakePlayer::SetVolume;
        CarSounds::RegisterCallbacks(cb);
        // Four frames give the gains 9.55, 34.55, 65.45, 90.45 and then 100 percent that recur in
        // the expected calls.
        CarSounds::InitOnOffCrossFadeGains(4);
        settings.m_nMaxRpm = 8000;
        // The same gear as the default of Step, so plain steps bring no gear change.
        settings.m_nInitialGear = 3;
    }
    void TearDown() override
    {
        model.reset();
        CarSounds::Clean();
        // The duration is static and one test leaves it at 0, so it is put back for whatever runs
        // next.
        CarSounds::s_onOffCrossFadeDuration = 4;
    }

    // Call this after filling in the settings: the model copies them in Init, so later changes to
    // the fixture's record do not reach it.
    void Start()
    {
        model = std::make_unique<CarSounds>();
        ASSERT_TRUE(model->Init(&settings));
    }
    // Runs one update and returns just the calls made in it. The turbo and blow-off speeds follow
    // rpm, which matters only once turbo sounds have been added.
    Calls Step(int rpm, int onLoad, int gear = 3)
    {
        CarSoundParameters p;
        p.m_nCommand = CarSounds::COMMAND_UPDATE;
        p.m_nRpm = rpm;
        p.m_nOnLoad = onLoad;
        p.m_nGear = gear;
        p.m_nTurboRpm = rpm;
        p.m_nBlowOffRpm = rpm;
        model->Update(&p);
        return FakePlayer::Take();
    }
    // Releases the throttle until the off-load fade-in has ended.
    void CoastUntilTheFadeEnds(int rpm)
    {
        // On a new model the first update starts the fade, the next four bring the gain to 1 and
        // the sixth ends it.
        for (int i = 0; i < 6; ++i)
            Step(rpm, 0);
        ASSERT_EQ(model->GetFade(false).GetState(), SoundFade::FADE_NONE);
        ASSERT_TRUE(model->IsSetActive(false));
    }

    CarSoundSettings settings;
    std::unique_ptr<CarSounds> model;
};

TEST_F(CarSoundsTest, FadeGainsRiseAlongARaisedSine)
{
    // Gain(i) is (1 - cos(pi i / 5)) / 2 for four frames: i = 1 gives (1 - 0.8090) / 2 = 0.0955.
    // Four frames thus need six values, the two end points included.
    const float expected[] = {0.f, 0.0955f, 0.3455f, 0.6545f, 0.9045f, 1.f};
    ASSERT_EQ(SoundFade::s_nbFadeFrames, 4);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(SoundFade::Gain(i), expected[i], 1e-4) << i;

    SoundFade in;
    in.StartFade(SoundFade::FADE_IN);
    // Starting a fade already takes the first step, so the volume is never heard at gain 0 on the
    // way in.
    EXPECT_NEAR(in.GetVolume(), 0.0955f, 1e-4);
    EXPECT_EQ(in.GetNbRemainingFades(), 4);
    in.StartFade(SoundFade::FADE_OUT); // ignored while fades remain
    EXPECT_EQ(in.GetState(), SoundFade::FADE_IN);
    for (int i = 2; i <= 5; ++i)
    {
        in.Update();
        EXPECT_NEAR(in.GetVolume(), expected[i], 1e-4) << i;
    }
    // One more update after the gain has reached 1 is needed to return to FADE_NONE; the throttle
    // tests depend on this extra frame.
    in.Update();
    EXPECT_EQ(in.GetState(), SoundFade::FADE_NONE);

    SoundFade out;
    out.StartFade(SoundFade::FADE_OUT);
    // A fade-out walks the same table backwards: its first gain is 1 - 0.0955.
    EXPECT_NEAR(out.GetVolume(), 0.9045f, 1e-4);

    // Durations are clamped to 0..100. At 0 the table shrinks to its two end points, so a fade
    // jumps straight from 0 to 1.
    CarSounds::InitOnOffCrossFadeGains(250);
    EXPECT_EQ(CarSounds::s_onOffCrossFadeDuration, 100);
    CarSounds::InitOnOffCrossFadeGains(-3);
    EXPECT_EQ(CarSounds::s_onOffCrossFadeDuration, 0);
    EXPECT_EQ(SoundFade::Gain(0), 0.f);
    EXPECT_EQ(SoundFade::Gain(1), 1.f);
}

// Both windows contain 3000 rpm at full window gain, so the volumes show the fade alone. Pitch is
// rpm over reference: 3000 / 1500 = 2.00 for sample 37 and 3000 / 3000 = 1.00 for sample 41.
TEST_F(CarSoundsTest, ThrottleChangesCrossFadeTheSets)
{
    settings.m_onLoad = SampleSet({{41, 0, 3000, 8000}});
    settings.m_offLoad = SampleSet({{37, 0, 1500, 8000}});
    Start();
    // One row per update, paired by index with the throttle array below. Within a row the off-load
    // calls come before the on-load ones, and the comparison is sensitive to that order.
    const std::vector<Calls> expected = {
        {}, // throttle applied first: silent until the first cross-fade
        {"play 37 v9.55 p2.00"},
        {"vol 37 34.55", "pitch 37 2.00"},
        {"vol 37 65.45", "pitch 37 2.00"},
        {"vol 37 90.45", "pitch 37 2.00"},
        {"vol 37 100.00", "pitch 37 2.00"},
        {"vol 37 100.00", "pitch 37 2.00"}, // the fade has ended
        // Throttle applied: off-load out, on-load in.
        {"vol 37 90.45", "pitch 37 2.00", "play 41 v9.55 p1.00"},
        {"vol 37 65.45", "pitch 37 2.00", "vol 41 34.55", "pitch 41 1.00"},
        {"vol 37 34.55", "pitch 37 2.00", "vol 41 65.45", "pitch 41 1.00"},
        {"vol 37 9.55", "pitch 37 2.00", "vol 41 90.45", "pitch 41 1.00"},
        {"stop 37", "vol 41 100.00", "pitch 41 1.00"}, // gain 0: the off-load set stops
        {"vol 41 100.00", "pitch 41 1.00"},
        // Released again: the on-load set fades out and stops at gain 0.
        {"play 37 v9.55 p2.00", "vol 41 90.45", "pitch 41 1.00"},
        {"vol 37 34.55", "pitch 37 2.00", "vol 41 65.45", "pitch 41 1.00"},
        {"vol 37 65.45", "pitch 37 2.00", "vol 41 34.55", "pitch 41 1.00"},
        {"vol 37 90.45", "pitch 37 2.00", "vol 41 9.55", "pitch 41 1.00"},
        {"vol 37 100.00", "pitch 37 2.00", "stop 41"},
        {"vol 37 100.00", "pitch 37 2.00"},
    };
    // The two lists must stay equally long, 19 entries now, because the loop is bounded by the
    // expected rows alone.
    const int throttle[] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Step(3000, throttle[i]), expected[i]) << "update " << i + 1;
    // The set itself goes inactive once its fade-out has reached 0, not just its sample.
    EXPECT_FALSE(model->IsSetActive(true));
}

TEST_F(CarSoundsTest, AThrottleChangeDuringAFadeWaitsForItsEnd)
{
    settings.m_onLoad = SampleSet({{41, 0, 3000, 8000}});
    settings.m_offLoad = SampleSet({{37, 0, 1500, 8000}});
    Start();
    Step(3000, 0); // the off-load fade-in starts
    // Four of these updates finish the gains and the fifth ends the fade. The throttle is held
    // down throughout, yet GetOnLoad still answers 0, because the model takes a change only when
    // no fade is running.
    for (int i = 0; i < 5; ++i)
    {
        Step(3000, 1);
        EXPECT_EQ(model->GetOnLoad(), 0) << i;
    }
    EXPECT_EQ(model->GetFade(false).GetState(), SoundFade::FADE_NONE);
    const Calls calls = Step(3000, 1); // now taken
    EXPECT_EQ(model->GetOnLoad(), 1);
    EXPECT_EQ(model->GetFade(true).GetState(), SoundFade::FADE_IN);
    // The last call is checked because the off-load set, now fading out, reports first.
    EXPECT_EQ(calls.back(), "play 41 v9.55 p1.00");
}

// Two off-load windows overlap from 2400 to 2600 rpm. Inside the overlap one gain falls as the
// other rises: at 2460 they are (2600 - 2460) / 200 = 0.70 and (2460 - 2400) / 200 = 0.30,
// together 1.
TEST_F(CarSoundsTest, OverlappingWindowsShareTheRpmAlongTheirRamps)
{
    settings.m_nMaxRpm = 4200;
    settings.m_offLoad = SampleSet({{37, 800, 2000, 2600}, {38, 2400, 3000, 4200}});
    settings.m_onLoad = SampleSet({{41, 800, 2000, 4200}});
    Start();
    CoastUntilTheFadeEnds(1000);
    struct Case
    {
        int rpm;
        Calls calls;
    };
    // The rows depend on their order. Sample 38 is started by the first, only adjusted by the
    // second, stopped by the third and so started afresh by the fourth; moving a row changes
    // "play" into "vol" or the reverse.
    const Case cases[] = {
        {2500, {"vol 37 50.00", "pitch 37 1.25", "play 38 v50.00 p0.83"}},
        {2460, {"vol 37 70.00", "pitch 37 1.23", "vol 38 30.00", "pitch 38 0.82"}},
        {1000, {"vol 37 100.00", "pitch 37 0.50", "stop 38"}}, // an off-load sample left its window
        {2620, {"vol 37 0.00", "pitch 37 1.31", "play 38 v100.00 p0.87"}}, // 20 past its end: kept
        {2621, {"stop 37", "vol 38 100.00", "pitch 38 0.87"}},             // 21 past: stopped
        {4300, {"vol 38 100.00", "pitch 38 1.40"}},                        // clamped to the maximum rpm
    };
    for (const Case& c : cases)
        EXPECT_EQ(Step(c.rpm, 0), c.calls) << c.rpm;
    EXPECT_EQ(model->GetRpm(), 4200);
    // The lower clamp: a negative speed is taken as 0.
    Step(-50, 0);
    EXPECT_EQ(model->GetRpm(), 0);
}

// Starting and stopping use different limits. With the default hysteresis of 20, a silent sample
// needs at least 1000 rpm to start, while a playing one goes on down to 980, so a speed hovering
// at the edge does not restart it over and over.
TEST_F(CarSoundsTest, HysteresisKeepsPlayingSamplesAndAnEndedOneRestarts)
{
    settings.m_offLoad = SampleSet({{37, 1000, 2000, 3000}});
    settings.m_onLoad = SampleSet({{41, 1000, 2000, 3000}, {42, 2800, 4000, 8000}});
    Start();
    CoastUntilTheFadeEnds(999);
    EXPECT_EQ(Step(999, 0), Calls{}); // a silent sample starts only inside its window
    EXPECT_EQ(Step(1000, 0), Calls{"play 37 v0.00 p0.50"});
    EXPECT_EQ(Step(980, 0), (Calls{"vol 37 0.00", "pitch 37 0.49"})); // 20 below: kept
    EXPECT_EQ(Step(979, 0), Calls{"stop 37"});
    // Stopping gives the slot back as -1, the same answer as for a sample that was not started.
    EXPECT_EQ(model->GetSampleSlot(false, 0), -1);

    Step(2000, 0);
    // Without this the next update would send "vol" and "pitch". As the player now says the sample
    // is not playing, the model starts it again at the current volume.
    FakePlayer::playing.erase(37); // the host reports its end
    EXPECT_EQ(Step(2000, 0), Calls{"play 37 v100.00 p1.00"});

    // On-load samples outside their window keep their last volume and pitch.
    Step(2000, 1);
    // With the step before, six updates, which see the cross-fade to its end.
    for (int i = 0; i < 5; ++i)
        Step(2000, 1);
    ASSERT_TRUE(FakePlayer::playing.count(41));
    // 3200 is 200 past the end of sample 41, far more than the hysteresis, yet it is neither
    // stopped nor adjusted. An off-load sample would have been stopped here. Sample 42 comes in at
    // 3200 / 4000 = 0.80.
    EXPECT_EQ(Step(3200, 1), (Calls{"play 42 v100.00 p0.80"}));
    EXPECT_TRUE(FakePlayer::playing.count(41));
}

TEST_F(CarSoundsTest, RpmFilterIsAOnePoleLowPass)
{
    CarSounds m;
    m.SetRPMFilterCoefficients(0.1f);
    EXPECT_EQ(m.FilterRPMValues(1000), 267);
    // The output is y = x (1 + b) - b y', with b about -0.7323 for a cutoff of 0.1. From 0 it goes
    // 267.73, 463.78, 607.34. The fraction is kept between calls: feeding back the truncated 463
    // would give 606 as the third answer.
    EXPECT_EQ(m.FilterRPMValues(1000), 463);
    EXPECT_EQ(m.FilterRPMValues(1000), 607);
    m.SetRPMFilterCoefficients(0.1f); // the output starts again from 0
    EXPECT_EQ(m.FilterRPMValues(1000), 267);

    settings.m_onLoad = SampleSet({{41, 0, 1000, 8000}});
    // The model uses its default cutoff of 0.1, so its speeds match the filter tried directly
    // above.
    settings.m_bRpmFilter = 1;
    Start();
    Step(1000, 1);
    EXPECT_EQ(model->GetRpm(), 267);
    Step(1000, 1);
    EXPECT_EQ(model->GetRpm(), 463);
}

// The reference speed is the divisor of the pitch, so 0 cannot be accepted in either set. An empty
// off-load set is no reason for refusal; other tests start a model with one.
TEST_F(CarSoundsTest, SetsWithoutOnLoadSamplesOrAReferenceOfZeroAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<Record> on;
        std::vector<Record> off;
        const char* line;
    };
    const Case cases[] = {
        {"no on-load samples", {}, {{37, 0, 1000, 8000}}, "Engine sound set refused: no on-load samples"},
        {"an on-load reference of 0",
         {{41, 0, 0, 8000}},
         {},
         "Engine sound set refused: a sample has reference rpm 0"},
        {"an off-load reference of 0",
         {{41, 0, 10, 8000}},
         {{37, 0, 0, 8000}},
         "Engine sound set refused: a sample has reference rpm 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy this
        // check.
        testsupport::LogCapture log;
        settings.m_onLoad = SampleSet(c.on);
        settings.m_offLoad = SampleSet(c.off);
        CarSounds m;
        EXPECT_FALSE(m.Init(&settings));
        EXPECT_FALSE(m.IsInitialised());
        EXPECT_TRUE(log.Contains(kLogTag, c.line));
        // A refused model can still be updated: the call makes no sound and sends nothing.
        CarSoundParameters p;
        p.m_nCommand = CarSounds::COMMAND_UPDATE;
        p.m_nRpm = 3000;
        m.Update(&p);
        EXPECT_TRUE(FakePlayer::Take().empty());
    }
}

TEST_F(CarSoundsTest, CommandsAndTheLoopedSample)
{
    settings.m_onLoad = SampleSet({{40, 0, 1000, 8000},
                                   {41, 0, 1000, 8000},
                                   {42, 0, 1000, 8000},
                                   {43, 0, 1000, 8000},
                                   {44, 0, 1000, 8000}});
    settings.m_offLoad = SampleSet({{37, 0, 1000, 8000}});
    Start();
    CoastUntilTheFadeEnds(1000);
    const Calls calls = Step(1000, 1);
    // All five start; only the fourth on-load sample loops (off-load samples
    // never do).
    Calls plays, loops;
    // The first seven characters, such as "play 40", leave the sample id without its volume and
    // pitch. The off-load sample gets "vol" and "pitch" calls in the same update, which the prefix
    // test filters out.
    for (const std::string& c : calls)
    {
        if (c.rfind("play ", 0) == 0)
            plays.push_back(c.substr(0, 7));
        if (c.find(" loop ") != std::string::npos)
            loops.push_back(c.substr(0, 7));
    }
    EXPECT_EQ(plays, (Calls{"play 40", "play 41", "play 42", "play 43", "play 44"}));
    EXPECT_EQ(loops, Calls{"play 43"});

    CarSoundParameters p;
    p.m_nCommand = 3; // does nothing
    model->Update(&p);
    EXPECT_TRUE(FakePlayer::Take().empty());
    // The unused command is still remembered, whereas stopping everything sets the remembered
    // command back to 0.
    EXPECT_EQ(model->GetLastCommand(), 3);

    p.m_nCommand = CarSounds::COMMAND_STOP_ALL;
    model->Update(&p);
    const Calls stopped = FakePlayer::Take();
    // The sixth sample is the off-load one: its fade-out had only begun, so it was still playing
    // along with the five on-load samples.
    EXPECT_EQ(stopped.size(), 2u * 6u); // volume 0, then stop, for each playing sample
    EXPECT_EQ(stopped[0], "vol 40 0.00");
    EXPECT_EQ(stopped[1], "stop 40");
    EXPECT_EQ(model->GetLastCommand(), 0);
    EXPECT_EQ(model->GetSampleSlot(true, 3), -1);
    EXPECT_EQ(model->GetFade(true).GetState(), SoundFade::FADE_NONE);

    // Without a callback table the model does nothing.
    CarSounds::UnRegisterCallbacks();
    EXPECT_TRUE(Step(2000, 0).empty());
}

// The pool is renewed when this particular sound is started, and only if more than 4000 have
// passed since the last time: 4001 triggers it and clears the counter, exactly 4000 does not.
TEST_F(CarSoundsTest, OffLoadSoundFiveReinitialisesTheHostsPoolAtMostEveryFourSeconds)
{
    testsupport::RecordingHostBridge host;
    settings.m_onLoad = SampleSet({{41, 0, 1000, 8000}});
    settings.m_offLoad = SampleSet({{CarSounds::kReinitSoundId, 0, 1000, 8000}});
    Start();
    g_time_elapseFromLastReinit = 4001;
    Step(1000, 0);
    EXPECT_EQ(host.Count("ReinitSoundPool()"), 1);
    EXPECT_EQ(g_time_elapseFromLastReinit, 0);

    FakePlayer::playing.clear(); // ended: started again, but the pool is fresh
    g_time_elapseFromLastReinit = 4000;
    // The start is the second frame of the same fade-in, hence 34.55; losing the sample does not
    // restart the fade.
    EXPECT_EQ(Step(1000, 0), Calls{"play 5 v34.55 p1.00"});
    EXPECT_EQ(host.Count("ReinitSoundPool()"), 1);
    // The counter is global, so it is cleared for the tests that follow.
    g_time_elapseFromLastReinit = 0;
}

TEST_F(CarSoundsTest, RumbleStartupClutchAndTurbo)
{
    settings.m_onLoad = SampleSet({{41, 0, 1000, 8000}});
    // Lists gear 0 as one without a clutch sound; -1 fills the unused place.
    settings.m_noClutchGears[0] = 0;
    settings.m_noClutchGears[1] = -1;
    settings.m_bRumble = 1;
    settings.m_bRumblePitchFollowsRpm = 1;
    settings.m_nRumbleSound = 50;
    settings.m_fRumbleVolume = 80.f;
    settings.m_nRumbleReferenceRpm = 2000;
    settings.m_nRumbleFullVolumeRpm = 1000; // full volume from the window start
    settings.m_nRumbleWindowStart = 1000;
    settings.m_nRumbleWindowEnd = 5000;
    settings.m_fRpmChangeFactor = 1.f; // the change accumulates without loss
    settings.m_bStartup = 1;
    settings.m_nStartupSound = 45;
    settings.m_fStartupVolume = 60.f;
    settings.m_bClutch = 1;
    settings.m_nClutchSound = 28;
    settings.m_fClutchVolume = 30.f;
    // The first rpm change is measured from this speed, so 1045 counts as a change of 45.
    settings.m_nStartRpm = 1000;
    // The throttle is down from the first update, which leaves the on-load sample silent until a
    // first cross-fade. The calls below therefore come from the optional parts alone.
    Start();

    // The rumble is silent up to an rpm change of 40 and full from 50.
    EXPECT_EQ(Step(1045, 1), Calls{"play 50 v40.00 p0.52"});            // change 45: half
    EXPECT_EQ(Step(1045, 1), (Calls{"vol 50 40.00", "pitch 50 0.52"})); // still 45
    // The change is signed: 45 - 5 = 40, the limit of silence. At 45 the gain was (45 - 40) / (50
    // - 40) = 0.5, and half of 80 is 40.
    EXPECT_EQ(Step(1040, 1), (Calls{"vol 50 0.00", "pitch 50 0.52"}));  // 40
    EXPECT_EQ(Step(979, 1), (Calls{"vol 50 0.00", "stop 50"}));         // 21 below its window
    EXPECT_EQ(Step(979, 1), Calls{});                                   // and not started again

    // Start-up requested: played once while it plays.
    CarSoundParameters p;
    // Filled in by hand because Step has no start-up argument. The speed stays at 979 so that the
    // rumble remains outside its window.
    p.m_nCommand = CarSounds::COMMAND_UPDATE;
    p.m_nRpm = 979;
    p.m_nOnLoad = 1;
    p.m_nGear = 3;
    p.m_bStartup = 1;
    model->Update(&p);
    EXPECT_EQ(FakePlayer::Take(), Calls{"play 45 v60.00 p1.00"});
    // The request is still set, but sample 45 is playing, so it is not started a second time.
    model->Update(&p);
    EXPECT_EQ(FakePlayer::Take(), Calls{});

    // The clutch sounds on a change between driving gears, not from neutral.
    Calls calls = Step(979, 1, 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play 28 v30.00 p1.00"), 1);
    // Marked as ended, so that a missing "play 28" in the next step comes from the gear rule and
    // not from the sample still playing.
    FakePlayer::playing.erase(28);
    // Going from 4 to 0 is a gear change too, but 0 is in the list of gears without a clutch
    // sound.
    calls = Step(979, 1, 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play 28 v30.00 p1.00"), 0);

    // Turbo, with the model's own values for a maximum of 8000: start 640,
    // full volume 4800, reference 2400; blow-off thresholds 0, 4000, 8000.
    TurboSoundSettings turbo;
    turbo.m_nTurboSound = 84;
    turbo.m_fVolume = 50.f;
    turbo.m_fPitchFactor = 0.5f;
    turbo.m_blowOffSounds = {15, 16};
    turbo.m_fBlowOffVolume = 70.f;
    model->AddTurboSounds(&turbo);
    // Two blow-off samples need three thresholds, the bounds of two ranges: 0 to 4000 for sample
    // 15 and 4000 to 8000 for sample 16.
    EXPECT_EQ(model->GetSettings().m_turbo.m_blowOffThresholds, (std::vector<int>{0, 4000, 8000}));
    // (2720 - 640) / (4800 - 640) = 0.5, so the volume is half of 50. The pitch moves away from 1
    // by the factor: 1 + 0.5 (2720 / 2400 - 1) = 1.07.
    calls = Step(2720, 1, 0); // half way from 640 to 4800 along the raised cosine
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play 84 v25.00 p1.07"), 1);
    calls = Step(4500, 0, 0); // throttle released at 4500: the second blow-off sample
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play 16 v70.00 p1.00"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play 15 v70.00 p1.00"), 0);
    // Removing the sounds silences them at once, outside any update, so the calls are taken
    // directly instead of through Step.
    model->RemoveTurboSounds();
    calls = FakePlayer::Take();
    EXPECT_EQ(calls, (Calls{"vol 84 0.00", "stop 84", "vol 16 0.00", "stop 16"}));
}

// The on-load set of a time-attack run starts with the throttle, and in top
// gear with manual gears the engine speed stays below the last on-load window.
class CarSoundsInRaceTest : public testsupport::GameFixture
{
};

TEST_F(CarSoundsInRaceTest, TimeAttackAndTheTopGearLimit)
{
    StartGame();
    FakePlayer::calls.clear();
    FakePlayer::playing.clear();
    // This fixture has no recording table of its own, so the fake player is installed here, after
    // the game has started.
    auto* cb = new CarSoundCallbacks();
    cb->isPlaying = FakePlayer::IsPlaying;
    cb->play = FakePlayer::Play;
    cb->stop = FakePlayer::Stop;
    cb->setPitch = FakePlayer::SetPitch;
    cb->setVolume = FakePlayer::SetVolume;
    CarSounds::RegisterCallbacks(cb);

    Scene scene;
    CCar car(nullptr);
    car.m_attribInt[CCarBase::kAttrGearCount] = 5;
    scene.m_cars[0] = &car;
    game->m_pScene = &scene;
    game->m_bTimeAttack = 1;
    CGameSettings* gameSettings = CSingleton<CGameSettings>::GetInstance();
    // The settings are a singleton; the old mode is kept so that it can be put back at the end.
    const int gearMode = gameSettings->m_nGearMode;
    gameSettings->m_nGearMode = GEARS_BUTTONS;

    CarSoundSettings settings;
    settings.m_nMaxRpm = 6000;
    settings.m_onLoad = SampleSet({{41, 0, 2000, 4000}, {42, 3000, 5000, 6000}});
    settings.m_offLoad = SampleSet({{37, 0, 1000, 6000}});
    {
        // The inner scope ends the model before the scene, the mode and the callbacks are put
        // back.
        CarSounds m;
        ASSERT_TRUE(m.Init(&settings));
        CarSoundParameters p;
        p.m_nCommand = CarSounds::COMMAND_UPDATE;
        p.m_nRpm = 5500;
        p.m_nOnLoad = 1;
        p.m_nGear = 5;
        // The second on-load window starts at 3000, so the limit is 2999, and 2999 / 2000 rounds
        // to 1.50. The volume of 9.55 shows the fade-in beginning on the very first update, where
        // an ordinary run stays silent.
        m.Update(&p);
        // 5500 in top gear is taken as 2999: only the first sample plays.
        EXPECT_EQ(FakePlayer::Take(), Calls{"play 41 v9.55 p1.50"});
        // Gear 4 is below the top of five, so the full 5500 counts: 5500 / 5000 = 1.10, in the
        // second frame of the fade.
        p.m_nGear = 4;
        m.Update(&p);
        const Calls calls = FakePlayer::Take();
        EXPECT_EQ(calls.back(), "play 42 v34.55 p1.10");
    }
    gameSettings->m_nGearMode = gearMode;
    game->m_pScene = nullptr;
    game->m_bTimeAttack = 0;
    // The car is declared after the scene and so destroyed first; the scene must not be left
    // pointing at it.
    scene.m_cars[0] = nullptr;
    // Replaces the fake player with the callbacks the car normally uses.
    CCar::RegisterCarSoundsCallbacks();
}

// The demo car's sound set, read as the car reads it, swept up with the throttle
// and down without, through the sound manager to the host.
TEST(CarSoundsSweep, DemoSetUpCallsFollowTheWindows)
{
    testsupport::RecordingHostBridge host;
    host.SetAnswer("IsMediaPlaying", 1); // a started sample plays until it is stopped
    testsupport::LogCapture log;
    SoundManager* sm = SoundManager::getInstance();
    sm->init();
    sm->setSfxVolume(1.f, true);
    CCar::RegisterCarSoundsCallbacks();
    CarSounds::InitOnOffCrossFadeGains(4);

    MemoryFile file(tools::WriteEngineSoundSets(tools::DemoEngineSoundSets()));
    int *on = nullptr, *off = nullptr;
    int nOn = 0, nOff = 0;
    ASSERT_EQ(CarManager::GetCarSoundSet(file, 0, on, nOn, off, nOff), 0);
    CarSoundSettings settings;
    // Each record is four integers: id, window start, reference, window end. Marking the ids for
    // loading belongs to this step and is checked again at the end of the test.
    auto fill = [sm](CarSoundSampleSet& set, const int* records, int n)
    {
        set.Resize(n);
        set.m_fVolume = 100.f;
        for (int i = 0; i < n; ++i)
        {
            set.m_soundIds[i] = records[4 * i];
            set.m_windowStart[i] = records[4 * i + 1];
            set.m_referenceRpm[i] = records[4 * i + 2];
            set.m_windowEnd[i] = records[4 * i + 3];
            sm->MarkSoundToLoad(set.m_soundIds[i]);
        }
    };
    fill(settings.m_onLoad, on, nOn);
    fill(settings.m_offLoad, off, nOff);
    // The last integer of the last on-load record, its window end, serves as the maximum speed.
    settings.m_nMaxRpm = on[4 * nOn - 1];
    settings.m_nStartRpm = 2000;
    settings.m_noClutchGears[1] = -1;
    settings.m_bRpmFilter = 1;
    EXPECT_EQ(settings.m_nMaxRpm, tools::kDemoSoundSetMaxRpm);

    CarSounds model;
    ASSERT_TRUE(model.Init(&settings));
    CarSoundParameters p;
    p.m_nCommand = CarSounds::COMMAND_UPDATE;
    p.m_nGear = 3;

    // The filtered engine speed, computed here on its own.
    const double c = 2.0 - std::cos(3.14159265358979 * 0.1);
    // The factors add up to 1, since (1 + b) - b = 1, so a constant speed is reached in the end
    // without an offset.
    const double b = std::sqrt(c * c - 1.0) - c;
    double filtered = 0.0;
    // Runs one update and returns its host calls. The model and the local filter have to advance
    // together: a model update made outside this function would put the two out of step.
    auto drive = [&](int rpm, int onLoad)
    {
        p.m_nRpm = rpm;
        p.m_nOnLoad = onLoad;
        filtered = rpm * (1.0 + b) - b * filtered;
        host.Clear();
        model.Update(&p);
        // The local value keeps its fraction and is truncated only for this comparison.
        EXPECT_EQ(model.GetRpm(), static_cast<int>(filtered));
        return host.Calls();
    };

    // Thirty updates also let the filter settle: it starts from 0, and what is missing shrinks by
    // about 0.732 each time, to less than 0.1 rpm.
    for (int i = 0; i < 30; ++i)
        drive(800, 0); // coasting at idle: the off-load set fades in
    for (int i = 0; i < 6; ++i)
        drive(800, 1); // throttle: the on-load set fades in
    // Up the whole range: each on-load sample starts when the filtered speed
    // first reaches its window, in window order, and is never stopped.
    std::vector<int> started;
    for (int rpm = 800; rpm <= 7200; rpm += 50)
    {
        for (const std::string& call : drive(rpm, 1))
        {
            int id = -1;
            // The match succeeds only for PlaySound calls and yields the sample id; other calls
            // leave the count at 0.
            if (std::sscanf(call.c_str(), "PlaySound(%d,", &id) == 1)
            {
                started.push_back(id);
                const int sample = static_cast<int>(
                    std::find(settings.m_onLoad.m_soundIds.begin(), settings.m_onLoad.m_soundIds.end(), id) -
                    settings.m_onLoad.m_soundIds.begin());
                ASSERT_LT(sample, nOn) << call;
                EXPECT_GE(model.GetRpm(), settings.m_onLoad.m_windowStart[sample]) << call;
            }
            EXPECT_EQ(call.rfind("StopSound", 0), std::string::npos) << call;
        }
    }
    // The first on-load sample is missing from the list because it had already started during the
    // six throttle updates, before the sweep.
    EXPECT_EQ(started, (std::vector<int>(settings.m_onLoad.m_soundIds.begin() + 1,
                                         settings.m_onLoad.m_soundIds.end())));
    // Every volume sent stays within the effects volume; pitch = rpm / reference.
    int topPitches = 0;
    for (const std::string& call : drive(7200, 1))
    {
        int id = -1;
        float value = 0.f;
        if (std::sscanf(call.c_str(), "SetVolume(%d,0,%f)", &id, &value) == 2)
        {
            EXPECT_LE(value, 1.f) << call;
        }
        else if (std::sscanf(call.c_str(), "SetPitch(%d,0,%f)", &id, &value) == 2 &&
                 id == settings.m_onLoad.m_soundIds[nOn - 1])
        {
            // Counted because the pitch check sits in a branch: without the count, a top sample
            // that sent no pitch at all would go unnoticed.
            ++topPitches;
            EXPECT_NEAR(value, model.GetRpm() / static_cast<float>(settings.m_onLoad.m_referenceRpm[nOn - 1]),
                        1e-3);
        }
    }
    EXPECT_EQ(topPitches, 1);

    // Down without throttle: the on-load set stops after the cross-fade, and
    // off-load samples stop as the speed leaves their windows.
    std::set<int> stopped;
    // The first update releases the throttle, so the cross-fade runs in the opening steps of the
    // descent.
    for (int rpm = 7200; rpm >= 800; rpm -= 50)
        for (const std::string& call : drive(rpm, 0))
        {
            int id = -1;
            if (std::sscanf(call.c_str(), "StopSound(%d,", &id) == 1)
                stopped.insert(id);
        }
    for (int i = 0; i < nOn; ++i)
        EXPECT_TRUE(stopped.count(settings.m_onLoad.m_soundIds[i])) << settings.m_onLoad.m_soundIds[i];
    // Starts at 1: the descent ends at the idle speed, and the first off-load sample is not
    // required to have stopped there.
    for (int i = 1; i < nOff; ++i)
        EXPECT_TRUE(stopped.count(settings.m_offLoad.m_soundIds[i])) << settings.m_offLoad.m_soundIds[i];
    EXPECT_TRUE(sm->GetSoundKind(settings.m_onLoad.m_soundIds[0]) & SoundManager::KIND_MARKED_FOR_RACE);
    EXPECT_FALSE(log.Contains(kLogTag, kFailedCheckText));

    // Both arrays came from GetCarSoundSet and are released here by the caller. The settings hold
    // their own copies, but on and off must not be read after this.
    Dealloc(on);
    Dealloc(off);
    CarSounds::Clean();
    SoundManager::clear();
}

TEST(CarSoundCallbacksRegistration, TheCarInstallsTheSoundManagerCallbacks)
{
    CCar::RegisterCarSoundsCallbacks();
    const CarSoundCallbacks* cb = CarSounds::GetCallbacks();
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->isPlaying, &SoundManager::isSoundPlayingCallback);
    EXPECT_EQ(cb->play, &SoundManager::playSoundCallback);
    EXPECT_EQ(cb->stop, &SoundManager::stopSoundCallback);
    EXPECT_EQ(cb->setPitch, &SoundManager::setPitchCallback);
    EXPECT_EQ(cb->setVolume, &SoundManager::setVolumeCallback);

    CCar::RegisterCarSoundsCallbacks(); // replaces (and frees) the first table
    // The table is asked for again because cb still points to the one just replaced.
    EXPECT_NE(CarSounds::GetCallbacks(), nullptr);
    CCar::UnRegisterCarSoundsCallbacks();
    EXPECT_EQ(CarSounds::GetCallbacks(), nullptr);
    // A second withdrawal has to be harmless with no table registered.
    CCar::UnRegisterCarSoundsCallbacks(); // nothing left to withdraw
    SoundManager::clear();
}

TEST(CarSoundsModel, InitKeepsCopiesOfTheSettingsTables)
{
    testsupport::LogCapture log;
    CarSounds model;
    {
        auto settings = std::make_unique<CarSoundSettings>();
        EXPECT_EQ(settings->m_nHysteresis, 20);
        EXPECT_FLOAT_EQ(settings->m_fRpmChangeFactor, 0.8f);
        EXPECT_FLOAT_EQ(settings->m_fRpmFilterCutoff, 0.1f);
        settings->m_nMaxRpm = 4200;
        settings->m_nStartRpm = 2000;
        settings->m_noClutchGears[1] = -1;
        settings->m_onLoad.Resize(2);
        settings->m_onLoad.m_soundIds = {41, 42};
        settings->m_onLoad.m_windowStart = {800, 2400};
        settings->m_onLoad.m_windowEnd = {2600, 4200};
        settings->m_onLoad.m_referenceRpm = {2000, 3500};
        settings->m_onLoad.m_fVolume = 45.f;
        settings->m_offLoad.Resize(1);
        settings->m_offLoad.m_soundIds = {37};
        settings->m_offLoad.m_referenceRpm = {1500};
        settings->m_bRpmFilter = 1;
        // The result is not looked at here; IsInitialised is asserted once the record is gone, so
        // the checks that follow can rest only on what the model kept.
        model.Init(settings.get());
    } // the caller destroys the record right after Init

    ASSERT_TRUE(model.IsInitialised());
    const CarSoundSettings& kept = model.GetSettings();
    EXPECT_EQ(kept.m_nMaxRpm, 4200);
    EXPECT_EQ(kept.m_nStartRpm, 2000);
    EXPECT_EQ(kept.m_noClutchGears[1], -1);
    EXPECT_EQ(kept.m_onLoad.m_soundIds, (std::vector<int>{41, 42}));
    EXPECT_EQ(kept.m_onLoad.m_windowEnd, (std::vector<int>{2600, 4200}));
    EXPECT_FLOAT_EQ(kept.m_onLoad.m_fVolume, 45.f);
    EXPECT_EQ(kept.m_offLoad.Count(), 1);
    EXPECT_EQ(model.GetSampleSlot(true, 0), -1);
    // There is one off-load sample, so index 5 is out of range; it answers -1 just like an idle
    // sample.
    EXPECT_EQ(model.GetSampleSlot(false, 5), -1);
    EXPECT_FALSE(log.Contains(kLogTag, kFailedCheckText));

    // Tables of unequal length keep only the samples present in all four.
    CarSoundSettings bad;
    // Ids and window starts keep 3 entries and the window ends are cut to 1, so the shortest table
    // decides and 1 sample remains. The model was already initialised, so this also covers a
    // second Init.
    bad.m_onLoad.Resize(3);
    bad.m_onLoad.m_referenceRpm = {1000, 1000, 1000};
    bad.m_onLoad.m_windowEnd.resize(1);
    model.Init(&bad);
    // The log had no failed check before this Init, so the text found below comes from the unequal
    // tables.
    EXPECT_EQ(model.GetSettings().m_onLoad.Count(), 1);
    EXPECT_EQ(model.GetSettings().m_onLoad.m_referenceRpm.size(), 1u);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
}

TEST(CarSoundsModel, StopCommandSilencesWithoutTouchingIdleSamples)
{
    testsupport::RecordingHostBridge host;
    CCar::RegisterCarSoundsCallbacks();
    SoundManager::getInstance()->init();

    CarSounds model;
    CarSoundSettings settings;
    settings.m_onLoad.Resize(2);
    // Set explicitly because Init refuses a reference of 0. The rest keeps what Resize gave it.
    settings.m_onLoad.m_referenceRpm = {1000, 2000};
    ASSERT_TRUE(model.Init(&settings));

    CarSoundParameters p;
    p.m_nCommand = CarSounds::COMMAND_STOP_ALL;
    model.Update(&p);
    EXPECT_EQ(model.GetLastCommand(), 0); // stopping clears the command
    // No slot was handed out, so neither a volume nor a stop is sent to the host.
    EXPECT_TRUE(host.Calls().empty());    // nothing was playing
    EXPECT_EQ(model.GetSampleSlot(true, 1), -1);

    p.m_nCommand = 3; // any other command does nothing
    model.Update(&p);
    // A null parameter record is ignored as well.
    model.Update(nullptr);
    EXPECT_TRUE(host.Calls().empty());

    CCar::UnRegisterCarSoundsCallbacks();
    SoundManager::clear();
}

} // namespace
