// Heap allocations of the whole program since its start: a benchmark that
// links AllocationCounter.cpp replaces operator new and the C allocation
// functions with counting ones (in a sanitizer build only operator new counts).
#pragma once

namespace bench
{

// Heap allocations since the start of the process.
long long Allocations();

// Allocations of one thread while a tally runs, by the code that asked for them.
struct AllocationTally
{
    long long driver = 0;    // inside the GL and EGL driver (Mesa and the libraries under it)
    long long swfPlayer = 0; // inside the SWF player (namespace gameswf), outside the driver
    long long other = 0;     // the rest: the game's own code and the libraries it calls
};

// Starts a tally of the calling thread's allocations from zero. Each allocation's
// call stack is read and its frames looked up, which is slow: tally frames that
// are not timed. The program's own frames are found only when it exports its
// symbols (CMake's ENABLE_EXPORTS); unfound frames count as "other".
void StartTally();
AllocationTally StopTally();

} // namespace bench
