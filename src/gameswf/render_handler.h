// The render back end the player draws through: bitmap creation, the display
// frame, matrices and colour transforms, fill and line styles, meshes, line
// strips, bitmaps (text glyphs), masks, blend modes, render caches and the
// frame around the game's display callbacks. Operations a back end does not
// override do nothing (creation answers the placeholder bitmap_info, or null
// where the slot says so).
#pragma once

#include "gameswf/array.h"
#include "gameswf/gameswf.h"
#include "gameswf/swf_records.h"

#include <cstdint>

namespace gameswf
{

class bitmap_info;
class player_context;
class render_cache;
class video_handler;
struct image;

class render_handler
{
public:
    enum bitmap_wrap_mode
    {
        WRAP_REPEAT,
        WRAP_CLAMP,
    };

    virtual ~render_handler() = default;

    // New bitmaps (reference count 0: the caller holds them in a smart_ptr).
    virtual bitmap_info* create_bitmap_info_empty();
    // A copy of a w x h 8-bit alpha image; data may be null (all 0).
    virtual bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data);
    virtual bitmap_info* create_bitmap_info_rgb(const image& im);  // a copy
    virtual bitmap_info* create_bitmap_info_rgba(const image& im); // a copy
    virtual bitmap_info* create_bitmap_info_texture(void* video_texture);
    // Takes over the native payload of tag 200 (data is left empty).
    virtual bitmap_info* create_bitmap_info_native(int w, int h, array<uint8_t>& data);
    // A bitmap to render into; null when the back end offers none.
    virtual bitmap_info* create_bitmap_info_target(int w, int h);
    virtual video_handler* create_video_handler() { return nullptr; }

    // One frame of a movie: the viewport in pixels and the movie rectangle in twips.
    virtual void begin_display(const rgba& background, int viewport_x, int viewport_y, int viewport_width,
                               int viewport_height, float x0, float x1, float y0, float y1) = 0;
    virtual void end_display() = 0;
    virtual void set_blend_mode(int mode) = 0; // SWF numbering, 0 normal
    virtual void set_target(bitmap_info* target) { (void)target; }
    virtual void clear_frame_buffer() {}
    // w x h RGBA bytes of the frame buffer, rows from the bottom (GL order).
    virtual void read_frame_buffer(int x, int y, int w, int h, uint8_t* out)
    {
        (void)x, (void)y, (void)w, (void)h, (void)out;
    }
    virtual void set_wire_frame(bool on) { (void)on; }
    virtual void set_buffer_capacity(int mode, int vertices) { (void)mode, (void)vertices; }
    // The glyph caches whose pixels are uploaded before each draw (null: none).
    virtual void set_context(player_context* context) { (void)context; }
    // Records every later bitmap and mesh into cache (emptied first); null stops.
    virtual void set_render_cache(render_cache* cache) { (void)cache; }

    virtual void set_matrix(const matrix& m) = 0;
    virtual void set_cxform(const cxform& cx) = 0;

    // x, y pairs in twips under the current matrix.
    virtual void draw_mesh_strip(const float* coords, int vertex_count)
    {
        (void)coords, (void)vertex_count;
    }
    // Three vertices per triangle; with indices, index_count indices into coords.
    // A back end that draws only unindexed lists may override the short form:
    // the long one hands it unindexed lists (and drops indexed ones).
    virtual void draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                                    int index_count)
    {
        if (!indices)
            draw_triangle_list(coords, vertex_count);
        (void)index_count;
    }
    virtual void draw_triangle_list(const float* coords, int vertex_count)
    {
        (void)coords, (void)vertex_count;
    }
    virtual void draw_line_strip(const float* coords, int vertex_count) = 0;
    // Replays what a cache recorded.
    virtual void draw(render_cache* cache) { (void)cache; }

    // Styles take their colour through the current colour transform. The
    // matrix of a bitmap fill maps shape coordinates (twips) to bitmap pixels.
    virtual void fill_style_disable(int index) = 0;
    virtual void fill_style_color(int index, const rgba& color) = 0;
    virtual void fill_style_bitmap(int index, bitmap_info* bitmap, const matrix& m,
                                   bitmap_wrap_mode wrap) = 0;
    virtual void line_style_disable() = 0;
    virtual void line_style_color(const rgba& color) = 0;
    virtual void line_style_width(float width) = 0; // twips

    // A textured quad: coords in twips under m, uv the texture rectangle (0..1).
    virtual void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                             const rgba& color) = 0;
    virtual void set_antialiased(bool on) { (void)on; }

    // What is drawn between begin and end of a mask clips what is drawn after it
    // until disable_mask; masks nest.
    virtual void begin_submit_mask() = 0;
    virtual void end_submit_mask() = 0;
    virtual void disable_mask() = 0;

    virtual void flush() = 0;
    virtual void set_cursor(int kind) { (void)kind; }
    // False when r (twips) lies wholly outside the display.
    virtual bool is_visible(const rect& r)
    {
        (void)r;
        return true;
    }
    virtual void open() {}
    virtual void reset() {}
    virtual void set_orientation(orientation_mode mode) = 0;
    virtual orientation_mode get_orientation() const = 0;

    // Around a game display callback.
    virtual void begin_display_callback() = 0;
    virtual void end_display_callback() = 0;
};

// The back end every movie draws through; null draws nothing. Not owned.
void set_render_handler(render_handler* handler);
render_handler* get_render_handler();

// Stores the texture loader of the initialisation (null clears it).
void register_texture_loader_callback(texture_loader_callback callback);
texture_loader_callback get_texture_loader_callback();

namespace render
{
// Bitmaps from the current back end; without one, the placeholder bitmap.
bitmap_info* create_bitmap_info_empty();
bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data);
bitmap_info* create_bitmap_info_rgb(const image& im);
bitmap_info* create_bitmap_info_rgba(const image& im);
bitmap_info* create_bitmap_info_native(int w, int h, array<uint8_t>& data);
bitmap_info* create_bitmap_info_texture(void* texture);
// Null without a back end or when it offers no render targets.
bitmap_info* create_bitmap_info_target(int w, int h);
} // namespace render

} // namespace gameswf
