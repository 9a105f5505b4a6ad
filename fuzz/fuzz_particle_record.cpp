// libFuzzer target of the particle-system record: the input is one ".ba5"
// object record (type word first) loaded through CAniObj::LoadObj without a
// texture library. A particle system that loads becomes a group of a manager
// with render groups, stepped at several intensities with the default camera;
// every description's values, however extreme, must step without overflow,
// division by zero or a write outside the render buffers.
#include "Lib3D/CAniObj.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/ParticleSystem.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
constexpr long kSeed = 95;
constexpr int kSteps = 40;
const int kIntensities[] = {100, 50, -7, 0, 1000000};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Lib3D core;
    static const bool quiet = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        core.m_fFarClip = 100000.f;
        return true;
    }();
    (void)quiet;
    g_pLib3D = &core;
    srand48(kSeed);
    {
        MemoryFile file(bytes, size);
        std::unique_ptr<CAniObj> obj(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false));
        if (obj && obj->GetType() == kObjTypeParticles)
        {
            const auto* system = static_cast<const ParticleSystem*>(obj.get());
            ParticleManager manager;
            ParticleEmitterGroup* group = manager.AddEmitter(nullptr, Vector3d(0.f, 0.f, -1000.f));
            group->BuildEmitters(system->GetParameters(), system->GetEmitterCount());
            manager.SetupRenderGroups();
            for (int step = 0; step < kSteps; ++step)
            {
                group->m_nIntensity = kIntensities[step % 5];
                manager.Update();
            }
            // A rebuild from the same descriptions restarts the emitters in place.
            group->BuildEmitters(system->GetParameters(), system->GetEmitterCount());
            manager.Update();
        }
    }
    g_pLib3D = nullptr;
    return 0;
}
