// What a car reads from (and reports to) the race around it: the scene's road,
// race state, field of cars, racing lines, weather and checkpoint and ghost
// hooks, the Game's race set-up and frame timing, and the one place where the
// car's controllers are made. The scene implements it for a race; tests
// implement it with fixed values.
#pragma once

class CarControlBase;
class CCar;
class CCarBase;
class NavLine;
class RoadStruct;

// The controllers a car can be given.
enum class CarControlKind
{
    Human,   // the local player's input
    Network, // a remote player's received input
    AI,      // the AI driver
};

// One jump of the track script: a car that crosses into `m_nSection` fast
// enough is launched with the strength.
struct CarJump
{
    int m_nSection = 0;
    int m_nStrength = 0; // 100 gives 2.9 cm/ms at 300 km/h
};

class CarRaceContext
{
public:
    virtual ~CarRaceContext() = default;

    // The collision map's road of the race; it outlives every car.
    virtual const RoadStruct* GetRoad() const = 0;
    // Scene::m_nRaceState: 0 intro .. 13 replay.
    virtual int GetRaceState() const = 0;
    // CMap::m_nRaceType of the race (kMapTimeAttack for a time attack).
    virtual int GetMapRaceType() const = 0;
    static constexpr int kMapTimeAttack = 4;
    // The scene's car at the player index; null when the index is negative.
    virtual const CCarBase* GetPlayerCar() const = 0;

    virtual int GetGameMode() const = 0;          // Game::m_nGameMode (3 drag/test)
    virtual bool IsMissionRace() const = 0;       // Game::m_bMissionRace
    virtual int GetMissionEndSection() const = 0; // road section where a licence-test run ends
    virtual bool IsRollingStart() const = 0;      // Game::m_bTimeAttack
    virtual int GetFrameTime() const = 0;         // Game::m_nFrameTime, ms 1..1000
    virtual int GetFPS() const = 0;               // Game::m_nFPS
    // The race recorder's playback time inside its current 250 ms interval
    // (RaceRecorder::m_nPlaybackTime, 0..249 after a replay step).
    virtual int GetReplayPhase() const = 0;
    virtual int GetThrottleMode() const = 0; // the settings' throttle mode (eThrottleMode)
    // The scene's jump list (Scene::InitJumps), in list order; count 0 when none.
    virtual const CarJump* GetJumps(int& count) const = 0;
    // The settings' stability assist 0..100 % (CGameSettings::m_nESP) for the
    // local human car's driving aids.
    virtual int GetStabilityAid() const = 0;

    // Scene::UpdateCheckPoints; the car calls it with true when it starts a new
    // highest lap.
    virtual void UpdateCheckPoints(bool lapDone) = 0;
    // A time-attack lap of the player's car ended: on a new best lap the
    // recording becomes the ghost; the recording restarts in either case.
    virtual void OnTimeAttackLap(bool newBestLap) = 0;

    // --- the field, read by the controllers and the car sounds ---
    // Scene::m_nCarCount: cars in the race, 0..12.
    virtual int GetCarCount() const = 0;
    // The car at index i of the scene's list (0..count - 1); null for an empty
    // slot or an index outside.
    virtual CCarBase* GetCar(int index) const = 0;
    // The car at 0-based distance-order position i (the race director's second
    // ranking table: position on the lap, laps not counted, 0 farthest along);
    // null outside 0..count - 1.
    virtual const CCarBase* GetCarByDistanceOrder(int order) const = 0;
    // The scene's racing line 0..3 (Scene::m_racingLines); null when the scene
    // has none or for another index.
    virtual const NavLine* GetRacingLine(int line) const = 0;
    // Weather type of the scene's weather manager: 0 clear, 1 rain, 2 snow.
    virtual int GetWeather() const = 0;
    // Laps of the race (the collision map's CMap::m_nLaps).
    virtual int GetRaceLaps() const = 0;
    // The car's distance behind the race leader in metres, as the race
    // director's gaps give it (0 for the leader and before the first gaps).
    virtual float GetDistanceToLeader(const CCarBase& car) const = 0;
    // The race camera's tilt roll (CGameCamera::m_fTiltRoll, rad), which the
    // local human controller's tilt camera moves.
    virtual float GetTiltRoll() const = 0;
    virtual void SetTiltRoll(float roll) = 0;

    // A new controller of that kind for the car, owned by the car from then on
    // (it deletes it); null when none can be made, and the car then runs
    // without that controller.
    virtual CarControlBase* CreateCarControl(CarControlKind kind, CCar* car) = 0;
};
