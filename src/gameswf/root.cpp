/*
 * Runs one movie: it steps the clips, runs the scripts they queue, turns mouse and key input into
 * events and draws the result. Time enters through advance, which performs waiting loads,
 * constructs the root clip on the first call and then takes the frame steps that are due. Scripts
 * to run later go onto one queue, which do_actions works off in order after a step or an event.
 * Methods that run scripts hold a reference to the root meanwhile, in case a script drops the last
 * other one.
 */
#include "gameswf/root.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/button_character_instance.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/execute_tag.h"
#include "gameswf/gc.h"
#include "gameswf/geometry.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"
#include "gameswf/render_handler.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gameswf
{

namespace
{
constexpr float kDefaultFrameRate = 12.f; // for a movie whose header gives none
} // namespace

root::root(movie_definition* movie) : m_movie(movie)
{
    // Without a movie there is neither a global object nor a root clip, which is why the entry
    // points test m_root_movie first.
    if (!movie)
        return;
    m_bounds = movie->get_frame_size();
    m_viewport_width = static_cast<int>(movie->get_width_pixels());
    m_viewport_height = static_cast<int>(movie->get_height_pixels());
    m_global = new as_global(this, movie->get_version());
    m_root_movie = new sprite_instance(movie, movie, this, nullptr, 0);
    m_root_movie->set_proto(m_global->get_builtin_proto(PROTO_MOVIECLIP));
}

root::~root()
{
    m_actions.clear();
    m_loads.clear();
    m_levels.clear();
    m_buffered_text.clear();
    m_root_movie = nullptr;
    // The global was given a pointer to this root and may still be referenced elsewhere, so it has
    // to forget the root before the root is gone.
    if (m_global)
        m_global->detach_root();
    m_global = nullptr;
    // What the movie's scripts linked in cycles goes with it.
    collect_garbage();
}

void root::advance(float seconds, bool advance_time)
{
    if (!m_root_movie)
        return;
    // The caller must already own a reference. On a root with a count of 0, this one would be the
    // last and delete the root on return.
    smart_ptr<root> hold(this);
    // Loads asked for before this call (never those of the scripts it runs).
    process_loads();
    if (!m_started)
    {
        // Set before construct, so that a nested advance from a script does not construct the root
        // clip twice. The start happens even when the call advances no time.
        m_started = true;
        m_root_movie->construct();
        do_actions();
    }
    // Written as !(seconds > 0) so that NaN is turned away too; a NaN or infinity added to m_time
    // would stay there for good.
    if (!advance_time || !(seconds > 0.f) || !std::isfinite(seconds))
        return;
    m_global->advance_time(static_cast<double>(seconds) * 1000.0);
    float rate = m_movie->get_frame_rate();
    if (!(rate > 0.f))
        rate = kDefaultFrameRate;
    const double frame_time = 1.0 / rate;
    m_time += seconds;
    int steps = 0;
    // Time that does not fill a frame is carried over. At 12 frames a second a frame lasts about
    // 0.083 s, so a call with 0.2 s takes two steps and leaves about 0.033 s for the next call.
    while (m_time >= frame_time)
    {
        m_time -= frame_time;
        // After a long stall the steps up to the limit run and the remaining backlog is thrown
        // away, so the movie does not spend call after call catching up.
        if (++steps > kMaxFrameStepsPerAdvance)
        {
            m_time = 0.0;
            break;
        }
        ++m_tick;
        step_clips();
        do_actions();
    }
    // Timers run once per call, after the frame steps however many there were; the second
    // do_actions runs what they queued.
    m_global->run_timers();
    do_actions();
    if (get_objects_created_since_collection() > kCollectAfterObjects)
        collect_garbage();
}

void root::add_to_frame_order(sprite_instance* clip)
{
    if (clip)
        m_frame_order.emplace_back(clip);
}

tu_string root::next_instance_name()
{
    char name[32];
    std::snprintf(name, sizeof(name), "instance%d", ++m_instance_count);
    return name;
}

void root::request_load(const load_request& request)
{
    if (m_loads.size() >= kMaxPendingLoads)
    {
        log_msg("error: too many loads waiting, '%s' refused\n", request.m_url.c_str());
        return;
    }
    m_loads.push_back(request);
}

void root::process_loads()
{
    if (m_loads.empty())
        return;
    smart_ptr<root> hold(this);
    array<load_request> loads;
    // Taking the list first means that a load requested while these run lands in the emptied
    // m_loads and waits for the next call, and that the loop's array cannot change under it.
    loads.swap(m_loads);
    vm_scope scope(m_global.get_ptr(), m_global->get_version());
    for (const load_request& request : loads)
    {
        run_load(*this, request);
        // What one load queued runs before the next load starts.
        do_actions();
    }
}

sprite_instance* root::get_level(int level) const
{
    if (level == 0)
        return m_root_movie.get_ptr();
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : it->second.get_ptr();
}

sprite_instance* root::make_level(int level, movie_definition* movie)
{
    if (level <= 0 || level > kMaxLevel || !movie)
        return nullptr;
    remove_level(level);
    smart_ptr<sprite_instance> clip = new sprite_instance(movie, movie, this, nullptr, level);
    clip->set_proto(m_global->get_builtin_proto(PROTO_MOVIECLIP));
    // Entered in the map before construct, so scripts run from there can find the clip by its
    // level, and do_actions, which treats a parentless clip without a level as gone, accepts it.
    m_levels[level] = clip;
    clip->construct();
    return clip.get_ptr();
}

void root::remove_level(int level)
{
    auto it = m_levels.find(level);
    if (it == m_levels.end())
        return;
    // Keeps the clip alive after the map lets go of it. By the time on_removed runs, get_level no
    // longer finds the clip.
    smart_ptr<sprite_instance> gone = it->second;
    m_levels.erase(it);
    gone->set_removed();
    gone->on_removed();
}

int root::get_level_of(const character* clip) const
{
    if (!clip)
        return -1;
    if (clip == m_root_movie.get_ptr())
        return 0;
    for (const auto& [level, c] : m_levels)
        if (c.get_ptr() == clip)
            return level;
    return -1;
}

void root::step_clips()
{
    // The clips of the step, newest first; clips gone from the stage leave
    // the order for good (nothing puts a clip back).
    character_snapshot clips(m_snapshots);
    // Packs the surviving clips to the front in their old order. With A, B, C in the list and B
    // off the stage, the list becomes A, C, and the snapshot then takes C before A.
    size_t kept = 0;
    for (size_t i = 0; i < m_frame_order.size(); ++i)
    {
        sprite_instance* s = m_frame_order[i].get_ptr();
        if (!s || !s->is_on_stage())
            continue;
        m_frame_order[kept++] = m_frame_order[i];
    }
    m_frame_order.resize(kept);
    for (size_t i = kept; i-- > 0;)
        clips.add(m_frame_order[i].get_ptr());
    // The loop walks the snapshot because advance may add clips to m_frame_order; those wait for
    // the next step. The stage test is repeated since a clip stepped earlier may have removed this
    // one.
    for (size_t i = 0; i < clips.size(); ++i)
    {
        sprite_instance* clip = clips[i]->to_sprite();
        if (clip->is_on_stage())
            clip->advance();
    }
}

bool root::push_action(queued_action&& action)
{
    // The queue functions ignore the answer, so an action beyond the limit is logged and lost.
    if (m_actions.size() >= kMaxQueuedActions)
    {
        log_msg("error: too many frame actions queued, dropped\n");
        return false;
    }
    m_actions.push_back(std::move(action));
    return true;
}

void root::queue_actions(sprite_instance* target, const do_action_tag* tag)
{
    if (!target || !tag || !tag->m_code)
        return;
    queue_code(target, tag->m_code.get_ptr(), 0, tag->m_code->m_code.size(), false);
}

void root::queue_code(sprite_instance* target, action_buffer* code, size_t start, size_t length,
                      bool even_if_removed)
{
    if (!target || !code)
        return;
    queued_action a;
    a.m_target = target;
    a.m_code = code;
    a.m_start = start;
    a.m_length = length;
    a.m_even_if_removed = even_if_removed;
    push_action(std::move(a));
}

void root::queue_method(character* target, const char* method, bool even_if_removed)
{
    if (!target || !method)
        return;
    queued_action a;
    a.m_target = target;
    a.m_method = method;
    a.m_even_if_removed = even_if_removed;
    push_action(std::move(a));
}

void root::queue_function(character* target, as_function* function)
{
    if (!target || !function)
        return;
    queued_action a;
    a.m_target = target;
    a.m_function = function;
    push_action(std::move(a));
}

void root::queue_broadcast(character* target, as_object* source, const char* method,
                           const array<as_value>& args)
{
    if (!target || !source || !method)
        return;
    queued_action a;
    a.m_target = target;
    a.m_source = source;
    a.m_method = method;
    a.m_args = args;
    push_action(std::move(a));
}

// Runs the queue from front to back. The size is read again on each turn, so actions queued by a
// running script join the same pass. Entries stay in the list until the end, which means that
// finished ones still count towards the limit in push_action; a script that keeps queuing itself
// therefore stops there instead of looping forever.
void root::do_actions()
{
    if (m_running_actions)
        return; // the running loop picks up what is queued meanwhile
    smart_ptr<root> hold(this);
    m_running_actions = true;
    for (size_t i = 0; i < m_actions.size(); ++i)
    {
        // A copy, since a script may queue more actions and make the array move its storage. The
        // copy also holds the references the action needs while it runs.
        queued_action action = m_actions[i];
        character* target = action.m_target.get_ptr();
        // A clip taken off the stage before its turn runs nothing.
        const bool gone = target->is_removed() || (!target->get_parent() && get_level_of(target) < 0);
        if (gone && !action.m_even_if_removed)
            continue;
        // A removed clip is itself again while its unload handlers run.
        struct unloading
        {
            character* m_clip;
            // Remembers the clip only if it is removed; for a clip still on stage both ends do
            // nothing. The destructor ends the unloading state when this turn of the loop ends,
            // before the action's copy releases the clip.
            explicit unloading(character* c) : m_clip(c->is_removed() ? c : nullptr)
            {
                if (m_clip)
                    m_clip->set_unloading(true);
            }
            ~unloading()
            {
                if (m_clip)
                    m_clip->set_unloading(false);
            }
        } revive(target);
        // The order of these tests matters: a broadcast carries both a source and a method name,
        // so the source has to be tested before the method or it would run as a plain method call
        // on the target.
        if (action.m_code)
        {
            if (sprite_instance* sprite = target->to_sprite())
                action_interpreter::execute(sprite, action.m_code.get_ptr(), action.m_start, action.m_length);
        }
        else if (action.m_source)
            m_global->broadcast(action.m_source.get_ptr(), action.m_method, action.m_args.data(),
                                static_cast<int>(action.m_args.size()));
        else if (action.m_method)
        {
            as_value f;
            // The method is looked up when its turn comes, not when it was queued, so a handler
            // replaced in between runs in its new form and one that is missing is skipped.
            if (target->get_member(action.m_method, &f) && f.to_function())
                action_interpreter::call_function(f.to_function(), target, nullptr, 0);
        }
        else if (action.m_function)
            action_interpreter::call_function(action.m_function.get_ptr(), target, nullptr, 0);
    }
    m_actions.clear();
    m_running_actions = false;
}

void root::run_init_actions(const do_init_action_tag& tag, sprite_instance* timeline)
{
    if (!tag.m_code || !timeline)
        return;
    const auto* movie = static_cast<const movie_definition*>(timeline->get_definition());
    const std::pair<const movie_definition*, int> key(movie, tag.m_sprite_id);
    if (std::find(m_init_done.begin(), m_init_done.end(), key) != m_init_done.end())
        return;
    // Marked before the code runs, so a nested request for the same sprite finds it done. The key
    // includes the movie because two movies may use the same sprite id. Unlike frame actions, this
    // code runs at once and is not queued.
    m_init_done.push_back(key);
    action_interpreter::execute(timeline, tag.m_code.get_ptr(), 0, tag.m_code->m_code.size());
}

void root::set_display_viewport(int x, int y, int width, int height)
{
    // Compared before the new values are stored. Moving the viewport without changing its size
    // sends no onResize.
    const bool resized = width != m_viewport_width || height != m_viewport_height;
    m_viewport_x = x;
    m_viewport_y = y;
    m_viewport_width = width;
    m_viewport_height = height;
    // Under "noScale" the stage is the display: its listeners hear the new size.
    if (!resized || !m_global || m_global->get_scale_mode() != "noScale")
        return;
    smart_ptr<root> hold(this);
    vm_scope scope(m_global.get_ptr(), m_global->get_version());
    as_value stage;
    if (m_global->get_member("Stage", &stage))
        m_global->broadcast(stage.to_object(), "onResize");
    do_actions();
}

void root::set_display_bounds(float x0, float y0, float x1, float y1)
{
    m_bounds.m_x_min = x0;
    m_bounds.m_y_min = y0;
    m_bounds.m_x_max = x1;
    m_bounds.m_y_max = y1;
}

void root::set_player(player* p)
{
    m_player = p;
    // If there is no player or it has no context, the glyph source taken earlier stays in place.
    if (player_context* context = get_player_context())
        m_glyph_source = context->get_glyph_source();
}

player* root::get_player() const
{
    return m_player.get_ptr();
}

player_context* root::get_player_context() const
{
    player* p = m_player.get_ptr();
    return p ? p->get_context() : nullptr;
}

void root::attach_display_callback(const char* variable, display_callback callback, void* user)
{
    if (m_root_movie)
        m_root_movie->attach_display_callback(variable, callback, user);
}

void root::begin_display()
{
    render_handler* handler = get_render_handler();
    if (!handler || !m_movie)
        return;
    handler->set_context(get_player_context());
    rgba background = m_movie->get_background_color();
    // A movie that sets no background colour hands the back end an alpha of 0.
    if (!m_movie->has_background_color())
        background.m_a = 0;
    handler->begin_display(background, m_viewport_x, m_viewport_y, m_viewport_width, m_viewport_height,
                           m_bounds.m_x_min, m_bounds.m_x_max, m_bounds.m_y_min, m_bounds.m_y_max);
}

void root::end_display()
{
    render_handler* handler = get_render_handler();
    if (!handler || !m_movie)
        return;
    // Text still waiting has to be drawn while the back end's frame is open; it lands on top of
    // the clips drawn before it.
    flush_buffered_text();
    handler->end_display();
}

void root::display()
{
    render_handler* handler = get_render_handler();
    if (!handler || !m_root_movie)
        return;
    smart_ptr<root> hold(this);
    begin_display();
    display_context context;
    context.m_handler = handler;
    m_root_movie->display(context);
    // Levels are drawn from a copy that holds references, so that a display callback which adds or
    // removes a level cannot upset the loop.
    array<smart_ptr<sprite_instance>> levels;
    for (const auto& entry : m_levels)
        levels.push_back(entry.second);
    for (auto& level : levels)
        level->display(context);
    end_display();
}

void root::buffer_text(edit_text_character* field)
{
    if (field)
        m_buffered_text.emplace_back(field);
}

void root::flush_buffered_text()
{
    render_handler* handler = get_render_handler();
    // Fields buffered while these draw wait for the next flush; the two
    // lists trade places each time and keep their storage.
    array<smart_ptr<edit_text_character>>& fields = m_drawing_text;
    fields.swap(m_buffered_text);
    if (handler)
    {
        m_flushing_text = true;
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i]->draw_text(*handler);
        m_flushing_text = false;
    }
    // Without a back end the fields are dropped undrawn, so they do not pile up.
    fields.clear();
}

void root::notify_mouse_state(int x, int y, int buttons)
{
    m_mouse_x = x;
    m_mouse_y = y;
    m_mouse_buttons = buttons;
    // Before the first advance the state is just stored; the root clip is not constructed yet.
    if (m_started && m_root_movie)
        process_mouse();
}

void root::process_mouse()
{
    smart_ptr<root> hold(this);
    const bool moved = m_mouse_x != m_handled_x || m_mouse_y != m_handled_y;
    const bool down = (m_mouse_buttons & 1) != 0;
    const bool was_down = (m_handled_buttons & 1) != 0;
    // Noted as handled before any script runs. If a script leads back into this method, the same
    // move or click is not reported a second time.
    m_handled_x = m_mouse_x;
    m_handled_y = m_mouse_y;
    m_handled_buttons = m_mouse_buttons;
    update_drag();

    // Every clip and Mouse listener hears the mouse.
    vm_scope scope(m_global.get_ptr(), m_global->get_version());
    as_value mouse;
    as_object* mouse_object = m_global->get_member("Mouse", &mouse) ? mouse.to_object() : nullptr;
    const auto broadcast = [&](uint32_t event, const char* method)
    {
        // Clips hear the event first and their queued handlers run before the Mouse listeners are
        // called.
        m_root_movie->broadcast_event(event);
        do_actions();
        m_global->broadcast(mouse_object, method);
    };
    if (moved)
        broadcast(EVENT_MOUSE_MOVE, "onMouseMove");
    if (down && !was_down)
        broadcast(EVENT_MOUSE_DOWN, "onMouseDown");
    if (!down && was_down)
        broadcast(EVENT_MOUSE_UP, "onMouseUp");
    // Turning mouse handling off stops the button transitions below; the broadcasts above have
    // already gone out.
    if (!m_mouse_handling)
        return;

    // The button transitions of the topmost button under the pointer.
    smart_ptr<character> hit =
        get_topmost_mouse_entity(nullptr, m_mouse_x * kTwipsPerPixel, m_mouse_y * kTwipsPerPixel);
    smart_ptr<character> over = m_mouse_over.get_ptr();
    smart_ptr<character> pressed = m_mouse_pressed.get_ptr();
    // From press to release the pressed button captures the mouse. Press on A, move to B and
    // release: A gets EVENT_DRAG_OUT and then EVENT_RELEASE_OUTSIDE, and B gets its
    // EVENT_ROLL_OVER just after the release.
    if (pressed)
    {
        const bool inside = hit == pressed.get_ptr();
        if (!down)
        {
            pressed->on_button_event(inside ? EVENT_RELEASE : EVENT_RELEASE_OUTSIDE);
            m_mouse_pressed = nullptr;
            m_mouse_over = inside ? pressed.get_ptr() : nullptr;
            if (!inside && hit)
            {
                hit->on_button_event(EVENT_ROLL_OVER);
                m_mouse_over = hit.get_ptr();
            }
        }
        else if (inside != m_pressed_inside)
        {
            pressed->on_button_event(inside ? EVENT_DRAG_OVER : EVENT_DRAG_OUT);
            m_pressed_inside = inside;
        }
    }
    else
    {
        if (hit != over.get_ptr())
        {
            if (over)
                over->on_button_event(EVENT_ROLL_OUT);
            if (hit)
                hit->on_button_event(EVENT_ROLL_OVER);
            m_mouse_over = hit.get_ptr();
        }
        // A press needs the moment the button goes down. If it went down over empty stage and the
        // pointer then moves onto a button, that button gets a roll over but no press.
        if (hit && down && !was_down)
        {
            hit->on_button_event(EVENT_PRESS);
            m_mouse_pressed = hit.get_ptr();
            m_pressed_inside = true;
        }
    }
    do_actions();
}

void root::notify_key_event(int key_code, int ascii, bool down)
{
    if (!m_root_movie || !m_started)
        return;
    smart_ptr<root> hold(this);
    // The key state changes first, so handlers asking for it during the broadcasts see the new
    // one.
    m_global->set_key_state(key_code, ascii, down);
    vm_scope scope(m_global.get_ptr(), m_global->get_version());
    m_root_movie->broadcast_event(down ? EVENT_KEY_DOWN : EVENT_KEY_UP);
    do_actions();
    as_value key;
    if (m_global->get_member("Key", &key))
        m_global->broadcast(key.to_object(), down ? "onKeyDown" : "onKeyUp");
    if (down)
    {
        // Buttons react to a key going down, not up; a code of 0 means the key has none for them.
        const int code = button_key_code(key_code, ascii);
        if (code)
            m_root_movie->broadcast_event(EVENT_KEY_PRESS, code);
    }
    do_actions();
}

void root::start_drag(character* clip, const drag_state& drag)
{
    m_drag_clip = clip;
    m_drag = drag;
    // With zero offsets, as under m_lock_center, the clip's origin goes to the pointer itself.
    m_drag_dx = m_drag_dy = 0.f;
    if (clip && !drag.m_lock_center)
    {
        // Keep where the clip sits against the pointer.
        float px = m_mouse_x * kTwipsPerPixel, py = m_mouse_y * kTwipsPerPixel;
        if (character* parent = clip->get_parent())
            transform_point(invert(parent->get_world_matrix()), px, py, &px, &py);
        // The offset is in the parent's coordinates. With an unscaled parent at the origin, a clip
        // at x 1500 and the pointer at 2000 twips give -500; when the pointer moves to 2200,
        // update_drag puts the clip at 1700.
        m_drag_dx = clip->get_matrix().m_[0][2] - px;
        m_drag_dy = clip->get_matrix().m_[1][2] - py;
    }
    update_drag();
}

void root::stop_drag()
{
    m_drag_clip = nullptr;
}

void root::update_drag()
{
    character* clip = m_drag_clip.get_ptr();
    if (!clip)
        return;
    float x = m_mouse_x * kTwipsPerPixel, y = m_mouse_y * kTwipsPerPixel;
    if (character* parent = clip->get_parent())
        transform_point(invert(parent->get_world_matrix()), x, y, &x, &y);
    x += m_drag_dx;
    y += m_drag_dy;
    if (m_drag.m_constrained)
    {
        // The limits may come in either order: 50 and 10 pixels give a range from 200 to 1000
        // twips, at 20 twips to the pixel. An axis whose limits are not both finite is left
        // unconstrained.
        const float x0 = static_cast<float>(std::fmin(m_drag.m_x0, m_drag.m_x1) * kTwipsPerPixel);
        const float x1 = static_cast<float>(std::fmax(m_drag.m_x0, m_drag.m_x1) * kTwipsPerPixel);
        const float y0 = static_cast<float>(std::fmin(m_drag.m_y0, m_drag.m_y1) * kTwipsPerPixel);
        const float y1 = static_cast<float>(std::fmax(m_drag.m_y0, m_drag.m_y1) * kTwipsPerPixel);
        if (std::isfinite(x0) && std::isfinite(x1))
            x = std::fmin(std::fmax(x, x0), x1);
        if (std::isfinite(y0) && std::isfinite(y1))
            y = std::fmin(std::fmax(y, y0), y1);
    }
    // Just the translation is replaced, so the clip keeps its scale and rotation.
    matrix m = clip->get_matrix();
    m.m_[0][2] = x;
    m.m_[1][2] = y;
    clip->set_matrix(m);
}

void root::get_mouse_state(int* x, int* y, int* buttons) const
{
    if (x)
        *x = m_mouse_x;
    if (y)
        *y = m_mouse_y;
    if (buttons)
        *buttons = m_mouse_buttons;
}

character* root::get_topmost_mouse_entity(character* under, float x, float y) const
{
    // Levels lie above the root movie, so they are asked first, from the highest down. When a clip
    // is given in under, the search stays within it.
    if (!under)
        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
            if (character* hit = it->second->get_topmost_mouse_entity(x, y))
                return hit;
    character* start = under ? under : m_root_movie.get_ptr();
    if (!start)
        return nullptr;
    // Into the coordinates of start's parent, where its own hit test begins.
    float px = x, py = y;
    if (character* parent = start->get_parent())
        transform_point(invert(parent->get_world_matrix()), x, y, &px, &py);
    return start->get_topmost_mouse_entity(px, py);
}

character* root::find_target(const char* path) const
{
    if (!path || !m_root_movie)
        return nullptr;
    return action_interpreter::resolve_target(m_root_movie.get_ptr(), path);
}

} // namespace gameswf

namespace gameswf
{

namespace
{
// The clip holding the last component of path, and that component.
character* split_variable_path(const root& r, const char* path, tu_string* member)
{
    const tu_string text = path;
    // Splits at the last dot or colon: "a.b.score" gives the clip "a.b" and the member "score",
    // while plain "score" belongs to the root clip.
    const size_t split = text.find_last_of(".:");
    if (split == tu_string::npos)
    {
        *member = text;
        return r.get_root_movie();
    }
    *member = text.substr(split + 1);
    return r.find_target(text.substr(0, split).c_str());
}
} // namespace

bool root::get_variable(const char* path, as_value* out) const
{
    if (!path || !m_root_movie)
        return false;
    tu_string member;
    character* holder = split_variable_path(*this, path, &member);
    // False both when the path leads to no clip and when the clip lacks the member.
    return holder && holder->get_member(member, out);
}

bool root::set_variable(const char* path, const as_value& value)
{
    if (!path || !m_root_movie)
        return false;
    tu_string member;
    character* holder = split_variable_path(*this, path, &member);
    return holder && holder->set_member(member, value);
}

} // namespace gameswf
