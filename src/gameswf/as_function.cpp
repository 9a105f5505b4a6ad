#include "gameswf/as_function.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/gc.h"
#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
const as_value s_undefined;
} // namespace

const as_value& fn_call::arg(int i) const
{
    return i >= 0 && i < m_nargs ? m_args[i] : s_undefined;
}

as_function::as_function()
{
    if (as_global* g = get_current_global())
        set_proto(g->get_function_proto());
}

bool as_function::get_member(const as_name& name, as_value* out)
{
    if (name == "prototype" && !find_own(name))
        get_prototype();
    return as_object::get_member(name, out);
}

as_object* as_function::get_prototype()
{
    if (as_property* p = find_own("prototype"))
        return p->is_accessor() ? nullptr : p->m_value.to_object();
    as_global* g = get_current_global();
    smart_ptr<as_object> proto = new as_object(g ? g->get_object_proto() : nullptr);
    proto->set_own("constructor", as_value(this), PROP_DONT_ENUM);
    set_own("prototype", as_value(proto.get_ptr()), PROP_DONT_ENUM | PROP_DONT_DELETE);
    return proto.get_ptr();
}

smart_ptr<as_object> as_function::create_instance(as_object* proto)
{
    return smart_ptr<as_object>(new as_object(proto));
}

as_value as_function::construct(const as_value* args, int nargs, as_object* home)
{
    smart_ptr<as_function> hold(this);
    smart_ptr<as_object> object = create_instance(get_prototype());
    object->set_own("__constructor__", as_value(this), PROP_DONT_ENUM);
    if (get_current_version() < 6)
        object->set_own("constructor", as_value(this), PROP_DONT_ENUM);
    as_value result;
    fn_call call(&result, object.get_ptr(), args, nargs);
    call.m_is_new = true;
    call.m_callee = this;
    call.m_home = home ? home : get_prototype();
    this->call(call);
    if (result.is_object())
        return result;
    return as_value(object.get_ptr());
}

void as_native_function::call(const fn_call& fn)
{
    if (m_function)
        m_function(fn);
}

smart_ptr<as_object> as_native_function::create_instance(as_object* proto)
{
    if (m_factory)
        return smart_ptr<as_object>(m_factory(proto));
    return as_function::create_instance(proto);
}

void as_script_function::call(const fn_call& fn)
{
    action_interpreter::call_script_function(*this, fn);
}

void as_script_function::visit_refs(gc_visitor& visitor)
{
    as_function::visit_refs(visitor);
    for (const as_value& v : m_scope)
        v.visit(visitor);
    m_target.visit(visitor);
    if (m_global)
        visitor.visit(m_global.get_ptr());
}

void as_script_function::clear_refs()
{
    as_function::clear_refs();
    array<as_value> scope;
    scope.swap(m_scope);
    m_target = as_value();
    smart_ptr<as_global> global = std::move(m_global);
    m_global = nullptr;
}

} // namespace gameswf
