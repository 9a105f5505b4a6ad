// An animated skinned mesh object (record types 98 and 101).
#pragma once

#include "Lib3D/CAniObj.h"

class AniObj_v4 : public CAniObj
{
public:
    AniObj_v4() = default;
    ~AniObj_v4() override;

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
