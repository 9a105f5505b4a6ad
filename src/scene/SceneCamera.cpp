// The scene's cameras: the race camera of each frame with its bobbing and up
// vector, the fixed track-side camera and its zoom, the replay camera, the
// track preview's flight along racing line 0, and the race as the race camera
// reads it (SceneCameraRace).
#include "scene/Scene.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "game/Game.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Game-pad keys of the race camera.
constexpr uint32_t kKeyNextView = 0x400;
constexpr uint32_t kKeyPreviousView = 0x800;
constexpr uint32_t kKeyNextCar = 0x4000;

constexpr int kIntroState = 1;
constexpr int kPreviewState = 0;
constexpr int kReplayIntroTail = 1199; // ms after the intro shots a replay still shows the intro

constexpr float kBaseFov = 55.f; // degrees
constexpr float kVerticalOffsetShare = 0.975f;
constexpr float kGhostViewOffset = 500.f; // cm from the ghost along -x, -y and up

// Bobbing.
constexpr int kBobbingSpeed = 200; // km/h from which the camera shakes
constexpr int kBobbingStep = 40;   // ms
constexpr int kHoldPerSpeed = 500;
constexpr int kHoldOffset = 100000;
constexpr int kHoldDivisor = -80;
constexpr int kHoldBase = 500;

// Fixed camera and zoom.
constexpr float kMinZoom = 0.01f;
constexpr float kMaxZoom = 0.6f;
constexpr float kFixedZoomScale = 0.01f; // hundredths
constexpr float kMinZoomDistance = 1.f;  // cm: the zoom never divides by less

// Track preview.
constexpr float kPreviewSpeed = 2.5f; // cm per ms along the line
constexpr int kLastSample = NavLine::kSamples - 1;

constexpr float kHoodHeight = 110.f; // cm above the car's centre

float ScreenAspect()
{
    return OS_SCREEN_H > 0 ? static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H) : 1.f;
}

// A track-frame point (x, y, height) in the road frame (-x, height, y), and back.
Vector3d TrackToRoad(const Vector3d& p)
{
    return Vector3d(-p.x, p.z, p.y);
}
Vector3d RoadToTrack(const Vector3d& p)
{
    return Vector3d(-p.x, p.z, p.y);
}

// The sample after (seg, sample) on a line: after sample 19 comes sample 1 of
// the next segment (its sample 0 is where the segment before ends).
void NextSample(const NavLine& line, int& seg, int& sample)
{
    if (++sample > kLastSample)
    {
        sample = 1;
        if (++seg >= line.GetSegmentCount())
            seg = 0;
    }
}

Vector3d SamplePoint(const NavLine& line, int seg, int sample)
{
    const gxBezierCurve3d* s = line.GetSegment(seg);
    if (!s || sample < 0 || sample > kLastSample)
        return Vector3d();
    return s->m_samples[sample];
}

// The segment and sample (at least 1) of the line at a road position; segment 0
// when no segment holds it.
void LinePlace(const NavLine& line, float roadPos, int hint, int& seg, int& sample)
{
    seg = line.GetSegmentForColmapPosition(roadPos, hint);
    if (seg < 0)
        seg = 0;
    const gxBezierCurve3d* s = line.GetSegment(seg);
    sample = std::max(1, s ? s->GetSampleForColmapPosition(roadPos) : 1);
}

bool IsOut(const CCar* car)
{
    return (car->m_nFlags & CCarBase::kFlagOut) != 0;
}
} // namespace

// --- the race as the race camera reads it ---

int SceneCameraRace::GetRaceState() const
{
    return m_scene.m_nRaceState;
}

int SceneCameraRace::GetCarCount() const
{
    return m_scene.m_nCarCount;
}

CCarBase* SceneCameraRace::GetGridCar(int slot)
{
    if (slot < 1 || slot > Scene::kMaxCars || slot > m_scene.m_nCarCount)
        return nullptr;
    const int car = m_scene.m_rankToCar[slot - 1];
    return car >= 0 && car < Scene::kMaxCars ? m_scene.m_cars[car] : nullptr;
}

CCarBase* SceneCameraRace::GetPlayerCar()
{
    return m_scene.GetPlayerCar();
}

int SceneCameraRace::GetOpponents() const
{
    return g_pMainGameClass ? g_pMainGameClass->m_nOpponents : m_scene.m_nCarCount - 1;
}

bool SceneCameraRace::IsReplayPlaying() const
{
    return g_pMainGameClass && g_pMainGameClass->m_raceRecorder.IsReplayPlaying();
}

bool SceneCameraRace::IsReplayPaused() const
{
    return g_pMainGameClass && g_pMainGameClass->m_raceRecorder.IsReplayPaused();
}

void SceneCameraRace::SetIntroDone()
{
    m_scene.m_bIntroDone = 1;
}

bool SceneCameraRace::PlayerCarHasInterior() const
{
    const CCar* car = m_scene.GetPlayerCar();
    if (!car || !car->m_pSetup || !g_pCarManager)
        return true;
    const int index = car->m_pSetup->m_nCarIndex;
    if (index < 0 || index >= static_cast<int>(g_pCarManager->m_cars.size()))
        return true;
    return g_pCarManager->m_cars[static_cast<size_t>(index)].m_desc[CarDesc::kInteriorView] != 0;
}

float SceneCameraRace::GetCarHalfLength(const CCarBase& car) const
{
    const float front = car.m_frontLength - static_cast<float>(car.m_attribInt[CCarBase::kAttrFrontOverhang]);
    const float rear = car.m_rearLength - static_cast<float>(car.m_attribInt[CCarBase::kAttrRearOverhang]);
    return std::max(0.f, (front + rear) * 0.5f);
}

void SceneCameraRace::GetCarHoodPoint(const CCarBase& car, float (&point)[3]) const
{
    if (car.m_pModel && car.m_pModel->GetHoodPoint(point))
        return;
    // A model without its own point: over the middle of the bonnet.
    const float front = car.m_frontLength - static_cast<float>(car.m_attribInt[CCarBase::kAttrFrontOverhang]);
    point[0] = 0.f;
    point[1] = -std::max(0.f, front) * 0.5f; // the model's -y is ahead (the eye takes (-x, z, y))
    point[2] = kHoodHeight;
}

// --- scene cameras ---

CCar* Scene::FollowedCar() const
{
    return m_nFollowedCar >= 0 && m_nFollowedCar < kMaxCars ? m_cars[m_nFollowedCar] : nullptr;
}

CCar* Scene::GetNextCar()
{
    const int n = std::clamp(m_nCarCount, 0, kMaxCars);
    const int from = m_nFollowedCar >= 0 && m_nFollowedCar < n ? m_nFollowedCar : -1;
    for (int step = 1; step <= n; ++step)
    {
        const int k = (from + step) % n;
        CCar* car = m_cars[k];
        if (car && !IsOut(car))
        {
            m_nFollowedCar = k;
            return car;
        }
    }
    return FollowedCar();
}

void Scene::RefreshReflectionMeshList()
{
    ForEachCarModel([](CarSceneObject& model) { model.RefreshReflectionMeshList(); });
}

bool Scene::HasTrackPreview() const
{
    return !m_cameraSwitches.empty() && m_racingLines[0] && m_racingLines[0]->GetSegmentCount() > 0;
}

void Scene::PlaceRenderCamera(const Vector3d& pos, const Vector3d& roadTarget, const Vector3d& up)
{
    CCamera* camera = g_pLib3D ? g_pLib3D->m_pCamera : nullptr;
    if (!camera)
        return;
    Vector3d eye = pos;
    Vector3d target = roadTarget;
    Vector3d upVector = up;
    camera->setPos(eye, 2, 0);
    camera->LookAt(target, upVector);
}

void Scene::UpdateCamera(int dt)
{
    CGameCamera* cam = m_pCamera.get();
    if (!cam)
        return;
    const GamePadManager* pad = GamePadManager::GetInstance();
    const uint32_t held = pad ? pad->GetKeys() : 0;
    const uint32_t pressed = pad ? pad->GetKeysPressed() : 0;
    CCar* car = (held & kKeyNextCar) ? GetNextCar() : FollowedCar();
    if (!car)
        return;

    const bool replay = IsReplayPlaying();
    const int replayTime = replay ? m_pGame->m_raceRecorder.GetCurrentTimeMilliseconds(true) : 0;
    const bool intro = m_nRaceState == kIntroState ||
                       (replay && m_bIntroReplay &&
                        replayTime <= m_nCarCount * CGameCamera::kIntroShotTime + kReplayIntroTail);
    int command = 0;
    if (intro)
        cam->SetView(CGameCamera::kViewIntro);
    else
    {
        cam->RestoreBaseView();
        if ((pressed & kKeyNextView) || m_bCameraRequest)
            command = CGameCamera::kCommandNextView;
        else if (pressed & kKeyPreviousView)
            command = CGameCamera::kCommandPreviousView;
    }
    m_bCameraRequest = 0;
    const RoadStruct* road = m_pMap ? &m_pMap->m_road : nullptr;
    cam->Update(dt, road, car, command, m_fSpeedFollowFactor + m_fBodyMotionTerm, 0, 0);

    // The preview flight holds the render camera while it runs.
    if (m_nRaceState == kPreviewState && m_bTrackPreview)
        return;
    if (g_pLib3D)
        g_pLib3D->SetFOV(kBaseFov + m_fSpeedWidening, ScreenAspect());
    UpdateCameraBobbing(dt);

    // The up vector follows the car model's heading and, by view, its pitch,
    // roll and the body tilt, and the tilt camera's roll.
    const int view = cam->m_nView;
    const float heading = car->m_angles.y;
    const float pitch = car->m_groundPitch;
    const float roll = car->m_groundRoll;
    Matrix m;
    m.DefRotateZ(heading);
    if (view >= CGameCamera::kViewInterior && view <= CGameCamera::kViewFront)
    {
        m.RotateX(pitch + car->m_displayPitch);
        m.RotateY(roll + car->m_displayRoll);
    }
    else if (view >= CGameCamera::kViewFollowNear && view <= CGameCamera::kViewFollowFar)
        m.RotateX(pitch);
    if (view != CGameCamera::kViewInterior && view != CGameCamera::kViewHood)
        m.RotateY(cam->m_fTiltRoll);
    m.RotateZ(-heading);
    const Vector3d zUp(0.f, 0.f, 1.f);
    Vector3d up;
    m.RotateVector(&zUp, &up);

    const float shakeUp = static_cast<float>(cam->m_shakeOffset[0]);
    const float shakeSide = static_cast<float>(cam->m_shakeOffset[1]);
    const bool timeAttack = m_pMap && m_pMap->m_nRaceType == CarRaceContext::kMapTimeAttack;
    if (timeAttack && (held & kKeyNextCar) && m_bGhostShown)
    {
        const Vector3d& g = m_ghostPosition;
        const Vector3d pos(g.x - kGhostViewOffset + shakeSide, g.y - kGhostViewOffset,
                           g.z + kGhostViewOffset + shakeUp);
        PlaceRenderCamera(pos, TrackToRoad(g), up);
        return;
    }
    const float v = car->m_airHeight > 0.f ? car->m_airHeight : car->m_landingDip;
    const Vector3d& e = cam->m_vCamPos;
    const Vector3d& t = cam->m_vTarget;
    const Vector3d pos(-e.x + shakeSide, e.z, kVerticalOffsetShare * v + e.y + shakeUp);
    PlaceRenderCamera(pos, Vector3d(t.x, t.y + v, t.z), up);
}

void Scene::UpdateReplayCamera(int dt)
{
    const int type = m_pGame ? m_pGame->m_nReplayCamera : 0;
    if (type == CGameCamera::kViewReplay && m_nCameraWaypoint >= 0)
        UpdateFixedCamera();
    else
        UpdateCamera(dt);
}

void Scene::UpdateCameraBobbing(int dt)
{
    CGameCamera* cam = m_pCamera.get();
    if (!cam)
        return;
    const CCar* player = GetPlayerCar();
    const float kmh = player ? std::fabs(player->m_speed) : 0.f;
    const int speed = std::isfinite(kmh) ? static_cast<int>(std::min(kmh, 100000.f)) : 0;
    if (speed < kBobbingSpeed)
    {
        cam->m_shakeOffset[0] = cam->m_shakeOffset[1] = 0;
        cam->m_shakeStepTimer = 0;
        return;
    }
    if (cam->m_shakeHoldTimer > 0)
    {
        cam->m_shakeHoldTimer -= dt;
        return;
    }
    cam->m_shakeStepTimer -= dt;
    if (cam->m_shakeStepTimer > 0)
        return;
    cam->m_shakeStepTimer = kBobbingStep;
    for (int& offset : cam->m_shakeOffset)
    {
        if (offset > 0)
            --offset;
        else if (offset < 0)
            ++offset;
        if (offset == 0)
        {
            offset = static_cast<int>(lrand48() % 2);
            if (lrand48() % 2)
                offset = -offset;
        }
    }
    cam->m_shakeHoldTimer = (speed * kHoldPerSpeed - kHoldOffset) / kHoldDivisor + kHoldBase;
}

int Scene::FixedCameraAim(Vector3d& target) const
{
    const WAYPOINT* wp = m_nCameraWaypoint >= 0 ? m_resource.GetWaypoint(m_nCameraWaypoint) : nullptr;
    const int id = wp ? CameraWaypointValues::Of(*wp).m_nLookAtId : 0;
    if (id == 0)
    {
        target = m_lookAtPoint;
        return 0;
    }
    const int index = id > 0 && id < kWaypointIds ? m_waypointIndexById[id] : -1;
    const WAYPOINT* lookAt = index >= 0 ? m_resource.GetWaypoint(index) : nullptr;
    if (!lookAt)
        return -1;
    target = TrackToRoad(lookAt->m_pos);
    return 1;
}

void Scene::UpdateFixedCamera()
{
    Vector3d target;
    if (FixedCameraAim(target) < 0)
        LogFailedCheck();
    else
        m_fixedCameraTarget = target;
    if (g_pLib3D)
        g_pLib3D->SetFOV(kBaseFov * m_fZoom, ScreenAspect());
    PlaceRenderCamera(m_fixedCameraPos, m_fixedCameraTarget, Vector3d(0.f, 0.f, 1.f));
}

void Scene::PlaceFixedCameraAtWaypoint()
{
    const WAYPOINT* wp = m_nCameraWaypoint >= 0 ? m_resource.GetWaypoint(m_nCameraWaypoint) : nullptr;
    if (!wp)
        return;
    m_fixedCameraPos = wp->m_pos;
    if (const CCar* player = GetPlayerCar())
        m_lookAtPoint = player->m_pos;
}

void Scene::UpdateCameraZoom(int /*dt*/)
{
    const WAYPOINT* wp = m_nCameraWaypoint >= 0 ? m_resource.GetWaypoint(m_nCameraWaypoint) : nullptr;
    int reference = CameraWaypointValues::kDefaultZoomReference;
    if (wp)
    {
        const CameraWaypointValues values = CameraWaypointValues::Of(*wp);
        if (values.m_nLookAtId > 0 && values.m_nFixedZoom > 0)
        {
            m_fZoom = static_cast<float>(values.m_nFixedZoom) * kFixedZoomScale;
            return;
        }
        reference = values.m_nZoomReference;
    }
    Vector3d target = m_fixedCameraTarget;
    FixedCameraAim(target);
    const float distance = (m_fixedCameraPos - RoadToTrack(target)).Length();
    const float guarded = std::isfinite(distance) ? std::max(distance, kMinZoomDistance) : kMinZoomDistance;
    m_fZoom = std::clamp(static_cast<float>(reference) / guarded, kMinZoom, kMaxZoom);
}

// --- track preview ---

void Scene::BeginPreviewStep()
{
    const NavLine& line = *m_racingLines[0];
    m_previewTarget = SamplePoint(line, m_nPreviewSegment, m_nPreviewSample);
    int seg = m_nPreviewSegment;
    int sample = m_nPreviewSample;
    NextSample(line, seg, sample);
    m_previewLookAhead = SamplePoint(line, seg, sample);
    m_nPreviewStepSpent = 0;
    // At least 1 ms, so that the step's fraction never divides by 0.
    const float ms = (m_previewTarget - m_previewStart).Length() / kPreviewSpeed;
    m_nPreviewStepTime = std::isfinite(ms) ? std::max(1, static_cast<int>(std::min(ms, 1e9f))) : 1;
}

void Scene::TakePreviewRecord()
{
    const NavLine& line = *m_racingLines[0];
    const int n = static_cast<int>(m_cameraSwitches.size());
    int k = m_nRequestedPreviewRecord;
    if (k < 0 || k >= n)
        k = m_nPreviewRecord < 0 ? 0 : (m_nPreviewRecord + 1) % n;
    m_nRequestedPreviewRecord = -1;
    m_nPreviewRecord = k;
    const CameraSwitch& record = m_cameraSwitches[static_cast<size_t>(k)];
    const WAYPOINT* camera =
        record.m_nCameraWaypoint >= 0 ? m_resource.GetWaypoint(record.m_nCameraWaypoint) : nullptr;
    if (camera && !record.m_bRideAlong)
        m_fixedCameraPos = camera->m_pos;

    LinePlace(line, static_cast<float>(record.m_nSection), 0, m_nPreviewSegment, m_nPreviewSample);
    const CameraSwitch& next = m_cameraSwitches[static_cast<size_t>((k + 1) % n)];
    const WAYPOINT* nextSwitch = m_resource.GetWaypoint(next.m_nSwitchWaypoint);
    int endSegment = nextSwitch ? line.GetSegmentForPosition(nextSwitch->m_pos, -1) : -1;
    int endSample = 1;
    if (endSegment < 0)
        LinePlace(line, static_cast<float>(next.m_nSection), 0, endSegment, endSample);
    const gxBezierCurve3d* end = line.GetSegment(endSegment);
    endSample = std::max(1, end ? end->GetSampleForColmapPosition(static_cast<float>(next.m_nSection)) : 1);
    m_nPreviewEndSegment = endSegment;
    m_nPreviewEndSample = endSample;
    m_nPreviewSteps = 0;
    m_previewStart = SamplePoint(line, m_nPreviewSegment, m_nPreviewSample - 1);
    BeginPreviewStep();
}

void Scene::UpdateTrackPreview(int dt)
{
    if (!HasTrackPreview())
    {
        m_bTrackPreview = 0;
        return;
    }
    m_bTrackPreview = 1;
    const NavLine& line = *m_racingLines[0];
    const int n = static_cast<int>(m_cameraSwitches.size());
    if (m_nPreviewRecord < 0 || m_nPreviewRecord >= n || m_nRequestedPreviewRecord >= 0)
        TakePreviewRecord();
    else if (m_nPreviewStepSpent > m_nPreviewStepTime)
    {
        // A record ends on its end sample, once the walk has left its start.
        if (m_nPreviewSteps > 0 && m_nPreviewSegment == m_nPreviewEndSegment &&
            m_nPreviewSample == m_nPreviewEndSample)
            TakePreviewRecord();
        else
        {
            m_previewStart = m_previewTarget;
            NextSample(line, m_nPreviewSegment, m_nPreviewSample);
            ++m_nPreviewSteps;
            BeginPreviewStep();
        }
    }
    m_nPreviewStepSpent += std::max(dt, 0);

    const CameraSwitch& record = m_cameraSwitches[static_cast<size_t>(m_nPreviewRecord)];
    const bool fixed = record.m_nCameraWaypoint >= 0 && !record.m_bRideAlong &&
                       m_resource.GetWaypoint(record.m_nCameraWaypoint) != nullptr;
    const float f = std::min(1.f, static_cast<float>(m_nPreviewStepSpent) / m_nPreviewStepTime);
    const Vector3d along = m_previewStart + (m_previewTarget - m_previewStart) * f;
    if (!fixed)
        m_fixedCameraPos = along;
    const Vector3d look = fixed ? along : m_previewTarget + (m_previewLookAhead - m_previewTarget) * f;
    m_lookAtPoint = TrackToRoad(look);
    m_fZoom = 1.f;
    m_nCameraWaypoint = fixed ? record.m_nCameraWaypoint : -1;
    UpdateFixedCamera();
}
