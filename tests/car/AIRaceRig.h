// A race of AI cars on the demo track without the scene: the track's collision
// map and its four racing lines, cars of the drivable test car on the grid,
// each frame the ordered car step and a small ranking in the race director's
// manner (rank by progress, distance order by lap position, gaps to the leader).
#pragma once

#include "CarTestRig.h"

#include "car/CMap.h"
#include "scene/NavLine.h"

#include <memory>
#include <vector>

class CarControlAI;

namespace cartest
{

class AIRaceRig
{
public:
    static constexpr int kDt = 16;    // ms per frame
    static constexpr int kRacing = 8; // race state

    AIRaceRig();
    // `count` AI cars, car i on grid slot i: a section behind the line per two
    // cars, alternating sides of the centre, on racing line i % 4. Every car
    // gets a CarControlAI from the context; rolling starts with the context's
    // rolling flag.
    void Place(int count, int laps);
    // One frame: ranking, then the car step.
    void Frame(int dt = kDt);
    // Frames until every car has laps + 1 on its lap counter or the time
    // limit passes; the race time (ms) it took.
    int RunRace(int limitMs);
    // Rank by progress, distance order by position on the lap, gaps (m).
    void Rank();
    CarControlAI* AI(int i) const;

    CarRig rig{DrivableCarSpec()};
    CMap map;
    NavLine lines[4];
    std::vector<std::unique_ptr<CCar>> cars;
    int laps = 3;
    int raceState = kRacing;
};

} // namespace cartest
