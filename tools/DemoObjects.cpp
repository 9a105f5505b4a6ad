#include "DemoObjects.h"

#include "AniObjRecordWriter.h"
#include "AniObjWriter.h"
#include "DListMeshWriter.h"
#include "DisplayListWriter.h"
#include "ObjectArchiveWriter.h"
#include "ParticleRecordWriter.h"

namespace tools
{

std::vector<uint8_t> DemoCubeRecord(uint16_t textureId)
{
    DListMesh mesh;
    mesh.format = {{kAttrPos, 1, 4, 0}, {kAttrTex0, 1, 4, 0}};
    mesh.desc = {{kAttrPos, kIndex8}, {kAttrTex0, kIndex8}};
    const float h = 50.f; // cm
    for (int c = 0; c < 8; ++c)
        mesh.positions.insert(mesh.positions.end(), {c & 1 ? h : -h, c & 2 ? h : -h, c & 4 ? h : -h});
    mesh.texSets = {{0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f}};
    mesh.sphere[3] = h * 1.7320508f;
    // Each face a strip of four corners, texture corners 0..3 across it.
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 6, 2}, {1, 5, 3, 7}, {2, 3, 6, 7}, {4, 5, 0, 1}};
    DisplayListWriter list(DListFieldSizes(mesh.desc));
    for (const auto& f : faces)
        list.Command(true, {{f[0], 0}, {f[1], 1}, {f[2], 2}, {f[3], 3}});
    DListMeshGroup group;
    group.stages = {{static_cast<int16_t>(textureId), 0}};
    group.list = list.Finish(32);
    mesh.groups = {group};
    return WriteDListMeshRecord(mesh);
}

std::vector<uint8_t> DemoGarageRecord(uint16_t textureId)
{
    DListMesh mesh;
    mesh.format = {{kAttrPos, 1, 4, 0}, {kAttrTex0, 1, 4, 0}};
    mesh.desc = {{kAttrPos, kIndex8}, {kAttrTex0, kIndex8}};
    const float w = 800.f, back = -600.f, front = 600.f, floor = -40.f, top = 600.f; // cm
    // Floor corners 0..3, wall corners 4..7.
    mesh.positions = {-w, back, floor, w, back, floor, -w, front, floor, w, front, floor,
                      -w, back, top,   w, back, top,   -w, back, floor, w, back, floor};
    mesh.texSets = {{0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f}};
    mesh.sphere[3] = 1200.f;
    DisplayListWriter list(DListFieldSizes(mesh.desc));
    for (int face = 0; face < 2; ++face)
    {
        const int c = face * 4;
        list.Command(true, {{c, c}, {c + 1, c + 1}, {c + 2, c + 2}, {c + 3, c + 3}});
        list.Command(true, {{c + 1, c + 1}, {c, c}, {c + 3, c + 3}, {c + 2, c + 2}});
    }
    DListMeshGroup group;
    group.stages = {{static_cast<int16_t>(textureId), 0}};
    group.list = list.Finish(32);
    mesh.groups = {group};
    return WriteDListMeshRecord(mesh);
}

std::vector<uint8_t> DemoSmokeRecord(uint16_t textureId)
{
    ParticleEmitterRecord puff;
    puff.speedMin = 20;
    puff.speedMax = 40;
    puff.lifeMin = 800;
    puff.lifeMax = 1200;
    puff.pitch = 90;
    puff.pitchSpread = 20;
    puff.alphaEnd = 0;
    puff.textureId = textureId;
    puff.sizeEndMin = 40;
    puff.sizeEndMax = 60;
    return WriteParticleRecord({puff});
}

AniObjectRecord DemoPennantObject()
{
    AniObjectRecord r;
    r.formats = {{9, 1, 4, 0}};
    r.materials.resize(1);
    r.desc = {{kAniAttrMatrix, kAniDescDirect}, {kAniAttrPosition, kAniDescIndex16}};
    AniMeshRecord mesh;
    mesh.name = "pennant";
    AniGroupRecord group;
    AniDListRecord list;
    list.palette = {0, 1, 2};
    // One corner on each bone; matrix index values are three times the slot.
    DisplayListWriter w({1, 2});
    w.Command(false, {{0, 0}, {3, 0}, {6, 0}});
    list.data = w.Finish();
    group.lists.push_back(list);
    mesh.groups.push_back(group);
    for (int16_t g = 1; g <= 3; ++g)
    {
        AniLocalPivotRecord l;
        l.pivot = g;
        mesh.locals.push_back(l);
    }
    r.meshes.push_back(mesh);
    r.pivots = {{"root", -1, -1}, {"pole_low", 0, 0}, {"pole_high", 0, 0}, {"tip", 0, 0}};
    r.positions = {0.f, 0.f, 0.f};
    // The tip swings between two positions and back over 60 frames (2 s);
    // the bounding sphere (centre, radius) holds the whole swing.
    AnimationRecord wave =
        ConstPoseAnimation(60, {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 100.f, 0.f}, {120.f, 60.f, 0.f}},
                           {{60.f, 50.f, 15.f}, {90.f}});
    wave.channels[6] = SplineCurve(kCurveBSpline, 1, 3, ClampedKnots(3, 1),
                                   {120.f, 60.f, 0.f, 110.f, 40.f, 30.f, 120.f, 60.f, 0.f});
    r.animations.push_back(wave);
    return r;
}

std::vector<uint8_t> DemoPennantRecord()
{
    return WriteAniObjectRecord(DemoPennantObject());
}

std::vector<uint8_t> DemoObjects(uint16_t textureId)
{
    return WriteBa5Archive({kDemoGarageId, kDemoCubeId, kDemoSmokeId, kDemoPennantId},
                           {DemoGarageRecord(textureId), DemoCubeRecord(textureId), DemoSmokeRecord(textureId),
                            DemoPennantRecord()});
}

} // namespace tools
