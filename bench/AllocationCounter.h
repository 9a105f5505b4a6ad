// Heap allocations of the whole program since its start: a benchmark that
// links AllocationCounter.cpp replaces operator new and the C allocation
// functions with counting ones (in a sanitizer build only operator new counts).
#pragma once

namespace bench
{

// Heap allocations since the start of the process.
long long Allocations();

} // namespace bench
