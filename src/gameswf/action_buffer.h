// Action records shared by the tag that holds them and the functions defined
// inside them, and the constant pool a script declares.
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_name.h"
#include "gameswf/as_value.h"
#include "gameswf/ref_counted.h"
#include "gameswf/tu_string.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace gameswf
{

// What the interpreter keeps of its reading of a buffer's records.
class decoded_actions
{
public:
    virtual ~decoded_actions() = default;
};

class action_buffer : public ref_counted
{
public:
    action_buffer() = default;
    action_buffer(const uint8_t* code, size_t size) : m_code(code, code + size) {}
    explicit action_buffer(array<uint8_t>&& code) : m_code(std::move(code)) {}

    // Fixed once made: the interpreter reads the records once and keeps what
    // it read in m_decoded.
    const array<uint8_t> m_code;
    mutable std::unique_ptr<decoded_actions> m_decoded;
};

class constant_pool : public ref_counted
{
public:
    array<as_value> m_strings; // strings only
    array<as_name> m_names;    // the names of m_strings, one each
};

} // namespace gameswf
