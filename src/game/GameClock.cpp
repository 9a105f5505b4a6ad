#include "game/GameClock.h"

#include "platform/Clock.h"

namespace
{
constexpr uint32_t kMsPerSecond = 1000;
constexpr uint64_t kUsPerMs = 1000;

// Whole second (in ms of the clock) recorded by the first call of each.
bool s_timeBaseSet = false;
uint32_t s_timeBaseMs = 0;
bool s_microsBaseSet = false;
uint32_t s_microsBaseMs = 0;

uint32_t WholeSecond(uint32_t ms)
{
    return ms / kMsPerSecond * kMsPerSecond;
}
} // namespace

uint32_t GetCurrentTimeMiliseconds()
{
    return platform::MonotonicMs();
}

uint32_t OS_Android_GetTime()
{
    return GetCurrentTimeMiliseconds();
}

uint64_t GetCurrentTimeMicroseconds()
{
    return static_cast<uint64_t>(GetCurrentTimeMiliseconds()) * kUsPerMs;
}

uint32_t S_GetTime()
{
    const uint32_t now = GetCurrentTimeMiliseconds();
    if (!s_timeBaseSet)
    {
        s_timeBaseMs = WholeSecond(now);
        s_timeBaseSet = true;
    }
    return now - s_timeBaseMs;
}

uint64_t S_GetTimeMicros()
{
    const uint32_t now = GetCurrentTimeMiliseconds();
    if (!s_microsBaseSet)
    {
        s_microsBaseMs = WholeSecond(now);
        s_microsBaseSet = true;
    }
    return static_cast<uint64_t>(now - s_microsBaseMs) * kUsPerMs;
}
