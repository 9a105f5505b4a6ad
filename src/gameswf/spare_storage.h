// Storage kept for reuse by objects that are made and unmade often, such as
// the text fields of a clip that changes frames every few frames: an array's
// buffer handed back when its owner goes and taken by the next owner made,
// and blocks of one object size kept on a free list. Once the first few have
// come and gone, nothing more is allocated for them. The player runs on one
// thread; each thread keeps its own spares.
#pragma once

#include "gameswf/array.h"
#include "gameswf/swf_allocator.h"

#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define GAMESWF_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAMESWF_ADDRESS_SANITIZER 1
#endif
#endif

namespace gameswf
{

template <class T> class spare_arrays
{
public:
    // Spare buffers kept at most, and the largest kept (in elements).
    static constexpr size_t kMaxSpares = 64;
    static constexpr size_t kMaxKeptCapacity = 4096;

    // Gives an empty array without storage a spare buffer, when there is one.
    static void take(array<T>& a)
    {
        std::vector<array<T>>& spares = list();
        if (a.capacity() != 0 || spares.empty())
            return;
        a.swap(spares.back());
        spares.pop_back();
    }
    // Adds spare buffers of capacity elements until count are kept (at most
    // kMaxSpares), so that owners made later take them instead of allocating.
    static void stock(size_t count, size_t capacity)
    {
        std::vector<array<T>>& spares = list();
        if (count > kMaxSpares)
            count = kMaxSpares;
        while (spares.size() < count)
        {
            array<T> a;
            a.reserve(capacity);
            spares.push_back(std::move(a));
        }
    }
    // Keeps the array's buffer (emptied) for the next take.
    static void give(array<T>& a)
    {
        std::vector<array<T>>& spares = list();
        if (a.capacity() == 0 || a.capacity() > kMaxKeptCapacity || spares.size() >= kMaxSpares)
            return;
        a.clear();
        spares.push_back(std::move(a));
        a = array<T>();
    }

private:
    static std::vector<array<T>>& list()
    {
        static thread_local std::vector<array<T>> spares = []
        {
            std::vector<array<T>> v;
            v.reserve(kMaxSpares);
            return v;
        }();
        return spares;
    }
};

// Blocks of Size bytes for a class's operator new and delete; other sizes
// (a derived class) go to the player's allocator. A reused block is zeroed
// as the allocator's blocks are. Builds with AddressSanitizer keep no
// blocks, so every use after delete is still found.
template <size_t Size> class recycled_blocks
{
public:
    static constexpr int kMaxKept = 64;
#ifdef GAMESWF_ADDRESS_SANITIZER
    static constexpr bool kKeepBlocks = false;
#else
    static constexpr bool kKeepBlocks = true;
#endif

    static void* allocate(size_t size)
    {
        free_list& f = list();
        if (size == Size && f.m_first)
        {
            block* b = f.m_first;
            f.m_first = b->m_next;
            --f.m_count;
            std::memset(static_cast<void*>(b), 0, Size);
            return b;
        }
        return swf_allocated::operator new(size);
    }
    static void release(void* p, size_t size)
    {
        if (!p)
            return;
        if (kKeepBlocks)
            keep(p, size);
        else
            swf_allocated::operator delete(p);
    }

private:
    struct block
    {
        block* m_next;
    };
    static_assert(Size >= sizeof(block), "a block holds its link");
    struct free_list
    {
        block* m_first = nullptr;
        int m_count = 0;
        ~free_list()
        {
            while (m_first)
            {
                block* next = m_first->m_next;
                swf_allocated::operator delete(m_first);
                m_first = next;
            }
        }
    };
    static free_list& list()
    {
        static thread_local free_list f;
        return f;
    }
    static void keep(void* p, size_t size)
    {
        free_list& f = list();
        if (size != Size || f.m_count >= kMaxKept)
        {
            swf_allocated::operator delete(p);
            return;
        }
        block* b = static_cast<block*>(p);
        b->m_next = f.m_first;
        f.m_first = b;
        ++f.m_count;
    }
};

} // namespace gameswf
