// The game's clocks. All of them read the monotonic millisecond clock of the
// platform (which tests replace), never the wall clock.
#pragma once

#include <cstdint>

// Milliseconds on the monotonic clock, 32 bits, wrapping; only differences mean
// anything. Times frames, loaders and timers.
uint32_t GetCurrentTimeMiliseconds();
// The same clock under the name the online client and the promotion module use
// (their QV_API_GET_TIME and time-outs); the one definition is here.
uint32_t OS_Android_GetTime();
// The millisecond clock x 1000.
uint64_t GetCurrentTimeMicroseconds();
// Milliseconds since the whole second of the first call.
uint32_t S_GetTime();
// Microseconds since the whole second of its own first call (millisecond steps).
uint64_t S_GetTimeMicros();
