// A static display-list mesh object (record type 97).
#pragma once

#include "Lib3D/CAniObj.h"

class CAniObjDLists : public CAniObj
{
public:
    CAniObjDLists() = default;
    ~CAniObjDLists() override;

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
