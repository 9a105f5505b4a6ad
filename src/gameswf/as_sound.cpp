// Sound as a player whose sounds the game plays: a Sound object takes every
// call and plays nothing (the movies' sounds go through the game's
// FSCommands to the host).
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
void nothing(const fn_call&) {}

void sound_volume(const fn_call& fn)
{
    as_value v;
    if (fn.this_ptr() && fn.this_ptr()->get_member("__volume__", &v))
        fn.result(v);
    else
        fn.result(as_value(100));
}

void sound_set_volume(const fn_call& fn)
{
    if (fn.this_ptr())
        fn.this_ptr()->set_own("__volume__", as_value(fn.arg(0).to_number()), PROP_DONT_ENUM);
}

void answer_zero(const fn_call& fn)
{
    fn.result(as_value(0));
}

} // namespace

void init_sound_classes(as_global& g)
{
    g.add_class("Sound", nothing, nullptr, PROTO_SOUND);
    as_object* proto = g.get_builtin_proto(PROTO_SOUND);
    for (const char* name : {"attachSound", "start", "stop", "setPan", "setTransform", "loadSound"})
        g.add_function(proto, name, nothing);
    g.add_function(proto, "setVolume", sound_set_volume);
    g.add_function(proto, "getVolume", sound_volume);
    g.add_function(proto, "getPan", answer_zero);
    g.add_function(proto, "getBytesLoaded", answer_zero);
    g.add_function(proto, "getBytesTotal", answer_zero);
}

} // namespace gameswf
