// The player's car sounds through the sound manager to a recording host: the
// engine model's set-up and feed, impact severities, the nearest opponent's
// pass-by loop, the landing, the grind, a surface loop and the skid.
#include "CarTestRig.h"

#include "DemoSoundSets.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "sound/CarSounds.h"
#include "sound/SoundManager.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
using cartest::CarRig;

constexpr float kEffects = 45.f * 100.f * 0.0001f; // default effects x master volume

class CarSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sm = SoundManager::getInstance();
        sm->init();
        car = rig.MakeCar(CCarBase::kFlagHuman);
        rig.context.playerCar = car.get();
        rig.context.cars = {car.get()};
        host.Clear();
    }
    void TearDown() override
    {
        car.reset();
        others.clear();
        SoundManager::clear();
        CSingleton<CGameSettings>::Destroy();
    }
    // An opponent at a distance (cm) along x.
    CCar& Opponent(float distance, uint32_t flags = CCarBase::kFlagAI)
    {
        others.push_back(rig.MakeCar(flags));
        CCar& c = *others.back();
        c.m_pos = car->m_pos + Vector3d(distance, 0.f, 0.f);
        c.m_nRPM = 2450;
        rig.context.cars.push_back(&c);
        return c;
    }
    // The volume of the last SetVolume call for a sound, -1 when none.
    float LastVolume(int id) const
    {
        float v = -1.f;
        const std::string prefix = "SetVolume(" + std::to_string(id) + ",";
        for (const std::string& call : host.Calls())
        {
            if (call.rfind(prefix, 0) == 0)
                std::sscanf(call.c_str() + prefix.size(), "%*d,%f", &v);
        }
        return v;
    }
    // Sound id of the last PlaySound call, -1 when none.
    int LastPlayed() const
    {
        int id = -1;
        for (const std::string& call : host.Calls())
            std::sscanf(call.c_str(), "PlaySound(%d,", &id);
        return id;
    }

    testsupport::RecordingHostBridge host;
    CarRig rig{cartest::DrivableCarSpec()};
    SoundManager* sm = nullptr;
    std::unique_ptr<CCar> car;
    std::vector<std::unique_ptr<CCar>> others;
};

TEST_F(CarSoundTest, EngineModelIsSetUpFromTheSoundSetAndFedTheEngine)
{
    ASSERT_NE(car->m_pSounds, nullptr);
    ASSERT_TRUE(car->m_pSounds->IsInitialised());
    const tools::SoundSetSpec set = tools::DemoEngineSoundSets()[0];
    const CarSoundSettings& s = car->m_pSounds->GetSettings();
    ASSERT_EQ(s.m_onLoad.Count(), static_cast<int>(set.on.size()));
    EXPECT_EQ(s.m_offLoad.Count(), static_cast<int>(set.off.size()));
    EXPECT_EQ(s.m_nMaxRpm, set.on.back().windowEnd);
    EXPECT_EQ(s.m_nStartRpm, 2000);
    EXPECT_EQ(s.m_onLoad.m_referenceRpm[0], set.on[0].reference);
    EXPECT_EQ(s.m_onLoad.m_windowStart[0], set.on[0].windowStart);
    EXPECT_EQ(s.m_bRpmFilter, 1);
    EXPECT_EQ(s.m_noClutchGears[1], -1);
    EXPECT_FLOAT_EQ(s.m_onLoad.m_fVolume, 45.f);
    EXPECT_EQ(car->m_nSoundRPMRange, set.on[set.on.size() - 2].windowEnd);

    car->m_nRPM = 3500; // half the redline
    car->m_nGear = 3;
    car->m_throttle = 62.7f;
    car->UpdateCarSounds(16);
    EXPECT_EQ(car->m_pSoundParams->m_nCommand, CarSounds::COMMAND_UPDATE);
    EXPECT_EQ(car->m_pSoundParams->m_nRpm, car->m_nSoundRPMRange / 2);
    EXPECT_EQ(car->m_pSoundParams->m_nOnLoad, 62);
    EXPECT_EQ(car->m_pSoundParams->m_nGear, 3);
    EXPECT_EQ(car->m_pSoundParams->m_nTurboRpm, car->m_nSoundRPMRange / 2);
    car->m_nShiftTimer = 100;
    car->m_attribInt[CCarBase::kAttrRedline] = 0; // never divided by
    car->UpdateCarSounds(16);
    EXPECT_EQ(car->m_pSoundParams->m_nOnLoad, 0);
    EXPECT_EQ(car->m_pSoundParams->m_nRpm, 0);
    car->m_nSoundCommand = CarSounds::COMMAND_STOP_ALL;
    car->UpdateCarSounds(16);
    EXPECT_EQ(car->m_pSoundParams->m_nCommand, CarSounds::COMMAND_STOP_ALL);
    EXPECT_EQ(car->m_nSoundCommand, 0); // once
}

TEST_F(CarSoundTest, SoundSetsWithTooFewRecords)
{
    const int one[] = {40, 600, 3000, 5000};
    car->InitCarSounds(1, one, 0, nullptr);
    ASSERT_NE(car->m_pSounds, nullptr);
    EXPECT_EQ(car->m_nSoundRPMRange, 5000); // the only record
    car->InitCarSounds(0, nullptr, 1, one);
    EXPECT_EQ(car->m_pSounds, nullptr);
    car->UpdateCarSounds(16); // no model: nothing to feed
    car->StopAllCarSounds();
}

TEST_F(CarSoundTest, ImpactSeverityChoosesTheSoundAndItsGain)
{
    struct Case
    {
        float severity;
        int first; // of the pair
        float gain;
    };
    const Case cases[] = {{0.f, 8, 0.1f},   {0.2f, 8, 0.1f + (0.2f - 0.00001f) * 0.9f / 0.29999f},
                          {0.3f, 10, 0.4f}, {0.45f, 10, 0.7f},
                          {0.6f, 12, 0.6f}, {0.8f, 12, 0.8f},
                          {1.5f, 12, 1.f}};
    for (const Case& c : cases)
    {
        host.Clear();
        car->m_nImpactSound = -1;
        car->m_nContact = 0x2; // touched another car
        car->m_wallValue = c.severity;
        car->UpdateCarSounds(16);
        const int id = LastPlayed();
        EXPECT_TRUE(id == c.first || id == c.first + 1) << c.severity << ": " << id;
        EXPECT_NEAR(LastVolume(id), kEffects * c.gain, 1e-4f) << c.severity;
        EXPECT_EQ(car->m_nImpactSound, id);
    }
    // A new wall contact counts from a severity above 1e-5; a lasting one does not.
    struct Wall
    {
        int contact, previous;
        float severity;
        bool sounds;
    };
    const Wall walls[] = {
        {0x1000, 0, 0.5f, true}, {0x1000, 0, 0.000001f, false}, {0x1000, 0x1000, 0.5f, false}};
    for (const Wall& w : walls)
    {
        host.Clear();
        car->m_nImpactSound = -1;
        car->m_nContact = w.contact;
        car->m_nPrevContact = w.previous;
        car->m_wallValue = w.severity;
        car->m_speed = 0.f;
        car->UpdateCarSounds(16);
        EXPECT_EQ(LastPlayed() == 10 || LastPlayed() == 11, w.sounds) << w.previous << " " << w.severity;
    }
    // While one plays, nothing new starts.
    host.SetAnswer("IsMediaPlaying", 1);
    host.Clear();
    car->m_nImpactSound = 12;
    car->m_nContact = 0x1;
    car->m_nPrevContact = 0;
    car->UpdateCarSounds(16);
    EXPECT_EQ(LastPlayed(), -1);
    EXPECT_EQ(car->m_nImpactSound, 12);
}

TEST_F(CarSoundTest, NearestOpponentPlaysThePassByLoop)
{
    Opponent(1500.f);
    Opponent(800.f);
    Opponent(100.f, CCarBase::kFlagAI | CCarBase::kFlagOut); // out of the race: skipped
    Opponent(-800.f);                                        // as near as car 2, but later in the list
    Opponent(300.f).m_speed = -5.f;                          // reversing: skipped
    car->UpdateCarSounds(4000);
    EXPECT_EQ(car->m_bPassByPlaying, 0); // not before 5 s
    car->UpdateCarSounds(2000);          // 6 s: fade 0.5
    EXPECT_EQ(car->m_nPassByCar, 2);
    EXPECT_EQ(car->m_bPassByPlaying, 1);
    EXPECT_EQ(car->m_nPassBySound, 138); // engine type 0
    EXPECT_EQ(LastPlayed(), 138);
    const float v = kEffects * 0.5f * 0.5f;
    EXPECT_NEAR(LastVolume(138), v - v * 800.f / 2000.f, 1e-5f);
    EXPECT_EQ(host.Count("SetPitch(138,0,0.5)"), 1); // 2450 rpm / (7000 x 3500 / 5000)

    // Car 2 leaves: car 4 is the nearest; the same loop keeps playing.
    host.Clear();
    others[1]->m_pos = car->m_pos + Vector3d(5000.f, 0.f, 0.f);
    car->UpdateCarSounds(16);
    EXPECT_EQ(car->m_nPassByCar, 4);
    EXPECT_EQ(LastPlayed(), -1);
    // Everybody beyond 20 m: the loop stops.
    others[0]->m_pos = others[3]->m_pos = car->m_pos + Vector3d(0.f, 0.f, 3000.f);
    car->UpdateCarSounds(16);
    EXPECT_EQ(car->m_bPassByPlaying, 0);
    EXPECT_EQ(car->m_nPassByCar, -1);
    EXPECT_EQ(host.Count("StopSound(138,"), 1);
}

TEST_F(CarSoundTest, LandingGrindSurfaceAndSkid)
{
    // Landing on plain road: the jump sound, the one-shot flag cleared.
    car->m_nFlags |= CCarBase::kFlagBigLanding | CCarBase::kFlagOnRoad;
    car->UpdateCarSounds(16);
    EXPECT_EQ(LastPlayed(), 1);
    EXPECT_EQ(car->m_nFlags & CCarBase::kFlagBigLanding, 0u);

    // Along a wall: the grind follows the speed; reversing stops it.
    host.Clear();
    car->m_nContact = car->m_nPrevContact = 0x1000;
    car->m_speed = 25.f;
    car->UpdateCarSounds(16);
    EXPECT_EQ(LastPlayed(), 14);
    EXPECT_NEAR(LastVolume(14), kEffects * 0.5f, 1e-5f);
    car->m_speed = -10.f;
    car->UpdateCarSounds(16);
    EXPECT_EQ(host.Count("StopSound(14,"), 1);

    // On grass: a loop by speed; standing still stops it.
    host.Clear();
    car->m_nContact = car->m_nPrevContact = 0;
    car->m_nFlags = CCarBase::kFlagHuman | CCarBase::kFlagSurface2;
    car->m_speed = 100.f;
    car->UpdateCarSounds(16);
    EXPECT_EQ(LastPlayed(), 3);
    EXPECT_NEAR(LastVolume(3), kEffects * 0.5f, 1e-5f);
    car->m_speed = 0.f;
    car->UpdateCarSounds(16);
    EXPECT_EQ(host.Count("StopSound(3,"), 1);

    // Sliding: the skid level rises by 0.001 per ms towards 3 x the slide.
    host.Clear();
    car->m_nFlags = CCarBase::kFlagHuman | CCarBase::kFlagRearSliding;
    car->m_driftRear = 0.1f;
    car->UpdateCarSounds(100);
    EXPECT_FLOAT_EQ(car->m_skidLevel, 0.1f);
    EXPECT_EQ(LastPlayed(), 0);
    EXPECT_NEAR(LastVolume(0), kEffects * 0.1f, 1e-5f);
    car->UpdateCarSounds(1000);
    EXPECT_FLOAT_EQ(car->m_skidLevel, 0.3f);

    // With the effects volume at 0 the loops stop and do not start.
    host.Clear();
    CSingleton<CGameSettings>::GetInstance()->m_nSfxVolume = 0;
    car->m_nFlags = CCarBase::kFlagHuman | CCarBase::kFlagSurface1;
    car->m_speed = 100.f;
    car->UpdateCarSounds(16);
    EXPECT_EQ(LastPlayed(), -1);
    EXPECT_EQ(host.Count("StopSound(0,"), 1); // the skid
}

TEST_F(CarSoundTest, StopAllSilencesEverything)
{
    Opponent(500.f);
    car->UpdateCarSounds(6000);
    ASSERT_EQ(car->m_bPassByPlaying, 1);
    car->m_nFlags |= CCarBase::kFlagRearSliding;
    car->m_driftRear = 0.5f;
    car->UpdateCarSounds(100);
    host.Clear();
    car->StopAllCarSounds();
    EXPECT_EQ(car->m_bPassByPlaying, 0);
    EXPECT_EQ(car->m_nPassBySound, -1);
    EXPECT_EQ(host.Count("StopSound(138,"), 1);
    EXPECT_EQ(host.Count("StopSound(0,"), 1);
    EXPECT_EQ(car->GetEngineTypeSoundID(), 138);
    EXPECT_FLOAT_EQ(CCar::GetEngineTypePassByNominalRPM(7000), 4900.f);
}

} // namespace
