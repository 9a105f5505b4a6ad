#include "NothrowAllocationFailure.h"

#include <atomic>
#include <new>

namespace
{
std::atomic<bool> s_failing{false};
} // namespace

NothrowAllocationFailure::NothrowAllocationFailure()
{
    s_failing = true;
}

NothrowAllocationFailure::~NothrowAllocationFailure()
{
    s_failing = false;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (s_failing)
        return nullptr;
    try
    {
        return ::operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (s_failing)
        return nullptr;
    try
    {
        return ::operator new[](size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
