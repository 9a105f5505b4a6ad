#include "BenchSupport.h"

#include "CarArchiveWriter.h"
#include "app/StoragePaths.h"
#include "career/CarSettings.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

namespace
{
std::atomic<long long> g_allocations{0}; // heap allocations of any kind since the start
} // namespace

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

namespace
{
struct AttributeValue
{
    int attribute;
    float value;
};

const AttributeValue kAttributes[] = {
    {0, 4.5f},
    {1, 1.8f},
    {3, 2.6f},
    {4, 1.5f},
    {5, 1.6f},
    {6, 0.5f},
    {7, 0.5f},
    {8, 1200.f},
    {9, 0.4f},
    {10, 0.02f},
    {19, 30.f},
    {20, -6.f},
    {21, -6.f},
    {22, 1.f},
    {23, 1.f},
    {24, 2.f},
    {25, 3.f},
    {26, 4.f},
    {27, 5.f},
    {28, 6.f},
    {29, 7.f},
    {30, 8.f},
    {33, 4.f},
    {34, 0.6f},
    {56, 6500.f},
    {57, 7000.f},
    {60, 1.f},
    {61, 5.f},
    {62, 3.f},
    {63, 3.5f},
    {64, 2.25f},
    {65, 1.5f},
    {66, 1.25f},
    {67, 1.f},
    {70, 3.5f},
    {71, 0.3f},
    {72, 1.f},
    {73, 300.f},
    {18, 1.f},
    // Grip on the rough surfaces 1..10, front and rear.
    {36, 0.8f},
    {37, 0.8f},
    {38, 0.8f},
    {39, 0.8f},
    {40, 0.8f},
    {41, 0.8f},
    {43, 0.8f},
    {44, 0.8f},
    {45, 0.8f},
    {46, 0.8f},
    {47, 0.8f},
    {48, 0.8f},
};

} // namespace

namespace bench
{

long long Allocations()
{
    return g_allocations.load();
}

CarDatabase::CarDatabase()
{
    char templ[] = "/tmp/tarmiq-bench-XXXXXX";
    if (const char* dir = mkdtemp(templ))
        m_root = dir;
    const std::string assets = m_root + "/assets/";
    std::filesystem::create_directories(assets);
    std::filesystem::create_directories(m_root + "/saves");
    setenv("TARMIQ_ASSET_DIR", assets.c_str(), 1);
    setenv("TARMIQ_SAVE_DIR", (m_root + "/saves").c_str(), 1);
    InitStoragePaths();

    tools::CarArchiveSpec spec;
    spec.descriptor[CarDesc::kCarId] = 8;
    spec.descriptor[CarDesc::kColorCount] = 1;
    for (const AttributeValue& a : kAttributes)
    {
        const bool fixed = CarSettings::ATTRIB_TYPES[a.attribute] == CarSettings::kTypeFixed;
        spec.attributes[a.attribute] = static_cast<int32_t>(std::lround(fixed ? a.value * 4096.f : a.value));
    }
    for (int i = 0; i < 62; ++i)
        spec.torque.push_back(200 + 10 * i);
    std::vector<uint8_t> archive = tools::WriteCarArchive(spec);
    archive.resize((archive.size() + 31) / 32 * 32);
    std::ofstream(assets + "a.ba0", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    m_cars.Init();
    g_pCarManager = &m_cars;
    m_setup.m_nCarIndex = 0;
}

CarDatabase::~CarDatabase()
{
    g_pCarManager = nullptr;
    unsetenv("TARMIQ_ASSET_DIR");
    unsetenv("TARMIQ_SAVE_DIR");
    std::error_code ec;
    if (!m_root.empty())
        std::filesystem::remove_all(m_root, ec);
}

} // namespace bench
