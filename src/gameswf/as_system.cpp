// Stage (the movie's size, or the display's with "noScale"; its scale mode
// and alignment; onResize to its listeners when the display changes size
// under "noScale") and System (capabilities of the phone player, security
// calls that need no network).
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/vm_context.h"

#include <strings.h>

namespace gameswf
{

namespace
{
movie_definition* movie_of(const fn_call&)
{
    as_global* g = get_current_global();
    root* r = g ? g->get_root() : nullptr;
    return r ? r->get_movie_definition() : nullptr;
}

bool no_scale(const as_global& g)
{
    return g.get_scale_mode() == "noScale";
}

void stage_size(const fn_call& fn, bool width)
{
    as_global* g = get_current_global();
    root* r = g ? g->get_root() : nullptr;
    movie_definition* m = movie_of(fn);
    double size = 0.0;
    if (r && no_scale(*g))
        size = width ? r->get_viewport_width() : r->get_viewport_height();
    else if (m)
        size = width ? m->get_width_pixels() : m->get_height_pixels();
    fn.result(as_value(size));
}

void stage_width(const fn_call& fn)
{
    stage_size(fn, true);
}

void stage_height(const fn_call& fn)
{
    stage_size(fn, false);
}

void stage_get_scale_mode(const fn_call& fn)
{
    as_global* g = get_current_global();
    fn.result(g ? as_value(g->get_scale_mode()) : as_value());
}

void stage_set_scale_mode(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (!g)
        return;
    const tu_string mode = fn.arg(0).to_string();
    for (const char* known : {"showAll", "noScale", "exactFit", "noBorder"})
        if (strcasecmp(mode.c_str(), known) == 0)
            g->set_scale_mode(known);
}

void stage_get_align(const fn_call& fn)
{
    as_global* g = get_current_global();
    fn.result(g ? as_value(g->get_stage_align()) : as_value());
}

void stage_set_align(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (!g)
        return;
    const tu_string text = fn.arg(0).to_string();
    tu_string align;
    for (const char letter : {'L', 'T', 'R', 'B'})
        for (const char c : text)
            if (c == letter || c == letter + ('a' - 'A'))
            {
                align += letter;
                break;
            }
    g->set_stage_align(align);
}

void nothing(const fn_call&) {}

void answer_false(const fn_call& fn)
{
    fn.result(as_value(false));
}
} // namespace

void init_system_classes(as_global& g)
{
    as_object* object_proto = g.get_object_proto();
    smart_ptr<as_object> stage = new as_object(object_proto);
    make_broadcaster(g, stage.get_ptr());
    const auto accessor = [&](const char* name, native_function_ptr get, native_function_ptr set)
    {
        smart_ptr<as_native_function> getter = new as_native_function(get);
        smart_ptr<as_native_function> setter = set ? new as_native_function(set) : nullptr;
        stage->add_accessor(name, getter.get_ptr(), setter.get_ptr(), PROP_DONT_ENUM);
    };
    accessor("width", stage_width, nullptr);
    accessor("height", stage_height, nullptr);
    accessor("scaleMode", stage_get_scale_mode, stage_set_scale_mode);
    accessor("align", stage_get_align, stage_set_align);
    stage->set_own("showMenu", as_value(false), PROP_DONT_ENUM);
    g.set_own("Stage", as_value(stage.get_ptr()), PROP_DONT_ENUM);

    smart_ptr<as_object> system = new as_object(object_proto);
    smart_ptr<as_object> capabilities = new as_object(object_proto);
    const std::pair<const char*, as_value> caps[] = {
        {"os", as_value("Linux")},
        {"version", as_value("LNX 8,0,0,0")},
        {"playerType", as_value("StandAlone")},
        {"language", as_value("en")},
        {"hasAudio", as_value(true)},
        {"hasMP3", as_value(true)},
        {"isDebugger", as_value(false)},
        {"hasAccessibility", as_value(false)},
        {"localFileReadDisable", as_value(true)},
        {"manufacturer", as_value("Tarmiq")},
    };
    for (const auto& c : caps)
        capabilities->set_own(c.first, c.second);
    system->set_own("capabilities", as_value(capabilities.get_ptr()), PROP_DONT_ENUM);
    smart_ptr<as_object> security = new as_object(object_proto);
    g.add_function(security.get_ptr(), "allowDomain", nothing);
    g.add_function(security.get_ptr(), "allowInsecureDomain", nothing);
    g.add_function(security.get_ptr(), "loadPolicyFile", nothing);
    system->set_own("security", as_value(security.get_ptr()), PROP_DONT_ENUM);
    system->set_own("useCodepage", as_value(false), PROP_DONT_ENUM);
    g.add_function(system.get_ptr(), "showSettings", nothing);
    g.add_function(system.get_ptr(), "setClipboard", answer_false);
    g.set_own("System", as_value(system.get_ptr()), PROP_DONT_ENUM);
}

} // namespace gameswf
