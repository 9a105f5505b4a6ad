#include "gameswf/value_stack.h"

#include "gameswf/swf_allocator.h"

#include <new>
#include <utility>

namespace gameswf
{

namespace
{
constexpr size_t kInitialCapacity = 64;
} // namespace

value_stack::~value_stack()
{
    resize(0);
    swf_allocator<as_value>().deallocate(m_data, m_capacity);
}

void value_stack::push_grown(as_value&& v)
{
    as_value held(std::move(v)); // v may lie in the stack
    grow();
    new (&m_data[m_size++]) as_value(std::move(held));
}

void value_stack::grow()
{
    const size_t capacity = m_capacity ? m_capacity * 2 : kInitialCapacity;
    as_value* data = swf_allocator<as_value>().allocate(capacity);
    for (size_t i = 0; i < m_size; ++i)
    {
        new (&data[i]) as_value(std::move(m_data[i]));
        m_data[i].~as_value();
    }
    swf_allocator<as_value>().deallocate(m_data, m_capacity);
    m_data = data;
    m_capacity = capacity;
}

} // namespace gameswf
