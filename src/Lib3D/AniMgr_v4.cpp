/*
 * Plays the animations of one AniObj_v4 and draws its meshes with textures and material overrides
 * that belong to this instance alone. Init sizes the per-mesh tables and must come before textures
 * are set or meshes drawn. Update turns elapsed clock time into a frame and a normalised time, and
 * the pivot, material, morph and bounds evaluations then read that time. The pivots live in the
 * AniObj_v4, not here, and a computed base pivot stays until it is cleared. Animations can be
 * queued, and Update starts the next one when a play-once animation ends.
 */
#include "Lib3D/AniMgr_v4.h"

#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/GenericMtxStack.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/Vector3d.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxAniMtl.h"
#include "Lib3D/gxAnimation.h"
#include "Lib3D/gxPCH__.h"
#include "app/AppLog.h"
#include "game/Game.h"
#include "game/GameClock.h"

#include <algorithm>
#include <new>

namespace
{

constexpr int kSpeedScale = 100; // speed percentage of normal speed
constexpr float kMsToSeconds = 0.001f;
constexpr int kTextureFlagPreload = 8;
constexpr int kCarExtraTextureMeshes[] = {2, 3};

// Whole elapsed milliseconds at the speed percentage: the unsigned 32-bit
// product, as a float, over 100, truncated.
float ScaledMs(int elapsed, int speed)
{
    // Unsigned, so a large product wraps modulo 2^32 instead of being a signed overflow. 33 ms at
    // speed 50 gives 1650, then 16: the fraction is dropped.
    const uint32_t product = static_cast<uint32_t>(elapsed) * static_cast<uint32_t>(speed);
    return static_cast<float>(
        static_cast<unsigned>(static_cast<double>(static_cast<float>(product)) / 100.0));
}

} // namespace

AniMgr_v4::AniMgr_v4(AniObj_v4* obj) : m_pObj(obj)
{
    if (obj)
    {
        // The object's own sphere serves IsVisible until an Update reads an animated one.
        m_sphere[0] = obj->m_center[0];
        m_sphere[1] = obj->m_center[1];
        m_sphere[2] = obj->m_center[2];
        m_sphere[3] = obj->m_fRadius;
    }
}

AniMgr_v4::~AniMgr_v4()
{
    // If Init failed part way, the meshes it did not reach have empty held lists, so the inner
    // loop skips them.
    for (size_t m = 0; m < m_texSlots.size(); ++m)
    {
        for (size_t s = 0; s < m_texHeld[m].size(); ++s)
            ReleaseSlot(m, s);
    }
}

void AniMgr_v4::ReleaseSlot(size_t mesh, size_t slot)
{
    // -1 means that this slot owns no library reference. The entry is cleared before the free, so
    // a second call on the same slot does nothing.
    const int held = m_texHeld[mesh][slot];
    if (held < 0)
        return;
    m_texHeld[mesh][slot] = -1;
    if (g_pTexLib)
        g_pTexLib->FreeTextureIdx(held);
}

// Returns 0, or -1 without an object, -2 when a slot array and -5 when the blend buffer can't be
// allocated. Held indices are reset without being released, so this has to run before SetTextures
// loads anything.
int AniMgr_v4::Init()
{
    if (!m_pObj)
        return -1;
    const int meshes = m_pObj->GetMeshCount();
    m_texSlots.resize(static_cast<size_t>(meshes));
    m_texIds.resize(static_cast<size_t>(meshes));
    m_texHeld.resize(static_cast<size_t>(meshes));
    m_overrides.resize(static_cast<size_t>(meshes));
    for (int m = 0; m < meshes; ++m)
    {
        const size_t slots =
            static_cast<size_t>(m_pObj->GetMesh(m)->GetGroupCount()) * gxAniGroup::kMaxTextures;
        // Stage k of group g sits at g * kMaxTextures + k. The slots start null, and a mesh
        // without groups still gets one element, so a null array can only mean a failed
        // allocation.
        m_texSlots[static_cast<size_t>(m)].reset(new (std::nothrow) Texture**[slots > 0 ? slots : 1]());
        if (!m_texSlots[static_cast<size_t>(m)])
            return -2;
        m_texIds[static_cast<size_t>(m)].assign(slots, -1);
        m_texHeld[static_cast<size_t>(m)].assign(slots, -1);
        m_overrides[static_cast<size_t>(m)].assign(static_cast<size_t>(m_pObj->GetMesh(m)->GetGroupCount()),
                                                   gxAniGroupOverride{});
    }
    m_nBlendFloats = m_pObj->GetPoseFloats();
    // Room for one full pose, which SetAnim fills from the outgoing animation.
    m_pBlend.reset(new (std::nothrow) float[m_nBlendFloats > 0 ? m_nBlendFloats : 1]());
    if (!m_pBlend)
        return -5;
    return 0;
}

// Uses the frame's start time while a game exists, so all updates within a frame see the same
// moment. Only differences between two results are used here, so the origin of the clock doesn't
// matter.
int AniMgr_v4::Now()
{
    if (g_pMainGameClass)
        return g_pMainGameClass->m_nFrameStartTime;
    return static_cast<int>(GetCurrentTimeMiliseconds());
}

gxAnimation* AniMgr_v4::CrtAnimation()
{
    return m_pObj ? m_pObj->GetAnim(m_nCrtAnim) : nullptr;
}

void AniMgr_v4::ClearComputedPivots()
{
    if (m_pObj)
        m_pObj->ClearComputedPivots();
}

void AniMgr_v4::ComputeBasePivot()
{
    if (!m_pObj || m_pObj->GetPivots().GetCount() == 0)
        return;
    gxGlobalPivotSet& pivots = m_pObj->GetPivots();
    // Once marked computed, the base pivot ignores later changes of time or matrix stack until
    // ClearComputedPivots is called.
    if (pivots.IsComputed(0))
        return;
    Matrix& base = pivots[0].m_matrix;
    if (gxAnimation* anim = CrtAnimation())
        anim->EvalPivotMatrix(0, m_fAnimTime, base);
    else
        base.LoadIdentity();
    // Puts the base pivot into the space of the matrix stack's top; without a stack it stays in
    // the animation's own space.
    if (g_pLib3D && g_pLib3D->m_pCrtMtxStack && g_pLib3D->m_pCrtMtxStack->Top())
        base.PreMult(g_pLib3D->m_pCrtMtxStack->Top());
    pivots.SetComputed(0);
}

void AniMgr_v4::ComputeMeshPivots(int mesh)
{
    gxAniMesh* m = m_pObj ? m_pObj->GetMesh(mesh) : nullptr;
    gxAnimation* anim = CrtAnimation();
    if (m && anim)
        m->computeMatrices(m_fAnimTime, *anim);
}

void AniMgr_v4::ComputeGlobalPivot(int g)
{
    gxAnimation* anim = CrtAnimation();
    // A current animation implies a non-null m_pObj, because CrtAnimation returns null without
    // one.
    if (anim)
        m_pObj->computeGlobalPivot(g, m_fAnimTime, *anim);
}

bool AniMgr_v4::IsVisible(Matrix* modelView)
{
    if (!g_pLib3D || !modelView)
        return false;
    // A copy is transformed, so m_sphere stays in object space for the next call. The radius is
    // passed on unscaled, so the matrix is taken to have no scale.
    float c[3] = {m_sphere[0], m_sphere[1], m_sphere[2]};
    modelView->TransformVector(c);
    Vector3d centre(c[0], c[1], c[2]);
    return g_pLib3D->SphereInFrustum(centre, m_sphere[3]);
}

void AniMgr_v4::SendBuffersToGPU(bool stageOnly, int set0, int set1)
{
    if (m_pObj)
        m_pObj->SendBuffersToGPU(stageOnly, set0, set1);
}

void AniMgr_v4::ClearBuffersFromGPU()
{
    if (m_pObj)
        m_pObj->ClearBuffersFromGPU();
}

void AniMgr_v4::RenderMesh(int mesh, unsigned int flags)
{
    gxAniMesh* m = m_pObj ? m_pObj->GetMesh(mesh) : nullptr;
    if (m && static_cast<size_t>(mesh) < m_texSlots.size())
        m->render(m_texSlots[static_cast<size_t>(mesh)].get(), flags,
                  m_overrides[static_cast<size_t>(mesh)].data());
}

void AniMgr_v4::RenderMeshGroups(int mesh, unsigned char* groups)
{
    gxAniMesh* m = m_pObj ? m_pObj->GetMesh(mesh) : nullptr;
    if (m && groups && static_cast<size_t>(mesh) < m_texSlots.size())
        m->render(m_texSlots[static_cast<size_t>(mesh)].get(), groups,
                  m_overrides[static_cast<size_t>(mesh)].data());
}

// Draws meshes first up to but not including last, while the pivots run from first + 1 through
// last, as pivot 0 is the base. With first 0 and last 3, meshes 0, 1, 2 are drawn and pivots 1, 2,
// 3 computed. Opaque parts are drawn in the first pass, translucent ones after sorting.
void AniMgr_v4::RenderMeshRange(int first, int last, bool computePivots)
{
    if (first < 0 || !m_pObj)
        return;
    if (computePivots)
    {
        const int pivots = m_pObj->GetPivots().GetCount();
        for (int g = first + 1; g <= last && g < pivots; ++g)
            ComputeGlobalPivot(g);
    }
    const int end = std::min(last, m_pObj->GetMeshCount());
    // Draws nothing if Init hasn't covered the range. A negative last also ends here, since it
    // becomes a huge size_t.
    if (static_cast<size_t>(end) > m_texSlots.size())
        return;
    AniObj_v4::SortEntry* sort = m_pObj->m_pSort.get();
    int sorted = 0;
    for (int m = first; m < end; ++m)
    {
        ComputeMeshPivots(m);
        gxAniMesh* mesh = m_pObj->GetMesh(m);
        // The depth is read after ComputeMeshPivots, so that it belongs to the current animation
        // time.
        if (mesh->m_bHasTranslucent)
            sort[sorted++] = AniObj_v4::SortEntry{mesh->GetZ(), m};
        mesh->renderOPA(m_texSlots[static_cast<size_t>(m)].get(), m_overrides[static_cast<size_t>(m)].data());
    }
    // Far to near: ascending z, equal z in draw order.
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < sorted; ++i)
        {
            // Depths -5, -30, -12 end up as -30, -12, -5. The comparison must stay strict: with >=
            // two equal depths would swap on every pass and the loop would never end.
            if (sort[i].z > sort[i + 1].z)
            {
                std::swap(sort[i], sort[i + 1]);
                swapped = true;
            }
        }
    }
    for (int i = 0; i < sorted; ++i)
    {
        const size_t m = static_cast<size_t>(sort[i].mesh);
        m_pObj->GetMesh(sort[i].mesh)->renderXLU(m_texSlots[m].get(), m_overrides[m].data());
    }
}

int AniMgr_v4::GetMeshGroupTextureId(int mesh, int group)
{
    gxAniMesh* m = m_pObj ? m_pObj->GetMesh(mesh) : nullptr;
    if (!m)
    {
        LogFailedCheck();
        return -1;
    }
    // Reads the object's own id, so a texture swapped in by ReplaceTexture doesn't show here.
    const gxAniGroup* g = m->GetGroup(group);
    return (g && g->m_nTextures > 0) ? g->m_texIds[0] : -1;
}

Texture** AniMgr_v4::GetTexSlot(int mesh, int group, int stage) const
{
    // The stage is checked on its own because a too large one could still give a valid flat index,
    // but in the next group.
    if (mesh < 0 || static_cast<size_t>(mesh) >= m_texSlots.size() || stage < 0 ||
        stage >= gxAniGroup::kMaxTextures || group < 0 ||
        static_cast<size_t>(group * gxAniGroup::kMaxTextures + stage) >=
            m_texIds[static_cast<size_t>(mesh)].size())
        return nullptr;
    return m_texSlots[static_cast<size_t>(mesh)]
                     [static_cast<size_t>(group * gxAniGroup::kMaxTextures + stage)];
}

// An oldId of -1 matches every slot that has a handle; slots without one are left alone. No
// library reference is taken for newId. Without release, the old reference stays held until
// SetTextures loads again or this object is destroyed.
void AniMgr_v4::ReplaceTexture(int oldId, int newId, bool release)
{
    if (!g_pTexLib)
        return;
    Texture** handle = g_pTexLib->GetTextureType(static_cast<unsigned short>(newId));
    for (size_t m = 0; m < m_texSlots.size(); ++m)
    {
        for (size_t s = 0; s < m_texIds[m].size(); ++s)
        {
            if (!m_texSlots[m][s] || (oldId != -1 && m_texIds[m][s] != oldId))
                continue;
            if (release)
                ReleaseSlot(m, s);
            m_texSlots[m][s] = handle;
            // Recording the new id lets a later call find this slot by it.
            m_texIds[m][s] = newId;
        }
    }
}

void AniMgr_v4::SetTextures(bool load, int flags)
{
    if (!g_pTexLib || !m_pObj)
        return;
    const bool flush = g_pMainGameClass && g_pMainGameClass->m_bFlushTexturesToVRam;
    // The car body's extra texture: meshes 2 and 3 take the second texture and
    // the material of mesh 0's first group drawn with the body preset. Only
    // this instance draws them so; the shared object is not changed.
    const gxAniGroup* body = nullptr;
    if (bIsLoadingCar)
    {
        gxAniMesh* mesh0 = m_pObj->GetMesh(0);
        for (int g = 0; mesh0 && g < mesh0->GetGroupCount() && !body; ++g)
        {
            const gxAniGroup* group = mesh0->GetGroup(g);
            // The group needs two textures because its second one is what meshes 2 and 3 borrow.
            if (group->m_pMtl && group->m_pMtl->m_nPreset == kCarBodyPreset && group->m_nTextures >= 2)
                body = group;
        }
    }
    for (int m = 0; m < m_pObj->GetMeshCount() && static_cast<size_t>(m) < m_texSlots.size(); ++m)
    {
        gxAniMesh* mesh = m_pObj->GetMesh(m);
        const bool extra = body && (m == kCarExtraTextureMeshes[0] || m == kCarExtraTextureMeshes[1]);
        for (int g = 0; g < mesh->GetGroupCount(); ++g)
        {
            const gxAniGroup* group = mesh->GetGroup(g);
            int ids[gxAniGroup::kMaxTextures];
            int count = group->m_nTextures;
            for (int k = 0; k < count; ++k)
                ids[k] = group->m_texIds[k];
            // Only groups with a single texture are extended; one that already has a second stage
            // keeps its own. The override tells the renderer to use two textures and the body
            // material.
            if (extra && count == 1)
            {
                ids[1] = body->m_texIds[1];
                count = 2;
                m_overrides[static_cast<size_t>(m)][static_cast<size_t>(g)] =
                    gxAniGroupOverride{2, body->m_pMtl};
            }
            for (int k = 0; k < count; ++k)
            {
                const size_t s = static_cast<size_t>(g * gxAniGroup::kMaxTextures + k);
                const int index = g_pTexLib->GetTexIdx(ids[k]);
                if (load)
                {
                    // A slot remembers just one held index, so the earlier reference must be
                    // returned before the new one overwrites it.
                    ReleaseSlot(static_cast<size_t>(m), s);
                    // The index is recorded only when loading succeeds (0), so a failed load
                    // leaves -1 and nothing is freed for it later.
                    if (index >= 0 && g_pTexLib->LoadTextureIdx(index, flush, flags) == 0)
                        m_texHeld[static_cast<size_t>(m)][s] = index;
                }
                else
                {
                    // Without load, the texture is only marked in the library and no reference is
                    // held.
                    g_pTexLib->SetTextureFlags(static_cast<unsigned short>(ids[k]),
                                               static_cast<unsigned char>(flags | kTextureFlagPreload));
                }
                m_texSlots[static_cast<size_t>(m)][s] =
                    g_pTexLib->GetTextureType(static_cast<unsigned short>(ids[k]));
                m_texIds[static_cast<size_t>(m)][s] = ids[k];
            }
        }
    }
}

void AniMgr_v4::SetTexMap(int stage, Texture** handle)
{
    if (stage < 0 || stage >= gxAniGroup::kMaxTextures)
        return;
    for (size_t m = 0; m < m_texSlots.size(); ++m)
    {
        // Steps through the same stage of each group: stage 1 visits slots 1, 1 + kMaxTextures and
        // so on. Ids and held references stay as they were, so ReplaceTexture still matches the
        // former id and the destructor still frees what was loaded.
        for (size_t s = static_cast<size_t>(stage); s < m_texIds[m].size(); s += gxAniGroup::kMaxTextures)
            m_texSlots[m][s] = handle;
    }
}

// One material whose preset shader blends is enough; without a shader manager the answer is false.
bool AniMgr_v4::HasAlpha()
{
    ShaderMgr* presets = g_pLib3D ? g_pLib3D->m_pShaderMgr : nullptr;
    for (int i = 0; presets && m_pObj && i < m_pObj->GetMaterialCount(); ++i)
    {
        const Shader* s = presets->GetShader(m_pObj->GetMaterial(i)->m_nPreset);
        if (s && s->HasBlending())
            return true;
    }
    return false;
}

bool AniMgr_v4::HasVertexColor()
{
    ShaderMgr* presets = g_pLib3D ? g_pLib3D->m_pShaderMgr : nullptr;
    for (int i = 0; presets && m_pObj && i < m_pObj->GetMaterialCount(); ++i)
    {
        const Shader* s = presets->GetShader(m_pObj->GetMaterial(i)->m_nPreset);
        if (s && s->HasVertexColor())
            return true;
    }
    return false;
}

CAniObj* AniMgr_v4::GetAniObj()
{
    return m_pObj;
}

void AniMgr_v4::SetAnim(int anim, bool loop, int speed)
{
    // An index out of range is ignored and the current animation goes on.
    if (!m_pObj || anim < 0 || anim >= m_pObj->GetAnimCount())
        return;
    m_nAnimSpeed = speed;
    const int now = Now();
    // The outgoing pose has to be saved before the index and start time below change, since Update
    // and SaveAnimatables work from them. Play-once makes a finished loop stop at its last frame
    // instead of wrapping, and also gets past Update's early return for a stopped animation.
    // Passing false keeps this Update from taking a queue entry, which would call SetAnim again.
    if (gxAnimation* outgoing = CrtAnimation())
    {
        const int mode = m_nPlayMode;
        m_nPlayMode = kPlayOnce;
        Update(false);
        m_nPlayMode = mode;
        m_pObj->SaveAnimatables(m_fAnimTime, *outgoing, m_pBlend.get(), m_nBlendFloats);
        m_nBlendStart = now;
        m_fBlendWeight = 1.f;
    }
    m_nCrtAnim = anim;
    m_nStartTime = now;
    m_fCrtFrame = 0.f;
    m_fAnimTime = 0.f;
    m_nPlayMode = loop ? kPlayLoop : kPlayOnce;
}

void AniMgr_v4::UpdateAnim()
{
    Update(true);
}

// With takeQueue false only the time is brought up to date: no queue entry is taken and the play
// mode doesn't change.
void AniMgr_v4::Update(bool takeQueue)
{
    gxAnimation* anim = CrtAnimation();
    if (m_nCrtAnim < 0 || m_nPlayMode == kPlayStopped || !anim)
        return;
    const int now = Now();
    // Counted from the animation's start, not from the last call, so rounding doesn't add up. 500
    // ms at speed 50 count as 250 ms, a quarter of kFramesPerSecond.
    m_fCrtFrame = ScaledMs(now - m_nStartTime, m_nAnimSpeed) * kFramesPerSecond * kMsToSeconds;
    // A weight of 1 means the animation's own pose alone. Below 1 it is derived again from the
    // time since m_nBlendStart, reaches 1 after kBlendMs, and selects the interpolating evaluators
    // until then.
    if (m_fBlendWeight < 1.f)
    {
        m_fBlendWeight = ScaledMs(now - m_nBlendStart, m_nAnimSpeed) / kBlendMs;
        if (m_fBlendWeight < 1.f)
            anim->SetEvaluators(&gxAnimation::evalLerp, &gxAnimation::evalSlerp);
    }
    if (m_fBlendWeight >= 1.f)
    {
        m_fBlendWeight = 1.f;
        anim->SetEvaluators(&gxAnimation::eval, &gxAnimation::eval);
    }
    anim->SetBlend(m_pBlend.get(), m_nBlendFloats, m_fBlendWeight);

    const float frames = static_cast<float>(anim->GetFrameCount());
    if (m_fCrtFrame >= frames)
    {
        if (m_nPlayMode == kPlayOnce)
        {
            if (takeQueue && !m_bQueueEmpty)
            {
                // Copied out and removed before SetAnim runs, so the nested Update sees the queue
                // without it.
                const QueueEntry entry = m_queue[m_nQueueRead];
                m_nQueueRead = (m_nQueueRead + 1) % kQueueSize;
                bool loop = false;
                if (m_nQueueRead == m_nQueueWrite)
                {
                    // Only the last entry keeps its loop flag.
                    m_bQueueEmpty = 1;
                    loop = entry.loop != 0;
                }
                // If SetAnim refuses the index, this mode remains, and the nested Update wraps the
                // current animation instead of taking another entry.
                m_nPlayMode = kPlayNextQueued;
                SetAnim(entry.anim, loop, kSpeedScale);
                Update(true);
                return;
            }
            // Holds the last frame, which gives a time of 1. Once stopped, later updates return
            // early and the pose stays.
            m_fCrtFrame = frames;
            if (takeQueue)
                m_nPlayMode = kPlayStopped;
        }
        else
        {
            // Takes off the whole rounds: frame 95 of a 40-frame animation is 2 rounds and 15
            // frames, a time of 0.375.
            m_fCrtFrame -= frames * static_cast<float>(static_cast<int>(m_fCrtFrame / frames));
        }
    }
    m_fAnimTime = m_fCrtFrame / frames;

    const int c = m_pObj->GetChannelCount();
    // Channels past the object's own carry bounds: c the sphere's centre, c + 1 its radius. An
    // animation without them leaves the previous sphere in place.
    if (c + 1 < anim->GetChannelCount())
    {
        anim->EvalTranslation(c, m_fAnimTime, m_sphere, 3);
        anim->EvalTranslation(c + 1, m_fAnimTime, m_sphere + 3, 1);
    }
    else
    {
        LogFailedCheck();
    }
}

void AniMgr_v4::QueueAnim(int anim, bool loop)
{
    // Equal indices occur both when the queue is full and when it is empty; the flag tells them
    // apart, so all kQueueSize entries can be used.
    if (!m_bQueueEmpty && m_nQueueRead == m_nQueueWrite)
    {
        // Full: the new entry is dropped.
        LogFailedCheck();
        return;
    }
    if (m_nPlayMode != kPlayStopped)
    {
        m_queue[m_nQueueWrite] = QueueEntry{anim, static_cast<uint8_t>(loop ? 1 : 0)};
        m_nQueueWrite = (m_nQueueWrite + 1) % kQueueSize;
        m_bQueueEmpty = 0;
        // Even a loop becomes play-once, because Update takes from the queue only in that mode.
        m_nPlayMode = kPlayOnce;
        return;
    }
    // Update stops an animation only once the queue is empty, so entries left at this point are
    // unexpected.
    if (!m_bQueueEmpty)
        LogFailedCheck();
    SetAnim(anim, loop, kSpeedScale);
}

void AniMgr_v4::ClearAniQueue()
{
    m_nQueueRead = m_nQueueWrite = 0;
    m_bQueueEmpty = 1;
}

int AniMgr_v4::GetLastAnimInQueue()
{
    if (m_bQueueEmpty)
        return m_nCrtAnim;
    // Adding kQueueSize - 1 steps back one entry without going negative: a write index of 0 gives
    // the last slot.
    return m_queue[(m_nQueueWrite + kQueueSize - 1) % kQueueSize].anim;
}

void AniMgr_v4::EvalMtls()
{
    if (gxAnimation* anim = CrtAnimation())
        m_pObj->EvalMtls(*anim, m_fAnimTime);
}

void AniMgr_v4::EvalMorphs()
{
    if (gxAnimation* anim = CrtAnimation())
        m_pObj->EvalMorphs(*anim, m_fAnimTime);
}

// Frame 10 of 40 gives a time of 0.25. The start time is untouched, so an Update while playing
// replaces this frame with the clock's.
void AniMgr_v4::SetFrame(float frame)
{
    m_fCrtFrame = frame;
    const gxAnimation* anim = CrtAnimation();
    m_fAnimTime =
        (anim && anim->GetFrameCount() > 0) ? frame / static_cast<float>(anim->GetFrameCount()) : 0.f;
}

int AniMgr_v4::ComputeBoundingBox(float* min, float* max)
{
    gxAnimation* anim = CrtAnimation();
    const int c = m_pObj ? m_pObj->GetChannelCount() : 0;
    // The box corners are channels c + 2 and c + 3. When they are missing the result is 0 and min
    // and max are not written.
    if (!anim || !min || !max || c + 3 >= anim->GetChannelCount())
        return 0;
    anim->EvalTranslation(c + 2, m_fAnimTime, min, 3);
    anim->EvalTranslation(c + 3, m_fAnimTime, max, 3);
    return 1;
}

void AniMgr_v4::GetLocalPivotMtx(int l, Matrix& out)
{
    if (gxAnimation* anim = CrtAnimation())
        m_pObj->getLocalPivotMtx(l, m_fAnimTime, *anim, out);
}

// The placeholder's fixed offset from its pivot, independent of the animation time. Without such a
// placeholder, out is left as it was.
void AniMgr_v4::ComputeRelativePCH(int p, Matrix* out)
{
    const gxPCH__* pch = m_pObj ? m_pObj->GetPlaceholder(p) : nullptr;
    if (!pch || !out)
        return;
    out->LoadIdentity();
    out->SetQuaternion(pch->m_quat[0], pch->m_quat[1], pch->m_quat[2], pch->m_quat[3]);
    out->SetTranslation(pch->m_translation[0], pch->m_translation[1], pch->m_translation[2]);
}

void AniMgr_v4::ComputePCH(int p, Matrix* out, bool world)
{
    const gxPCH__* pch = m_pObj ? m_pObj->GetPlaceholder(p) : nullptr;
    if (!pch || !out)
        return;
    ComputeGlobalPivot(pch->m_nPivot);
    // A copy, so that applying the camera matrix doesn't change the pivot stored in the object.
    Matrix m = m_pObj->GetPivots()[pch->m_nPivot].m_matrix;
    if (world && g_pLib3D && g_pLib3D->m_pCamera)
        m.PreMult(&g_pLib3D->m_pCamera->GetCameraMatrix());
    Matrix offset;
    ComputeRelativePCH(p, &offset);
    // The offset is the right-hand factor, so it applies within the pivot's space.
    out->SetMult(&m, &offset);
}
