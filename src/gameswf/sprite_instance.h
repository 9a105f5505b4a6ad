// A placed sprite (and the root movie clip): its display list, its play state
// and current frame, the frame loop with gotos forward and back (instances
// that persist across a rebuild are kept, clips made by script stay), its
// ActionScript variables, its clip events (onClipEvent handlers and the
// onLoad / onEnterFrame... methods), the MovieClip methods and properties,
// display with masks and blend modes, and hit testing.
#pragma once

#include "gameswf/character.h"
#include "gameswf/clip_event.h"
#include "gameswf/display_list.h"
#include "gameswf/property_names.h"
#include "gameswf/sprite_definition.h"

namespace gameswf
{

class as_bitmap_data;
class canvas_pen;
class edit_text_character;
class place_object_tag;
struct frame_slot; // what a run of frames does at one depth (sprite_timeline.cpp)
class shape_character_def;

inline bool may_be_clip_property(const as_name& name)
{
    return may_be_clip_property(name.c_str(), name.size());
}

class sprite_instance final : public character
{
public:
    enum play_state
    {
        PLAY,
        STOP,
    };

    sprite_instance(sprite_definition* def, movie_definition* movie, root* owner, character* parent,
                    int depth);
    ~sprite_instance() override;

    sprite_instance* to_sprite() override { return this; }

    // Builds frame 0 and queues its actions (once, after the sprite is placed);
    // the sprite joins its root's frame order.
    void construct();
    bool is_constructed() const { return m_current_frame >= 0; }
    // On its root's stage: every parent up to the root movie clip is there.
    bool is_on_stage() const;

    int get_current_frame() const { return m_current_frame < 0 ? 0 : m_current_frame; } // 0-based
    int get_frame_count() const { return m_sprite->get_frame_count(); }
    play_state get_play_state() const { return m_play_state; }
    void set_play_state(play_state state) { m_play_state = state; }
    // Goes to a frame (clamped to the timeline): the display list becomes the
    // frame's at once (clips placed on skipped frames and taken off again are
    // never made; going back keeps the clips placed by the same tag and
    // re-creates the others) and the frame's actions are queued; they run
    // before the call returns unless actions are already running. The
    // current frame again does nothing.
    void goto_frame(int frame);
    // False (nothing done) when the label does not exist.
    bool goto_labeled_frame(const char* label);
    bool get_labeled_frame(const char* label, int* frame) const;
    // The 0-based frame of a 1-based ActionScript frame number (truncated);
    // false for NaN, the infinities and numbers outside the int range.
    static bool frame_from_number(double number, int* frame);
    // The DoAction records of a frame, run now on this clip (ActionCall).
    void run_frame_actions(int frame);

    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }

    int get_child_count() const { return m_display_list.size(); }
    character* get_child(int index) const; // display-list order; null outside
    character* get_child_by_name(const as_name& name) const;
    const display_list& get_display_list() const { return m_display_list; }

    // ActionScript variables of the clip (no property or child lookup).
    void set_local(const as_name& name, const as_value& value);
    bool get_local(const as_name& name, as_value* out) const;

    void* get_userdata() override;
    void set_userdata(void* user) override;
    // The clip a variable of this sprite names gets the display callback.
    void attach_display_callback(const char* variable, display_callback callback, void* user);
    // The sprite's drawing canvas: a shape child above every other child with
    // identity colour transform, matrix and effect, made on the first call;
    // its shape definition, or null when the sprite's player is gone.
    shape_character_def* get_canvas();
    // The drawing API's pen on the canvas (made on the first call).
    canvas_pen& get_pen();

    // Clips made by script (MovieClip API). Depths are ActionScript depths
    // (the SWF depth - 16384); a clip already at the depth is replaced. Null
    // when nothing was made.
    sprite_instance* attach_movie(const tu_string& symbol, const tu_string& name, int depth, as_object* init);
    sprite_instance* create_empty_movie_clip(const tu_string& name, int depth);
    edit_text_character* create_text_field(const tu_string& name, int depth, const rect& bounds);
    // attachBitmap: a child showing the raster; null for a bad depth.
    character* attach_bitmap(as_bitmap_data* data, int depth);
    // A copy of this clip in its parent (same definition, matrix, colour and
    // clip events, not its variables) at frame 1.
    sprite_instance* duplicate(const tu_string& name, int depth, as_object* init);
    // removeMovieClip: only clips made by script (depth 0 and above) go.
    void remove_clip();
    // unloadMovie: every child goes and the timeline stops.
    void unload();
    // loadMovie: the clip plays movie from its first frame in place of what
    // it showed (its children, variables, clip events and drawing go; its
    // name, depth, matrix and colours stay).
    void load_movie(movie_definition* movie);
    // Takes the child at a SWF depth off (removeTextField).
    void remove_child_at(int depth) { m_display_list.remove_display_object(depth); }
    int get_next_highest_depth() const;
    character* get_instance_at_depth(int depth) const;
    // swapDepths of a child with another depth (a clip there moves here).
    bool swap_child_depths(character* child, int depth);

    // Clip events: the placing tag's handlers, and the dispatch of one event
    // (handlers and the event's method, queued as frame actions).
    void set_clip_events(clip_event_list* events) { m_events = events; }
    clip_event_list* get_clip_events() const { return m_events.get_ptr(); }
    bool has_event(uint32_t event) const;
    void queue_event(uint32_t event, int key_code = 0);
    // The handlers of the event, run now (initialize, construct).
    void run_event_now(uint32_t event);
    // Sends event (mouse or key broadcast) to this clip and its descendants.
    void broadcast_event(uint32_t event, int key_code = 0);
    void on_button_event(uint32_t event) override;
    void on_removed() override;

    void display(display_context& context) override;
    // One frame step of this clip alone (its root steps every clip, the
    // newest first): enterFrame is queued, then a playing timeline moves on
    // (looping to frame 1); the clip's other children (texts, buttons) move
    // on too. A clip built in the current step does nothing.
    void advance() override;
    rect get_bound() const override;
    rect get_edge_bound() const override;
    bool hit_test_local(float x, float y) const override;
    character* get_topmost_mouse_entity(float x, float y) override;
    // False when disabled; true with ActionScript mouse handlers; else the
    // game's hook decides.
    bool can_handle_mouse_event() override;
    // Enabled, with ActionScript mouse handlers of its own.
    bool get_mouse_flag() override;
    // Puts a new instance of def in place of child (same depth, name, matrix,
    // colour transform and effect); the new clip, or null when child is not
    // one of this sprite's children.
    character* replace_child(character* child, character_def* def);

    bool get_member(const as_name& name, as_value* out) override;
    bool has_own_property(const as_name& name) override;
    void enumerate(array<tu_string>& names) override;
    bool call_native_method(const as_name& name, const as_value* args, int arg_count,
                            as_value* result) override;

    static constexpr int kDepthOffset = 16384; // SWF depth of ActionScript depth 0

protected:
    bool get_property(const as_name& name, as_value* out) override;
    bool set_property(const as_name& name, const as_value& value) override;

private:
    bool is_root_movie() const;
    // The display list of frame (forward from the current frame, or rebuilt
    // from frame 0 when going back), the frame's actions queued when
    // with_actions: removals first (their unload events go before the
    // frame's actions), then the actions, then the new clips in tag order.
    void show_frame(int frame, bool with_actions);
    void run_init_actions(int first, int last);
    void queue_frame_actions(int frame);
    smart_ptr<character> create_child(int character_id, int depth, const tu_string* name);
    // A timeline clip of the placing tag in frame, added at depth (or put in
    // place of what is there with replace).
    void place_child(const place_object_tag& tag, int frame, const frame_slot& slot, bool replace);
    // The class, init object, initialize events and first frame of a new child clip.
    void start_child(sprite_instance* child, as_object* init);
    // Puts a clip made by script at an ActionScript depth.
    void add_script_clip(character* ch, int depth);
    bool goto_value(const as_value& target); // a frame number (1-based) or a label
    // Whether a point of this sprite's coordinates lies inside the mask that
    // covers the child at index (true when none does). sliced: the point as
    // the sprite's own shapes drawn in nine slices see it (null: no grid).
    bool inside_mask(int index, float x, float y, const float* sliced = nullptr) const;
    // Whether a point of this sprite's coordinates lies inside the clip that
    // masks ch by script (true when none does).
    bool inside_script_mask(const character* ch, float x, float y) const;
    // The bounds of the children, with or without their lines' width.
    rect children_bound(bool edges) const;

    sprite_definition* m_sprite; // the timeline (held by the base)
    display_list m_display_list;
    int m_current_frame = -1; // -1 before construct
    play_state m_play_state = PLAY;
    bool m_enabled = true;
    int m_created_tick = 0; // the root's frame step it was built in
    bool m_in_frame_order = false;
    smart_ptr<clip_event_list> m_events;
    weak_ptr<character> m_canvas; // the canvas child, while on the display list
    std::unique_ptr<canvas_pen> m_pen;
};

// A new clip for a definition of the movie: sprite, shape, edit text, button,
// or a plain character that draws nothing; with its class prototype.
smart_ptr<character> create_character(character_def* def, movie_definition* movie, root* owner,
                                      character* parent, int depth);

} // namespace gameswf
