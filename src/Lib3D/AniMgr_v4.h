// The instance manager of an animated object: the animation player (30 frames
// a second of the game clock scaled by a speed percentage, once or looped,
// with a queue of 16 follow-up animations), the evaluation of the instance's
// pivots, materials and morphs into the shared object, the instance's texture
// slots, and the visibility, bounding-box and placeholder queries. Game thread
// only; an instance must be evaluated and drawn before the next instance of
// the same object is evaluated.
#pragma once

#include "Lib3D/CAniMgr.h"
#include "Lib3D/gxAniGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class AniObj_v4;
class gxAnimation;

class AniMgr_v4 : public CAniMgr
{
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kQueueSize = 16;
    static constexpr float kBlendMs = 500.f;  // cross-fade length at speed 100
    static constexpr int kCarBodyPreset = 23; // preset of the car body's group that lends its second texture
    static constexpr int kPlayStopped = 0;
    static constexpr int kPlayOnce = 1;
    static constexpr int kPlayLoop = 2;
    static constexpr int kPlayNextQueued = 3; // while a queued animation is started (plays as a loop)

    // The sphere starts as the object's bounding sphere.
    explicit AniMgr_v4(AniObj_v4* obj);
    // Releases the textures this instance loaded into its slots.
    ~AniMgr_v4() override;

    // Texture slots (-1 / -2 without memory) and the blend buffer (-5); 0.
    int Init() override;
    void ClearComputedPivots() override;
    void ComputeBasePivot() override;
    void ComputeMeshPivots(int mesh) override;
    bool IsVisible(Matrix* modelView) override;
    int RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) override
    {
        return 0;
    }
    void SendBuffersToGPU(bool stageOnly, int set0, int set1) override;
    void ClearBuffersFromGPU() override;
    void RenderMesh(int mesh, unsigned int flags) override;
    void RenderMeshRange(int first, int last, bool computePivots) override;
    void RenderMeshGroups(int mesh, unsigned char* groups) override;
    // First texture id of the group; -1 (failed check for a mesh past the count).
    int GetMeshGroupTextureId(int mesh, int group) override;
    void ReplaceTexture(int oldId, int newId, bool release) override;
    void SetTextures(bool load, int flags) override;
    void SetTexMap(int stage, Texture** handle) override;
    bool HasAlpha() override;
    bool HasVertexColor() override;
    CAniObj* GetAniObj() override;
    void SetAnim(int anim, bool loop, int speed) override;
    int IsAnimDone() override { return m_nPlayMode == kPlayStopped ? 1 : 0; }
    void QueueAnim(int anim, bool loop) override;
    void ClearAniQueue() override;
    int GetLastAnimInQueue() override;
    void UpdateAnim() override;
    void EvalMtls() override;
    void EvalMorphs() override;
    int GetCrtAnim() override { return m_nCrtAnim; }
    int GetCrtFrame() override { return static_cast<int>(m_fCrtFrame); }
    void SetFrame(float frame) override;
    int ComputeBoundingBox(float* min, float* max) override;

    void ComputeGlobalPivot(int g);
    void GetLocalPivotMtx(int l, Matrix& out);
    void ComputeRelativePCH(int p, Matrix* out);
    void ComputePCH(int p, Matrix* out, bool world);

    float GetCrtFrameF() const { return m_fCrtFrame; }
    float GetAnimTime() const { return m_fAnimTime; }
    int GetPlayMode() const { return m_nPlayMode; }
    const float* GetSphere() const { return m_sphere; } // centre x, y, z, radius (cm)
    // Slot stage of group g of mesh m (null outside).
    Texture** GetTexSlot(int mesh, int group, int stage) const;

private:
    struct QueueEntry
    {
        int32_t anim;
        uint8_t loop;
    };

    // "now": the game's frame start time (the clock without a game), ms.
    static int Now();
    gxAnimation* CrtAnimation();
    // takeQueue false: the end of a pass only clamps (SetAnim's evaluation of
    // the outgoing pose must not start queued animations out of order).
    void Update(bool takeQueue);
    void ReleaseSlot(size_t mesh, size_t slot);

    AniObj_v4* m_pObj;       // not owned
    int m_nStartTime = 0;    // ms, game frame time at the start of the current animation
    float m_fCrtFrame = 0.f; // frames since the start
    float m_fAnimTime = 0.f; // current frame / frame count: the curve parameter
    int m_nCrtAnim = 0;
    // Per mesh group count x 4 slots: library handles, null empty; with the id
    // each slot was filled with (-1 none) and the library index of the
    // reference this instance holds for the slot (-1 none). A replacement
    // without release keeps the old texture's reference until it is released.
    std::vector<std::unique_ptr<Texture**[]>> m_texSlots;
    std::vector<std::vector<int>> m_texIds;
    std::vector<std::vector<int>> m_texHeld;
    std::vector<std::vector<gxAniGroupOverride>> m_overrides; // per mesh, per group
    std::unique_ptr<float[]> m_pBlend;                        // owned: the saved pose, GetPoseFloats() floats
    int m_nBlendFloats = 0;
    int m_nBlendStart = 0;      // ms
    float m_fBlendWeight = 1.f; // 1: no cross-fade
    int m_nPlayMode = kPlayStopped;
    float m_sphere[4 + 6] = {}; // centre, radius; room for 6 more
    QueueEntry m_queue[kQueueSize] = {};
    int m_nQueueRead = 0;
    int m_nQueueWrite = 0;
    uint8_t m_bQueueEmpty = 1;
};
