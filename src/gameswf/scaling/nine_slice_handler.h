// The render handler a shape of a nine-slice clip draws through: it passes
// every call on to the real back end, with the shape's triangles and lines
// cut at the grid lines and mapped to the stage (drawn under the identity
// matrix, so lines keep their width), and bitmap and gradient fills
// stretched with the part of the shape they fill.
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/triangle_list_handler.h"

namespace gameswf
{

class nine_slice_grid;

class nine_slice_handler : public triangle_list_handler
{
public:
    // Shapes drawn through it are at shape_to_clip in the grid's clip.
    nine_slice_handler(render_handler& out, const nine_slice_grid& grid, const matrix& shape_to_clip);

    bitmap_info* create_bitmap_info_empty() override { return m_out.create_bitmap_info_empty(); }
    bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data) override
    {
        return m_out.create_bitmap_info_alpha(w, h, data);
    }
    bitmap_info* create_bitmap_info_rgb(const image& im) override { return m_out.create_bitmap_info_rgb(im); }
    bitmap_info* create_bitmap_info_rgba(const image& im) override
    {
        return m_out.create_bitmap_info_rgba(im);
    }
    bitmap_info* create_bitmap_info_texture(void* texture) override
    {
        return m_out.create_bitmap_info_texture(texture);
    }
    bitmap_info* create_bitmap_info_native(int w, int h, array<uint8_t>& data) override
    {
        return m_out.create_bitmap_info_native(w, h, data);
    }
    bitmap_info* create_bitmap_info_target(int w, int h) override
    {
        return m_out.create_bitmap_info_target(w, h);
    }

    void begin_display(const rgba& background, int viewport_x, int viewport_y, int viewport_width,
                       int viewport_height, float x0, float x1, float y0, float y1) override
    {
        m_out.begin_display(background, viewport_x, viewport_y, viewport_width, viewport_height, x0, x1, y0,
                            y1);
    }
    void end_display() override { m_out.end_display(); }
    void set_blend_mode(int mode) override { m_out.set_blend_mode(mode); }
    void set_render_cache(render_cache* cache) override { m_out.set_render_cache(cache); }

    // The shape's own matrix in the clip (the stage matrix stays the identity).
    void set_matrix(const matrix& m) override { m_shape_to_clip = m; }
    void set_cxform(const cxform& cx) override { m_out.set_cxform(cx); }

    using triangle_list_handler::draw_triangle_list;
    void draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                            int index_count) override;
    void draw_line_strip(const float* coords, int vertex_count) override;
    void draw(render_cache* cache) override { m_out.draw(cache); }

    void fill_style_disable(int index) override;
    void fill_style_color(int index, const rgba& color) override;
    // Kept until the triangles come: the matrix depends on what they cover.
    void fill_style_bitmap(int index, bitmap_info* bitmap, const matrix& m, bitmap_wrap_mode wrap) override;
    void line_style_disable() override { m_out.line_style_disable(); }
    void line_style_color(const rgba& color) override { m_out.line_style_color(color); }
    void line_style_width(float width) override { m_out.line_style_width(width); }

    // Bitmap quads are not cut: they scale as the clip does.
    void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                     const rgba& color) override;
    void set_antialiased(bool on) override { m_out.set_antialiased(on); }

    void begin_submit_mask() override { m_out.begin_submit_mask(); }
    void end_submit_mask() override { m_out.end_submit_mask(); }
    void disable_mask() override { m_out.disable_mask(); }
    void flush() override { m_out.flush(); }
    bool is_visible(const rect& r) override { return m_out.is_visible(r); }
    void set_orientation(orientation_mode mode) override { m_out.set_orientation(mode); }
    orientation_mode get_orientation() const override { return m_out.get_orientation(); }
    void begin_display_callback() override { m_out.begin_display_callback(); }
    void end_display_callback() override { m_out.end_display_callback(); }

private:
    // Points of the shape to the clip's coordinates, into m_clip.
    void to_clip(const float* coords, int vertex_count, const uint16_t* indices, int index_count);

    render_handler& m_out;
    const nine_slice_grid& m_grid;
    matrix m_shape_to_clip;
    // The bitmap fill waiting for its triangles.
    int m_bitmap_index = -1; // -1: none waiting
    smart_ptr<bitmap_info> m_bitmap;
    matrix m_bitmap_matrix;
    bitmap_wrap_mode m_bitmap_wrap = WRAP_REPEAT;
    array<float> m_clip, m_mapped;
};

} // namespace gameswf
