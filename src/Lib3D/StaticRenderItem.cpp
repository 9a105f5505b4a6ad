#include "Lib3D/StaticRenderItem.h"

#include "Lib3D/StaticRenderObject.h"

bool TextureSorter::operator()(const StaticRenderItem* a, const StaticRenderItem* b) const
{
    return a->m_nTexId < b->m_nTexId;
}

bool DepthSorter::operator()(const StaticRenderItem* a, const StaticRenderItem* b) const
{
    return a->m_pObject->GetCameraDistance() > b->m_pObject->GetCameraDistance();
}
