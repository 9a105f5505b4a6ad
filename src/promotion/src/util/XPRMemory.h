// The promotion module's allocator: `new (xpr::NEW_XPR) T(...)` and
// `new (xpr::NEW_XPR) T[n]` hand out zero-filled blocks. They never throw: a
// failed allocation gives null (no constructor runs), and every caller checks.
// The blocks come from the ordinary operator new, so they are released with
// the ordinary delete and delete[].
//
// The zero fill covers plain records and arrays; classes still initialise
// every member in their constructors (the language does not keep the fill
// under a constructor).
#pragma once

#include <cstddef>

namespace xpr
{
// The tag that picks the module's allocator; it carries nothing.
struct NewTag
{
};
inline constexpr NewTag NEW_XPR{};
} // namespace xpr

void* operator new(std::size_t size, xpr::NewTag) noexcept;
void* operator new[](std::size_t size, xpr::NewTag) noexcept;
// Called by the language only when a constructor fails part-way; they release
// the block like delete does.
void operator delete(void* block, xpr::NewTag) noexcept;
void operator delete[](void* block, xpr::NewTag) noexcept;
