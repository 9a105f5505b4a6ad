// The player's growable array type, its memory taken from SwfAlloc.
#pragma once

#include "gameswf/swf_allocator.h"

#include <algorithm>
#include <vector>

namespace gameswf
{
template <class T> using array = std::vector<T, swf_allocator<T>>;

// Element-wise comparison with the standard vector (the allocators differ).
template <class T> bool operator==(const array<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
template <class T> bool operator==(const std::vector<T>& a, const array<T>& b)
{
    return b == a;
}
template <class T> bool operator!=(const array<T>& a, const std::vector<T>& b)
{
    return !(a == b);
}
template <class T> bool operator!=(const std::vector<T>& a, const array<T>& b)
{
    return !(b == a);
}
} // namespace gameswf
