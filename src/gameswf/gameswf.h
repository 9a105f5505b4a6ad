// The SWF player's interface as the game uses it: clips, player contexts,
// display-callback state, the log hook and the image reload after a lost
// OpenGL context, the FSCommand callback and the game's mouse hook. Movies load
// into definitions (movie_definition.h) and play as a root (root.h).
#pragma once

namespace gameswf
{

// A clip of a playing movie (sprite, edit text or any other character),
// reference-counted (character.h). Only the player creates them; a plain
// pointer stays valid while the clip is on the stage, a smart_ptr keeps a clip
// that a script or a goto may remove.
class character;

// The device handle the render back end is created for (opaque to the game).
struct video_driver;

// Makes a texture handle for a named image of a movie; null lets the player
// load the image itself.
using texture_loader_callback = void* (*)(const char* name);

// Screen orientation of the render back end, in quarter turns.
enum orientation_mode
{
    ORIENTATION_NORMAL = 0,
    ORIENTATION_90 = 1,
    ORIENTATION_180 = 2,
    ORIENTATION_270 = 3,
};

// A rectangle in twips (1/20 pixel).
struct rect
{
    float m_x_min = 0.f;
    float m_x_max = 0.f;
    float m_y_min = 0.f;
    float m_y_max = 0.f;
};

// 2 x 3 affine matrix: x' = m[0][0] x + m[0][1] y + m[0][2], y' likewise with row 1.
struct matrix
{
    float m_[2][3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}};
};

// Colour transform: per channel (r, g, b, a) a multiplier and an additive term.
struct cxform
{
    float m_[4][2] = {{1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}};
};

// What a display callback receives for the clip being drawn.
struct render_state
{
    character* m_character = nullptr;
    matrix m_matrix; // world matrix of the clip
    cxform m_cxform; // world colour transform of the clip
};

// Sizes of one glyph texture cache.
struct glyph_cache_size
{
    int width = 0; // pixels; 0 with height 0 creates no cache
    int height = 0;
    bool keepFontFilesInMemory = false; // font files are read whole instead of opened by path
};

// The glyph caches and the players of a group of movies (player_context.h).
class player_context;

// Where the movies' FSCommands go (GetURL with "FSCommand:name"): the clip whose
// script sent it, the command name and its argument. Null drops them.
using fscommand_callback = void (*)(character* clip, const char* command, const char* argument);
void register_fscommand_callback(fscommand_callback callback);
fscommand_callback get_fscommand_callback();
void call_fscommand(character* clip, const char* command, const char* argument);

// Whether a sprite without ActionScript mouse handlers of its own takes part in
// mouse handling (hit tests); without a hook it does not.
using sprite_can_handle_mouse_event_callback = bool (*)(character* clip);
void register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback callback);
sprite_can_handle_mouse_event_callback get_sprite_can_handle_mouse_event_callback();

// The verbose-parse switch: while it is on, the loader logs every tag it
// reads (and RenderFX::Initialize routes the player's log to standard output).
void set_verbose_parse(bool verbose);
bool get_verbose_parse();

// The player's message hook for its own diagnostics; null silences them.
using log_callback = void (*)(const char* text);
void register_log_callback(log_callback callback);
log_callback get_log_callback();
// printf-style message through the registered hook (nothing without one), of
// any length. A message that reports a failure (is_failure_text) also goes to
// the failure hook.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where the player's failures go besides the log hook: a font that cannot be
// found or opened, a movie or tag refused, an image that is not decoded, a
// script stopped. The whole message, newline included; null drops them.
using failure_callback = void (*)(const char* text);
void register_failure_callback(failure_callback callback);
failure_callback get_failure_callback();
// Whether a message of the player reports a failure: the "error..." lines and
// the font and glyph-cache lines of the providers.
bool is_failure_text(const char* text);

// Where the movies' trace() output goes: one call per trace with the whole
// text, no newline added and no length limit. Without a trace hook the text
// goes to the log hook as one line.
using trace_callback = void (*)(const char* text);
void register_trace_callback(trace_callback callback);
trace_callback get_trace_callback();
void trace_msg(const char* text);

} // namespace gameswf

// Drops the GPU texture of every image the render back end made a texture of,
// keeping the images and native payloads (after the OpenGL context was lost).
// Defined by the back end.
void gameswf_unload_images();
// Re-creates every such texture from the kept image or payload; returns 0.
int gameswf_refresh_images();
