// The instance manager of an animated mesh: the animation player, pivots and drawing.
#pragma once

#include "Lib3D/CAniMgr.h"

class AniObj_v4;

class AniMgr_v4 : public CAniMgr
{
public:
    explicit AniMgr_v4(AniObj_v4* obj) : m_pObj(obj) {}
    ~AniMgr_v4() override;

    int Init() override;
    bool IsVisible(Matrix* mtx) override;
    int RayIntersect(int mesh, Vector3d* origin, Vector3d* dir, Vector3d* hit, float* dist, Texture** tex,
                     float* u, float* v) override;
    void RenderMesh(int mesh, unsigned int flags) override;
    void RenderMeshRange(int first, int last, bool flag) override;
    void RenderMeshGroups(int mesh, unsigned char* groups) override;
    int GetMeshGroupTextureId(int mesh, int group) override;
    void ReplaceTexture(int oldId, int newId, bool flag) override;
    void SetTextures(bool take, int flags) override;
    void SetTexMap(int slot, Texture** tex) override;
    bool HasAlpha() override;
    bool HasVertexColor() override;
    CAniObj* GetAniObj() override;

private:
    AniObj_v4* m_pObj; // not owned
};
