// The weather: the intensity's triangle wave, the drop counts it gives, the
// types with their clip distances, drops falling and respawning around the
// camera, the screen drops fading, and a manager without drop arrays.
#include "car/CWeatherManager.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "career/DeviceConfig.h"
#include "game/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A 500-drop rain at the intensity that follows counter value c.
void AtCounter(CWeatherManager& w, int c, float speed)
{
    // Update moves the counter on by one before it works out the intensity, so starting from c - 1
    // makes the results those of counter c.
    w.m_nIntensityCounter = c - 1;
    w.Update(speed);
}

TEST(Weather, IntensityIsATriangleWaveOf8192Updates)
{
    CWeatherManager w;
    ASSERT_EQ(w.Init(500, 75, 0, 3), 0);
    // The type is set after Init, because without drop arrays the weather stays disabled.
    w.SetWeatherType(CWeatherManager::kRain);
    ASSERT_TRUE(w.IsEnabled());
    EXPECT_GE(w.GetIntensity(), CWeatherManager::kIntensityMin);
    EXPECT_LE(w.GetIntensity(), CWeatherManager::kIntensityMax);
    struct Case
    {
        int counter, intensity;
    };
    // The counter runs modulo 8192. Up to 4095 the intensity is 100 + counter; from 4096 on it is
    // 100 + 8191 - counter, so 4097 gives 4194. The peak 4195 and the floor 100 therefore last two
    // updates each, and 8193 wraps to 1 and gives 101.
    const Case cases[] = {{1, 101},    {4095, 4195}, {4096, 4195}, {4097, 4194},
                          {8191, 100}, {8192, 100},  {8193, 101},  {2047, 2147}};
    for (const Case& c : cases)
    {
        AtCounter(w, c.counter, 0.f);
        EXPECT_EQ(w.GetIntensity(), c.intensity) << c.counter;
    }
}

TEST(Weather, DropCountsFollowTheIntensityAndThePlayersSpeed)
{
    CWeatherManager w;
    ASSERT_EQ(w.Init(500, 75, 0, 3), 0);
    w.SetWeatherType(CWeatherManager::kRain);
    struct Case
    {
        int counter;
        float speed;
        int active, screen;
    };
    // Divisions drop the remainder: 500 x 100 / 4195 is 11.9 and gives 11, 500 x 2147 / 4195 is
    // 255.9 and gives 255. At the lowest intensity 10 x 100 / 4195 leaves no screen drop even at
    // full speed.
    const Case cases[] = {
        {8192, 100.f, 11, 0},   // lowest intensity: 500 x 100 / 4195
        {4095, 100.f, 500, 10}, // highest
        {4095, 40.f, 500, 5},   // 10 x (40 + 20) / 120
        {4095, -50.f, 500, 0},  // below -20 counts as -20
        {4095, 300.f, 500, 10}, // above 100 as 100
        {2047, 100.f, 255, 5},  // 2147: 500 x 2147 / 4195 and 21470 / 4195
    };
    for (const Case& c : cases)
    {
        AtCounter(w, c.counter, c.speed);
        EXPECT_EQ(w.GetActiveDrops(), c.active) << c.counter << " " << c.speed;
        EXPECT_EQ(w.GetScreenDrops(), c.screen) << c.counter << " " << c.speed;
    }
}

TEST(Weather, TypesSetDropsAndClipsAndAnUnknownTypeChangesNothing)
{
    DeviceConfig::SetupGameForDevice();
    Lib3D core; // no GL: only the clip distances are set
    g_pLib3D = &core;
    CWeatherManager w;
    ASSERT_EQ(w.Init(500, 75, 0, 3), 0);
    w.SetWeatherType(CWeatherManager::kSnow);
    EXPECT_TRUE(w.IsEnabled());
    EXPECT_EQ(w.m_nDropHalfWidth, 5);
    EXPECT_EQ(w.m_nFallSpeed, 20);
    EXPECT_FLOAT_EQ(core.m_fFarClip, DeviceConfig::s_FarClipRain);
    EXPECT_FLOAT_EQ(core.m_fNearClip, 32.f);
    // A value that no type sets here, so a write to the near clip by the unknown type 3 would
    // show.
    core.m_fNearClip = 10.f;
    w.SetWeatherType(3);
    EXPECT_TRUE(w.IsEnabled());
    EXPECT_EQ(w.GetWeatherType(), CWeatherManager::kSnow);
    EXPECT_FLOAT_EQ(core.m_fNearClip, 10.f);
    w.SetWeatherType(CWeatherManager::kClear);
    EXPECT_FALSE(w.IsEnabled());
    // Zero lies below the wave's floor of 100, so it can't be mistaken for weak rain.
    EXPECT_EQ(w.GetIntensity(), 0);
    EXPECT_FLOAT_EQ(core.m_fFarClip, DeviceConfig::s_FarClip);
    w.SetWeatherType(CWeatherManager::kRain);
    EXPECT_EQ(w.m_nDropHalfWidth, 3);
    EXPECT_EQ(w.m_nFallSpeed, 70);
    // core dies with this test, so the global must not go on pointing at it.
    g_pLib3D = nullptr;
}

TEST(Weather, DropsFallAndDriftAlongXThenRespawnAroundTheCamera)
{
    setRand(1234);
    CWeatherManager w;
    ASSERT_EQ(w.Init(4, 75, 0, 3), 0);
    // The triangle's corners are real fractions of the texture.
    const CWeatherManager::DropVertices& v0 = w.GetDropVertices()[0];
    // A vertex is x, y, z and then two texture coordinates. Init has already filled in the latter,
    // before a type is set or anything is rendered.
    EXPECT_FLOAT_EQ(v0.v[1][3], 65532.f / 65536.f);
    EXPECT_FLOAT_EQ(v0.v[2][3], 32766.f / 65536.f);
    EXPECT_FLOAT_EQ(v0.v[2][4], 65532.f / 65536.f);
    w.SetWeatherType(CWeatherManager::kRain);
    // The peak is needed to get all four drops: at intensity 100, 4 x 100 / 4195 would give none.
    AtCounter(w, 4095, 0.f);
    ASSERT_EQ(w.GetActiveDrops(), 4);

    Matrix camera;
    camera.LoadIdentity();
    camera.Translate(10000.f, 0.f, 5000.f);
    w.Render(camera); // every fresh drop has life 0: all respawn
    for (int i = 0; i < 4; ++i)
    {
        const CWeatherManager::Drop& d = w.GetDrops()[i];
        // Around a camera at (10000, 0, 5000) a drop may start up to 2000 to either side in x, up
        // to 2000 further along y, and between camera height and 3000 below it.
        EXPECT_GE(d.x, 8000.f);
        EXPECT_LE(d.x, 12000.f);
        EXPECT_GE(d.y, 0.f);
        EXPECT_LE(d.y, 2000.f);
        EXPECT_GE(d.z, 2000.f);
        EXPECT_LE(d.z, 5000.f);
        EXPECT_GE(d.life, 20);
        EXPECT_LE(d.life, 30);
        EXPECT_EQ(d.stepX, 3); // trunc(cos 0) x drift speed
        EXPECT_EQ(d.stepY, 0);
    }
    // A copy, because the next Render changes the record in place. With a life of at least 20 the
    // drop moves on instead of respawning.
    const CWeatherManager::Drop before = w.GetDrops()[0];
    w.Render(camera);
    const CWeatherManager::Drop& after = w.GetDrops()[0];
    // Positions are cut to whole numbers after the step: a z of 4000.5 becomes 3930.
    EXPECT_FLOAT_EQ(after.x, std::trunc(before.x + 3.f));
    EXPECT_FLOAT_EQ(after.y, std::trunc(before.y));
    EXPECT_FLOAT_EQ(after.z, std::trunc(before.z - 70.f));
    EXPECT_EQ(after.life, before.life - 1);
    const CWeatherManager::DropVertices& tri = w.GetDropVertices()[0];
    // The base spans the new position by the rain's half width of 3, and the tip stays at the old
    // position raised by 20, which draws the drop as a streak along its path.
    EXPECT_FLOAT_EQ(tri.v[0][0], after.x - 3.f);
    EXPECT_FLOAT_EQ(tri.v[1][0], after.x + 3.f);
    EXPECT_FLOAT_EQ(tri.v[0][1], after.y);
    EXPECT_FLOAT_EQ(tri.v[2][0], before.x);
    EXPECT_FLOAT_EQ(tri.v[2][2], before.z + 20.f);
}

TEST(Weather, ScreenDropsFadeAndRespawn)
{
    setRand(99);
    CWeatherManager w;
    ASSERT_EQ(w.Init(500, 75, 0, 3), 0);
    w.SetWeatherType(CWeatherManager::kSnow);
    AtCounter(w, 4095, 100.f);
    ASSERT_EQ(w.GetScreenDrops(), 10);
    w.Render2DDecals(); // the cleared records respawn at once
    for (int i = 0; i < 10; ++i)
    {
        const CWeatherManager::ScreenDrop& d = w.GetScreenDropRecords()[i];
        EXPECT_GE(d.alpha, 150);
        EXPECT_LE(d.alpha, 200); // snow
        EXPECT_LE(d.module, 3);
    }
    // Copied before the second call fades the record. Starting at 150 or more, it can't run out
    // and respawn in one step.
    const int alpha = w.GetScreenDropRecords()[0].alpha;
    w.Render2DDecals();
    EXPECT_EQ(w.GetScreenDropRecords()[0].alpha, alpha - 6); // snow fades by 6
}

TEST(Weather, WithoutDropArraysNothingIsDrawn)
{
    CWeatherManager w;
    w.SetWeatherType(CWeatherManager::kRain);
    EXPECT_FALSE(w.IsEnabled());
    w.Update(100.f);
    EXPECT_EQ(w.GetActiveDrops(), 0);
    Matrix camera;
    camera.LoadIdentity();
    // With no array to walk, Render has to return without touching a drop.
    w.Render(camera);
    EXPECT_EQ(w.GetDrops(), nullptr);
}

} // namespace
