// The starting grid and the opponent cars: the choice of opponent cars and
// their paint, and the cars of a normal race, a multiplayer race and a
// licence test placed on the track script's grid slots and waypoints.
#include "scene/Scene.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCarSettings.h"
#include "car/CMap.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/MissionManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/Random.h"
#include "network/NetworkManager.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace
{
constexpr int kSearchLow = -10; // sort-key window of the opponent search
constexpr int kSearchHigh = 25;
constexpr int kWidenLow = 7; // each fruitless pass of the special search widens the window
constexpr int kWidenHigh = 5;
constexpr int kSpecialPasses = 20;
constexpr int kSortKeyModulo = 100;

// The cars that may race against the reference car.
std::vector<int> OpponentCandidates(const CarManager& cars, int reference, bool special, int low, int high)
{
    std::vector<int> out;
    const CarDesc& ref = cars.m_cars[static_cast<size_t>(reference)];
    int refKey = ref.m_desc[CarDesc::kSortKey];
    if (special)
        refKey %= kSortKeyModulo;
    for (int i = 0; i < cars.GetCarCount(); ++i)
    {
        const CarDesc& car = cars.m_cars[static_cast<size_t>(i)];
        if (car.m_desc[CarDesc::kListed] == 0 || car.m_desc[CarDesc::kClass] != ref.m_desc[CarDesc::kClass])
            continue;
        if (special && car.m_desc[CarDesc::kSpecialMode] == 0)
            continue;
        int key = car.m_desc[CarDesc::kSortKey];
        if (special)
            key %= kSortKeyModulo;
        const int diff = key - refKey;
        if (diff >= low && diff <= high)
            out.push_back(i);
    }
    return out;
}
} // namespace

void Scene::InitCarModels()
{
    if (!m_pGame || !g_pCarManager || g_pCarManager->GetCarCount() == 0)
        return;
    CarManager& cars = *g_pCarManager;
    CarSetup* setups = m_pGame->m_carSetups;
    const int reference = setups[0].m_nCarIndex;
    const bool validReference = reference >= 0 && reference < cars.GetCarCount();

    std::vector<int> candidates;
    if (validReference)
    {
        const int track = m_pGame->m_nTrackIndex;
        const bool special = g_pTrackManager && track >= 0 && track < g_pTrackManager->GetTrackCount() &&
                             g_pTrackManager->m_tracks[static_cast<size_t>(track)].m_nOptionFlag != 0;
        if (special)
        {
            int low = kSearchLow;
            int high = kSearchHigh;
            for (int pass = 0; pass < kSpecialPasses; ++pass)
            {
                candidates = OpponentCandidates(cars, reference, true, low, high);
                const bool found = candidates.size() > 1 ||
                                   (candidates.size() == 1 && candidates[0] != reference) ||
                                   (pass > 0 && !candidates.empty());
                if (found)
                    break;
                candidates.clear();
                high += kWidenHigh;
                low -= kWidenLow;
            }
        }
        if (candidates.empty())
            candidates = OpponentCandidates(cars, reference, false, kSearchLow, kSearchHigh);
        if (candidates.empty())
            candidates.push_back(reference);
    }

    const int last = std::min(m_pGame->m_nOpponents, kCarSetupSlots - 1);
    for (int s = 0; s <= last; ++s)
    {
        CarSetup& setup = setups[s];
        if (setup.m_nCarIndex == -1 && !candidates.empty())
        {
            const int pick = getRandInGame(0, static_cast<int>(candidates.size()) - 1);
            setup.m_nCarIndex =
                candidates[static_cast<size_t>(std::clamp(pick, 0, int(candidates.size()) - 1))];
        }
        if (s == 0 || setup.m_nCarIndex < 0 || setup.m_nCarIndex >= cars.GetCarCount())
            continue;
        // GetCarColorCount keeps the count within 1..10.
        const int colours = std::max(cars.GetCarColorCount(setup.m_nCarIndex), 1);
        if (setup.m_nColorIndex == -1)
            setup.m_nColorIndex = getRandInGame(0, colours);
        setup.m_nColorIndex = ((setup.m_nColorIndex % colours) + colours) % colours;
        setup.m_color = cars.GetCarColor(setup.m_nCarIndex, setup.m_nColorIndex);
    }
}

void Scene::DeleteCars()
{
    for (CCar*& car : m_cars)
    {
        delete car;
        car = nullptr;
    }
}

Vector3d Scene::GridHeading(int section) const
{
    if (!m_pMap || !m_pMap->m_road.IsValidIndex(section))
        return Vector3d();
    const RoadStruct& road = m_pMap->m_road;
    const Vector3d& here = road.GetSectionRef(section).Centre();
    const Vector3d& next = road.GetSectionRef(road.GetNextSectionIndex(section, 1)).Centre();
    return Vector3d(0.f, std::atan2(next.x - here.x, next.z - here.z) + kPi, 0.f);
}

bool Scene::PlaceCar(int car, int setupSlot, const Vector3d& pos, int section, int rank, int racingLine,
                     uint32_t flags)
{
    if (!m_pGame || car < 0 || car >= kMaxCars || setupSlot < 0 || setupSlot >= kCarSetupSlots)
        return false;
    CCar* made = new (std::nothrow) CCar(this);
    if (!made)
        return false;
    const Vector3d angles = GridHeading(section);
    CCarSettings settings;
    settings.m_pSetup = &m_pGame->m_carSetups[setupSlot];
    settings.m_nSection = section;
    settings.m_pPosition = &pos;
    settings.m_pAngles = &angles;
    settings.m_nRank = rank;
    settings.m_nRacingLine = racingLine;
    delete m_cars[car];
    m_cars[car] = made;
    made->InitCar(settings, static_cast<int>(flags));
    return true;
}

bool Scene::PlaceCarOnGridSlot(int car, int setupSlot, int gridSlot, int rank, uint32_t flags)
{
    if (m_nGridSlots == 0 || !m_pMap)
        return false;
    const int k = ((gridSlot % m_nGridSlots) + m_nGridSlots) % m_nGridSlots;
    const Vector3d pos = RoadPosition(*m_gridSlots[k]);
    const int section = m_pMap->GetRoadSectionForPosition(pos, -1, 1);
    if (section >= m_pMap->m_road.m_nSections)
        LogFailedCheck();
    return PlaceCar(car, setupSlot, pos, section, rank, GetGridSlotRacingLine(k), flags);
}

int Scene::InitCarPhysics()
{
    DeleteCars();
    m_nPlayerCar = 0;
    const int cars = std::clamp(m_nCarCount, 1, kMaxCars);
    const int g = m_nGridSlots;
    if (g == 0)
    {
        appPrint("Track script has no grid slot for the %d cars", cars);
        return 0;
    }
    const bool timeAttack = GetMapRaceType() == CarRaceContext::kMapTimeAttack;
    for (int i = 0; i < cars; ++i)
    {
        int slot;
        int rank;
        if (timeAttack)
        {
            slot = g - 1;
            rank = 1;
        }
        else if (i > 0)
        {
            slot = i - 1;
            rank = i;
        }
        else
        {
            // The player starts last.
            rank = cars;
            slot = g < cars ? g - 1 : cars - 1;
        }
        const uint32_t flags = i == 0 ? CCarBase::kFlagHuman : CCarBase::kFlagAI;
        if (!PlaceCarOnGridSlot(i, i, slot, rank, flags))
        {
            DeleteCars();
            return 0;
        }
    }
    m_nCarCount = cars;
    if (m_pGame)
        m_pGame->m_raceRecorder.SetCurrentRace(this);
    if (g_pMissionManager)
        g_pMissionManager->SetRaceContext(this);
    return 1;
}

int Scene::InitCarPhysicsMultiplayer()
{
    DeleteCars();
    m_nPlayerCar = 0;
    if (!m_pGame || m_nGridSlots == 0)
    {
        appPrint("Track script has no grid slot for the players");
        return 0;
    }
    const int local = m_pNetworkManager ? m_pNetworkManager->m_nLocalPlayer : 0;
    int count = 0;
    std::fill(std::begin(m_carOfPlayer), std::end(m_carOfPlayer), int8_t(-1));
    for (int s = 0; s < kCarSetupSlots && count < kMaxCars; ++s)
    {
        if (!m_pGame->m_carSetups[s].m_bInUse)
            continue;
        const int k = count;
        const bool mine = s == local;
        if (s < kMaxCars)
            m_carOfPlayer[s] = static_cast<int8_t>(k);
        if (mine)
            m_nPlayerCar = k;
        if (!PlaceCarOnGridSlot(k, s, k, k + 1, mine ? CCarBase::kFlagHuman : CCarBase::kFlagNetwork))
        {
            DeleteCars();
            return 0;
        }
        ++count;
    }
    if (count == 0)
    {
        appPrint("Multiplayer race without a player slot in use");
        return 0;
    }
    m_nCarCount = count;
    m_pGame->m_nOpponents = count - 1;
    m_pGame->m_raceRecorder.SetCurrentRace(this);
    if (g_pMissionManager)
        g_pMissionManager->SetRaceContext(this);
    return 1;
}

int Scene::InitCarPhysicsMission()
{
    DeleteCars();
    m_nPlayerCar = 0;
    if (!m_pGame || !g_pMissionManager || !m_pMap)
        return 0;
    MissionManager& mission = *g_pMissionManager;
    const int* ids = mission.m_waypointIds;
    WAYPOINT* rolling =
        m_resource.GetWaypoint(GetWaypointIndexFromID(ids[MissionManager::WAYPOINT_ROLLING_START]));
    WAYPOINT* start = m_resource.GetWaypoint(GetWaypointIndexFromID(ids[MissionManager::WAYPOINT_START]));
    WAYPOINT* target = m_resource.GetWaypoint(GetWaypointIndexFromID(ids[MissionManager::WAYPOINT_TARGET]));
    WAYPOINT* fourth = m_resource.GetWaypoint(GetWaypointIndexFromID(ids[MissionManager::WAYPOINT_FOURTH]));
    if (!start)
    {
        appPrint("Licence test start waypoint %d missing; the start-up point is used",
                 ids[MissionManager::WAYPOINT_START]);
        start = GetStartUpWaypoint();
        if (!start)
            return 0;
    }
    WAYPOINT* second = mission.m_bSamePoint || !target ? start : target;

    auto section = [&](const WAYPOINT* wp) { return wp ? GetWaypointRoadSection(*wp) : -1; };
    m_missionPoints[0] = RoadPosition(*start);
    m_missionPoints[1] = RoadPosition(*second);
    m_missionPoints[2] = fourth ? RoadPosition(*fourth) : Vector3d();
    mission.m_sections[MissionManager::WAYPOINT_ROLLING_START] = section(rolling);
    mission.m_sections[MissionManager::WAYPOINT_START] = section(start);
    mission.m_sections[MissionManager::WAYPOINT_TARGET] = section(second);
    mission.m_sections[MissionManager::WAYPOINT_FOURTH] = section(fourth);
    m_pGame->m_bTimeAttack = rolling ? 1 : 0;

    const WAYPOINT& playerStart = rolling ? *rolling : *start;
    const Vector3d playerPos = RoadPosition(playerStart);
    if (!PlaceCar(0, 0, playerPos, GetWaypointRoadSection(playerStart), 1, 0, CCarBase::kFlagHuman))
        return 0;
    const int opponents = std::clamp(m_pGame->m_nOpponents, 0, kMaxCars - 1);
    for (int k = 1; k <= opponents; ++k)
    {
        const int id = m_pGame->m_carSetups[k].m_nStartWaypoint;
        const WAYPOINT* wp = m_resource.GetWaypoint(GetWaypointIndexFromID(id));
        bool placed;
        if (wp)
        {
            placed = PlaceCar(k, k, RoadPosition(*wp), GetWaypointRoadSection(*wp), k, 0, CCarBase::kFlagAI);
        }
        else
        {
            appPrint("Licence test opponent %d: start waypoint %d missing, a grid slot is used", k, id);
            placed = PlaceCarOnGridSlot(k, k, k - 1, k, CCarBase::kFlagAI);
        }
        if (!placed)
        {
            appPrint("Licence test opponent %d cannot be placed", k);
            DeleteCars();
            return 0;
        }
    }
    m_nCarCount = opponents + 1;
    m_pGame->m_raceRecorder.SetCurrentRace(this);
    mission.SetRaceContext(this);
    return 1;
}
