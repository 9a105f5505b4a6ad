// The car model's pose and drawing: wheel pivots, environment-map coordinates,
// the ambient tint of the car presets and the draw passes.
#include "scene/CarSceneObject.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/gxAniDList.h"
#include "Lib3D/gxAniGroup.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxAniMtl.h"
#include "app/AppLog.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kFirstWheelPivot = 5;   // two groups of four: calipers 5..8, wheels 9..12
constexpr int kFirstWheelPivot0 = 25; // the same at level 0: 25..32
constexpr int kWheelsPerGroup = 4;
constexpr int kPosePivotsFrom = 4; // pivots recomputed without wheel animation
constexpr int kAnimatedPivotsFrom = 11;
constexpr float kSteerShare = 0.8f;
constexpr float kFrontSpinDistance = 36.4f; // cm of travel per radian
constexpr float kRearSpinDistance = 34.6f;
constexpr int kSpoilerPivot = 33;
constexpr float kAmbientSlowStep = 0.1f;
constexpr float kAmbientSlowSpeed = 10.f; // km/h
constexpr float kAmbientSpeedRange = 100.f;
constexpr float kAmbientRate = 0.35f;
constexpr float kBlurShift = 0.5f;       // texture shift that shows the blurred half of a wheel texture
constexpr float kBodyAlphaDetail = 0.8f; // detail meshes 22..23 are drawn from this alpha
constexpr int kLowerMeshes = 4;
constexpr int kDetailMeshes = 2;
constexpr int kLevel0Meshes = 25; // models with level-0 lower parts and wheel planes
constexpr int kRearWheelMeshes = 16;
constexpr int kReflectivePresets[] = {23, 24, 29};
constexpr int kReflectionMeshes[] = {12, 15, 20, 21};
constexpr int kLevelBodyMesh[] = {0, 1, 1, 2, 3}; // body mesh of the reflection per level 0..4
constexpr int kTintedPresets[] = {22, 23, 24};
constexpr int kWhitePresets[] = {31, 32};
constexpr int kAlphaPresets[] = {31, 32, 33, 22, 23, 24};
constexpr float kShadowLift = 1.f; // cm above the ground
constexpr float kFloorColour[4] = {0.5f, 0.6f, 0.7f, 1.f};

bool IsReflective(const gxAniGroup& group)
{
    const int preset = group.m_pMtl ? group.m_pMtl->m_nPreset : -1;
    return std::find(std::begin(kReflectivePresets), std::end(kReflectivePresets), preset) !=
           std::end(kReflectivePresets);
}

// Marks the vertices of one group for spherical coordinates (the object's
// AddSphericalTexCoord marks a whole mesh).
void AddSphericalGroup(AniObj_v4& obj, const gxAniGroup& group)
{
    if (!obj.m_pSphereMarks || !obj.m_pIndices)
        return;
    for (int d = 0; d < group.m_nDLists; ++d)
    {
        const gxAniDList& list = group.m_pDLists[d];
        if (list.m_offsets.size() < 2)
            continue;
        for (int i = list.m_offsets.front(); i < list.m_offsets.back() && i < obj.m_nIndices; ++i)
        {
            const int id = obj.m_pIndices[i];
            // The marks hold one byte per index entry (InitSphericalTexCoord).
            if (id >= obj.m_nVertices || id >= obj.m_nIndices || obj.m_pSphereMarks[id])
                continue;
            obj.m_pSphereMarks[id] = 1;
            obj.m_sphereVerts.push_back(id * obj.m_nStride);
        }
    }
}

Shader* PresetOf(ShaderMgr& presets, int index)
{
    return index >= 0 && index < presets.GetShaderCount() ? presets.GetShader(index) : nullptr;
}
} // namespace

// --- pose ---

void CarSceneObject::ComputePivotsCar(float speed, float steer, float steerDiv, bool wheelAnimation)
{
    AniMgr_v4* mgr = m_pCarMgr.get();
    if (!mgr || !m_pCarObj)
        return;
    gxGlobalPivotSet& pivots = m_pCarObj->GetPivots();
    const int count = pivots.GetCount();
    if (count == 0)
        return;
    if (m_restMatrices.empty())
    {
        // The rest pose, relative to the base pivot, taken once.
        mgr->ClearComputedPivots();
        mgr->ComputeBasePivot();
        const Matrix baseInverse = pivots[0].m_matrix.Inverse();
        m_restMatrices.resize(static_cast<size_t>(count));
        for (int g = 0; g < count; ++g)
        {
            mgr->ComputeGlobalPivot(g);
            m_restMatrices[static_cast<size_t>(g)].SetMult(&baseInverse, &pivots[g].m_matrix);
        }
    }
    mgr->ClearComputedPivots();
    mgr->ComputeBasePivot();
    if (HasPivot(1))
        mgr->ComputeGlobalPivot(1);

    const Vector3d pos(m_worldMatrix.m[3], m_worldMatrix.m[7], m_worldMatrix.m[11]);
    const float travelled = m_bHasPrevPos ? (pos - m_prevWorldPos).Length() : 0.f;
    m_prevWorldPos = pos;
    m_bHasPrevPos = true;

    if (!wheelAnimation)
    {
        for (int g = kPosePivotsFrom; g < count; ++g)
            mgr->ComputeGlobalPivot(g);
        return;
    }
    const float sign = speed > 0.f ? 1.f : (speed < 0.f ? -1.f : 0.f);
    m_wheelSpin[1] = std::fmod(m_wheelSpin[1] + sign * travelled / kRearSpinDistance, kTwoPi);
    const float steerAngle = steerDiv != 0.f ? steer * kSteerShare / steerDiv : 0.f;
    const int first = m_nLOD == 0 ? kFirstWheelPivot0 : kFirstWheelPivot;
    const Matrix& base = pivots[0].m_matrix;
    for (int group = 0; group < 2; ++group)
    {
        for (int w = 0; w < kWheelsPerGroup; ++w)
        {
            const int g = first + group * kWheelsPerGroup + w;
            if (!HasPivot(g))
                continue;
            Matrix turn;
            turn.LoadIdentity();
            if (w < 2)
                turn.RotateZ(steerAngle);
            if (group == 1)
                turn.RotateX(m_wheelSpin[1]);
            Matrix local;
            local.SetMult(&m_restMatrices[static_cast<size_t>(g)], &turn);
            Matrix lifted;
            lifted.DefTranslate(0.f, 0.f, m_suspension[w]);
            Matrix& out = pivots[g].m_matrix;
            out.SetMult(&base, &lifted);
            out.Mult(&local);
            pivots.SetComputed(g);
        }
    }
    for (int g = kAnimatedPivotsFrom; g < count; ++g)
        mgr->ComputeGlobalPivot(g);
}

void CarSceneObject::ForcedComputeCarPivot()
{
    if (!m_pCarMgr)
        return;
    m_pCarMgr->ClearComputedPivots();
    m_pCarMgr->ComputeBasePivot();
    for (int g = 1; g < GetPivotCount(); ++g)
        m_pCarMgr->ComputeGlobalPivot(g);
}

void CarSceneObject::UpdateRotationAngles(float distance, float, float)
{
    m_wheelSpin[0] = std::fmod(m_wheelSpin[0] + distance / kFrontSpinDistance, kTwoPi);
    m_wheelSpin[1] = std::fmod(m_wheelSpin[1] + distance / kRearSpinDistance, kTwoPi);
}

Vector3d CarSceneObject::ComputeDOT3Light(int pivot, Vector3d light)
{
    if (!HasPivot(pivot) || !g_pLib3D)
        return Vector3d(0.5f, 0.5f, 0.5f);
    return g_pLib3D->ComputeDOT3Light(&m_pCarObj->GetPivots()[pivot].m_matrix, light);
}

void CarSceneObject::ComputePivotsCarSpoiler()
{
    AniObj_v4* spoiler = m_pSpoilerMgr ? static_cast<AniObj_v4*>(m_pSpoilerMgr->GetAniObj()) : nullptr;
    if (!spoiler || !HasPivot(kSpoilerPivot) || spoiler->GetPivots().GetCount() == 0)
        return;
    m_pSpoilerMgr->ClearComputedPivots();
    spoiler->GetPivots()[0].m_matrix = m_pCarObj->GetPivots()[kSpoilerPivot].m_matrix;
    spoiler->GetPivots().SetComputed(0);
}

void CarSceneObject::UpdateReflectionCoordinates(int mesh)
{
    if (!m_pCarObj)
    {
        m_bReflectionPending = false; // no mesh to set up
        return;
    }
    if (m_nLOD < 0 || m_nLOD > 4)
        return;
    if (m_nReflectionCountdown > 0)
    {
        --m_nReflectionCountdown;
        return;
    }
    const int body = mesh >= 0 ? mesh : kLevelBodyMesh[m_nLOD];
    if (m_bReflectionPending)
    {
        m_pCarObj->InitSphericalTexCoord();
        auto mark = [&](int m)
        {
            gxAniMesh* am = HasMesh(m) ? m_pCarObj->GetMesh(m) : nullptr;
            for (int g = 0; am && g < am->GetGroupCount(); ++g)
            {
                if (IsReflective(*am->GetGroup(g)))
                    AddSphericalGroup(*m_pCarObj, *am->GetGroup(g));
            }
        };
        mark(body);
        for (int m : kReflectionMeshes)
            mark(m);
        m_bReflectionPending = false;
    }
    m_pCarObj->UpdateSphericalTexCoord(&m_viewMatrix, ReflectionScroll());
}

void CarSceneObject::UpdateCarAmbientColor(float speed)
{
    const float s = std::fabs(speed);
    const float step = s <= kAmbientSlowSpeed ? kAmbientSlowStep : std::min(1.f, s / kAmbientSpeedRange);
    const float most = kAmbientRate * step;
    for (int c = 0; c < 3; ++c)
        m_ambient[c] += std::clamp(m_targetAmbient[c] - m_ambient[c], -most, most);
    ShaderMgr* presets = g_pLib3D ? g_pLib3D->m_pShaderMgr : nullptr;
    if (!presets)
        return;
    for (int i : kTintedPresets)
    {
        if (Shader* p = PresetOf(*presets, i))
            p->SetMaterialColor(m_ambient[0], m_ambient[1], m_ambient[2], m_fAlpha);
    }
    for (int i : kWhitePresets)
    {
        if (Shader* p = PresetOf(*presets, i))
            p->SetMaterialColor(1.f, 1.f, 1.f, m_fAlpha);
    }
    bool currentChanged = false;
    for (int i : kAlphaPresets)
    {
        if (Shader* p = PresetOf(*presets, i))
        {
            p->GetColor()[3] = m_fAlpha;
            currentChanged = currentChanged || presets->GetCurrentIndex() == i;
        }
    }
    // The preset in force must be applied again to show its new colours.
    if (currentChanged)
        presets->ForgetCurrentShader();
}

// --- drawing ---

void CarSceneObject::BeginDraw()
{
    Lib3D& core = *g_pLib3D;
    core.SetMatrixMode(0);
    PosMtxStack& modelview = core.GetPosStack(0);
    modelview.PushMatrix(&m_viewMatrix, 0);
    modelview.LoadCrtMtxInGPU();
}

void CarSceneObject::EndDraw()
{
    Lib3D& core = *g_pLib3D;
    if (m_pCarMgr)
        m_pCarMgr->ClearBuffersFromGPU();
    PosMtxStack& modelview = core.GetPosStack(0);
    modelview.PopMatrix();
    modelview.LoadCrtMtxInGPU();
}

void CarSceneObject::DrawMeshes(int first, int last, int preset)
{
    if (!m_pCarMgr || !g_pLib3D)
        return;
    last = std::min(last, GetMeshCount());
    if (first < 0 || first >= last)
        return;
    Lib3D& core = *g_pLib3D;
    const int saved = core.m_nForcedShader;
    if (preset >= 0)
        core.m_nForcedShader = preset;
    m_pCarMgr->EvalMorphs();
    m_pCarMgr->SendBuffersToGPU(false, 0, 1);
    m_pCarMgr->RenderMeshRange(first, last, false);
    core.m_nForcedShader = saved;
}

void CarSceneObject::Render(unsigned flags)
{
    RenderMeshRange(0, GetMeshCount(), flags);
}

void CarSceneObject::RenderMeshRange(int first, int last, unsigned)
{
    if (!m_pCarMgr || !g_pLib3D)
        return;
    BeginDraw();
    ForcedComputeCarPivot();
    DrawMeshes(first, last, -1);
    EndDraw();
}

void CarSceneObject::RenderWheels(uint32_t wheelBlur)
{
    Lib3D& core = *g_pLib3D;
    const int meshes = GetMeshCount();
    auto shifted = [&](int mesh)
    {
        core.TranslateTexMatrix(kBlurShift, 0.f, 0.f, 0);
        DrawMesh(mesh, -1);
        core.RestoreTexMatrix(0);
    };
    const bool blurred = (wheelBlur & 3u) != 0;
    if (!blurred)
        DrawMesh(kMeshFrontWheels, -1);
    else if (meshes > kMeshFrontBlur)
        DrawMesh(kMeshFrontBlur, -1);
    else
        shifted(kMeshFrontWheels);
    if ((blurred && meshes > kMeshFrontBlur) || meshes >= kRearWheelMeshes)
    {
        if (!(wheelBlur & 4u))
            DrawMesh(kMeshRearWheels, -1);
        else if (meshes > kMeshRearBlur)
            DrawMesh(kMeshRearBlur, -1);
        else
            shifted(kMeshRearWheels);
    }
}

void CarSceneObject::RenderLowerParts()
{
    if (m_nLOD > 0)
        DrawMeshes(kMeshLower, kMeshLower + kLowerMeshes, kPresetLower);
    else if (GetMeshCount() < kLevel0Meshes)
        DrawMeshes(kMeshLower, kMeshLower + kLowerMeshes, kPresetMenuParts);
    else
        DrawMeshes(kMeshLower0, kMeshLower0 + kLowerMeshes, kPresetMenuParts);
}

void CarSceneObject::RenderCar(const Vector3d&, int, float speed, float steer, float steerDiv,
                               uint32_t carFlags, bool reflected)
{
    if (!IsVisible() || m_nLOD > kLevels - 1 || !m_pCarMgr || !g_pLib3D)
        return;
    BeginDraw();
    ComputePivotsCar(speed, steer, steerDiv, true);
    UpdateReflectionCoordinates(-1);
    UpdateCarAmbientColor(speed);
    const int bodyPreset = reflected ? kPresetReflected : -1;
    const int meshes = GetMeshCount();
    switch (m_nLOD)
    {
    case 3:
    case 4:
    {
        Lib3D& core = *g_pLib3D;
        const bool savedBlending = gOverrideBlending;
        gOverrideBlending = true;
        if (m_nLOD == 3)
        {
            DrawMesh(kMeshBody3, reflected ? kPresetReflected : kPresetBody);
        }
        else
        {
            // The far body's reflection turns with the car.
            core.TranslateTexMatrix(ReflectionScroll() * m_fHeading / kTwoPi, 0.f, 0.f, 1);
            DrawMesh(kMeshBody4, reflected ? kPresetReflected : kPresetBody);
            core.RestoreTexMatrix(1);
        }
        gOverrideBlending = savedBlending;
        break;
    }
    case 5:
        break;
    default:
    {
        const bool detail = m_nLOD < 2 ? m_fAlpha >= kBodyAlphaDetail : true;
        if (detail)
            DrawMeshes(kMeshDetail, kMeshDetail + kDetailMeshes, -1);
        DrawMesh(m_nLOD == 0 ? kMeshBody0 : kMeshBody1, bodyPreset);
        if (m_nLOD < 2 && meshes > kMeshExtra && !(m_nRoleFlags & kRoleMenuLOD0))
            DrawMesh(kMeshExtra, -1);
        RenderWheels(carFlags);
        RenderLowerParts();
        break;
    }
    }
    EndDraw();
}

void CarSceneObject::RenderCarTransparentObjects(const Vector3d&, int, float speed, float steer,
                                                 float steerDiv, uint32_t carFlags)
{
    if (!IsVisible() || m_nLOD > 2 || !m_pCarMgr || !g_pLib3D)
        return;
    BeginDraw();
    ComputePivotsCar(speed, steer, steerDiv, false);
    const int glass = m_nLOD == 0 ? kPresetGlass0 : kPresetGlass;
    if (carFlags & kFlagBrakeLights)
        DrawMesh(kMeshBrakeLights, glass);
    if (carFlags & kFlagReverseLights)
        DrawMesh(kMeshReverseLights, glass);
    if (GetMeshCount() > kMeshRearWheels && (carFlags & kFlagHeadLights))
        DrawMeshes(kMeshHeadLights, kMeshHeadLights + 2, kPresetHeadLights);
    EndDraw();
}

void CarSceneObject::RenderCarWheelPlanes(int, float speed, float steer)
{
    if (!IsVisible() || m_nLOD > 2 || !m_pCarMgr || !g_pLib3D)
        return;
    BeginDraw();
    ComputePivotsCar(speed, steer, kHalfPi, true);
    const int preset = (m_nRoleFlags & kRoleMenuLOD0) ? kPresetMenuParts : kPresetWheelPlanes;
    const int first = (m_nLOD == 0 && GetMeshCount() >= kLevel0Meshes) ? kMeshWheelPlanes0 : kMeshWheelPlanes;
    DrawMeshes(first, first + kWheels, preset);
    EndDraw();
}

void CarSceneObject::RenderCarShadow(const Vector3d& light, uint32_t, bool noProjection, bool pose)
{
    if (!IsVisible() || m_nLOD > 2 || !m_pCarMgr || !g_pLib3D)
        return;
    const bool clearWeather = !g_pMainGameClass || g_pMainGameClass->m_nWeather == 0;
    if ((m_nRoleFlags & kRolePlayer) && DeviceConfig::s_EnableProjectedShadowForPlayerCar && !noProjection &&
        clearWeather)
        RenderCarShadowHuman(light);
    // The ground shadow hangs below the car's ground matrix, not its body.
    const Matrix body = m_viewMatrix;
    m_viewMatrix = m_shadowMatrix;
    BeginDraw();
    if (pose)
        ComputePivotsCar(0.f, 0.f, kHalfPi, true);
    else
    {
        m_pCarMgr->ClearComputedPivots();
        m_pCarMgr->ComputeBasePivot();
    }
    DrawMesh(kMeshShadow, -1);
    EndDraw();
    m_viewMatrix = body;
}

void CarSceneObject::RenderCarShadowHuman(const Vector3d& light)
{
    if (!m_pCarMgr || !g_pLib3D || !HasMesh(kMeshBody3))
        return;
    // The light's direction in the car's ground frame flattens the body onto
    // the ground along it.
    const Vector3d carPos(m_groundMatrix.m[3], m_groundMatrix.m[7], m_groundMatrix.m[11]);
    const Matrix groundInverse = m_groundMatrix.Inverse();
    Vector3d dir;
    const Vector3d towards = light - carPos;
    groundInverse.RotateVector(&towards, &dir);
    if (dir.z <= 0.f)
        return; // a light at or below the ground casts no shadow
    const float ax = std::atan2(dir.x, dir.z);
    const float ay = std::atan2(dir.y, dir.z);
    Matrix flatten;
    flatten.LoadIdentity();
    flatten.at(0, 2) = -std::tan(ax);
    flatten.at(1, 2) = -std::tan(ay);
    flatten.at(2, 2) = 0.f;
    flatten.at(2, 3) = kShadowLift;
    Matrix bodyInGround;
    bodyInGround.SetMult(&groundInverse, &m_worldMatrix);
    const Matrix body = m_viewMatrix;
    m_viewMatrix.SetMult(&m_shadowMatrix, &flatten);
    m_viewMatrix.Mult(&bodyInGround);
    Lib3D& core = *g_pLib3D;
    BeginDraw();
    ForcedComputeCarPivot();
    core.SetColorMask(false, true);
    DrawMesh(kMeshBody3, kPresetShadowAlpha);
    core.SetColorMask(true, true);
    DrawMesh(kMeshBody3, kPresetShadow);
    EndDraw();
    m_viewMatrix = body;
}

void CarSceneObject::RenderGhostCar(const Vector3d&, int, float speed, float steer, float steerDiv, uint32_t)
{
    if (m_nLOD > kLevels - 1 || !m_pCarMgr || !g_pLib3D)
        return;
    m_nLOD = std::max(m_nLOD, 2);
    BeginDraw();
    ComputePivotsCar(speed, steer, steerDiv, true);
    DrawMesh(kMeshBody1, kPresetGhost);
    DrawMeshes(kMeshLower, kMeshLower + kLowerMeshes, kPresetGhost);
    DrawMeshes(kMeshWheelPlanes, kMeshWheelPlanes + kWheels, kPresetGhost);
    DrawMesh(kMeshFrontWheels, kPresetGhost);
    DrawMesh(kMeshRearWheels, kPresetGhost);
    EndDraw();
}

void CarSceneObject::RenderCarHood(float speed)
{
    if (!m_pCarMgr || !g_pLib3D || !HasMesh(kMeshHood))
        return;
    BeginDraw();
    ComputePivotsCar(speed, 0.f, kHalfPi, false);
    UpdateReflectionCoordinates(kMeshHood);
    UpdateCarAmbientColor(speed);
    DrawMesh(kMeshHood, -1);
    EndDraw();
}

void CarSceneObject::RenderCarFloorReflection()
{
    if (!m_pCarMgr || !g_pLib3D)
        return;
    const Matrix world = m_worldMatrix;
    const Matrix view = m_viewMatrix;
    const int level = m_nLOD;
    const float forced[4] = {Shader::staticForcedR, Shader::staticForcedG, Shader::staticForcedB,
                             Shader::staticForcedA};
    Matrix mirror;
    mirror.DefRotateY(kPi);
    m_worldMatrix.Mult(&mirror);
    const CCamera* camera = g_pLib3D->m_pCamera;
    if (camera)
        m_viewMatrix.SetMult(camera->GetViewMatrix(), &m_worldMatrix);
    else
        m_viewMatrix = m_worldMatrix;
    m_nLOD = 2;
    Shader::staticForcedR = kFloorColour[0];
    Shader::staticForcedG = kFloorColour[1];
    Shader::staticForcedB = kFloorColour[2];
    Shader::staticForcedA = kFloorColour[3];
    RenderCar(Vector3d(), 4, 0.f, 0.f, kHalfPi, 0, true);
    RenderCarWheelPlanes(4, 0.f, 0.f);
    Shader::staticForcedR = forced[0];
    Shader::staticForcedG = forced[1];
    Shader::staticForcedB = forced[2];
    Shader::staticForcedA = forced[3];
    m_nLOD = level;
    m_worldMatrix = world;
    m_viewMatrix = view;
}
