#include "Lib3D/AniObj_v4.h"

AniObj_v4::~AniObj_v4() = default;

int AniObj_v4::Load(BaseFile*, unsigned short*, unsigned short, short*, short, short*, short, bool)
{
    return -1;
}

int AniObj_v4::GetFrmCount(int) { return 0; }
int AniObj_v4::GetMeshGroupCount(int) { return 0; }
int AniObj_v4::GetMeshGroupShader(int, int) { return 0; }
int AniObj_v4::GetMeshGroupVerts(int, int) { return 0; }
int AniObj_v4::GetMeshGroupFaces(int, int) { return 0; }
void AniObj_v4::UnbindObject() {}
void AniObj_v4::BindObject() {}
