// The SWF player's OpenGL ES 1.x back end: it batches the player's triangles
// into one vertex queue per texture, wrap, primitive and blend mode (strips
// joined with degenerate triangles), clips masked content with the depth
// buffer (nested masks keep a stack of depths), rotates the display for the
// screen orientation, records and replays the draw lists of render caches,
// and frames the game's display callbacks. Created by RenderFX::Initialize
// through gameswf::create_render_handler_irrlicht. Renderer thread only; it
// calls GL directly and tells the render core (when there is one) to forget
// the state it cached.
#pragma once

#include "Menu/texture_cxform_stages.h"
#include "gameswf/array.h"
#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>

class bitmap_info_ogl;

class render_handler_irrlicht : public gameswf::render_handler
{
public:
    // Counters of the GL draws since the last reset_statistics.
    struct statistics
    {
        int draw_calls = 0;
        int vertices = 0;            // drawn, the degenerate ones included
        int degenerate_vertices = 0; // repeated to join strips
    };

    static constexpr int kInitialCapacity = 256; // vertices of the queue
    static constexpr int kMaxCapacity = 65536;   // an overflowing queue doubles up to this
    static constexpr float kMaskDepthStep = 0.001f;
    // Blend mode values besides the SWF ones.
    static constexpr int kBlendMask = -1;     // mask drawing: blending and alpha test off
    static constexpr int kBlendUnknown = -99; // GL state unknown: the next apply sets it

    explicit render_handler_irrlicht(gameswf::video_driver* driver);
    ~render_handler_irrlicht() override;

    gameswf::bitmap_info* create_bitmap_info_empty() override;
    gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data) override;
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image& im) override;
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image& im) override;
    gameswf::bitmap_info* create_bitmap_info_texture(void* video_texture) override;
    gameswf::bitmap_info* create_bitmap_info_native(int w, int h, gameswf::array<uint8_t>& data) override;
    gameswf::bitmap_info* create_bitmap_info_target(int w, int h) override;

    void begin_display(const gameswf::rgba& background, int x, int y, int w, int h, float x0, float x1, float y0,
                       float y1) override;
    void end_display() override;
    void set_blend_mode(int mode) override;
    void clear_frame_buffer() override;
    void read_frame_buffer(int x, int y, int w, int h, uint8_t* out) override;
    void set_wire_frame(bool on) override { m_queue.no_batching = on; }
    void set_context(gameswf::player_context* context) override { m_queue.context = context; }
    void set_render_cache(gameswf::render_cache* cache) override;

    void set_matrix(const gameswf::matrix& m) override { m_matrix = m; }
    void set_cxform(const gameswf::cxform& cx) override { m_cxform = cx; }
    void draw_mesh_strip(const float* coords, int vertex_count) override;
    using gameswf::render_handler::draw_triangle_list;
    void draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                            int index_count) override;
    // Only strips of exactly 5 points (a rectangle's outline) are drawn.
    void draw_line_strip(const float* coords, int vertex_count) override;
    void draw(gameswf::render_cache* cache) override;

    void fill_style_disable(int index) override;
    void fill_style_color(int index, const gameswf::rgba& color) override;
    void fill_style_bitmap(int index, gameswf::bitmap_info* bitmap, const gameswf::matrix& m,
                           bitmap_wrap_mode wrap) override;
    void line_style_disable() override;
    void line_style_color(const gameswf::rgba& color) override;
    void line_style_width(float width) override { m_line_width = width; }

    // Corners snapped to whole pixels.
    void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bitmap, const gameswf::rect& coords,
                     const gameswf::rect& uv, const gameswf::rgba& color) override;

    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;

    void flush() override;
    bool is_visible(const gameswf::rect& r) override;
    void set_orientation(gameswf::orientation_mode mode) override { m_orientation = mode; }
    gameswf::orientation_mode get_orientation() const override { return m_orientation; }
    void begin_display_callback() override;
    void end_display_callback() override;

    // The 2D state of the player: depth test, culling, texturing and lighting
    // off, blending by source alpha, modulated textures, smooth lines.
    static void setGLState();

    const statistics& get_statistics() const { return m_statistics; }
    void reset_statistics() { m_statistics = statistics(); }
    float get_current_depth() const { return m_current_depth; }
    int get_mask_level() const { return m_mask_level; }
    int get_queued_vertices() const { return m_queue.count; }
    int get_queue_capacity() const { return m_queue.capacity; }

private:
    struct style
    {
        enum kind_id
        {
            NONE = 0,
            SOLID = 1,
            BITMAP_CLAMP = 2,
            BITMAP_REPEAT = 3,
        };
        int kind = NONE;
        gameswf::rgba color;
        gameswf::smart_ptr<gameswf::bitmap_info> bitmap;
        gameswf::matrix bitmap_matrix; // shape twips to bitmap pixels
        gameswf::cxform cxform;
        bool additive_above_one = false; // an additive term of the colour transform is above 1
        texture_cxform_stages stages;    // of cxform, for a textured fill
    };

    struct vertex_queue
    {
        bool no_batching = false;
        int count = 0;
        int capacity = 0;
        unsigned mode = 0; // GL_TRIANGLE_STRIP or GL_TRIANGLES
        gameswf::array<float> positions; // x, y, z
        gameswf::array<float> uvs;       // u, v
        gameswf::array<uint32_t> colors; // RGBA bytes in memory order
        gameswf::smart_ptr<gameswf::bitmap_info> texture; // of the queued vertices, null untextured
        bool repeat = false;                     // the texture wraps
        texture_cxform_stages stages;            // of the queued textured vertices
        gameswf::player_context* context = nullptr;
        int requested_blend = 0;
        int applied_blend = kBlendUnknown;
    };

    void ensure_capacity(int n);
    void queueBuffer(const float* positions, const float* uvs, uint32_t color, int n, unsigned mode);
    void queueIndexedTriangles(const float* positions, const float* uvs, uint32_t color, int n,
                               const uint16_t* indices, int count);
    void use_texture(gameswf::bitmap_info* texture, bool repeat,
                     const texture_cxform_stages& stages = texture_cxform_stages());
    // Texture units from 1 on for the queued draw: the colour transform's
    // stages, then the premultiplying stage of the blend modes that need one;
    // the units used before and no longer are disabled.
    void set_texture_stages(unsigned texture);
    // Disables the texture units above 0 that the player's draws enabled.
    void release_texture_stages();
    void apply_blend_mode();
    void draw_mesh(const float* coords, int n, const uint16_t* indices, int index_count, unsigned mode);
    // The GL state behind the render core's caches changed.
    void forget_core_state();

    gameswf::orientation_mode m_orientation = gameswf::ORIENTATION_NORMAL;
    vertex_queue m_queue;
    gameswf::render_cache* m_cache = nullptr; // recorded into, not owned
    float m_display_width = 0.f;              // twips
    float m_display_height = 0.f;
    float m_display[4] = {0.f, 0.f, 0.f, 0.f}; // x0, x1, y0, y1 of begin_display, twips
    gameswf::array<float> m_transformed; // x, y, z of the mesh being drawn
    gameswf::array<float> m_mesh_uvs;
    gameswf::matrix m_matrix;
    gameswf::cxform m_cxform;
    int m_mask_level = 0;
    float m_current_depth = 1.f;       // z of every vertex drawn now
    float m_next_depth = 1.f;          // the last depth handed to a mask; only falls within a display
    gameswf::array<float> m_mask_depths; // depth of each open mask, innermost last
    gameswf::array<int> m_blend_before_mask; // requested blend mode when each mask began
    style m_fill[2];
    style m_line;
    float m_line_width = 0.f; // twips
    int m_units_in_use = 2;   // texture units 0 .. n - 1 may be enabled (unit 1 by the game too)
    statistics m_statistics;
};

namespace gameswf
{
// The back end of the game (the driver is not used).
render_handler* create_render_handler_irrlicht(video_driver* driver);

// Builds the view matrix from eye, centre and up and multiplies it onto the
// current GL matrix, then translates by the negated eye. Not used.
void gluLookAt(float eye_x, float eye_y, float eye_z, float centre_x, float centre_y, float centre_z, float up_x,
               float up_y, float up_z);
// Does nothing. Not used.
void gluPerspective(float fovy, float aspect, float z_near, float z_far);
} // namespace gameswf
