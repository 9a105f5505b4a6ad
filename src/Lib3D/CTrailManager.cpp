#include "Lib3D/CTrailManager.h"

#include "Lib3D/CTrail.h"
#include "app/AppLog.h"
#include "game/Memory.h"

#include <cstddef>
#include <new>

CTrailManager* g_pTrailManager = nullptr;

CTrailManager::~CTrailManager()
{
    Release();
}

void CTrailManager::Release()
{
    for (int i = 0; i < m_nTrails; ++i)
        delete m_pTrails[i];
    delete[] m_pTrails;
    delete[] m_pUsed;
    m_pTrails = nullptr;
    m_pUsed = nullptr;
    m_nTrails = 0;
}

int CTrailManager::Init(int n, int points, int preset, int texture0, int life, float width, int texture1,
                        int minDistance)
{
    Release();
    m_nMinDistance = minDistance;
    if (n < 1)
        return 0;
    m_pTrails = new (std::nothrow) CTrail*[n]();
    m_pUsed = new (std::nothrow) unsigned char[n]();
    if (!m_pTrails || !m_pUsed)
    {
        Release();
        return 0;
    }
    for (int i = 0; i < n; ++i)
    {
        CTrail* trail = new (std::nothrow) CTrail();
        if (!trail)
        {
            Release();
            return 0;
        }
        m_pTrails[i] = trail;
        m_nTrails = i + 1; // owned from here on, whatever its set-up gives
        if (!trail->Init(points, preset, texture0, life, width, texture1, minDistance))
        {
            Release();
            return 0;
        }
    }
    return 1;
}

CTrail* CTrailManager::AllocTrail()
{
    for (int i = 0; i < m_nTrails; ++i)
    {
        if (!m_pUsed[i] && m_pTrails[i]->GetPointCount() == 0)
        {
            m_pUsed[i] = 1;
            return m_pTrails[i];
        }
    }
    return nullptr;
}

int CTrailManager::AllocTrailList(CTrail** out, int n)
{
    if (!out || n < 1)
        return 0;
    for (int k = 0; k < n; ++k)
    {
        out[k] = AllocTrail();
        if (!out[k])
        {
            for (int j = 0; j < k; ++j)
            {
                FreeTrail(out[j]);
                out[j] = nullptr;
            }
            return 0;
        }
    }
    return 1;
}

int CTrailManager::IndexOf(const CTrail* trail) const
{
    for (int i = 0; i < m_nTrails; ++i)
    {
        if (m_pTrails[i] == trail)
            return i;
    }
    return -1;
}

void CTrailManager::FreeTrail(CTrail* trail)
{
    if (!trail)
        return;
    const int i = IndexOf(trail);
    if (i < 0)
    {
        LogFailedCheck();
        return;
    }
    trail->Reset();
    m_pUsed[i] = 0;
}

void CTrailManager::Render()
{
    for (int i = 0; i < m_nTrails; ++i)
    {
        if (m_pTrails[i]->GetPointCount() > 0)
            m_pTrails[i]->Render();
    }
}

void CTrailManager::RefreshTextures()
{
    for (int i = 0; i < m_nTrails; ++i)
        m_pTrails[i]->RefreshTextures();
}

CTrail* CTrailManager::GetTrail(int i) const
{
    return (i >= 0 && i < m_nTrails) ? m_pTrails[i] : nullptr;
}

bool CTrailManager::IsInUse(int i) const
{
    return i >= 0 && i < m_nTrails && m_pUsed[i] != 0;
}

namespace
{
// The pool array sits behind a header holding its element size and count, as
// an array allocation of the engine's allocator.
struct PoolHeader
{
    size_t elementSize;
    size_t count;
};
constexpr size_t kPoolHeaderBytes = 16;
static_assert(sizeof(PoolHeader) <= kPoolHeaderBytes, "the pool header must fit its slot");
static_assert(alignof(CTrailManager) <= kPoolHeaderBytes, "the pools must stay aligned");
} // namespace

CTrailManager* CTrailManager::CreatePools()
{
    void* block = Alloc(kPoolHeaderBytes + kPoolCount * sizeof(CTrailManager));
    if (!block)
        return nullptr;
    auto* header = static_cast<PoolHeader*>(block);
    header->elementSize = sizeof(CTrailManager);
    header->count = kPoolCount;
    auto* pools = reinterpret_cast<CTrailManager*>(static_cast<char*>(block) + kPoolHeaderBytes);
    for (int i = 0; i < kPoolCount; ++i)
        new (pools + i) CTrailManager();
    return pools;
}

void CTrailManager::DestroyPools(CTrailManager* pools)
{
    if (!pools)
        return;
    char* block = reinterpret_cast<char*>(pools) - kPoolHeaderBytes;
    const size_t count = reinterpret_cast<PoolHeader*>(block)->count;
    for (size_t i = 0; i < count; ++i)
        pools[i].~CTrailManager();
    Dealloc(block);
}
