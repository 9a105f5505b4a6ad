/*
 * Turns the last drag step into a slowing scroll: Track notes it, Release starts the fling, and
 * Step hands out the moves.
 */
#include "promotion/src/pages/PageFling.h"

#include <algorithm>
#include <cstdlib>

namespace xpr
{

void PageFling::Track(int dy)
{
    speed = std::min(std::abs(dy), kMaxSpeed);
    direction = dy < 0 ? -1 : 1;
}

void PageFling::Reset()
{
    speed = 0;
    direction = 1;
    duration = 0;
}

void PageFling::Release(uint32_t ms, uint32_t now)
{
    if (speed < kFlingSpeed)
        return;
    duration = ms;
    start = now;
}

int PageFling::Step(uint32_t now)
{
    if (duration == 0)
        return 0;
    const int64_t elapsed = static_cast<int64_t>(now - start);
    if (elapsed >= duration)
    {
        duration = 0;
        return 0;
    }
    // At speed 100, halfway through 2000 ms, this gives 25 - 12 = 13 units, negated for direction
    // -1.
    const int quarter = speed / 4;
    const int64_t slowing = quarter * -elapsed / static_cast<int64_t>(duration);
    return direction * static_cast<int>(quarter + slowing);
}

} // namespace xpr
