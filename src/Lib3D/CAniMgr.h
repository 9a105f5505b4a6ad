// The per-instance companion of a CAniObj: the texture bindings, animation
// state and GPU-buffer set-up of one drawn instance. Scene objects hold one per
// drawn object; CAniMgrDLists serves display-list meshes, AniMgr_v4 animated
// meshes (particle systems have no manager).
#pragma once

class CAniObj;
class Texture;
struct Matrix;
struct Vector3d;

class CAniMgr
{
public:
    CAniMgr() = default;
    virtual ~CAniMgr() = default;
    CAniMgr(const CAniMgr&) = delete;
    CAniMgr& operator=(const CAniMgr&) = delete;

    virtual int Init() = 0; // < 0 is failure
    virtual void ClearComputedPivots() {}
    virtual void ComputeBasePivot() {}
    virtual void ComputeMeshPivots(int) {}
    virtual bool IsVisible(Matrix* mtx) = 0;
    virtual int RayIntersect(int mesh, Vector3d* origin, Vector3d* dir, Vector3d* hit, float* dist,
                             Texture** tex, float* u, float* v) = 0; // 0: no hit
    virtual void SendBuffersToGPU(bool, int, int) {}
    virtual void ClearBuffersFromGPU() {}
    virtual void RenderMesh(int mesh, unsigned int flags) = 0;
    virtual void RenderMeshRange(int first, int last, bool flag) = 0;
    virtual void RenderMeshGroups(int mesh, unsigned char* groups) = 0;
    virtual int GetMeshGroupTextureId(int mesh, int group) = 0;
    virtual void ReplaceTexture(int oldId, int newId, bool flag) = 0;
    virtual void SetTextures(bool take, int flags) = 0;
    virtual void SetTexMap(int slot, Texture** tex) = 0;
    virtual bool HasAlpha() = 0;
    virtual bool HasVertexColor() = 0;
    virtual CAniObj* GetAniObj() = 0;
    virtual void SetAnim(int, bool, int) {}
    virtual int IsAnimDone() { return 0; }
    virtual void QueueAnim(int, bool) {}
    virtual void ClearAniQueue() {}
    virtual int GetLastAnimInQueue() { return -1; }
    virtual void UpdateAnim() {}
    virtual void EvalMtls() {}
    virtual void EvalMorphs() {}
    virtual int GetCrtAnim() { return 0; }
    virtual int GetCrtFrame() { return 0; }
    virtual void SetFrame(float) {}
    virtual int ComputeBoundingBox(float*, float*) { return 0; }

    // The manager of an object's type, initialised: CAniMgrDLists for 97 (93
    // after a failed check), AniMgr_v4 for 98 and 101 (94, 96 after a failed
    // check); null for null, for 100 (failed check), for every other type
    // (particle systems included) and when Init fails.
    static CAniMgr* LoadAni(CAniObj* obj);

    int m_nAnimSpeed = 100; // animation speed in percent (animated manager)
};
