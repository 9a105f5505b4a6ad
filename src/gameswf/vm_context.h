// What the code that is running belongs to: the SWF version of its movie and
// the globals of its player. Conversions and name lookups follow the version
// (names are case-insensitive before SWF 7). Outside any script the version is
// 8 and there are no globals. Set by the interpreter for every run; all on the
// player's thread.
#pragma once

namespace gameswf
{

class as_global;

int get_current_version();
as_global* get_current_global();
// How many vm_scope are open (0: no script runs anywhere).
int get_vm_scope_depth();
// Names compare case-sensitively from SWF 7 on.
inline bool names_case_sensitive()
{
    return get_current_version() >= 7;
}

// Makes a version and globals current for its lifetime (nests).
class vm_scope
{
public:
    vm_scope(as_global* global, int version);
    ~vm_scope();
    vm_scope(const vm_scope&) = delete;
    vm_scope& operator=(const vm_scope&) = delete;

private:
    as_global* m_previous_global;
    int m_previous_version;
};

constexpr int kDefaultVersion = 8;

} // namespace gameswf
