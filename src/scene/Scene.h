// The race in progress: one instance per race, created by the race loading
// sequence and kept in Game::m_pScene until the next race load or the return to
// the menus. These are the fields that other subsystems read, and the track
// script with the tables the scene derives from it (SceneScripts.cpp).
#pragma once

#include "car/CarRaceContext.h"
#include "scene/CGameResource.h"
#include "scene/SceneScriptTables.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCar;
class CMap;
class CMiniMap;
class Game;
class NavLine;
class NetworkManager;
class SceneScriptTargets;

class Scene
{
  public:
    static constexpr int kMaxCars = 12;
    static constexpr int kRacingLines = 4;

    // Waypoint types of the track script.
    static constexpr int kWaypointGrid = 0;         // standing-start grid slot (fallback of a rolling start)
    static constexpr int kWaypointStartUp = 1;      // holds the start-up script
    static constexpr int kWaypointCheckPoint = 2;
    static constexpr int kWaypointReflection = 4;   // car reflection zone
    static constexpr int kWaypointCameraSwitch = 6;
    static constexpr int kWaypointJump = 7;
    static constexpr int kWaypointCurveLabel = 8;   // curve-speed label position
    static constexpr int kWaypointRollingGrid = 9;  // rolling-start grid slot

    // Limits of the derived tables.
    static constexpr int kMaxWaypoints = 255;       // the pointer list's count is one byte
    static constexpr int kWaypointIds = 512;
    static constexpr int kMaxGridSlots = 12;
    static constexpr int kMaxCheckPoints = 8;       // the start line and 7 checkpoints
    static constexpr int kMaxReflectionSets = 20;
    static constexpr int kDefaultReflectionTextures[ReflectionSet::kTextures] = {20805, 20701, 20700};

    // Checkpoint state the HUD reads.
    static constexpr int kCheckPointIdle = 0;
    static constexpr int kCheckPointPassed = 1;
    static constexpr int kCheckPointApproaching = 3;

    static constexpr int kViewFixed = 7;            // the view of a camera switch with a camera waypoint
    static constexpr int kRandomViews = 6;          // view 0 of a switch picks 1..6

    Scene();
    // Frees what the scene owns: cars, collision map, minimap, racing lines and
    // the texture references its script tables took.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Before the application is paused: unbinds the GPU objects of the car
    // models (none exist yet).
    void PrepareInterrupt();
    // After the GL context is rebuilt: replays the render-mesh upload list.
    void Resume();
    // Stops the sounds of every car that makes sound (the local human cars).
    void MuteAllCarSounds();

    // --- track script (SceneScripts.cpp) ---
    // Loads the layout's track script (g_pTrackManager), finds the start-up
    // script, builds the waypoint tables, sets the default reflection textures
    // and runs the start-up script: 0; -1 when the resource does not load; -2
    // (failed check) without a start-up waypoint.
    int LoadSceneScripts(int track, int variant);
    // Index of the first type-1 waypoint with a script (its script index is
    // kept); -1 when none.
    int FindStartUpScript();
    // Pointer list (at most 255), id table, grid slots (type 9 for a rolling
    // start, else type 0; type 0 when no type 9 exists; at most 12) and the
    // counts of camera-switch and jump waypoints.
    void InitWaypoints();
    // Index of the first waypoint with that id by linear search, -1 when none.
    int GetWaypointIndexFromID(int id);
    // Whether (x, y) (track frame) lies inside the waypoint's circle or
    // rectangle; the waypoint's coordinates and sizes are truncated to
    // integers, a circle compares with its exact radius. False for no area.
    static bool IsInsideWaypointArea(int x, int y, const WAYPOINT* wp);
    // Runs the commands of one script by its index (-1 and indices outside the
    // scripts are a failed check). Commands with too few parameters, opcode
    // 300 with a waypoint number outside the waypoints and unknown opcodes are
    // reported and skipped.
    void RunScript(int script);
    // With weather not 0, each bad-weather value that is not -1 (sky model,
    // the three reflection texture ids) replaces the normal one.
    void UpdateScriptsOnWeather(int weather);
    // Checkpoints and split times; they need the collision map.
    void InitCheckPoints();
    void ResetCheckPoints();
    void UpdateCheckPoints(bool lapDone);
    // Reflection zones from the type-4 waypoints (zones with fewer than three
    // values are reported and skipped); every frame each car model gets its
    // zone's textures through the script targets.
    void InitCarReflectionSet();
    void UpdateCarReflectionSet();
    void InitCameraSwitch();
    void SetCameraSwitch(int k);
    void UpdateCameraSwitch(bool force);
    // Jumps from the type-7 waypoints (one without a strength is reported and
    // skipped): the section before the waypoint's, and the strength.
    void InitJumps();
    void CheckPlayerCarInTunnel();

    // Road section of a waypoint's position (road frame (-x, z, y)); 0 without
    // a collision map.
    int GetWaypointRoadSection(const WAYPOINT& wp) const;
    // Racing line number of grid slot k, from its first list, clamped to 0..3
    // (0 for a slot without one).
    int GetGridSlotRacingLine(int k) const;
    WAYPOINT* GetStartUpWaypoint();
    // The jump list, count 0 when none (the cars read it through their race context).
    const CarJump* GetJumps(int& count) const;
    // The local player's car, null when the index is outside the cars.
    CCar* GetPlayerCar() const;

    int m_nPlayerCar = 0;                        // index in m_cars of the local player's car
    int m_nPlayerRank = 0;                       // rank of the player's car, 1..12; 0 before ranking
    int m_nCarCount = 0;                         // cars in the race: Game::m_nOpponents + 1 at construction
    CCar* m_cars[kMaxCars] = {};                 // owned; empty slots null
    int m_nRaceState = 0;                        // 0 intro .. 13 replay
    int m_nStateTimer = 0;                       // ms left in (or spent in) the current race state
    int m_rankToCar[kMaxCars] = {};              // car index by rank, entry 0 is rank 1
    NetworkManager* m_pNetworkManager = nullptr; // Game::m_pNetworkManager at construction; not owned
    int m_nFollowedCar = 0;                      // car the spectator and replay cameras follow
    int m_nPausingPlayer = -1;                   // player who paused a multiplayer race, -1 none
    CMap* m_pMap = nullptr;                      // owned collision map; null before the level loads
    CMiniMap* m_pMiniMap = nullptr;              // owned
    NavLine* m_racingLines[kRacingLines] = {};   // owned; line 0 is a NavLineGraphic
    CGameResource m_resource;                    // the track script

    // --- track-script state ---
    SceneScriptTargets* m_pScriptTargets = nullptr; // not owned; null: views and textures are only recorded
    std::vector<WAYPOINT*> m_waypointList;          // file order, at most 255; into m_resource
    uint8_t m_nWaypoints = 0;
    int16_t m_waypointIndexById[kWaypointIds];      // -1 where no waypoint has the id
    WAYPOINT* m_gridSlots[kMaxGridSlots] = {};
    uint8_t m_nGridSlots = 0;
    int m_nStartUpWaypoint = -1;                    // index, -1 none
    int m_nStartUpScript = -1;                      // script index of the start-up waypoint
    int m_checkPoints[kMaxCheckPoints] = {};        // road sections, ascending; entry 0 the start line
    int m_nCheckPoints = 0;
    int m_nNextCheckPoint = 0;                      // the player's next checkpoint
    int m_nCheckPointState = kCheckPointIdle;
    uint8_t m_checkPointArmed[kMaxCars][kMaxCheckPoints] = {};
    ReflectionSet m_reflectionSets[kMaxReflectionSets];
    int m_nReflectionSets = 0;
    int m_reflectionTextureIds[ReflectionSet::kTextures] = {
        kDefaultReflectionTextures[0], kDefaultReflectionTextures[1], kDefaultReflectionTextures[2]};
    int m_badWeatherReflectionTextureIds[ReflectionSet::kTextures] = {-1, -1, -1};
    std::vector<CameraSwitch> m_cameraSwitches;     // ascending by section
    int m_nCameraSwitchWaypoints = 0;               // type-6 waypoints counted by InitWaypoints
    std::vector<CarJump> m_jumps;
    int m_nJumpWaypoints = 0;                       // type-7 waypoints counted by InitWaypoints
    int m_nCameraWaypoint = -1;                     // index of the current camera waypoint, -1 none
    int m_nLastSwitchSection = -1;                  // section of the last camera switch taken, -1 none
    int m_nRequestedPreviewRecord = -1;             // camera waypoint index (script), then switch record; -1 none
    uint8_t m_bIntroReplay = 0;
    int m_nSkyModel = -1;                           // object id, -1 none
    int m_nBadWeatherSkyModel = -1;
    // Fog colours (r, g, b): base, rain, snow; the script sets the first two.
    uint8_t m_fogColors[3][3] = {{200, 200, 200}, {80, 80, 80}, {220, 220, 220}};
    // The weather-dependent buffer that opcodes 520 and 521 release; nothing of
    // the scene allocates it yet.
    std::unique_ptr<uint8_t[]> m_pWeatherBuffer;
    std::vector<WAYPOINT*> m_tunnelAreas;           // no waypoint type fills it; the flag then stays clear
    uint8_t m_bInTunnel = 0;

  private:
    bool IsReplayPlaying() const;
    int Weather() const;
    // Takes one texture reference for an id (texture library index kept in
    // m_reflectionTextures); nothing for an absent id.
    void HoldReflectionTexture(int id);
    void ReleaseReflectionTextures();

    Game* m_pGame = nullptr; // not owned
    std::vector<int> m_reflectionTextures; // texture library indices the zones hold
};
