#include "game/TrailPools.h"

#include "Lib3D/CTrailManager.h"
#include "app/AppLog.h"

static_assert(kTrailPoolCount == CTrailManager::kPoolCount, "one pool per trail kind");

namespace
{
struct TrailPoolSetup
{
    int trails;
    int points; // per trail
    int preset;
    int texture0;
    int life;
    float width; // cm
    int texture1;
    int minDistance; // cm
};

constexpr TrailPoolSetup kPoolSetups[kTrailPoolCount] = {
    {4, 60, 8, 40921, 450, 30.f, -1, 50},    // tyre marks
    {1, 80, 7, 40923, 1, 100.f, 40923, 512}, // racing line
};
} // namespace

CTrailManager* libTrails(int i)
{
    if (i < 0 || i >= kTrailPoolCount)
    {
        LogFailedCheck();
        return nullptr;
    }
    return g_pTrailManager ? &g_pTrailManager[i] : nullptr;
}

int InitTrailPool(int i)
{
    CTrailManager* pool = libTrails(i);
    if (!pool)
        return 0;
    const TrailPoolSetup& s = kPoolSetups[i];
    return pool->Init(s.trails, s.points, s.preset, s.texture0, s.life, s.width, s.texture1, s.minDistance);
}
