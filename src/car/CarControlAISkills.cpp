// The AI driver's personality and race craft: skills from the AI profile, the
// rank, the race progress, the distance to the player and morale, and the
// choice of racing line around the cars nearby.
#include "car/CarControlAI.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CarRaceContext.h"
#include "car/RoadStruct.h"
#include "career/AITables.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kSkillTop = 10.f;
constexpr float kBattleAhead = 30.f; // m ahead of the player where the bonus ends
constexpr float kBattleBehind = 5.f; // m behind
constexpr float kBattlePeak = 2.f;
constexpr float kSkillLineFirst = 7.5f;        // skill 9 from which line 0 is taken
constexpr float kSkillLineSecond = 3.f;        // and line 1
constexpr float kSimilarSpeed = 5.f;           // km/h
constexpr float kDangerBase = 100.f;           // cm^2
constexpr float kDangerTop = 1000000.f;        // cm^2
constexpr float kDangerSpeedSq = 900.f;        // (km/h)^2 at which the danger zone is largest
constexpr float kWidestHalf = 1.9198622f;      // rad, 110 degrees
constexpr float kNarrowestHalf = 0.017453292f; // rad, 1 degree
constexpr float kNoSpeed = 1000.f;             // km/h, above any car
constexpr float kBypassWeightFar = 0.9f;
constexpr float kBypassWeightSpan = 0.100000024f;
constexpr float kBypassSpeedSq = 20000.f;
constexpr int kBlendEnd = 80000; // blend timer at which the new line is followed alone
constexpr int kBlendTimerCap = 1 << 30;
constexpr float kBlendSlow = 30.f;  // km/h
constexpr float kBlendFast = 200.f; // km/h
constexpr uint32_t kStatusBits = 0xF;

// Skill 0..10 mapped linearly from at0 to at10, clamped outside.
float Map(float skill, float at0, float at10)
{
    const float s = std::min(std::max(skill, 0.f), kSkillTop);
    return at0 + (at10 - at0) * s / kSkillTop;
}

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}
} // namespace

int CarControlAI::RankStep(int rank, int carCount)
{
    if (carCount <= 0)
        return 0;
    return std::clamp((rank - 1) * kRankSteps / carCount, 0, kRankSteps - 1);
}

float CarControlAI::BattleBonus(float gap)
{
    if (gap >= 0.f && gap <= kBattleAhead)
        return kBattlePeak * (kBattleAhead - gap) / kBattleAhead;
    if (gap >= -kBattleBehind && gap < 0.f)
        return kBattlePeak * (gap + kBattleBehind) / kBattleBehind;
    return 0.f;
}

void CarControlAI::InitAIFromProfile(int profile)
{
    if (profile < 0 || profile >= AITables::kProfiles)
    {
        appPrint("AI profile %d outside the tables: profile 0 used", profile);
        profile = 0;
    }
    m_nProfile = profile;
    const AIProfile* p = g_pCarManager ? g_pCarManager->GetAIProfile(profile) : nullptr;
    m_nStrategyRow = 0;
    for (int k = 0; k < kSkills; ++k)
    {
        m_skillBase[k] = p ? p->m_first[k] : 0.f;
        m_skillRange[k] = p ? p->m_second[k] : 0.f;
    }
    if (p)
    {
        const int row = p->m_curve[0];
        m_nStrategyRow = row >= 0 && row < AITables::kStrategies ? row : 0;
    }
    const float* strategy = g_pCarManager ? g_pCarManager->GetAIStrategy(profile) : nullptr;
    m_strategySpread = strategy ? strategy[2] : 0.f;
}

bool CarControlAI::GapToPlayer(float& gap) const
{
    gap = 0.f;
    const CarRaceContext* context = Context();
    const CCarBase* player = context ? context->GetPlayerCar() : nullptr;
    if (!player)
        return false;
    gap = context->GetDistanceToLeader(*player) - context->GetDistanceToLeader(*m_pCar);
    return true;
}

void CarControlAI::UpdateAISkills()
{
    CCar& car = *m_pCar;
    const CarRaceContext* context = Context();
    const int count = context ? context->GetCarCount() : 0;

    const AIProfile* profile = g_pCarManager ? g_pCarManager->GetAIProfile(m_nProfile) : nullptr;
    int row = profile ? profile->m_curve[RankStep(car.m_nRank, count)] : 0;
    if (row < 0 || row >= AITables::kStrategies)
    {
        LogFailedCheck();
        row = 0;
    }
    m_nStrategyRow = row;
    const float* strategy = g_pCarManager ? g_pCarManager->GetAIStrategy(row) : nullptr;
    const float s0 = strategy ? strategy[0] : 0.f;
    const float s1 = strategy ? strategy[1] : 0.f;

    const int sections = car.m_pRoad ? car.m_pRoad->m_nMainSections : 0;
    const int laps = context ? context->GetRaceLaps() : 0;
    const float divisor = static_cast<float>(sections) * static_cast<float>(laps);
    const float f = divisor != 0.f ? car.m_progress / divisor : 0.f;
    if (f < 0.f)
        m_strategyLevel = s0;
    else if (f > 1.f)
        m_strategyLevel = s1;
    else
        m_strategyLevel = s0 + (s1 - s0) * f;

    float gap = 0.f;
    const float bonus = GapToPlayer(gap) ? BattleBonus(gap) : 0.f;
    const float x = m_strategyLevel - gap;
    for (int k = 0; k < kSkills; ++k)
    {
        const float v = m_strategySpread != 0.f ? m_skillRange[k] * Clamp(x / m_strategySpread, -1.f, 1.f)
                                                : -m_skillRange[k];
        m_skill[k] = m_skillBase[k] + v + bonus + m_morale;
    }

    const int top = car.m_pSetup ? car.m_pSetup->m_nTopSpeed : -1;
    // A set-up whose top speed was never computed sets no cap.
    const float topSpeed = top > 0 ? static_cast<float>(top) : FLT_MAX;
    m_speedFactor = Map(m_skill[0], 0.7f, 1.f);
    m_speedCap = top > 0 ? Map(m_skill[1], 0.7f * topSpeed, topSpeed) : FLT_MAX;
    m_throttleFactor = Map(m_skill[2], 0.5f, 1.f);
    m_offRoadAimFactor = Map(m_skill[3], 0.9f, 0.5f);
    m_offRoadSpeedCap = Map(m_skill[3], 75.f, 30.f);
    m_bypassWidening = Map(m_skill[4], 1.4f, 1.25f);
    m_followMargin = Map(m_skill[4], 20.f, 5.f);
    m_dangerFactor = Map(m_skill[5], 1.75f, 1.f);
    m_packBlend = Map(m_skill[7], 0.5f, 0.f);
    m_packRadiusSq = Map(m_skill[7], 250000.f, 0.f);
    m_rearHitAimFactor = Map(m_skill[8], 0.2f, 1.f);
    m_reverseThrottle = Map(m_skill[10], 0.f, 70.f);

    if (car.m_nLap < car.m_nMaxLap && m_nPreferredLine >= 0)
        m_nSkillLine = m_nPreferredLine;
    else if (m_skill[9] >= kSkillLineFirst)
        m_nSkillLine = 0;
    else if (m_skill[9] >= kSkillLineSecond)
        m_nSkillLine = 1;
    else
        m_nSkillLine = m_nPreferredLine >= 0 && m_nPreferredLine % 2 == 0 ? 2 : 3;
}

void CarControlAI::BuildObstacles(int count, float& packSum, int& packCount)
{
    const CCar& car = *m_pCar;
    const CarRaceContext* context = Context();
    const int examined = std::min(count - 1, kMaxObstacles);
    const int own = std::clamp(car.m_nDistanceOrder, 0, std::max(0, count - 1));
    const float ownSpeed = (std::fabs(car.m_speed) + m_targetSpeed) / 2.f;
    const Vector3d ownVel = car.m_dir * ownSpeed;
    const Vector3d& h = car.m_dir;
    for (int i = 0; i < kMaxObstacles; ++i)
    {
        Obstacle& o = m_obstacles[i];
        o = Obstacle();
        if (i >= examined || !context)
            continue;
        // First the car just behind, then the cars 1, 2, ... places ahead.
        const int order = i == 0 ? (own + 1) % count : ((own - i) % count + count) % count;
        const CCarBase* other = context->GetCarByDistanceOrder(order);
        if (!other || other == &car)
            continue;
        const Vector3d rel = ownVel - other->m_dir * std::fabs(other->m_speed);
        const float e = rel.LengthSq();
        const Vector3d d = other->m_pos - car.m_pos;
        const float m = d.LengthSq();
        float g = kDangerTop;
        if (e < 0.f)
            g = kDangerBase;
        else if (e <= kDangerSpeedSq)
            g = kDangerBase + (kDangerTop - kDangerBase) * e / kDangerSpeedSq;
        g *= m_dangerFactor;
        if (i > 0 && m <= m_packRadiusSq)
        {
            packSum += other->m_speed;
            ++packCount;
        }
        o.m_speed = other->m_speed;
        o.m_relSpeedSq = e;
        o.m_bSimilarSpeed = std::fabs(car.m_speed) - std::fabs(other->m_speed) <= kSimilarSpeed ? 1 : 0;
        if (!(g > m))
            continue;
        o.m_bValid = 1;
        o.m_halfWidth = (g == kDangerBase || m < kDangerBase)
                            ? kWidestHalf
                            : kNarrowestHalf + (kWidestHalf - kNarrowestHalf) * (g - m) / (g - kDangerBase);
        const float len = std::sqrt(m);
        // A car on the same spot has no direction: straight ahead.
        if (len > 0.f)
        {
            const float dx = d.x / len, dy = d.y / len, dz = d.z / len;
            o.m_angle = -std::atan2(dx * h.z - dz * h.x, dx * h.x + dy * h.y + dz * h.z);
        }
    }
}

void CarControlAI::UpdateNavLine(int dt)
{
    CCar& car = *m_pCar;
    const CarRaceContext* context = Context();
    const int count = context ? context->GetCarCount() : 0;
    const int examined = std::min(count - 1, kMaxObstacles);

    float packSum = 0.f;
    int packCount = 0;
    BuildObstacles(count, packSum, packCount);

    if ((car.m_nFlags & kStatusBits) && m_nPreviousLine >= 0)
    {
        m_nCurrentLine = m_nPreviousLine;
        m_nPreviousLine = -1;
    }
    const int preferred = ValidLine(m_nPreviousLine < 0 ? m_nSkillLine : m_nCurrentLine);
    int order[kLines];
    order[0] = preferred;
    for (int k = 0, n = 1; k < kLines; ++k)
    {
        if (k != preferred)
            order[n++] = k;
    }

    const float pos = RoadPosition();
    for (int k = 0; k < kLines; ++k)
        ComputeSegment(k, pos);
    float aim[kLines] = {};
    float speed[kLines] = {};
    if (m_nPreviousLine >= 0)
        aim[m_nPreviousLine] = ComputeAimAngle(m_nPreviousLine, car.m_pos, &speed[m_nPreviousLine]);
    for (int k = 0; k < kLines; ++k)
    {
        if (k != m_nPreviousLine)
            aim[k] = ComputeAimAngle(k, car.m_pos, &speed[k]);
    }

    int choice = preferred;
    bool freeChoice = false;
    if (examined <= 0)
    {
        freeChoice = true;
    }
    else
    {
        float best = kPi;
        for (int line : order)
        {
            const float a = aim[line];
            bool blocked = false;
            float minE = FLT_MAX;
            float slowest = kNoSpeed;
            float left = kPi;
            float right = -kPi;
            for (int i = 0; i < examined; ++i)
            {
                const Obstacle& o = m_obstacles[i];
                if (!o.m_bValid || !(std::fabs(o.m_angle - a) < o.m_halfWidth))
                    continue;
                blocked = true;
                minE = std::min(minE, o.m_relSpeedSq);
                if (i > 0)
                    slowest = std::min(slowest, o.m_speed);
                if (a < 0.f)
                    left = std::min(left, o.m_angle - o.m_halfWidth * m_bypassWidening);
                else
                    right = std::max(right, o.m_angle + o.m_halfWidth * m_bypassWidening);
            }
            if (!blocked)
            {
                choice = line;
                freeChoice = true;
                break;
            }
            const float bypass = std::fabs(left) < std::fabs(right) ? left : right;
            float weight = kBypassWeightFar;
            if (minE < 0.f)
                weight = 1.f;
            else if (minE <= kBypassSpeedSq)
                weight = kBypassWeightFar + kBypassWeightSpan * (kBypassSpeedSq - minE) / kBypassSpeedSq;
            if (std::fabs(bypass) * weight < best)
            {
                best = std::fabs(bypass) * weight;
                aim[line] = bypass;
                speed[line] = std::max(0.f, slowest - m_followMargin);
                choice = line;
            }
        }
    }

    if (choice == m_nCurrentLine)
    {
        const float v = car.m_speed;
        float r = 1.f;
        if (v < kBlendSlow)
            r = 3.f;
        else if (v <= kBlendFast)
            r = 1.f + 2.f * (kBlendFast - v) / (kBlendFast - kBlendSlow);
        m_nLineBlendTimer =
            std::min(kBlendTimerCap, m_nLineBlendTimer + static_cast<int>(static_cast<float>(dt) * r));
    }
    else
    {
        m_nLineBlendTimer = 0;
        m_nPreviousLine = ValidLine(m_nCurrentLine);
        m_nCurrentLine = choice;
    }

    if (m_nPreviousLine < 0 || m_nLineBlendTimer >= kBlendEnd)
    {
        m_nPreviousLine = -1;
        m_aim = aim[m_nCurrentLine];
        m_targetSpeed = speed[m_nCurrentLine];
    }
    else
    {
        const float k = static_cast<float>(m_nLineBlendTimer) / kBlendEnd;
        m_aim = aim[m_nPreviousLine] + (aim[m_nCurrentLine] - aim[m_nPreviousLine]) * k;
        m_targetSpeed = speed[m_nPreviousLine] + (speed[m_nCurrentLine] - speed[m_nPreviousLine]) * k;
    }

    UpdatePrediction(dt);

    if (freeChoice && packCount > 0)
        m_targetSpeed += (packSum / static_cast<float>(packCount) - m_targetSpeed) * m_packBlend;
}
