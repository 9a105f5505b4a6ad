// The timeline of a sprite: frames built from their control tags, gotos
// forward and back, the frame step and the first frame of a new clip.
//
// Every change of frame goes through show_frame. The tags of the frames passed
// over are folded per depth into one frame_slot first, so a goto does what
// the target frame holds without making the clips of skipped frames; then the
// display list changes in three steps: what goes (its unload events are
// queued before the frame's own actions), the frame's actions, what comes (in
// the order of the placing tags, each new clip queueing its load event and
// its first frame's actions after its parent's).
#include "gameswf/sprite_instance.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/character_snapshot.h"
#include "gameswf/drawing/canvas_pen.h"
#include "gameswf/execute_tag.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace gameswf
{

struct frame_slot
{
    bool m_clears = false; // the object there before the run of frames goes
    bool m_placed = false; // the run places a character here
    bool m_replace =
        false; // placed with the move flag over the object from before: keeps what the tag leaves out
    bool m_moved = false; // the object from before stays and is moved
    int m_id = -1;
    int m_frame = -1; // frame of the placing tag
    int m_order = 0;  // position of the placing tag in the run
    const place_object_tag* m_tag = nullptr;
    const cxform* m_cxform = nullptr;
    const matrix* m_matrix = nullptr;
    const effect* m_effect = nullptr;
    int m_ratio = -1;
    int m_clip_depth = -1;
    const tu_string* m_name = nullptr;
    int m_visible = -1; // -1: not given
};

namespace
{
constexpr int kMaxNesting = 64; // clips below clips; a sprite placing itself stops here

// The slots of a run of frames, sorted by depth. Depths are few, so a sorted
// vector beats a tree, and its storage is kept for the next frame change.
class slot_map
{
public:
    using entry = std::pair<int, frame_slot>;

    frame_slot* find(int depth)
    {
        auto it = lower_bound(depth);
        return it != m_entries.end() && it->first == depth ? &it->second : nullptr;
    }
    frame_slot& operator[](int depth)
    {
        auto it = lower_bound(depth);
        if (it == m_entries.end() || it->first != depth)
            it = m_entries.insert(it, entry(depth, frame_slot()));
        return it->second;
    }
    std::vector<entry>::iterator begin() { return m_entries.begin(); }
    std::vector<entry>::iterator end() { return m_entries.end(); }
    void clear() { m_entries.clear(); }

private:
    std::vector<entry>::iterator lower_bound(int depth)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), depth,
                                [](const entry& e, int d) { return e.first < d; });
    }

    std::vector<entry> m_entries;
};

// What one frame change works with. A change runs scripts and starts new
// clips, which change frames in turn, so each change leases its own lists;
// leased lists go back to a free list and keep their storage.
struct frame_change_lists
{
    slot_map m_slots;
    std::vector<const frame_slot*> m_placed;
};

class frame_change_lease
{
public:
    frame_change_lease()
    {
        auto& spare = free_lists();
        if (spare.empty())
            m_lists.reset(new frame_change_lists);
        else
        {
            m_lists = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~frame_change_lease()
    {
        m_lists->m_slots.clear();
        m_lists->m_placed.clear();
        free_lists().push_back(std::move(m_lists));
    }
    frame_change_lease(const frame_change_lease&) = delete;
    frame_change_lease& operator=(const frame_change_lease&) = delete;

    frame_change_lists& operator*() const { return *m_lists; }

private:
    static std::vector<std::unique_ptr<frame_change_lists>>& free_lists()
    {
        static thread_local std::vector<std::unique_ptr<frame_change_lists>> lists;
        return lists;
    }

    std::unique_ptr<frame_change_lists> m_lists;
};

void take_attributes(frame_slot& s, const place_object_tag& p)
{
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

// Folds the place and remove tags of frames first..last into slots; occupied
// tells whether a depth held an object before the run.
template <class Occupied>
void fold_frames(const sprite_definition& timeline, int first, int last, Occupied occupied, slot_map& slots)
{
    int order = 0;
    for (int f = first; f <= last; ++f)
        for (const auto& tag : timeline.get_playlist(f))
        {
            if (tag->get_kind() == execute_tag::REMOVE_OBJECT)
            {
                const int depth = static_cast<const remove_object_tag*>(tag.get_ptr())->m_depth;
                if (!slots.find(depth) && !occupied(depth))
                    continue;
                frame_slot cleared;
                cleared.m_clears = true;
                slots[depth] = cleared;
                continue;
            }
            if (tag->get_kind() != execute_tag::PLACE_OBJECT)
                continue;
            const auto& p = *static_cast<const place_object_tag*>(tag.get_ptr());
            const frame_slot* there = slots.find(p.m_depth);
            const bool before = occupied(p.m_depth);
            const bool taken = there ? there->m_placed || there->m_moved || (before && !there->m_clears) : before;
            if (p.m_character_id >= 0)
            {
                // A new character on a taken depth is ignored unless it
                // replaces the object there (the move flag).
                if (taken && !p.m_move)
                    continue;
                frame_slot& s = slots[p.m_depth];
                const bool over_before = taken && !s.m_placed;
                if (!taken)
                {
                    const bool clears = s.m_clears;
                    s = frame_slot();
                    s.m_clears = clears;
                }
                if (over_before)
                {
                    s.m_clears = true;
                    s.m_replace = true;
                    s.m_moved = false;
                }
                s.m_placed = true;
                s.m_id = p.m_character_id;
                s.m_frame = f;
                s.m_order = order++;
                s.m_tag = &p;
                take_attributes(s, p);
            }
            else if (p.m_move && taken)
            {
                frame_slot& s = slots[p.m_depth];
                if (!s.m_placed)
                    s.m_moved = true;
                take_attributes(s, p);
            }
        }
}
} // namespace

bool sprite_instance::is_on_stage() const
{
    const root* r = get_root();
    if (!r)
        return false;
    const character* c = this;
    for (int steps = 0; c && steps <= kMaxNesting + 2; ++steps)
    {
        if (!c->get_parent())
            return !c->is_removed() && r->get_level_of(c) >= 0;
        c = c->get_parent();
    }
    return false;
}

void sprite_instance::construct()
{
    if (m_current_frame >= 0)
        return;
    // Clips inside buttons move on with their button.
    if (root* r = get_root())
        if (!m_in_frame_order && (!get_parent() || get_parent()->to_sprite()))
        {
            r->add_to_frame_order(this);
            m_in_frame_order = true;
        }
    show_frame(0, true);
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
    if (name && !name->empty())
        ch->set_name(*name);
    else if (root* r = get_root())
    {
        const character_def::kind kind = def->get_kind();
        if (kind == character_def::SPRITE || kind == character_def::BUTTON ||
            kind == character_def::EDIT_TEXT)
            ch->set_generated_name(r->next_instance_name());
    }
    return ch;
}

void sprite_instance::place_child(const place_object_tag& tag, int frame, const frame_slot& s, bool replace)
{
    smart_ptr<character> ch = create_child(s.m_id, tag.m_depth, s.m_name);
    if (!ch)
        return;
    ch->set_place_frame(frame);
    if (s.m_visible >= 0)
        ch->set_visible(s.m_visible == 1);
    if (replace)
        m_display_list.replace_display_object(ch.get_ptr(), tag.m_depth, s.m_cxform, s.m_matrix, s.m_effect,
                                              s.m_ratio, s.m_clip_depth);
    else
        m_display_list.add_display_object(ch.get_ptr(), tag.m_depth, false, s.m_cxform, s.m_matrix,
                                          s.m_effect, s.m_ratio, s.m_clip_depth);
    if (replace && s.m_name)
        ch->set_name(*s.m_name);
    if (sprite_instance* sprite = ch->to_sprite())
    {
        sprite->set_clip_events(tag.m_events.get_ptr());
        start_child(sprite, nullptr);
    }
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

void sprite_instance::run_frame_actions(int frame)
{
    smart_ptr<sprite_instance> hold(this);
    for (const auto& tag : m_sprite->get_playlist(frame))
        if (tag->get_kind() == execute_tag::DO_ACTION)
        {
            action_buffer* code = static_cast<const do_action_tag*>(tag.get_ptr())->m_code.get_ptr();
            if (code)
                action_interpreter::execute(this, code, 0, code->m_code.size());
        }
}

void sprite_instance::run_init_actions(int first, int last)
{
    // Init actions run first, once per symbol, before anything of the frame
    // is built (they define the classes its clips use).
    // Movie timelines hold them (the root's and loaded movies').
    root* r = get_root();
    if (!r || m_sprite->get_kind() != character_def::MOVIE)
        return;
    for (int f = first; f <= last; ++f)
        for (const auto& tag : m_sprite->get_playlist(f))
            if (tag->get_kind() == execute_tag::DO_INIT_ACTION)
                r->run_init_actions(*static_cast<const do_init_action_tag*>(tag.get_ptr()), this);
}

void sprite_instance::show_frame(int frame, bool with_actions)
{
    smart_ptr<sprite_instance> hold(this);
    const bool forward = m_current_frame >= 0 && frame > m_current_frame;
    const int first = forward ? m_current_frame + 1 : 0;
    run_init_actions(first, frame);
    m_current_frame = frame;

    const frame_change_lease lease;
    slot_map& slots = (*lease).m_slots;
    if (forward)
        fold_frames(
            *m_sprite, first, frame,
            [this](int depth)
            {
                const character* ch = m_display_list.get_at_depth(depth);
                return ch != nullptr;
            },
            slots);
    else
        fold_frames(
            *m_sprite, 0, frame, [](int) { return false; }, slots);

    // 1. What goes. Clips made by script stay where they are.
    const auto persists = [&](const character* ch)
    {
        const frame_slot* s = slots.find(ch->get_depth());
        if (forward)
            return !s || !s->m_clears || s->m_replace;
        return s && s->m_placed && !s->m_replace && s->m_id == ch->get_id() &&
               s->m_frame == ch->get_place_frame();
    };
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        if (i >= m_display_list.size())
            continue; // an unload handler changed the list
        character* ch = m_display_list.get(i);
        if (!ch->is_dynamic() && !persists(ch))
            m_display_list.remove_display_object(ch->get_depth());
    }

    // 2. The frame's actions.
    if (with_actions)
        queue_frame_actions(frame);

    // 3. What stays takes the frame's place attributes; what comes is made.
    std::vector<const frame_slot*>& placed = (*lease).m_placed;
    for (auto& [depth, s] : slots)
    {
        character* ch = m_display_list.get_at_depth(depth);
        if (ch && ch->is_dynamic())
            continue;
        if (s.m_placed &&
            !(ch && !forward && !s.m_replace && ch->get_id() == s.m_id && ch->get_place_frame() == s.m_frame))
        {
            placed.push_back(&s);
            continue;
        }
        if (!ch)
            continue;
        if (forward)
        {
            if (s.m_moved)
            {
                m_display_list.move_display_object(depth, s.m_cxform, s.m_matrix, s.m_effect, s.m_ratio,
                                                   s.m_clip_depth);
                if (s.m_name)
                    ch->set_name(*s.m_name);
                if (s.m_visible >= 0)
                    ch->set_visible(s.m_visible == 1);
            }
            continue;
        }
        // Kept through a rebuild: the attributes the timeline gives at this
        // frame, unless a script has taken them over.
        if (!ch->has_own_cxform())
            ch->share_cxform(s.m_cxform);
        if (!ch->has_own_matrix())
            ch->share_matrix(s.m_matrix);
        if (!ch->has_own_effect())
            ch->share_effect(s.m_effect);
        if (s.m_ratio >= 0)
            ch->set_ratio(s.m_ratio);
        ch->set_clip_depth(s.m_clip_depth);
    }
    std::sort(placed.begin(), placed.end(),
              [](const frame_slot* a, const frame_slot* b) { return a->m_order < b->m_order; });
    for (const frame_slot* s : placed)
    {
        character* there = m_display_list.get_at_depth(s->m_tag->m_depth);
        if (there && there->is_dynamic())
            continue; // a clip made by script holds the depth
        place_child(*s->m_tag, s->m_frame, *s, s->m_replace && there);
    }
}

void sprite_instance::load_movie(movie_definition* movie)
{
    if (!movie)
        return;
    smart_ptr<sprite_instance> hold(this);
    smart_ptr<movie_definition> keep(movie);
    unload();
    m_display_list.clear();
    clear_members();
    m_events = nullptr;
    m_canvas = nullptr;
    m_pen.reset();
    reset_definition(movie, movie);
    m_sprite = movie;
    m_current_frame = -1;
    m_play_state = PLAY;
    if (root* r = get_root())
        m_created_tick = r->get_tick();
    construct();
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
    show_frame(frame, true);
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
    }
    int frame = 0;
    if (!frame_from_number(target.to_number(), &frame))
        return false;
    goto_frame(frame);
    return true;
}

bool sprite_instance::frame_from_number(double number, int* frame)
{
    // Frame numbers count from 1; NaN, the infinities and numbers outside the
    // int range name no frame.
    if (!(number >= static_cast<double>(INT_MIN) + 1.0 && number <= static_cast<double>(INT_MAX)))
        return false;
    *frame = static_cast<int>(number) - 1;
    return true;
}

void sprite_instance::advance()
{
    root* r = get_root();
    const int tick = r ? r->get_tick() : 0;
    if (m_current_frame < 0 || m_created_tick == tick)
        return; // built in this very step
    smart_ptr<sprite_instance> hold(this);
    if (has_event(EVENT_ENTER_FRAME))
        queue_event(EVENT_ENTER_FRAME);
    if (m_play_state == PLAY && get_frame_count() > 1)
        show_frame(m_current_frame + 1 < get_frame_count() ? m_current_frame + 1 : 0, true);
    // Texts and buttons move on with the clip that holds them; clips have
    // their own turn.
    character_stack own;
    character_snapshot children(r ? r->get_snapshot_stack() : own);
    for (int i = 0; i < m_display_list.size(); ++i)
        if (!m_display_list.get(i)->to_sprite())
            children.add(m_display_list.get(i));
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->get_parent() == this)
            children[i]->advance();
}

} // namespace gameswf
