// Construction and destruction of the scene, the pause and resume hooks, and
// the answers the scene gives as the race context of its cars, of the race
// recorder and of the licence tests.
#include "scene/Scene.h"

#include "Lib3D/LightOmni.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppShell.h"
#include "car/CMap.h"
#include "car/CWeatherManager.h"
#include "car/CarControlAI.h"
#include "car/CarControlHuman.h"
#include "car/CarControlNetwork.h"
#include "career/CGameSettings.h"
#include "career/MissionManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "network/NetworkManager.h"
#include "scene/CMiniMap.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLine.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <new>

// Sets up and tears down the race scene, and answers the questions its cars, the recorder and the
// licence tests ask about the race. The constructor takes the game and its network manager once;
// later answers go through those pointers and the scene's map, camera and car tables. Most getters
// have a fallback, because they can be called before the map is loaded or without a game. The
// destructor frees what the scene owns, then withdraws the scene from the recorder, the mission
// manager and the network manager, which outlive it.
Scene::Scene()
{
    m_pGame = g_pMainGameClass;
    m_nCarCount = m_pGame ? m_pGame->m_nOpponents + 1 : 1;
    m_nCarCount = std::clamp(m_nCarCount, 1, kMaxCars);
    m_pNetworkManager = m_pGame ? m_pGame->m_pNetworkManager : nullptr;
    std::fill(std::begin(m_waypointIndexById), std::end(m_waypointIndexById), int16_t(-1));
    std::fill(std::begin(m_carModelSetups), std::end(m_carModelSetups), -1);
    std::fill(std::begin(m_carOfPlayer), std::end(m_carOfPlayer), int8_t(-1));
    m_lightPos[0] = static_cast<float>(LightOmni::kDefaultLightX);
    m_lightPos[1] = static_cast<float>(LightOmni::kDefaultLightY);
    m_lightPos[2] = static_cast<float>(LightOmni::kDefaultLightZ);
    m_ghostMatrix.LoadIdentity();
    for (Matrix& m : m_carBodyMatrices)
        m.LoadIdentity();
    for (Matrix& m : m_carGroundMatrices)
        m.LoadIdentity();
    InitSpeedEffectStrips();
    if (m_pNetworkManager)
    {
        m_pNetworkManager->RegisterListener(this);
        m_pNetworkManager->RegisterInRaceMenuControl(this);
    }
}

// Teardown order matters: objects that refer to others go first, and the registrations are
// withdrawn last. Owned pointers are nulled as they are freed, so the null checks in the getters
// still hold during the remaining steps.
Scene::~Scene()
{
    FreeGhost();
    ReleaseLevel();
    if (g_pTexLib && m_nRankTextureIndex >= 0)
        g_pTexLib->FreeTextureIdx(m_nRankTextureIndex);
    m_nRankTextureIndex = -1;
    ReleaseReflectionTextures();
    // Iterating by reference lets the slot itself be nulled. Slot 0 holds a derived line, which
    // the virtual destructor of NavLine frees properly.
    for (NavLine*& line : m_racingLines)
    {
        delete line;
        line = nullptr;
    }
    delete m_pMiniMap;
    m_pMiniMap = nullptr;
    DeleteCars();
    // The map goes after the racing lines and the cars: a line keeps a pointer to it, and GetRoad
    // hands out a pointer into it.
    delete m_pMap;
    m_pMap = nullptr;
    // A recording still running is ended before the recorder loses its race context.
    if (m_pGame && m_pGame->m_raceRecorder.IsRecording())
        m_pGame->m_raceRecorder.EndRecordRace(true);
    if (m_pGame)
        m_pGame->m_raceRecorder.SetCurrentRace(nullptr);
    if (g_pMissionManager)
        g_pMissionManager->SetRaceContext(nullptr);
    if (m_pGame && m_pGame->m_pSoundManager)
        m_pGame->m_pSoundManager->FreeStaticGameplaySounds();
    // The scene withdraws only if it is still the registered one, so a listener that has since
    // taken its place stays registered.
    if (m_pNetworkManager && m_pNetworkManager->m_pListener == this)
        m_pNetworkManager->RegisterListener(nullptr);
    if (m_pNetworkManager && m_pNetworkManager->GetInRaceMenuControl() == this)
        m_pNetworkManager->RegisterInRaceMenuControl(nullptr);
}

void Scene::PrepareInterrupt()
{
    ForEachCarModel([](CarSceneObject& model) { model.UnbindObject(); });
}

void Scene::Resume()
{
    ForEachCarModel([](CarSceneObject& model) { model.BindObject(); });
    ReplayRMVerts();
}

bool Scene::IsServer() const
{
    return m_pNetworkManager && m_pNetworkManager->IsServer();
}

// --- CarRaceContext ---

const RoadStruct* Scene::GetRoad() const
{
    // Points into the map object, so the result is valid only as long as the map is.
    return m_pMap ? &m_pMap->m_road : nullptr;
}

int Scene::GetMapRaceType() const
{
    return m_pMap ? m_pMap->m_nRaceType : GetGameMode();
}

int Scene::GetGameMode() const
{
    return m_pGame ? m_pGame->m_nGameMode : 0;
}

bool Scene::IsMissionRace() const
{
    return m_pGame && m_pGame->m_bMissionRace;
}

int Scene::GetMissionEndSection() const
{
    if (!g_pMissionManager)
        return 0;
    const int target = g_pMissionManager->m_sections[MissionManager::WAYPOINT_TARGET];
    // A negative target becomes 0, so callers cannot tell a missing target from section 0.
    return target >= 0 ? target : 0;
}

bool Scene::IsRollingStart() const
{
    return m_pGame && m_pGame->m_bTimeAttack;
}

int Scene::GetFrameTime() const
{
    // Without a game, 16 ms matches the 60 frames per second that GetFPS reports (1000 / 60,
    // rounded down).
    return m_pGame ? m_pGame->m_nFrameTime : 16;
}

int Scene::GetFPS() const
{
    return m_pGame ? m_pGame->m_nFPS : 60;
}

int Scene::GetThrottleMode() const
{
    return CSingleton<CGameSettings>::GetInstance()->m_nThrottleMode;
}

int Scene::GetStabilityAid() const
{
    return CSingleton<CGameSettings>::GetInstance()->m_nESP;
}

int Scene::GetReplayPhase() const
{
    if (!m_pGame)
        return 0;
    return std::clamp(m_pGame->m_raceRecorder.m_nPlaybackTime, 0, RaceRecorder::kFrameTime);
}

CCarBase* Scene::GetCar(int index) const
{
    // Bounded by both the car count and the array size, since m_nCarCount is a public field that
    // other code can change.
    return index >= 0 && index < std::min(m_nCarCount, kMaxCars) ? m_cars[index] : nullptr;
}

const CCarBase* Scene::GetCarByDistanceOrder(int order) const
{
    if (order < 0 || order >= std::min(m_nCarCount, kMaxCars))
        return nullptr;
    // The table entry is checked as well as the order, because it is used as an index into m_cars.
    const int car = m_distanceOrderToCar[order];
    return car >= 0 && car < kMaxCars ? m_cars[car] : nullptr;
}

const NavLine* Scene::GetRacingLine(int line) const
{
    return line >= 0 && line < kRacingLines ? m_racingLines[line] : nullptr;
}

int Scene::GetWeather() const
{
    return m_pWeather ? m_pWeather->GetWeatherType() : Weather();
}

int Scene::GetRaceLaps() const
{
    // The loaded map's lap count takes precedence; the game's setting serves until there is a map.
    return m_pMap ? m_pMap->m_nLaps : (m_pGame ? m_pGame->m_nLaps : 0);
}

float Scene::GetDistanceToLeader(const CCarBase& car) const
{
    return car.m_fLeaderGap;
}

void Scene::SetTiltRoll(float roll)
{
    if (m_pCamera)
        m_pCamera->m_fTiltRoll = roll;
}

CarControlBase* Scene::CreateCarControl(CarControlKind kind, CCar* car)
{
    // The hook replaces every kind of driver, and a null it returns is passed on as it is.
    if (m_makeCarControl)
        return m_makeCarControl(kind, car);
    switch (kind)
    {
    case CarControlKind::Human:
        return new (std::nothrow) CarControlHuman(car);
    case CarControlKind::Network:
        return new (std::nothrow) CarControlNetwork(car);
    case CarControlKind::AI:
        return new (std::nothrow) CarControlAI(car);
    }
    return nullptr;
}

// --- RecorderRaceContext ---

CCar* Scene::GetRecordedCar(int i)
{
    // Tests against the array size rather than the car count, so unlike GetCar it also reaches
    // slots past the count; an empty slot gives null.
    return i >= 0 && i < kMaxCars ? m_cars[i] : nullptr;
}

int Scene::GetNextSectionIndex(int section) const
{
    // Without a map the section comes back unchanged, so a caller stepping along the road stays
    // where it is.
    return m_pMap ? m_pMap->m_road.GetNextSectionIndex(section, 1) : section;
}

int Scene::GetPrevSectionIndex(int section) const
{
    return m_pMap ? m_pMap->m_road.GetPrevSectionIndex(section, 1) : section;
}

void Scene::SetReplayCameraClock(int ms)
{
    if (m_pCamera)
        m_pCamera->m_nIntroClock = ms;
}

// --- MissionRaceContext ---

int Scene::GetPlayerRank() const
{
    const CCar* player = GetPlayerCar();
    return player ? player->m_nRank : 0;
}
