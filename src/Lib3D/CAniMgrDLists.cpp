#include "Lib3D/CAniMgrDLists.h"

#include "Lib3D/CAniObjDLists.h"

CAniMgrDLists::~CAniMgrDLists() = default;

int CAniMgrDLists::Init() { return -1; }
bool CAniMgrDLists::IsVisible(Matrix*) { return false; }
int CAniMgrDLists::RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) { return 0; }
void CAniMgrDLists::RenderMesh(int, unsigned int) {}
void CAniMgrDLists::RenderMeshRange(int, int, bool) {}
void CAniMgrDLists::RenderMeshGroups(int, unsigned char*) {}
int CAniMgrDLists::GetMeshGroupTextureId(int, int) { return 0; }
void CAniMgrDLists::ReplaceTexture(int, int, bool) {}
void CAniMgrDLists::SetTextures(bool, int) {}
void CAniMgrDLists::SetTexMap(int, Texture**) {}
bool CAniMgrDLists::HasAlpha() { return false; }
bool CAniMgrDLists::HasVertexColor() { return false; }
CAniObj* CAniMgrDLists::GetAniObj() { return m_pObj; }
