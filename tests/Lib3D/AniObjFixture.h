// Animated-object records for the loader, drawing and player tests: a
// triangle over three bones (global pivots 1-3 below the base pivot 0), each
// corner at the origin of its bone, so only a skinned draw spreads it out.
#pragma once

#include "AniObjWriter.h"
#include "DisplayListWriter.h"
#include "Lib3D/AniObj_v4.h"
#include "game/MemoryFile.h"

#include <memory>
#include <vector>

namespace anitest
{

// Vertex fields in decoding order: matrix index (1 byte), position (2),
// texture sets 0 and 1 (1 each).
inline std::vector<uint8_t> TriangleList(const std::vector<std::vector<int>>& verts, bool strip = false)
{
    tools::DisplayListWriter w({1, 2, 1, 1});
    w.Command(strip, verts);
    return w.Finish();
}

inline tools::AniObjectRecord BoneTriangle(uint16_t type = 98)
{
    tools::AniObjectRecord r;
    r.type = type;
    r.formats = {{9, 1, 4, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
    r.materials.resize(1);
    r.desc = {{tools::kAniAttrMatrix, tools::kAniDescDirect},
              {tools::kAniAttrPosition, tools::kAniDescIndex16},
              {tools::kAniAttrTex0, tools::kAniDescIndex8},
              {tools::kAniAttrTex0 + 1, tools::kAniDescIndex8}};
    tools::AniMeshRecord mesh;
    mesh.name = "body";
    tools::AniGroupRecord group;
    tools::AniDListRecord list;
    list.palette = {0, 1, 2};
    // Matrix index values are three times the palette slot.
    list.data = TriangleList({{0, 0, 0, 0}, {3, 0, 0, 0}, {6, 0, 0, 0}});
    group.lists.push_back(list);
    mesh.groups.push_back(group);
    for (int16_t g = 1; g <= 3; ++g)
    {
        tools::AniLocalPivotRecord l;
        l.pivot = g;
        mesh.locals.push_back(l);
    }
    r.meshes.push_back(mesh);
    r.pivots = {{"root", -1, -1}, {"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}};
    r.placeholders = {{"trail", 1, {1.f, 2.f, 3.f}, {0.f, 0.f, 0.f, 1.f}}};
    r.positions = {0.f, 0.f, 0.f};
    r.texCoords[0] = {0.f, 0.f};
    r.texCoords[1] = {0.f, 0.f};
    // Bones a, b, c at the triangle's corners (clip space with identity
    // matrices), 30 frames.
    r.animations.push_back(tools::ConstPoseAnimation(
        30, {{0.f, 0.f, 0.f}, {-0.8f, -0.8f, 0.f}, {0.8f, -0.8f, 0.f}, {0.f, 0.8f, 0.f}}));
    return r;
}

inline std::unique_ptr<AniObj_v4> LoadBody(const std::vector<uint8_t>& body, uint16_t type, int& result)
{
    auto obj = std::make_unique<AniObj_v4>();
    obj->SetRecordType(type);
    MemoryFile file(body);
    result = obj->Load(&file, nullptr, 0, nullptr, 0, nullptr, 0, false);
    return obj;
}

inline std::unique_ptr<AniObj_v4> Load(const tools::AniObjectRecord& r, int& result)
{
    return LoadBody(tools::WriteAniObjectBody(r), r.type, result);
}

} // namespace anitest
