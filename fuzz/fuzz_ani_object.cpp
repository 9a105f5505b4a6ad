// libFuzzer target of the animated-object record: the first byte picks the
// record type (98, or 101 with names), the rest is the record after the type
// word. A loaded object gets an instance that plays, queues and evaluates
// every animation (pivots, materials, morphs, placeholders, spherical
// coordinates). There is no render core, so nothing is drawn; every read of
// the object's tables stays in bounds.
#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/Matrix.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // Failed checks of evaluations log a line each; the lines are dropped.
    static const bool quiet = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const int type = (bytes[0] & 1) ? 101 : 98;
    MemoryFile file(bytes + 1, size - 1);
    AniObj_v4 obj;
    obj.SetRecordType(type);
    if (obj.Load(&file, nullptr, 0, nullptr, 0, nullptr, 0, false) != 0)
        return 0;
    AniMgr_v4 mgr(&obj);
    if (mgr.Init() != 0)
        return 0;
    Matrix m;
    for (int a = 0; a < obj.GetAnimCount(); ++a)
    {
        mgr.SetAnim(a, (a & 1) != 0, 100 + 50 * a);
        mgr.QueueAnim((a + 1) % obj.GetAnimCount(), true);
        for (int step = 0; step < 3; ++step)
        {
            mgr.SetFrame(static_cast<float>(step * obj.GetFrmCount(a)) * 0.5f);
            mgr.UpdateAnim();
            mgr.ClearComputedPivots();
            mgr.ComputeBasePivot();
            for (int mesh = 0; mesh <= obj.GetMeshCount(); ++mesh)
                mgr.ComputeMeshPivots(mesh);
            mgr.EvalMtls();
            mgr.EvalMorphs();
            obj.RunAnimatableCmds();
            for (int p = 0; p < obj.GetPlaceholderCount(); ++p)
                mgr.ComputePCH(p, &m, false);
            for (int l = -1; l < obj.GetPivots().GetCount(); ++l)
                mgr.GetLocalPivotMtx(l, m);
            float lo[3], hi[3];
            mgr.ComputeBoundingBox(lo, hi);
        }
    }
    obj.InitSphericalTexCoord();
    for (int mesh = 0; mesh < obj.GetMeshCount(); ++mesh)
        obj.AddSphericalTexCoord(mesh);
    m.LoadIdentity();
    obj.UpdateSphericalTexCoord(&m, 0.f);
    for (int mesh = 0; mesh < obj.GetMeshCount(); ++mesh)
    {
        for (int g = 0; g < obj.GetMeshGroupCount(mesh); ++g)
        {
            obj.GetMeshGroupVerts(mesh, g);
            obj.GetMeshGroupFaces(mesh, g);
            mgr.GetMeshGroupTextureId(mesh, g);
        }
    }
    return 0;
}
