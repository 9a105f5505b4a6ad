#include "gameswf/builtins/as_loading.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/loading/load_request.h"
#include "gameswf/loading/url_variables.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gameswf
{

namespace
{
root* root_of(character* asking)
{
    if (asking && asking->get_root())
        return asking->get_root();
    as_global* g = get_current_global();
    return g ? g->get_root() : nullptr;
}

// The clip or level a target argument names; false when none.
bool target_of(character* asking, const as_value& target, character** clip, int* level)
{
    *clip = nullptr;
    *level = -1;
    if (character* ch = target.to_character())
    {
        *clip = ch;
        return true;
    }
    if (target.is_number())
    {
        const double n = target.get_number();
        if (n >= 0 && n <= root::kMaxLevel)
        {
            *level = static_cast<int>(n);
            return true;
        }
        return false;
    }
    const tu_string path = target.to_string();
    if ((*level = level_of_name(path)) >= 0)
        return true;
    if (root* r = root_of(asking))
    {
        character* from = asking ? asking : r->get_root_movie();
        *clip = path.empty() ? from : action_interpreter::resolve_target(from, path);
    }
    return *clip != nullptr;
}

bool request(character* asking, const as_value& target, const tu_string& url, load_request::kind kind,
             as_object* receiver)
{
    root* r = root_of(asking);
    load_request q;
    character* clip = nullptr;
    if (!r || !target_of(asking, target, &clip, &q.m_level))
        return false;
    if (kind == load_request::MOVIE && clip && !clip->to_sprite())
        return false;
    q.m_kind = kind;
    q.m_url = url;
    q.m_base = load_base_folder(asking ? asking : r->get_root_movie());
    q.m_target = clip;
    q.m_receiver = receiver;
    r->request_load(q);
    return true;
}

character* asking_clip(const fn_call& fn)
{
    return fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
}

// ---- global functions and MovieClip methods ----

void load_movie_fn(const fn_call& fn)
{
    request_movie_load(asking_clip(fn), fn.arg(1), fn.arg(0).to_string(), nullptr);
}

void load_movie_num_fn(const fn_call& fn)
{
    request_movie_load(asking_clip(fn), as_value(fn.arg(1).to_number()), fn.arg(0).to_string(), nullptr);
}

void unload_movie_fn(const fn_call& fn)
{
    unload_target(asking_clip(fn), fn.arg(0));
}

void unload_movie_num_fn(const fn_call& fn)
{
    unload_target(asking_clip(fn), as_value(fn.arg(0).to_number()));
}

void load_variables_fn(const fn_call& fn)
{
    request_variables_load(asking_clip(fn), fn.arg(1), fn.arg(0).to_string());
}

void load_variables_num_fn(const fn_call& fn)
{
    request_variables_load(asking_clip(fn), as_value(fn.arg(1).to_number()), fn.arg(0).to_string());
}

void mc_load_movie(const fn_call& fn)
{
    if (character* ch = asking_clip(fn))
        request_movie_load(ch, as_value(static_cast<as_object*>(ch)), fn.arg(0).to_string(), nullptr);
}

void mc_load_variables(const fn_call& fn)
{
    if (character* ch = asking_clip(fn))
        request_variables_load(ch, as_value(static_cast<as_object*>(ch)), fn.arg(0).to_string());
}

void mc_unload_movie(const fn_call& fn)
{
    if (character* ch = asking_clip(fn))
        unload_target(ch, as_value(static_cast<as_object*>(ch)));
}

// ---- MovieClipLoader ----

void loader_ctor(const fn_call& fn)
{
    as_global* g = get_current_global();
    if (g && fn.this_ptr())
    {
        make_broadcaster(*g, fn.this_ptr());
        // A loader hears its own events too (a script may set loader.onLoadInit).
        as_value listeners;
        if (fn.this_ptr()->get_member("_listeners", &listeners))
            if (auto* list = dynamic_cast<as_array*>(listeners.to_object()))
                list->push(as_value(fn.this_ptr()));
    }
}

void loader_load_clip(const fn_call& fn)
{
    const as_value& url = fn.arg(0);
    if (url.is_undefined() || url.is_null() || fn.nargs() < 2)
    {
        fn.result(as_value(false));
        return;
    }
    fn.result(as_value(request_movie_load(asking_clip(fn), fn.arg(1), url.to_string(), fn.this_ptr())));
}

void loader_unload_clip(const fn_call& fn)
{
    character* clip = nullptr;
    int level = -1;
    const bool found = target_of(nullptr, fn.arg(0), &clip, &level);
    if (found)
        unload_target(nullptr, fn.arg(0));
    fn.result(as_value(found));
}

void loader_get_progress(const fn_call& fn)
{
    character* clip = nullptr;
    int level = -1;
    smart_ptr<as_object> out = new_instance(PROTO_OBJECT);
    if (!out)
        return;
    double bytes = 0;
    if (target_of(nullptr, fn.arg(0), &clip, &level))
    {
        root* r = root_of(nullptr);
        if (level >= 0 && r)
            clip = r->get_level(level);
        const character_def* def = clip ? clip->get_definition() : nullptr;
        if (def && def->get_kind() == character_def::MOVIE)
            bytes = static_cast<const movie_definition*>(def)->get_file_length();
    }
    out->set_member("bytesLoaded", as_value(bytes));
    out->set_member("bytesTotal", as_value(bytes));
    fn.result(as_value(out.get_ptr()));
}

// ---- LoadVars ----

void loadvars_ctor(const fn_call&) {}

void loadvars_load(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o || fn.nargs() < 1)
    {
        fn.result(as_value(false));
        return;
    }
    o->set_own("loaded", as_value(false), PROP_DONT_ENUM);
    fn.result(as_value(request_text_load(o, fn.arg(0).to_string())));
}

void loadvars_on_data(const fn_call& fn)
{
    // The default: the text as variables, then onLoad(success).
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    const bool success = !fn.arg(0).is_undefined();
    if (success)
        decode_variables(fn.arg(0).to_string(), o);
    o->set_own("loaded", as_value(success), PROP_DONT_ENUM);
    const as_value arg(success);
    as_value result;
    action_interpreter::call_method(o, "onLoad", &arg, 1, &result);
}

void loadvars_decode(const fn_call& fn)
{
    decode_variables(fn.arg(0).to_string(), fn.this_ptr());
}

void loadvars_to_string(const fn_call& fn)
{
    fn.result(as_value(encode_variables(fn.this_ptr())));
}

void send_fails(const fn_call& fn)
{
    // sendAndLoad(url, target): nothing can be sent; the target hears onLoad(false).
    as_object* target = fn.arg(1).to_object();
    as_global* g = get_current_global();
    if (target && g)
    {
        as_global::timer t;
        t.m_function = as_value(target);
        t.m_method = "onLoad";
        t.m_args.push_back(as_value(false));
        t.m_once = true;
        t.m_interval = 0;
        g->add_timer(std::move(t));
    }
    fn.result(as_value(false));
}

void answer_false(const fn_call& fn)
{
    fn.result(as_value(false));
}

void nothing(const fn_call&) {}
} // namespace

void loaded_bytes(const fn_call& fn)
{
    as_value v;
    fn.result(fn.this_ptr() && fn.this_ptr()->get_own_value("__bytes__", &v) ? v : as_value(0));
}

int level_of_name(const as_name& name)
{
    constexpr char kLevelPrefix[] = "_level";
    constexpr size_t kPrefix = sizeof(kLevelPrefix) - 1;
    if (name.size() <= kPrefix || std::memcmp(name.c_str(), kLevelPrefix, kPrefix) != 0)
        return -1;
    int level = 0;
    for (size_t i = kPrefix; i < name.size(); ++i)
    {
        if (name[i] < '0' || name[i] > '9' || level > root::kMaxLevel)
            return -1;
        level = level * 10 + (name[i] - '0');
    }
    return level <= root::kMaxLevel ? level : -1;
}

tu_string load_base_folder(character* asking)
{
    if (!asking)
        return tu_string();
    tu_string folder = asking->get_movie_folder();
    if (!folder.empty())
        return folder;
    root* r = asking->get_root();
    player* p = r ? r->get_player() : nullptr;
    return p ? p->get_workdir() : tu_string();
}

bool request_movie_load(character* asking, const as_value& target, const tu_string& url, as_object* loader)
{
    return request(asking, target, url, load_request::MOVIE, loader);
}

bool request_variables_load(character* asking, const as_value& target, const tu_string& url)
{
    return request(asking, target, url, load_request::VARIABLES, nullptr);
}

bool request_text_load(as_object* receiver, const tu_string& url)
{
    as_global* g = get_current_global();
    root* r = g ? g->get_root() : nullptr;
    if (!r || !receiver)
        return false;
    load_request q;
    q.m_kind = load_request::TEXT;
    q.m_url = url;
    q.m_base = load_base_folder(r->get_root_movie());
    q.m_receiver = receiver;
    r->request_load(q);
    return true;
}

void unload_target(character* asking, const as_value& target)
{
    character* clip = nullptr;
    int level = -1;
    root* r = root_of(asking);
    if (!r || !target_of(asking, target, &clip, &level))
        return;
    if (level > 0)
        r->remove_level(level);
    else if (level == 0)
        r->get_root_movie()->unload();
    else if (sprite_instance* s = clip->to_sprite())
        s->unload();
}

void init_loading_classes(as_global& g)
{
    g.add_function(&g, "loadMovie", load_movie_fn);
    g.add_function(&g, "loadMovieNum", load_movie_num_fn);
    g.add_function(&g, "unloadMovie", unload_movie_fn);
    g.add_function(&g, "unloadMovieNum", unload_movie_num_fn);
    g.add_function(&g, "loadVariables", load_variables_fn);
    g.add_function(&g, "loadVariablesNum", load_variables_num_fn);
    as_object* mc = g.get_builtin_proto(PROTO_MOVIECLIP);
    g.add_function(mc, "loadMovie", mc_load_movie);
    g.add_function(mc, "loadVariables", mc_load_variables);
    g.add_function(mc, "unloadMovie", mc_unload_movie);

    as_object* loader = g.add_class("MovieClipLoader", loader_ctor, nullptr, PROTO_COUNT)->get_prototype();
    g.add_function(loader, "loadClip", loader_load_clip);
    g.add_function(loader, "unloadClip", loader_unload_clip);
    g.add_function(loader, "getProgress", loader_get_progress);

    g.add_class("LoadVars", loadvars_ctor, nullptr, PROTO_LOADVARS);
    as_object* vars = g.get_builtin_proto(PROTO_LOADVARS);
    g.add_function(vars, "load", loadvars_load);
    g.add_function(vars, "onData", loadvars_on_data);
    g.add_function(vars, "decode", loadvars_decode);
    g.add_function(vars, "toString", loadvars_to_string);
    g.add_function(vars, "sendAndLoad", send_fails);
    g.add_function(vars, "send", answer_false);
    g.add_function(vars, "addRequestHeader", nothing);
    g.add_function(vars, "getBytesLoaded", loaded_bytes);
    g.add_function(vars, "getBytesTotal", loaded_bytes);
    vars->set_own("contentType", as_value("application/x-www-form-urlencoded"), PROP_DONT_ENUM);
    vars->set_own("loaded", as_value(false), PROP_DONT_ENUM);
}

} // namespace gameswf
