// A playing movie: its root movie clip and ActionScript world (as_global.h),
// the frame clock at the movie's frame rate, the queue of frame actions and
// events, display through the render handler with a viewport, the mouse state
// with the player's own button handling and dragging, key events, hit
// testing, text buffering, the glyph source of its edit texts and the user
// pointer of whoever plays it.
#pragma once

#include <map>

#include "gameswf/array.h"
#include "gameswf/as_global.h"
#include "gameswf/character_snapshot.h"
#include "gameswf/loading/load_request.h"
#include "gameswf/movie_definition.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/sprite_instance.h"

#include <map>

namespace gameswf
{

class action_buffer;
class as_function;
class as_global;
class do_action_tag;
class do_init_action_tag;
class edit_text_character;
class glyph_source;
class player;
class player_context;

// startDrag: the clip follows the mouse, centred or keeping its offset, inside
// an optional rectangle of the parent's coordinates (pixels).
struct drag_state
{
    bool m_lock_center = false;
    bool m_constrained = false;
    double m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
};

class root : public ref_counted
{
public:
    explicit root(movie_definition* movie);
    ~root() override;

    movie_definition* get_movie_definition() const { return m_movie.get_ptr(); }
    sprite_instance* get_root_movie() const { return m_root_movie.get_ptr(); }
    as_global* get_global() const { return m_global.get_ptr(); }

    // Moves the movie on by seconds: whole frames at the frame rate, each sprite
    // by its own play state. The first call builds frame 1 and runs its actions;
    // with advance_time false nothing further happens (no time passes).
    void advance(float seconds, bool advance_time = true);
    bool is_started() const { return m_started; }
    int get_tick() const { return m_tick; } // frame steps taken

    // Clips in the order the frame step runs them: a constructed clip joins
    // as the newest; each step runs the newest first (the root movie clip
    // last), so after the first frame children step before their parents.
    void add_to_frame_order(sprite_instance* clip);
    // "instance1", "instance2", ...: the names of unnamed timeline clips.
    tu_string next_instance_name();

    // Loads scripts asked for, done at the start of the next advance (at most
    // kMaxPendingLoads wait; more are refused with a log line).
    void request_load(const load_request& request);
    static constexpr size_t kMaxPendingLoads = 256;
    // Movies loaded into levels (loadMovieNum): level 0 is the root movie
    // clip; the others are drawn above it in their order. Null when none.
    sprite_instance* get_level(int level) const;
    // A new level clip playing movie (the one there goes first).
    sprite_instance* make_level(int level, movie_definition* movie);
    void remove_level(int level);
    // The level number of a level clip (0 for the root movie clip), -1 for any other.
    int get_level_of(const character* clip) const;
    static constexpr int kMaxLevel = 1 << 16;

    // The whole movie through the render handler (nothing without one).
    void display();
    void begin_display();
    void end_display();
    // Pixels; a new size under Stage.scaleMode "noScale" broadcasts Stage.onResize.
    void set_display_viewport(int x, int y, int width, int height);
    void set_display_bounds(float x0, float y0, float x1, float y1); // twips
    int get_viewport_x() const { return m_viewport_x; }
    int get_viewport_y() const { return m_viewport_y; }
    int get_viewport_width() const { return m_viewport_width; }
    int get_viewport_height() const { return m_viewport_height; }

    // Where the pointer is (movie pixels) and whether its button is down (bit
    // 0). Once the movie has started, mouseMove / mouseDown / mouseUp go at
    // once to every clip and Mouse listener, a dragged clip follows, and with
    // the player's own mouse handling the button transitions (roll over and
    // out, press, release, drag) of the topmost button or clip with button
    // handlers run too.
    void notify_mouse_state(int x, int y, int buttons);
    // The player's own button handling (on by default); off, the game sends
    // the clips' button events itself.
    void set_mouse_handling(bool enabled) { m_mouse_handling = enabled; }
    bool get_mouse_handling() const { return m_mouse_handling; }
    void get_mouse_state(int* x, int* y, int* buttons) const;
    // The topmost clip taking mouse events at a movie point (twips) below and
    // including under (the root movie clip when null).
    character* get_topmost_mouse_entity(character* under, float x, float y) const;

    // An ActionScript target path ("_root.a.b", "a.b" from the root movie clip,
    // "/a/b"); null when it names no clip.
    character* find_target(const char* path) const;
    // A variable or member by dotted path from the root movie clip
    // ("_root.PrevMenuClass", "menu.state"); false when it does not resolve.
    bool get_variable(const char* path, as_value* out) const;
    bool set_variable(const char* path, const as_value& value);

    // Key events from the host (Key codes, the character typed): Key state and
    // listeners, keyDown / keyUp clip events, button key presses.
    void notify_key_event(int key_code, int ascii, bool down);

    void start_drag(character* clip, const drag_state& drag);
    void stop_drag();
    character* get_drag_clip() const { return m_drag_clip.get_ptr(); }

    // Frame actions and events, run in the order queued after the frame's
    // display list is built. A target taken off the stage before its turn
    // runs nothing, except unload handlers (even_if_removed).
    void queue_actions(sprite_instance* target, const do_action_tag* tag);
    void queue_code(sprite_instance* target, action_buffer* code, size_t start, size_t length,
                    bool even_if_removed);
    // A method of the clip called with no arguments (when it has one).
    void queue_method(character* target, const char* method, bool even_if_removed);
    // A constructor run on a clip (the registered class of its symbol).
    void queue_function(character* target, as_function* function);
    // A broadcast of method(args) to the listeners of source (in the order
    // of the queue, with target as the clip it concerns).
    void queue_broadcast(character* target, as_object* source, const char* method,
                         const array<as_value>& args);
    void do_actions();
    // DoInitAction of the movie clip timeline plays (the root movie clip or
    // a clip a movie was loaded into): runs now, once per symbol of a movie.
    void run_init_actions(const do_init_action_tag& tag, sprite_instance* timeline);

    void set_text_buffering(bool enabled) { m_text_buffering = enabled; }
    bool get_text_buffering() const { return m_text_buffering; }
    bool is_flushing_text() const { return m_flushing_text; }
    void buffer_text(edit_text_character* field);
    void flush_buffered_text();
    // The stack the clips' frame steps take their snapshots of children on.
    character_stack& get_snapshot_stack() { return m_snapshots; }

    void set_glyph_source(glyph_source* source) { m_glyph_source = source; }
    glyph_source* get_glyph_source() const { return m_glyph_source; }
    // The player that created the root (null for a root made on its own or
    // once the player is gone); its context's glyphs become the glyph source.
    void set_player(player* p);
    player* get_player() const;
    player_context* get_player_context() const;
    // The display callback of the clip a variable of the root movie clip names.
    void attach_display_callback(const char* variable, display_callback callback, void* user);
    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* user) { m_userdata = user; }

    static constexpr int kMaxFrameStepsPerAdvance = 8; // a long stall skips time, not frames
    static constexpr size_t kMaxQueuedActions = 20000; // runaway scripts queueing frames stop here
    static constexpr int kCollectAfterObjects = 20000; // objects made between two cycle collections

private:
    struct queued_action
    {
        smart_ptr<character> m_target;
        smart_ptr<action_buffer> m_code; // actions, or
        size_t m_start = 0, m_length = 0;
        const char* m_method = nullptr;    // a method of the target, or
        smart_ptr<as_function> m_function; // a function run with the target as this, or
        smart_ptr<as_object> m_source;     // a broadcaster whose listeners hear m_method(m_args)
        array<as_value> m_args;
        bool m_even_if_removed = false;
    };
    bool push_action(queued_action&& action);
    // One frame step of every clip on the stage, the newest first.
    void step_clips();
    void process_loads();
    void process_mouse();
    void update_drag();

    smart_ptr<movie_definition> m_movie;
    smart_ptr<as_global> m_global; // before the clips: they reach it while they go
    smart_ptr<sprite_instance> m_root_movie;
    bool m_started = false;
    int m_tick = 0;
    double m_time = 0.0; // seconds not yet spent on a frame
    array<queued_action> m_actions;
    array<weak_ptr<sprite_instance>> m_frame_order;     // oldest first
    array<load_request> m_loads;                        // asked for since the last advance
    std::map<int, smart_ptr<sprite_instance>> m_levels; // 1 and above
    int m_instance_count = 0;                           // names given so far
    bool m_running_actions = false;
    int m_viewport_x = 0, m_viewport_y = 0, m_viewport_width = 0, m_viewport_height = 0; // pixels
    rect m_bounds; // twips; the frame rectangle by default
    int m_mouse_x = 0, m_mouse_y = 0, m_mouse_buttons = 0;
    bool m_mouse_handling = true;
    int m_handled_x = 0, m_handled_y = 0, m_handled_buttons = 0; // the state the mouse handling last saw
    weak_ptr<character> m_mouse_over;                            // the button under the pointer
    weak_ptr<character> m_mouse_pressed; // the button pressed, while the button is down
    bool m_pressed_inside = false;       // the pointer is over the pressed button
    weak_ptr<character> m_drag_clip;
    drag_state m_drag;
    float m_drag_dx = 0.f, m_drag_dy = 0.f;                     // offset of the clip from the pointer, twips
    array<std::pair<const movie_definition*, int>> m_init_done; // symbols whose init actions ran
    bool m_text_buffering = false;
    bool m_flushing_text = false;
    array<smart_ptr<edit_text_character>> m_buffered_text;
    array<smart_ptr<edit_text_character>> m_drawing_text; // the fields a flush draws; kept for its storage
    character_stack m_snapshots;
    glyph_source* m_glyph_source = nullptr; // not owned
    weak_ptr<player> m_player;
    void* m_userdata = nullptr; // not owned
};

} // namespace gameswf
