#include "Lib3D/ParticleSystem.h"

#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "game/Game.h"

ParticleSystem::~ParticleSystem()
{
    ReleaseTextures();
}

void ParticleSystem::ReleaseTextures()
{
    for (int i = 0; i < kMaxEmitters; ++i)
    {
        if (m_texHeld[i] && g_pTexLib)
            g_pTexLib->FreeTextureIdx(m_texEntries[i]);
        m_texHeld[i] = false;
    }
}

int ParticleSystem::Load(BaseFile* file, unsigned short*, unsigned short, short*, short, short*, short, bool)
{
    ReleaseTextures();
    m_nEmitters = 0;
    if (!file)
        return -1;
    const int count = file->readChar();
    if (file->HasShortRead() || count > kMaxEmitters)
    {
        LogFailedCheck();
        return -1;
    }
    const int n = count > 0 ? count : 0;
    for (int i = 0; i < n; ++i)
    {
        if (!m_params[i].Read(*file))
        {
            LogFailedCheck();
            return -1;
        }
    }
    m_nEmitters = n;
    if (!g_pTexLib)
        return 0;
    const bool flush = g_pMainGameClass && g_pMainGameClass->m_bFlushTexturesToVRam;
    for (int i = 0; i < m_nEmitters; ++i)
    {
        m_texEntries[i] = g_pTexLib->GetTexIdx(m_params[i][ParticleParameters::kTextureId]);
        m_texHeld[i] = g_pTexLib->LoadTextureIdx(m_texEntries[i], flush, kTextureFlags) == 0;
    }
    return 0;
}
