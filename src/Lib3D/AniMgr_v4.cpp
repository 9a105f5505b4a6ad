#include "Lib3D/AniMgr_v4.h"

#include "Lib3D/AniObj_v4.h"

AniMgr_v4::~AniMgr_v4() = default;

int AniMgr_v4::Init() { return -1; }
bool AniMgr_v4::IsVisible(Matrix*) { return false; }
int AniMgr_v4::RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) { return 0; }
void AniMgr_v4::RenderMesh(int, unsigned int) {}
void AniMgr_v4::RenderMeshRange(int, int, bool) {}
void AniMgr_v4::RenderMeshGroups(int, unsigned char*) {}
int AniMgr_v4::GetMeshGroupTextureId(int, int) { return 0; }
void AniMgr_v4::ReplaceTexture(int, int, bool) {}
void AniMgr_v4::SetTextures(bool, int) {}
void AniMgr_v4::SetTexMap(int, Texture**) {}
bool AniMgr_v4::HasAlpha() { return false; }
bool AniMgr_v4::HasVertexColor() { return false; }
CAniObj* AniMgr_v4::GetAniObj() { return m_pObj; }
