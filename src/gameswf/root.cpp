#include "gameswf/root.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/execute_tag.h"
#include "gameswf/geometry.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"
#include "gameswf/render_handler.h"

#include <cmath>

namespace gameswf
{

namespace
{
constexpr float kDefaultFrameRate = 12.f;    // for a movie whose header gives none
constexpr size_t kMaxQueuedActions = 100000; // runaway scripts queueing frames stop here
} // namespace

root::root(movie_definition* movie) : m_movie(movie)
{
    if (!movie)
        return;
    m_bounds = movie->get_frame_size();
    m_viewport_width = static_cast<int>(movie->get_width_pixels());
    m_viewport_height = static_cast<int>(movie->get_height_pixels());
    m_root_movie = new sprite_instance(movie, movie, this, nullptr, 0);
}

root::~root()
{
    m_actions.clear();
    m_buffered_text.clear();
}

void root::advance(float seconds, bool advance_time)
{
    if (!m_root_movie)
        return;
    smart_ptr<root> hold(this);
    if (!m_started)
    {
        m_started = true;
        m_root_movie->construct();
        do_actions();
    }
    if (!advance_time || !(seconds > 0.f) || !std::isfinite(seconds))
        return;
    float rate = m_movie->get_frame_rate();
    if (!(rate > 0.f))
        rate = kDefaultFrameRate;
    const double frame_time = 1.0 / rate;
    m_time += seconds;
    int steps = 0;
    while (m_time >= frame_time)
    {
        m_time -= frame_time;
        if (++steps > kMaxFrameStepsPerAdvance)
        {
            m_time = 0.0;
            break;
        }
        ++m_tick;
        m_root_movie->advance();
        do_actions();
    }
}

void root::queue_actions(sprite_instance* target, const do_action_tag* tag)
{
    if (!target || !tag)
        return;
    if (m_actions.size() >= kMaxQueuedActions)
    {
        log_msg("error: too many frame actions queued, dropped\n");
        return;
    }
    m_actions.push_back({smart_ptr<sprite_instance>(target), smart_ptr<const do_action_tag>(tag)});
}

void root::do_actions()
{
    if (m_running_actions)
        return; // the running loop picks up what is queued meanwhile
    smart_ptr<root> hold(this);
    m_running_actions = true;
    for (size_t i = 0; i < m_actions.size(); ++i)
    {
        queued_action action = m_actions[i];
        sprite_instance* target = action.m_target.get_ptr();
        // A clip taken off the stage before its turn runs nothing.
        if (target != m_root_movie.get_ptr() && !target->get_parent())
            continue;
        const auto& code = action.m_tag->m_buffer;
        action_interpreter::execute(target, code.data(), code.size());
    }
    m_actions.clear();
    m_running_actions = false;
}

void root::set_display_viewport(int x, int y, int width, int height)
{
    m_viewport_x = x;
    m_viewport_y = y;
    m_viewport_width = width;
    m_viewport_height = height;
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
    array<smart_ptr<edit_text_character>> fields;
    fields.swap(m_buffered_text);
    if (!handler)
        return;
    m_flushing_text = true;
    for (auto& field : fields)
        field->draw_text(*handler);
    m_flushing_text = false;
}

void root::notify_mouse_state(int x, int y, int buttons)
{
    m_mouse_x = x;
    m_mouse_y = y;
    m_mouse_buttons = buttons;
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
