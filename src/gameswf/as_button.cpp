// The Button class of button instances (their properties are the
// instance's own: enabled, _x, ...; the handlers onPress, onRelease... are
// members scripts set).
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/character.h"

namespace gameswf
{

namespace
{
void nothing(const fn_call&) {}

void get_depth(const fn_call& fn)
{
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    if (ch)
        fn.result(as_value(ch->get_as_depth()));
}
} // namespace

void init_button_class(as_global& g)
{
    g.add_class("Button", nothing, nullptr, PROTO_BUTTON);
    g.add_function(g.get_builtin_proto(PROTO_BUTTON), "getDepth", get_depth);
}

} // namespace gameswf
