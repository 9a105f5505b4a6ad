// Counting replacements of the program's allocation functions (see the header).
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>

namespace
{
std::atomic<long long> g_allocations{0}; // heap allocations of any kind since the start

constexpr int kMaxFrames = 64;
thread_local bool t_tallying = false; // a tally runs on this thread
thread_local bool t_inTally = false;  // the tally's own look-ups allocate: not counted
thread_local bench::AllocationTally t_tally;

bool IsDriverObject(const char* path)
{
    static const char* const kDriverNames[] = {"libGLES", "libEGL", "libglapi", "_dri.so", "libgallium", "libLLVM"};
    for (const char* name : kDriverNames)
        if (std::strstr(path, name))
            return true;
    return false;
}

bool IsSwfPlayerSymbol(const char* name)
{
    // gameswf::... and its const members, as the compiler names them.
    return std::strncmp(name, "_ZN7gameswf", 11) == 0 || std::strncmp(name, "_ZNK7gameswf", 12) == 0;
}

void CountAllocation()
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!t_tallying || t_inTally)
        return;
    t_inTally = true;
    void* frames[kMaxFrames];
    const int n = backtrace(frames, kMaxFrames);
    bool driver = false, player = false;
    for (int i = 1; i < n && !driver; ++i)
    {
        Dl_info info;
        if (!dladdr(frames[i], &info))
            continue;
        if (info.dli_fname && IsDriverObject(info.dli_fname))
            driver = true;
        else if (info.dli_sname && IsSwfPlayerSymbol(info.dli_sname))
            player = true;
    }
    ++(driver ? t_tally.driver : player ? t_tally.swfPlayer : t_tally.other);
    t_inTally = false;
}
} // namespace

long long bench::Allocations()
{
    return g_allocations.load(std::memory_order_relaxed);
}

void bench::StartTally()
{
    // The first stack walk loads the unwinder, which allocates: do it untallied.
    t_inTally = true;
    void* frame[1];
    backtrace(frame, 1);
    t_inTally = false;
    t_tally = AllocationTally();
    t_tallying = true;
}

bench::AllocationTally bench::StopTally()
{
    t_tallying = false;
    return t_tally;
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
        CountAllocation();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        CountAllocation();
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        CountAllocation();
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
    CountAllocation();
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
