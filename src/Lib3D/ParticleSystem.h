// The particle-system object of a ".ba5" record of type 95: up to 10 emitter
// descriptions. Shared and read-only once loaded (the object library owns it);
// ParticleEmitterGroup builds its emitters from it. Takes one reference to
// each emitter's texture while loaded. No CAniMgr exists for it.
#pragma once

#include "Lib3D/CAniObj.h"
#include "Lib3D/ParticleParameters.h"

class ParticleSystem : public CAniObj
{
public:
    static constexpr int kMaxEmitters = 10;
    static constexpr int kTextureFlags = 4; // flags of the particle textures' loads

    ParticleSystem() = default;
    // Releases the texture references Load took (FreeTextureIdx).
    ~ParticleSystem() override;

    // Reads the s8 emitter count and its descriptions, then loads each
    // emitter's texture through g_pTexLib. A count <= 0 gives an object without
    // emitters (0). -1 with a failed check, nothing loaded, for a count above 10
    // or a record cut short.
    int Load(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short* a, short aCount,
             short* b, short bCount, bool flag) override;
    int GetFrmCount(int) override { return 1; }
    int GetType() override { return kObjTypeParticles; }
    int GetMeshGroupCount(int) override { return 1; }
    int GetMeshGroupShader(int, int) override { return 0; }
    int GetMeshGroupVerts(int, int) override { return 0; }
    int GetMeshGroupFaces(int, int) override { return 0; }
    void UnbindObject() override {}
    void BindObject() override {}

    int GetEmitterCount() const { return m_nEmitters; }
    const ParticleParameters* GetParameters() const { return m_params; }

private:
    void ReleaseTextures();

    int m_nEmitters = 0; // 0..10 descriptions in m_params
    ParticleParameters m_params[kMaxEmitters];
    int m_texEntries[kMaxEmitters] = {}; // texture-library entry referenced per emitter
    bool m_texHeld[kMaxEmitters] = {};   // true where LoadTextureIdx counted a reference
};
