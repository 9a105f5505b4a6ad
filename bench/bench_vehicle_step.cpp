// One frame's car step for 12 cars driven by scripted controllers on a flat
// circular road of 2000 sections: time per frame and heap allocations per
// frame (the goal is none), counting operator new, malloc, calloc and realloc
// (BenchSupport).
#include "BenchSupport.h"
#include "CollisionMapWriter.h"
#include "car/CCar.h"
#include "car/CCarSettings.h"
#include "car/CMap.h"
#include "car/CarControlBase.h"
#include "car/CarFrameStep.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "game/MemoryFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kSections = 2000;
constexpr float kRadius = 250000.f; // cm; keeps every point inside the file's 16-bit range
constexpr int kCars = 12;
constexpr int kDt = 16;

class BenchContext : public CarRaceContext
{
public:
    const RoadStruct* GetRoad() const override { return road; }
    int GetRaceState() const override { return 8; }
    int GetMapRaceType() const override { return 0; }
    const CCarBase* GetPlayerCar() const override { return nullptr; }
    int GetGameMode() const override { return 0; }
    bool IsMissionRace() const override { return false; }
    int GetMissionEndSection() const override { return 0; }
    bool IsRollingStart() const override { return false; }
    int GetFrameTime() const override { return kDt; }
    int GetFPS() const override { return 60; }
    int GetReplayPhase() const override { return 0; }
    int GetThrottleMode() const override { return THROTTLE_AUTOMATIC; }
    const CarJump* GetJumps(int& count) const override
    {
        count = 0;
        return nullptr;
    }
    int GetStabilityAid() const override { return 0; }
    int GetCarCount() const override { return 0; }
    CCarBase* GetCar(int) const override { return nullptr; }
    const CCarBase* GetCarByDistanceOrder(int) const override { return nullptr; }
    const NavLine* GetRacingLine(int) const override { return nullptr; }
    int GetWeather() const override { return 0; }
    int GetRaceLaps() const override { return 1; }
    float GetDistanceToLeader(const CCarBase&) const override { return 0.f; }
    float GetTiltRoll() const override { return 0.f; }
    void SetTiltRoll(float) override {}
    void UpdateCheckPoints(bool) override {}
    void OnTimeAttackLap(bool) override {}
    CarControlBase* CreateCarControl(CarControlKind, CCar*) override { return nullptr; }

    const RoadStruct* road = nullptr;
};

// Steers at the road centre three sections ahead, holds a target speed and
// shifts up near the redline.
class Driver : public CarControlBase
{
public:
    Driver(CCar* car, float kmh) : CarControlBase(car), m_targetKmh(kmh) {}
    void Setup(bool) override {}
    void SetInitialRacingLine(int) override {}
    void UpdateCarControl(int) override
    {
        CCar& car = *m_pCar;
        Vector3d to = car.m_pRoad->GetNextSection(car.m_nSection, 3)->Centre() - car.m_pos;
        to.y = 0.f;
        const float length = to.Length();
        const float steer = length > 0.f ? -2.f * (to.x * car.m_side.x + to.z * car.m_side.z) / length : 0.f;
        const float limit = GetMaxSteeringAngle(steer < 0.f ? -1 : 1);
        car.m_steer = std::fmax(-1.f, std::fmin(1.f, steer)) * limit / car.m_attrib[CCarBase::kAttrMaxSteer];
        const bool go = car.m_speed < m_targetKmh;
        car.m_nControl = go ? CCarBase::kControlAccelerate : 0;
        car.m_throttle = go ? 100.f : 0.f;
        car.m_brake = 0.f;
        if (car.m_nRPM >= 6700 && car.m_nShiftTimer == 0 && car.m_nGear >= 1 && car.m_nGear < 5)
            car.m_nShiftTimer = 300;
    }

    float m_targetKmh;
};

class Race
{
public:
    Race()
    {
        tools::CollisionMapDesc desc;
        desc.lanes.surface.fill(0);
        desc.mainCentres = tools::CircleCentres(0.f, 0.f, kRadius, 0.f, kSections);
        std::vector<uint8_t> bytes;
        tools::WriteCollisionMap(desc, bytes);
        MemoryFile file(bytes);
        m_bMapOk = m_map.Init(7, &file, nullptr, 0, nullptr) == CMap::kLoadOk;
        m_context.road = &m_map.m_road;

        for (int i = 0; i < kCars && m_bMapOk; ++i)
        {
            const int section = 1 + 3 * i;
            const RoadSection& s = m_map.m_road.GetSectionRef(section);
            Vector3d position = s.Centre();
            Vector3d angles(0.f, s.m_yaw, 0.f);
            auto car = std::make_unique<CCar>(&m_context);
            CCarSettings settings;
            settings.m_pSetup = &m_cars.Setup();
            settings.m_nSection = section;
            settings.m_pPosition = &position;
            settings.m_pAngles = &angles;
            settings.m_nRank = i + 1;
            settings.m_nRacingLine = i % 5;
            car->InitCar(settings, CCarBase::kFlagAI);
            car->InitCarPhysic();
            car->m_pos = car->m_pos + car->m_side * static_cast<float>(i % 3 - 1) * 200.f;
            Driver* driver = new Driver(car.get(), 80.f + 10.f * static_cast<float>(i % 4));
            delete car->m_pAIControl;
            car->m_pAIControl = driver;
            car->m_pActiveControl = driver;
            m_list.push_back(car.get());
            m_owned.push_back(std::move(car));
        }
    }
    ~Race()
    {
        m_owned.clear();
    }
    bool Ok() const { return m_cars.Ok() && m_bMapOk && static_cast<int>(m_list.size()) == kCars; }
    void Frame() { CarFrameStep::Step(m_list.data(), kCars, kDt, 0, 8, false); }
    float MeanSpeed() const
    {
        float sum = 0.f;
        for (const CCarBase* car : m_list)
            sum += car->m_speed;
        return m_list.empty() ? 0.f : sum / static_cast<float>(m_list.size());
    }

private:
    bench::CarDatabase m_cars;
    CMap m_map;
    BenchContext m_context;
    std::vector<std::unique_ptr<CCar>> m_owned;
    std::vector<CCarBase*> m_list;
    bool m_bMapOk = false;
};

void BM_VehicleFrameStep(benchmark::State& state)
{
    Race race;
    if (!race.Ok())
    {
        state.SkipWithError("set-up failed");
        return;
    }
    for (int i = 0; i < 300; ++i) // get the cars going
        race.Frame();
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state)
    {
        race.Frame();
        ++frames;
    }
    const long long allocations = bench::Allocations() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["cars"] = kCars;
    state.counters["mean_kmh"] = race.MeanSpeed(); // shows the cars are driving
}
BENCHMARK(BM_VehicleFrameStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
