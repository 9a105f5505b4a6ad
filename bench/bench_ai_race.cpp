// One frame of a 12-car AI race on the demo track: the ranking the race
// director does (rank by progress, distance order, gaps), then the ordered car
// step with every car's CarControlAI (line choice, skills, prediction) and
// vehicle step. Time per frame and heap allocations per frame (the goal is
// none after the set-up).
#include "BenchSupport.h"
#include "DemoTrack.h"
#include "car/CCar.h"
#include "car/CCarSettings.h"
#include "car/CMap.h"
#include "car/CarControlAI.h"
#include "car/CarFrameStep.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "game/MemoryFile.h"
#include "scene/NavLine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

namespace
{
constexpr int kCars = 12;
constexpr int kLines = 4;
constexpr int kDt = 16;
constexpr int kRacing = 8;
constexpr int kLaps = 3;
constexpr float kGridSide = 100.f; // cm beside the centre line

class RaceField : public CarRaceContext
{
public:
    const RoadStruct* GetRoad() const override { return road; }
    int GetRaceState() const override { return kRacing; }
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
    int GetCarCount() const override { return count; }
    CCarBase* GetCar(int i) const override { return i >= 0 && i < count ? cars[i] : nullptr; }
    const CCarBase* GetCarByDistanceOrder(int i) const override
    {
        return i >= 0 && i < count ? cars[byLap[i]] : nullptr;
    }
    const NavLine* GetRacingLine(int k) const override { return k >= 0 && k < kLines ? lines[k] : nullptr; }
    int GetWeather() const override { return 0; }
    int GetRaceLaps() const override { return kLaps; }
    float GetDistanceToLeader(const CCarBase& car) const override
    {
        for (int i = 0; i < count; ++i)
        {
            if (cars[i] == &car)
                return toLeader[i];
        }
        return 0.f;
    }
    float GetTiltRoll() const override { return 0.f; }
    void SetTiltRoll(float) override {}
    void UpdateCheckPoints(bool) override {}
    void OnTimeAttackLap(bool) override {}
    CarControlBase* CreateCarControl(CarControlKind kind, CCar* car) override
    {
        return kind == CarControlKind::AI ? new CarControlAI(car) : nullptr;
    }

    // The race director's ranking, without allocation (a stable insertion
    // sort: std::stable_sort takes a buffer from the heap).
    template <typename Key> void Order(std::array<int, kCars>& order, Key key) const
    {
        std::iota(order.begin(), order.begin() + count, 0);
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && key(order[j]) > key(order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
    }
    void Rank()
    {
        std::array<int, kCars> byProgress;
        Order(byProgress, [&](int i) { return cars[i]->m_progress; });
        Order(byLap, [&](int i)
              { return static_cast<float>(cars[i]->m_nProgressSection) + cars[i]->m_sectionFraction; });
        const float lead = cars[byProgress[0]]->m_progress;
        for (int k = 0; k < count; ++k)
        {
            cars[byProgress[k]]->m_nRank = k + 1;
            cars[byLap[k]]->m_nDistanceOrder = k;
            toLeader[byProgress[k]] = (lead - cars[byProgress[k]]->m_progress) * sectionMetres;
        }
    }

    const RoadStruct* road = nullptr;
    const NavLine* lines[kLines] = {};
    CCarBase* cars[kCars] = {};
    std::array<int, kCars> byLap{};
    float toLeader[kCars] = {};
    float sectionMetres = 0.f;
    int count = 0;
};

class AIRace
{
public:
    AIRace()
    {
        const tools::DemoTrackRecords records = tools::MakeDemoTrackRecords(900);
        MemoryFile mapFile(records.collisionMap);
        m_bOk = m_db.Ok() && m_map.Init(tools::kDemoTrackId, &mapFile, nullptr, 0, nullptr) == CMap::kLoadOk;
        for (int k = 0; k < kLines && m_bOk; ++k)
        {
            MemoryFile file(records.racingLine);
            m_bOk = m_lines[k].Load(&file, &m_map) == 0;
            m_field.lines[k] = &m_lines[k];
        }
        if (!m_bOk)
            return;
        m_field.road = &m_map.m_road;
        m_field.sectionMetres = m_map.m_road.GetSectionRef(0).m_length / 100.f;
        const int sections = m_map.m_road.m_nMainSections;
        for (int i = 0; i < kCars; ++i)
        {
            const int ahead = sections - 1 - i / 2;
            const RoadSection& behind = m_map.m_road.GetSectionRef(ahead - 1);
            Vector3d position = (behind.Centre() + m_map.m_road.GetSectionRef(ahead).Centre()) * 0.5f;
            Vector3d angles(0.f, behind.m_yaw, 0.f);
            m_owned[i] = std::make_unique<CCar>(&m_field);
            CCar& car = *m_owned[i];
            CCarSettings settings;
            settings.m_pSetup = &m_db.Setup();
            settings.m_nSection = ahead;
            settings.m_pPosition = &position;
            settings.m_pAngles = &angles;
            settings.m_nRank = i + 1;
            settings.m_nRacingLine = i % kLines;
            car.InitCar(settings, CCarBase::kFlagAI);
            car.m_pos = car.m_pos + car.m_side * (i % 2 == 0 ? -kGridSide : kGridSide);
            m_field.cars[i] = &car;
        }
        m_field.count = kCars;
        for (auto& car : m_owned)
            car->InitCarPhysic();
    }
    bool Ok() const { return m_bOk; }
    void Frame()
    {
        m_field.Rank();
        CarFrameStep::Step(m_field.cars, kCars, kDt, 0, kRacing, false);
    }
    float MeanSpeed() const
    {
        float sum = 0.f;
        for (const auto& car : m_owned)
            sum += car->m_speed;
        return sum / kCars;
    }

private:
    bench::CarDatabase m_db;
    CMap m_map;
    NavLine m_lines[kLines];
    RaceField m_field;
    std::unique_ptr<CCar> m_owned[kCars];
    bool m_bOk = false;
};

void BM_AIRaceFrame(benchmark::State& state)
{
    AIRace race;
    if (!race.Ok())
    {
        state.SkipWithError("set-up failed");
        return;
    }
    for (int i = 0; i < 600; ++i) // off the grid and racing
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
    state.counters["mean_kmh"] = race.MeanSpeed(); // shows the cars are racing
}
BENCHMARK(BM_AIRaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
