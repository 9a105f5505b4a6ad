// The car model's life: load, paint and reflection textures, the GL objects
// around a context loss, the level of detail and the per-frame update.
#include "scene/CarSceneObject.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TextureData.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/gxAniGroup.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxAniMtl.h"
#include "app/AppLog.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/TrailPools.h"
#include "scene/SceneScriptTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int kPresetBodyPaint = 22; // groups of these presets wear the body texture
constexpr int kPresetBodyPaint2 = 30;
constexpr int kReducedPaintDevices[] = {5, 6}; // device types that keep opponents' paint at full size
constexpr int kRowLevel = 0;                   // columns of DeviceConfig::s_LODConditions
constexpr int kRowDistance = 1;                // cm
constexpr int kRowTurn = 2;
constexpr int kRowSize = 3;
constexpr int kRowScroll = 4;
constexpr int kCockpitView = 1; // the interior camera view
constexpr int kFrontView = 3;   // the camera view that never shows the player's car
constexpr int kInteriorLOD = 1;
constexpr int kMenuLOD0 = 0;
constexpr int kMenuLOD1 = 1;
constexpr int kFarLOD = 5;
constexpr int kAnimationSpeed = 100; // percent: the pose animation at its own pace
} // namespace

CarSceneObject::CarSceneObject(int model, int index) : SceneObject(model, index)
{
    // LoadColor without a colour paints with what m_color holds, so the third triplet gets its
    // default here.
    m_color.rgb[2][0] = kDefaultThirdTriplet[0];
    m_color.rgb[2][1] = kDefaultThirdTriplet[1];
    m_color.rgb[2][2] = kDefaultThirdTriplet[2];
    m_shadowMatrix.LoadIdentity();
    m_groundMatrix.LoadIdentity();
}

// The animation managers go before the model, since the car's manager was made from that object.
// Load tears down in the same order.
CarSceneObject::~CarSceneObject()
{
    ReleaseTrails();
    RemoveEmitters();
    FreeAnimMgrs();
    ReleasePaint();
    ReleaseModel();
}

int CarSceneObject::GetMeshCount() const
{
    return m_pCarObj ? m_pCarObj->GetMeshCount() : 0;
}

int CarSceneObject::GetPivotCount() const
{
    return m_pCarObj ? m_pCarObj->GetPivots().GetCount() : 0;
}

void CarSceneObject::FreeAnimMgrs()
{
    // Only an alias of what m_pCarMgr owns, so it is cleared and not deleted.
    m_pAniMgr = nullptr;
    m_pCarMgr.reset();
    m_pSpoilerMgr.reset();
}

// The slot is given back only while it still holds this very object; a slot that now holds
// something else is left alone. The pointers are cleared either way.
void CarSceneObject::ReleaseModel()
{
    // The private copy is released by its own slot: releasing by id would
    // release the lowest slot of that id, which may be another car's model.
    if (m_pCarObj && g_pObjLib && m_nCarObjIndex >= 0 &&
        g_pObjLib->GetObjAnimIndex(m_nCarObjIndex) == m_pCarObj)
        g_pObjLib->FreeObjectIndex(m_nCarObjIndex);
    m_pCarObj = nullptr;
    m_nCarObjIndex = -1;
    m_pBoundingBox = nullptr;
    m_bHasBox = false;
    m_restMatrices.clear();
}

void CarSceneObject::ReleasePaint()
{
    // Ends because ReleaseTexture removes an entry on each call, even when the texture library is
    // gone.
    while (!m_heldTextures.empty())
        ReleaseTexture(m_heldTextures.back());
    m_nPaintedBodyTexture = -1;
    m_nPaintedSpoilerTexture = -1;
    m_pBodyMask.reset();
    m_pBodyOverlay.reset();
    m_pSpoilerMask.reset();
    m_pSpoilerOverlay.reset();
    m_bodyWork.clear();
    m_spoilerWork.clear();
}

// One entry stands for one reference to give back, so an id held twice must be listed twice.
void CarSceneObject::HoldTexture(int id)
{
    m_heldTextures.push_back(id);
}

// An id this object does not hold is ignored. LoadColor relies on that when it releases an id it
// may never have painted.
void CarSceneObject::ReleaseTexture(int id)
{
    const auto it = std::find(m_heldTextures.begin(), m_heldTextures.end(), id);
    if (it == m_heldTextures.end())
        return;
    m_heldTextures.erase(it);
    if (g_pTexLib)
        g_pTexLib->FreeTextureIdx(g_pTexLib->GetTexIdx(id));
}

// Replaces whatever was loaded before. Returns 0, or -1 with no model when the object or its
// animation manager cannot be had; missing paint data alone is only logged.
int CarSceneObject::Load(int modelId)
{
    ReleaseTrails();
    RemoveEmitters();
    FreeAnimMgrs();
    ReleasePaint();
    ReleaseModel();
    m_nModelId = modelId;

    // This global flag must be down again on both outcomes, so no return may be placed between
    // here and the line that clears it.
    bIsLoadingCar = true;
    CAniObj* obj = g_pObjLib ? g_pObjLib->LoadObject(modelId) : nullptr;
    // An object of another type gives null here, while obj keeps the pointer needed to find its
    // slot and give it back.
    AniObj_v4* car = dynamic_cast<AniObj_v4*>(obj);
    if (obj)
    {
        // LoadObject returns only a pointer, and ids can repeat in the library, so the slot is
        // found by comparing pointers.
        for (int i = 0; i < g_pObjLib->GetEntryCount(); ++i)
        {
            if (g_pObjLib->GetObjAnimIndex(i) == obj)
            {
                m_nCarObjIndex = i;
                break;
            }
        }
    }
    m_pCarObj = car;
    if (car)
    {
        m_pCarMgr.reset(static_cast<AniMgr_v4*>(CAniMgr::LoadAni(car)));
        if (m_pCarMgr)
        {
            m_pCarMgr->SetTextures(true, 0);
            m_pCarMgr->SetAnim(0, true, kAnimationSpeed);
        }
    }
    bIsLoadingCar = false;
    if (!car || !m_pCarMgr)
    {
        appPrint("Car model %d cannot be loaded", modelId);
        LogFailedCheck();
        // The manager goes before the object it was made from is freed.
        m_pCarMgr.reset();
        if (obj && g_pObjLib && m_nCarObjIndex >= 0)
            g_pObjLib->FreeObjectIndex(m_nCarObjIndex);
        m_pCarObj = nullptr;
        m_nCarObjIndex = -1;
        return -1;
    }
    m_pAniMgr = m_pCarMgr.get();

    // Bounding box over every vertex of the object; corner 0 is the front
    // (the model looks along -y), corner 4 the rear, corner 2 the front right.
    float lo[3] = {0.f, 0.f, 0.f};
    float hi[3] = {0.f, 0.f, 0.f};
    bool any = false;
    for (int v = 0; car->m_pVertexData && car->m_nPosOffset >= 0 && v < car->m_nVertices; ++v)
    {
        float p[3];
        // The vertices are raw bytes with a stride, so the three floats are copied out instead of
        // being read through a cast pointer.
        std::memcpy(p, car->m_pVertexData.get() + static_cast<size_t>(v) * car->m_nStride + car->m_nPosOffset,
                    sizeof(p));
        for (int c = 0; c < 3; ++c)
        {
            // The first vertex sets both bounds, which keeps the origin out of the box unless the
            // model reaches it. Without vertices the box is all zeros.
            lo[c] = any ? std::min(lo[c], p[c]) : p[c];
            hi[c] = any ? std::max(hi[c], p[c]) : p[c];
        }
        any = true;
    }
    // The bits of k choose the side: 2 for x, 4 for y, 1 for z. Corner 5 is 4 + 1, so it takes low
    // x, high y and high z.
    for (int k = 0; k < kCorners; ++k)
    {
        m_corners[k][0] = (k & 2) ? hi[0] : lo[0];
        m_corners[k][1] = (k & 4) ? hi[1] : lo[1];
        m_corners[k][2] = (k & 1) ? hi[2] : lo[2];
    }
    m_bHasBox = true;
    m_pBoundingBox = m_corners;
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    // Half the box's diagonal: for sides of 4, 12 and 3 that is 13 / 2 = 6.5, measured from the
    // box's centre.
    m_fBoundingSphereRadius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    m_bHasAlpha = m_pCarMgr->HasAlpha();
    // Needs m_pCarObj, whose groups are searched. This is the model's original texture id;
    // LoadColor later puts a painted id in its place.
    m_nBodyTexture = GetCarBodyTextureID();
    m_nSpoilerTexture = GetCarSpoilerTextureID();
    m_bReflectionPending = true;

    if (ParticleManager::_this)
        AddEmitters();

    // The body texture is the paint's mask, the next id its overlay.
    if (m_nBodyTexture >= 0 && g_pTexLib)
    {
        m_pBodyMask.reset(g_pTexLib->GetTextureIdxData(g_pTexLib->GetTexIdx(m_nBodyTexture)));
        m_pBodyOverlay.reset(g_pTexLib->GetTextureIdxData(g_pTexLib->GetTexIdx(m_nBodyTexture + 1)));
        // Tint refuses an empty work buffer, so its size is fixed here from the mask's length.
        if (m_pBodyMask && m_pBodyMask->m_nLength > 0)
            m_bodyWork.assign(static_cast<size_t>(m_pBodyMask->m_nLength), 0);
    }
    // The model stays usable without paint, but LoadColor will then answer -1.
    if (!m_pBodyMask || !m_pBodyOverlay)
    {
        appPrint("Car model %d has no paint data", modelId);
        LogFailedCheck();
    }
    return 0;
}

// The search does not stop at the first match, so the last matching group decides. A group without
// a material or texture is passed over, and -1 means none was found.
int CarSceneObject::LastGroupTexture(int presetA, int presetB) const
{
    int id = -1;
    for (int m = 0; m_pCarObj && m < m_pCarObj->GetMeshCount(); ++m)
    {
        gxAniMesh* mesh = m_pCarObj->GetMesh(m);
        for (int g = 0; mesh && g < mesh->GetGroupCount(); ++g)
        {
            const gxAniGroup* group = mesh->GetGroup(g);
            const int preset = group->m_pMtl ? group->m_pMtl->m_nPreset : -1;
            if ((preset == presetA || preset == presetB) && group->m_nTextures > 0)
                id = group->m_texIds[0];
        }
    }
    return id;
}

int CarSceneObject::GetCarBodyTextureID()
{
    return LastGroupTexture(kPresetBodyPaint, kPresetBodyPaint2);
}

int CarSceneObject::GetCarSpoilerTextureID()
{
    // The spoiler's own object would answer here; no spoiler is ever loaded.
    return m_pSpoilerMgr ? LastGroupTexture(kPresetBodyPaint, kPresetBodyPaint) : -1;
}

// Recolours the texture in place when modify is set, otherwise loads it under id. Callers pass the
// mask data as base and the overlay data as mask, so the parameter names are one step off from the
// members'.
bool CarSceneObject::Tint(int id, bool modify, TextureData* base, TextureData* mask,
                          std::vector<uint8_t>& work)
{
    // The library must already know the id, even for a first load.
    if (!g_pTexLib || !base || !mask || work.empty() || g_pTexLib->GetTexIdx(id) < 0)
    {
        LogFailedCheck();
        return false;
    }
    const int result = modify ? g_pTexLib->ModifyColorTextureFromDataType(id, work.data(), base, mask,
                                                                          &m_color, kPaintTextureFlags)
                              : g_pTexLib->LoadColorTextureFromDataType(id, work.data(), base, mask, &m_color,
                                                                        kPaintTextureFlags);
    return result == 0;
}

// Paints the car for a slot and points the model at the result. Returns -1 without body paint
// data, 1 with a spoiler manager, else 0.
int CarSceneObject::LoadColor(int slot, OVERLAY_COLOR* colour)
{
    // Null repaints with the colour already held.
    if (colour)
        m_color = *colour;
    m_nColorSlot = slot;
    const bool keepsFullSize = std::find(std::begin(kReducedPaintDevices), std::end(kReducedPaintDevices),
                                         DeviceConfig::s_DeviceType) != std::end(kReducedPaintDevices);
    // Raised for a car that is not the player's, while a scene is loading, on device types outside
    // the list. It is global, so it is lowered again once both paints are done.
    gIsOpponentCar = !(m_nRoleFlags & kRolePlayer) && bIsLoadingScene && !keepsFullSize;

    // Each slot has its own id, so cars in different slots do not overwrite each other's paint.
    const int id = kPaintedBodyTextureBase + slot;
    int result = -1;
    if (m_pBodyMask && m_pBodyOverlay)
    {
        // The model already wears this id, so recolouring it in place needs no new reference and
        // no replacement in the manager.
        if (m_nPaintedBodyTexture == id && m_nBodyTexture == id)
        {
            Tint(id, true, m_pBodyMask.get(), m_pBodyOverlay.get(), m_bodyWork);
        }
        else
        {
            // Only the references this model holds are given up.
            if (m_nPaintedBodyTexture >= 0)
                ReleaseTexture(m_nPaintedBodyTexture);
            ReleaseTexture(id);
            if (Tint(id, false, m_pBodyMask.get(), m_pBodyOverlay.get(), m_bodyWork))
            {
                HoldTexture(id);
                // ReplaceTexture looks for the id the model wears now, so m_nBodyTexture may
                // change only after this call.
                if (m_pCarMgr)
                    m_pCarMgr->ReplaceTexture(m_nBodyTexture, id, true);
                m_nBodyTexture = id;
                m_nPaintedBodyTexture = id;
            }
        }
        // Says that paint data was present; a Tint that returned false does not turn it into -1.
        result = 0;
    }
    else
    {
        LogFailedCheck();
    }
    // Same steps as for the body, with ids from a separate base so that the two textures of one
    // slot stay apart.
    if (m_pSpoilerMgr && m_pSpoilerMask && m_pSpoilerOverlay)
    {
        const int spoilerId = kPaintedSpoilerTextureBase + slot;
        if (m_nPaintedSpoilerTexture == spoilerId && m_nSpoilerTexture == spoilerId)
        {
            Tint(spoilerId, true, m_pSpoilerMask.get(), m_pSpoilerOverlay.get(), m_spoilerWork);
        }
        else
        {
            if (m_nPaintedSpoilerTexture >= 0)
                ReleaseTexture(m_nPaintedSpoilerTexture);
            ReleaseTexture(spoilerId);
            if (Tint(spoilerId, false, m_pSpoilerMask.get(), m_pSpoilerOverlay.get(), m_spoilerWork))
            {
                HoldTexture(spoilerId);
                m_pSpoilerMgr->ReplaceTexture(m_nSpoilerTexture, spoilerId, true);
                m_nSpoilerTexture = spoilerId;
                m_nPaintedSpoilerTexture = spoilerId;
            }
        }
    }
    gIsOpponentCar = false;
    if (result < 0)
        return -1;
    return m_pSpoilerMgr ? 1 : 0;
}

// Ids of 0 or less mean "leave as it is". The second and third are stored even when the first is
// unchanged and the function returns early.
void CarSceneObject::SetCarReflectionTextureID(int id, int second, int third)
{
    if (second > 0)
        m_reflectionIds[0] = second;
    if (third > 0)
        m_reflectionIds[1] = third;
    if (id <= 0 || id == m_nReflectionTexture)
        return;
    // The managers are given the old id to replace, so the member is updated last.
    if (m_pCarMgr)
        m_pCarMgr->ReplaceTexture(m_nReflectionTexture, id, false);
    if (m_pSpoilerMgr)
        m_pSpoilerMgr->ReplaceTexture(m_nReflectionTexture, id, false);
    m_nReflectionTexture = id;
}

void CarSceneObject::SetCarReflectionTextureID(const ReflectionSet& set)
{
    SetCarReflectionTextureID(set.m_textureIds[0], set.m_textureIds[1], set.m_textureIds[2]);
}

void CarSceneObject::UnbindObject()
{
    // The names belong to the lost context: forgotten here, never deleted;
    // until the rebind the mesh draws from its client-side arrays.
    if (m_pCarObj)
    {
        m_pCarObj->m_nVertexBuffer = 0;
        m_pCarObj->m_nIndexBuffer = 0;
    }
}

// Builds the GL side again from data kept in memory, which is why the masks, overlays and work
// buffers are not dropped after the first paint.
void CarSceneObject::BindObject()
{
    if (m_nPaintedBodyTexture >= 0)
        Tint(m_nPaintedBodyTexture, true, m_pBodyMask.get(), m_pBodyOverlay.get(), m_bodyWork);
    if (m_nPaintedSpoilerTexture >= 0)
        Tint(m_nPaintedSpoilerTexture, true, m_pSpoilerMask.get(), m_pSpoilerOverlay.get(), m_spoilerWork);
    if (m_pCarObj)
        m_pCarObj->BindObject();
}

// Marks the reflection as pending only on a real change, so calling it every frame with the same
// level costs nothing.
void CarSceneObject::SetLOD(int level)
{
    if (level == m_nLOD)
        return;
    m_nLOD = level;
    m_bReflectionPending = true;
}

// Needs m_fCameraDistance as this frame's squared distance, which Update sets just before. The far
// level stands when no table row matches.
void CarSceneObject::UpdateLOD(bool inRace, float lodScale)
{
    const bool player = (m_nRoleFlags & kRolePlayer) != 0;
    int level = kFarLOD;
    if (inRace)
    {
        if (player && m_nSceneCameraView == kCockpitView)
        {
            level = kInteriorLOD;
        }
        else
        {
            // The root is taken before scaling: 900 with a scale of 2 gives 30 * 2 = 60, so a row
            // of 50 is passed over and one of 80 matches.
            const float d = std::sqrt(m_fCameraDistance) * lodScale;
            // The first row that reaches beyond the car wins, so the order of the table matters.
            for (const auto& row : DeviceConfig::s_LODConditions)
            {
                if (static_cast<float>(row[kRowDistance]) > d)
                {
                    level = row[kRowLevel];
                    break;
                }
            }
        }
    }
    else if (player)
    {
        // The tests are in order of priority: with both menu flags set, level 1 wins, and either
        // flag outranks the camera view.
        if (m_nRoleFlags & kRoleMenuLOD1)
            level = kMenuLOD1;
        else if (m_nRoleFlags & kRoleMenuLOD0)
            level = kMenuLOD0;
        else if (m_nSceneCameraView == kFrontView)
            level = kFarLOD;
        else
            level = DeviceConfig::s_LODPlayerInGame;
    }
    else
    {
        // Stays squared, so the scale acts on the squared distance: 900 with a scale of 2 gives
        // 1800, and a row of 50 matches since 2500 is larger.
        const float d = lodScale * m_fCameraDistance;
        for (const auto& row : DeviceConfig::s_LODConditions)
        {
            const float rowDistance = static_cast<float>(row[kRowDistance]);
            // All three limits must hold. Distance and turn must lie strictly below the row's
            // values, while a size equal to the row's still passes.
            if (rowDistance * rowDistance > d && static_cast<float>(row[kRowTurn]) > std::fabs(m_fTurn) &&
                static_cast<float>(row[kRowSize]) >= m_fSize)
            {
                level = row[kRowLevel];
                break;
            }
        }
    }
    // Levels taken from the device table are forced into 0..kLevels - 1.
    SetLOD(std::clamp(level, 0, kLevels - 1));
}

// Looks the current level up in the table, the first row with it deciding. The player's car and a
// level without a row get 0.
float CarSceneObject::ReflectionScroll() const
{
    if (m_nRoleFlags & kRolePlayer)
        return 0.f;
    for (const auto& row : DeviceConfig::s_LODConditions)
    {
        if (row[kRowLevel] == m_nLOD)
            return static_cast<float>(row[kRowScroll]);
    }
    return 0.f;
}

void CarSceneObject::SetCarAmbientColor(float r, float g, float b, int keepCurrent)
{
    m_targetAmbient[0] = r;
    m_targetAmbient[1] = g;
    m_targetAmbient[2] = b;
    // With keepCurrent 0 the current colour jumps to the target at once; otherwise only the target
    // moves.
    if (keepCurrent == 0)
        std::copy(std::begin(m_targetAmbient), std::end(m_targetAmbient), m_ambient);
}

void CarSceneObject::SetCarMotion(float speed, const Vector3d& angles)
{
    m_fCarSpeed = speed;
    m_carAngles = angles;
}

// The order matters: the view matrix gives the camera distance, and the distance gives the level
// of detail.
void CarSceneObject::Update(bool inRace, float lodScale)
{
    if (!m_bVisible)
    {
        // Set directly instead of through SetLOD, so hiding the car marks no reflection as
        // pending. Animation and emitter values stay as they were.
        m_nLOD = kHiddenLOD;
        return;
    }
    const CCamera* camera = g_pLib3D ? g_pLib3D->m_pCamera : nullptr;
    if (camera)
        m_viewMatrix.SetMult(camera->GetViewMatrix(), &m_worldMatrix);
    else
        m_viewMatrix = m_worldMatrix;
    // A paused replay stops only the animations; level of detail and emitters are still updated,
    // so the camera can move around a frozen car.
    const bool paused = g_pMainGameClass && g_pMainGameClass->m_bReplayPaused;
    if (!paused)
    {
        if (m_pCarMgr)
            m_pCarMgr->UpdateAnim();
        if (m_pSpoilerMgr)
            m_pSpoilerMgr->UpdateAnim();
    }
    const Vector3d t(m_viewMatrix.m[3], m_viewMatrix.m[7], m_viewMatrix.m[11]);
    // Kept squared. Without a camera the view matrix is the world matrix, so this is measured from
    // the world origin.
    m_fCameraDistance = t.LengthSq();
    UpdateLOD(inRace, lodScale);

    // Fire intensity is limited to 0..kFullIntensity here, while smoke, dust and spark values are
    // passed on as they are.
    for (ParticleEmitterGroup* g : m_fireGroups)
    {
        if (g)
            g->m_nIntensity = std::clamp(m_nFireIntensity, 0, kFullIntensity);
    }
    for (int w = 0; w < kWheels; ++w)
    {
        if (m_smokeGroups[w])
            m_smokeGroups[w]->m_nIntensity = m_smokeIntensity[w];
        if (m_dustGroups[w])
            m_dustGroups[w]->m_nIntensity = m_dustIntensity[w];
    }
    // Sparks have a single group, moved to the current spark position on each update, unlike the
    // per-wheel groups above, which only get an intensity here.
    if (m_sparkGroup)
    {
        m_sparkGroup->m_pos = m_sparkPos;
        m_sparkGroup->m_nIntensity = m_nSparkIntensity;
    }
    // Pivots 10, 11, 8 and 9 as the previous pose left them, in the world.
    static constexpr int kTrackedPivots[kWheels] = {10, 11, 8, 9};
    if (GetPivotCount() > 10 && camera)
    {
        const gxGlobalPivotSet& pivots = m_pCarObj->GetPivots();
        for (int w = 0; w < kWheels; ++w)
        {
            Matrix m;
            m.SetMult(&camera->GetCameraMatrix(), &pivots[kTrackedPivots[w]].m_matrix);
            m_wheelPivotPos[w] = Vector3d(m.m[3], m.m[7], m.m[11]);
        }
    }
}
