// Action records shared by the tag that holds them and the functions defined
// inside them, and the constant pool a script declares.
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_value.h"
#include "gameswf/ref_counted.h"
#include "gameswf/tu_string.h"

#include <cstdint>

namespace gameswf
{

class action_buffer : public ref_counted
{
public:
    action_buffer() = default;
    action_buffer(const uint8_t* code, size_t size) : m_code(code, code + size) {}

    array<uint8_t> m_code;
};

class constant_pool : public ref_counted
{
public:
    array<as_value> m_strings; // strings only
};

} // namespace gameswf
