// The player's memory: every object, array and buffer of the player is taken
// from the game's allocator (SwfAlloc, zero-filled) and given back with SwfFree.
#pragma once

#include "game/Memory.h"

#include <cstddef>
#include <limits>
#include <new>

namespace gameswf
{

// Allocator of the player's arrays. A block too large for SwfAlloc's unsigned
// size, or one it cannot give, throws std::bad_alloc as the containers expect
// (the library is built without catching it: such a request ends the program
// as any failed allocation of a container does).
template <class T> struct swf_allocator
{
    using value_type = T;

    swf_allocator() noexcept = default;
    template <class U> swf_allocator(const swf_allocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<unsigned>::max() / sizeof(T))
            throw std::bad_alloc();
        void* p = SwfAlloc(static_cast<unsigned>(n * sizeof(T)), swf::MEMHINT_DEFAULT);
        if (!p && n)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { SwfFree(p); }

    template <class U> bool operator==(const swf_allocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const swf_allocator<U>&) const noexcept { return false; }
};

// Class-wide operator new and delete for the player's objects.
struct swf_allocated
{
    static void* operator new(std::size_t n)
    {
        if (n > std::numeric_limits<unsigned>::max())
            throw std::bad_alloc();
        void* p = SwfAlloc(static_cast<unsigned>(n), swf::MEMHINT_DEFAULT);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    static void operator delete(void* p) noexcept { SwfFree(p); }
};

} // namespace gameswf
