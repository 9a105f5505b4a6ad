// A render handler that draws by software into a BitmapData raster: what
// static texts, text fields and nine-slice shapes draw through the back end
// (glyph outlines, backgrounds and fills as triangles, glyph images as
// bitmap quads and bitmap fills from the pixels their bitmaps keep, borders
// and outlines as lines). Matrices map to the raster's twips
// (20 per raster pixel), as the stage's do to the movie's. Masks, blend
// modes, render caches and display callbacks do nothing here.
#pragma once

#include "gameswf/array.h"
#include "gameswf/triangle_list_handler.h"

namespace gameswf
{

class as_bitmap_data;
struct texture_source;

class raster_render_handler : public triangle_list_handler
{
public:
    explicit raster_render_handler(as_bitmap_data& raster) : m_raster(raster) {}

    // Bitmaps come from the player's back end (gradient textures made on the
    // way are kept with their fill styles and drawn on the stage later).
    bitmap_info* create_bitmap_info_empty() override { return render::create_bitmap_info_empty(); }
    bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data) override
    {
        return render::create_bitmap_info_alpha(w, h, data);
    }
    bitmap_info* create_bitmap_info_rgb(const image& im) override
    {
        return render::create_bitmap_info_rgb(im);
    }
    bitmap_info* create_bitmap_info_rgba(const image& im) override
    {
        return render::create_bitmap_info_rgba(im);
    }

    void begin_display(const rgba&, int, int, int, int, float, float, float, float) override {}
    void end_display() override {}
    void set_blend_mode(int) override {}
    void set_matrix(const matrix& m) override { m_matrix = m; }
    void set_cxform(const cxform& cx) override { m_cxform = cx; }

    using triangle_list_handler::draw_triangle_list;
    void draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                            int index_count) override;
    // Each segment as a quad of the line width (at least one pixel).
    void draw_line_strip(const float* coords, int vertex_count) override;

    void fill_style_disable(int index) override;
    void fill_style_color(int index, const rgba& color) override;
    // Bitmaps without kept pixels fill nothing.
    void fill_style_bitmap(int index, bitmap_info* bitmap, const matrix& m, bitmap_wrap_mode wrap) override;
    void line_style_disable() override { m_line_on = false; }
    void line_style_color(const rgba& color) override;
    void line_style_width(float width) override { m_line_width = width; }

    // The bitmap's kept pixels (alpha images take the colour where inked,
    // colour images are tinted by it); nothing without kept pixels.
    void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                     const rgba& color) override;

    void begin_submit_mask() override {}
    void end_submit_mask() override {}
    void disable_mask() override {}
    void flush() override {}
    void set_orientation(orientation_mode mode) override { m_orientation = mode; }
    orientation_mode get_orientation() const override { return m_orientation; }
    void begin_display_callback() override {}
    void end_display_callback() override {}

private:
    // Raster twips under the current matrix to raster pixels.
    void to_pixels(const matrix& m, float x, float y, float* px, float* py) const;
    void quad(const float* corners, uint32_t argb, const texture_source* texture);

    enum fill_kind
    {
        FILL_NONE,
        FILL_COLOR,
        FILL_BITMAP,
    };

    as_bitmap_data& m_raster;
    matrix m_matrix;
    cxform m_cxform;
    fill_kind m_fill = FILL_NONE;
    uint32_t m_fill_color = 0; // ARGB, transformed
    const image* m_fill_image = nullptr;
    matrix m_fill_matrix; // the style's: shape twips to bitmap pixels
    bool m_fill_repeat = false;
    bool m_line_on = false;
    uint32_t m_line_color = 0;
    float m_line_width = 0.f; // twips
    orientation_mode m_orientation = ORIENTATION_NORMAL;
    array<float> m_points;
};

} // namespace gameswf
