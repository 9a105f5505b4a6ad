#include "Lib3D/ParticleSystem.h"

ParticleSystem::~ParticleSystem() = default;

int ParticleSystem::Load(BaseFile*, unsigned short*, unsigned short, short*, short, short*, short, bool)
{
    return -1;
}

int ParticleSystem::GetFrmCount(int) { return 0; }
int ParticleSystem::GetMeshGroupCount(int) { return 0; }
int ParticleSystem::GetMeshGroupShader(int, int) { return 0; }
int ParticleSystem::GetMeshGroupVerts(int, int) { return 0; }
int ParticleSystem::GetMeshGroupFaces(int, int) { return 0; }
void ParticleSystem::UnbindObject() {}
void ParticleSystem::BindObject() {}
