// Objects that wrap a primitive (new String("a"), new Number(5), new
// Boolean(true), and the temporary wrappers through which methods of
// primitives are called), and the Number and Boolean classes.
#pragma once

#include "gameswf/as_object.h"

namespace gameswf
{

class as_global;

class as_primitive_object : public as_object
{
public:
    as_primitive_object(as_object* proto, const as_value& value) : as_object(proto), m_value(value) {}

    const as_value& get_value() const { return m_value; }
    void set_value(const as_value& v) { m_value = v; }
    bool get_member(const as_name& name, as_value* out) override; // "length" of a string

private:
    as_value m_value; // a string, number or boolean
};

// A wrapper with the class prototype of the value's type (null for undefined,
// null and objects).
as_primitive_object* wrap_primitive(const as_value& value);
// The primitive a method's "this" stands for: the wrapped value, else the
// object itself.
as_value this_primitive(const struct fn_call& fn);

void init_primitive_classes(as_global& g);

} // namespace gameswf
