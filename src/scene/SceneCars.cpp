// The race director's car step (vehicle steps, finish and elimination rules,
// gaps, body-tilt dials), the ranking and the distances between cars.
#include "scene/Scene.h"

#include "Lib3D/Vector2d.h"
#include "car/CCollideCar.h"
#include "car/CMap.h"
#include "car/CarFrameStep.h"
#include "car/RoadSection.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "scene/NavLine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kKnockoutMode = 1;
constexpr int kRoadRageMode = 2;
constexpr int kEliminationBySurface = 0;
constexpr int kEliminationByWall = 1;
constexpr int kWallContactBit = 0x1000;
constexpr float kWallValueLimit = 0.00001f;
constexpr int kRoadSurface = 0; // surfaces that keep a road-rage car in: plain road and kerb
constexpr int kKerbSurface = 6;
constexpr float kClosestCarLimit = 2000.f; // cm
constexpr int kGapPeriod = 1000;           // ms between two gap computations
constexpr float kCmPerM = 100.f;
constexpr float kPitchBound = 0.1309f; // rad, 7.5 degrees
constexpr float kRollBound = 0.2618f;  // rad, 15 degrees
constexpr float kDialRange = 10.f;
constexpr int kGroundLane = 3;
constexpr int kFirstAdvisedState = 6; // go, rolling start, racing
constexpr int kLastAdvisedState = 8;

// The dial value -10..10 of an angle within +-bound.
float Dial(float angle, float bound)
{
    if (angle < -bound)
        return -kDialRange;
    if (angle > bound)
        return kDialRange;
    return (angle + bound) * 2.f * kDialRange / (2.f * bound) - kDialRange;
}

// One car's place in the ranking.
struct RankEntry
{
    int car = 0;
    bool finished = false;
    bool out = false; // only for cars not finished
    int time = 0;     // race time of finished and out cars
    float progress = 0.f;
};

int Category(const RankEntry& e)
{
    return e.finished ? 0 : (e.out ? 2 : 1);
}

// True when b must be ranked before a.
bool RanksBefore(const RankEntry& b, const RankEntry& a)
{
    const int cb = Category(b);
    const int ca = Category(a);
    if (cb != ca)
        return cb < ca;
    if (cb == 0)
        return b.time < a.time || (b.time == a.time && b.car > a.car);
    if (cb == 1)
        return b.progress > a.progress;
    return b.time > a.time || (b.time == a.time && b.car < a.car);
}
} // namespace

void Scene::UpdateCars(int dt)
{
    CCarBase* cars[kMaxCars];
    for (int k = 0; k < kMaxCars; ++k)
        cars[k] = m_cars[k];
    CarFrameStep::Step(cars, kMaxCars, dt, GetWeather(), m_nRaceState, IsReplayPlaying());

    UpdateFinishAndElimination();

    m_nGapTimer -= dt;
    if (m_nGapTimer < 1)
    {
        m_nGapTimer = kGapPeriod;
        ComputeCarDistances();
    }
    m_nPlayerGapTimer -= dt;
    if (m_nPlayerGapTimer < 1)
    {
        m_nPlayerGapTimer = kGapPeriod;
        ComputeCarPlayerDistances();
    }

    const CCar* player = GetPlayerCar();
    if (player && m_nRaceState == kStateRacing &&
        (player->m_bFinished || (player->m_nFlags & CCarBase::kFlagOut)))
        m_nRaceState = kStatePlayerDone;

    UpdateBodyTiltDials();
}

void Scene::UpdateFinishAndElimination()
{
    if (!m_pMap)
        return;
    const int laps = m_pMap->m_nLaps;
    const int mode = GetGameMode();
    int rule = kEliminationBySurface;
    if (mode == kRoadRageMode && g_pTrackManager && m_pMap->m_nTrack >= 0 &&
        m_pMap->m_nTrack < g_pTrackManager->GetTrackCount())
        rule = g_pTrackManager->m_tracks[static_cast<size_t>(m_pMap->m_nTrack)].m_nEliminationRule;

    for (int k = 0; k < kMaxCars; ++k)
    {
        CCar* car = m_cars[k];
        if (!car)
            continue;
        if (car->m_nMaxLap > laps && (!IsMultiplayer() || k == m_nPlayerCar))
            car->m_bFinished = 1;
        const bool out = (car->m_nFlags & CCarBase::kFlagOut) != 0;
        if (car->m_bFinished || out)
            continue;
        if (mode == kKnockoutMode)
        {
            const int r = car->m_nRank;
            if (r >= 2 && r <= kMaxCars)
            {
                const CCar* ahead = m_cars[m_rankToCar[r - 2]];
                if (ahead && ahead->m_nMaxLap > laps + 2 - r)
                    PutOutOfRace(k);
            }
        }
        else if (mode == kRoadRageMode)
        {
            bool offRoad = true;
            for (int w = 0; w < CCarBase::kWheels; ++w)
            {
                const int s = car->m_wheelSurface[w];
                if (s == kRoadSurface || s == kKerbSurface)
                    offRoad = false;
            }
            // The frame's wall contact: the collision clean-up of the car
            // step has moved it into the previous contact bits by now.
            const bool wall =
                (car->m_nPrevContact & kWallContactBit) != 0 && car->m_wallImpact > kWallValueLimit;
            const bool eliminated = rule == kEliminationBySurface ? offRoad
                                    : rule == kEliminationByWall  ? wall
                                                                  : (offRoad || wall);
            if (eliminated)
                PutOutOfRace(k);
        }
    }
}

void Scene::PutOutOfRace(int k)
{
    m_cars[k]->m_nFlags |= CCarBase::kFlagOut;
    if (k != m_nPlayerCar && m_nRaceState == kStateRacing && m_pGame)
    {
        m_pGame->m_eliminatedCars[k] = 1;
        m_pGame->m_bAnyElimination = 1;
    }
}

void Scene::UpdateBodyTiltDials()
{
    const CCar* player = GetPlayerCar();
    if (!player)
        return;
    m_bodyTiltDials[0] = Dial(player->m_displayPitch, kPitchBound);
    m_bodyTiltDials[1] = Dial(player->m_displayRoll, kRollBound);
}

void Scene::ComputeRanks()
{
    RankEntry entries[kMaxCars];
    int n = 0;
    for (int k = 0; k < kMaxCars; ++k)
    {
        const CCar* car = m_cars[k];
        if (!car)
            continue;
        RankEntry& e = entries[n++];
        e.car = k;
        e.finished = car->m_bFinished != 0;
        e.out = !e.finished && (car->m_nFlags & CCarBase::kFlagOut) != 0;
        e.time = (e.finished || e.out) ? car->m_nRaceTime : 0;
        e.progress = car->m_progress;
    }
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
        {
            if (RanksBefore(entries[i + 1], entries[i]))
            {
                std::swap(entries[i], entries[i + 1]);
                swapped = true;
            }
        }
    }
    for (int i = 0; i < n; ++i)
    {
        m_rankToCar[i] = entries[i].car;
        m_cars[entries[i].car]->m_nRank = i + 1;
    }

    int order[kMaxCars];
    for (int i = 0; i < n; ++i)
        order[i] = entries[i].car;
    std::sort(order, order + n); // car index order before the distance sort
    auto lapPosition = [&](int k)
    { return static_cast<float>(m_cars[k]->m_nProgressSection) + m_cars[k]->m_sectionFraction; };
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
        {
            if (lapPosition(order[i + 1]) > lapPosition(order[i]))
            {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
        }
    }
    for (int i = 0; i < n; ++i)
    {
        m_distanceOrderToCar[i] = order[i];
        m_cars[order[i]]->m_nDistanceOrder = i;
    }
    m_nPlayerRank = GetPlayerRank();
}

namespace
{
// Distance (cm) along the main loop from absolute position (pa, fa) forward
// to (pb, fb), the positions being lap x n + section; negative when b lies
// behind a.
float ForwardGap(const RoadStruct& road, long long pa, float fa, long long pb, float fb)
{
    const int n = road.m_nMainSections;
    if (n <= 0)
        return 0.f;
    auto length = [&](long long p)
    { return road.GetSectionRef(static_cast<int>(((p % n) + n) % n)).m_length; };
    if (pb < pa)
        return -ForwardGap(road, pb, fb, pa, fa);
    if (pb == pa)
        return (fb - fa) * length(pa);
    const long long between = pb - pa - 1;
    float sum = 0.f;
    if (between >= n)
    {
        float lap = 0.f;
        for (int i = 0; i < n; ++i)
            lap += road.GetSectionRef(i).m_length;
        sum = static_cast<float>(between / n) * lap;
    }
    for (long long p = pa + 1; p < pa + 1 + between % n; ++p)
        sum += length(p);
    return (1.f - fa) * length(pa) + sum + fb * length(pb);
}

int MainSection(const RoadStruct& road, int section)
{
    return road.IsShortcutSection(section) ? road.ConvertIndexToMainTrack(section) : section;
}
} // namespace

void Scene::ComputeCarDistances()
{
    if (!m_pMap || m_pMap->m_road.m_nMainSections <= 0)
        return;
    const RoadStruct& road = m_pMap->m_road;
    const int n = road.m_nMainSections;
    const CCar* ahead = nullptr;
    for (int r = 0; r < kMaxCars; ++r)
    {
        CCar* car = m_cars[m_rankToCar[r]];
        if (!car || car->m_nRank != r + 1)
            continue;
        if (!ahead)
        {
            car->m_fLeaderGap = 0.f;
        }
        else
        {
            const long long own = static_cast<long long>(std::max(car->m_nLap, 0)) * n +
                                  MainSection(road, car->m_nProgressSection);
            const long long front = static_cast<long long>(std::max(ahead->m_nLap, 0)) * n +
                                    MainSection(road, ahead->m_nProgressSection);
            car->m_fLeaderGap =
                ForwardGap(road, own, car->m_sectionFraction, front, ahead->m_sectionFraction) / kCmPerM +
                ahead->m_fLeaderGap;
        }
        ahead = car;
    }
}

void Scene::ComputeCarPlayerDistances()
{
    const CCar* player = GetPlayerCar();
    if (!player || !m_pMap || m_pMap->m_road.m_nMainSections <= 0)
        return;
    const RoadStruct& road = m_pMap->m_road;
    const int n = road.m_nMainSections;
    const int ps = MainSection(road, player->m_nProgressSection);
    for (int k = 0; k < kMaxCars; ++k)
    {
        CCar* car = m_cars[k];
        if (!car || car == player)
            continue;
        const int cs = MainSection(road, car->m_nProgressSection);
        const int d = ((cs - ps) % n + n) % n;
        float distance;
        if (d < n / 2)
            distance = ForwardGap(road, ps, player->m_sectionFraction, ps + d, car->m_sectionFraction);
        else
            distance = -ForwardGap(road, cs, car->m_sectionFraction, cs + (n - d), player->m_sectionFraction);
        car->m_fPlayerDistance = distance;
    }
}

float Scene::GetClosestCarToPlayerDistance()
{
    const CCar* player = GetPlayerCar();
    float best = kClosestCarLimit;
    if (!player)
        return best;
    for (const CCar* car : m_cars)
    {
        if (!car || car == player)
            continue;
        best = std::min(best, (car->m_pos - player->m_pos).Length());
    }
    return best;
}

void Scene::UpdateAdvisedSpeed()
{
    CCar* player = GetPlayerCar();
    if (!player || m_nRaceState < kFirstAdvisedState || m_nRaceState > kLastAdvisedState)
        return;
    const NavLine* line = m_racingLines[0];
    const int sections = m_pMap ? m_pMap->m_road.m_nSections : 0;
    int seg = -1;
    if (line && line->GetSegmentCount() > 0 && sections > 0)
    {
        // The line's positions count from the section line behind a point;
        // the car's section is the one whose line lies ahead.
        float pos = static_cast<float>(player->m_nSection) + player->m_sectionFraction - 1.f;
        pos = std::fmod(pos, static_cast<float>(sections));
        if (pos < 0.f)
            pos += static_cast<float>(sections);
        seg = line->GetSegmentForColmapPosition(pos, m_nIdealLineSegment);
        if (seg >= 0)
        {
            const gxBezierCurve3d& s = *line->GetSegment(seg);
            m_nIdealLineSegment = seg;
            m_nIdealLineSample = s.GetSampleForColmapPosition(pos);
            player->m_advisedSpeed = s.m_sampleSpeeds[m_nIdealLineSample];
        }
    }
    if (seg < 0)
    {
        m_nIdealLineSample = -1;
        player->m_advisedSpeed = -1.f;
    }
}

float Scene::CalculateHeightFromPosOnCollMap(Vector3d pos)
{
    if (!m_pMap || m_pMap->m_road.m_nSections <= 0)
        return 0.f;
    const RoadStruct& road = m_pMap->m_road;
    const int section = m_pMap->GetRoadSectionForPosition(pos, -1, 1);
    return CCollideCar::GetGroundY(pos.x, pos.z, road.GetSection(section), road.GetPrevSection(section, 1),
                                   kGroundLane, 0);
}

Vector3d Scene::CalculateRotFromPosOnCollMap(Vector3d pos)
{
    if (!m_pMap || m_pMap->m_road.m_nSections <= 0)
        return Vector3d();
    const RoadStruct& road = m_pMap->m_road;
    const int section = m_pMap->GetRoadSectionForPosition(pos, -1, 1);
    const Vector3d d = road.GetSectionRef(section).Centre() - road.GetPrevSection(section, 1)->Centre();
    Vector2d dir(d.x, d.z);
    if (dir.Length() <= 0.f)
        return Vector3d(); // two sections at one point give no direction
    dir.Normalize();
    return Vector3d(0.f, Vector2d::AngleBetween(Vector2d(1.f, 0.f), dir), 0.f);
}
