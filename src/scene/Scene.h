// The race in progress: one instance per race, created by the race loading
// sequence and kept in Game::m_pScene until the next race load or the return to
// the menus. These are the fields that other subsystems read, and the track
// script with the tables the scene derives from it (SceneScripts.cpp).
#pragma once

#include "Lib3D/CGameCamera.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/Vector3d.h"
#include "car/CarRaceContext.h"
#include "scene/CGameResource.h"
#include "scene/SceneCameraRace.h"
#include "scene/SceneScriptTables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCar;
class CTrail;
class CWeatherManager;
class CarSceneObject;
class CMap;
class Light;
class MenuFX;
class SceneObject;
class StaticRenderGroup;
class StaticSceneObject;
class Texture;
namespace gameswf
{
class character;
}
class CMiniMap;
class Game;
class NavLine;
class NetworkManager;
class SceneScriptTargets;

// a + (b - a) x f, snapping to b within 0.0002 of it; a when a equals b.
float InterpolateTo(float a, float b, float f);
// Replaces the accented capital and small A, E, I, O, U of a UTF-16 text by
// the plain letters, in place; the text's length.
int RemoveAccentedLetters(unsigned short* text);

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

    // At the first resume after a pause (the context is gone): every car
    // model and the ghost give up their GL objects without deleting them.
    void PrepareInterrupt();
    // After the GL context is rebuilt: the car models and the ghost make their
    // GL objects and paint again, then the render-mesh upload list is replayed.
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
    SceneScriptTargets* m_pScriptTargets = nullptr; // not owned; null: reflection textures are only recorded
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
    uint8_t m_bIntroDone = 0;      // the intro flight ended or was skipped
    uint8_t m_bTrackPreview = 0;   // the preview or the end cameras drive the camera
    uint8_t m_bCameraRequest = 0;  // one-shot next-view request (the race state's action 4)
    Vector3d m_fixedCameraPos;     // track frame (cm)
    Vector3d m_lookAtPoint;        // road frame: the fixed camera's stored target
    Vector3d m_fixedCameraTarget;  // road frame: the fixed camera's last aim
    float m_fZoom = 1.f;           // fixed camera zoom; the field of view is 55 x zoom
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
    int m_nPreviewStepTime = 1;    // ms, at least 1
    int m_nPreviewStepSpent = 0;   // ms
    int m_nPreviewRecord = -1;     // camera-switch record flown, -1 before the first
    int m_nPreviewSteps = 0;       // steps walked since the record was taken

    // --- rendering (SceneRender.cpp) and in-scene HUD (SceneHud.cpp) ---
    static constexpr int kFrustumPlanes = 4; // left, right, bottom, top
    static constexpr int kSpeedStrips = 8;
    static constexpr int kMaxCurveLabels = 30;
    static constexpr int kMarkers = 3;
    static constexpr int kTiltDials = 2;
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
    float GetLOD0ClipSq() const { return m_fLOD0ClipSq; }
    float GetFarClipSq() const { return m_fFarClipSq; }
    float GetLOD1ClipSq() const { return m_fLOD1ClipSq; }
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

    // Ground height (cm) and road direction (rotation (0, a, 0)) at a
    // road-frame point, from the section holding it; 0 without a map.
    float CalculateHeightFromPosOnCollMap(Vector3d p);
    Vector3d CalculateRotFromPosOnCollMap(Vector3d p);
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
    void ShowStartingGrid(int firstRank);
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

    // Until the scene loader and the race director own them, the rendering
    // reads these (set by the loader and tests; the scene frees them).
    CarSceneObject* m_carModels[kMaxCars] = {};        // owned, the model of each car
    CarSceneObject* m_pGhostModel = nullptr;           // owned; time attack only
    StaticSceneObject* m_pRootObject = nullptr;        // owned; its children are the track objects
    std::vector<StaticSceneObject*> m_objects;         // owned track objects
    StaticRenderGroup* m_pStaticRenderGroup = nullptr; // owned
    std::vector<Light*> m_lights;                      // owned; entry 0 is the sun, null entries skipped
    StaticSceneObject* m_pSky = nullptr;               // owned
    StaticSceneObject* m_pCockpit = nullptr;           // owned; null for a car without cockpit
    StaticSceneObject* m_markers[kMarkers] = {};       // owned licence-test markers
    Vector3d m_missionPoints[kMarkers];                // road frame (cm)
    ParticleManager m_particles;
    int m_interiorRect[4] = {-15, -15, 480 + 30, 320 + 30}; // interior window in 480 x 320 units
    float m_bodyTiltDials[kTiltDials] = {};                     // body-tilt dials 1 and 2, -10..10
    uint8_t m_bActive = 1;   // the race advances this frame (not paused)
    int m_nGridViewStartRank = -1; // first rank of the grid panel, -1 before it shows
    uint32_t m_nGridViewTime = 0;  // ms clock of the last grid display
    CWeatherManager* m_pWeather = nullptr;       // owned; null: clear weather

    // The renderer's own state.
    float m_frustumPlanes[kFrustumPlanes][4] = {}; // normal x, y, z, offset; normalised
    int m_nCullVisited = 0;
    int m_nCullVisible = 0;
    float m_fLOD0ClipSq = 0.f;
    float m_fFarClipSq = 0.f;
    float m_fLOD1ClipSq = 0.f;
    Matrix m_carBodyMatrices[kMaxCars]; // with the display height offset
    Matrix m_carGroundMatrices[kMaxCars];
    CCar* m_carDrawOrder[kMaxCars] = {}; // farthest model first; null past the car count
    int m_speedRadiiH[kSpeedStrips] = {};
    int m_speedRadiiV[kSpeedStrips] = {};
    CTrail* m_pIdealLineTrail = nullptr; // from trail pool 1, given back by the destructor
    int m_nIdealSegment = -1;        // the player's segment of racing line 0, -1 none
    int m_nIdealSample = -1;
    CurveSpeedLabel m_curveLabels[kMaxCurveLabels];
    int m_nCurveLabels = 0;
    int m_nRankTextureIndex = -1;          // texture library entry held, -1 none
    int m_nRankBillboards = 0;             // rank billboards the last RenderCarRanks drew
    float m_fSteeringAngle = 0.f;          // cockpit wheel, rad
    float m_fReflectionTarget = 0.3f;      // road reflection strength the alpha eases towards
    int m_nLensFlareTextureIndex = -1;     // texture library entry held, -1 none
    float m_fPlayerRecommendedSpeed = 0.f; // km/h: the ideal line's target speed at the player

  private:
    // The first light's position (z x 3 for the cars); straight up when missing.
    Vector3d CarLight(bool forCars) const;
    // The camera is in or on the player's car (views 1..3) outside the end states.
    bool IsInCarView() const;
    int CameraView() const { return m_pCamera ? m_pCamera->m_nView : CGameCamera::kViewFollowFar; }
    bool IsCameraLookingBack() const { return m_pCamera && m_pCamera->m_lookBackFraction > 0.f; }
    // The weather's type (0 clear, 1 rain, 2 snow) and intensity (0..4195); clear without weather.
    int WeatherType() const;
    int WeatherIntensity() const;
    // The intro camera's shot (grid slot, -1 none), phase and shot countdown (ms).
    int IntroShot() const { return m_pCamera ? m_pCamera->m_nIntroShot : -1; }
    int IntroPhase() const { return m_pCamera ? m_pCamera->m_nIntroPhase : CGameCamera::kIntroDone; }
    int IntroCountdown() const { return m_pCamera ? m_pCamera->m_nIntroShotCountdown : 0; }
    bool IsReplayPlaying() const;
    int Weather() const;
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

    Game* m_pGame = nullptr; // not owned
    std::vector<int> m_reflectionTextures; // texture library indices the zones hold
};
