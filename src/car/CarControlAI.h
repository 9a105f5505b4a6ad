// The AI driver: follows one of the track's four racing lines (chosen by skill
// and traffic), aims at a point ahead on it, tracks the line's target speed
// with throttle and brake, shifts by engine speed, backs out when stuck against
// a wall and can start already rolling. Every car has one: it drives the
// opponents, the player's car during a rolling start and after the finish. Its
// skills follow the car's AI profile, rank, race progress, distance to the
// player and morale. Game thread only.
#pragma once

#include "car/CarControlBase.h"
#include "scene/NavLine.h"

#include <cstdint>

class CarRaceContext;
struct Vector3d;

class CarControlAI : public CarControlBase
{
public:
    static constexpr int kLines = 4;
    static constexpr int kSkills = 11;
    static constexpr int kRankSteps = 12;     // strategy rows and morale boosts by rank step
    static constexpr int kMaxObstacles = 3;   // cars examined for the line choice
    static constexpr int kSkillPeriod = 3000; // ms between two skill updates
    static constexpr int kShiftGears = 7;     // forward gears with a shift-down speed slot
    // Morale change per ms by rank step (rank - 1) x 12 / car count.
    static constexpr float k_MORALE_BOOSTS[kRankSteps] = {5e-6f, 3e-6f,  2e-6f,  1e-6f,  -5e-7f, -0.f,
                                                          -0.f,  -3e-7f, -5e-7f, -1e-6f, -2e-6f, -3e-6f};

    // Driving states.
    static constexpr int kStateNormal = 0;
    static constexpr int kStateOffRoad = 1; // every wheel on sand
    static constexpr int kStateRearHit = 2; // the rear face touches another car
    static constexpr int kStateBackOut = 3; // reversing away from a wall

    // One car examined by the line choice, rebuilt every update.
    struct Obstacle
    {
        uint8_t m_bValid = 0;
        uint8_t m_bSimilarSpeed = 0; // |own speed| - |other speed| <= 5 km/h
        float m_speed = 0.f;         // the other car's km/h
        float m_relSpeedSq = 0.f;    // squared relative speed, (km/h)^2
        float m_angle = 0.f;         // rad from the own heading, the aim angle's convention
        float m_halfWidth = 0.f;     // rad
    };

    explicit CarControlAI(CCar* car);

    // Copies and sets up the scene's racing lines for the car (wet in rain or
    // snow), reads the AI profile of the car's set-up, staggers the skill
    // timer by rank, places a rolling start at 80 km/h, computes the skills and
    // the shift speeds. Without a race context a failed check is logged; with an
    // empty racing line 0 nothing more is done (the controller then does
    // nothing).
    void Setup(bool rollingStart) override;
    // One frame: line choice and driving state (or the rolling start), morale
    // and skills, gears, then throttle, brake and steering into the car.
    void UpdateCarControl(int dt) override;
    // Line 0..3 the car starts on; another value counts as line 0 where a line
    // is needed.
    void SetInitialRacingLine(int line) override { m_nPreferredLine = line; }

    // --- internal operations, public for their tests ---
    // Segment and sample of a line at a road position (section + fraction);
    // a search that finds nothing keeps the previous segment and sample.
    void ComputeSegment(int line, float roadPos);
    // Aim angle (rad, clamped to the full lock; positive: the aim point lies to
    // the side that a negative steering reaches) from a point (road frame, cm)
    // at the look-ahead point of a line; speed gets the target speed of the
    // car's sample on that line. A look-ahead point on the point itself keeps
    // the previous aim.
    float ComputeAimAngle(int line, const Vector3d& from, float* targetSpeed);
    // The sample a distance (m) ahead of (seg, sample) along a line: walks at
    // most one lap and never divides by a zero length. Results outside the
    // line log a failed check and are clamped.
    void GetSampleAtDistance(int line, int seg, int sample, float distance, int& outSeg,
                             int& outSample) const;
    // Replaces part of the aim by the aim from the predicted position, more the
    // longer the frame: none below 33.3 ms, all at 1000 ms.
    void UpdatePrediction(int dt);
    // a x (1 - k) + b x k with k = (dt - 33.333332) / 966.6667, k within 0..1.
    static float InterpolatePredictionParam(float a, float b, int dt);
    // The rolling start's frame: the preferred line at 80 km/h.
    void UpdateNavLineLaunchedStart(int dt);
    // Driving state from the wall contact, the surfaces and the rear contact.
    void UpdateState();
    // Reverse for a back-out, forward again after it, down and up shifts.
    void UpdateGearChange();
    // Profile index (checked against the tables), its first strategy row, the
    // skill bases and ranges, and the spread.
    void InitAIFromProfile(int profile);
    // Obstacles, candidate lines, the choice with bypass, the blend between
    // lines, prediction and the pack speed.
    void UpdateNavLine(int dt);
    // The eleven skills and the factors derived from them, and the skill line.
    void UpdateAISkills();

    // The battle bonus for a gap (m, positive when ahead of the player): peak
    // 2 when level, none from 30 m ahead or 5 m behind.
    static float BattleBonus(float gap);
    // Strategy row index for a rank of a field, clamped to the table.
    static int RankStep(int rank, int carCount);

    const NavLine& GetLine(int line) const { return m_lines[line]; }

    // --- data, in the documented order ---
    uint8_t m_bRollingStart = 0;
    int m_segmentHint[kLines] = {}; // per line, the segment last found for the car
    int m_sample[kLines] = {};      // per line, the sample nearest to the car
    float m_targetSpeed = 0.f;      // km/h
    int m_nLookAheadSegment = 0;
    int m_nLookAheadSample = 0;
    float m_aim = 0.f; // rad, steering wish
    NavLine m_lines[kLines];
    int m_nPreferredLine = -1; // from SetInitialRacingLine
    int m_nSkillLine = -1;
    int m_nCurrentLine = 0;
    int m_nPreviousLine = -1;  // line blended away from, -1 none
    int m_nLineBlendTimer = 0; // grows while the choice is stable; 80000 ends a blend
    int m_nSkillTimer = 0;     // ms until the next skill update
    int m_nProfile = 0;        // AI profile 0..10
    int m_nStrategyRow = 0;    // strategy row of the current rank step
    int m_nState = kStateNormal;
    int m_nWallCounter = 0;  // consecutive updates against a wall
    int m_nBackOutTimer = 0; // updates left in the back-out state
    float m_skillBase[kSkills] = {};
    float m_skillRange[kSkills] = {};
    float m_skill[kSkills] = {};
    float m_strategyLevel = 0.f;
    float m_strategySpread = 0.f;
    float m_morale = 0.f;   // -1..1
    float m_speedCap = 0.f; // km/h
    float m_speedFactor = 1.f;
    float m_throttleFactor = 0.f;
    float m_offRoadAimFactor = 0.f;
    float m_offRoadSpeedCap = 0.f; // km/h
    float m_bypassWidening = 0.f;
    float m_followMargin = 0.f; // km/h
    float m_dangerFactor = 0.f;
    float m_rearHitAimFactor = 0.f;
    float m_reverseThrottle = 0.f; // 0..70
    float m_packBlend = 0.f;
    float m_packRadiusSq = 0.f; // cm^2
    int m_nShiftUpRpm = 0;
    int m_shiftDownRpm[kShiftGears] = {}; // entry g - 2 for gear g >= 2
    Obstacle m_obstacles[kMaxObstacles];

private:
    CarRaceContext* Context() const;
    // The car's road position as the racing lines count it: the section whose
    // line lies behind the car + its fraction.
    float RoadPosition() const;
    int ValidLine(int line) const { return line >= 0 && line < kLines ? line : 0; }
    // The car's gap to the player (m); false without a player car.
    bool GapToPlayer(float& gap) const;
    void BuildObstacles(int count, float& packSum, int& packCount);
};
