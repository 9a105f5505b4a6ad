/*
 * Reads one attachment point field by field, then uses a single short-read check, made after the
 * last read, to cover the pivot and every float.
 */
#include "Lib3D/gxPCH__.h"

#include "Lib3D/gxAniMesh.h"
#include "game/BaseFile.h"

int gxPCH__::load(BaseFile* file, bool withName, int pivotCount)
{
    if (withName && ReadAniName(file, m_pName) < 0)
        return -1;
    file->ClearShortRead();
    m_nPivot = static_cast<int16_t>(file->readShort());
    for (float& v : m_translation)
        v = file->readFloat();
    for (float& v : m_quat)
        v = file->readFloat();
    if (file->HasShortRead() || m_nPivot < 0 || m_nPivot >= pivotCount)
        return -1;
    return 0;
}
