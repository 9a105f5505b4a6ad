// Sound and Selection as a player whose sounds the game plays: a Sound object
// takes every call and plays nothing (the movies' sounds go through the
// game's FSCommands to the host), and Selection keeps the text field scripts
// give the focus to.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/character.h"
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

void selection_set_focus(const fn_call& fn)
{
    if (as_global* g = get_current_global())
        g->set_own("__focus__", fn.arg(0), PROP_DONT_ENUM);
    fn.result(as_value(true));
}

void selection_get_focus(const fn_call& fn)
{
    as_global* g = get_current_global();
    as_value focus;
    if (g && g->get_own_value("__focus__", &focus) && focus.to_character())
        fn.result(as_value(focus.to_character()->get_target_path()));
    else
        fn.result(as_value::null_value());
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

    smart_ptr<as_object> selection = new as_object(g.get_object_proto());
    g.add_function(selection.get_ptr(), "setFocus", selection_set_focus);
    g.add_function(selection.get_ptr(), "getFocus", selection_get_focus);
    g.add_function(selection.get_ptr(), "setSelection", nothing);
    g.add_function(selection.get_ptr(), "getBeginIndex", [](const fn_call& fn) { fn.result(as_value(-1)); });
    g.add_function(selection.get_ptr(), "getEndIndex", [](const fn_call& fn) { fn.result(as_value(-1)); });
    g.add_function(selection.get_ptr(), "getCaretIndex", [](const fn_call& fn) { fn.result(as_value(-1)); });
    g.set_own("Selection", as_value(selection.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
