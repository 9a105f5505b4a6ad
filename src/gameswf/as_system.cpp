// Stage (the movie's size, its scale mode and alignment as set) and System
// (capabilities of the phone player, security calls that need no network).
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/vm_context.h"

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

void stage_width(const fn_call& fn)
{
    movie_definition* m = movie_of(fn);
    fn.result(as_value(m ? static_cast<double>(m->get_width_pixels()) : 0.0));
}

void stage_height(const fn_call& fn)
{
    movie_definition* m = movie_of(fn);
    fn.result(as_value(m ? static_cast<double>(m->get_height_pixels()) : 0.0));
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
    smart_ptr<as_native_function> width = new as_native_function(stage_width);
    smart_ptr<as_native_function> height = new as_native_function(stage_height);
    stage->add_accessor("width", width.get_ptr(), nullptr, PROP_DONT_ENUM);
    stage->add_accessor("height", height.get_ptr(), nullptr, PROP_DONT_ENUM);
    stage->set_own("scaleMode", as_value("showAll"), PROP_DONT_ENUM);
    stage->set_own("align", as_value(""), PROP_DONT_ENUM);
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
