// One frame of the race: culling and detail levels, fog by weather, the sky and
// its road reflection, the static render group, tyre marks, the car passes,
// licence-test markers, the ideal line, particles, lens flare, post-process
// and the 2D overlays; the car display matrices and the speed effect.
#include "scene/Scene.h"

#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/LibEffects.h"
#include "Lib3D/Light.h"
#include "Lib3D/LightOmni.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/StaticRenderGroup.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/Vector2d.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "car/CCollideCar.h"
#include "car/CMap.h"
#include "car/CWeatherManager.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "career/DeviceConfig.h"
#include "career/MissionManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/TrailPools.h"
#include "game/gxGameState.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLineGraphic.h"
#include "scene/StaticSceneObject.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
// Widens only the field of view used for culling, not the one used for drawing: a 60 degree view
// is culled against 90 degrees, so objects just beyond the screen edge are still accepted.
constexpr float kFrustumWidening = 1.5f;
constexpr int kNoDistanceCullGroup = SceneObject::kGroupNoCulling;
constexpr float kSkyDrop = 500.f; // cm below the camera
constexpr int kPresetForcedSky = 16;
constexpr int kPresetSkyReflection = 17;
constexpr int kPresetLensFlare = 13;
constexpr uint32_t kCarMarkerFlag = 0x080000;
constexpr uint32_t kTransparentFlags = 0x20003;
constexpr float kInteriorUnitsW = 480.f; // the interior window is given in 480 x 320 units
constexpr float kInteriorUnitsH = 320.f;
constexpr float kCarLightHeightScale = 3.f;
constexpr float kSteerScale = 1.5f;
constexpr float kMarkerLift = 600.f; // cm above the ground
// Fog.
constexpr int kWeatherClear = 0;
constexpr int kWeatherRain = 1;
constexpr int kWeatherSnow = 2;
// Intensities are clamped to this value and turned into a whole percentage by integer division:
// 2100 * 100 / 4195 gives 50.
constexpr int kIntensityFull = 4195; // hundredths: full weather
constexpr float kFogDensity = 0.00001f;
// Reflection alpha.
constexpr float kReflectionLow = 0.3f;
constexpr float kReflectionHigh = 0.8f;
// Compared with the clamped intensity times 100. In whole intensities, 419 and below selects the
// low target and 881 and above the high one.
constexpr int kReflectionLowBelow = 41949;
constexpr int kReflectionHighFrom = 88093;
constexpr float kReflectionStep = 0.01f;
// Lens flare.
constexpr float kFlareNear = 32.f;
constexpr float kFlareFar = 3000000.f;
constexpr float kFlareConeMargin = 0.1f; // rad beyond half the field of view
// Speed effect.
constexpr int kBoostSpeed = 200; // km/h
constexpr float kMaxWidening = 15.f;
constexpr float kWideningStep = 0.5f;
constexpr float kBodyMotionScale = 4.f;
// Ideal line.
constexpr float kIdealBehind = 50.f; // m of line behind the car
constexpr float kIdealAhead = 300.f; // m of line drawn
constexpr int kIdealMaxPoints = 80;
// Packed with red in the lowest byte, then green, blue and alpha. The three line colours leave
// alpha at 0 because UpdateIdealTrajectory ors in one of the two alpha constants.
constexpr uint32_t kIdealGreen = 7u | 157u << 8;
constexpr uint32_t kIdealYellow = 255u | 255u << 8;
constexpr uint32_t kIdealRed = 255u;
constexpr uint32_t kIdealAlphaNear = 10u << 24;
constexpr uint32_t kIdealAlphaFar = 200u << 24;
// Debug bars.
constexpr uint32_t kBarFill = 0xFF202020u;
constexpr uint32_t kBarFrame = 0xFFFFFFFFu;

// The result is a signed distance in world units only when the plane's normal has unit length,
// which BuildViewFrustum arranges. Without that it could not be compared with a bounding radius.
float Dot3(const float* plane, const Vector3d& p)
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// Reads entry k of the first waypoint constraint and looks no further. No mission, no such
// constraint or a list that is too short all give -1. Only the upper bound is tested, so k must
// not be negative.
int MissionWaypointId(const MissionDesc* mission, int k)
{
    if (!mission)
        return -1;
    for (const MissionConstraint& c : mission->m_constraints)
    {
        if (c.m_nType == MissionConstraint::kWaypoints)
            return k < static_cast<int>(c.m_values.size()) ? c.m_values[static_cast<size_t>(k)] : -1;
    }
    return -1;
}

// Whether the sky's model has a group of the reflective sky preset.
bool HasSkyReflection(StaticSceneObject& sky)
{
    CAniObj* model = sky.m_pAniMgr ? sky.m_pAniMgr->GetAniObj() : nullptr;
    if (!model)
        return false;
    // Only an AniObj_v4 is asked for its mesh count; another kind of model is searched as a single
    // mesh, index 0.
    const AniObj_v4* animated = dynamic_cast<const AniObj_v4*>(model);
    const int meshes = animated ? animated->GetMeshCount() : 1;
    for (int m = 0; m < meshes; ++m)
    {
        for (int g = 0; g < model->GetMeshGroupCount(m); ++g)
        {
            if (model->GetMeshGroupShader(m, g) == kPresetSkyReflection)
                return true;
        }
    }
    return false;
}

// A range test that includes both ends, so it depends on the numeric order of the race states: a
// state inserted between these two counts as an end state too.
bool InEndStates(int state)
{
    return state >= Scene::kStatePlayerDone && state <= Scene::kStateEndMenu;
}
} // namespace

// Moves a towards b by the fraction f of the remaining gap. Such steps shrink and might never
// arrive, so a result within 0.0002 of b becomes b itself: 0 towards 1 with f 0.25 gives 0.25,
// then 0.4375.
float InterpolateTo(float a, float b, float f)
{
    if (a == b)
        return a;
    const float r = a + (b - a) * f;
    return std::fabs(r - b) < 0.0002f ? b : r;
}

// Shorter way round a ring of n places: with n = 6, places 0 and 5 are 5 apart one way and 1 the
// other, so the result is 1. An n of 0 or less returns early, which also avoids the modulo by
// zero.
int Scene::OrderDistance(int a, int b, int n)
{
    if (n <= 0)
        return 0;
    const int d = std::abs(a - b) % n;
    return std::min(d, n - d);
}

// The sun has to be light 0 and an omni light. CarLight and RenderLensFlare cast the result to
// LightOmni on the strength of this type test, so it must stay; both handle the null returned
// otherwise.
Light* Scene::GetSunLight() const
{
    Light* sun = m_nLights > 0 && m_pLights ? m_pLights[0] : nullptr;
    if (!sun || sun->getType() != Light::kTypeOmni)
    {
        LogFailedCheck();
        return nullptr;
    }
    return sun;
}

// Derives the whole fog setting from the weather without touching the renderer; Render applies it.
// Rain and snow force fog on and blend from the clear colour in m_fogColors[0] to their own. In
// other weather the intensity has no effect and a device setting decides whether there is fog.
Scene::FogSetting Scene::ComputeFog(int weatherType, int intensity) const
{
    FogSetting f;
    const int k = std::clamp(intensity, 0, kIntensityFull) * 100 / kIntensityFull;
    if (weatherType == kWeatherRain || weatherType == kWeatherSnow)
    {
        const uint8_t(&target)[3] = m_fogColors[weatherType == kWeatherRain ? 1 : 2];
        f.on = true;
        f.start = weatherType == kWeatherRain ? 0.7f : 0.5f;
        f.end = weatherType == kWeatherRain ? 0.95f : 1.f;
        // The subtraction is done in int, so a target darker than the clear colour works as well:
        // from 200 to 100 at k = 50 gives 150. Since k stays within 0 to 100, the result always
        // fits the byte.
        for (int c = 0; c < 3; ++c)
            f.colour[c] = static_cast<uint8_t>(m_fogColors[0][c] + k * (target[c] - m_fogColors[0][c]) / 100);
        // The integer division makes the density rise in steps of ten percent: k = 59 gives 6
        // times the base density, and k = 100 gives 11 times.
        f.density = kFogDensity * (1.f + static_cast<float>(k / 10));
        f.type = GX_FOG_EXP;
        // The three slots hold the distances for detail levels 0, 2 and 1 in that order. Render
        // swaps the last two when it stores the squares, so a change of order here needs the same
        // change there.
        f.clips[0] = DeviceConfig::s_LODFarClipRain0;
        f.clips[1] = DeviceConfig::s_LODFarClipRain2;
        f.clips[2] = DeviceConfig::s_LODFarClipRain1;
    }
    else
    {
        f.on = DeviceConfig::s_EnableFogAlways != 0;
        f.start = 0.07f;
        f.end = 0.98f;
        std::copy(std::begin(m_fogColors[0]), std::end(m_fogColors[0]), f.colour);
        f.density = kFogDensity;
        f.type = GX_FOG_LIN;
        f.clips[0] = DeviceConfig::s_LODFarClip0;
        f.clips[1] = DeviceConfig::s_LODFarClip2;
        f.clips[2] = DeviceConfig::s_LODFarClip1;
    }
    return f;
}

// --- the frame ---

void Scene::Render()
{
    Lib3D* corePtr = g_pLib3D;
    if (!corePtr || !corePtr->m_pCamera)
        return;
    Lib3D& core = *corePtr;
    CCamera& camera = *core.m_pCamera;
    // Remembered so that the end of the frame can put the projection settings back, whatever the
    // passes in between have set.
    const float fov = core.m_fFOV, aspect = core.m_fAspect;

    // 1, 2: camera and clip.
    core.SetMatrixMode(0);
    core.GetPosStack(0).Load(camera.GetViewMatrix());
    core.GetPosStack(0).LoadCrtMtxInGPU();
    gxGameState* state = m_pGame ? m_pGame->CurrentState() : nullptr;
    const bool raceState = state && state->isKindOf(STATE_KIND_RACE);
    // The narrowed window applies only to the forward interior view, between race state 1 and
    // racing, and while the game's current state is a race. In all other cases the clip has to be
    // reset to the full screen, or an older window would remain.
    if (CameraView() == kInteriorView && !IsCameraLookingBack() && m_nRaceState >= 1 &&
        m_nRaceState <= kStateRacing && raceState)
    {
        // The body tilt shifts both edges of the window, entry 1 sideways and entry 0 vertically.
        // Each edge is clamped by itself, so a window pushed over the border becomes narrower
        // instead of reaching outside.
        const float x0 =
            std::clamp(static_cast<float>(m_interiorRect[0]) + m_bodyTiltDials[1], 0.f, kInteriorUnitsW);
        const float y0 =
            std::clamp(static_cast<float>(m_interiorRect[1]) + m_bodyTiltDials[0], 0.f, kInteriorUnitsH);
        const float x1 =
            std::clamp(static_cast<float>(m_interiorRect[0] + m_interiorRect[2]) + m_bodyTiltDials[1], 0.f,
                       kInteriorUnitsW);
        const float y1 =
            std::clamp(static_cast<float>(m_interiorRect[1] + m_interiorRect[3]) + m_bodyTiltDials[0], 0.f,
                       kInteriorUnitsH);
        const float sx = static_cast<float>(OS_SCREEN_W) / kInteriorUnitsW;
        const float sy = static_cast<float>(OS_SCREEN_H) / kInteriorUnitsH;
        // Both corners are scaled and cut to whole pixels before the size is taken as their
        // difference. On a 960 pixel wide screen, edges at 100 and 250 units become 200 and 500, a
        // width of 300.
        const int x = static_cast<int>(x0 * sx), y = static_cast<int>(y0 * sy);
        core.SetClip(x, y, static_cast<int>(x1 * sx) - x, static_cast<int>(y1 * sy) - y);
    }
    else
    {
        core.SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    }

    // 3: culling; the post-process begins.
    BuildViewFrustum();
    // Tests against the planes BuildViewFrustum has just written, so the two calls must stay in
    // this order. It also refills the static render group, which is sorted and drawn further down.
    UpdateFrustumCull();
    // May be null. Begin here and Render near the end form a pair around the 3D passes; the 2D
    // overlays come after the composite and are not part of it.
    LibEffects* effects = core.PostProcess();
    if (effects)
        effects->Begin();

    // 4: fog by weather.
    const FogSetting fog = ComputeFog(GetWeather(), WeatherIntensity());
    core.SetUseFog(fog.on);
    if (fog.on)
    {
        core.SetFogColor(fog.colour[0], fog.colour[1], fog.colour[2]);
        core.SetFogInterval(fog.start, fog.end);
        core.SetFogDensity(fog.density);
        core.SetFogType(static_cast<_GXFogType>(fog.type));
    }
    // Squared because SceneObject keeps its camera distance squared, which saves a square root per
    // object. Slots 1 and 2 are crossed over so that the index here equals the detail level.
    m_lodFarClipSq[0] = fog.clips[0] * fog.clips[0];
    m_lodFarClipSq[1] = fog.clips[2] * fog.clips[2];
    m_lodFarClipSq[2] = fog.clips[1] * fog.clips[1];
    core.EnableFog();

    // 5: distances, sorting, the cars.
    for (int i = 0; i < m_nObjects; ++i)
        m_pObjects[i]->Update();
    if (m_pStaticRenderGroup)
        m_pStaticRenderGroup->SortRenderItems();
    // Fills m_carDrawOrder and the car models' matrices, on which every car pass below relies.
    PreRenderCars();
    ResetGPUBuffers();

    // 6: depth and texturing.
    core.SetClearDepth(1.f);
    core.ClearBuffers(false, true);
    core.SetDepthTest(1, GL_LEQUAL, 1);
    core.EnableTexture2D();

    // 7, 8: the sky, then rows 0 and 1 around the sky's reflection.
    RenderSkyBox(false);
    ResetGPUBuffers();
    UpdateReflectionAlpha();
    if (m_pStaticRenderGroup)
        m_pStaticRenderGroup->RenderGroup(0);
    ResetGPUBuffers();
    if (DeviceConfig::s_EnableRoadSkyboxReflection)
        RenderSkyBox(true);
    if (m_pStaticRenderGroup)
        m_pStaticRenderGroup->RenderGroup(1);
    ResetGPUBuffers();

    // 9: tyre marks.
    if (CTrailManager* marks = libTrails(kTyreMarkPool))
        marks->Render();

    // 10: the cars with row 2 between their glass and their wheel discs.
    core.SetCurrentColor(0.1f, 0.1f, 0.1f, 1.f);
    RenderCars(1);
    RenderCarsTransparentObjects(1);
    if (m_pStaticRenderGroup)
        m_pStaticRenderGroup->RenderGroup(2);
    RenderCarWheelPlanes(1);

    // 11: licence-test markers.
    if (g_pMissionManager && g_pMissionManager->IsMissionActive())
    {
        const MissionDesc* mission = g_pMissionManager->GetActiveMission();
        // An entry of -1 means no marker. The first is shown only when the mission has a rolling
        // start waypoint; the second is always chosen, as marker 2 when a fourth waypoint exists
        // and marker 1 otherwise.
        int shown[2] = {-1, -1};
        if (MissionWaypointId(mission, MissionManager::WAYPOINT_ROLLING_START) != -1)
            shown[0] = 0;
        shown[1] = MissionWaypointId(mission, MissionManager::WAYPOINT_FOURTH) == -1 ? 1 : 2;
        for (int k : shown)
        {
            StaticSceneObject* marker = k >= 0 ? m_markers[k] : nullptr;
            if (!marker)
                continue;
            const Vector3d& p = m_missionPoints[k]; // road frame
            marker->m_worldMatrix.DefRotateZ(CalculateRotFromPosOnCollMap(p).y);
            // The road frame has y up and x mirrored, the scene has z up: road (10, 0, 40) becomes
            // scene (-10, 40), with the height taken from the collision map plus the lift.
            marker->m_worldMatrix.SetTranslation(-p.x, p.z, CalculateHeightFromPosOnCollMap(p) + kMarkerLift);
            marker->UpdatePositionFromMatrix();
            // The matrix is final at this point. Update derives the view matrix from it, so
            // calling it earlier would draw the marker at its former place.
            marker->Update();
            marker->RenderSelf();
        }
    }

    // 12: the ideal line, particles; fog off.
    ResetGPUBuffers();
    const CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    if (settings && settings->m_bBestLine && m_nRaceState == kStateRacing)
    {
        if (CTrailManager* line = libTrails(kRacingLinePool))
            line->Render();
    }
    // The car and marker passes may have left another matrix loaded, so the plain view matrix is
    // set again before the particles.
    core.GetPosStack(0).Load(camera.GetViewMatrix());
    core.GetPosStack(0).LoadCrtMtxInGPU();
    m_particles.Render();
    core.DisableFog();

    // 13: lens flare and weather, outside tunnels and the in-race menu.
    const bool outdoors = !m_bInTunnel && !GS_InGameMenuFlash::g_bInMenu;
    if (outdoors)
    {
        if (GetWeather() == kWeatherClear)
            RenderLensFlare();
        if (m_pWeather)
            m_pWeather->Render(camera.GetCameraMatrix());
    }

    // 14: the post-process composites.
    ResetGPUBuffers();
    core.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core.SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    if (effects)
        effects->Render();

    // 15: the 2D overlays.
    core.m_bScene2D = 1;
    core.Begin2DRendering();
    CCar* player = GetPlayerCar();
    if (player && !player->m_bFinished)
    {
        RenderHighSpeedEffect();
        if (outdoors && m_pWeather)
            m_pWeather->Render2DDecals();
        RenderInterface();
    }
    core.m_bScene2D = 0;
    core.End2DRendering();

    // 16: back to the whole screen.
    core.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core.SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core.SetFOV(fov, aspect);
    core.SetScissorTest(false);
    core.InvaliadateRenderState();
}

// Called between passes so that vertex arrays or buffers left enabled by one are not read by the
// next. Each pass has to enable what it needs again.
void Scene::ResetGPUBuffers()
{
    Lib3D* core = g_pLib3D;
    if (!core)
        return;
    core->EnableClientStateVertexArray(false);
    core->EnableClientStateNormalArray(false);
    core->EnableClientStateColorArray(false);
    // Counts down so that unit 0 is the active client texture unit when the loop ends.
    for (int unit = 2; unit >= 0; --unit)
    {
        core->SetClientActiveTextureARB(unit);
        core->EnableClientStateTextureCoordArray(false);
    }
    core->UnbindBuffers();
}

// --- culling ---

void Scene::BuildViewFrustum()
{
    // Uses the library pointer without a test; Render has already returned if it is null.
    Lib3D& core = *g_pLib3D;
    Matrix projection;
    projection.SetPerspective(core.m_fFOV * kFrustumWidening, core.m_fAspect, core.m_fNearClip,
                              core.m_fFarClip);
    const Matrix* view = core.m_pCamera ? core.m_pCamera->GetViewMatrix() : nullptr;
    Matrix clip = projection;
    if (view)
        clip.Mult(view);
    // With projection times view, a world point is inside while its x and y lie between -w and w.
    // Row 3 plus or minus row 0 gives the two side planes, and row 3 plus or minus row 1 the lower
    // and upper ones. Row 2 is not used, so there is no near or far plane; distance is handled in
    // UpdateFrustumCullTreeNode.
    const float* r0 = &clip.m[0];
    const float* r1 = &clip.m[4];
    const float* r3 = &clip.m[12];
    for (int p = 0; p < kFrustumPlanes; ++p)
    {
        const float* row = p < 2 ? r0 : r1;
        const float sign = (p % 2 == 0) ? 1.f : -1.f;
        float* plane = m_frustumPlanes[p];
        for (int c = 0; c < 4; ++c)
            plane[c] = r3[c] + sign * row[c];
        // Dividing all four numbers by the normal's length turns the plane equation into a
        // distance. A zero normal is left alone to avoid the division by zero.
        const float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (len > 0.f)
        {
            for (float& v : m_frustumPlanes[p])
                v /= len;
        }
    }
}

// Starts from a clean state: all visibility bytes at 0 and no render items. Both matter, because
// the tree walk only adds items and takes a visibility byte of 1 as already visited. The root is
// not tested itself; its children start at depth 0, as do the car models, which are walked
// separately.
void Scene::UpdateFrustumCull()
{
    m_nCullVisited = 0;
    m_nCullVisible = 0;
    for (int i = 0; i < m_nObjects; ++i)
        m_pObjects[i]->m_bVisible = 0;
    if (m_pStaticRenderGroup)
        m_pStaticRenderGroup->ClearRenderItems();
    if (m_pRootObject)
    {
        for (int i = 0; i < m_pRootObject->m_nChildCount; ++i)
        {
            if (SceneObject* child = m_pRootObject->m_pChildren[i])
                UpdateFrustumCullTreeNode(child, 0);
        }
    }
    // The cars of the race, never empty slots up to the device maximum.
    for (int k = 0; k < std::min(m_nCarCount, kMaxCars); ++k)
    {
        if (CarSceneObject* model = m_carModels[k])
        {
            model->m_bVisible = 0;
            UpdateFrustumCullTreeNode(model, 0);
        }
    }
}

// Accepts or rejects one node, then descends. A rejected node takes its whole subtree with it, so
// a parent's sphere has to enclose its children for them to be found. Accepted track objects put
// the items of their current detail level into the static render group.
void Scene::UpdateFrustumCullTreeNode(SceneObject* object, int depth)
{
    if (!object)
        return;
    ++m_nCullVisited;
    for (const float* plane : m_frustumPlanes)
    {
        // The planes face inwards, so the sphere is fully outside only when its centre lies more
        // than a radius behind one of them. With radius 50, a distance of -40 is kept and -60 is
        // rejected.
        if (Dot3(plane, object->m_pos) < -object->GetBoundingSphereRadius())
            return;
    }
    object->m_bVisible = 1;
    // Has to come before the distance tests, since it computes the squared camera distance they
    // read.
    object->Update();
    ++m_nCullVisible;
    // Nodes at depth 0 and 1 and those of the no-culling group keep their detail level. At depth 2
    // an object may appear at level 1 up to the far clip; from depth 3 on it is already dropped
    // beyond the level 1 clip. All these values are squares.
    if (depth > 1 && !(object->m_nGroup & kNoDistanceCullGroup))
    {
        const float d = object->m_fCameraDistance;
        if (depth > 2 && d > GetLOD1ClipSq())
            object->m_bVisible = 0;
        else if (d < GetLOD0ClipSq())
            object->SetLOD(0);
        else if (d < GetFarClipSq())
            object->SetLOD(1);
        else
            object->m_bVisible = 0;
    }
    if (!object->IsVisible())
        return;
    if (object->m_bTrackObject && m_pStaticRenderGroup)
    {
        if (auto* track = dynamic_cast<StaticSceneObject*>(object))
        {
            // The level is used as an array index, so one outside the range adds nothing. It must
            // be read after SetLOD above, or the items of the former level would be added.
            const int level = track->GetLOD();
            if (level >= 0 && level < StaticRenderObject::kMaxModels)
            {
                for (StaticRenderItem* item = track->m_pModelItems[level]; item; item = item->m_pNextInModel)
                    m_pStaticRenderGroup->AddRenderItem(item);
            }
        }
    }
    for (int i = 0; i < object->m_nChildCount; ++i)
    {
        SceneObject* child = object->m_pChildren[i];
        // A child that is already visible was accepted earlier in this frame. Skipping it keeps
        // its items from being added a second time.
        if (child && !child->m_bVisible)
            UpdateFrustumCullTreeNode(child, depth + 1);
    }
}

// --- sky and reflection ---

void Scene::RenderSkyBox(bool reflection)
{
    Lib3D* corePtr = g_pLib3D;
    if (!m_pSky || !corePtr || !corePtr->m_pCamera)
        return;
    Lib3D& core = *corePtr;
    // A sky without the reflective preset has no second pass. That return comes before any render
    // state is changed, so nothing needs to be restored.
    const bool reflective = HasSkyReflection(*m_pSky);
    if (reflection && !reflective)
        return;
    // The sky is moved with the camera each time, so it can never be approached or left behind.
    const Vector3d eye = core.m_pCamera->GetPos();
    m_pSky->m_worldMatrix.LoadIdentity();
    m_pSky->m_worldMatrix.SetTranslation(eye.x, eye.y, eye.z - kSkyDrop);
    m_pSky->UpdatePositionFromMatrix();
    const int forced = core.m_nForcedShader;
    if (reflective)
    {
        // Pass 1 is the normal sky and pass 2 its reflection; 0, set again below, means no sky is
        // being drawn. A sky without the preset uses a forced shader instead, and the former one
        // is put back afterwards.
        core.m_nSkyPass = reflection ? 2 : 1;
        if (reflection)
            core.DisableFog();
    }
    else
    {
        core.m_nForcedShader = kPresetForcedSky;
    }
    m_pSky->Update();
    m_pSky->Render(0);
    core.m_nForcedShader = forced;
    core.m_nSkyPass = 0;
    core.EnableFog();
}

// Picks a target from the weather intensity and lets the alpha drift towards it. The gap between
// the two bounds works as a hysteresis: an intensity wavering around 600 does not switch the
// target back and forth.
void Scene::UpdateReflectionAlpha()
{
    Lib3D* core = g_pLib3D;
    if (!core)
        return;
    const int w = std::clamp(WeatherIntensity(), 0, kIntensityFull) * 100;
    // Between the two bounds the target stays as it was.
    if (w < kReflectionLowBelow)
        m_fReflectionTarget = kReflectionLow;
    else if (w >= kReflectionHighFrom)
        m_fReflectionTarget = kReflectionHigh;
    // Two steps of one percent of the remaining gap per call, so the alpha changes slowly: from
    // 0.3 towards 0.8 it reaches 0.305 and then 0.30995. The speed therefore follows the number of
    // calls, not the time.
    for (int i = 0; i < 2; ++i)
        core->m_fReflectionAlpha =
            InterpolateTo(core->m_fReflectionAlpha, m_fReflectionTarget, kReflectionStep);
    core->m_fReflectionAlphaApplied = core->m_fReflectionAlpha;
    ShaderMgr* presets = core->m_pShaderMgr;
    if (presets && kPresetSkyReflection < presets->GetShaderCount())
    {
        // The alpha lives in the preset's own colour. If that preset is the current one it is also
        // forgotten, since it could otherwise count as already set and keep the old alpha.
        presets->GetShader(kPresetSkyReflection)->GetColor()[3] = core->m_fReflectionAlphaApplied;
        if (presets->GetCurrentIndex() == kPresetSkyReflection)
            presets->ForgetCurrentShader();
    }
}

// --- cars ---

void Scene::UpdateCarsMatrices(bool replay)
{
    for (int i = 0; i < std::min(m_nCarCount, kMaxCars); ++i)
    {
        CCar* car = m_cars[i];
        if (!car)
            continue;
        // Stay at 0 for a car without a road, which then gets no ground tilt.
        float groundPitch = 0.f, groundRoll = 0.f, unused = 0.f;
        if (car->m_pRoad)
            car->ComputeGroundRotMtx(groundPitch, groundRoll, unused);
        float pitch = 0.f, yaw = 0.f, roll = 0.f, height = 0.f;
        Vector3d spare;
        if (replay)
            car->ComputeDisplayReplayCarAngle(pitch, yaw, roll, spare, height, false);
        else
            car->ComputeDisplayCarAngle(pitch, yaw, roll, spare, height, false);
        // Two matrices are built per car. The body matrix combines heading, pitch and roll with
        // the tilt of the ground and is raised by the display height. The ground matrix has only
        // heading and tilt and stays at the car's position, which suits the shadow.
        Matrix ground;
        ground.DefRotateX(-groundPitch);
        ground.RotateY(groundRoll);
        Matrix rotation;
        rotation.DefRotateZ(yaw);
        rotation.RotateX(-pitch);
        rotation.RotateY(roll);
        Matrix body;
        body.SetMult(&rotation, &ground);
        Matrix groundOnly;
        groundOnly.DefRotateZ(yaw);
        groundOnly.Mult(&ground);
        // The car frame has y up and x mirrored, so a car at (5, 1, 20) stands at (-5, 20, 1) in
        // the scene.
        const Vector3d at(-car->m_pos.x, car->m_pos.z, car->m_pos.y);
        groundOnly.SetTranslation(at.x, at.y, at.z);
        body.SetTranslation(at.x, at.y, at.z + height);
        m_carBodyMatrices[i] = body;
        m_carGroundMatrices[i] = groundOnly;
        if (CarSceneObject* model = m_carModels[i])
        {
            model->m_fPitch = pitch;
            model->m_fRoll = roll;
            model->m_fHeading = yaw;
            // Spreads roll and pitch over the four suspension values, which always add up to 0. A
            // roll of 0.1 gives r of about 3.5 and a pitch of 0.02 gives p of about 2, so the
            // values are about 1.5, -5.5, 5.5 and -1.5.
            const float r = 35.f * std::sin(roll), p = 100.f * std::sin(pitch);
            model->m_suspension[0] = r - p;
            model->m_suspension[1] = -r - p;
            model->m_suspension[2] = r + p;
            model->m_suspension[3] = -r + p;
            model->m_worldMatrix = body;
            model->UpdatePositionFromMatrix();
        }
    }
}

// Brings the car models up to date for the frame and builds the order in which the car passes walk
// them. It reads the matrices stored by UpdateCarsMatrices, so those have to be computed first,
// and it runs after culling so that its own visibility decisions win.
void Scene::PreRenderCars()
{
    Lib3D* core = g_pLib3D;
    const Matrix* view = core && core->m_pCamera ? core->m_pCamera->GetViewMatrix() : nullptr;
    const int n = std::min(m_nCarCount, kMaxCars);
    const CCar* player = GetPlayerCar();
    const int playerOrder = player ? player->m_nDistanceOrder : 0;
    const bool intro = m_nRaceState == 0 || m_nRaceState == 1 || m_bTrackPreview;
    const bool replayPaused = m_pGame && m_pGame->m_bReplayPaused;
    int drawn = 0;
    for (int i = 0; i < n; ++i)
    {
        CCar* car = m_cars[i];
        CarSceneObject* model = m_carModels[i];
        if (!car || !model)
            continue;
        model->m_worldMatrix = m_carBodyMatrices[i];
        model->UpdatePositionFromMatrix();
        model->m_groundMatrix = m_carGroundMatrices[i];
        if (view)
            model->m_shadowMatrix.SetMult(view, &m_carGroundMatrices[i]);
        else
            model->m_shadowMatrix = m_carGroundMatrices[i];
        // The real wrap-around gap in the distance order, from the player's car.
        model->m_nOrderDistance = OrderDistance(playerOrder, car->m_nDistanceOrder, m_nCarCount);
        if (!replayPaused)
            model->UpdateParamsFromCar(car);
        model->m_nSceneCameraView = CameraView();
        model->Update(intro, m_fZoom);
        car->m_nFlags &= ~kCarMarkerFlag;
        const bool isPlayer = car == player;
        // Overrides the result of the culling: a car out of the race is not shown, and neither is
        // the player's own while the camera sits in it or at its front, except in the end states.
        if (car->m_nFlags & CCarBase::kFlagOut)
            model->m_bVisible = 0;
        if (isPlayer && (CameraView() == kInteriorView || CameraView() == kFrontView) &&
            !InEndStates(m_nRaceState))
            model->m_bVisible = 0;
        if (isPlayer)
        {
            model->m_nRoleFlags |= CarSceneObject::kRolePlayer;
            model->UpdateCarTireTrails(car, std::fabs(car->m_speed), 0, 0);
        }
        else
        {
            model->m_nRoleFlags &= ~CarSceneObject::kRolePlayer;
        }
        // Hidden cars are entered too, so each pass has to test visibility for itself. A slot
        // without a car or a model is left out, which keeps the list free of gaps.
        m_carDrawOrder[drawn++] = car;
    }
    // The passes stop at the first null entry. Without this, cars of an earlier frame would still
    // be drawn after the list became shorter.
    for (int i = drawn; i < kMaxCars; ++i)
        m_carDrawOrder[i] = nullptr;
    if (m_pGhostModel && m_bGhostShown)
    {
        // The director's playback has placed the ghost (Scene::InterpolateGhostCar).
        m_pGhostModel->m_bVisible = 1;
        // The ghost is not entered in the draw order; RenderCars draws it on its own after the
        // other cars.
        m_pGhostModel->Update(intro, m_fZoom);
        m_pGhostModel->m_nRoleFlags |= CarSceneObject::kRoleGhost;
    }
    // Farthest first.
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < drawn; ++i)
        {
            // ModelOf cannot return null here, because only cars with a model were entered.
            // Swapping on strictly smaller distances lets the loop end when two cars are equally
            // far away.
            const float a = ModelOf(m_carDrawOrder[i])->m_fCameraDistance;
            const float b = ModelOf(m_carDrawOrder[i + 1])->m_fCameraDistance;
            if (a < b)
            {
                std::swap(m_carDrawOrder[i], m_carDrawOrder[i + 1]);
                swapped = true;
            }
        }
    }
}

// Finds the model by the car's slot, as m_cars and m_carModels share their index. A null car gives
// null, so callers may pass an empty draw order entry.
CarSceneObject* Scene::ModelOf(const CCar* car) const
{
    for (int i = 0; car && i < kMaxCars; ++i)
    {
        if (m_cars[i] == car)
            return m_carModels[i];
    }
    return nullptr;
}

// Takes the sun's position, or the scene's stored light position when there is no valid sun. For
// the bodies the height is tripled, (100, 200, 300) becoming (100, 200, 900); the shadows use the
// position unchanged.
Vector3d Scene::CarLight(bool forCars) const
{
    Light* sun = GetSunLight();
    const float* p = sun ? static_cast<LightOmni*>(sun)->getPos() : nullptr;
    const Vector3d pos =
        p ? Vector3d(p[0], p[1], p[2]) : Vector3d(m_lightPos[0], m_lightPos[1], m_lightPos[2]);
    return forCars ? Vector3d(pos.x, pos.y, pos.z * kCarLightHeightScale) : pos;
}

// A range test on the view numbers, so a view numbered between these two counts as in the car. The
// end states always answer false, which lets the player's car be drawn there.
bool Scene::IsInCarView() const
{
    return CameraView() >= kInteriorView && CameraView() <= kFrontView && !InEndStates(m_nRaceState);
}

// Draws all shadows first, then the bodies, so that no shadow is laid over a body drawn earlier.
// Both loops walk the order built by PreRenderCars, and the ghost comes last.
void Scene::RenderCars(uint8_t)
{
    if (!g_pLib3D)
        return;
    const Vector3d carLight = CarLight(true);
    const Vector3d shadowLight = CarLight(false);
    PosMtxStack& modelview = g_pLib3D->GetPosStack(0);
    const bool noProjection = m_nRaceState < 2 || m_nRaceState > kStateRacing;
    const CCar* player = GetPlayerCar();
    // Shadows: the player's car counts as visible, except from inside or on it.
    for (int i = 0; i < kMaxCars && m_carDrawOrder[i]; ++i)
    {
        CCar* car = m_carDrawOrder[i];
        CarSceneObject* model = ModelOf(car);
        if (!model || (car->m_nFlags & CCarBase::kFlagOut) || model->GetLOD() >= 3)
            continue;
        const bool isPlayer = car == player;
        if (isPlayer ? IsInCarView() : !model->IsVisible())
            continue;
        // The flag is forced on only for the call and then put back, because the later passes and
        // their visibility tests still read it. The matrix push and pop likewise keep one car's
        // shadow from affecting the next.
        const uint8_t visible = model->m_bVisible;
        model->m_bVisible = 1;
        modelview.PushMatrix();
        model->RenderCarShadow(shadowLight, car->m_nFlags, noProjection, false);
        modelview.PopMatrix();
        model->m_bVisible = visible;
    }
    // Bodies.
    for (int i = 0; i < kMaxCars && m_carDrawOrder[i]; ++i)
    {
        CCar* car = m_carDrawOrder[i];
        CarSceneObject* model = BodyPassModel(i);
        if (!model)
            continue;
        // An inactive scene passes speed 0, whatever speed the car still holds.
        const float speed = m_bActive ? car->m_speed : 0.f;
        // The wheel angle is stored around a quarter turn, so subtracting it makes straight ahead
        // 0. The rest is enlarged for display: 0.2 rad off centre is drawn as 0.3.
        model->RenderCar(carLight, 4, speed, (car->m_wheelAngle - kHalfPi) * kSteerScale, kHalfPi,
                         car->m_nFlags, false);
    }
    // The ghost is drawn only in a time attack and once the first car's lap counter has passed 1.
    const CCar* first = m_cars[0];
    if (m_pGhostModel && m_pMap && m_pMap->m_nRaceType == CarRaceContext::kMapTimeAttack && first &&
        first->m_nMaxLap > 1)
        m_pGhostModel->RenderGhostCar(carLight, 4, 0.f, 0.f, kHalfPi, 0);
}

void Scene::RenderCarsTransparentObjects(uint8_t)
{
    const Vector3d carLight = CarLight(true);
    const CCar* player = GetPlayerCar();
    for (int i = 0; i < kMaxCars && m_carDrawOrder[i]; ++i)
    {
        CCar* car = m_carDrawOrder[i];
        CarSceneObject* model = ModelOf(car);
        // Besides the limit on detail levels, a car needs at least one of the transparent flags;
        // for the others there is nothing to do in this pass.
        if (!model || model->GetLOD() >= 3 || !(car->m_nFlags & kTransparentFlags))
            continue;
        const bool isPlayer = car == player;
        if (isPlayer ? IsInCarView() : !model->IsVisible())
            continue;
        const uint8_t visible = model->m_bVisible;
        model->m_bVisible = 1;
        const float speed = m_bActive ? car->m_speed : 0.f;
        model->RenderCarTransparentObjects(carLight, 4, speed, car->m_wheelAngle - kHalfPi, kHalfPi,
                                           car->m_nFlags);
        model->m_bVisible = visible;
    }
}

// Shared by the body pass and the wheel disc pass, so that both choose the same cars. An order
// outside the list gives a null car and with it a null model; the car is read only after that
// test.
CarSceneObject* Scene::BodyPassModel(int order) const
{
    CCar* car = order >= 0 && order < kMaxCars ? m_carDrawOrder[order] : nullptr;
    CarSceneObject* model = ModelOf(car);
    // The nearest car always; the others when visible; none out of the race
    // and not the player's from inside or on it.
    if (!model || (order > 0 && !model->IsVisible()) || (car->m_nFlags & CCarBase::kFlagOut) ||
        (car == GetPlayerCar() && IsInCarView()))
        return nullptr;
    return model;
}

void Scene::RenderCarWheelPlanes(uint8_t)
{
    for (int i = 0; i < kMaxCars && m_carDrawOrder[i]; ++i)
    {
        CCar* car = m_carDrawOrder[i];
        CarSceneObject* model = BodyPassModel(i);
        if (!model)
            continue;
        const float speed = m_bActive ? car->m_speed : 0.f;
        model->RenderCarWheelPlanes(4, speed, (car->m_wheelAngle - kHalfPi) * kSteerScale);
    }
}

// --- lens flare ---

void Scene::RenderLensFlare()
{
    // Everything needed is checked before the first state change, so an early return leaves the
    // renderer as it was. GetSunLight also guarantees the omni type for the cast below.
    Lib3D* corePtr = g_pLib3D;
    Light* sun = GetSunLight();
    if (!corePtr || !corePtr->m_pCamera || !sun || !g_pTexLib)
        return;
    Lib3D& core = *corePtr;
    const float* sp = static_cast<LightOmni*>(sun)->getPos();
    Vector3d sunPos(sp[0], sp[1], sp[2]);
    // The texture was loaded with the scene.
    Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(kLensFlareTexture));
    const int forced = core.m_nForcedShader;
    core.m_nForcedShader = kPresetLensFlare;
    if (core.m_pShaderMgr)
        core.m_pShaderMgr->SetShader(kPresetLensFlare);
    Matrix projection;
    // The flare gets its own depth range, because the sun may lie far beyond the scene's far clip.
    // The matrix is pushed here and popped at the end, and both times it has to be loaded to take
    // effect.
    projection.SetPerspective(core.m_fFOV, core.m_fAspect, kFlareNear, kFlareFar);
    if (m_pGame)
        m_pGame->ApplyOrientationRot(projection, false);
    core.SetMatrixMode(1);
    core.GetProjStack().PushMatrix(&projection, ProjMtxStack::kPerspective);
    core.GetProjStack().LoadCrtMtxInGPU();
    core.SetMatrixMode(0);
    core.EnableTexMap(0, slot ? *slot : nullptr, 0);

    // Weather fades the flare out. At intensity 0 the alphas are 127 and 64, at 50 percent 63 and
    // 32, and at full intensity both are 0.
    const int k = std::clamp(WeatherIntensity(), 0, kIntensityFull) * 100 / kIntensityFull;
    const auto a = static_cast<uint8_t>((100 - k) * 255 / 200);
    const auto a2 = static_cast<uint8_t>((100 - k) * 128 / 200);
    struct Element
    {
        float t;
        uint8_t r, g, b;
        bool dim; // the second alpha
        float size;
        float s0, t0, s1, t1;
    };
    static constexpr Element kElements[] = {
        {0.f, 153, 153, 204, false, 0.8f, 0.f, 0.5f, 0.5f, 1.f},     // glow
        {0.f, 153, 153, 204, false, 0.85f, 0.5f, 0.5f, 1.f, 1.f},    // halo
        {0.f, 204, 204, 255, true, 0.225f, 0.5f, 0.f, 1.f, 0.5f},    // star
        {0.4775f, 237, 209, 186, true, 0.18f, 0.5f, 0.f, 1.f, 0.5f}, // ring 1
        {1.5f, 102, 26, 230, true, 0.375f, 0.5f, 0.f, 1.f, 0.5f},    // ring 2
        {0.15f, 204, 128, 153, true, 0.2f, 0.f, 0.f, 0.5f, 0.5f},    // spot 1
        {0.8f, 179, 128, 128, true, 0.12f, 0.f, 0.f, 0.5f, 0.5f},    // spot 2
    };
    const Vector3d eye = core.m_pCamera->GetPos();
    Vector3d view = core.m_pCamera->GetTarget() - eye;
    const Vector3d toSun = sunPos - eye;
    const float sunDistance = toSun.Length();
    view.Normalize();
    bool extended = false;
    if (DeviceConfig::s_EnableExtendedLensFlare && sunDistance > 0.f)
    {
        // The clamp is needed because rounding can push the cosine slightly past 1, where acos
        // gives no number. With a 60 degree field of view the limit is 0.524 + 0.1, about 0.62 rad
        // between view direction and sun.
        const float c = std::clamp(view.Dot(toSun) / sunDistance, -1.f, 1.f);
        extended = std::acos(c) <= 0.5f * core.m_fFOV * kDegToRad + kFlareConeMargin;
    }
    // The point on the view axis as far away as the sun. The elements lie on the line from the sun
    // to it: t = 0 is at the sun, 1 on the axis, and 1.5 beyond it on the opposite side.
    const Vector3d axisEnd = eye + view * sunDistance;
    for (int i = 0; i < static_cast<int>(sizeof(kElements) / sizeof(kElements[0])); ++i)
    {
        // The first element appears whenever the flare is drawn; the others need the extended
        // flare and a sun close enough to the view.
        if (i > 0 && !extended)
            break;
        const Element& e = kElements[i];
        Vector3d at = sunPos + (axisEnd - sunPos) * e.t;
        const GXColor colour = {e.r, e.g, e.b, e.dim ? a2 : a};
        core.drawBillboard(colour, at, e.size, e.size, true, e.s0, e.t0, e.s1, e.t1, 0.f);
    }
    // The billboards have to be flushed while the flare's texture, projection and forced shader
    // are still in place, so this precedes the clean-up.
    core.flushBillboard();
    core.DisableTexMap(0);
    core.SetMatrixMode(1);
    core.GetProjStack().PopMatrix();
    core.GetProjStack().LoadCrtMtxInGPU();
    core.SetMatrixMode(0);
    core.m_nForcedShader = forced;
}

// --- speed effect ---

void Scene::InitSpeedEffectStrips()
{
    for (int i = 0; i < kSpeedStrips; ++i)
    {
        // The table entry is a fraction of half the screen, despite its name: an entry of 0.5 on a
        // 960 pixel wide screen would give 240. The results depend on the screen size and have to
        // be computed again if it changes.
        m_speedRadiiH[i] =
            static_cast<int>(kBoostCirclesRadiusPercent[i] * static_cast<float>(OS_SCREEN_W) * 0.5f);
        m_speedRadiiV[i] =
            static_cast<int>(kBoostCirclesRadiusPercent[i] * static_cast<float>(OS_SCREEN_H) * 0.5f);
    }
}

// Turns the player's speed into a widening that starts above 200 and reaches its maximum of 15 at
// 300; a speed of 240 aims at 6. Outside the racing state the target is 0, so the effect fades
// away.
void Scene::UpdateHighSpeedEffect()
{
    const CCar* player = GetPlayerCar();
    const int v = player ? static_cast<int>(player->m_speed) : 0;
    const float target =
        (v > kBoostSpeed && m_nRaceState == kStateRacing)
            ? std::min(static_cast<float>(v - kBoostSpeed) * kMaxWidening / 100.f, kMaxWidening)
            : 0.f;
    // Limits the change to half a unit per call, so reaching 6 from 0 takes 12 calls and a sudden
    // stop does not make the view jump.
    m_fSpeedWidening += std::clamp(target - m_fSpeedWidening, -kWideningStep, kWideningStep);
    // Falls from 1 without widening to 0.4 at the maximum; a widening of 6 gives 0.76.
    m_fSpeedFollowFactor = (kMaxWidening - m_fSpeedWidening) * 0.6f / kMaxWidening + 0.4f;
    // The body's longitudinal load transfer against its full range of 1.
    const float m = player ? player->m_accLong : 0.f;
    // Only a positive load transfer counts: 0.5 gives 2, anything from 1 upwards gives 4, and
    // negative values give 0.
    m_fBodyMotionTerm = m >= 0.f ? kBodyMotionScale * std::clamp(m, -1.f, 1.f) : 0.f;
}

void Scene::GetIntersectionWithRectangle(int strip, float angle, short& x, short& y)
{
    strip = std::clamp(strip, 0, kSpeedStrips - 1);
    const float hw = static_cast<float>(m_speedRadiiH[strip]);
    const float hh = static_cast<float>(m_speedRadiiV[strip]);
    const float cx = 0.5f * static_cast<float>(OS_SCREEN_W);
    const float cy = 0.5f * static_cast<float>(OS_SCREEN_H);
    const float a = std::atan(static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H));
    // Brings the angle into the range from 0 up to a full turn, which the comparisons below
    // expect. fmod keeps the sign, so -90 degrees needs the added turn to become 270.
    angle = std::fmod(angle, 2.f * kPi);
    if (angle < 0.f)
        angle += 2.f * kPi;
    const bool vertical = angle <= a || angle >= 2.f * kPi - a || std::fabs(angle - kPi) <= a;
    if (vertical)
    {
        const float side = std::cos(angle) >= 0.f ? 1.f : -1.f;
        x = static_cast<short>(cx + side * hw);
        // Angles run anticlockwise from the right while screen y grows downwards, hence the minus
        // sign: 0 gives the middle of the right side, a quarter turn the middle of the top.
        y = static_cast<short>(cy - side * hw * std::tan(angle));
    }
    else if (angle < kPi)
    {
        x = static_cast<short>(cx + hh * std::tan(kHalfPi - angle));
        y = static_cast<short>(cy - hh);
    }
    else
    {
        x = static_cast<short>(cx - hh * std::tan(1.5f * kPi - angle));
        y = static_cast<short>(cy + hh);
    }
}

// --- ideal line ---

uint32_t Scene::InterpolateColor(uint32_t a, uint32_t b, int percent)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        // Each byte is blended separately, alpha included, so no channel can carry into its
        // neighbour. Half way from 7 to 255 gives 131. The clamp keeps the byte valid for
        // percentages outside 0 to 100.
        const int c = std::clamp(ca + percent * (cb - ca) / 100, 0, 255);
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

// Takes the speed minus the target speed. Driving exactly at the target is half way between green
// and yellow, 15 too fast is pure yellow, 20 is half way to red, and from 25 on it is red. The
// blends meet at their borders, so the colour never jumps.
uint32_t Scene::IdealLineColour(float diff)
{
    if (diff < -15.f)
        return kIdealGreen;
    if (diff < 15.f)
        return InterpolateColor(kIdealGreen, kIdealYellow, static_cast<int>((diff + 15.f) * 100.f / 30.f));
    if (diff < 25.f)
        return InterpolateColor(kIdealYellow, kIdealRed, static_cast<int>((diff - 15.f) * 10.f));
    return kIdealRed;
}

// Recolours the stretch of ideal line around the player's car and hands it to a trail, which
// Render draws later. The advised speed is updated first, before any return, so it is kept current
// even when no line can be shown.
void Scene::UpdateIdealTrajectory()
{
    UpdateAdvisedSpeed();
    auto* line = dynamic_cast<NavLineGraphic*>(m_racingLines[0]);
    CCar* player = GetPlayerCar();
    if (m_nRaceState < kStateGo || m_nRaceState > kStateRacing || !line || !player ||
        line->GetGraphicPointCount() == 0 || m_nIdealLineSample < 0)
        return;
    // The trail is taken from the pool once and then kept. If none was available, the next call
    // tries again.
    if (!m_pIdealLineTrail)
    {
        CTrailManager* pool = libTrails(kRacingLinePool);
        m_pIdealLineTrail = pool ? pool->AllocTrail() : nullptr;
        if (!m_pIdealLineTrail)
            return;
    }
    const int seg = m_nIdealLineSegment;

    // Back along the line until 50 m are covered.
    int s = seg, sample = m_nIdealLineSample;
    // Walks sample by sample and wraps from segment 0 to the last one, treating the line as a
    // closed circuit.
    for (float covered = 0.f; covered < kIdealBehind;)
    {
        if (--sample < 0)
        {
            s = s > 0 ? s - 1 : line->GetSegmentCount() - 1;
            sample = gxBezierCurve3d::kSamples - 1;
        }
        // All samples of a segment count as equally long. A segment without length would never add
        // to the distance, so the walk stops there instead of running for ever.
        const float step = line->GetSegment(s)->m_fLength / gxBezierCurve3d::kSamples;
        if (!(step > 0.f))
            break;
        covered += step;
    }
    // A negative index, for a sample without a graphic point, falls back to the first point.
    const int first = std::max(0, line->GetGraphicPointIndex(s, sample));
    const int count = line->GetGraphicPointCount();
    uint32_t colours[kIdealMaxPoints];
    int n = 0;
    float covered = 0.f;
    Vector3d previous = line->GetGraphicPointPosition(first);
    // Ends after 80 points, after one full round of the line, or once 300 m are covered. The
    // distance is counted from the start behind the car, so roughly 250 m lie ahead, and the last
    // point may reach a little past the limit.
    for (; n < kIdealMaxPoints && n < count && covered <= kIdealAhead; ++n)
    {
        const int index = (first + n) % count;
        const NavGraphicPoint* point = line->GetGraphicPoint(index);
        const Vector3d at = line->GetGraphicPointPosition(index);
        // Positions are in cm and the limits in m. The first point adds 0, since previous starts
        // at the same place.
        covered += (at - previous).Length() * 0.01f;
        previous = at;
        const gxBezierCurve3d* ps = line->GetSegment(point->m_nSegment);
        const float target =
            ps ? ps->m_sampleSpeeds[std::clamp(point->m_nSample, 0, gxBezierCurve3d::kSamples - 1)] : 0.f;
        const uint32_t rgb = IdealLineColour(player->m_speed - target);
        // The first 50 m counted are those behind the car; they get the faint alpha of 10 and the
        // rest gets 200.
        colours[n] = (rgb & 0xFFFFFFu) | (covered <= kIdealBehind ? kIdealAlphaNear : kIdealAlphaFar);
    }
    AddIdealTrajectoryPointsToTrail(first, n, m_pIdealLineTrail, colours);
}

void Scene::AddIdealTrajectoryPointsToTrail(int first, int count, CTrail* trail, uint32_t* colours)
{
    auto* line = dynamic_cast<NavLineGraphic*>(m_racingLines[0]);
    if (!line || !trail || !colours)
        return;
    line->AddPointsToTrail(*trail, first, count, colours);
}

// --- debug bars ---

void Scene::RenderVerticalValueBar(int x, int y, int w, int h, int percent, uint32_t fill, uint32_t frame)
{
    Lib3D* core = g_pLib3D;
    if (!core)
        return;
    percent = std::clamp(percent, 0, 100);
    core->setColor(fill);
    core->fillRect(x, y, w, h);
    core->setColor(frame);
    core->draw2DRect(x, y, w, h);
    // The filled part grows from the bottom, in the frame colour: a bar 50 high at 40 percent
    // fills 20 pixels, starting 30 below its top. The clamp above keeps it inside the frame.
    const int filled = h * percent / 100;
    core->fillRect(x, y + h - filled, w, filled);
}

void Scene::RenderInterface()
{
    const CCar* car = GetPlayerCar();
    if (!m_pGame || !car || !g_pLib3D)
        return;
    if (m_pGame->m_bDebugCarBars)
    {
        // At least 1, so that the division for the engine speed below cannot fail on a car without
        // a redline value.
        const int redline = std::max(1, car->m_attribInt[CCarBase::kAttrRedline]);
        // All four are percentages, with 300 as the full scale for speed: 150 shows as 50. The bar
        // clamps them, so higher values need no care here.
        const int values[4] = {static_cast<int>(car->m_throttle), static_cast<int>(car->m_brake),
                               static_cast<int>(std::fabs(car->m_speed) * 100.f / 300.f),
                               car->m_nRPM * 100 / redline};
        for (int i = 0; i < 4; ++i)
            RenderVerticalValueBar(240 + 20 * i, 10, 10, 50, values[i], kBarFill, kBarFrame);
    }
    if (m_pGame->m_bDebugCarGauge)
    {
        Lib3D& core = *g_pLib3D;
        const float steer = std::clamp(car->m_steer, -1.f, 1.f);
        const float slide = std::clamp(car->m_slide, 0.f, 1.f);
        core.setColor(kBarFrame);
        core.draw2DRect(140, 280, 200, 10);
        core.draw2DRect(140, 300, 200, 10);
        core.setColor(kBarFill);
        // The steering bar starts at 240, the middle of the frame from 140 to 340, with 100 pixels
        // for full lock. The slide bar below starts at the left edge and uses all 200.
        core.fillRect(240, 280, static_cast<int>(steer * 100.f), 10);
        core.fillRect(140, 300, static_cast<int>(slide * 200.f), 10);
    }
}

// --- further operations ---

void Scene::EnableLights()
{
    Lib3D* core = g_pLib3D;
    if (!core || !core->m_pCamera)
        return;
    Matrix view = *core->m_pCamera->GetViewMatrix();
    // Directions need the inverse transpose of the view matrix and must not be moved, so its
    // translation is cleared. The lights receive both matrices.
    Matrix normal = view.InverseXPose();
    normal.SetTranslation(0.f, 0.f, 0.f);
    core->SetAmbientLight(0.5f, 0.5f, 0.5f, 1.f);
    for (int i = 0; i < m_nLights; ++i)
        m_pLights[i]->Enable(i, &view, &normal);
}

void Scene::DisableLights()
{
    // Uses the same slot numbers as EnableLights, so the number of lights must not change between
    // the two calls.
    for (int i = 0; i < m_nLights; ++i)
        m_pLights[i]->Disable(i);
}

void Scene::Debug_ToggleRain()
{
    // Steps through clear, rain and snow and back to clear: 0, 1, 2, 0.
    if (m_pWeather)
        m_pWeather->SetWeatherType((GetWeather() + 1) % 3);
}

// Without a weather manager the intensity is 0, which leaves the flare at full alpha and selects
// the low reflection target.
int Scene::WeatherIntensity() const
{
    return m_pWeather ? m_pWeather->GetIntensity() : 0;
}
