#include "promotion/src/touch/TouchZone.h"

#include <cstdint>

namespace xpr
{

bool TouchZone::Contains(int px, int py) const
{
    // 64-bit edges: a zone near INT_MAX does not wrap round.
    const int64_t right = static_cast<int64_t>(x) + width;
    const int64_t bottom = static_cast<int64_t>(y) + height;
    return px >= x && px <= right && py >= y && py <= bottom;
}

} // namespace xpr
