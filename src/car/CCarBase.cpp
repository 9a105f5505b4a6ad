#include "car/CCarBase.h"

#include "Lib3D/Matrix.h"
#include "app/AppLog.h"
#include "car/CCarSettings.h"
#include "car/CarControlBase.h"
#include "car/CarRaceContext.h"
#include "car/RoadStruct.h"
#include "career/CarManager.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "scene/CarSceneObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kAIGripFactor = 1.2f;
constexpr float kWheelLoadShare = 0.25f;
constexpr int kDragRaceMode = 3;       // Game::m_nGameMode of drag races and tests
constexpr int kAdvanceLook = 5;        // sections a step may pass and still count as forward

// What a bad attribute becomes: chosen as an ordinary mid-size car.
struct AttributeFallback
{
    int attribute;
    float value;
};
constexpr AttributeFallback kPositiveAttributes[] = {
    {CCarBase::kAttrLength, 4.f},       {CCarBase::kAttrWidth, 1.8f},       {CCarBase::kAttrWheelbase, 2.5f},
    {CCarBase::kAttrMass, 1200.f},      {CCarBase::kAttrMaxSteer, 0.5f},    {CCarBase::kAttrFinalDrive, 1.f},
    {CCarBase::kAttrWheelRadius, 0.3f}, {CCarBase::kAttrWheelInertia, 1.f},
};
constexpr float kFallbackGearRatio = 1.f;

bool PositiveFinite(float v)
{
    return std::isfinite(v) && v > 0.f;
}

// The main-loop section a road section runs beside: main sections are
// themselves; a shortcut section is spread over the main sections from the one
// the shortcut leaves from to the one before where it rejoins, so the mapped
// index only grows along the shortcut and never passes the rejoin section.
int MainLoopSection(const RoadStruct& road, int i)
{
    const int main = road.m_nMainSections;
    if (!road.IsShortcutSection(i) || main <= 0)
        return i;
    const RoadSection& s = road.GetSectionRef(i);
    const int first = s.m_shortcutFirst;
    const int last = s.m_shortcutLast;
    if (!road.IsValidIndex(first) || !road.IsValidIndex(last) || last < first)
        return 0;
    const int leave = road.GetSectionRef(first).m_link;
    const int rejoin = road.GetSectionRef(last).m_link;
    if (leave < 0 || leave >= main || rejoin < 0 || rejoin >= main)
        return road.ConvertIndexToMainTrack(i);
    const int bypassed = ((rejoin - leave) % main + main) % main;
    const int length = last - first + 1;
    const int offset = (i - first) * bypassed / length;
    return (leave + offset) % main;
}
} // namespace

CCarBase::CCarBase(CarRaceContext* context)
    : m_pContext(context), m_pRoad(context ? context->GetRoad() : nullptr), m_pGame(g_pMainGameClass)
{
}

CCarBase::~CCarBase()
{
    delete m_pAIControl;
    delete m_pUserControl;
    FreeTorqueTable();
}

void CCarBase::FreeTorqueTable()
{
    Dealloc(m_pTorque);
    m_pTorque = nullptr;
    m_nTorquePoints = 0;
}

void CCarBase::SetRoadSections(const CarRoadSections& s)
{
    m_nSection = s.m_nCurrent;
    m_nPrevSection = s.m_nPrevious;
    m_nNextSection = s.m_nNext;
}

void CCarBase::InitCar(const CCarSettings& settings, int flags)
{
    m_bFinished = 0;
    m_nFlags = static_cast<uint32_t>(flags);
    m_nRank = settings.m_nRank;
    m_pSetup = settings.m_pSetup;

    bool read = false;
    if (g_pCarManager && m_pSetup)
    {
        g_pCarManager->UpdateSpecsWithModifiers(m_pSetup);
        read = g_pCarManager->GetCarAttributes(m_pSetup, m_attribInt, m_attrib, &m_pTorque, m_nTorquePoints,
                                               true);
        if (!read)
            appDebugLog(kLogTag, "InitCar: the car's attributes cannot be read");
    }
    else
    {
        LogFailedCheck();
    }
    ValidateAttributes();
    // The car data describes the engine up to the last entry of its torque curve.
    const int curveTop =
        m_pTorque && m_nTorquePoints > 0 ? kTorqueBaseRpm + (m_nTorquePoints - 1) * kTorqueStepRpm : 0;
    m_nMaxRPM = std::max(m_attribInt[kAttrRedline], curveTop);

    // Attributes kept from an earlier set-up already carry the factor.
    if (read && (m_nFlags & kFlagAI))
    {
        m_attrib[kAttrGripFront] *= kAIGripFactor;
        m_attrib[kAttrGripRear] *= kAIGripFactor;
    }

    m_nSection = settings.m_nSection;
    if (m_pRoad)
    {
        m_nPrevSection = m_pRoad->GetPrevSectionIndex(m_nSection, 1);
        m_nNextSection = m_pRoad->GetNextSectionIndex(m_nSection, 1);
    }
    else
    {
        m_nPrevSection = m_nSection;
        m_nNextSection = m_nSection;
    }
    m_nLastSection = m_nSection - 1;
    m_nLastPrevSection = m_nPrevSection - 1;
    m_nLastNextSection = m_nNextSection - 1;

    m_speed = 0.f;
    const Vector3d start = settings.m_pPosition ? *settings.m_pPosition : Vector3d();
    m_pos = start;
    m_prevPos = start;
    m_targetPos = start;
    m_nGroundY = static_cast<int>(start.y);
    m_angles = settings.m_pAngles ? *settings.m_pAngles : Vector3d();
    m_targetAngles = m_angles;
    UpdateDirectionVector();

    m_vel = Vector3d();
    m_groundPitch = m_groundPitchSin = m_groundPitchCos = 0.f;
    m_groundRoll = m_groundRollSin = m_groundRollCos = 0.f;
    m_nContact = kInitialContact;
    m_nSideOfCentre = 1;
    m_sectionFraction = 1.f;
    m_progress = 0.f;
    m_nProgressSection = m_nSection;
    m_nLastLapTime = m_nLapTime = m_nBestLapTime = m_nRaceTime = 0;
    m_nLap = 0;
    m_nMaxLap = 1;
    m_advisedSpeed = -1.f;
    m_nTotalDistance = 0;
    m_totalDistance = 0.f;

    for (float& load : m_wheelLoad)
        load = m_attrib[kAttrMass] * kWheelLoadShare;

    m_name[0] = 0;
    if (g_pCarManager && m_pSetup)
        g_pCarManager->WriteCarBrandModelStringShort(m_pSetup->m_nCarIndex, m_name, false);

    m_bBodyValid = 0;
    ComputeCollisionBody();
    InitDrivingAids();
}

int CCarBase::ValidateAttributes()
{
    int bad = 0;
    auto repair = [&](int k, float value)
    {
        appPrint("Car attribute %d is out of range (%g), %g is used", k, static_cast<double>(m_attrib[k]),
                 static_cast<double>(value));
        m_attrib[k] = value;
        ++bad;
    };
    for (const AttributeFallback& f : kPositiveAttributes)
        if (!PositiveFinite(m_attrib[f.attribute]))
            repair(f.attribute, f.value);

    int gears = m_attribInt[kAttrGearCount];
    if (gears < 1 || gears > kMaxGears)
    {
        appPrint("Car gear count %d is out of range", gears);
        gears = std::clamp(gears, 1, kMaxGears);
        m_attribInt[kAttrGearCount] = gears;
        m_attrib[kAttrGearCount] = static_cast<float>(gears);
        ++bad;
    }
    for (int g = 0; g <= gears; ++g)
        if (!PositiveFinite(m_attrib[kAttrFirstGearRatio + g]))
            repair(kAttrFirstGearRatio + g, kFallbackGearRatio);

    // The engine speed stays within idle .. redline and the lookup reads the
    // entry after the engine speed's own, so the table must reach redline + 100.
    const int needed = (m_attribInt[kAttrRedline] - kTorqueBaseRpm) / kTorqueStepRpm + 2;
    if (!m_pTorque || m_nTorquePoints < needed)
    {
        appPrint("Car torque table of %d points ends below the redline %d", m_nTorquePoints,
                 m_attribInt[kAttrRedline]);
        ++bad;
    }
    return bad;
}

void CCarBase::SetCarSceneObject(CarSceneObject* model)
{
    m_pModel = model;
    const float(*box)[3] = model ? model->GetBoundingBox() : nullptr;
    if (!box)
        return;
    Vector3d corners[CarSceneObject::kCorners];
    for (int k = 0; k < CarSceneObject::kCorners; ++k)
        corners[k] = Vector3d(box[k][0], box[k][1], box[k][2]);
    SetBodyExtents(corners);
}

void CCarBase::UpdateRoadSurface(int keepColour, int /*wet*/)
{
    if (!m_pModel)
        return;
    // Wheel colours are 0xRRGGBBxx.
    float sum[3] = {};
    for (uint32_t c : m_wheelColour)
    {
        sum[0] += static_cast<float>((c >> 24) & 0xFF);
        sum[1] += static_cast<float>((c >> 16) & 0xFF);
        sum[2] += static_cast<float>((c >> 8) & 0xFF);
    }
    constexpr float kMeanByte = 1.f / (kWheels * 255.f);
    m_pModel->SetCarAmbientColor(sum[0] * kMeanByte, sum[1] * kMeanByte, sum[2] * kMeanByte, keepColour);
}

void CCarBase::SetBodyExtents(const Vector3d (&corners)[8])
{
    m_frontLength = std::fabs(corners[0].y) + static_cast<float>(m_attribInt[kAttrFrontOverhang]);
    m_rearLength = std::fabs(corners[4].y) + static_cast<float>(m_attribInt[kAttrRearOverhang]);
    m_halfWidth = std::fabs(corners[2].x) + static_cast<float>(m_attribInt[kAttrSideOverhang]);
    m_frontCornerAngle = std::atan2(m_halfWidth, m_frontLength);
    m_rearCornerAngle = kPi - std::atan2(m_halfWidth, m_rearLength);
}

void CCarBase::UpdateDirectionVector()
{
    Matrix m;
    m.DefRotateY(m_angles.y);
    m.RotateX(m_angles.x);
    m.RotateZ(m_angles.z);
    const Vector3d forward(0.f, 0.f, -1.f);
    const Vector3d side(1.f, 0.f, 0.f);
    m.RotateVector(&forward, &m_dir);
    m.RotateVector(&side, &m_side);
}

void CCarBase::ComputeCollisionBody()
{
    if (m_bBodyValid)
        return;
    const float overhang = static_cast<float>(m_attribInt[kAttrFrontOverhang]);
    m_body.SetBox(m_pos + m_dir * (m_frontLength - m_rearLength), m_dir, m_side,
                  (m_frontLength + m_rearLength - 2.f * overhang) * 0.5f, m_halfWidth);
    m_bBodyValid = 1;
}

bool CCarBase::IsPlayerCar() const
{
    return m_pContext && m_pContext->GetPlayerCar() == this;
}

int CCarBase::GetPrevSectionIndexCar(int n) const
{
    if (n == 1)
        return m_nPrevSection;
    if (n < 1)
        return 0;
    return m_pRoad ? m_pRoad->GetPrevSectionIndex(m_nPrevSection, n - 1) : m_nPrevSection;
}

int CCarBase::GetNextSectionIndexCar(int n) const
{
    if (n == 1)
        return m_nNextSection;
    if (n > 1)
        return m_pRoad ? m_pRoad->GetNextSectionIndex(m_nNextSection, n - 1) : m_nNextSection;
    return m_nSection;
}

int CCarBase::GetBestLap() const
{
    if (m_nLap <= 1)
        return 1;
    const int last = std::min(m_nLap - 1, kLapRecords - 1);
    int best = 1;
    int bestTime = 0;
    for (int i = 1; i <= last; ++i)
    {
        const int t = m_lapRecords[i][0];
        if (t != 0 && (bestTime == 0 || t < bestTime))
        {
            best = i;
            bestTime = t;
        }
    }
    return best;
}

void CCarBase::UpdateLap()
{
    const int l = m_nLastSection;
    const int c = m_nSection;
    m_nProgressSection = c;
    if (!m_pRoad || m_pRoad->m_nMainSections <= 0)
        return;
    const RoadStruct& road = *m_pRoad;
    const int main = road.m_nMainSections;
    const int lm = MainLoopSection(road, l);
    const int cm = MainLoopSection(road, c);

    bool forward;
    if (m_pContext && m_pContext->GetGameMode() == kDragRaceMode && m_pContext->IsMissionRace())
        forward = m_nPrevSection >= m_pContext->GetMissionEndSection();
    else
        forward = main - 1 - lm + cm < lm - cm;
    const bool backward = lm + main - 1 - cm < cm - lm;

    bool advancing = lm < cm || forward;
    for (int k = 1; !advancing && k <= kAdvanceLook; ++k)
        advancing = road.GetNextSectionIndex(l, k) == c;
    if (advancing)
        m_bNotAdvancing = 0;
    else
        m_bNotAdvancing = (m_nFlags & kFlagReverse) ? 0 : 1;

    if (forward)
    {
        ++m_nLap;
        if (m_nLap > m_nMaxLap)
        {
            m_nMaxLap = m_nLap;
            m_nLastLapTime = m_nLapTime;
            const bool newBest = m_nBestLapTime == 0 || m_nBestLapTime > m_nLapTime;
            if (newBest)
                m_nBestLapTime = m_nLapTime;
            if (m_pContext)
                m_pContext->UpdateCheckPoints(true);
            m_nLapTime = 0;
            if (m_pContext && m_pContext->GetMapRaceType() == CarRaceContext::kMapTimeAttack && IsPlayerCar() &&
                !m_bFinished)
                m_pContext->OnTimeAttackLap(newBest);
        }
    }
    if (backward)
    {
        m_bNotAdvancing = 1;
        --m_nLap;
    }
    m_progress = static_cast<float>(m_nLap - 1) * static_cast<float>(main) + static_cast<float>(cm) +
                 m_sectionFraction;
}
