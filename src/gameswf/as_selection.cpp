// Selection: the clip or text field holding the focus, the selected range of
// a focused text field, and the listeners that hear the focus move
// (onSetFocus(old, new)); the old focus hears onKillFocus(new), the new one
// onSetFocus(old).
#include "gameswf/action_interpreter.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/root.h"
#include "gameswf/utf8.h"
#include "gameswf/vm_context.h"

#include <cmath>

namespace gameswf
{

namespace
{
as_value clip_value(character* ch)
{
    return ch ? as_value(static_cast<as_object*>(ch)) : as_value::null_value();
}

edit_text_character* focused_field()
{
    as_global* g = get_current_global();
    character* focus = g ? g->get_focus() : nullptr;
    return focus ? focus->to_edit_text() : nullptr;
}

// setFocus(clip or path); null or undefined takes the focus away. False when
// the target names nothing.
void selection_set_focus(const fn_call& fn)
{
    as_global* g = get_current_global();
    root* r = g ? g->get_root() : nullptr;
    if (!g)
        return;
    const as_value& target = fn.arg(0);
    character* next = target.to_character();
    if (!next && target.is_string() && r)
        next = r->find_target(target.get_string().c_str());
    if (!next && !target.is_null() && !target.is_undefined())
    {
        fn.result(as_value(false));
        return;
    }
    smart_ptr<character> old = g->get_focus();
    smart_ptr<character> now = next;
    fn.result(as_value(true));
    if (old == now.get_ptr())
        return;
    g->set_focus(now.get_ptr());
    if (edit_text_character* field = now ? now->to_edit_text() : nullptr)
    {
        const int length = static_cast<int>(utf8_to_utf16(field->get_text()).size());
        field->set_selection(length, length);
    }
    as_value result;
    if (old)
    {
        const as_value arg = clip_value(now.get_ptr());
        action_interpreter::call_method(old.get_ptr(), "onKillFocus", &arg, 1, &result);
    }
    if (now)
    {
        const as_value arg = clip_value(old.get_ptr());
        action_interpreter::call_method(now.get_ptr(), "onSetFocus", &arg, 1, &result);
    }
    const as_value args[2] = {clip_value(old.get_ptr()), clip_value(now.get_ptr())};
    g->broadcast(fn.this_ptr(), "onSetFocus", args, 2);
}

void selection_get_focus(const fn_call& fn)
{
    as_global* g = get_current_global();
    character* focus = g ? g->get_focus() : nullptr;
    fn.result(focus ? as_value(focus->get_target_path()) : as_value::null_value());
}

int index_arg(const as_value& v)
{
    const double d = v.to_number();
    return std::isfinite(d) ? static_cast<int>(std::fmax(-1.0, std::fmin(d, 1e9))) : 0;
}

void selection_set_selection(const fn_call& fn)
{
    if (edit_text_character* field = focused_field())
        field->set_selection(index_arg(fn.arg(0)), index_arg(fn.arg(1)));
}

void selection_begin(const fn_call& fn)
{
    edit_text_character* field = focused_field();
    fn.result(as_value(field ? field->get_selection_begin() : -1));
}

void selection_end(const fn_call& fn)
{
    edit_text_character* field = focused_field();
    fn.result(as_value(field ? field->get_selection_end() : -1));
}
} // namespace

void init_selection_class(as_global& g)
{
    smart_ptr<as_object> selection = new as_object(g.get_object_proto());
    make_broadcaster(g, selection.get_ptr());
    g.add_function(selection.get_ptr(), "setFocus", selection_set_focus);
    g.add_function(selection.get_ptr(), "getFocus", selection_get_focus);
    g.add_function(selection.get_ptr(), "setSelection", selection_set_selection);
    g.add_function(selection.get_ptr(), "getBeginIndex", selection_begin);
    g.add_function(selection.get_ptr(), "getEndIndex", selection_end);
    g.add_function(selection.get_ptr(), "getCaretIndex", selection_end);
    g.set_own("Selection", as_value(selection.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
