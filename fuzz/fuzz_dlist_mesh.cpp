// libFuzzer target of the display-list mesh record: the input is one ".ba5"
// object record (type word first). A mesh that loads gets a manager and is
// drawn through every path that works on the built arrays: each sky pass, the
// sphere-map and DOT3 presets forced, the masked groups, and the copies for
// static render groups. Without a GL context the GL calls do nothing; every
// read of the record and every index into the arrays and buffers stays in
// bounds.
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniMgrDLists.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Lib3D core; // registers the vertex formats; touches no GL here
    g_pLib3D = &core;
    static const bool quiet = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)quiet;

    MemoryFile file(bytes, size);
    std::unique_ptr<CAniObj> obj(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false));
    if (!obj || (obj->GetType() != kObjTypeDLists && obj->GetType() != kObjTypeDListsOld))
    {
        g_pLib3D = nullptr;
        return 0;
    }
    auto* mesh = static_cast<CAniObjDLists*>(obj.get());
    {
        std::unique_ptr<CAniMgr> mgr(CAniMgr::LoadAni(mesh));
        if (mgr)
        {
            mgr->SetTexMap(0, nullptr);
            mgr->HasAlpha();
            mgr->HasVertexColor();
            mgr->SendBuffersToGPU(false, 0, 1);
            const int forced[] = {-1, CAniObjDLists::kPresetDot3, CAniObjDLists::kPresetSphereMapA,
                                  CAniObjDLists::kPresetSphereMapB};
            for (int preset : forced)
            {
                core.m_nForcedShader = preset;
                for (int sky = 0; sky <= 2; ++sky)
                {
                    core.m_nSkyPass = sky;
                    mgr->RenderMeshRange(0, 0, false);
                }
            }
            core.m_nForcedShader = -1;
            core.m_nSkyPass = 0;
            std::vector<unsigned char> mask(static_cast<size_t>(mesh->GetGroupCount()) + 1, 1);
            mgr->RenderMeshGroups(0, mask.data());
            mgr->SendBuffersToGPU(true, 1, 7);
            mgr->ClearBuffersFromGPU();
        }
    }
    for (int g = 0; g < mesh->GetGroupCount(); ++g)
    {
        mesh->GetMeshGroupShader(0, g);
        mesh->GetMeshGroupVerts(0, g);
        mesh->GetMeshGroupFaces(0, g);
    }
    const int verts = mesh->GetWeldedVertexCount();
    std::vector<unsigned char> copy(static_cast<size_t>(verts) * CAniObjDLists::kStaticVertexBytes + 1);
    std::vector<unsigned short> indices(static_cast<size_t>(mesh->GetIndexCount()) + 1);
    std::vector<float> positions(static_cast<size_t>(verts) * 3 + 1);
    Matrix m;
    m.DefTranslate(1.f, 2.f, 3.f);
    mesh->CopyVBufferAndIdxBuffer(copy.data(), indices.data(), &m, 7);
    mesh->CopyVBuffer(positions.data(), &m);
    mesh->CopyIdxBuffer(indices.data());
    mesh->ClearGLBuffers();
    g_pLib3D = nullptr;
    return 0;
}
