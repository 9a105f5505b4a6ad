// Writes the seed corpus of fuzz_dlist_mesh into the folder given as argument:
// type-97 records with colours, texture sets, normals or normal/binormal/tangent
// vectors, strips and triangle lists, a type-93 record and a few cut ones.
#include "DListMeshWriter.h"
#include "DisplayListWriter.h"

#include "SeedCorpus.h"

#include <cstdint>
#include <vector>

namespace
{

constexpr int kCorners = 6;

// Position, colour and texture set 0 with 8-bit indices, plus extra
// attributes; every corner names entry `corner` of each array.
tools::DListMesh Mesh(const std::vector<tools::DListFmtEntry>& extraFmt,
                      const std::vector<tools::DListDescEntry>& extraDesc, int texSets)
{
    tools::DListMesh mesh;
    mesh.format = {{tools::kAttrPos, 1, 4, 0}, {tools::kAttrClr, 1, 5, 0}};
    mesh.desc = {{tools::kAttrPosMtx, tools::kIndexDirect},
                 {tools::kAttrPos, tools::kIndex8},
                 {tools::kAttrClr, tools::kIndex16}};
    for (int s = 0; s < texSets; ++s)
    {
        mesh.format.push_back({static_cast<uint8_t>(tools::kAttrTex0 + s), 1, 4, 0});
        mesh.desc.push_back({static_cast<uint8_t>(tools::kAttrTex0 + s), tools::kIndex8});
        std::vector<float> uv;
        for (int i = 0; i < kCorners; ++i)
            uv.insert(uv.end(), {0.1f * static_cast<float>(i), 0.2f * static_cast<float>(s)});
        mesh.texSets.push_back(uv);
    }
    mesh.format.insert(mesh.format.end(), extraFmt.begin(), extraFmt.end());
    mesh.desc.insert(mesh.desc.end(), extraDesc.begin(), extraDesc.end());
    for (int i = 0; i < kCorners; ++i)
    {
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(i), static_cast<float>(i % 2), 0.f});
        mesh.normals.insert(mesh.normals.end(), {0.f, 0.f, 1.f});
        mesh.colors.insert(mesh.colors.end(), {static_cast<uint8_t>(40 * i), 200, 100, 255});
    }
    const std::vector<int> sizes = tools::DListFieldSizes(mesh.desc);
    auto vertex = [&](int corner)
    {
        std::vector<int> v(sizes.size(), corner);
        v[0] = 3 * (corner % 2); // the matrix field holds 3 x slot
        return v;
    };
    tools::DisplayListWriter strip(sizes);
    strip.Command(true, {vertex(0), vertex(1), vertex(2), vertex(3)});
    tools::DisplayListWriter tris(sizes);
    tris.Command(false, {vertex(1), vertex(2), vertex(3)});
    tris.Command(false, {vertex(3), vertex(2), vertex(1)});
    tools::DListMeshGroup a;
    a.preset = 0;
    a.stages = {{100, 0}, {101, 3}};
    a.list = strip.Finish(32);
    tools::DListMeshGroup b;
    b.preset = 17;
    b.stages = {{0, 0}};
    b.list = tris.Finish(1);
    mesh.groups = {a, b};
    return mesh;
}

} // namespace

SeedList MakeSeeds()
{
    const tools::DListMesh plain = Mesh({}, {}, 1);
    const tools::DListMesh lit = Mesh({{tools::kAttrNrm, 0, 4, 0}}, {{tools::kAttrNrm, tools::kIndex8}}, 2);
    // Normal/binormal/tangent entries corner, corner + 1, corner + 2 must exist.
    tools::DListMesh bumped = Mesh({{tools::kAttrNBT, 0, 4, 0}}, {{tools::kAttrNBT, tools::kIndex8}}, 1);
    bumped.normals.insert(bumped.normals.end(), {0.f, 1.f, 0.f, 1.f, 0.f, 0.f});
    std::vector<uint8_t> cut = tools::WriteDListMeshRecord(lit);
    cut.resize(cut.size() - 7);
    std::vector<uint8_t> header = tools::WriteDListMeshRecord(plain);
    header.resize(40);
    return {
        tools::WriteDListMeshRecord(plain),
        tools::WriteDListMeshRecord(lit),
        tools::WriteDListMeshRecord(bumped),
        tools::WriteDListMeshRecord(plain, tools::kDListMeshTypeOld),
        cut,
        header,
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
