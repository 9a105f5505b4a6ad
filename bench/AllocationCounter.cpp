// Counting replacements of the program's allocation functions (see the header).
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> g_allocations{0}; // heap allocations of any kind since the start
} // namespace

long long bench::Allocations()
{
    return g_allocations.load(std::memory_order_relaxed);
}

// Every heap allocation counts: operator new and the C allocation functions
// (libraries and C code allocate through those), each once. The C functions
// are replaced through glibc's own entry points; a sanitizer build keeps its
// interceptors and counts operator new only.
#if !defined(__SANITIZE_ADDRESS__)
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* p, std::size_t size);

    void* malloc(std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(p, size);
    }
}

namespace
{
void* RawMalloc(std::size_t size)
{
    return __libc_malloc(size);
}
} // namespace
#else
namespace
{
void* RawMalloc(std::size_t size)
{
    return std::malloc(size);
}
} // namespace
#endif

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = RawMalloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Counting replacements of the global allocation functions; GCC cannot see
// that the matching replacements below pair them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
