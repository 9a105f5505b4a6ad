#include "Lib3D/CAniObjDLists.h"

CAniObjDLists::~CAniObjDLists() = default;

int CAniObjDLists::Load(BaseFile*, unsigned short*, unsigned short, short*, short, short*, short, bool)
{
    return -1;
}

int CAniObjDLists::GetFrmCount(int) { return 0; }
int CAniObjDLists::GetMeshGroupCount(int) { return 0; }
int CAniObjDLists::GetMeshGroupShader(int, int) { return 0; }
int CAniObjDLists::GetMeshGroupVerts(int, int) { return 0; }
int CAniObjDLists::GetMeshGroupFaces(int, int) { return 0; }
void CAniObjDLists::UnbindObject() {}
void CAniObjDLists::BindObject() {}
