#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
as_global* s_global = nullptr;
int s_version = kDefaultVersion;
int s_depth = 0;
} // namespace

int get_vm_scope_depth()
{
    return s_depth;
}

int get_current_version()
{
    return s_version;
}

as_global* get_current_global()
{
    return s_global;
}

vm_scope::vm_scope(as_global* global, int version)
    : m_previous_global(s_global), m_previous_version(s_version)
{
    s_global = global;
    s_version = version;
    ++s_depth;
}

vm_scope::~vm_scope()
{
    --s_depth;
    s_global = m_previous_global;
    s_version = m_previous_version;
}

} // namespace gameswf
