#include "Lib3D/ParticleRenderGroup.h"

#include "app/AppLog.h"

#include <cstring>
#include <new>

bool ParticleRenderGroup::Allocate()
{
    m_pVerts.reset();
    m_nVertexCount = 0;
    if (m_nCapacity <= 0)
        return true;
    m_pVerts.reset(new (std::nothrow) ParticleVertex[static_cast<size_t>(m_nCapacity) * kVertsPerEmitter]);
    if (!m_pVerts)
    {
        LogFailedCheck();
        return false;
    }
    return true;
}

bool ParticleRenderGroup::AppendQuad(const ParticleVertex* verts)
{
    if (!m_pVerts || m_nVertexCount + kVertsPerQuad > m_nCapacity * kVertsPerEmitter)
        return false;
    std::memcpy(&m_pVerts[m_nVertexCount], verts, sizeof(ParticleVertex) * kVertsPerQuad);
    m_nVertexCount += kVertsPerQuad;
    return true;
}
