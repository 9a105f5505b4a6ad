// ActionScript functions: the call interface (fn_call), functions written in
// C++ (the built-ins) and functions a movie defines with DefineFunction or
// DefineFunction2, which keep the scope chain they were defined in (closures).
#pragma once

#include "gameswf/action_buffer.h"
#include "gameswf/array.h"
#include "gameswf/as_object.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

#include <cstdint>

namespace gameswf
{

class as_global;
class as_script_function;

// One call: where the result goes, "this" (may be null) and the arguments.
struct fn_call
{
    fn_call(as_value* result, as_object* this_ptr, const as_value* args, int nargs)
        : m_result(result), m_this(this_ptr), m_args(args), m_nargs(nargs)
    {
    }

    const as_value& arg(int i) const;
    int nargs() const { return m_nargs; }
    as_object* this_ptr() const { return m_this; }
    void result(const as_value& v) const { *m_result = v; }

    as_value* m_result;
    as_object* m_this;
    const as_value* m_args;
    int m_nargs;
    bool m_is_new = false;           // the call constructs an object (new)
    as_object* m_home = nullptr;     // where the method was found ("super" looks above it)
    as_function* m_callee = nullptr; // the function called (arguments.callee)
    as_object* m_caller = nullptr;   // the calling function (arguments.caller)
};

class as_function : public as_object
{
public:
    // Functions take Function.prototype of the running player as __proto__.
    as_function();

    as_function* to_function() override { return this; }
    // This function when a movie defined it; null for a built-in.
    virtual as_script_function* to_script_function() { return nullptr; }
    bool get_member(const as_name& name, as_value* out) override;

    virtual void call(const fn_call& fn) = 0;
    // new F(args): an object with F.prototype as __proto__, initialised by the
    // function; the function's own object result replaces it.
    // home is where "super" of the constructor looks above (F.prototype).
    virtual as_value construct(const as_value* args, int nargs, as_object* home = nullptr);
    // The "prototype" member, made on first use with a constructor link back.
    as_object* get_prototype();

protected:
    // Makes the instance construct initialises (plain objects by default).
    virtual smart_ptr<as_object> create_instance(as_object* proto);
};

using native_function_ptr = void (*)(const fn_call& fn);
using native_factory_ptr = as_object* (*)(as_object* proto);

class as_native_function : public as_function
{
public:
    // factory makes the instances new creates (arrays, dates...); null: plain objects.
    explicit as_native_function(native_function_ptr function, native_factory_ptr factory = nullptr)
        : m_function(function), m_factory(factory)
    {
    }
    void call(const fn_call& fn) override;

protected:
    smart_ptr<as_object> create_instance(as_object* proto) override;

private:
    native_function_ptr m_function;
    native_factory_ptr m_factory;
};

struct function_param
{
    int m_register = 0; // DefineFunction2: 1..255 puts the argument in that register
    tu_string m_name;
};

class as_script_function : public as_function
{
public:
    as_script_function* to_script_function() override { return this; }
    void call(const fn_call& fn) override;
    void visit_refs(gc_visitor& visitor) override;
    void clear_refs() override;

    smart_ptr<action_buffer> m_code; // the records the body lies in
    size_t m_start = 0, m_length = 0;
    tu_string m_name; // empty for an anonymous function
    array<function_param> m_params;
    bool m_function2 = false;
    int m_register_count = 4; // DefineFunction2's count; 4 for DefineFunction
    uint16_t m_flags = 0;     // DefineFunction2 preload and suppress bits
    // DefineFunction2 that makes no arguments object and no super, each
    // parameter in a register inside its count (a script can call it in place).
    bool m_registers_only = false;
    smart_ptr<constant_pool> m_pool;
    array<as_value> m_scope;       // the defining scope chain, outermost first
    as_value m_target;             // the defining timeline (a clip, held weakly)
    int m_version = 8;             // of the defining movie
    smart_ptr<as_global> m_global; // the player's globals
};

} // namespace gameswf
