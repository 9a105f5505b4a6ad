// The race camera: where the player looks during a race. An intro flight over
// the starting grid (view 0), then the interior (1), hood (2), front (3) and
// three follow views (4 near, 5 middle, 6 far) the player cycles through, and
// the replay follow view (7); a look-back turn, a 400 ms blend between views
// and a follow camera that stays inside the road's borders. The scene owns one
// (Scene::m_pCamera), updates it every frame and places the render camera from
// its output eye m_vCamPos and its target m_vTarget.
//
// Positions are in the race simulation's road frame (y up, road in x-z, cm);
// headings turn about y (radians). Renderer thread only.
#pragma once

#include "Lib3D/CCamAnim.h"
#include "Lib3D/Vector3d.h"

class CameraRaceContext;
class CCarBase;
class RoadStruct;

class CGameCamera
{
public:
    // Views.
    static constexpr int kViewIntro = 0;
    static constexpr int kViewInterior = 1;
    static constexpr int kViewHood = 2;
    static constexpr int kViewFront = 3;
    static constexpr int kViewFollowNear = 4;
    static constexpr int kViewFollowMiddle = 5;
    static constexpr int kViewFollowFar = 6;
    static constexpr int kViewReplay = 7;
    static constexpr int kFirstRaceView = kViewInterior; // the views the player cycles through
    static constexpr int kLastRaceView = kViewFollowFar;

    // Update commands.
    static constexpr int kCommandNextView = 2;
    static constexpr int kCommandPreviousView = 3;
    // Look-back requests (m_nLookBackRequest).
    static constexpr int kLookBackHold = 1;
    static constexpr int kLookBackCancel = 2;

    static constexpr int kBlendTime = 400;           // ms of a blend between two views
    static constexpr int kLookBackTime = 1000;       // ms of a whole look-back turn
    static constexpr int kIntroShotTime = 1800;      // ms per pair of grid places
    static constexpr int kIntroSweepTime = 1200;     // ms of the final sweep
    static constexpr float kFrontPitchRange = 1.11f; // rad the front view looks above the car pitch

    // Intro phases (m_nIntroPhase).
    static constexpr int kIntroDone = -1;
    static constexpr int kIntroShot = 0;
    static constexpr int kIntroNew = 1;
    static constexpr int kIntroSweep = 2;

    // View and base view from the settings' camera view (CGameSettings); the
    // race context is not owned and must outlive the camera (null: no race).
    explicit CGameCamera(CameraRaceContext* race = nullptr);
    virtual ~CGameCamera() = default;
    CGameCamera(const CGameCamera&) = delete;
    CGameCamera& operator=(const CGameCamera&) = delete;

    // View 1 falls back to 2 (or to 6 from base view 2) for a player's car
    // without an interior. Views 1..6 also become the base view and, in race
    // states 2..8, the settings' camera view; 0 and 7 leave both alone.
    void SetView(int view);
    void RestoreBaseView() { m_nView = m_nBaseView; }
    // One frame of dt ms (dt 0 holds the follow smoothing where it is) filming
    // `car` on `road` (null road: no border, ground or section queries).
    // command 2 next view, 3 previous view, anything else nothing; the distance
    // factor scales the follow distance; the sixth argument is not used; the
    // extra heading (rad) turns the heading vector. Nothing for a null car.
    void Update(int dt, const RoadStruct* road, CCarBase* car, int command, float distanceFactor, int unused,
                int extraHeading);
    // Ends the intro at once: intro done, the eye behind the player's car.
    void UpdateCamera_SkipIntro();
    // Easing of an intro shot at x (0..1): 1.3 x below 0.7, then
    // min(1, 0.91 + 0.3 (x - 0.7)).
    static float UpdateCamera_GetNewFactor(float x);
    // Moves `previous` by 2 pi so that it lies within pi of `current`.
    static void ConstrainAngle(float& current, float& previous);

    CameraRaceContext* GetRaceContext() const { return m_pRace; }
    void SetRaceContext(CameraRaceContext* race) { m_pRace = race; }

private:
    void UpdateCamera_Intro(int dt, const RoadStruct* road, CCarBase* car);
    void UpdateCamera_SetNewTarget(CCarBase* car);
    void UpdateCamera_Interior(int dt, CCarBase* car);
    void UpdateCamera_Follow(int dt, const RoadStruct* road, CCarBase* car, float distanceFactor);
    void UpdateLookBackSide(const RoadStruct* road, const CCarBase& car);
    void UpdateGroundHeight(const RoadStruct* road, const CCarBase& car);
    void UpdateBlend(int dt, const CCarBase& car);
    // Pulls the follow distance in when the eye would fall beyond a border of
    // the car's quad (previous section to current section).
    float KeepInsideRoad(const RoadStruct& road, const CCarBase& car, const Vector3d& d,
                         float distance) const;
    CCarBase* GridCar(int slot, CCarBase* fallback) const;

public:
    // --- data, in the documented order ---
    CCamAnim m_camAnims[2];      // carried, not driven
    Vector3d m_eye;              // eye of the current view
    Vector3d m_angles;           // working pitch, heading, roll (rad)
    Vector3d m_vTarget;          // point looked at
    float m_groundRoll = 0.f;    // the car's ground roll, copied in views 1..3 (rad)
    float m_prevEyeHeight = 0.f; // eye y of the previous frame (cm)
    float m_fTiltRoll = 0.f;     // rad, written by the tilt camera; the scene turns its up vector by it
    int m_shakeOffset[2] = {};   // cm; written and read only by the scene's camera bobbing
    int m_shakeStepTimer = 0;    // ms
    int m_shakeHoldTimer = 0;    // ms
    int m_nFollowedSection = -1; // the filmed car's section at the last update
    int m_nView = 0;             // see the view constants
    int m_nPrevView = -1;
    int m_nBaseView = 0;        // the view the player chose
    int m_nLookBackRequest = 0; // 0 none, 1 hold, 2 cancel (cleared once served)
    float m_headingOffset = 0.f;
    Vector3d m_headingVector;       // (0, 0, -1) turned by the car heading and the offsets
    float m_smoothedCarAngle = 0.f; // follow-camera tilt state (rad)
    float m_followPitch = 0.f;      // rad
    float m_followYaw = 0.f;        // rad
    float m_followDistance = 0.f;   // cm
    float m_prevFollowPitch = 0.f;  // values at the start of the update
    float m_prevFollowYaw = 0.f;
    float m_prevFollowDistance = 0.f;
    int m_nLastFollowView = -1;
    int m_nLookBackTimer = 0;       // ms, 0..1000
    float m_lookBackFraction = 0.f; // 0..1
    int m_nLookBackSide = 0;        // -1, 0 or 1
    float m_followViewYaw = 0.f;    // rad, the yaw the follow view uses (the car models read it)
    Vector3d m_vCamPos;             // eye after the blend: what the scene places the render camera at
    Vector3d m_blendOffset;         // old eye relative to the car when a blend starts
    Vector3d m_lastCarPos;          // car position of the last frame without blend
    int m_nBlendTimer = 0;          // ms left of the blend, -1 idle
    int m_nGroundSection = -1;
    int m_nGroundLane = 0;         // lane 1..6 under the eye
    int m_nOffPlane = 0;           // which of the lane's two planes holds the eye
    float m_groundHeight = 0.f;    // smoothed ground height under the eye (cm)
    int m_nIntroClock = 0;         // ms; the replay sets it from the replay time
    int m_nIntroShot = -1;         // grid slot of the current shot (1, 3, 5, ...)
    int m_nIntroShotCountdown = 0; // ms
    Vector3d m_shotStart;
    Vector3d m_shotEnd;
    Vector3d m_introLookAtStart;    // target at the start of the final sweep
    int m_nIntroPhase = kIntroDone; // see the intro phases
    int m_nIntroSideOffset = 0;     // +170 or -170 cm

private:
    CameraRaceContext* m_pRace = nullptr; // not owned
};
