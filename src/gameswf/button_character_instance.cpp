#include "gameswf/button_character_instance.h"

#include "gameswf/clip_event.h"
#include "gameswf/geometry.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/scaling/nine_slice_grid.h"
#include "gameswf/sprite_instance.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
struct transition
{
    uint32_t m_event;
    uint32_t m_conditions;
    button_character_instance::button_state m_state;
};

const transition kTransitions[] = {
    {EVENT_ROLL_OVER, COND_IDLE_TO_OVER_UP, button_character_instance::STATE_OVER},
    {EVENT_ROLL_OUT, COND_OVER_UP_TO_IDLE, button_character_instance::STATE_UP},
    {EVENT_PRESS, COND_OVER_UP_TO_OVER_DOWN, button_character_instance::STATE_DOWN},
    {EVENT_RELEASE, COND_OVER_DOWN_TO_OVER_UP, button_character_instance::STATE_OVER},
    {EVENT_DRAG_OUT, COND_OVER_DOWN_TO_OUT_DOWN | COND_OVER_DOWN_TO_IDLE,
     button_character_instance::STATE_OVER},
    {EVENT_DRAG_OVER, COND_OUT_DOWN_TO_OVER_DOWN | COND_IDLE_TO_OVER_DOWN,
     button_character_instance::STATE_DOWN},
    {EVENT_RELEASE_OUTSIDE, COND_OUT_DOWN_TO_IDLE, button_character_instance::STATE_UP},
};
} // namespace

int button_key_code(int key, int ascii)
{
    switch (key)
    {
    case 37:
        return 1;
    case 39:
        return 2;
    case 36:
        return 3;
    case 35:
        return 4;
    case 45:
        return 5;
    case 46:
        return 6;
    case 8:
        return 8;
    case 13:
        return 13;
    case 38:
        return 14;
    case 40:
        return 15;
    case 33:
        return 16;
    case 34:
        return 17;
    case 9:
        return 18;
    case 27:
        return 19;
    default:
        return ascii >= 32 && ascii <= 126 ? ascii : 0;
    }
}

button_character_instance::button_character_instance(button_character_def* def, movie_definition* movie,
                                                     root* owner, character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_button(def)
{
    for (const button_record& r : def->get_records())
    {
        smart_ptr<character> ch;
        character_def* child = movie ? movie->get_character_def(r.m_character_id) : nullptr;
        if (child && child != def)
            ch = create_character(child, movie, owner, this, r.m_depth);
        if (ch)
        {
            ch->set_matrix(r.m_matrix);
            ch->set_cxform(r.m_cxform);
            ch->set_effect(r.m_effect);
            if (sprite_instance* s = ch->to_sprite())
                s->construct();
        }
        m_children.push_back(ch);
    }
}

button_character_instance::~button_character_instance()
{
    for (auto& ch : m_children)
        if (ch)
            ch->set_parent(nullptr);
}

uint8_t button_character_instance::state_bit() const
{
    switch (m_state)
    {
    case STATE_OVER:
        return button_record::STATE_OVER;
    case STATE_DOWN:
        return button_record::STATE_DOWN;
    default:
        return button_record::STATE_UP;
    }
}

void button_character_instance::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    smart_ptr<button_character_instance> hold(this);
    const auto& records = m_button->get_records();
    array<size_t> order;
    for (size_t i = 0; i < records.size() && i < m_children.size(); ++i)
        if ((records[i].m_states & state_bit()) && m_children[i])
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return records[a].m_depth < records[b].m_depth; });
    nine_slice_grid grid;
    const nine_slice_grid* outer_grid = context.m_nine_slice;
    context.m_nine_slice = grid.set_for(*this) ? &grid : nullptr;
    for (size_t i : order)
        m_children[i]->display(context);
    context.m_nine_slice = outer_grid;
    do_display_callback(*context.m_handler);
}

void button_character_instance::advance()
{
    root* r = get_root();
    character_stack own;
    character_snapshot children(r ? r->get_snapshot_stack() : own);
    for (auto& ch : m_children)
        if (ch)
            children.add(ch.get_ptr());
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->advance();
}

rect button_character_instance::get_bound() const
{
    rect out;
    bool any = false;
    const auto& records = m_button->get_records();
    for (size_t i = 0; i < records.size() && i < m_children.size(); ++i)
    {
        if (!(records[i].m_states & state_bit()) || !m_children[i])
            continue;
        const rect b = transform_rect(m_children[i]->get_matrix(), m_children[i]->get_bound());
        if (!any)
            out = b;
        else
        {
            out.m_x_min = std::fmin(out.m_x_min, b.m_x_min);
            out.m_x_max = std::fmax(out.m_x_max, b.m_x_max);
            out.m_y_min = std::fmin(out.m_y_min, b.m_y_min);
            out.m_y_max = std::fmax(out.m_y_max, b.m_y_max);
        }
        any = true;
    }
    return out;
}

bool button_character_instance::hit_test_local(float x, float y) const
{
    // The hit shapes scale in nine slices as the drawn ones do.
    nine_slice_grid grid;
    float gx = x, gy = y;
    const bool sliced = grid.set_for(*this);
    if (sliced)
        grid.unmap_local(x, y, &gx, &gy);
    const auto& records = m_button->get_records();
    for (size_t i = 0; i < records.size() && i < m_children.size(); ++i)
    {
        if (!(records[i].m_states & button_record::STATE_HIT) || !m_children[i])
            continue;
        const bool own = sliced && nine_slice_grid::is_own_shape(*m_children[i]);
        float cx, cy;
        transform_point(invert(m_children[i]->get_matrix()), own ? gx : x, own ? gy : y, &cx, &cy);
        if (m_children[i]->hit_test_local(cx, cy))
            return true;
    }
    return false;
}

character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible() || !m_enabled)
        return nullptr;
    float lx, ly;
    transform_point(invert(get_matrix()), x, y, &lx, &ly);
    return hit_test_local(lx, ly) ? this : nullptr;
}

void button_character_instance::on_button_event(uint32_t event)
{
    root* r = get_root();
    sprite_instance* timeline = get_parent() ? get_parent()->to_sprite() : nullptr;
    if (!r)
        return;
    smart_ptr<button_character_instance> hold(this);
    const uint32_t bits = event & 0xFFFFFF;
    if (bits == EVENT_KEY_PRESS)
    {
        const int key = static_cast<int>(event >> 24);
        if (timeline)
            for (const button_action& a : m_button->get_actions())
                if (a.m_key_code != 0 && a.m_key_code == key)
                    r->queue_code(timeline, m_button->get_code(), a.m_start, a.m_length, false);
        return;
    }
    for (const transition& t : kTransitions)
    {
        if (t.m_event != bits)
            continue;
        m_state = t.m_state;
        if (timeline)
            for (const button_action& a : m_button->get_actions())
                if (a.m_conditions & t.m_conditions)
                    r->queue_code(timeline, m_button->get_code(), a.m_start, a.m_length, false);
        if (const char* method = clip_event_method(bits))
            r->queue_method(this, method, false);
    }
}

bool button_character_instance::call_native_method(const as_name& name, const as_value*, int,
                                                   as_value* result)
{
    *result = as_value();
    for (const transition& t : kTransitions)
    {
        const char* method = clip_event_method(t.m_event);
        if (method && name == method)
        {
            smart_ptr<button_character_instance> hold(this);
            on_button_event(t.m_event);
            if (root* r = get_root())
                r->do_actions();
            return true;
        }
    }
    return false;
}

void button_character_instance::on_removed()
{
    for (auto& ch : m_children)
        if (ch)
            ch->on_removed();
}

bool button_character_instance::get_property(const as_name& name, as_value* out)
{
    if (name == "enabled")
    {
        *out = as_value(m_enabled);
        return true;
    }
    return character::get_property(name, out);
}

bool button_character_instance::set_property(const as_name& name, const as_value& value)
{
    if (name == "enabled")
    {
        m_enabled = value.to_bool();
        return true;
    }
    return character::set_property(name, value);
}

} // namespace gameswf
