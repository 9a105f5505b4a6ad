// A placed sprite (and the root movie clip): its display list, its play state
// and current frame, the frame loop with gotos forward and back (instances
// that persist across a rebuild are kept), its ActionScript variables, the
// MovieClip methods and properties, display with masks and blend modes, and
// hit testing.
#pragma once

#include "gameswf/character.h"
#include "gameswf/display_list.h"
#include "gameswf/sprite_definition.h"

namespace gameswf
{

class place_object_tag;
class shape_character_def;

class sprite_instance : public character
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

    // Builds frame 0 and queues its actions (once, after the sprite is placed).
    void construct();
    bool is_constructed() const { return m_current_frame >= 0; }

    int get_current_frame() const { return m_current_frame < 0 ? 0 : m_current_frame; } // 0-based
    int get_frame_count() const { return m_sprite->get_frame_count(); }
    play_state get_play_state() const { return m_play_state; }
    void set_play_state(play_state state) { m_play_state = state; }
    // Goes to a frame (clamped to the timeline) and queues its actions; the
    // actions run before the call returns unless actions are already running.
    void goto_frame(int frame);
    // False (nothing done) when the label does not exist.
    bool goto_labeled_frame(const char* label);
    bool get_labeled_frame(const char* label, int* frame) const;

    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }

    int get_child_count() const { return m_display_list.size(); }
    character* get_child(int index) const; // display-list order; null outside
    character* get_child_by_name(const tu_string& name) const;
    const display_list& get_display_list() const { return m_display_list; }

    // ActionScript variables of the clip (no property or child lookup).
    void set_local(const tu_string& name, const as_value& value);
    bool get_local(const tu_string& name, as_value* out) const;

    void* get_userdata() override;
    void set_userdata(void* user) override;
    // The clip a variable of this sprite names gets the display callback.
    void attach_display_callback(const char* variable, display_callback callback, void* user);
    // The sprite's drawing canvas: a shape child above every other child with
    // identity colour transform, matrix and effect, made on the first call;
    // its shape definition, or null when the sprite's player is gone.
    shape_character_def* get_canvas();

    void display(display_context& context) override;
    void advance() override;
    rect get_bound() const override;
    bool hit_test_local(float x, float y) const override;
    character* get_topmost_mouse_entity(float x, float y) override;
    // False when disabled; true with ActionScript mouse handlers; else the
    // game's hook decides.
    bool can_handle_mouse_event() override;

    bool get_member(const tu_string& name, as_value* out) override;
    bool call_native_method(const tu_string& name, const as_value* args, int arg_count,
                            as_value* result) override;

protected:
    bool get_property(const tu_string& name, as_value* out) override;
    bool set_property(const tu_string& name, const as_value& value) override;

private:
    bool is_root_movie() const;
    void execute_frame(int frame, bool with_actions);
    void execute_place(const place_object_tag& tag);
    void rebuild_to(int frame);
    void queue_frame_actions(int frame);
    smart_ptr<character> create_child(int character_id, int depth, const tu_string* name);
    bool goto_value(const as_value& target); // a frame number (1-based) or a label
    // Whether a point of this sprite's coordinates lies inside the mask that
    // covers the child at index (true when none does).
    bool inside_mask(int index, float x, float y) const;

    sprite_definition* m_sprite; // the timeline (held by the base)
    display_list m_display_list;
    int m_current_frame = -1; // -1 before construct
    play_state m_play_state = PLAY;
    bool m_enabled = true;
    int m_created_tick = 0; // the root's frame step it was built in
    weak_ptr<character> m_canvas; // the canvas child, while on the display list
};

// A new clip for a definition of the movie: sprite, shape, edit text, or a plain
// character that draws nothing.
smart_ptr<character> create_character(character_def* def, movie_definition* movie, root* owner,
                                      character* parent, int depth);

} // namespace gameswf
