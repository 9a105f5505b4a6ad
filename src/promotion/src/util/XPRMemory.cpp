/*
 * Gives tagged new expressions zeroed memory from the non-throwing global allocator, with matching
 * deletes for a constructor that throws.
 */
#include "promotion/src/util/XPRMemory.h"

#include <cstring>
#include <new>

void* operator new(std::size_t size, xpr::NewTag) noexcept
{
    void* block = ::operator new(size, std::nothrow);
    // Filling a null block would be undefined behaviour.
    if (block)
        std::memset(block, 0, size);
    return block;
}

void* operator new[](std::size_t size, xpr::NewTag) noexcept
{
    void* block = ::operator new[](size, std::nothrow);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void operator delete(void* block, xpr::NewTag) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, xpr::NewTag) noexcept
{
    ::operator delete[](block);
}
