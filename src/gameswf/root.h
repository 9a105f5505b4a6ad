// A playing movie: its root movie clip, the frame clock at the movie's frame
// rate, the queue of frame actions, display through the render handler with a
// viewport, the mouse state and hit testing, text buffering, the glyph source
// of its edit texts and the user pointer of whoever plays it.
#pragma once

#include "gameswf/array.h"
#include "gameswf/movie_definition.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/sprite_instance.h"

namespace gameswf
{

class do_action_tag;
class edit_text_character;
class glyph_source;
class player;
class player_context;

class root : public ref_counted
{
public:
    explicit root(movie_definition* movie);
    ~root() override;

    movie_definition* get_movie_definition() const { return m_movie.get_ptr(); }
    sprite_instance* get_root_movie() const { return m_root_movie.get_ptr(); }

    // Moves the movie on by seconds: whole frames at the frame rate, each sprite
    // by its own play state. The first call builds frame 1 and runs its actions;
    // with advance_time false nothing further happens (no time passes).
    void advance(float seconds, bool advance_time = true);
    bool is_started() const { return m_started; }
    int get_tick() const { return m_tick; } // frame steps taken

    // The whole movie through the render handler (nothing without one).
    void display();
    void begin_display();
    void end_display();
    void set_display_viewport(int x, int y, int width, int height);  // pixels
    void set_display_bounds(float x0, float y0, float x1, float y1); // twips
    int get_viewport_x() const { return m_viewport_x; }
    int get_viewport_y() const { return m_viewport_y; }
    int get_viewport_width() const { return m_viewport_width; }
    int get_viewport_height() const { return m_viewport_height; }

    // Where the pointer is (movie pixels); the player sends no mouse event itself.
    void notify_mouse_state(int x, int y, int buttons);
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

    // Frame actions, run in the order queued after the frame's display list is built.
    void queue_actions(sprite_instance* target, const do_action_tag* tag);
    void do_actions();

    void set_text_buffering(bool enabled) { m_text_buffering = enabled; }
    bool get_text_buffering() const { return m_text_buffering; }
    bool is_flushing_text() const { return m_flushing_text; }
    void buffer_text(edit_text_character* field);
    void flush_buffered_text();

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

private:
    struct queued_action
    {
        smart_ptr<sprite_instance> m_target;
        smart_ptr<const do_action_tag> m_tag;
    };

    smart_ptr<movie_definition> m_movie;
    smart_ptr<sprite_instance> m_root_movie;
    bool m_started = false;
    int m_tick = 0;
    double m_time = 0.0; // seconds not yet spent on a frame
    array<queued_action> m_actions;
    bool m_running_actions = false;
    int m_viewport_x = 0, m_viewport_y = 0, m_viewport_width = 0, m_viewport_height = 0; // pixels
    rect m_bounds; // twips; the frame rectangle by default
    int m_mouse_x = 0, m_mouse_y = 0, m_mouse_buttons = 0;
    bool m_text_buffering = false;
    bool m_flushing_text = false;
    array<smart_ptr<edit_text_character>> m_buffered_text;
    glyph_source* m_glyph_source = nullptr; // not owned
    weak_ptr<player> m_player;
    void* m_userdata = nullptr;             // not owned
};

} // namespace gameswf
