// The instance manager of a display-list mesh: texture slots and drawing.
#pragma once

#include "Lib3D/CAniMgr.h"

class CAniObjDLists;

class CAniMgrDLists : public CAniMgr
{
public:
    explicit CAniMgrDLists(CAniObjDLists* obj) : m_pObj(obj) {}
    ~CAniMgrDLists() override;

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
    CAniObjDLists* m_pObj; // not owned
};
