// The race in progress: one instance per race, created by the race loading
// sequence and kept in Game::m_pScene until the next race load or the return to
// the menus. It loads the track (track script, level file, collision map,
// racing lines, minimap), places the cars on the starting grid and directs the
// race from the intro to the end menu. It is the race context of its cars, of
// the race recorder and of the licence tests, and the network listener of a
// multiplayer race.
//
// Sources: Scene.cpp (construction, contexts), SceneLoad.cpp (level file and
// loading), SceneGrid.cpp (opponent cars, starting grid), SceneUpdate.cpp
// (race state machine), SceneCars.cpp (car step, ranks, gaps), SceneGhost.cpp
// (time-attack ghost), SceneNetwork.cpp (in-race messages), SceneScripts.cpp
// (track script), SceneCamera.cpp (race camera, fixed camera, track preview),
// SceneRender.cpp (the frame, the car display matrices, the speed effect and
// the ideal line), SceneHud.cpp (the in-scene HUD).
#pragma once

#include "Lib3D/CGameCamera.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/Quat.h"
#include "Lib3D/Vector3d.h"
#include "car/CCar.h"
#include "car/CarRaceContext.h"
#include "career/MissionRaceContext.h"
#include "career/RecorderRaceContext.h"
#include "network/InRaceMenuControl.h"
#include "network/NetCarControl.h"
#include "network/NetworkListener.h"
#include "scene/CGameResource.h"
#include "scene/SceneCameraRace.h"
#include "scene/SceneScriptTables.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseFile;
class CCar;
class CarSceneObject;
class CMap;
class CMiniMap;
class CTrail;
class CWeatherManager;
class Game;
class Light;
class MenuFX;
class NavLine;
class NetworkManager;
class Packet;
struct NetCarInput;
struct NetCarState;
class SceneObject;
class SceneScriptTargets;
class Sprite;
class StaticRenderGroup;
class StaticRenderObject;
class StaticSceneObject;
class Texture;
namespace gameswf
{
class character;
}

// a + (b - a) x f, snapping to b within 0.0002 of it; a when a equals b.
float InterpolateTo(float a, float b, float f);
// Replaces the accented capital and small A, E, I, O, U of a UTF-16 text by
// the plain letters, in place; the text's length.
int RemoveAccentedLetters(unsigned short* text);

class Scene : public CarRaceContext,
              public RecorderRaceContext,
              public MissionRaceContext,
              public NetworkListener,
              public InRaceMenuControl
{
public:
    static constexpr int kMaxCars = 12;
    static constexpr int kRacingLines = 4;

    // Race states (m_nRaceState).
    static constexpr int kStateIntro = 0;       // starting-grid panel and track preview
    static constexpr int kStateIntroFlight = 1; // intro camera flight along the grid
    static constexpr int kStateLatency = 2;     // latency measurement (multiplayer)
    static constexpr int kStateCountdown = 3;   // 3, 4, 5: countdown steps of 1000 ms
    static constexpr int kStateGo = 6;          // 1000 ms in which the cars already drive
    static constexpr int kStateRollingStart = 7;
    static constexpr int kStateRacing = 8;
    static constexpr int kStatePlayerDone = 9; // the local player finished or is out
    static constexpr int kStateWaitResults = 10;
    static constexpr int kStateCounted = 11; // the race is counted, the end handed over
    static constexpr int kStateEndMenu = 12; // end menu shown, the cars keep driving
    static constexpr int kStateReplay = 13;
    static constexpr int kStepTime = 1000; // ms of a countdown step and of "go"

    // Results of the loading operations.
    static constexpr int kLoadOk = 0;
    static constexpr int kErrorLevel = -1;       // no level file, unknown version, no objects, a bad table
    static constexpr int kErrorObjectArray = -2; // the object array cannot be allocated
    static constexpr int kErrorObject = -3;      // an object record cannot be built (or is malformed)
    static constexpr int kErrorPhysics = -4;     // the collision map does not load or no car can be placed
    static constexpr int kErrorLights =
        -5;                                // a light cannot be allocated, has an unknown type or is cut short
    static constexpr int kErrorModel = -7; // the sky or a car model does not load
    static constexpr int kErrorRacingLine = -9;

    // Level file.
    static constexpr int kLevelVersionMin = 1;
    static constexpr int kLevelVersionMax = 5;
    static constexpr int kMaxLODAlternatives = 3;
    static constexpr int kLODLevels = 3; // far-clip distances by detail level 0 (nearest) .. 2

    // Waypoint types of the track script.
    static constexpr int kWaypointGrid = 0;    // standing-start grid slot (fallback of a rolling start)
    static constexpr int kWaypointStartUp = 1; // holds the start-up script
    static constexpr int kWaypointCheckPoint = 2;
    static constexpr int kWaypointReflection = 4; // car reflection zone
    static constexpr int kWaypointCameraSwitch = 6;
    static constexpr int kWaypointJump = 7;
    static constexpr int kWaypointCurveLabel = 8;  // curve-speed label position
    static constexpr int kWaypointRollingGrid = 9; // rolling-start grid slot

    // Limits of the derived tables.
    static constexpr int kMaxWaypoints = 255; // the pointer list's count is one byte
    static constexpr int kWaypointIds = 512;
    static constexpr int kMaxGridSlots = 12;
    static constexpr int kMaxCheckPoints = 8; // the start line and 7 checkpoints
    static constexpr int kMaxReflectionSets = 20;
    static constexpr int kDefaultReflectionTextures[ReflectionSet::kTextures] = {20805, 20701, 20700};

    // Checkpoint state the HUD reads.
    static constexpr int kCheckPointIdle = 0;
    static constexpr int kCheckPointPassed = 1;
    static constexpr int kCheckPointApproaching = 3;

    static constexpr int kViewFixed = 7;   // the view of a camera switch with a camera waypoint
    static constexpr int kRandomViews = 6; // view 0 of a switch picks 1..6

    // Multiplayer.
    static constexpr int kLatencySamples = 10; // ping exchanges of a player's latency measurement
    // In-race message types (the first byte of each).
    static constexpr int kMsgRaceLoaded = 12;
    static constexpr int kMsgControls = 14;
    static constexpr int kMsgResumeControls = 15;
    static constexpr int kMsgSkipIntro = 16;
    static constexpr int kMsgPing = 17;
    static constexpr int kMsgStartDelays = 18;
    static constexpr int kMsgCarState = 19;
    static constexpr int kMsgCarInput = 20;
    static constexpr int kMsgPause = 21;
    static constexpr int kMsgResume = 22;
    static constexpr int kMsgResults = 23;
    static constexpr int kMsgResultsRequest = 24;
    static constexpr int kMsgFinished = 25;
    static constexpr int kMsgQuit = 26;
    static constexpr int kStateSendPeriod = 500; // ms
    static constexpr int kInputSendPeriod = 100; // ms

    // Time-attack ghost.
    static constexpr int kGhostSamples = 10800;

    // A player's round-trip measurement of the start hand-shake.
    struct LatencyRecord
    {
        int m_samples[kLatencySamples] = {}; // ms; the sample under measurement gathers frame times
        int m_nLatency = 0;                  // trimmed mean, ms
        int m_nPingCounter = -1;             // -1 idle, 1..10 the sample under measurement, 0 done
        uint8_t m_bLoaded = 0;               // the player has loaded the race
        uint8_t m_bControlReceived = 0;      // its control record has arrived
    };

    // A time-attack recording or the ghost played from it: parallel arrays of
    // kGhostSamples entries (Alloc, zero-filled), null while not allocated.
    struct GhostTrack
    {
        int* m_pTimes = nullptr;       // ms of lap time
        float* m_pPositions = nullptr; // x, y, z per sample (cm, track frame)
        Quat* m_pRotations = nullptr;
    };

    // The game (g_pMainGameClass) and its network manager are taken now; the
    // scene registers itself as the network listener of a multiplayer race.
    Scene();
    // Frees everything the scene owns and unregisters it as network listener.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // At the first resume after a pause (the context is gone): every car
    // model and the ghost give up their GL objects without deleting them.
    void PrepareInterrupt();
    // After the GL context is rebuilt: the car models and the ghost make their
    // GL objects and paint again, then the render-mesh upload list is replayed.
    void Resume();

    // --- loading (SceneLoad.cpp) ---
    // Loads the level of the track layout and builds the race: collision map,
    // cars, minimap, objects, lights, racing lines, sky, car models, cockpit,
    // markers, the script's tables, the start values of the race director.
    // 0, or the first failure's code (nothing is undone; the owner frees the
    // scene). The track script must be loaded first (LoadSceneScripts).
    int LoadScene(int track, int variant, int weather);
    // Collision map (with the race type and laps of the Game), cars on the
    // starting grid, minimap. 0, or kErrorPhysics when the map does not load
    // or the cars cannot be placed.
    int LoadPhysicsMap(int track, int variant);
    // The level file's magic and version (fields 1 and 2): a file without
    // "RDVER" is version 1 and is read again from where it started. 0, or
    // kErrorLevel for a version outside 1..5 or a file cut short.
    int ReadLevelVersion(BaseFile* file);
    // Fields 3 to 12 of a level file of m_nLevelVersion at the file's position:
    // objects with their tree, lights, racing lines (the collision map must
    // exist), minimap extent, level-of-detail table, sky, every object loaded,
    // the car models, the static render group. 0 or a failure code.
    int LoadSceneFromFile(int track, BaseFile* file);
    // Fields 7 to 9: the light count, types and records. 0; -1 or -2 when the
    // light array or the type bytes cannot be allocated; kErrorLights for an
    // unknown type or a record cut short. The lights read so far stay.
    int loadLights(BaseFile* file);

    // --- starting grid and opponents (SceneGrid.cpp) ---
    // Picks the car and the paint of every opponent slot still unset (single
    // player, before the scene loads).
    void InitCarModels();
    // The cars of a normal, multiplayer or licence-test race, made afresh. 1,
    // or 0 (logged, no car made) when the track script has no grid slot and a
    // car needs one, or the set-up slots are not enough for the cars.
    int InitCarPhysics();
    int InitCarPhysicsMultiplayer();
    int InitCarPhysicsMission();
    // Deletes the cars of every slot.
    void DeleteCars();
    // Car k gets its model (and the model's body extents), its physics set
    // up again, its wheels, lanes and road surface for the weather wet (0
    // dry): the load's last step for every car, and the restart's.
    void PrepareCarForRace(int k, int wet);
    // The director's counters and timers at their start values (race state
    // 0, intro not done unless the race starts rolling, no grid display).
    void StartDirector();

    // --- race director (SceneUpdate.cpp) ---
    // One frame of dt ms (1..1000); with active false only the camera, the
    // replay camera and the particles advance.
    void Update(int dt, bool active);
    void UpdateStateStart(int dt);
    void UpdateStateRacing(int dt);
    void UpdateStateEnd(int dt);
    void UpdateStateReplay(int dt);
    // Enters the replay: cars from the oldest recorded frame, state 13.
    void StartReplay() override;
    void InitCarForReplay();
    // Ranks the cars, remembers firstRank and the clock, and fills the HUD's
    // starting-grid panel from rank firstRank + 1 on (SceneHud.cpp).
    void ShowStartingGrid(int firstRank);
    // Stops the sounds of every car that makes sound (the local human cars).
    void MuteAllCarSounds();
    void ResetCarsDrivingAids();

    // --- cars, ranks and gaps (SceneCars.cpp) ---
    // Drafting, the vehicle steps, car-to-car collisions, then the finish,
    // knockout and road-rage rules, the gaps, the state change when the
    // player is done, and the body-tilt dials.
    void UpdateCars(int dt);
    // The finish, knockout and road-rage rules of the car step, in car order.
    void UpdateFinishAndElimination();
    // Ranks (finished by time, racing by progress, out of the race by the time
    // they went out) and the distance order; rewrites m_rankToCar.
    void ComputeRanks();
    // Each car's distance to the leader (m) along the road, by rank.
    void ComputeCarDistances();
    // Each other car's distance to the player (cm) along the road.
    void ComputeCarPlayerDistances();
    // Straight-line distance (cm) from the player's car to the nearest other
    // car, at most 2000 (2000 without another car).
    float GetClosestCarToPlayerDistance();
    // The player car's advised speed (km/h): the target speed of racing line
    // 0 at the player's place on it (section + fraction - 1), in states 6..8
    // once the line has segments; -1 otherwise (the brake assist then rests).
    void UpdateAdvisedSpeed();
    // Ground height (cm) at a road-frame point.
    float CalculateHeightFromPosOnCollMap(Vector3d pos);
    // (0, a, 0): a the angle from (1, 0) to the road direction at the point.
    Vector3d CalculateRotFromPosOnCollMap(Vector3d pos);

    // --- time-attack ghost (SceneGhost.cpp) ---
    // Allocates the recording and the ghost (zero-filled, ghost lap time
    // INT_MAX, counts 0); false (logged) when the memory is not there.
    bool InitGhost();
    void FreeGhost();
    // The ghost's matrix between samples index and index + 1 at t in 0..1
    // (quaternion blended componentwise and normalised, position linearly).
    void InterpolateGhostCar(int index, float t);
    // Playback for the player's current lap time (from the player's second lap
    // on): the sample pair holding it, or the last sample once the lap time
    // reaches the ghost's.
    void UpdateGhostPlayback();

    // --- multiplayer: the in-race messages (SceneNetwork.cpp) ---
    // The received game message of a multiplayer race (the frame frees it).
    // Malformed messages, and on a local-network host messages about another
    // player than their sender, are dropped.
    void HandlePacket(Packet* packet) override;
    // Every racing update in the manager's connected states: the local car's
    // state every 500 ms and its input every 100 ms or when the pad's key
    // masks change, both unreliable.
    void UpdateNetworkPlayerCar(int dt);
    // Adds dt to the sample of the current ping exchange (the exchanges left
    // - 1) of every player with exchanges left.
    void UpdateNetwork(int dt);
    // The local player's control record from the settings and the Game's
    // SAB and SA switches.
    void BuildCarControl(NetCarControl* control);
    // The remote car's network controller takes the modes, switches and aids
    // (never the local car's): false for the local or a missing car, a car
    // without a network controller, or modes it refuses.
    bool HandleCarControl(NetCarControl* control, int index);
    void BuildCarState(NetCarState* state, int index);
    // The remote car converges on the state over 500 ms: false for the local
    // or a missing car, or a state the car refuses (not finite, off the map).
    bool HandleCarState(NetCarState* state, int index);
    void BuildCarInput(NetCarInput* input, int index);
    // The remote car's controller takes the input and the car the steering
    // value: false for the local or a missing car or a value not finite.
    bool HandleCarInput(NetCarInput* input, int index);
    void OnUserConnect(int player) override;
    // While the scene loads the player is put on the deferred list (handed
    // back, newest first, at the end of the load); otherwise the player's
    // car is marked out, its set-up released and, on the phone that now
    // leads, a pause the player had made is taken over.
    void OnUserDisconnect(int player) override;
    // Code 7 is ignored; otherwise the code is kept and the race is ended by
    // the network (the next update shows the notice).
    void OnNetworkError(int code) override;
    // The host's pause timer ran out while another player held the race
    // paused: this phone takes the pause menu's controls.
    void ServerTakeIGMControl() override;
    // Mean of the samples within one standard deviation of their plain mean
    // (the plain mean when none lies within it).
    static int TrimmedLatency(const int (&samples)[kLatencySamples]);

    // --- CarRaceContext ---
    const RoadStruct* GetRoad() const override;
    int GetRaceState() const override { return m_nRaceState; }
    int GetMapRaceType() const override;
    int GetGameMode() const override;
    bool IsMissionRace() const override;
    int GetMissionEndSection() const override;
    bool IsRollingStart() const override;
    int GetFrameTime() const override;
    int GetFPS() const override;
    int GetThrottleMode() const override;
    int GetStabilityAid() const override;
    void OnTimeAttackLap(bool newBestLap) override;
    // The race recorder's playback time within its 250 ms interval, 0..250.
    int GetReplayPhase() const override;
    int GetCarCount() const override { return m_nCarCount; }
    CCarBase* GetCar(int index) const override;
    const CCarBase* GetCarByDistanceOrder(int order) const override;
    const NavLine* GetRacingLine(int line) const override;
    // The weather manager's type; the race set-up's weather before it exists.
    int GetWeather() const override;
    int GetRaceLaps() const override;
    // CCarBase::m_fLeaderGap, m (the director's gaps).
    float GetDistanceToLeader(const CCarBase& car) const override;
    float GetTiltRoll() const override { return m_pCamera ? m_pCamera->m_fTiltRoll : 0.f; }
    void SetTiltRoll(float roll) override;
    // The game's drivers: the AI driver, the local player's input (human),
    // a remote player's received input (network); m_makeCarControl instead
    // when a test set it. Null when the memory is not there.
    CarControlBase* CreateCarControl(CarControlKind kind, CCar* car) override;

    // --- RecorderRaceContext ---
    int GetRecordedCarCount() const override { return m_nCarCount; }
    CCar* GetRecordedCar(int i) override;
    int GetNextSectionIndex(int section) const override;
    int GetPrevSectionIndex(int section) const override;
    // The race camera's intro clock (CGameCamera::m_nIntroClock).
    void SetReplayCameraClock(int ms) override;

    // --- MissionRaceContext ---
    CCar* GetMissionCar() override { return GetPlayerCar(); }
    // The player car's rank 1..12; 0 without a player car.
    int GetPlayerRank() const override;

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
    void UpdateCheckPoints(bool lapDone) override;
    // Reflection zones from the type-4 waypoints (zones with fewer than three
    // values are reported and skipped); every frame each car model gets its
    // zone's textures (CarSceneObject::SetCarReflectionTextureID).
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
    // Road-frame position (-x, z, y) of a waypoint.
    static Vector3d RoadPosition(const WAYPOINT& wp);
    // Racing line number of grid slot k, from its first list, clamped to 0..3
    // (0 for a slot without one).
    int GetGridSlotRacingLine(int k) const;
    WAYPOINT* GetStartUpWaypoint();
    // The jump list, count 0 when none (the cars read it through their race context).
    const CarJump* GetJumps(int& count) const override;
    // The local player's car, null when the index is outside the cars.
    CCar* GetPlayerCar() const override;

    int m_nPlayerCar = 0;                        // index in m_cars of the local player's car
    int m_nPlayerRank = 0;                       // rank of the player's car, 1..12; 0 before ranking
    int m_nCarCount = 0;                         // cars in the race: Game::m_nOpponents + 1 at construction
    CCar* m_cars[kMaxCars] = {};                 // owned; empty slots null
    CarSceneObject* m_carModels[kMaxCars] = {};  // owned: the model of each car, same index; null none
    CarSceneObject* m_pGhostModel = nullptr;     // owned: the time-attack ghost's model; null none
    int m_nRaceState = kStateIntro;              // 0 intro .. 13 replay
    int m_nStateTimer = 0;                       // ms left in (or spent in) the current race state
    int m_rankToCar[kMaxCars] = {};              // car index by rank, entry 0 is rank 1
    NetworkManager* m_pNetworkManager = nullptr; // Game::m_pNetworkManager at construction; not owned
    uint8_t m_bNetworkError = 0;                 // the race was ended by the network (OnNetworkError)
    int m_nFollowedCar = 0;                      // car the spectator and replay cameras follow
    int m_nPausingPlayer = -1;                   // player who paused a multiplayer race, -1 none
    CMap* m_pMap = nullptr;                      // owned collision map; null before the level loads
    CMiniMap* m_pMiniMap = nullptr;              // owned
    NavLine* m_racingLines[kRacingLines] = {};   // owned; line 0 is a NavLineGraphic
    ParticleManager m_particles;                 // particle effects of the race, stepped every 100 ms
    CGameResource m_resource;                    // the track script

    // Tests only: when set, CreateCarControl asks it for every controller (a
    // scripted driver) in place of the game's drivers. Empty in the game.
    std::function<CarControlBase*(CarControlKind, CCar*)> m_makeCarControl;
    // Owned; made at load from the race set-up's weather (Init(500, 75, 0, 3),
    // SetWeatherType), updated each active frame with the player's speed,
    // freed with the scene. Null before the load or when it cannot be made.
    CWeatherManager* m_pWeather = nullptr;

    // --- level ---
    int16_t m_nLevelVersion = 0;                // 1..5 once read
    uint8_t m_nTrackKind = 0;                   // kinds 2 and 3 carry the level-of-detail table
    StaticSceneObject* m_pRootObject = nullptr; // owned; model -1, parent of the top objects
    StaticSceneObject** m_pObjects = nullptr;   // owned array (Alloc) of m_nObjects owned objects
    int m_nObjects = 0;
    StaticRenderGroup* m_pStaticRenderGroup = nullptr; // owned; over every object
    Light** m_pLights = nullptr;      // owned array (Alloc) of m_nLights owned lights; none null once loaded
    uint8_t* m_pLightTypes = nullptr; // owned (Alloc), m_nLights bytes
    int m_nLights = 0;
    float m_lightPos[3] = {};                // track frame (cm): the first light's, or the default (constructor)
    float m_fLightAngle = 0.f;               // rad from (1, 0) to the light's (x, y), for the car models
    StaticSceneObject* m_pSky = nullptr;     // owned; null without a sky model
    StaticSceneObject* m_pCockpit = nullptr; // owned; null without a cockpit object
    Sprite* m_pInteriorSprite = nullptr;     // owned; null when the car has none
    // x, y, w, h in the 480 x 320 units of the interior sprite (default -15,
    // -15, 480 + 30, 320 + 30); the drawing scales it to the screen.
    int m_interiorRect[4] = {-15, -15, 480 + 30, 320 + 30};
    static constexpr int kMissionMarkers = 3;
    StaticSceneObject* m_markers[kMissionMarkers] = {}; // owned licence-test markers; null none
    Vector3d m_missionPoints[kMissionMarkers];          // road frame (cm): start, second, third point
    // cm^2 by detail level: 0 the detail-0 limit, 1 the detail-1 limit, 2 the
    // far limit; set at load, then by each frame's fog.
    float m_lodFarClipSq[kLODLevels] = {};
    int m_nLoadTime = 0;                                // ms clock at the end of the level load
    int m_carModelSetups[kMaxCars];                     // set-up slot of car k's model, -1 none
    CTrail* m_pIdealLineTrail = nullptr; // taken from trail pool 1; given back by the destructor
    int m_nIdealLineSegment = 0;         // racing line 0's segment at the player (the next search's hint)
    int m_nIdealLineSample = -1;         // its sample there, 0..19; -1 while the player's place is unknown

    // --- race director ---
    int m_nGridViewStartRank = -1;      // first rank of the grid panel, -1 before the first display
    unsigned m_nGridViewTime = 0;       // ms clock of the last grid display
    uint8_t m_bIntroContinue = 0;       // the player touched continue (or the start message came)
    int m_nStartSound = -1;             // engine noise of the countdown, -1 none
    float m_fClosestCarDistance = -1.f; // cm, -1 until measured
    int m_nParticleTimer = 0;           // ms towards the next particle step
    int m_nGapTimer = 0;                // ms, counting down from 1000
    int m_nPlayerGapTimer = 1000;
    int m_distanceOrderToCar[kMaxCars] = {}; // car index by distance order
    float m_bodyTiltDials[2] = {};           // -10..10: pitch, roll of the player's car
    uint8_t m_bActive = 0;                   // the last Update's active flag
    // The player's driven distance went into the statistics (the in-race
    // menus count it once per race); cleared when the director starts.
    uint8_t m_bDistanceCounted = 0;

    // --- multiplayer (SceneNetwork.cpp) ---
    LatencyRecord m_latency[kMaxCars];        // index = player
    int8_t m_carOfPlayer[kMaxCars];           // car index of each player's set-up slot, -1 none
    NetCarControl m_playerControls[kMaxCars]; // index = player; the local one built at load
    uint8_t m_bControlsRequested = 0;         // the control records were asked for (start)
    uint8_t m_bAllControls = 0;               // every player's control record was shared
    int m_nMaxLatency = 0;                    // ms, the largest filtered latency (host)
    int m_nStartDelay = -1;                   // ms, this phone's start delay; -1 none received
    int m_nStateSendTimer = 0;                // ms to the next car state, restarts at 500
    int m_nInputSendTimer = 0;                // ms to the next input, restarts at 100
    // A player paused the race (m_nPausingPlayer) outside the race state; the
    // race state opens its pause menu. Cleared by the resume message or by the
    // race state when the index names no player of the race.
    uint8_t m_bPausePending = 0;
    uint8_t m_bRaceStateByte = 0;           // copied from the race state every update; nothing reads it
    uint8_t m_bPauserLeft = 0;              // the pausing player left while a loader ran
    uint32_t m_lastSentKeys[2] = {};        // pad masks of the last update: pressed, held
    int m_nNetworkError = 0;                // last code of OnNetworkError
    uint8_t m_bDisconnectNotice = 0;        // the network error notice is shown at the next update
    uint8_t m_bLoading = 1;                 // disconnections are deferred while set
    std::vector<int> m_deferredDisconnects; // players who left during the load, oldest first

    // --- time-attack ghost ---
    GhostTrack m_ghostRecording;
    GhostTrack m_ghost;
    int m_nGhostSamples = 0; // samples recorded, 0..kGhostSamples
    uint8_t m_bGhostRecording = 0;
    int m_nGhostLapTime = INT_MAX; // ms, INT_MAX without a ghost
    int m_nGhostLastIndex = 0;     // last sample of the ghost
    int m_nGhostPlaybackIndex = 0;
    Matrix m_ghostMatrix; // the ghost's pose (track frame)

    // --- track-script state ---
    std::vector<WAYPOINT*> m_waypointList;          // file order, at most 255; into m_resource
    uint8_t m_nWaypoints = 0;
    int16_t m_waypointIndexById[kWaypointIds]; // -1 where no waypoint has the id
    WAYPOINT* m_gridSlots[kMaxGridSlots] = {};
    uint8_t m_nGridSlots = 0;
    int m_nStartUpWaypoint = -1;             // index, -1 none
    int m_nStartUpScript = -1;               // script index of the start-up waypoint
    int m_checkPoints[kMaxCheckPoints] = {}; // road sections, ascending; entry 0 the start line
    int m_nCheckPoints = 0;
    int m_nNextCheckPoint = 0; // the player's next checkpoint
    int m_nCheckPointState = kCheckPointIdle;
    uint8_t m_checkPointArmed[kMaxCars][kMaxCheckPoints] = {};
    ReflectionSet m_reflectionSets[kMaxReflectionSets];
    int m_nReflectionSets = 0;
    int m_reflectionTextureIds[ReflectionSet::kTextures] = {
        kDefaultReflectionTextures[0], kDefaultReflectionTextures[1], kDefaultReflectionTextures[2]};
    int m_badWeatherReflectionTextureIds[ReflectionSet::kTextures] = {-1, -1, -1};
    std::vector<CameraSwitch> m_cameraSwitches; // ascending by section
    int m_nCameraSwitchWaypoints = 0;           // type-6 waypoints counted by InitWaypoints
    std::vector<CarJump> m_jumps;
    int m_nJumpWaypoints = 0;           // type-7 waypoints counted by InitWaypoints
    int m_nCameraWaypoint = -1;         // index of the current camera waypoint, -1 none
    int m_nLastSwitchSection = -1;      // section of the last camera switch taken, -1 none
    int m_nRequestedPreviewRecord = -1; // camera waypoint index (script), then switch record; -1 none
    uint8_t m_bIntroReplay = 0;
    int m_nSkyModel = -1; // object id, -1 none
    int m_nBadWeatherSkyModel = -1;
    // Fog colours (r, g, b): base, rain, snow; the script sets the first two.
    uint8_t m_fogColors[3][3] = {{200, 200, 200}, {80, 80, 80}, {220, 220, 220}};
    // The weather-dependent buffer that opcodes 520 and 521 release; nothing of
    // the scene allocates it yet.
    std::unique_ptr<uint8_t[]> m_pWeatherBuffer;
    std::vector<WAYPOINT*> m_tunnelAreas; // no waypoint type fills it; the flag then stays clear
    uint8_t m_bInTunnel = 0;

    // --- cameras (SceneCamera.cpp) ---
    // The race camera of the frame, called by the race director outside the
    // fixed-camera cases: it films the followed car (the next car on every
    // update while key 0x4000 is held) in the intro view in state 1 and in a
    // replay's intro (intro-replay flag, replay time up to car count x 1800 +
    // 1199 ms), otherwise in its base view with the next-view command on key
    // 0x400 or the camera request, the previous-view command on key 0x800.
    // Then the field of view (55 + the speed widening), the bobbing and the
    // render camera (g_pLib3D's) with the up vector; in a time-attack race
    // with key 0x4000 held it looks at the ghost. While the track preview
    // flies (state 0 with the preview flag) the render camera is left to it.
    void UpdateCamera(int dt);
    // Replay camera type 7 with a camera waypoint: the fixed camera; otherwise
    // UpdateCamera.
    void UpdateReplayCamera(int dt);
    // The race camera's shake offsets at a player speed of 200 km/h or more:
    // a new step every 40 ms after a hold that shrinks with the speed.
    void UpdateCameraBobbing(int dt);
    // The fixed camera's zoom: the camera waypoint's fixed zoom, else its zoom
    // reference (500 without one) over the distance to the target, 0.01..0.6.
    void UpdateCameraZoom(int dt);
    // Race state 0: the flight along racing line 0 from one camera-switch
    // record to the next, fixed cameras where a record names one. Clears the
    // preview flag and does nothing without a preview (HasTrackPreview).
    void UpdateTrackPreview(int dt);
    // The render camera at the fixed camera position (track frame), aimed at
    // the camera waypoint's look-at waypoint or at the stored look-at point,
    // field of view 55 x zoom, up (0, 0, 1). A look-at id above 511 or
    // without a waypoint is a failed check and keeps the previous aim.
    void UpdateFixedCamera();
    // End and replay states: the fixed camera stands at the camera waypoint
    // and aims at the player's car unless the waypoint names a look-at.
    // Nothing without a camera waypoint.
    void PlaceFixedCameraAtWaypoint();
    // Camera-switch records exist and racing line 0 has segments.
    bool HasTrackPreview() const;
    // Advances m_nFollowedCar to the next car (wrapping) not out of the race
    // and returns it; when every car is out the followed car stays (null when
    // it does not exist).
    CCar* GetNextCar();
    // Every car model's reflection mesh list is rebuilt (after a view change).
    void RefreshReflectionMeshList();

    SceneCameraRace m_cameraRace{*this};
    std::unique_ptr<CGameCamera> m_pCamera = std::make_unique<CGameCamera>(&m_cameraRace); // race camera
    uint8_t m_bIntroDone = 0;     // the intro flight ended or was skipped
    uint8_t m_bTrackPreview = 0;  // the preview or the end cameras drive the camera
    uint8_t m_bCameraRequest = 0; // one-shot next-view request (the race state's action 4)
    Vector3d m_fixedCameraPos;    // track frame (cm)
    Vector3d m_lookAtPoint;       // road frame: the fixed camera's stored target
    Vector3d m_fixedCameraTarget; // road frame: the fixed camera's last aim
    float m_fZoom = 1.f;          // fixed camera zoom; the field of view is 55 x zoom
    // Speed effect (written by the speed-effect update): field-of-view
    // widening 0..15 degrees, follow factor 0.4..1 and body-motion term; the
    // race camera's distance factor is their follow sum.
    float m_fSpeedWidening = 0.f;
    float m_fSpeedFollowFactor = 1.f;
    float m_fBodyMotionTerm = 0.f;
    // The ghost model's position (track frame) while the time-attack ghost plays.
    Vector3d m_ghostPosition;
    uint8_t m_bGhostShown = 0;
    // Track preview: the step from start to target (track frame) looking
    // ahead, the walk's sample on racing line 0 (the target's) and its end.
    Vector3d m_previewStart;
    Vector3d m_previewTarget;
    Vector3d m_previewLookAhead;
    int m_nPreviewSegment = 0;
    int m_nPreviewSample = 0;
    int m_nPreviewEndSegment = 0;
    int m_nPreviewEndSample = 0;
    int m_nPreviewStepTime = 1;  // ms, at least 1
    int m_nPreviewStepSpent = 0; // ms
    int m_nPreviewRecord = -1;   // camera-switch record flown, -1 before the first
    int m_nPreviewSteps = 0;     // steps walked since the record was taken

    // --- rendering (SceneRender.cpp) and in-scene HUD (SceneHud.cpp) ---
    static constexpr int kFrustumPlanes = 4; // left, right, bottom, top
    static constexpr int kSpeedStrips = 8;
    static constexpr int kMaxCurveLabels = 30;
    static constexpr int kIdealLineTrailPool = 1;
    static constexpr int kLensFlareTexture = 40930;
    static constexpr int kRankTexture = 20806;
    static constexpr int kRankTextureDigits = 8;
    static constexpr int kInteriorView = 1; // camera views 1..3 are in or on the player's car
    static constexpr int kFrontView = 3;
    static constexpr float kBoostCirclesRadiusPercent[kSpeedStrips] = {0.4f, 0.45f, 0.5f, 0.6f,
                                                                       0.7f, 0.8f,  0.9f, 1.0f};
    // " 0123456789:/%()!.-+," : the glyphs of the starting-grid panel's rank field.
    static constexpr const char* CACHE_CHARS_NUMBERS = " 0123456789:/%()!.-+,";

    // One recommended-speed label before a corner.
    struct CurveSpeedLabel
    {
        uint8_t m_bVisible = 0;
        Vector3d m_pos;         // road frame (cm)
        float m_screen[2] = {}; // pixels from the top-left corner
        int m_nSegment = 0;     // segment of racing line 0
        int m_nSpeed = 0;       // km/h
        int m_nFade = 0;        // 0..255
    };

    // One frame of the race (called between the render core's begin and end).
    void Render();
    void BuildViewFrustum();
    void UpdateFrustumCull();
    void UpdateFrustumCullTreeNode(SceneObject* object, int depth);
    void RenderSkyBox(bool reflection);
    void PreRenderCars();
    // Display matrices of every car (from Scene::Update).
    void UpdateCarsMatrices(bool replay);
    void RenderCars(uint8_t pass);
    void RenderCarsTransparentObjects(uint8_t pass);
    void RenderCarWheelPlanes(uint8_t pass);
    void RenderLensFlare();
    // Client arrays off on units 2, 1, 0 and the array and element buffers unbound.
    void ResetGPUBuffers();
    void UpdateReflectionAlpha();
    void InitSpeedEffectStrips();
    void UpdateHighSpeedEffect();
    void RenderHighSpeedEffect() {}
    void UpdateIdealTrajectory();
    void AddIdealTrajectoryPointsToTrail(int first, int count, CTrail* trail, uint32_t* colours);
    // Each of the four bytes a + p x (b - a) / 100, clamped to 0..255.
    static uint32_t InterpolateColor(uint32_t a, uint32_t b, int percent);
    void RenderInterface();
    void RenderVerticalValueBar(int x, int y, int w, int h, int percent, uint32_t fill, uint32_t frame);
    // Further operations the race frame does not use.
    void EnableLights();
    void DisableLights();
    void GetIntersectionWithRectangle(int strip, float angle, short& x, short& y);
    void Debug_ToggleRain();
    void DrawCollisionsDebug() {}
    void DebugDrawLine(const Vector3d&, const Vector3d&, uint32_t) {}
    void DbgRenderTests() {}
    // The squared far clips the last frame used: detail-0 limit, far limit, detail-1 limit.
    float GetLOD0ClipSq() const { return m_lodFarClipSq[0]; }
    float GetFarClipSq() const { return m_lodFarClipSq[2]; }
    float GetLOD1ClipSq() const { return m_lodFarClipSq[1]; }
    // The first light, when it is an omni light (else null, with the failed-check log).
    Light* GetSunLight() const;
    // Wrap-around distance between two distance-order positions of n cars.
    static int OrderDistance(int a, int b, int n);
    // Fog of the weather (type 0 clear, 1 rain, 2 snow) at an intensity of
    // 0..4195 hundredths: colour, density and the three clips. Pure.
    struct FogSetting
    {
        bool on = false;
        float start = 0.f, end = 0.f; // fractions of the far clip
        uint8_t colour[3] = {};
        float density = 0.f;
        int type = 0;
        float clips[3] = {}; // detail-0 limit, far limit, detail-1 limit (cm)
    };
    FogSetting ComputeFog(int weatherType, int intensity) const;

    // The model of a car of the race, null for none.
    CarSceneObject* ModelOf(const CCar* car) const;
    // Colour of the ideal line for the speed above the line's (km/h), 0xAABBGGRR without alpha.
    static uint32_t IdealLineColour(float diff);

    // In-scene HUD.
    // One row of the starting-grid panel: the car's name (UTF-8; HTML in the
    // player's colour for the player's car) and its rank, " " both past the cars.
    struct GridPanelRow
    {
        std::string name = " ";
        bool html = false;
        std::string rank = " ";
    };
    // Rows 1, 2, ... of the panel for ranks firstRank + 1 .. 12.
    std::vector<GridPanelRow> GetStartingGridRows(int firstRank) const;
    void CacheGlyph_CarNamesHack();
    void RenderCarIntroLabels();
    void RenderCarPlayerNames();
    void InitCurveSpeedLabels();
    void UpdateCurveSpeedLabels();
    void RenderCurveSpeedLabels();
    void RenderStaticCar();
    void Render3DInterface();
    void UpdateWheelInterface(int dt);
    Texture* GetRankTexture();
    void RenderCarRanks();
    // The screen position (pixels, from the top-left) of a track-frame point
    // through the render core's perspective and camera; false behind the camera.
    bool ProjectToScreen(const Vector3d& p, float& x, float& y) const;
    // Opacity of a curve-speed label for a speed difference (km/h) and a
    // distance along the line (units): the smaller of the two, at most 255.
    static int CurveLabelFade(int speedDifference, float distance);
    // The HUD movie the grid panel writes (Game::m_pHudFX); null outside a race.
    MenuFX* HudMovie() const;
    // Rasterises the glyphs of a UTF-8 text in the font of a text field of the
    // movie (PreloadGlyph of the Flash layer); nothing for a missing field.
    static void PreloadGlyph(const char* utf8, gameswf::character* field, MenuFX* movie, float scale);

    // The renderer's own state.
    float m_frustumPlanes[kFrustumPlanes][4] = {}; // normal x, y, z, offset; normalised
    int m_nCullVisited = 0;
    int m_nCullVisible = 0;
    Matrix m_carBodyMatrices[kMaxCars]; // with the display height offset
    Matrix m_carGroundMatrices[kMaxCars];
    CCar* m_carDrawOrder[kMaxCars] = {}; // farthest model first; null past the car count
    int m_speedRadiiH[kSpeedStrips] = {};
    int m_speedRadiiV[kSpeedStrips] = {};
    CurveSpeedLabel m_curveLabels[kMaxCurveLabels];
    int m_nCurveLabels = 0;
    int m_nRankTextureIndex = -1;          // texture library entry held, -1 none
    int m_nRankBillboards = 0;             // rank billboards the last RenderCarRanks drew
    float m_fSteeringAngle = 0.f;          // cockpit wheel, rad
    float m_fReflectionTarget = 0.3f;      // road reflection strength the alpha eases towards

  private:
    // The first light's position (z x 3 for the cars); without an omni first
    // light (failed check) the loader's light position.
    Vector3d CarLight(bool forCars) const;
    // The camera is in or on the player's car (views 1..3) outside the end states.
    bool IsInCarView() const;
    // The model of draw-order entry `order` when the body and wheel-disc
    // passes draw it, else null.
    CarSceneObject* BodyPassModel(int order) const;
    int CameraView() const { return m_pCamera ? m_pCamera->m_nView : CGameCamera::kViewFollowFar; }
    bool IsCameraLookingBack() const { return m_pCamera && m_pCamera->m_lookBackFraction > 0.f; }
    // The weather's intensity (0..4195); 0 without weather.
    int WeatherIntensity() const;
    // The intro camera's shot (grid slot, -1 none), phase and shot countdown (ms).
    int IntroShot() const { return m_pCamera ? m_pCamera->m_nIntroShot : -1; }
    int IntroPhase() const { return m_pCamera ? m_pCamera->m_nIntroPhase : CGameCamera::kIntroDone; }
    int IntroCountdown() const { return m_pCamera ? m_pCamera->m_nIntroShotCountdown : 0; }
    // f(model) for every car model, then the ghost model.
    template <typename F> void ForEachCarModel(F f)
    {
        for (CarSceneObject* model : m_carModels)
        {
            if (model)
                f(*model);
        }
        if (m_pGhostModel)
            f(*m_pGhostModel);
    }
    bool IsReplayPlaying() const;
    int Weather() const;
    bool IsMultiplayer() const { return m_pNetworkManager != nullptr; }
    bool IsServer() const;
    // Camera helpers (SceneCamera.cpp).
    CCar* FollowedCar() const;
    // Where the fixed camera aims (road frame): 1 the look-at waypoint, 0 the
    // stored look-at point, -1 a look-at id that names no waypoint (target
    // unchanged).
    int FixedCameraAim(Vector3d& target) const;
    void PlaceRenderCamera(const Vector3d& pos, const Vector3d& roadTarget, const Vector3d& up);
    void TakePreviewRecord();
    void BeginPreviewStep();
    // Takes one texture reference for an id (texture library index kept in
    // m_reflectionTextures); nothing for an absent id.
    void HoldReflectionTexture(int id);
    void ReleaseReflectionTextures();

    // Loading helpers (SceneLoad.cpp).
    int ReadObjects(BaseFile* file, int objectCount, int rootCapacity);
    int ReadRacingLines(BaseFile* file);
    int ReadLevelTail(BaseFile* file, std::vector<int>& lodTable);
    int LoadObjectsAndSky(const std::vector<int>& lodTable);
    // The model of setup slot `setupSlot` for car `index` with the role
    // flags, loaded and painted in colour slot `colourSlot`; null (logged)
    // when its object does not load.
    CarSceneObject* LoadCarModel(int setupSlot, int index, int colourSlot, uint32_t role);
    int LoadCarModels();
    void LoadCockpitAndMarkers();
    void SetupLightDirection();
    void LoadRaceTextures();
    void ReleaseLevel();

    // Grid helpers (SceneGrid.cpp).
    bool PlaceCar(int car, int setupSlot, const Vector3d& pos, int section, int rank, int racingLine,
                  uint32_t flags);
    bool PlaceCarOnGridSlot(int car, int setupSlot, int gridSlot, int rank, uint32_t flags);
    Vector3d GridHeading(int section) const;

    // Director helpers (SceneUpdate.cpp, SceneCars.cpp).
    void UpdateStateIntro(int dt);
    void UpdateStateLatency();
    void StartCountdownOrRollingStart();
    void UpdateCountdownSound();
    void UpdateTimeAttackRecording();
    void PutOutOfRace(int car);
    void UpdateBodyTiltDials();
    void ShowDisconnectionNotice();
    void PlayResultMusic();
    // State 11 from state 10: counted once, on entering.
    void EnterCountedState();
    void SetHudVisible(const char* path, bool visible);

    // In-race message helpers (SceneNetwork.cpp).
    int LocalPlayer() const;
    bool IsOnlineGame() const;
    bool IsPlayerPresent(int player) const;
    // The car a player drives (the players' set-up slots in use take the
    // cars in slot order), null for none.
    CCar* CarOfPlayer(int player) const;
    // The car of another player, null for the local player or none.
    CCar* RemoteCar(int player) const;
    bool IsLocalCarFinished() const;
    bool IsCurrentState(int kind) const;
    bool EveryPresentPlayer(bool (*test)(const LatencyRecord&)) const;
    // Whether a message may speak about the player: a car of that index, and
    // on a local-network host the message's sender itself.
    bool AcceptsPlayerIndex(const Packet& packet, int index) const;
    // One line naming the refused message, its sender and why (printf-style).
    void RefuseMessage(const Packet& packet, const char* why, ...) const __attribute__((format(printf, 3, 4)));
    // Whether the message has exactly that many bytes; refused (logged) when not.
    bool HasLength(const Packet& packet, int length) const;
    // A copy of the message, as reliable as it came, to every client.
    void Relay(const Packet& packet);
    void SendTypeOnly(int type);
    void SendPing(int player);
    void ServerLoadingHandshake();
    void SendStartDelays();
    void SendResults();
    void ShowTouchToContinue();
    // A checked record (modes in range, percentages clamped) stored for the
    // player and applied to its car; false (nothing stored) for bad modes.
    bool StoreCarControl(NetCarControl record, int index);
    void OnRaceLoadedMessage(const Packet& packet);
    void OnControlsMessage(Packet& packet);
    void OnResumeControlsMessage(Packet& packet);
    void OnPingMessage(const Packet& packet);
    void OnStartDelaysMessage(Packet& packet);
    void OnStreamMessage(Packet& packet, int type);
    void OnPauseMessage(Packet& packet);
    void OnResumeMessage(Packet& packet);
    void OnResultsMessage(Packet& packet);
    void OnFinishedMessage(Packet& packet);
    void OnQuitMessage(const Packet& packet);
    void RefuseResults(int length);
    // The in-race menu movie's root members of a pause menu this phone holds.
    void SetOpponentMenuMembers();
    void BecomeOnlineHost();
    // Text 67815 with the player's name (a pack text that is not a format of
    // one string is shown as it is), as UTF-8.
    void FormatPlayerLeft(const char* name, char* utf8, int capacity) const;
    void ShowPlayerLeft(const char* name);
    void WritePauseMessage(const char* name);

    Game* m_pGame = nullptr;  // not owned
    uint8_t m_bPreloaded = 0; // the object and texture preloads of the level are held
    std::vector<StaticRenderObject*>
        m_staticRenderObjects;             // the objects as the static render group reads them
    std::vector<int> m_reflectionTextures; // texture library indices the zones hold
    std::vector<int> m_raceTextures;       // texture library indices of the load (reflections, lens flare)
};
