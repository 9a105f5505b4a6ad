// ActionScript arrays: dense elements behind the index members "0", "1", ...
// and "length", and the Array class with its methods (push, pop, shift,
// unshift, splice, slice, join, concat, reverse, sort, sortOn, toString).
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_object.h"

namespace gameswf
{

class as_global;

class as_array : public as_object
{
public:
    explicit as_array(as_object* proto);

    array<as_value>& elements() { return m_elements; }
    const array<as_value>& elements() const { return m_elements; }
    int size() const { return static_cast<int>(m_elements.size()); }
    void push(const as_value& v) { m_elements.push_back(v); }
    // Grows with undefined or cuts; at most kMaxLength.
    void resize(double length);

    bool get_member(const as_name& name, as_value* out) override;
    bool set_member(const as_name& name, const as_value& value) override;
    bool delete_member(const as_name& name) override;
    bool has_own_property(const as_name& name) override;
    void enumerate(array<tu_string>& names) override;
    void visit_refs(gc_visitor& visitor) override;
    void clear_refs() override;

    // The element index a member name denotes ("0", "17"); -1 when none.
    static long parse_index(const as_name& name);

    static constexpr long kMaxLength = 1 << 22; // elements; larger indices are plain members

private:
    array<as_value> m_elements;
};

// A new empty array of the running player (Array.prototype as __proto__).
as_array* new_array();

void init_array_class(as_global& g);

// A start or end position of slice / splice / substring: negative counts
// from the end, undefined is fallback; the result lies in 0..size.
size_t slice_position(const as_value& v, size_t size, size_t fallback);

} // namespace gameswf
