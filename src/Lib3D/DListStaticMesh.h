// A display-list mesh (CAniObjDLists) with its instance manager (CAniMgrDLists)
// as a static render group reads it. One per detail-level model of a static
// scene object; neither the mesh nor the manager is owned.
#pragma once

#include "Lib3D/StaticMeshSource.h"

class CAniMgrDLists;
class CAniObjDLists;

class DListStaticMesh : public StaticMeshSource
{
public:
    // Both must outlive this object; a null mesh or manager gives an empty mesh.
    DListStaticMesh(CAniObjDLists* mesh, CAniMgrDLists* manager) : m_pMesh(mesh), m_pMgr(manager) {}

    int GetVertexCount() override;
    int GetIndexCount() override;
    int GetRenderFlagsEx() override;
    // The mesh's own copy (no GL call: the group uploads the whole copy once).
    void CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* indices, const Matrix* m,
                                 int base) override;
    int GetGroupCount() override;
    // The group's first range (built groups have exactly one).
    StaticMeshGroup GetGroup(int group) override;
    Texture* GetGroupStageTex(int group, int stage) override;
    void ClearGLBuffers() override;

private:
    CAniObjDLists* m_pMesh; // not owned
    CAniMgrDLists* m_pMgr;  // not owned
};
