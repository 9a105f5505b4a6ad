// Key and Mouse as far as a phone has them: the keys the host reports (the
// game pad and the back and menu keys come as their codes), the last key,
// listeners; the mouse is the touch point and is always shown.
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/vm_context.h"

namespace gameswf
{

namespace
{
void key_is_down(const fn_call& fn)
{
    as_global* g = get_current_global();
    const double code = fn.arg(0).to_number();
    fn.result(as_value(g && code >= 0 && code < 256 && g->is_key_down(static_cast<int>(code))));
}

void key_get_code(const fn_call& fn)
{
    as_global* g = get_current_global();
    fn.result(as_value(g ? g->get_last_key() : 0));
}

void key_get_ascii(const fn_call& fn)
{
    as_global* g = get_current_global();
    fn.result(as_value(g ? g->get_last_ascii() : 0));
}

void key_is_toggled(const fn_call& fn)
{
    fn.result(as_value(false));
}

void mouse_show(const fn_call& fn)
{
    fn.result(as_value(1)); // the pointer was shown: a phone has no cursor to hide
}

void mouse_hide(const fn_call& fn)
{
    fn.result(as_value(1));
}
} // namespace

void init_input_classes(as_global& g)
{
    smart_ptr<as_object> key = new as_object(g.get_object_proto());
    make_broadcaster(g, key.get_ptr());
    g.add_function(key.get_ptr(), "isDown", key_is_down);
    g.add_function(key.get_ptr(), "getCode", key_get_code);
    g.add_function(key.get_ptr(), "getAscii", key_get_ascii);
    g.add_function(key.get_ptr(), "isToggled", key_is_toggled);
    const std::pair<const char*, int> codes[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
        {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 34},
        {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
    };
    for (const auto& c : codes)
        key->set_own(c.first, as_value(c.second), PROP_DONT_ENUM | PROP_DONT_DELETE | PROP_READ_ONLY);
    g.set_own("Key", as_value(key.get_ptr()), PROP_DONT_ENUM);

    smart_ptr<as_object> mouse = new as_object(g.get_object_proto());
    make_broadcaster(g, mouse.get_ptr());
    g.add_function(mouse.get_ptr(), "show", mouse_show);
    g.add_function(mouse.get_ptr(), "hide", mouse_hide);
    g.set_own("Mouse", as_value(mouse.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
