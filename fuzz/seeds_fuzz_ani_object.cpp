// Writes the seed corpus of fuzz_ani_object into the folder given as
// argument: a skinned triangle over three bones (types 98 and 101), a strip
// with mesh-pivot blends, normals, colours and a morph, and a cut record.
#include "AniObjWriter.h"
#include "DisplayListWriter.h"

#include "SeedCorpus.h"

#include <cstdint>
#include <vector>

namespace
{

tools::AniObjectRecord Triangle(uint16_t type)
{
    tools::AniObjectRecord r;
    r.type = type;
    r.formats = {{9, 1, 4, 0}, {13, 1, 4, 0}};
    r.materials.resize(1);
    r.materials[0].flags = 3;
    r.materials[0].alphaChannel = 8;
    r.materials[0].uChannels[0] = 9;
    r.desc = {{tools::kAniAttrMatrix, tools::kAniDescDirect},
              {tools::kAniAttrPosition, tools::kAniDescIndex16},
              {tools::kAniAttrTex0, tools::kAniDescIndex8}};
    tools::AniMeshRecord mesh;
    mesh.name = "m";
    tools::AniGroupRecord group;
    group.textures = {1};
    tools::DisplayListWriter w({1, 2, 1});
    w.Command(false, {{0, 0, 0}, {3, 1, 0}, {6, 2, 0}});
    w.Command(true, {{0, 0, 0}, {3, 1, 0}, {6, 2, 0}, {0, 1, 0}});
    tools::AniDListRecord list;
    list.palette = {0, 1, 2};
    list.data = w.Finish();
    group.lists.push_back(list);
    mesh.groups.push_back(group);
    for (int16_t g = 1; g <= 3; ++g)
    {
        tools::AniLocalPivotRecord l;
        l.pivot = g;
        mesh.locals.push_back(l);
    }
    mesh.meshPivots = {{{0}, {1.f}}, {{0, 1}, {0.5f, 0.5f}}, {{2}, {1.f}}};
    r.meshes.push_back(mesh);
    r.pivots = {{"root", -1, -1}, {"a", 0, 0}, {"b", 1, 0}, {"c", 0, 2}};
    r.placeholders = {{"p", 2, {1.f, 2.f, 3.f}, {0.f, 0.f, 0.f, 1.f}}};
    r.positions = {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f};
    r.texCoords[0] = {0.f, 0.f};
    r.animatables[0] = {{1, 10}};
    const std::vector<float> t = {0.f, 0.f, 0.f};
    tools::AnimationRecord a =
        tools::ConstPoseAnimation(30, {t, t, t, t}, {{0.5f}, {0.25f}, {2.f, 0.f, 0.f}});
    a.channels[3] = tools::SplineCurve(tools::kCurveBSplineQuat, 1, 4, tools::ClampedKnots(2, 1),
                                       {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f});
    r.animations = {a, tools::ConstPoseAnimation(10, {t, t, t, t})};
    return r;
}

} // namespace

SeedList MakeSeeds()
{
    // The first byte picks the type: even 98, odd 101.
    SeedList seeds;
    for (uint16_t type : {98, 101})
    {
        std::vector<uint8_t> seed = {static_cast<uint8_t>(type == 101 ? 1 : 0)};
        const std::vector<uint8_t> body = tools::WriteAniObjectBody(Triangle(type));
        seed.insert(seed.end(), body.begin(), body.end());
        seeds.push_back(seed);
    }
    std::vector<uint8_t> cut(seeds[1].begin(), seeds[1].begin() + static_cast<long>(seeds[1].size() / 2));
    seeds.push_back(cut);
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
