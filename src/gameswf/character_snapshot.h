// A copy of a list of characters taken before running code that may change
// the list, kept on a stack that is reused from frame to frame: nothing is
// allocated once the stack has grown to the deepest frame's needs. Snapshots
// taken while a snapshot's characters run sit above it and are gone before
// it is read again.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character.h"
#include "gameswf/smart_ptr.h"

#include <cstddef>

namespace gameswf
{

using character_stack = array<smart_ptr<character>>;

class character_snapshot
{
public:
    explicit character_snapshot(character_stack& stack) : m_stack(stack), m_base(stack.size()) {}
    ~character_snapshot() { m_stack.erase(m_stack.begin() + static_cast<std::ptrdiff_t>(m_base), m_stack.end()); }
    character_snapshot(const character_snapshot&) = delete;
    character_snapshot& operator=(const character_snapshot&) = delete;

    void add(character* c) { m_stack.emplace_back(c); }
    size_t size() const { return m_stack.size() - m_base; }
    // By index: the stack may move while the snapshot's characters run.
    character* operator[](size_t i) const { return m_stack[m_base + i].get_ptr(); }

private:
    character_stack& m_stack;
    size_t m_base;
};

} // namespace gameswf
