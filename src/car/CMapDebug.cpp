// The collision map's debug drawing: the road quads in grey.
#include "car/CMap.h"

#include "Lib3D/Lib3D.h"

#include <cstdint>

namespace
{
// Each point of the section line appears twice, once for each end of the quad, so nine points give
// 18 vertices.
constexpr int kPairVertices = 2 * RoadSection::kPointCount;
constexpr uint8_t kGreyEven = 0x60;
constexpr uint8_t kGreyOdd = 0xA0;
constexpr int kCullingOff = 0;
} // namespace

void CMap::DrawDebug() const
{
    // An empty map, the state a failed Init leaves, draws nothing and leaves culling unchanged.
    if (!g_pLib3D || m_road.m_nSections <= 0)
        return;
    Lib3D& core = *g_pLib3D;
    core.SetCulling(kCullingOff);
    float positions[kPairVertices * 3];
    uint8_t colours[kPairVertices * 4];
    for (int i = 0; i < m_road.m_nSections; ++i)
    {
        const RoadSection& a = m_road.GetSectionRef(i);
        const RoadSection& b = *m_road.GetNextSection(i, 1);
        const uint8_t grey = (i & 1) ? kGreyOdd : kGreyEven;
        for (int k = 0; k < RoadSection::kPointCount; ++k)
        {
            const Vector3d* ends[2] = {&a.m_points[k], &b.m_points[k]};
            for (int e = 0; e < 2; ++e)
            {
                // The two ends alternate, the order in which a triangle strip zigzags across the
                // road. Point 3 of the next section is vertex 7, at floats 21 to 23 and colour
                // bytes 28 to 31.
                const int v = 2 * k + e;
                // Road frame to render space.
                positions[v * 3] = -ends[e]->x;
                positions[v * 3 + 1] = ends[e]->z;
                positions[v * 3 + 2] = ends[e]->y;
                colours[v * 4] = colours[v * 4 + 1] = colours[v * 4 + 2] = grey;
                colours[v * 4 + 3] = 0xFF;
            }
        }
        core.DrawColoredStrip(positions, colours, kPairVertices);
    }
}
