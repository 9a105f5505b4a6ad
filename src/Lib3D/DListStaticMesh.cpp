#include "Lib3D/DListStaticMesh.h"

#include "Lib3D/CAniMgrDLists.h"
#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/Matrix.h"

int DListStaticMesh::GetVertexCount()
{
    return m_pMesh ? m_pMesh->GetWeldedVertexCount() : 0;
}

int DListStaticMesh::GetIndexCount()
{
    return m_pMesh ? m_pMesh->GetIndexCount() : 0;
}

int DListStaticMesh::GetRenderFlagsEx()
{
    return m_pMesh ? m_pMesh->GetRenderFlagsEx() : 1;
}

void DListStaticMesh::CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* indices, const Matrix* m,
                                              int base)
{
    if (!m_pMesh)
        return;
    Matrix world; // the mesh takes a writable matrix
    if (m)
        world = *m;
    m_pMesh->CopyVBufferAndIdxBuffer(dst, indices, m ? &world : nullptr, base);
}

int DListStaticMesh::GetGroupCount()
{
    return m_pMesh ? m_pMesh->GetGroupCount() : 0;
}

StaticMeshGroup DListStaticMesh::GetGroup(int group)
{
    StaticMeshGroup out;
    const gxGroup* g = m_pMesh ? m_pMesh->GetGroup(group) : nullptr;
    if (!g)
        return out;
    out.textureId = g->GetTextureId(0);
    out.preset = g->GetShader();
    out.stageFlags = static_cast<int>(g->GetStageFlags(0));
    if (g->GetRangeCount() > 0)
    {
        out.firstIndex = g->GetRangeStart(0);
        out.indexCount = g->GetRangeEnd(0) - out.firstIndex;
    }
    out.vertexCount = g->GetVertexCount();
    out.triangleCount = g->GetPolyCount();
    return out;
}

Texture* DListStaticMesh::GetGroupStageTex(int group, int stage)
{
    return m_pMgr ? m_pMgr->GetGroupStageTex(group, stage) : nullptr;
}

void DListStaticMesh::ClearGLBuffers()
{
    if (m_pMesh)
        m_pMesh->ClearGLBuffers();
}
