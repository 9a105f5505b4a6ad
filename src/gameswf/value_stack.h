// The interpreter's operand stack: values pushed and popped in place, the
// memory (from SwfAlloc) kept and grown by doubling. References into it last
// until the next push.
#pragma once

#include "gameswf/as_value.h"

#include <cstddef>
#include <new>
#include <utility>

namespace gameswf
{

class value_stack
{
public:
    value_stack() = default;
    ~value_stack();
    value_stack(const value_stack&) = delete;
    value_stack& operator=(const value_stack&) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    as_value& back() { return m_data[m_size - 1]; }
    as_value& operator[](size_t i) { return m_data[i]; }
    const as_value* begin() const { return m_data; }
    const as_value* end() const { return m_data + m_size; }

    [[gnu::always_inline]] void push_back(const as_value& v)
    {
        if (m_size == m_capacity)
            return push_grown(as_value(v)); // v may lie in the stack
        new (&m_data[m_size++]) as_value(v);
    }
    [[gnu::always_inline]] void push_back(as_value&& v)
    {
        if (m_size == m_capacity)
            return push_grown(std::move(v));
        new (&m_data[m_size++]) as_value(std::move(v));
    }
    void emplace_back() { push_back(as_value()); }
    [[gnu::always_inline]] void pop_back() { m_data[--m_size].~as_value(); }
    // Drops the top value when it holds nothing (a number, a boolean, null, undefined).
    void pop_plain() { --m_size; }
    // Shrinks to size values (released one at a time from the top: a value's
    // release may read the stack), or grows with undefined.
    void resize(size_t size)
    {
        while (m_size > size)
            pop_back();
        while (m_size < size)
            push_back(as_value());
    }
    // Adds count undefined values (the capacity grows once).
    void grow_by(size_t count)
    {
        while (m_capacity - m_size < count)
            grow();
        for (size_t i = 0; i < count; ++i)
            new (&m_data[m_size + i]) as_value();
        m_size += count;
    }
    void clear() { resize(0); }

private:
    void push_grown(as_value&& v); // the capacity doubles first
    void grow();

    as_value* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace gameswf
