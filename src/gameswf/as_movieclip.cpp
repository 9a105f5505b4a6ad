// The MovieClip class: the timeline methods, the clips made by script
// (attachMovie, createEmptyMovieClip, createTextField, duplicateMovieClip,
// removeMovieClip), depths, hit tests, bounds and coordinate conversions,
// dragging, getURL (FSCommands; no page is opened).
#include "gameswf/action_interpreter.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/geometry.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/vm_context.h"

#include <cmath>

namespace gameswf
{

namespace
{
constexpr char kFsCommandPrefix[] = "FSCommand:";
constexpr double kEmptyBound = 6710886.35; // pixels: the bounds of a clip with nothing in it

sprite_instance* this_sprite(const fn_call& fn)
{
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    return ch ? ch->to_sprite() : nullptr;
}

character* this_character(const fn_call& fn)
{
    return fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
}

// An ActionScript depth argument; false for what is no number in range.
bool depth_arg(const as_value& v, int* depth)
{
    const double d = v.to_number();
    if (!(d >= -16384.0 && d <= 2130690045.0))
        return false;
    *depth = static_cast<int>(std::floor(d));
    return true;
}

// A clip named by a value: the clip itself or a target path from from.
character* clip_arg(character* from, const as_value& v)
{
    if (character* ch = v.to_character())
        return ch;
    if (v.is_string())
        return action_interpreter::resolve_target(from, v.get_string());
    return nullptr;
}

void mc_play(const fn_call& fn)
{
    if (sprite_instance* mc = this_sprite(fn))
        mc->set_play_state(sprite_instance::PLAY);
}

void mc_stop(const fn_call& fn)
{
    if (sprite_instance* mc = this_sprite(fn))
        mc->set_play_state(sprite_instance::STOP);
}

void go(const fn_call& fn, const char* method)
{
    if (sprite_instance* mc = this_sprite(fn))
        mc->call_native_method(method, fn.m_args, fn.nargs(), fn.m_result);
}

void mc_goto_and_play(const fn_call& fn)
{
    go(fn, "gotoAndPlay");
}

void mc_goto_and_stop(const fn_call& fn)
{
    go(fn, "gotoAndStop");
}

void mc_next_frame(const fn_call& fn)
{
    go(fn, "nextFrame");
}

void mc_prev_frame(const fn_call& fn)
{
    go(fn, "prevFrame");
}

void mc_attach_movie(const fn_call& fn)
{
    sprite_instance* mc = this_sprite(fn);
    int depth = 0;
    if (!mc || fn.nargs() < 3 || !depth_arg(fn.arg(2), &depth))
        return;
    sprite_instance* made =
        mc->attach_movie(fn.arg(0).to_string(), fn.arg(1).to_string(), depth, fn.arg(3).to_object());
    if (made)
        fn.result(as_value(static_cast<as_object*>(made)));
}

void mc_create_empty_movie_clip(const fn_call& fn)
{
    sprite_instance* mc = this_sprite(fn);
    int depth = 0;
    if (!mc || fn.nargs() < 2 || !depth_arg(fn.arg(1), &depth))
        return;
    if (sprite_instance* made = mc->create_empty_movie_clip(fn.arg(0).to_string(), depth))
        fn.result(as_value(static_cast<as_object*>(made)));
}

void mc_create_text_field(const fn_call& fn)
{
    sprite_instance* mc = this_sprite(fn);
    int depth = 0;
    if (!mc || fn.nargs() < 6 || !depth_arg(fn.arg(1), &depth))
        return;
    double v[4];
    for (int i = 0; i < 4; ++i)
    {
        v[i] = fn.arg(2 + i).to_number();
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1e7)
            v[i] = 0;
    }
    rect bounds;
    bounds.m_x_min = static_cast<float>(v[0] * kTwipsPerPixel);
    bounds.m_y_min = static_cast<float>(v[1] * kTwipsPerPixel);
    bounds.m_x_max = static_cast<float>((v[0] + std::fabs(v[2])) * kTwipsPerPixel);
    bounds.m_y_max = static_cast<float>((v[1] + std::fabs(v[3])) * kTwipsPerPixel);
    if (edit_text_character* made = mc->create_text_field(fn.arg(0).to_string(), depth, bounds))
        fn.result(as_value(static_cast<as_object*>(made)));
}

void mc_duplicate(const fn_call& fn)
{
    sprite_instance* mc = this_sprite(fn);
    int depth = 0;
    if (!mc || fn.nargs() < 2 || !depth_arg(fn.arg(1), &depth))
        return;
    if (sprite_instance* made = mc->duplicate(fn.arg(0).to_string(), depth, fn.arg(2).to_object()))
        fn.result(as_value(static_cast<as_object*>(made)));
}

void mc_remove(const fn_call& fn)
{
    if (sprite_instance* mc = this_sprite(fn))
        mc->remove_clip();
}

void mc_get_depth(const fn_call& fn)
{
    if (character* ch = this_character(fn))
        fn.result(as_value(ch->get_as_depth()));
}

void mc_get_next_highest_depth(const fn_call& fn)
{
    if (sprite_instance* mc = this_sprite(fn))
        fn.result(as_value(mc->get_next_highest_depth()));
}

void mc_get_instance_at_depth(const fn_call& fn)
{
    sprite_instance* mc = this_sprite(fn);
    int depth = 0;
    if (mc && depth_arg(fn.arg(0), &depth))
        if (character* ch = mc->get_instance_at_depth(depth))
            fn.result(as_value(static_cast<as_object*>(ch)));
}

void mc_swap_depths(const fn_call& fn)
{
    character* ch = this_character(fn);
    sprite_instance* parent = ch && ch->get_parent() ? ch->get_parent()->to_sprite() : nullptr;
    if (!parent)
        return;
    int depth = 0;
    if (character* other = fn.arg(0).to_character())
    {
        if (other->get_parent() == parent)
            parent->swap_child_depths(ch, other->get_as_depth());
    }
    else if (depth_arg(fn.arg(0), &depth))
        parent->swap_child_depths(ch, depth);
}

// The clip's bounds in the coordinates of another clip (world when null),
// twips; edges leaves out the width of lines.
rect bounds_in(character* ch, character* space, bool edges = false)
{
    const rect local = edges ? ch->get_edge_bound() : ch->get_bound();
    matrix to = ch->get_world_matrix();
    if (space)
        to = concatenate(invert(space->get_world_matrix()), to);
    return transform_rect(to, local);
}

bool is_empty(const rect& r)
{
    return r.m_x_min == r.m_x_max && r.m_y_min == r.m_y_max;
}

void bounds(const fn_call& fn, bool edges)
{
    character* ch = this_character(fn);
    as_global* g = get_current_global();
    if (!ch || !g)
        return;
    character* space = fn.nargs() > 0 ? clip_arg(ch, fn.arg(0)) : ch;
    smart_ptr<as_object> out = new as_object(g->get_object_proto());
    const rect local = edges ? ch->get_edge_bound() : ch->get_bound();
    if (is_empty(local))
    {
        out->set_member("xMin", as_value(kEmptyBound));
        out->set_member("xMax", as_value(kEmptyBound));
        out->set_member("yMin", as_value(kEmptyBound));
        out->set_member("yMax", as_value(kEmptyBound));
    }
    else
    {
        const rect b = bounds_in(ch, space, edges);
        out->set_member("xMin", as_value(static_cast<double>(b.m_x_min / kTwipsPerPixel)));
        out->set_member("xMax", as_value(static_cast<double>(b.m_x_max / kTwipsPerPixel)));
        out->set_member("yMin", as_value(static_cast<double>(b.m_y_min / kTwipsPerPixel)));
        out->set_member("yMax", as_value(static_cast<double>(b.m_y_max / kTwipsPerPixel)));
    }
    fn.result(as_value(out.get_ptr()));
}

void mc_get_bounds(const fn_call& fn)
{
    bounds(fn, false);
}

void mc_get_rect(const fn_call& fn)
{
    bounds(fn, true);
}

void mc_hit_test(const fn_call& fn)
{
    character* ch = this_character(fn);
    if (!ch)
        return;
    if (fn.nargs() >= 2)
    {
        // hitTest(x, y, shapeFlag): a stage point in pixels.
        const float x = static_cast<float>(fn.arg(0).to_number() * kTwipsPerPixel);
        const float y = static_cast<float>(fn.arg(1).to_number() * kTwipsPerPixel);
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            fn.result(as_value(false));
            return;
        }
        if (fn.arg(2).to_bool())
        {
            float lx, ly;
            transform_point(invert(ch->get_world_matrix()), x, y, &lx, &ly);
            fn.result(as_value(ch->hit_test_local(lx, ly)));
            return;
        }
        const rect b = bounds_in(ch, nullptr);
        fn.result(as_value(!is_empty(ch->get_bound()) && x >= b.m_x_min && x <= b.m_x_max && y >= b.m_y_min &&
                           y <= b.m_y_max));
        return;
    }
    character* other = clip_arg(ch, fn.arg(0));
    if (!other || is_empty(ch->get_bound()) || is_empty(other->get_bound()))
    {
        fn.result(as_value(false));
        return;
    }
    const rect a = bounds_in(ch, nullptr), b = bounds_in(other, nullptr);
    fn.result(as_value(a.m_x_min <= b.m_x_max && b.m_x_min <= a.m_x_max && a.m_y_min <= b.m_y_max &&
                       b.m_y_min <= a.m_y_max));
}

// Converts point.x / point.y (pixels) in place.
void convert_point(const fn_call& fn, bool to_global)
{
    character* ch = this_character(fn);
    as_object* point = fn.arg(0).to_object();
    if (!ch || !point)
        return;
    as_value vx, vy;
    point->get_member("x", &vx);
    point->get_member("y", &vy);
    const double px = vx.to_number(), py = vy.to_number();
    if (!std::isfinite(px) || !std::isfinite(py))
        return;
    const matrix world = ch->get_world_matrix();
    float x, y;
    transform_point(to_global ? world : invert(world), static_cast<float>(px * kTwipsPerPixel),
                    static_cast<float>(py * kTwipsPerPixel), &x, &y);
    point->set_member("x", as_value(static_cast<double>(x / kTwipsPerPixel)));
    point->set_member("y", as_value(static_cast<double>(y / kTwipsPerPixel)));
}

void mc_local_to_global(const fn_call& fn)
{
    convert_point(fn, true);
}

void mc_global_to_local(const fn_call& fn)
{
    convert_point(fn, false);
}

void mc_start_drag(const fn_call& fn)
{
    character* ch = this_character(fn);
    if (!ch || !ch->get_root())
        return;
    drag_state drag;
    drag.m_lock_center = fn.arg(0).to_bool();
    if (fn.nargs() >= 5)
    {
        drag.m_constrained = true;
        drag.m_x0 = fn.arg(1).to_number();
        drag.m_y0 = fn.arg(2).to_number();
        drag.m_x1 = fn.arg(3).to_number();
        drag.m_y1 = fn.arg(4).to_number();
    }
    ch->get_root()->start_drag(ch, drag);
}

void mc_stop_drag(const fn_call& fn)
{
    character* ch = this_character(fn);
    if (ch && ch->get_root())
        ch->get_root()->stop_drag();
}

void mc_get_url(const fn_call& fn)
{
    character* ch = this_character(fn);
    const tu_string url = fn.arg(0).to_string();
    if (url.compare(0, sizeof(kFsCommandPrefix) - 1, kFsCommandPrefix) != 0)
    {
        log_msg("GetURL '%s' ignored\n", url.c_str());
        return;
    }
    smart_ptr<character> hold(ch);
    call_fscommand(ch, url.c_str() + sizeof(kFsCommandPrefix) - 1, fn.arg(1).to_string().c_str());
}

void mc_bytes(const fn_call& fn)
{
    character* ch = this_character(fn);
    root* r = ch ? ch->get_root() : nullptr;
    fn.result(as_value(r && r->get_movie_definition()
                           ? static_cast<double>(r->get_movie_definition()->get_file_length())
                           : 0.0));
}

void mc_nothing(const fn_call&) {}
} // namespace

void init_movieclip_class(as_global& g)
{
    g.add_class("MovieClip", mc_nothing, nullptr, PROTO_MOVIECLIP);
    as_object* proto = g.get_builtin_proto(PROTO_MOVIECLIP);
    struct entry
    {
        const char* name;
        native_function_ptr f;
    };
    const entry methods[] = {
        {"play", mc_play},
        {"stop", mc_stop},
        {"gotoAndPlay", mc_goto_and_play},
        {"gotoAndStop", mc_goto_and_stop},
        {"nextFrame", mc_next_frame},
        {"prevFrame", mc_prev_frame},
        {"attachMovie", mc_attach_movie},
        {"createEmptyMovieClip", mc_create_empty_movie_clip},
        {"createTextField", mc_create_text_field},
        {"duplicateMovieClip", mc_duplicate},
        {"removeMovieClip", mc_remove},
        {"getDepth", mc_get_depth},
        {"getNextHighestDepth", mc_get_next_highest_depth},
        {"getInstanceAtDepth", mc_get_instance_at_depth},
        {"swapDepths", mc_swap_depths},
        {"getBounds", mc_get_bounds},
        {"getRect", mc_get_rect},
        {"hitTest", mc_hit_test},
        {"localToGlobal", mc_local_to_global},
        {"globalToLocal", mc_global_to_local},
        {"startDrag", mc_start_drag},
        {"stopDrag", mc_stop_drag},
        {"getURL", mc_get_url},
        {"getBytesLoaded", mc_bytes},
        {"getBytesTotal", mc_bytes},
    };
    for (const entry& e : methods)
        g.add_function(proto, e.name, e.f);
    init_movieclip_drawing(g, proto);
}

} // namespace gameswf
