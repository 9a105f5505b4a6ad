// The promotion module's clocks. All read the platform's monotonic millisecond
// clock (the game's GetCurrentTimeMiliseconds, which tests replace), never the
// wall clock; only differences mean anything.
#pragma once

#include <cstdint>

namespace xpr
{

// Milliseconds, 32 bits, wrapping.
uint32_t getCurrTimeMs();
// getCurrTimeMs / 1000, whole seconds.
uint32_t getCurrTimeSc();
// getCurrTimeMs / 1000 in seconds with the milliseconds as the fraction.
double CFAbsoluteTimeGetCurrent();

} // namespace xpr
