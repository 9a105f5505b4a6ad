#include "gameswf/sprite_instance.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/execute_tag.h"
#include "gameswf/filter_engine.h"
#include "gameswf/geometry.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/shape_character.h"

#include <cmath>
#include <map>

namespace gameswf
{

namespace
{
sprite_can_handle_mouse_event_callback s_mouse_hook = nullptr;

constexpr int kMaxNesting = 64; // clips below clips; a sprite placing itself stops here

const char* const kMouseHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                      "onRollOut", "onDragOver", "onDragOut"};
} // namespace

void register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback callback)
{
    s_mouse_hook = callback;
}

smart_ptr<character> create_character(character_def* def, movie_definition* movie, root* owner,
                                      character* parent, int depth)
{
    if (!def)
        return smart_ptr<character>();
    switch (def->get_kind())
    {
    case character_def::SPRITE:
    case character_def::MOVIE:
        return smart_ptr<character>(
            new sprite_instance(static_cast<sprite_definition*>(def), movie, owner, parent, depth));
    case character_def::SHAPE:
        return smart_ptr<character>(
            new shape_character(static_cast<shape_character_def*>(def), movie, owner, parent, depth));
    case character_def::EDIT_TEXT:
        return smart_ptr<character>(
            new edit_text_character(static_cast<edit_text_character_def*>(def), movie, owner, parent, depth));
    default:
        return smart_ptr<character>(new character(def, movie, owner, parent, depth));
    }
}

sprite_instance::sprite_instance(sprite_definition* def, movie_definition* movie, root* owner,
                                 character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_sprite(def)
{
    m_created_tick = owner ? owner->get_tick() : 0;
}

sprite_instance::~sprite_instance()
{
    m_display_list.clear();
}

bool sprite_instance::is_root_movie() const
{
    root* r = get_root();
    return r && r->get_root_movie() == this;
}

void sprite_instance::construct()
{
    if (m_current_frame >= 0)
        return;
    m_current_frame = 0;
    execute_frame(0, true);
}

character* sprite_instance::get_child(int index) const
{
    return index >= 0 && index < m_display_list.size() ? m_display_list.get(index) : nullptr;
}

character* sprite_instance::get_child_by_name(const tu_string& name) const
{
    for (int i = 0; i < m_display_list.size(); ++i)
        if (m_display_list.get(i)->get_name() == name)
            return m_display_list.get(i);
    return nullptr;
}

void sprite_instance::set_local(const tu_string& name, const as_value& value)
{
    m_members[name] = value;
}

bool sprite_instance::get_local(const tu_string& name, as_value* out) const
{
    auto it = m_members.find(name);
    if (it == m_members.end())
        return false;
    *out = it->second;
    return true;
}

void* sprite_instance::get_userdata()
{
    root* r = get_root();
    return r && is_root_movie() ? r->get_userdata() : nullptr;
}

void sprite_instance::set_userdata(void* user)
{
    root* r = get_root();
    if (r && is_root_movie())
        r->set_userdata(user);
}

void sprite_instance::attach_display_callback(const char* variable, display_callback callback, void* user)
{
    if (!variable)
        return;
    as_value v;
    if (!get_member(variable, &v))
        return;
    if (character* ch = v.to_character())
        ch->set_display_callback(callback, user);
}

shape_character_def* sprite_instance::get_canvas()
{
    character* canvas = m_canvas.get_ptr();
    if (!canvas || canvas->get_parent() != this)
    {
        root* r = get_root();
        if (!r || !r->get_player())
            return nullptr;
        const int count = m_display_list.size();
        const int depth = count ? m_display_list.get(count - 1)->get_depth() + 1 : 1;
        smart_ptr<shape_character_def> shape = new shape_character_def(0);
        smart_ptr<character> fresh = new shape_character(shape.get_ptr(), get_movie(), r, this, depth);
        m_display_list.add_display_object(fresh.get_ptr(), depth, false, nullptr, nullptr, nullptr, -1, -1);
        m_canvas = fresh.get_ptr();
        canvas = fresh.get_ptr();
    }
    character_def* def = canvas->get_definition();
    return def && def->get_kind() == character_def::SHAPE ? static_cast<shape_character_def*>(def) : nullptr;
}

smart_ptr<character> sprite_instance::create_child(int character_id, int depth, const tu_string* name)
{
    movie_definition* movie = get_movie();
    character_def* def = movie ? movie->get_character_def(character_id) : nullptr;
    if (!def)
    {
        log_msg("error: no character with id %d\n", character_id);
        return smart_ptr<character>();
    }
    int nesting = 0;
    for (const character* c = this; c; c = c->get_parent())
        if (++nesting > kMaxNesting)
        {
            log_msg("error: clips nested deeper than %d, character %d not placed\n", kMaxNesting,
                    character_id);
            return smart_ptr<character>();
        }
    smart_ptr<character> ch = create_character(def, movie, get_root(), this, depth);
    if (name)
        ch->set_name(*name);
    return ch;
}

void sprite_instance::execute_place(const place_object_tag& tag)
{
    const cxform* cx = tag.m_has_cxform ? &tag.m_cxform : nullptr;
    const matrix* m = tag.m_has_matrix ? &tag.m_matrix : nullptr;
    const effect* e = tag.m_has_effect ? &tag.m_effect : nullptr;
    if (tag.m_character_id < 0)
    {
        if (tag.m_move)
        {
            m_display_list.move_display_object(tag.m_depth, cx, m, e, tag.m_ratio, tag.m_clip_depth);
            character* ch = m_display_list.get_at_depth(tag.m_depth);
            if (ch && tag.m_has_name)
                ch->set_name(tag.m_name);
            if (ch && tag.m_has_visible)
                ch->set_visible(tag.m_visible);
        }
        return;
    }
    smart_ptr<character> ch =
        create_child(tag.m_character_id, tag.m_depth, tag.m_has_name ? &tag.m_name : nullptr);
    if (!ch)
        return;
    if (tag.m_has_visible)
        ch->set_visible(tag.m_visible);
    if (tag.m_move)
    {
        const bool had_name = tag.m_has_name;
        m_display_list.replace_display_object(ch.get_ptr(), tag.m_depth, cx, m, e, tag.m_ratio,
                                              tag.m_clip_depth);
        if (had_name)
            ch->set_name(tag.m_name);
    }
    else
        m_display_list.add_display_object(ch.get_ptr(), tag.m_depth, false, cx, m, e, tag.m_ratio,
                                          tag.m_clip_depth);
    if (sprite_instance* s = ch->to_sprite())
        s->construct();
}

void sprite_instance::queue_frame_actions(int frame)
{
    root* r = get_root();
    if (!r)
        return;
    for (const auto& tag : m_sprite->get_playlist(frame))
        if (tag->get_kind() == execute_tag::DO_ACTION)
            r->queue_actions(this, static_cast<const do_action_tag*>(tag.get_ptr()));
}

void sprite_instance::execute_frame(int frame, bool with_actions)
{
    // The sprite's own actions go first; its new children queue theirs as
    // they are built. All of them run after the display list is complete.
    if (with_actions)
        queue_frame_actions(frame);
    for (const auto& tag : m_sprite->get_playlist(frame))
    {
        switch (tag->get_kind())
        {
        case execute_tag::PLACE_OBJECT:
            execute_place(*static_cast<const place_object_tag*>(tag.get_ptr()));
            break;
        case execute_tag::REMOVE_OBJECT:
            m_display_list.remove_display_object(
                static_cast<const remove_object_tag*>(tag.get_ptr())->m_depth);
            break;
        default:
            break;
        }
    }
}

void sprite_instance::rebuild_to(int frame)
{
    // What the timeline holds at each depth after frames 0 .. frame.
    struct slot
    {
        int m_id = -1;
        const place_object_tag* m_tag = nullptr; // the last tag that placed the character
        const cxform* m_cxform = nullptr;
        const matrix* m_matrix = nullptr;
        const effect* m_effect = nullptr;
        int m_ratio = -1, m_clip_depth = -1;
        const tu_string* m_name = nullptr;
        int m_visible = -1; // -1 untouched
    };
    std::map<int, slot> slots;
    for (int f = 0; f <= frame; ++f)
        for (const auto& tag : m_sprite->get_playlist(f))
        {
            if (tag->get_kind() == execute_tag::REMOVE_OBJECT)
            {
                slots.erase(static_cast<const remove_object_tag*>(tag.get_ptr())->m_depth);
                continue;
            }
            if (tag->get_kind() != execute_tag::PLACE_OBJECT)
                continue;
            const auto& p = *static_cast<const place_object_tag*>(tag.get_ptr());
            auto it = slots.find(p.m_depth);
            if (p.m_character_id < 0 && (!p.m_move || it == slots.end()))
                continue;
            if (p.m_character_id >= 0 && (!p.m_move || it == slots.end()))
                it = slots.insert_or_assign(p.m_depth, slot()).first;
            slot& s = it->second;
            if (p.m_character_id >= 0)
            {
                s.m_id = p.m_character_id;
                s.m_tag = &p;
            }
            if (p.m_has_cxform)
                s.m_cxform = &p.m_cxform;
            if (p.m_has_matrix)
                s.m_matrix = &p.m_matrix;
            if (p.m_has_effect)
                s.m_effect = &p.m_effect;
            if (p.m_ratio >= 0)
                s.m_ratio = p.m_ratio;
            if (p.m_clip_depth >= 0)
                s.m_clip_depth = p.m_clip_depth;
            if (p.m_has_name)
                s.m_name = &p.m_name;
            if (p.m_has_visible)
                s.m_visible = p.m_visible ? 1 : 0;
        }

    // Instances that persist (same depth, same character) are kept as they are
    // apart from what the timeline gives; the others go.
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        character* ch = m_display_list.get(i);
        auto it = slots.find(ch->get_depth());
        if (it == slots.end() || it->second.m_id != ch->get_id())
            m_display_list.remove_display_object(ch->get_depth());
    }
    for (auto& [depth, s] : slots)
    {
        character* ch = m_display_list.get_at_depth(depth);
        if (ch)
        {
            if (!ch->has_own_cxform())
                ch->share_cxform(s.m_cxform);
            if (!ch->has_own_matrix())
                ch->share_matrix(s.m_matrix);
            if (!ch->has_own_effect())
                ch->share_effect(s.m_effect);
            if (s.m_ratio >= 0)
                ch->set_ratio(s.m_ratio);
            ch->set_clip_depth(s.m_clip_depth);
            continue;
        }
        smart_ptr<character> fresh = create_child(s.m_id, depth, s.m_name);
        if (!fresh)
            continue;
        if (s.m_visible >= 0)
            fresh->set_visible(s.m_visible == 1);
        m_display_list.add_display_object(fresh.get_ptr(), depth, false, s.m_cxform, s.m_matrix, s.m_effect,
                                          s.m_ratio, s.m_clip_depth);
        if (sprite_instance* sprite = fresh->to_sprite())
            sprite->construct();
    }
}

void sprite_instance::goto_frame(int frame)
{
    if (m_current_frame < 0)
        construct();
    const int count = get_frame_count();
    if (frame < 0)
        frame = 0;
    if (frame >= count)
        frame = count - 1;
    if (frame == m_current_frame)
        return;
    smart_ptr<sprite_instance> hold(this);
    if (frame > m_current_frame)
    {
        for (int f = m_current_frame + 1; f < frame; ++f)
            execute_frame(f, false);
        m_current_frame = frame;
        execute_frame(frame, true);
    }
    else
    {
        m_current_frame = frame;
        queue_frame_actions(frame);
        rebuild_to(frame);
    }
    if (root* r = get_root())
        r->do_actions();
}

bool sprite_instance::get_labeled_frame(const char* label, int* frame) const
{
    return label && m_sprite->get_labeled_frame(label, frame);
}

bool sprite_instance::goto_labeled_frame(const char* label)
{
    int frame = 0;
    if (!get_labeled_frame(label, &frame))
    {
        log_msg("error: no frame labelled '%s'\n", label ? label : "");
        return false;
    }
    goto_frame(frame);
    return true;
}

bool sprite_instance::goto_value(const as_value& target)
{
    if (target.is_string())
    {
        const tu_string label = target.to_string();
        int frame = 0;
        if (get_labeled_frame(label.c_str(), &frame))
        {
            goto_frame(frame);
            return true;
        }
        const double n = target.to_number();
        if (!std::isfinite(n))
            return false;
        goto_frame(static_cast<int>(n) - 1);
        return true;
    }
    const double n = target.to_number();
    if (!std::isfinite(n))
        return false;
    goto_frame(static_cast<int>(n) - 1);
    return true;
}

void sprite_instance::advance()
{
    root* r = get_root();
    const int tick = r ? r->get_tick() : 0;
    if (m_current_frame < 0 || m_created_tick == tick)
        return; // built in this very step
    smart_ptr<sprite_instance> hold(this);
    if (m_play_state == PLAY && get_frame_count() > 1)
    {
        const int next = m_current_frame + 1 < get_frame_count() ? m_current_frame + 1 : 0;
        if (next == 0)
        {
            m_current_frame = 0;
            queue_frame_actions(0);
            rebuild_to(0);
        }
        else
        {
            m_current_frame = next;
            execute_frame(next, true);
        }
    }
    // Every child moves on, visible or not; a child removed meanwhile is not.
    array<smart_ptr<character>> children;
    children.reserve(m_display_list.size());
    for (int i = 0; i < m_display_list.size(); ++i)
        children.emplace_back(m_display_list.get(i));
    for (auto& child : children)
        if (child->get_parent() == this)
            child->advance();
}

void sprite_instance::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    if (filter_engine::s_instance && filter_engine::s_instance->display_cached(this))
        return;
    render_handler& handler = *context.m_handler;
    const int mode = get_effect().m_blend_mode;
    const bool set_blend = mode != 0 && !context.m_blend_set;
    if (set_blend)
    {
        handler.set_blend_mode(mode);
        context.m_blend_set = true;
    }
    int mask_end = -1;
    bool masking = false;
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        character* ch = m_display_list.get(i);
        if (masking && ch->get_depth() > mask_end)
        {
            handler.disable_mask();
            masking = false;
        }
        if (ch->get_clip_depth() >= 0)
        {
            if (masking)
                handler.disable_mask();
            handler.begin_submit_mask();
            ch->display(context);
            handler.end_submit_mask();
            masking = true;
            mask_end = ch->get_clip_depth();
            continue;
        }
        ch->display(context);
    }
    if (masking)
        handler.disable_mask();
    if (set_blend)
    {
        handler.set_blend_mode(0);
        context.m_blend_set = false;
    }
    do_display_callback(handler);
}

rect sprite_instance::get_bound() const
{
    rect out;
    bool any = false;
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        const character* ch = m_display_list.get(i);
        const rect b = ch->get_bound();
        if (b.m_x_min == b.m_x_max && b.m_y_min == b.m_y_max)
            continue;
        const rect t = transform_rect(ch->get_matrix(), b);
        if (!any)
            out = t;
        else
        {
            out.m_x_min = std::fmin(out.m_x_min, t.m_x_min);
            out.m_x_max = std::fmax(out.m_x_max, t.m_x_max);
            out.m_y_min = std::fmin(out.m_y_min, t.m_y_min);
            out.m_y_max = std::fmax(out.m_y_max, t.m_y_max);
        }
        any = true;
    }
    return out;
}

bool sprite_instance::inside_mask(int index, float x, float y) const
{
    const int depth = m_display_list.get(index)->get_depth();
    for (int i = index - 1; i >= 0; --i)
    {
        const character* mask = m_display_list.get(i);
        if (mask->get_clip_depth() < 0)
            continue;
        if (mask->get_clip_depth() < depth)
            return true; // the nearest mask below ends before this child
        float mx, my;
        transform_point(invert(mask->get_matrix()), x, y, &mx, &my);
        return mask->hit_test_local(mx, my);
    }
    return true;
}

bool sprite_instance::hit_test_local(float x, float y) const
{
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        const character* ch = m_display_list.get(i);
        if (!ch->get_visible() || ch->get_clip_depth() >= 0 || !inside_mask(i, x, y))
            continue;
        float cx, cy;
        transform_point(invert(ch->get_matrix()), x, y, &cx, &cy);
        if (ch->hit_test_local(cx, cy))
            return true;
    }
    return false;
}

character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
        return nullptr;
    float lx, ly;
    transform_point(invert(get_matrix()), x, y, &lx, &ly);
    const bool handles = can_handle_mouse_event();
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        character* ch = m_display_list.get(i);
        if (ch->get_clip_depth() >= 0 || !inside_mask(i, lx, ly))
            continue;
        if (handles)
        {
            float cx, cy;
            transform_point(invert(ch->get_matrix()), lx, ly, &cx, &cy);
            if (ch->get_visible() && ch->hit_test_local(cx, cy))
                return this;
            continue;
        }
        if (character* hit = ch->get_topmost_mouse_entity(lx, ly))
            return hit;
    }
    return nullptr;
}

bool sprite_instance::can_handle_mouse_event()
{
    if (!m_enabled)
        return false;
    for (const char* handler : kMouseHandlers)
    {
        auto it = m_members.find(handler);
        if (it != m_members.end() && it->second.to_function())
            return true;
    }
    return s_mouse_hook ? s_mouse_hook(this) : false;
}

bool sprite_instance::get_member(const tu_string& name, as_value* out)
{
    if (get_property(name, out))
        return true;
    if (as_object::get_member(name, out))
        return true;
    if (character* child = get_child_by_name(name))
    {
        *out = as_value(static_cast<as_object*>(child));
        return true;
    }
    return false;
}

bool sprite_instance::get_property(const tu_string& name, as_value* out)
{
    if (name == "_currentframe")
        *out = as_value(get_current_frame() + 1);
    else if (name == "_totalframes" || name == "_framesloaded")
        *out = as_value(get_frame_count());
    else if (name == "enabled")
        *out = as_value(m_enabled);
    else if (name == "_root")
    {
        root* r = get_root();
        *out = r ? as_value(static_cast<as_object*>(r->get_root_movie())) : as_value();
    }
    else
        return character::get_property(name, out);
    return true;
}

bool sprite_instance::set_property(const tu_string& name, const as_value& value)
{
    if (name == "enabled")
    {
        m_enabled = value.to_bool();
        return true;
    }
    if (name == "_currentframe" || name == "_totalframes" || name == "_framesloaded")
        return true; // read-only
    return character::set_property(name, value);
}

bool sprite_instance::call_native_method(const tu_string& name, const as_value* args, int arg_count,
                                         as_value* result)
{
    *result = as_value();
    if (name == "play")
        m_play_state = PLAY;
    else if (name == "stop")
        m_play_state = STOP;
    else if (name == "gotoAndPlay" || name == "gotoAndStop")
    {
        if (arg_count < 1)
            return true;
        smart_ptr<sprite_instance> hold(this);
        m_play_state = name == "gotoAndPlay" ? PLAY : STOP;
        goto_value(args[0]);
    }
    else if (name == "nextFrame" || name == "prevFrame")
    {
        smart_ptr<sprite_instance> hold(this);
        m_play_state = STOP;
        goto_frame(get_current_frame() + (name == "nextFrame" ? 1 : -1));
    }
    else
        return false;
    return true;
}

} // namespace gameswf
