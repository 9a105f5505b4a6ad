// A particle system object (record type 95): emitter groups and their emitters.
#pragma once

#include "Lib3D/CAniObj.h"

class ParticleSystem : public CAniObj
{
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    int Load(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short* a, short aCount,
             short* b, short bCount, bool flag) override;
    int GetFrmCount(int anim) override;
    int GetType() override { return m_nRecordType; }
    int GetMeshGroupCount(int mesh) override;
    int GetMeshGroupShader(int mesh, int group) override;
    int GetMeshGroupVerts(int mesh, int group) override;
    int GetMeshGroupFaces(int mesh, int group) override;
    void UnbindObject() override;
    void BindObject() override;
};
