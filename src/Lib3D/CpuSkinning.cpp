#include "Lib3D/CpuSkinning.h"

#include "Lib3D/Matrix.h"

#include <cstring>

namespace
{

void LoadVec3(const uint8_t* at, float* v)
{
    std::memcpy(v, at, 3 * sizeof(float));
}

} // namespace

void CpuSkinVertices(const CpuSkinSource& source, const Matrix* palette, int paletteCount,
                     const uint16_t* ids, int idCount, float* outPositions, float* outNormals)
{
    const bool normals = source.normalOffset >= 0 && outNormals != nullptr;
    const int influences = source.influences < 1                       ? 1
                           : source.influences > kCpuSkinMaxInfluences ? kCpuSkinMaxInfluences
                                                                       : source.influences;
    for (int i = 0; i < idCount; ++i)
    {
        const int id = ids[i];
        const uint8_t* vertex = source.vertices + static_cast<long>(id) * source.stride;
        float p[3];
        float n[3] = {0.f, 0.f, 0.f};
        LoadVec3(vertex + source.positionOffset, p);
        if (normals)
            LoadVec3(vertex + source.normalOffset, n);
        const uint8_t* slots = source.slots + static_cast<long>(id) * influences;
        const float* weights = source.weights + static_cast<long>(id) * influences;
        float sp[3] = {0.f, 0.f, 0.f};
        float sn[3] = {0.f, 0.f, 0.f};
        for (int k = 0; k < influences; ++k)
        {
            const float w = weights[k];
            const int slot = slots[k];
            if (w == 0.f || slot >= paletteCount)
                continue;
            const float* m = palette[slot].m;
            for (int r = 0; r < 3; ++r)
            {
                const float* row = m + 4 * r;
                sp[r] += w * (row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3]);
                if (normals)
                    sn[r] += w * (row[0] * n[0] + row[1] * n[1] + row[2] * n[2]);
            }
        }
        std::memcpy(outPositions + 3 * id, sp, sizeof(sp));
        if (normals)
            std::memcpy(outNormals + 3 * id, sn, sizeof(sn));
    }
}
