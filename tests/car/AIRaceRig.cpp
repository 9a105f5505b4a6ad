#include "AIRaceRig.h"

#include "DemoTrack.h"
#include "car/CCarSettings.h"
#include "car/CarControlAI.h"
#include "car/CarFrameStep.h"
#include "car/RoadSection.h"
#include "game/MemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace cartest
{
namespace
{
constexpr uint16_t kTexture = 900;
constexpr float kGridSide = 100.f; // cm beside the centre line
} // namespace

AIRaceRig::AIRaceRig()
{
    const tools::DemoTrackRecords records = tools::MakeDemoTrackRecords(kTexture);
    MemoryFile mapFile(records.collisionMap);
    EXPECT_EQ(map.Init(tools::kDemoTrackId, &mapFile, nullptr, 0, nullptr), CMap::kLoadOk);
    for (NavLine& line : lines)
    {
        MemoryFile file(records.racingLine);
        EXPECT_EQ(line.Load(&file, &map), 0);
        rig.context.lines.push_back(&line);
    }
    rig.context.road = &map.m_road;
    rig.context.factory = [](CarControlKind kind, CCar* car) -> CarControlBase*
    {
        if (kind == CarControlKind::AI)
            return new CarControlAI(car);
        return new ScriptedControl(car, kind);
    };
}

void AIRaceRig::Place(int count, int raceLaps)
{
    laps = raceLaps;
    rig.context.laps = raceLaps;
    cars.clear();
    rig.context.cars.clear();
    const int sections = map.m_road.m_nMainSections;
    for (int i = 0; i < count; ++i)
    {
        // Two cars per quad behind the lap line: the car's section is the one
        // whose line lies ahead of it.
        const int ahead = sections - 1 - i / 2;
        const RoadSection& behind = map.m_road.GetSectionRef(ahead - 1);
        const RoadSection& next = map.m_road.GetSectionRef(ahead);
        rig.angles = Vector3d(0.f, behind.m_yaw, 0.f);
        rig.start = (behind.Centre() + next.Centre()) * 0.5f;
        auto car = std::make_unique<CCar>(&rig.context);
        CCarSettings settings;
        settings.m_pSetup = &rig.setup;
        settings.m_nSection = ahead;
        settings.m_pPosition = &rig.start;
        settings.m_pAngles = &rig.angles;
        settings.m_nRank = i + 1;
        settings.m_nRacingLine = i % 4;
        car->InitCar(settings, CCarBase::kFlagAI);
        car->m_pos = car->m_pos + car->m_side * (i % 2 == 0 ? -kGridSide : kGridSide);
        car->m_prevPos = car->m_pos;
        rig.context.cars.push_back(car.get());
        cars.push_back(std::move(car));
    }
    rig.context.toLeader.assign(static_cast<size_t>(count), 0.f);
    rig.context.distanceOrder.resize(static_cast<size_t>(count));
    // Controllers are set up with the whole field in place.
    for (auto& car : cars)
        car->InitCarPhysic();
}

void AIRaceRig::Rank()
{
    const int n = static_cast<int>(cars.size());
    std::vector<int> byProgress(static_cast<size_t>(n));
    std::iota(byProgress.begin(), byProgress.end(), 0);
    std::stable_sort(byProgress.begin(), byProgress.end(),
                     [&](int a, int b) { return cars[a]->m_progress > cars[b]->m_progress; });
    std::vector<int>& byLap = rig.context.distanceOrder;
    std::iota(byLap.begin(), byLap.end(), 0);
    auto lapPos = [&](int i)
    { return static_cast<float>(cars[i]->m_nProgressSection) + cars[i]->m_sectionFraction; };
    std::stable_sort(byLap.begin(), byLap.end(), [&](int a, int b) { return lapPos(a) > lapPos(b); });
    const float sectionMetres = map.m_road.GetSectionRef(0).m_length / 100.f;
    const float lead = cars[byProgress[0]]->m_progress;
    for (int k = 0; k < n; ++k)
    {
        cars[byProgress[k]]->m_nRank = k + 1;
        cars[byLap[k]]->m_nDistanceOrder = k;
        rig.context.toLeader[byProgress[k]] = (lead - cars[byProgress[k]]->m_progress) * sectionMetres;
    }
}

void AIRaceRig::Frame(int dt)
{
    rig.context.raceState = raceState;
    rig.context.frameTime = dt;
    Rank();
    std::vector<CCarBase*>& list = rig.context.cars;
    CarFrameStep::Step(list.data(), static_cast<int>(list.size()), dt, rig.context.weather, raceState, false);
}

int AIRaceRig::RunRace(int limitMs)
{
    int t = 0;
    auto done = [&]()
    { return std::all_of(cars.begin(), cars.end(), [&](const auto& c) { return c->m_nLap > laps; }); };
    while (t < limitMs && !done())
    {
        Frame();
        t += kDt;
    }
    return t;
}

CarControlAI* AIRaceRig::AI(int i) const
{
    return static_cast<CarControlAI*>(cars[static_cast<size_t>(i)]->m_pAIControl);
}

} // namespace cartest
