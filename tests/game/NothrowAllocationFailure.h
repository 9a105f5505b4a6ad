// While one lives, every `new (std::nothrow)` of this test program answers null,
// as on a phone out of memory; other allocations are not touched. This program
// replaces the nothrow forms of operator new for that; outside a failure they
// allocate as the plain ones do.
#pragma once

class NothrowAllocationFailure
{
public:
    NothrowAllocationFailure();
    ~NothrowAllocationFailure();
    NothrowAllocationFailure(const NothrowAllocationFailure&) = delete;
    NothrowAllocationFailure& operator=(const NothrowAllocationFailure&) = delete;
};
