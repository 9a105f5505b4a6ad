/*
 * Derives every reading from one 32-bit millisecond counter, so both seconds forms also drop back
 * to 0 when it wraps.
 */
#include "promotion/src/util/XPRClock.h"

#include "game/GameClock.h"

namespace xpr
{
namespace
{
constexpr uint32_t kMsPerSecond = 1000;
constexpr double kMsPerSecondF = 1000.0;
} // namespace

uint32_t getCurrTimeMs()
{
    return OS_Android_GetTime();
}

uint32_t getCurrTimeSc()
{
    return getCurrTimeMs() / kMsPerSecond;
}

double CFAbsoluteTimeGetCurrent()
{
    return getCurrTimeMs() / kMsPerSecondF;
}

} // namespace xpr
