// A car of the race: the car state of CCarBase with its engine and drivetrain,
// grip curves, slipstream, display and sound state, and its set-up at race
// start. The object holds pointers, so it has no fixed byte size: the fields
// keep their documented order with 64-bit pointers, and nothing writes the
// object whole to a file or the network (the recorder and the network code
// write fields one by one).
#pragma once

#include "car/CCarBase.h"

#include <cstdint>

class CarSounds;
class SoundManager;
struct CarSoundParameters;

class CCar : public CCarBase
{
public:
    static constexpr int kGearSlots = 8;       // 0 reverse, 1..7 forward
    static constexpr int kGearNotStarted = -1; // before race state 6
    static constexpr int kGearReverse = 0;
    static constexpr int kSurfaceCodes = 11;    // road surface codes 0..10
    static constexpr int kGripCurvePoints = 20; // entry j at x = 0.05 j
    static constexpr int kIdleRpm = 2000;
    static constexpr int kStartRpm = 1000;
    static constexpr float kDraftingMax = 0.5f;
    static constexpr float kDraftingOn = 0.1f; // IsDrafting from this factor on

    // All state zero; see CCarBase.
    explicit CCar(CarRaceContext* context);
    ~CCar() override;

    // Installs the sound manager's callbacks as the engine sound model's table;
    // called once at start. A table registered before is replaced.
    static void RegisterCarSoundsCallbacks();
    // Withdraws (and destroys) the table; called at tear-down.
    static void UnRegisterCarSoundsCallbacks();

    // Base set-up; the local human car (kFlagHuman) also gets its engine sound
    // model from its car's engine sound set; then the racing line.
    void InitCar(const CCarSettings& settings, int flags) override;
    // Gear ratios, static loads, axle geometry, inertias, grip curves, start
    // values and the controllers (made through the race context on demand).
    void InitCarPhysic() override;
    // --- replay motion, network blending and display angles (CCarReplayMotion.cpp) ---
    // Display pitch, yaw, roll (rad) and height offset (cm, added to the
    // model's height) of this frame: body tilt from the smoothed load
    // transfer, the rough-surface shake and the jump and landing height. The
    // vector and the flag are not used.
    void ComputeDisplayCarAngle(float& pitch, float& yaw, float& roll, Vector3d& unused, float& height,
                                bool flag) override;
    // The same during a replay: the recorded body tilt between the two
    // samples, the shake on top (kerb shakes not scaled by speed) and the air
    // height; the smoothed values and the tilt states stay as they are.
    void ComputeDisplayReplayCarAngle(float& pitch, float& yaw, float& roll, Vector3d& unused, float& height,
                                      bool flag) override;
    // With the wheels partly on a rough surface (flags 0x100, 0x80, 0x1000,
    // 0x400, 0x200, first match): a roll of 5 degrees when only one side's
    // wheels are on it, a pitch of 5 degrees (a quarter with a roll, else a
    // half) when only one axle's are. Writes nothing otherwise.
    void ComputeDisplaySurfaceModifierCarAngle(float& roll, float& pitch) override;
    // Places the car between the recorder's two samples at the replay phase
    // (the short way round for the heading), with speed, steering, drift,
    // engine and gear, then its wheels, surface, sections and ground. Neither
    // argument is used.
    void UpdateReplayPhysics(int dt, int weather) override;
    // The vehicle step, then the blend towards the last received state.
    void UpdateNetworkPhysics(int dt, int weather) override;
    // A state received for this remote car (cm, m/s, rad, rad/s): the target
    // of the next 500 ms of correction. False, and nothing changes, when a
    // value is not finite or the position lies off the map (more than 50 m
    // outside the extent of its sections).
    bool ReceiveNetworkState(const Vector3d& pos, const Vector3d& bodyVel, float yaw, float yawRate);
    // --- car sounds (CCarSounds.cpp) ---
    // The engine sound model's set-up from the records of an engine sound set
    // (4 ints each: sound id, window start, reference and window end rpm):
    // every sample marked for loading, the engine-speed scale from the
    // second-to-last on-load record (the only one of a set of one). Without
    // on-load records, or when the model refuses the set-up, the car has no
    // engine sound model. Resets the instances and the pass-by state.
    void InitCarSounds(int nOn, const int* on, int nOff, const int* off);
    // Once per frame for the local player's car: the engine model's command,
    // the nearest opponent's engine loop (5 s after the set-up, faded in over
    // 2 s), then the first that applies of an impact, the landing, the wall
    // grind, a rough-surface loop and the skid (else their loops stop).
    void UpdateCarSounds(int dt) override;
    // Silences the engine model, the pass-by loop and every car sound.
    void StopAllCarSounds() override;
    // The pass-by loop of this car's engine type (138, 140, 141 or 142).
    int GetEngineTypeSoundID() override;
    // rpm x 3500 / 5000.
    static float GetEngineTypePassByNominalRPM(int rpm);

    float GetDriftIntensityFront() override { return m_driftFront; }
    float GetDriftIntensityRear() override { return m_driftRear; }
    void ResetDrafting() override { m_drafting = 0.f; }
    // Adds the slipstream of a car ahead within 30 m and 30 degrees of the
    // heading that drives at 50 km/h or more; the factor stays at most 0.5. A
    // car on the same spot gives none.
    void CheckDrafting(const CCarBase& other) override;
    bool IsDrafting() override { return m_drafting >= kDraftingOn; }

    // Race time at checkpoint k of lap `lap + 1` minus at checkpoint 0 of `lap`
    // for k = 0 (a whole lap), else at checkpoint k minus checkpoint 0 of the
    // same lap (ms). A lap outside 0..15 or a checkpoint outside 0..7 is a
    // failed check and gives 0.
    int GetCheckPointTimeDiff(int lap, int checkpoint) const;

    // --- engine and drivetrain (CCarEngine.cpp) ---
    // Engine speed, limiter, timed gear shifts and the engine torque of the step.
    void UpdateThrottle(int control, int dt);
    // Wheel speeds, drive speed and the longitudinal tyre forces of both axles.
    void UpdateTraction(float dtSeconds);
    // Torque-table value at an engine speed, interpolated per 100 rpm; below
    // the table its first entry, past its end its last (0 without a table).
    int LookupTorque(int rpm) const;
    static float InterpolateLinearf(float x0, float x1, float x, float y0, float y1);

    // --- road surface and aids (CCarWheels.cpp) ---
    // Grip, drag and surface flags from the wheel surfaces (wet != 0 applies
    // the wet-grip attributes); only on the ground. The vehicle step passes 0, 0.
    void UpdateRoadSurface(int keepColour, int wet) override;
    // Aid grip and downforce factors; the local human car's depend on the
    // stability setting read through the race context.
    void InitDrivingAids() override;

    // --- collisions (CCarCollision.cpp) ---
    // A car impact: severity into m_wallValue, momentum F x mass x relative
    // (cm/frame) shared between the front and rear impulses by the impact
    // angle (rad from the heading). The normal is not used.
    void NoteCarImpact(const Vector3d& relative, const Vector3d& normal, float angle) override;
    // Wall test and response, called by the vehicle step after the velocity
    // update while m_vel is still in m/s (world) and m_bodyVel in m/s (body):
    // spin decay, turn, reflection, push-out, m_wallPoint, flag 0x8000, bit 0x1000.
    void UpdateWallCollision();

    // --- vehicle step (CCarPhysics.cpp) ---
    // One frame of dt ms for a driven car: controller, race clock, loads,
    // forces, yaw, integration, walls, move, section and lap. Does nothing for
    // a car out of the race or for dt <= 0. The weather is not used.
    void UpdatePhysics(int dt, int weather) override;
    // Slope gravity, normal mass and the wheel loads with load transfer and
    // downforce; control is the step's control bits.
    void UpdateGravity(int control);
    // Air drag, rolling resistance, surface damping and surface side forces.
    void UpdateResistance();
    // Kinematic turning below walking pace: no slip, no lateral tyre force.
    void UpdateTurning_LowSpeed();
    // Slip angles, front slide and lateral tyre forces limited by grip.
    void UpdateTurning_HighSpeed();
    // The traction aid: limits the driving force so that it leaves room for
    // the lateral force within each axle's grip.
    void UpdateDrivingAids();
    // Friction-circle limits through the grip curves, slide flags, drift start.
    void UpdateGrip();
    // Puts the car on its section's centre, at rest, facing along the road
    // (the player's back-on-road key, and a car left with a broken state).
    void PutBackOnRoad();

private:
    // Game::m_pSoundManager, or the manager instance without a Game; null
    // when none exists.
    SoundManager* Sounds() const;
    void InitPlayerSounds();
    void StopPassBy();
    void UpdateEngineSound();
    void UpdatePassBySound(int dt, SoundManager& sm, float effects);
    // Entry trunc(ratio / 0.05) of the grip curve of the higher surface code of
    // two wheels; an index outside the curve is a failed check and is clamped.
    float GripCurveFactor(float ratio, int wheelA, int wheelB) const;
    // A car left with a non-finite state is put back on its section's centre,
    // at rest and facing along the road.
    void PutBackOnRoadIfBroken();
    // The recorder's playback time inside its 250 ms interval, 0..250.
    int ReplayPhase() const;
    // x as the speed lets the shake show: 0 below 5 km/h, full from 200.
    float ShakeScale(float x) const;
    void DrawDisplayShakes(bool scaleKerb);
    // Counts the frame time off the shake timer and draws at its end (every 40 ms).
    void UpdateDisplayShakeTimer(bool scaleKerb);

public:
    // --- data, in the documented order ---
    int m_nEngineTorque = 0; // table units x throttle fraction
    int m_nGear = 0;         // -1 not started, 0 reverse, 1..7
    int m_nPrevGear = 0;     // gear of the previous step
    int m_nShiftTimer = 0;   // ms: > 0 upshift, < 0 downshift in progress, 0 none
    int m_nLimiterTimer = 0; // ms of fuel cut left after the redline
    float m_torqueRatio[kGearSlots] = {};
    float m_rpmPerSpeed[kGearSlots] = {}; // rpm per m/s of wheel speed
    float m_gripCurves[kSurfaceCodes][kGripCurvePoints] = {};
    float m_gripFront = 0.f;
    float m_gripRear = 0.f;
    float m_surfaceDrag = 0.f;
    float m_driftFront = 0.f; // slide intensity 0..1
    float m_driftRear = 0.f;
    float m_drafting = 0.f; // slipstream factor 0..0.5
    // Display state.
    float m_displayPitch = 0.f; // rad
    float m_displayRoll = 0.f;  // rad
    float m_accLong = 0.f;
    float m_accLat = 0.f;
    float m_jerkLong = 0.f;
    float m_pitchState = 0.f;
    float m_rollState = 0.f;
    float m_shakePitch = 0.f; // rad
    float m_shakeRoll = 0.f;  // rad
    int m_nShakeTimer = 0;    // ms until the next shake draw
    // Sound state.
    CarSounds* m_pSounds = nullptr;               // owned, player's car only
    CarSoundParameters* m_pSoundParams = nullptr; // owned
    int m_nSoundCommand = 0;                      // 1 update, 2 stop all
    int m_nImpactSound = -1;                      // id of the last impact sound, -1 none
    int m_nPassByCar = -1;
    uint8_t m_bPassByPlaying = 0;
    int m_nPassByInstance = -1;
    int m_nPassBySound = -1;
    int m_nPassByTimer = 0; // ms
    int m_nSoundRPMRange = 0;
    int m_nKerbInstance = -1;
    int m_nSurfaceInstance = -1;
    int m_nSkidInstance = -1;
    float m_skidLevel = 0.f; // 0..1
    float m_tractionLimit = 100.f; // 20..100: the traction control's throttle limit
};
