// The state of one car of the race that the rest of the game reads: road
// position and sections, driver inputs, speed, flags, lap keeping and times,
// and the work area of the vehicle step. CCar derives from it and adds the
// engine, grip, display and sound state.
#pragma once

#include "Lib3D/MathConstants.h"
#include "Lib3D/Vector3d.h"
#include "car/CCollideCar.h"
#include "car/CCollisionBody.h"
#include "career/CarSettings.h"

#include <cstdint>

class CarControlBase;
class CarRaceContext;
class CarSceneObject;
class Game;
class RoadStruct;
struct CarSetup;
struct CCarSettings;

class CCarBase
{
public:
    static constexpr int kAttributeCount = CarSettings::kAttributeCount;
    static constexpr int kWheels = 4;        // 0, 1 front; 2, 3 rear
    static constexpr int kGroundSamples = 8; // 0..3 on the minus side, 4..7 on the plus side
    static constexpr int kLapRecords = 17;   // lap numbers 0..16
    static constexpr int kCheckpoints = 8;
    static constexpr int kLapRecordInts = 1 + kCheckpoints; // lap time, then race time at checkpoints 0..7
    static constexpr int kNameSize = 128;                   // UTF-16 characters, terminator included
    static constexpr int kInitialContact = 512;             // contact bits after set-up
    static constexpr float kPi = ::kPi;
    static constexpr int kMaxGears = 7;         // forward gears
    static constexpr int kTorqueBaseRpm = 1000; // engine speed of torque entry 0
    static constexpr int kTorqueStepRpm = 100;  // engine speed between two entries

    // Car attributes by meaning (entries of m_attrib / m_attribInt).
    static constexpr int kAttrLength = 0; // m, with kAttrWidth for the yaw inertia
    static constexpr int kAttrWidth = 1;
    static constexpr int kAttrWheelbase = 3;  // m
    static constexpr int kAttrTrackFront = 4; // m
    static constexpr int kAttrTrackRear = 5;
    static constexpr int kAttrFrontShare = 6; // front weight share 0..1
    static constexpr int kAttrCogHeight = 7;
    static constexpr int kAttrMass = 8;           // kg
    static constexpr int kAttrFrontOverhang = 15; // integer cm added to the model's extents
    static constexpr int kAttrSideOverhang = 16;
    static constexpr int kAttrRearOverhang = 17;
    static constexpr int kAttrDriveType = 18; // integer: 0 front, 1 rear, 2 both axles
    static constexpr int kAttrMaxSteer = 19;  // rad
    static constexpr int kAttrGripFront = 22;
    static constexpr int kAttrGripRear = 23;
    static constexpr int kAttrFirstGripExponent = 24; // 24..30, see CCar::InitCarPhysic
    static constexpr int kAttrPitchDamping = 31;      // 0..1: share of the body pitch the display drops
    static constexpr int kAttrRollDamping = 32;
    static constexpr int kAttrRedline = 57; // rpm
    static constexpr int kAttrTorqueFactor = 60;
    static constexpr int kAttrGearCount = 61;      // integer, forward gears 1..7
    static constexpr int kAttrFirstGearRatio = 62; // 62 reverse, 63..69 gears 1..7
    static constexpr int kAttrFinalDrive = 70;
    static constexpr int kAttrWheelRadius = 71; // m
    static constexpr int kAttrWheelInertia = 72;
    static constexpr int kAttrShiftTime = 73; // integer ms

    // Flag word m_nFlags.
    static constexpr uint32_t kFlagBraking = 0x1;
    static constexpr uint32_t kFlagFrontSliding = 0x4;
    static constexpr uint32_t kFlagRearSliding = 0x8;
    static constexpr uint32_t kFlagSurface1 = 0x10;
    static constexpr uint32_t kFlagKerbFirst = 0x20;  // surface 6 under an axle's first wheel
    static constexpr uint32_t kFlagKerbSecond = 0x40; // surface 6 under its second wheel
    static constexpr uint32_t kFlagSurface2 = 0x80;
    static constexpr uint32_t kFlagSurface3 = 0x100;
    static constexpr uint32_t kFlagSurface4 = 0x200;
    static constexpr uint32_t kFlagSurface8 = 0x400; // not cleared by the per-step reset
    static constexpr uint32_t kFlagSurface5 = 0x800;
    static constexpr uint32_t kFlagSurface9Or10 = 0x1000;
    static constexpr uint32_t kFlagSurface10 = 0x2000;
    static constexpr uint32_t kFlagWallPushedBack = 0x8000;
    static constexpr uint32_t kFlagCarContact = 0x10000;
    static constexpr uint32_t kFlagReverse = 0x20000;
    static constexpr uint32_t kFlagDirectorMark = 0x80000;
    static constexpr uint32_t kFlagHuman = 0x100000;
    static constexpr uint32_t kFlagNetwork = 0x200000;
    static constexpr uint32_t kFlagAI = 0x400000;
    static constexpr uint32_t kFlagOut = 0x800000;
    static constexpr uint32_t kFlagOnRoad = 0x1000000; // a wheel on plain road this step
    static constexpr uint32_t kFlagDrift = 0x2000000;
    static constexpr uint32_t kFlagBigLanding = 0x4000000;

    // Control bits m_nControl.
    static constexpr int kControlAccelerate = 1;
    static constexpr int kControlBrake = 2;
    static constexpr int kControlReverse = 8;

    // All state zero; the road is taken from the context, which must outlive
    // the car (it may be null only for a car that is never initialised).
    explicit CCarBase(CarRaceContext* context);
    virtual ~CCarBase();
    CCarBase(const CCarBase&) = delete;
    CCarBase& operator=(const CCarBase&) = delete;

    // --- virtual operations, in slot order ---
    // Set-up at race start and restart: attributes from the car database
    // (g_pCarManager), checked and repaired once (see ValidateAttributes),
    // position, sections, times and the name.
    virtual void InitCar(const CCarSettings& settings, int flags);
    virtual void InitCarPhysic() {}
    virtual void ComputeDisplayReplayCarAngle(float& pitch, float& yaw, float& roll, Vector3d& unused,
                                              float& height, bool flag) = 0;
    virtual void ComputeDisplayCarAngle(float& pitch, float& yaw, float& roll, Vector3d& unused,
                                        float& height, bool flag) = 0;
    virtual void ComputeDisplaySurfaceModifierCarAngle(float& roll, float& pitch) = 0;
    // The base sets only the model's ambient colour: the mean red, green and
    // blue of the four wheel colours, each / 255 (keepColour 0 also sets the
    // model's current colour, else only its target). Nothing without a model.
    virtual void UpdateRoadSurface(int keepColour, int wet);
    virtual float GetDriftIntensityFront() { return 0.f; }
    virtual float GetDriftIntensityRear() { return 0.f; }
    virtual void UpdateCarSounds(int /*dt*/) {}
    virtual void StopAllCarSounds() {}
    virtual int GetEngineTypeSoundID() { return 0; }
    virtual void UpdatePhysics(int /*dt*/, int /*weather*/) {}
    virtual void UpdateReplayPhysics(int /*dt*/, int /*weather*/) {}
    virtual void UpdateNetworkPhysics(int /*dt*/, int /*weather*/) {}
    virtual void ResetDrafting() {}
    virtual void CheckDrafting(const CCarBase& /*other*/) {}
    virtual bool IsDrafting() { return false; }
    virtual void InitDrivingAids() {}
    virtual void NoteCarImpact(const Vector3d& /*relative*/, const Vector3d& /*normal*/, float /*angle*/) {}

    // --- operations ---
    // Attaches the model (not owned) and, when it has a bounding box, takes the
    // body extents from its corners (SetBodyExtents). Null detaches.
    void SetCarSceneObject(CarSceneObject* model);
    // Body extents from the model's bounding-box corners (model axes): front
    // length = |y of corner 0| + integer attribute 15, rear length = |y of
    // corner 4| + attribute 17, half width = |x of corner 2| + attribute 16, and
    // the two corner angles.
    void SetBodyExtents(const Vector3d (&corners)[8]);
    // m_dir and m_side from m_angles: rotation about Y by yaw, then X by pitch,
    // then Z by roll, applied to (0, 0, -1) and (1, 0, 0).
    void UpdateDirectionVector();
    void SetInitialVelocity(const Vector3d& v) { m_vel = v; }
    // The body box of this step, built once until the step marks it stale
    // (m_bBodyValid = 0): centred at m_pos + (front - rear length) x m_dir,
    // along m_dir and m_side, half-extents (front + rear length - 2 x integer
    // attribute 15) / 2 and m_halfWidth.
    void ComputeCollisionBody();
    bool IsPlayerCar() const;
    // The section n behind (n = 1: m_nPrevSection, n < 1: 0) / ahead (n = 1:
    // m_nNextSection, n < 1: m_nSection).
    int GetPrevSectionIndexCar(int n) const;
    int GetNextSectionIndexCar(int n) const;
    // Lap number 1..m_nLap - 1 with the smallest non-zero recorded lap time
    // (the first on equal times); 1 when m_nLap <= 1 or no time is recorded.
    int GetBestLap() const;
    // Lap keeping after the step changed m_nSection (m_nLastSection holds the
    // section at the step start): progress, lap counter, lap times, best lap
    // and the not-advancing byte. Shortcut sections count as the main-loop
    // sections they run beside, so a shortcut neither gains nor loses a lap.
    void UpdateLap();

    // --- wheels, ground and jumps (CCarWheels.cpp) ---
    // Wheel points from m_pos, m_dir, m_side and the body extents; each wheel's
    // section (query walk from m_nSection), lane 1..6, plane selector, surface
    // and colour (from section index S - 1, the last main-loop section for
    // S = 0); the eight ground samples with their heights.
    void ComputeWheelPositionAndLanes();
    // The step's section walk (with shortcut switch), side of centre, wheel
    // heights, m_nGroundY, smoothed wheel points, section fraction and the
    // vertical model with jumps. Reads the frame time and the jump list
    // through the race context. Expects ComputeWheelPositionAndLanes to have
    // filled the samples.
    void UpdateSectionAndGroundY();
    // Ground pitch and roll (rad) from wheels 0, 2 and 3; stored in the car and
    // returned. The third argument is not written. A degenerate wheel frame
    // leaves both at 0.
    void ComputeGroundRotMtx(float& pitch, float& roll, float& unused);
    // Centre of the previous section to the centre of the current one (cm).
    Vector3d GetRoadVectorUnderCar() const;
    // The surface flag a wheel on a lane of this surface code gets (0 for the
    // kerb, code 6, whose flag depends on the wheel, and for unknown codes).
    static uint32_t SurfaceFlags(int code);

    // --- collisions (CCarCollision.cpp) ---
    // End of frame: the contact bits become the previous ones, the colliding
    // car the last one (frame count restarts) and the impulses are cleared.
    void ClearCollision();
    // CCollideCar::CollideCars(*this, *other, 12); on contact both cars record
    // each other and get kFlagCarContact. Returns true on contact.
    bool CollideWithCar(CCarBase* other);

    CarRaceContext* GetContext() const { return m_pContext; }
    // Keeps the road sections in the form the road walk takes.
    CarRoadSections GetRoadSections() const { return {m_nSection, m_nPrevSection, m_nNextSection}; }
    void SetRoadSections(const CarRoadSections& s);

protected:
    // Checks the attributes the simulation divides by or indexes with; a bad
    // one is logged and replaced by a safe value. Returns how many were bad.
    int ValidateAttributes();
    void FreeTorqueTable();

public:
    // --- data, in the documented order ---
    CarRaceContext* m_pContext = nullptr; // not owned; outlives the car
    const RoadStruct* m_pRoad = nullptr;  // the collision map's road, not owned
    Game* m_pGame = nullptr;              // g_pMainGameClass at construction, not owned
    CarSetup* m_pSetup = nullptr;         // not owned
    int m_attribInt[kAttributeCount] = {};
    float m_attrib[kAttributeCount] = {};
    uint8_t m_nTorquePoints = 0; // entries of m_pTorque
    int* m_pTorque = nullptr;    // owned (Alloc / Dealloc); entry i = torque at 1000 + 100 i rpm
    int m_nSection = 0;          // the section whose line lies just ahead of the car
    int m_nPrevSection = 0;
    int m_nNextSection = 0;
    int m_nLastSection = 0; // the three at the start of the last step
    int m_nLastPrevSection = 0;
    int m_nLastNextSection = 0;
    float m_wheelLoad[kWheels] = {};    // mass units
    CarSceneObject* m_pModel = nullptr; // not owned
    float m_frontLength = 0.f;          // cm
    float m_rearLength = 0.f;           // cm
    float m_halfWidth = 0.f;            // cm
    float m_frontCornerAngle = 0.f;     // rad from the forward axis
    float m_rearCornerAngle = 0.f;      // rad
    float m_groundPitch = 0.f;          // rad
    float m_groundPitchSin = 0.f;
    float m_groundPitchCos = 0.f;
    float m_groundRoll = 0.f; // rad
    float m_groundRollSin = 0.f;
    float m_groundRollCos = 0.f;
    float m_wheelAngle = 0.f; // steering-wheel display angle, pi/2 straight
    float m_throttle = 0.f;   // 0..100
    float m_brake = 0.f;      // 0..100
    int m_nRPM = 0;
    int m_nMaxRPM = 0; // maximum revs (rpm): the top of the torque curve, at least the redline; InitCar
    float m_driveSpeed = 0.f;      // m/s
    float m_frontWheelSpeed = 0.f; // m/s
    float m_rearWheelSpeed = 0.f;  // m/s
    int m_nRank = 0;               // 1-based, written by the race director
    int m_nDistanceOrder = 0;      // 0-based, written by the race director
    uint8_t m_bFinished = 0;
    uint8_t m_bNotAdvancing = 0; // set while the car does not move forward over section lines
    uint32_t m_nFlags = 0;
    float m_maxSteer = 0.f;        // rad, written by the controller base each frame
    int m_nSideOfCentre = 0;       // -1 nearer point 7, 1 nearer point 1 of the previous section
    float m_sectionFraction = 0.f; // 0 .. 0.9999999 inside the current section
    float m_progress = 0.f;        // race progress in sections
    CCollisionBody m_body;
    uint8_t m_bBodyValid = 0;
    // Network and replay samples.
    Vector3d m_netVel;                // cm per ms
    float m_netYawRate = 0.f;         // rad per ms
    int m_nNetTimer = 0;              // ms left of the network correction
    Vector3d m_fromPos;               // replay: older sample (cm)
    Vector3d m_fromAngles;            // replay: older sample (rad); only the yaw is used
    Vector3d m_targetPos;             // network target; replay: newer sample (cm)
    Vector3d m_targetAngles;          // the same for the angles (rad)
    float m_replayWheelAngle[2] = {}; // older, newer
    float m_replayDisplay[4] = {};    // pitch, roll of the older, then the newer sample
    float m_replaySpeed[2] = {};      // km/h
    float m_replayDrift[4] = {};      // front, rear of the older, then the newer sample
    float m_replayRPM[2] = {};        // older, newer engine speed
    int m_nReplayThrottle[2] = {};    // 0..100
    int m_nReplayGear[2] = {};
    uint8_t m_bGearArmed = 0;
    Vector3d m_prevPos;  // cm, before the last move
    Vector3d m_pos;      // cm
    Vector3d m_vel;      // cm/s at the end of a step
    float m_speed = 0.f; // signed forward speed, km/h
    Vector3d m_angles;   // pitch, yaw, roll (rad)
    Vector3d m_dir;      // unit forward
    Vector3d m_side;     // unit side
    int m_nGroundY = 0;  // whole cm
    // Collision state.
    int m_nContact = 0;                      // contact bits of this frame
    int m_nPrevContact = 0;                  // of the previous frame
    float m_wallValue = 0.f;                 // sum of this frame's impact severities
    float m_wallImpact = 0.f;                // wall impact of this frame, 0..1
    CCarBase* m_pCollidingCar = nullptr;     // not owned, null none
    CCarBase* m_pLastCollidingCar = nullptr; // not owned
    int m_nFramesSinceCarContact = 0;
    Vector3d m_impulseFront; // world frame
    Vector3d m_impulseRear;
    float m_wallAngle[2] = {};  // rad: heading to wall normal, heading to wall direction
    Vector3d m_wallPoint;       // cm, last wall hit
    float m_wallDepth = 0.f;    // wall result: depth (cm)
    Vector3d m_wallDirection;   // wall result: direction
    Vector3d m_wallNormal;      // wall result: normal
    Vector3d m_wallContact;     // wall result: contact point (cm)
    int m_nProgressSection = 0; // section used for progress and ranking
    int m_nLap = 0;
    int m_nMaxLap = 0;                                  // highest lap counter reached
    int m_nLastLapTime = 0;                             // ms
    int m_nLapTime = 0;                                 // ms
    int m_nBestLapTime = 0;                             // ms, 0 = none
    int m_nRaceTime = 0;                                // ms
    int m_lapRecords[kLapRecords][kLapRecordInts] = {}; // ms: lap time, race times at checkpoints 0..7
    int m_nTotalDistance = 0;                           // written by the race director
    float m_totalDistance = 0.f;                        // its fraction
    float m_fLeaderGap = 0.f;      // m along the road behind the leader, written by the race director
    float m_fPlayerDistance = 0.f; // cm along the road to the player's car: > 0 ahead, < 0 behind
    // Wheel state.
    Vector3d m_wheelPos[kWheels]; // cm
    int m_wheelSection[kWheels] = {};
    uint8_t m_wheelLane[kWheels] = {};        // 1..6
    uint8_t m_wheelPlane[kWheels] = {};       // 0 first lane plane, 1 second
    int m_wheelSurface[kWheels] = {};         // surface code
    uint32_t m_wheelColour[kWheels] = {};     // 0xRRGGBBxx
    Vector3d m_groundSamples[kGroundSamples]; // cm
    int m_sampleSection[kGroundSamples] = {};
    uint8_t m_sampleLane[kGroundSamples] = {};
    uint8_t m_samplePlane[kGroundSamples] = {};
    // Physics work area (body frame: x lateral, y up, z forward).
    float m_yawRate = 0.f;      // rad/s
    float m_yawStep = 0.f;      // rad
    float m_extraYawRate = 0.f; // rad/s, spin from wall hits
    float m_steerSin = 0.f;
    float m_steerCos = 0.f;
    Vector3d m_forceFront;
    Vector3d m_forceRear;
    Vector3d m_tyreLatFront;
    Vector3d m_tyreLatRear;
    Vector3d m_tractionFront;
    Vector3d m_tractionRear;
    Vector3d m_rollFront;
    Vector3d m_rollRear;
    Vector3d m_surfaceSideFront;
    Vector3d m_surfaceSideRear;
    Vector3d m_downforce;
    Vector3d m_airDrag;
    Vector3d m_damping;
    float m_gravLat = 0.f;
    float m_normalMass = 0.f; // N
    float m_gravLong = 0.f;
    float m_transferLong = 0.f;
    float m_transferLat = 0.f;
    Vector3d m_bodyVel;           // m/s
    float m_aidGrip[2] = {};      // front, rear
    float m_aidDownforce[2] = {}; // front, rear
    float m_yawInertia = 0.f;
    float m_wheelInertia = 0.f;
    float m_axleFront = 0.f;      // m from the mass centre to the front axle (a)
    float m_axleRear = 0.f;       // m to the rear axle (b)
    float m_halfTrackFront = 0.f; // m
    float m_halfTrackRear = 0.f;  // m
    float m_halfTrackDiff = 0.f;  // rear - front
    float m_loadRear = 0.f;       // N x b
    float m_loadFront = 0.f;      // N x a
    float m_loadRoll = 0.f;       // N x (a x half track rear + b x half track front)
    float m_invWheelbase = 0.f;   // 1 / m
    float m_slideTorque = 0.f;
    float m_slide = 0.f;             // 0..1
    float m_rearSlipAngle = 0.f;     // rad
    float m_prevRearSlipAngle = 0.f; // rad
    int m_nStandstillTimer = 0;      // ms
    uint8_t m_bStandstill = 0;
    float m_wheelDrag[kWheels] = {};
    // Vertical model.
    float m_groundAvg = 0.f;  // cm
    float m_vertSpeed = 0.f;  // cm per ms, upwards
    float m_airHeight = 0.f;  // cm above the ground, 0 on the ground
    float m_dipSpeed = 0.f;   // copy of the vertical speed for the landing dip
    float m_landingDip = 0.f; // cm, -15..0
    uint8_t m_bBigAir = 0;
    unsigned short m_name[kNameSize] = {};      // "brand model", UTF-16
    CarControlBase* m_pActiveControl = nullptr; // one of the two below, or null
    CarControlBase* m_pAIControl = nullptr;     // owned
    CarControlBase* m_pUserControl = nullptr;   // owned: human or network controller
    int m_nRacingLine = 0;
    int m_nControl = 0;  // control bits, written by the controller
    float m_steer = 0.f; // written by the controller; the step scales it by attribute 19
    // km/h: the ideal line's target speed where the car is (the scene writes it
    // for the player's car; the brake assist reads it); negative while unknown.
    float m_advisedSpeed = -1.f;
};
