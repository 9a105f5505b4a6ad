// A pool of identical ribbon trails that users take and give back: pool 0 the
// tyre marks of the car models, pool 1 the drawn racing line. Game thread only.
#pragma once

class CTrail;

class CTrailManager
{
public:
    static constexpr int kPoolCount = 2;

    CTrailManager() = default;
    // Deletes the trails (their texture references are released) and the arrays.
    ~CTrailManager();
    CTrailManager(const CTrailManager&) = delete;
    CTrailManager& operator=(const CTrailManager&) = delete;

    // Creates n trails of `points` points each with CTrail::Init(points, preset,
    // texture0, life, width, texture1, minDistance); trails made by an earlier
    // Init are deleted first. 1 on success; 0 for n < 1 or when an allocation or
    // a trail's set-up fails, which leaves the pool empty.
    int Init(int n, int points, int preset, int texture0, int life, float width, int texture1,
             int minDistance);
    // The first trail that is free and holds no point, marked in use; null when
    // there is none. The caller gives it back with FreeTrail.
    CTrail* AllocTrail();
    // Takes n free, empty trails into out (n slots): 1. When fewer are free it
    // gives back those it took, nulls out's slots and returns 0 (also for n < 1
    // or a null out).
    int AllocTrailList(CTrail** out, int n);
    // Empties the trail and marks it free. Null is ignored; a trail of another
    // pool is a failed check and is left as it is.
    void FreeTrail(CTrail* trail);
    // Draws every trail that holds points, in pool order.
    void Render();
    // Every trail releases and reloads its textures.
    void RefreshTextures();

    int GetTrailCount() const { return m_nTrails; }
    int GetMinDistance() const { return m_nMinDistance; } // cm between laid points
    CTrail* GetTrail(int i) const;                        // null outside 0..count - 1
    bool IsInUse(int i) const;                            // false outside 0..count - 1

    // The two pools as one array of kPoolCount from the engine's allocator
    // (empty until the main-menu loader sets them up); null when it cannot be
    // allocated. Free only with DestroyPools.
    static CTrailManager* CreatePools();
    static void DestroyPools(CTrailManager* pools); // null is ignored

private:
    void Release();
    int IndexOf(const CTrail* trail) const; // -1 when not in this pool

    CTrail** m_pTrails = nullptr;     // owned array of m_nTrails owned trails
    unsigned char* m_pUsed = nullptr; // owned, 1 per trail in use
    int m_nTrails = 0;
    int m_nMinDistance = 0; // cm a point must move before a new point is laid
};

// The two trail pools (an array of CTrailManager::kPoolCount). Created by
// Game::InitAppData, destroyed by Game::FreeAppData.
extern CTrailManager* g_pTrailManager;
