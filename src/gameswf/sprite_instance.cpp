/*
 * Runs a movie clip: keeps its children in a display list ordered by depth, makes new ones from
 * definitions or for scripts, draws and hit-tests them and passes events down. Clips made by
 * script go through create_character, add_script_clip and start_child in that order; text fields
 * and bitmaps stop after the second. Drawing and both mouse tests apply the same mask and
 * nine-slice rules, so a change to one has to be matched in the others. Handlers and constructors
 * can change the list while a method is running, which is why many methods hold a reference to the
 * clip they work on.
 */
#include "gameswf/sprite_instance.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/bitmap_character.h"
#include "gameswf/builtins/bitmap_data_character.h"
#include "gameswf/button_character_instance.h"
#include "gameswf/drawing/canvas_pen.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/execute_tag.h"
#include "gameswf/filter_engine.h"
#include "gameswf/geometry.h"
#include "gameswf/morph_character.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/scaling/nine_slice_grid.h"
#include "gameswf/shape_character.h"
#include "gameswf/text_character.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <strings.h>

namespace gameswf
{

namespace
{
sprite_can_handle_mouse_event_callback s_mouse_hook = nullptr;

constexpr int kMaxScriptDepth = 1048575; // ActionScript depths 0 .. this for clips made by script
constexpr int kMinScriptDepth = -16383;

const char* const kMouseHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                      "onRollOut", "onDragOver", "onDragOut"};

// Kinds without a case of their own, such as shapes and static text, get the plain object
// prototype.
builtin_proto proto_of(character_def::kind kind)
{
    switch (kind)
    {
    case character_def::SPRITE:
    case character_def::MOVIE:
        return PROTO_MOVIECLIP;
    case character_def::EDIT_TEXT:
        return PROTO_TEXTFIELD;
    case character_def::BUTTON:
        return PROTO_BUTTON;
    default:
        return PROTO_OBJECT;
    }
}

bool valid_script_depth(int depth)
{
    // Both ends are allowed. The range is that of script depths, so test a depth before
    // kDepthOffset is added to it.
    return depth >= kMinScriptDepth && depth <= kMaxScriptDepth;
}

} // namespace

void register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback callback)
{
    s_mouse_hook = callback;
}

sprite_can_handle_mouse_event_callback get_sprite_can_handle_mouse_event_callback()
{
    return s_mouse_hook;
}

// Builds a character but does not list it; the caller must add it to a display list. The casts
// rely on get_kind telling the true class of the definition. Without an owner, or an owner without
// a global object, no prototype is set here.
smart_ptr<character> create_character(character_def* def, movie_definition* movie, root* owner,
                                      character* parent, int depth)
{
    if (!def)
        return smart_ptr<character>();
    smart_ptr<character> ch;
    switch (def->get_kind())
    {
    case character_def::SPRITE:
    case character_def::MOVIE:
        ch = new sprite_instance(static_cast<sprite_definition*>(def), movie, owner, parent, depth);
        break;
    case character_def::SHAPE:
        ch = new shape_character(static_cast<shape_character_def*>(def), movie, owner, parent, depth);
        break;
    case character_def::EDIT_TEXT:
        ch = new edit_text_character(static_cast<edit_text_character_def*>(def), movie, owner, parent, depth);
        break;
    case character_def::BUTTON:
        ch = new button_character_instance(static_cast<button_character_def*>(def), movie, owner, parent,
                                           depth);
        break;
    case character_def::MORPH:
        ch = new morph_character(static_cast<morph_character_def*>(def), movie, owner, parent, depth);
        break;
    case character_def::TEXT:
        ch = new text_character(static_cast<text_character_def*>(def), movie, owner, parent, depth);
        break;
    case character_def::BITMAP:
        ch = new bitmap_character(static_cast<bitmap_character_def*>(def), movie, owner, parent, depth);
        break;
    default:
        ch = new character(def, movie, owner, parent, depth);
        break;
    }
    if (as_global* g = owner ? owner->get_global() : nullptr)
        ch->set_proto(g->get_builtin_proto(proto_of(def->get_kind())));
    return ch;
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

character* sprite_instance::get_child(int index) const
{
    return index >= 0 && index < m_display_list.size() ? m_display_list.get(index) : nullptr;
}

// An exact match anywhere in the list beats one that differs in case, and among equals the lowest
// child wins. The second pass runs only for movies whose names ignore case, and compares sizes
// first so that "ball" does not match "ball2".
character* sprite_instance::get_child_by_name(const as_name& name) const
{
    if (name.empty())
        return nullptr;
    for (int i = 0; i < m_display_list.size(); ++i)
        if (m_display_list.get(i)->get_instance_name() == name)
            return m_display_list.get(i);
    if (names_case_sensitive())
        return nullptr;
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        const tu_string& n = m_display_list.get(i)->get_instance_name();
        if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0)
            return m_display_list.get(i);
    }
    return nullptr;
}

void sprite_instance::set_local(const as_name& name, const as_value& value)
{
    set_own(name, value);
}

bool sprite_instance::get_local(const as_name& name, as_value* out) const
{
    return get_own_value(name, out);
}

// User data belongs to the root; only the root movie's clip reaches it, and any other clip reads
// null.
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
    // The variable is resolved once, now. The callback stays with the character found, even if the
    // variable later refers to another one.
    as_value v;
    if (!get_member(variable, &v))
        return;
    if (character* ch = v.to_character())
        ch->set_display_callback(callback, user);
}

canvas_pen& sprite_instance::get_pen()
{
    if (!m_pen)
        m_pen = std::make_unique<canvas_pen>();
    return *m_pen;
}

shape_character_def* sprite_instance::get_canvas()
{
    // The canvas is made on first use, and made again when the earlier one is no longer a child of
    // this clip.
    character* canvas = m_canvas.get_ptr();
    if (!canvas || canvas->get_parent() != this)
    {
        root* r = get_root();
        if (!r || !r->get_player())
            return nullptr;
        const int count = m_display_list.size();
        // One above the topmost child, which is the last in the list: children at depths 5 and 9
        // put the canvas at 10, and an empty clip puts it at 1.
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

// Starts a clip that is already listed here. The prototype is set before the init members are
// copied, so they are set on an object of its class, and both are in place when the handlers and
// the constructor run. The held reference keeps the clip alive for the parent test after the
// constructor, which may have removed it.
void sprite_instance::start_child(sprite_instance* child, as_object* init)
{
    smart_ptr<sprite_instance> hold(child);
    root* r = get_root();
    as_global* g = r ? r->get_global() : nullptr;
    movie_definition* movie = get_movie();
    // An exported symbol with a registered class gets the class's prototype.
    as_value ctor;
    const tu_string* symbol = movie ? movie->get_export_name(child->get_id()) : nullptr;
    if (g && symbol)
        ctor = g->get_registered_class(*symbol);
    as_function* f = ctor.to_function();
    if (f)
    {
        vm_scope scope(g, g->get_version());
        child->set_proto(f->get_prototype());
    }
    if (init)
    {
        array<tu_string> names;
        // The names are collected before any is set, so the walk does not depend on what
        // set_member does.
        init->enumerate(names);
        for (const tu_string& n : names)
        {
            as_value v;
            if (init->get_member(n, &v))
                child->set_member(n, v);
        }
    }
    // The initialize and construct handlers and the class constructor run at
    // once; the load event and then the clip's first frame actions are queued
    // (after the actions of the frame that placed it, unless made by script).
    child->run_event_now(EVENT_INITIALIZE);
    child->run_event_now(EVENT_CONSTRUCT);
    if (f)
        action_interpreter::call_function(f, child, nullptr, 0);
    if (child->get_parent() != this)
        return; // the constructor took it off again
    child->queue_event(EVENT_LOAD);
    child->construct();
}

void sprite_instance::run_event_now(uint32_t event)
{
    if (!m_events || !(m_events->m_all_events & event))
        return;
    // A handler may lead to this clip's event list being replaced; the local reference keeps the
    // list being walked alive.
    smart_ptr<clip_event_list> events = m_events;
    for (const clip_event_handler& h : events->m_handlers)
        if (h.m_events & event)
            action_interpreter::execute(this, events->m_code.get_ptr(), h.m_start, h.m_length);
}

// ---- clips made by script ----

void sprite_instance::add_script_clip(character* ch, int depth)
{
    // Takes the script depth without the offset. The offset is added both for the character and
    // for the list, and the two must agree because children are later removed and swapped by the
    // depth they report.
    ch->set_dynamic(true);
    ch->set_depth(depth + kDepthOffset);
    m_display_list.add_display_object(ch, depth + kDepthOffset, false, nullptr, nullptr, nullptr, -1, -1);
}

sprite_instance* sprite_instance::attach_movie(const tu_string& symbol, const tu_string& name, int depth,
                                               as_object* init)
{
    movie_definition* movie = get_movie();
    character_def* def = movie ? movie->get_exported(symbol) : nullptr;
    if (!def || def->get_kind() != character_def::SPRITE || !valid_script_depth(depth))
    {
        log_msg("error: attachMovie: no exported clip '%s'\n", symbol.c_str());
        return nullptr;
    }
    smart_ptr<character> ch = create_character(def, movie, get_root(), this, depth + kDepthOffset);
    ch->set_name(name);
    add_script_clip(ch.get_ptr(), depth);
    start_child(ch->to_sprite(), init);
    // Null when the start-up code took the clip off again. Otherwise the display list keeps it
    // alive after the local reference goes.
    return ch->get_parent() == this ? ch->to_sprite() : nullptr;
}

sprite_instance* sprite_instance::create_empty_movie_clip(const tu_string& name, int depth)
{
    if (!valid_script_depth(depth))
        return nullptr;
    // A definition into which nothing was read has one frame, no tags and no labels, so the clip
    // starts blank.
    smart_ptr<sprite_definition> empty = new sprite_definition(-1);
    smart_ptr<character> ch =
        create_character(empty.get_ptr(), get_movie(), get_root(), this, depth + kDepthOffset);
    ch->set_name(name);
    add_script_clip(ch.get_ptr(), depth);
    start_child(ch->to_sprite(), nullptr);
    return ch->get_parent() == this ? ch->to_sprite() : nullptr;
}

edit_text_character* sprite_instance::create_text_field(const tu_string& name, int depth, const rect& bounds)
{
    if (!valid_script_depth(depth))
        return nullptr;
    smart_ptr<edit_text_character_def> def = new edit_text_character_def(-1);
    def->init_dynamic(bounds);
    smart_ptr<character> ch =
        create_character(def.get_ptr(), get_movie(), get_root(), this, depth + kDepthOffset);
    ch->set_name(name);
    add_script_clip(ch.get_ptr(), depth);
    // A text field is not a sprite, so start_child, with its constructor and load event, does not
    // apply.
    return ch->to_edit_text();
}

character* sprite_instance::attach_bitmap(as_bitmap_data* data, int depth)
{
    if (!data || !valid_script_depth(depth))
        return nullptr;
    // There is no definition to hand to create_character, so the character is made directly and
    // its prototype set by hand.
    smart_ptr<character> ch = new bitmap_data_character(data, get_root(), this, depth + kDepthOffset);
    if (as_global* g = get_root() ? get_root()->get_global() : nullptr)
        ch->set_proto(g->get_object_proto());
    add_script_clip(ch.get_ptr(), depth);
    return ch.get_ptr();
}

sprite_instance* sprite_instance::duplicate(const tu_string& name, int depth, as_object* init)
{
    sprite_instance* parent = get_parent() ? get_parent()->to_sprite() : nullptr;
    if (!parent || !valid_script_depth(depth))
        return nullptr;
    // The copy may take this clip's own depth, and start_child runs script; the reference keeps
    // this clip alive while its state is still being read.
    smart_ptr<sprite_instance> hold(this);
    smart_ptr<character> ch =
        create_character(get_definition(), get_movie(), get_root(), parent, depth + kDepthOffset);
    sprite_instance* copy = ch->to_sprite();
    copy->set_name(name);
    parent->add_script_clip(copy, depth);
    // Placement, look, events and prototype are copied before start_child, so init members and the
    // constructor see them and can override them, and a registered class still replaces the
    // prototype. Variables, children made by script and the current frame are not carried over
    // here.
    copy->set_matrix(get_matrix());
    copy->set_cxform(get_cxform());
    copy->set_effect(get_effect());
    copy->set_visible(get_visible());
    copy->set_clip_events(m_events.get_ptr());
    copy->set_proto(get_proto());
    parent->start_child(copy, init);
    return copy->get_parent() == parent ? copy : nullptr;
}

void sprite_instance::remove_clip()
{
    // Does nothing for a clip at a negative script depth or one whose parent is not a sprite.
    sprite_instance* parent = get_parent() ? get_parent()->to_sprite() : nullptr;
    if (!parent || get_as_depth() < 0)
        return;
    parent->m_display_list.remove_display_object(get_depth());
}

void sprite_instance::unload()
{
    smart_ptr<sprite_instance> hold(this);
    // Takes the last child each time and reads the size again, so no index is kept across a
    // removal. The loop ends only because each removal shortens the list.
    while (m_display_list.size() > 0)
        m_display_list.remove_display_object(m_display_list.get(m_display_list.size() - 1)->get_depth());
    m_play_state = STOP;
}

int sprite_instance::get_next_highest_depth() const
{
    // Starting from -1 gives 0 for a clip with no children or only negative depths; children at 0
    // and 4 give 5. The canvas is left out so that drawing does not push up the depth scripts are
    // given. At the top of the range the answer stays kMaxScriptDepth, which may be in use.
    int highest = -1;
    for (int i = 0; i < m_display_list.size(); ++i)
        if (m_display_list.get(i) != m_canvas.get_ptr())
            highest = std::max(highest, m_display_list.get(i)->get_as_depth());
    return std::min(highest + 1, kMaxScriptDepth);
}

character* sprite_instance::get_instance_at_depth(int depth) const
{
    return valid_script_depth(depth) ? m_display_list.get_at_depth(depth + kDepthOffset) : nullptr;
}

bool sprite_instance::swap_child_depths(character* child, int depth)
{
    if (!child || child->get_parent() != this || !valid_script_depth(depth))
        return false;
    const int from = child->get_depth();
    const int to = depth + kDepthOffset;
    if (from == to)
        return true;
    // A clip already at the target depth changes depth too, so it is marked as well. Asking for
    // the depth the child already has returns earlier and marks nothing.
    if (character* other = m_display_list.get_at_depth(to))
        other->set_dynamic(true);
    child->set_dynamic(true);
    m_display_list.swap_depths(from, to);
    return true;
}

// ---- clip events ----

bool sprite_instance::has_event(uint32_t event) const
{
    // An event counts as handled either by a handler placed with the clip or by a function that
    // get_member finds under the event's method name. Events without a method name have only the
    // first way. The cast is needed because get_member is not const.
    if (m_events && (m_events->m_all_events & event))
        return true;
    const char* method = clip_event_method(event);
    as_value f;
    return method && const_cast<sprite_instance*>(this)->get_member(method, &f) && f.to_function();
}

void sprite_instance::queue_event(uint32_t event, int key_code)
{
    root* r = get_root();
    if (!r)
        return;
    // Unload code is queued for a clip that is going away, so it has to be marked to run even
    // though the clip is removed by then.
    const bool even_if_removed = event == EVENT_UNLOAD;
    // Handlers are queued before the method. The key code matters for key presses only: a handler
    // for key 13 is queued when key_code is 13, while for other events it is ignored. The method
    // is queued by name, without a test here that it exists.
    if (m_events && (m_events->m_all_events & event))
        for (const clip_event_handler& h : m_events->m_handlers)
            if ((h.m_events & event) && (event != EVENT_KEY_PRESS || h.m_key_code == key_code))
                r->queue_code(this, m_events->m_code.get_ptr(), h.m_start, h.m_length, even_if_removed);
    if (const char* method = clip_event_method(event))
        r->queue_method(this, method, even_if_removed);
}

void sprite_instance::broadcast_event(uint32_t event, int key_code)
{
    smart_ptr<sprite_instance> hold(this);
    if (has_event(event))
        queue_event(event, key_code);
    // The children are copied with references first, so a change to the display list during the
    // walk neither skips a child nor frees one. This clip's own event is queued before theirs.
    // Characters that are not sprites are told of key presses only, packed in the form
    // on_button_event takes apart.
    array<smart_ptr<character>> children;
    for (int i = 0; i < m_display_list.size(); ++i)
        children.emplace_back(m_display_list.get(i));
    for (auto& child : children)
    {
        if (sprite_instance* s = child->to_sprite())
            s->broadcast_event(event, key_code);
        else if (event == EVENT_KEY_PRESS)
            child->on_button_event(event | static_cast<uint32_t>(key_code) << 24);
    }
}

void sprite_instance::on_button_event(uint32_t event)
{
    // The low 24 bits are the event and the top 8 the key code: a top byte of 0x0D gives key 13.
    queue_event(event & 0xFFFFFF, static_cast<int>(event >> 24));
}

void sprite_instance::on_removed()
{
    // This clip's unload is queued before those of its children. Each child is marked removed
    // before its own on_removed runs, so whatever that call reaches already sees the mark.
    queue_event(EVENT_UNLOAD);
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        m_display_list.get(i)->set_removed();
        m_display_list.get(i)->on_removed();
    }
}

void sprite_instance::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    smart_ptr<sprite_instance> hold(this);
    // A clip drawn by the filter engine ends here: its children are not walked, and the display
    // callback at the end is not reached.
    if (filter_engine::s_instance && filter_engine::s_instance->display_cached(this))
        return;
    render_handler& handler = *context.m_handler;
    const int mode = get_effect().m_blend_mode;
    // Only the outermost clip with a blend mode sets it; clips inside find m_blend_set true and
    // draw under that mode. The clip that set the mode is also the one that resets it.
    const bool set_blend = mode != 0 && !context.m_blend_set;
    if (set_blend)
    {
        handler.set_blend_mode(mode);
        context.m_blend_set = true;
    }
    nine_slice_grid grid;
    // The context points at a grid on this stack frame while the children draw, so the outer
    // pointer must be put back before returning. A clip without a grid passes null, so an outer
    // clip's grid does not reach its grandchildren.
    const nine_slice_grid* outer_grid = context.m_nine_slice;
    context.m_nine_slice = grid.set_for(*this) ? &grid : nullptr;
    int mask_end = -1;
    bool masking = false;
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        // A display callback may take the child (or this clip) off the list.
        smart_ptr<character> ch = m_display_list.get(i);
        // A mask covers the children above it up to and including its clip depth: one at depth 3
        // with clip depth 7 applies to 4 to 7, and a child at 8 ends it.
        if (masking && ch->get_depth() > mask_end)
        {
            handler.disable_mask();
            masking = false;
        }
        if (ch->get_clip_depth() >= 0)
        {
            // One layer mask is in force at a time: a new one ends the one before, even if that
            // reached further up. inside_mask follows the same rule.
            if (masking)
                handler.disable_mask();
            handler.begin_submit_mask();
            ch->display(context);
            handler.end_submit_mask();
            masking = true;
            mask_end = ch->get_clip_depth();
            continue;
        }
        if (ch->is_mask_in_use())
            continue; // drawn as the mask of the clip it masks
        // The mask is drawn right before the clip it masks, wherever it stands in its own list,
        // which is why the test above skips it in the normal walk.
        if (smart_ptr<character> mask = ch->get_script_mask())
        {
            handler.begin_submit_mask();
            mask->display(context);
            handler.end_submit_mask();
            ch->display(context);
            handler.disable_mask();
            continue;
        }
        ch->display(context);
    }
    // The last child may still lie within the mask's range; without this the mask would go on to
    // whatever is drawn next.
    if (masking)
        handler.disable_mask();
    context.m_nine_slice = outer_grid;
    if (set_blend)
    {
        handler.set_blend_mode(0);
        context.m_blend_set = false;
    }
    do_display_callback(handler);
}

rect sprite_instance::get_bound() const
{
    return children_bound(false);
}

rect sprite_instance::get_edge_bound() const
{
    return children_bound(true);
}

// Joins the children's boxes in this clip's space; with nothing to join it returns a default rect.
// The flag makes the first box replace that default instead of being merged with it, so children
// at x 10 to 20 and 30 to 50 give 10 to 50.
rect sprite_instance::children_bound(bool edges) const
{
    rect out;
    bool any = false;
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        const character* ch = m_display_list.get(i);
        if (ch->is_mask_in_use())
            continue; // a clip masking another by script
        const rect b = edges ? ch->get_edge_bound() : ch->get_bound();
        // Skips a box empty in both directions, which would otherwise pull the result towards the
        // child's origin. A straight line, empty in one direction only, still counts.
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

bool sprite_instance::inside_mask(int index, float x, float y, const float* sliced) const
{
    // Looks down from the child for the nearest layer mask and lets that one decide, as display
    // does. With a mask at depth 1 reaching to 10 and another at 2 reaching to 3, a child at 5 is
    // unmasked: the nearer mask ended the first and stops short of 5.
    const int depth = m_display_list.get(index)->get_depth();
    for (int i = index - 1; i >= 0; --i)
    {
        const character* mask = m_display_list.get(i);
        if (mask->get_clip_depth() < 0)
            continue;
        if (mask->get_clip_depth() < depth)
            return true; // the nearest mask below ends before this child
        // A mask that is one of the clip's own shapes is drawn stretched by the grid, so it is
        // tested with the point mapped back; sliced is null when there is no grid.
        const bool own = sliced && nine_slice_grid::is_own_shape(*mask);
        float mx, my;
        transform_point(invert(mask->get_matrix()), own ? sliced[0] : x, own ? sliced[1] : y, &mx, &my);
        return mask->hit_test_local(mx, my);
    }
    return true;
}

bool sprite_instance::inside_script_mask(const character* ch, float x, float y) const
{
    const character* mask = ch->get_script_mask();
    if (!mask)
        return true;
    float wx, wy, mx, my;
    // A script mask may sit under another parent, so the point goes out to world space and back in
    // through the mask's own matrix.
    transform_point(get_world_matrix(), x, y, &wx, &wy);
    transform_point(invert(mask->get_world_matrix()), wx, wy, &mx, &my);
    return mask->hit_test_local(mx, my);
}

bool sprite_instance::hit_test_local(float x, float y) const
{
    // Shapes drawn in nine slices are tested where they are drawn.
    nine_slice_grid grid;
    // g is the point mapped back through the grid and is used for the clip's own shapes only;
    // other children are tested at the plain x, y.
    float g[2] = {x, y};
    const bool sliced = grid.set_for(*this);
    if (sliced)
        grid.unmap_local(x, y, &g[0], &g[1]);
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        const character* ch = m_display_list.get(i);
        // Hidden children, masks of either kind and children cut off at this point by a mask
        // cannot be hit. This clip's own visibility is not tested here.
        if (!ch->get_visible() || ch->get_clip_depth() >= 0 || ch->is_mask_in_use() ||
            !inside_mask(i, x, y, sliced ? g : nullptr) || !inside_script_mask(ch, x, y))
            continue;
        const bool own = sliced && nine_slice_grid::is_own_shape(*ch);
        float cx, cy;
        transform_point(invert(ch->get_matrix()), own ? g[0] : x, own ? g[1] : y, &cx, &cy);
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
    // The point comes in the parent's space, unlike in hit_test_local, so this clip's matrix is
    // undone first. The recursive call below therefore passes a point in this clip's space and
    // leaves the child's matrix to the child.
    transform_point(invert(get_matrix()), x, y, &lx, &ly);
    const bool handles = can_handle_mouse_event();
    nine_slice_grid grid;
    float g[2] = {lx, ly};
    const bool sliced = grid.set_for(*this);
    if (sliced)
        grid.unmap_local(lx, ly, &g[0], &g[1]);
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        character* ch = m_display_list.get(i);
        if (ch->get_clip_depth() >= 0 || ch->is_mask_in_use() ||
            !inside_mask(i, lx, ly, sliced ? g : nullptr) || !inside_script_mask(ch, lx, ly))
            continue;
        const bool own = sliced && nine_slice_grid::is_own_shape(*ch);
        // A clip that takes the mouse itself answers for all its content: a visible child under
        // the point returns this clip, and buttons or clips inside are not asked. Otherwise the
        // topmost child with an answer wins.
        if (handles)
        {
            float cx, cy;
            transform_point(invert(ch->get_matrix()), own ? g[0] : lx, own ? g[1] : ly, &cx, &cy);
            if (ch->get_visible() && ch->hit_test_local(cx, cy))
                return this;
            continue;
        }
        if (character* hit = ch->get_topmost_mouse_entity(own ? g[0] : lx, own ? g[1] : ly))
            return hit;
    }
    return nullptr;
}

bool sprite_instance::can_handle_mouse_event()
{
    // A disabled clip refuses the mouse whatever its handlers say. The registered callback is
    // asked only when the clip is enabled and has no mouse handlers of its own.
    if (!m_enabled)
        return false;
    if (get_mouse_flag())
        return true;
    return s_mouse_hook ? s_mouse_hook(this) : false;
}

bool sprite_instance::get_mouse_flag()
{
    if (!m_enabled)
        return false;
    if (m_events && (m_events->m_all_events & kButtonEvents))
        return true;
    // Handlers are looked up with get_member, so functions inherited through the prototype count
    // as well as those set on the clip. A member that is not a function does not.
    for (const char* handler : kMouseHandlers)
    {
        as_value f;
        if (get_member(handler, &f) && f.to_function())
            return true;
    }
    return false;
}

character* sprite_instance::replace_child(character* child, character_def* def)
{
    if (!child || !def || child->get_parent() != this)
        return nullptr;
    const int depth = child->get_depth();
    // The child may still name this clip as its parent while another character holds its depth;
    // replacing by depth would then hit the wrong one.
    if (m_display_list.get_at_depth(depth) != child)
        return nullptr;
    smart_ptr<character> fresh = create_character(def, get_movie(), get_root(), this, depth);
    if (!fresh)
        return nullptr;
    // Name, visibility and clip depth are carried over by hand, since the new character starts
    // without them. start_child is not called, so a sprite put in this way gets no constructor
    // call or load event from here.
    fresh->set_name(child->get_name());
    fresh->set_visible(child->get_visible());
    m_display_list.replace_display_object(fresh.get_ptr(), depth, nullptr, nullptr, nullptr, -1,
                                          child->get_clip_depth());
    return fresh.get_ptr();
}

bool sprite_instance::get_member(const as_name& name, as_value* out)
{
    // The order decides which name wins: clip properties, then the clip's own variables, then
    // children by instance name, then the prototype chain. A variable thus hides a child of the
    // same name, and a child hides an inherited member.
    if (may_be_clip_property(name) && get_property(name, out))
        return true;
    if (read_own(name, this, out))
        return true;
    if (character* child = get_child_by_name(name))
    {
        *out = as_value(static_cast<as_object*>(child));
        return true;
    }
    if (name == "__proto__")
        return lookup(name, this, out);
    return lookup_chain(name, this, out);
}

bool sprite_instance::has_own_property(const as_name& name)
{
    // Named children count as properties, to agree with get_member and enumerate.
    return as_object::has_own_property(name) || get_child_by_name(name) != nullptr;
}

void sprite_instance::enumerate(array<tu_string>& names)
{
    as_object::enumerate(names);
    // Children follow the clip's variables, topmost first. Unnamed ones are left out, and so are
    // those whose name is also a variable, which is already in the list.
    for (int i = m_display_list.size(); i-- > 0;)
    {
        const tu_string& n = m_display_list.get(i)->get_instance_name();
        if (!n.empty() && !find_own(n))
            names.push_back(n);
    }
}

bool sprite_instance::get_property(const as_name& name, as_value* out)
{
    // Only names that pass this test get further, here and in get_member, so a property added
    // below must also be known to may_be_clip_property. Frames count from 0 inside and from 1 for
    // scripts: frame 0 reads as _currentframe 1.
    if (!may_be_clip_property(name))
        return false;
    if (name == "_currentframe")
        *out = as_value(get_current_frame() + 1);
    else if (name == "_totalframes" || name == "_framesloaded")
        *out = as_value(get_frame_count());
    else if (name == "enabled")
        *out = as_value(m_enabled);
    else if (name == "_root" || name == "_level0")
    {
        root* r = get_root();
        *out = r ? as_value(static_cast<as_object*>(r->get_root_movie())) : as_value();
    }
    else
        return character::get_property(name, out);
    return true;
}

bool sprite_instance::set_property(const as_name& name, const as_value& value)
{
    if (!may_be_clip_property(name))
        return false;
    if (name == "enabled")
    {
        m_enabled = value.to_bool();
        return true;
    }
    // True means handled: the write is dropped instead of going on to character::set_property.
    if (name == "_currentframe" || name == "_totalframes" || name == "_framesloaded")
        return true; // read-only
    return character::set_property(name, value);
}

bool sprite_instance::call_native_method(const as_name& name, const as_value* args, int arg_count,
                                         as_value* result)
{
    *result = as_value();
    // False means the name is not one of these methods. A known method returns true even when it
    // does nothing, such as gotoAndPlay without arguments, which also leaves the play state alone.
    if (name == "play")
        m_play_state = PLAY;
    else if (name == "stop")
        m_play_state = STOP;
    else if (name == "gotoAndPlay" || name == "gotoAndStop")
    {
        if (arg_count < 1)
            return true;
        smart_ptr<sprite_instance> hold(this);
        // Set before the jump, so a play or stop called by code that runs during the jump is not
        // overwritten.
        m_play_state = name == "gotoAndPlay" ? PLAY : STOP;
        goto_value(args[0]);
    }
    else if (name == "nextFrame" || name == "prevFrame")
    {
        smart_ptr<sprite_instance> hold(this);
        m_play_state = STOP;
        // Both directions stop the clip. The target is not limited here: prevFrame on frame 0 asks
        // for -1, and goto_frame has to deal with it.
        goto_frame(get_current_frame() + (name == "nextFrame" ? 1 : -1));
    }
    else
        return false;
    return true;
}

} // namespace gameswf
