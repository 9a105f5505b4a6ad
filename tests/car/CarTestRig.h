// What the car tests share: a race context with fixed values, a scripted
// controller, and a car database of one test car with the demo engine sound
// sets, written with the tools.
#pragma once

#include "car/CCar.h"
#include "car/CarControlBase.h"
#include "car/CarRaceContext.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include "CarArchiveWriter.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace cartest
{

// A driver that only records what the car asks of it.
class ScriptedControl : public CarControlBase
{
public:
    ScriptedControl(CCar* car, CarControlKind kind) : CarControlBase(car), m_kind(kind) {}
    void Setup(bool rollingStart) override
    {
        ++m_nSetups;
        m_bRolling = rollingStart;
    }
    void UpdateCarControl(int /*dt*/) override {}
    void SetInitialRacingLine(int line) override { m_nLine = line; }

    CarControlKind m_kind;
    int m_nSetups = 0;
    bool m_bRolling = false;
    int m_nLine = -1;
};

class TestContext : public CarRaceContext
{
public:
    const RoadStruct* GetRoad() const override { return road; }
    int GetRaceState() const override { return raceState; }
    int GetMapRaceType() const override { return mapRaceType; }
    const CCarBase* GetPlayerCar() const override { return playerCar; }
    int GetGameMode() const override { return gameMode; }
    bool IsMissionRace() const override { return missionRace; }
    int GetMissionEndSection() const override { return missionEnd; }
    bool IsRollingStart() const override { return rolling; }
    int GetFrameTime() const override { return frameTime; }
    int GetFPS() const override { return fps; }
    int GetReplayPhase() const override { return replayPhase; }
    int GetThrottleMode() const override { return throttleMode; }
    const CarJump* GetJumps(int& count) const override
    {
        count = static_cast<int>(jumps.size());
        return jumps.data();
    }
    int GetStabilityAid() const override { return stabilityAid; }
    int GetCarCount() const override { return static_cast<int>(cars.size()); }
    CCarBase* GetCar(int index) const override
    {
        return index >= 0 && index < GetCarCount() ? cars[static_cast<size_t>(index)] : nullptr;
    }
    // The distance order is the list order unless the test sets one.
    const CCarBase* GetCarByDistanceOrder(int order) const override
    {
        if (distanceOrder.empty())
            return GetCar(order);
        return order >= 0 && order < static_cast<int>(distanceOrder.size()) ? GetCar(distanceOrder[order])
                                                                             : nullptr;
    }
    const NavLine* GetRacingLine(int line) const override
    {
        return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)] : nullptr;
    }
    int GetWeather() const override { return weather; }
    int GetRaceLaps() const override { return laps; }
    float GetDistanceToLeader(const CCarBase& car) const override
    {
        for (size_t i = 0; i < cars.size() && i < toLeader.size(); ++i)
        {
            if (cars[i] == &car)
                return toLeader[i];
        }
        return 0.f;
    }
    float GetTiltRoll() const override { return tiltRoll; }
    void SetTiltRoll(float roll) override { tiltRoll = roll; }
    void UpdateCheckPoints(bool lapDone) override { checkpointCalls.push_back(lapDone); }
    void OnTimeAttackLap(bool newBestLap) override { timeAttackLaps.push_back(newBestLap); }
    CarControlBase* CreateCarControl(CarControlKind kind, CCar* car) override
    {
        created.push_back(kind);
        if (factory)
            return factory(kind, car);
        return new ScriptedControl(car, kind);
    }

    const RoadStruct* road = nullptr;
    int raceState = 8;
    int mapRaceType = 0;
    const CCarBase* playerCar = nullptr;
    int gameMode = 0;
    bool missionRace = false;
    int missionEnd = 0;
    bool rolling = false;
    int frameTime = 16;
    int fps = 60;
    int replayPhase = 0;
    int throttleMode = 0;
    std::vector<CarJump> jumps;
    int stabilityAid = 0;
    std::vector<bool> checkpointCalls;
    std::vector<bool> timeAttackLaps;
    std::vector<CarControlKind> created;
    // Makes the controllers when set; else every controller is a ScriptedControl.
    std::function<CarControlBase*(CarControlKind, CCar*)> factory;
    std::vector<CCarBase*> cars;    // the field in index order, not owned
    std::vector<int> distanceOrder; // car index by distance order; empty: the list order
    std::vector<float> toLeader;    // m behind the leader, by car index
    std::vector<const NavLine*> lines;
    int weather = 0;
    int laps = 3;
    float tiltRoll = 0.f;
};

// The test car: 1200 kg, wheelbase 2.6 m, wheel radius 0.3 m, five gears,
// rear-wheel drive, redline 7000 rpm, torque entry i = 200 + 10 i at
// 1000 + 100 i rpm up to 7100 rpm.
constexpr int kRedline = 7000;
constexpr int kGears = 5;
constexpr int kShiftTime = 300;
constexpr int kTorquePoints = 62;
inline int TorqueAt(int i)
{
    return 200 + 10 * i;
}
tools::CarArchiveSpec TestCarSpec();
// The test car with a 30 degree steering lock, cornering coefficients of a
// real set-up (negative: a slip angle gives a force against it) and a brake
// torque that suits its light wheels, and 0.8 of the road grip on the rough
// surfaces.
tools::CarArchiveSpec DrivableCarSpec();

// Writes the archive into fresh folders, reads the database and makes it
// g_pCarManager for the rig's lifetime.
class CarRig
{
public:
    explicit CarRig(const tools::CarArchiveSpec& spec = TestCarSpec());
    ~CarRig();
    // A car initialised with InitCar (and InitCarPhysic when physic is set).
    std::unique_ptr<CCar> MakeCar(int flags, int section = 0, bool physic = true);

    testsupport::LogCapture log;
    testsupport::TempFolders folders;
    CarManager cars;
    CarSetup setup;
    TestContext context;
    Vector3d start;
    Vector3d angles;
};

} // namespace cartest
