#include "Lib3D/IdxVert.h"

#include <cmath>

bool IdxVert::operator==(const IdxVert& o) const
{
    if (m_nPosIdx != o.m_nPosIdx || m_nColorIdx != o.m_nColorIdx || m_nNormalIdx != o.m_nNormalIdx ||
        m_nBinormalIdx != o.m_nBinormalIdx || m_nTangentIdx != o.m_nTangentIdx || m_nMtxIdx != o.m_nMtxIdx ||
        m_nAbsent != o.m_nAbsent)
        return false;
    for (int i = 0; i < kPaletteEntries; ++i)
    {
        if (m_palette[i] != o.m_palette[i] || std::fabs(m_weights[i] - o.m_weights[i]) > kWeightTolerance)
            return false;
    }
    for (int i = 0; i < kTexSets; ++i)
    {
        if (m_texIdx[i] != o.m_texIdx[i])
            return false;
    }
    return true;
}
