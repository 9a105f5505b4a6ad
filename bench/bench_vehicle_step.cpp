// One frame's car step for 12 cars driven by scripted controllers on a flat
// circular road of 2000 sections: time per frame and heap allocations per
// frame (the goal is none), counting operator new, malloc, calloc and realloc.
#include "CarArchiveWriter.h"
#include "CollisionMapWriter.h"
#include "app/StoragePaths.h"
#include "car/CCar.h"
#include "car/CCarSettings.h"
#include "car/CMap.h"
#include "car/CarControlBase.h"
#include "car/CarFrameStep.h"
#include "car/CarRaceContext.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/CarSettings.h"
#include "career/CarSetup.h"
#include "game/MemoryFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
std::atomic<long long> g_allocations{0}; // heap allocations of any kind since the start
} // namespace

// Every heap allocation counts: operator new and the C allocation functions
// (libraries and C code allocate through those), each once. The C functions
// are replaced through glibc's own entry points; a sanitizer build keeps its
// interceptors and counts operator new only.
#if !defined(__SANITIZE_ADDRESS__)
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* p, std::size_t size);

    void* malloc(std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(p, size);
    }
}

namespace
{
void* RawMalloc(std::size_t size)
{
    return __libc_malloc(size);
}
} // namespace
#else
namespace
{
void* RawMalloc(std::size_t size)
{
    return std::malloc(size);
}
} // namespace
#endif

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = RawMalloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Counting replacements of the global allocation functions; GCC cannot see
// that the matching replacements below pair them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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
    int GetThrottleMode() const override { return THROTTLE_AUTOMATIC; }
    const CarJump* GetJumps(int& count) const override
    {
        count = 0;
        return nullptr;
    }
    int GetStabilityAid() const override { return 0; }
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

struct AttributeValue
{
    int attribute;
    float value;
};

const AttributeValue kAttributes[] = {
    {0, 4.5f},    {1, 1.8f},    {3, 2.6f},  {4, 1.5f},  {5, 1.6f},  {6, 0.5f},   {7, 0.5f},   {8, 1200.f},
    {9, 0.4f},    {10, 0.02f},  {19, 30.f}, {20, -6.f}, {21, -6.f}, {22, 1.f},   {23, 1.f},   {24, 2.f},
    {25, 3.f},    {26, 4.f},    {27, 5.f},  {28, 6.f},  {29, 7.f},  {30, 8.f},   {33, 4.f},   {34, 0.6f},
    {56, 6500.f}, {57, 7000.f}, {60, 1.f},  {61, 5.f},  {62, 3.f},  {63, 3.5f},  {64, 2.25f}, {65, 1.5f},
    {66, 1.25f},  {67, 1.f},    {70, 3.5f}, {71, 0.3f}, {72, 1.f},  {73, 300.f}, {18, 1.f},
};

class Race
{
public:
    Race()
    {
        char templ[] = "/tmp/tarmiq-bench-XXXXXX";
        if (const char* dir = mkdtemp(templ))
            m_root = dir;
        const std::string assets = m_root + "/assets/";
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(m_root + "/saves");
        setenv("TARMIQ_ASSET_DIR", assets.c_str(), 1);
        setenv("TARMIQ_SAVE_DIR", (m_root + "/saves").c_str(), 1);
        InitStoragePaths();

        tools::CarArchiveSpec spec;
        spec.descriptor[CarDesc::kCarId] = 8;
        spec.descriptor[CarDesc::kColorCount] = 1;
        for (const AttributeValue& a : kAttributes)
        {
            const bool fixed = CarSettings::ATTRIB_TYPES[a.attribute] == CarSettings::kTypeFixed;
            spec.attributes[a.attribute] =
                static_cast<int32_t>(std::lround(fixed ? a.value * 4096.f : a.value));
        }
        for (int i = 0; i < 62; ++i)
            spec.torque.push_back(200 + 10 * i);
        std::vector<uint8_t> archive = tools::WriteCarArchive(spec);
        archive.resize((archive.size() + 31) / 32 * 32);
        std::ofstream(assets + "a.ba0", std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        m_cars.Init();
        g_pCarManager = &m_cars;

        tools::CollisionMapDesc desc;
        desc.lanes.surface.fill(0);
        desc.mainCentres = tools::CircleCentres(0.f, 0.f, kRadius, 0.f, kSections);
        std::vector<uint8_t> bytes;
        tools::WriteCollisionMap(desc, bytes);
        MemoryFile file(bytes);
        m_bMapOk = m_map.Init(7, &file, nullptr, 0, nullptr) == CMap::kLoadOk;
        m_context.road = &m_map.m_road;

        m_setup.m_nCarIndex = 0;
        for (int i = 0; i < kCars && m_bMapOk; ++i)
        {
            const int section = 1 + 3 * i;
            const RoadSection& s = m_map.m_road.GetSectionRef(section);
            Vector3d position = s.Centre();
            Vector3d angles(0.f, s.m_yaw, 0.f);
            auto car = std::make_unique<CCar>(&m_context);
            CCarSettings settings;
            settings.m_pSetup = &m_setup;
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
        g_pCarManager = nullptr;
        unsetenv("TARMIQ_ASSET_DIR");
        unsetenv("TARMIQ_SAVE_DIR");
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    bool Ok() const { return m_bMapOk && static_cast<int>(m_list.size()) == kCars; }
    void Frame() { CarFrameStep::Step(m_list.data(), kCars, kDt, 0, 8, false); }
    float MeanSpeed() const
    {
        float sum = 0.f;
        for (const CCarBase* car : m_list)
            sum += car->m_speed;
        return m_list.empty() ? 0.f : sum / static_cast<float>(m_list.size());
    }

private:
    std::string m_root;
    CarManager m_cars;
    CarSetup m_setup;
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
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state)
    {
        race.Frame();
        ++frames;
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["cars"] = kCars;
    state.counters["mean_kmh"] = race.MeanSpeed(); // shows the cars are driving
}
BENCHMARK(BM_VehicleFrameStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
