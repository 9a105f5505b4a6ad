// Small display-list meshes for the mesh and object-library tests: one
// position, colour and texture-coordinate entry per corner, 8-bit indices, and
// display lists whose vertices name the corner in every field.
#pragma once

#include "DListMeshWriter.h"
#include "DisplayListWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lib3dtest
{

// Format and descriptor of position, colour (RGB or RGBA) and texture set 0,
// each with an 8-bit index; texSets > 1 adds sets 1.. with 8-bit indices too.
inline tools::DListMesh ColouredTexturedMesh(const std::vector<float>& positions, bool rgba = true,
                                             int texSets = 1)
{
    tools::DListMesh mesh;
    mesh.format = {{tools::kAttrPos, 1, 4, 0}, {tools::kAttrClr, static_cast<uint8_t>(rgba ? 1 : 0), 5, 0}};
    mesh.desc = {{tools::kAttrPos, tools::kIndex8}, {tools::kAttrClr, tools::kIndex8}};
    mesh.positions = positions;
    const size_t corners = positions.size() / 3;
    for (size_t i = 0; i < corners; ++i)
    {
        const uint8_t c[4] = {static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i),
                              static_cast<uint8_t>(30 + i), static_cast<uint8_t>(40 + i)};
        mesh.colors.insert(mesh.colors.end(), c, c + (rgba ? 4 : 3));
    }
    for (int s = 0; s < texSets; ++s)
    {
        mesh.format.push_back({static_cast<uint8_t>(tools::kAttrTex0 + s), 1, 4, 0});
        mesh.desc.push_back({static_cast<uint8_t>(tools::kAttrTex0 + s), tools::kIndex8});
        std::vector<float> uv;
        for (size_t i = 0; i < corners; ++i)
        {
            uv.push_back(static_cast<float>(i) + 0.25f * static_cast<float>(s));
            uv.push_back(static_cast<float>(i) * 0.5f);
        }
        mesh.texSets.push_back(uv);
    }
    return mesh;
}

// A display list over the mesh's descriptor: each command lists corners; a
// corner c gives the value c to every index field.
struct DListCommand
{
    bool strip;
    std::vector<int> corners;
};

inline std::vector<uint8_t> CornerList(const tools::DListMesh& mesh, const std::vector<DListCommand>& commands)
{
    const std::vector<int> sizes = tools::DListFieldSizes(mesh.desc);
    tools::DisplayListWriter w(sizes);
    for (const DListCommand& c : commands)
    {
        std::vector<std::vector<int>> verts;
        for (int corner : c.corners)
            verts.push_back(std::vector<int>(sizes.size(), corner));
        w.Command(c.strip, verts);
    }
    return w.Finish(1);
}

inline tools::DListMeshGroup Group(const std::vector<uint8_t>& list, uint8_t preset = 0, int16_t texId = 0,
                                   uint16_t flags = 0)
{
    tools::DListMeshGroup g;
    g.preset = preset;
    g.stages = {{texId, flags}};
    g.list = list;
    return g;
}

// A unit square's corners in the x-y plane (z = 0): 0 (x0, y0), 1 (x1, y0),
// 2 (x0, y1), 3 (x1, y1).
inline std::vector<float> Square(float x0, float y0, float x1, float y1)
{
    return {x0, y0, 0.f, x1, y0, 0.f, x0, y1, 0.f, x1, y1, 0.f};
}

// A textured, coloured square as one strip: a complete type-97 record.
inline std::vector<uint8_t> SquareRecord(int16_t texId = 0)
{
    tools::DListMesh mesh = ColouredTexturedMesh(Square(-1.f, -1.f, 1.f, 1.f));
    mesh.groups = {Group(CornerList(mesh, {{true, {0, 1, 2, 3}}}), 0, texId)};
    return tools::WriteDListMeshRecord(mesh);
}

} // namespace lib3dtest
