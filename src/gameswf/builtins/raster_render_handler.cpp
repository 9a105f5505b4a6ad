#include "gameswf/builtins/raster_render_handler.h"

#include "gameswf/bitmap_info.h"
#include "gameswf/builtins/as_bitmap_data.h"
#include "gameswf/geometry.h"

#include <cmath>

namespace gameswf
{

namespace
{
uint32_t argb_of(const rgba& c)
{
    return static_cast<uint32_t>(c.m_a) << 24 | static_cast<uint32_t>(c.m_r) << 16 |
           static_cast<uint32_t>(c.m_g) << 8 | c.m_b;
}

// Raster pixels to raster twips.
matrix twips_of_pixels()
{
    matrix m;
    m.m_[0][0] = m.m_[1][1] = kTwipsPerPixel;
    return m;
}

// A colour transform that tints white by c (and keeps black black).
cxform tint(const rgba& c)
{
    cxform cx;
    const uint8_t channels[4] = {c.m_r, c.m_g, c.m_b, c.m_a};
    for (int i = 0; i < 4; ++i)
        cx.m_[i][0] = channels[i] / 255.f;
    return cx;
}
} // namespace

void raster_render_handler::to_pixels(const matrix& m, float x, float y, float* px, float* py) const
{
    transform_point(m, x, y, px, py);
    *px /= kTwipsPerPixel;
    *py /= kTwipsPerPixel;
}

void raster_render_handler::quad(const float* c, uint32_t argb, const texture_source* texture)
{
    const float a[6] = {c[0], c[1], c[2], c[3], c[4], c[5]};
    const float b[6] = {c[0], c[1], c[4], c[5], c[6], c[7]};
    m_raster.fill_triangle(a, argb, texture);
    m_raster.fill_triangle(b, argb, texture);
}

void raster_render_handler::fill_style_disable(int index)
{
    if (index == 0)
        m_fill = FILL_NONE;
}

void raster_render_handler::fill_style_color(int index, const rgba& color)
{
    if (index != 0)
        return;
    m_fill = FILL_COLOR;
    m_fill_color = argb_of(transform_color(m_cxform, color));
}

void raster_render_handler::fill_style_bitmap(int index, bitmap_info* bitmap, const matrix& m,
                                              bitmap_wrap_mode wrap)
{
    if (index != 0)
        return;
    m_fill_image = bitmap ? bitmap->get_image() : nullptr;
    m_fill = m_fill_image ? FILL_BITMAP : FILL_NONE;
    m_fill_matrix = m;
    m_fill_repeat = wrap == WRAP_REPEAT;
}

void raster_render_handler::line_style_color(const rgba& color)
{
    m_line_on = true;
    m_line_color = argb_of(transform_color(m_cxform, color));
}

void raster_render_handler::draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                                               int index_count)
{
    if (!coords || vertex_count <= 0 || m_fill == FILL_NONE)
        return;
    texture_source t;
    if (m_fill == FILL_BITMAP)
    {
        t.m_image = m_fill_image;
        t.m_repeat = m_fill_repeat;
        t.m_cxform = m_cxform;
        t.m_to_texture = concatenate(m_fill_matrix, concatenate(invert(m_matrix), twips_of_pixels()));
    }
    const int count = indices ? index_count : vertex_count;
    for (int k = 0; k + 3 <= count; k += 3)
    {
        float p[6];
        bool inside = true;
        for (int v = 0; v < 3; ++v)
        {
            const int i = indices ? indices[k + v] : k + v;
            inside = inside && i < vertex_count;
            if (inside)
                to_pixels(m_matrix, coords[i * 2], coords[i * 2 + 1], &p[v * 2], &p[v * 2 + 1]);
        }
        if (inside)
            m_raster.fill_triangle(p, m_fill_color, m_fill == FILL_BITMAP ? &t : nullptr);
    }
}

void raster_render_handler::draw_line_strip(const float* coords, int vertex_count)
{
    if (!coords || vertex_count < 2 || !m_line_on)
        return;
    const float scale = (std::fabs(get_x_scale(m_matrix)) + std::fabs(get_y_scale(m_matrix))) * 0.5f;
    float half = m_line_width * scale / kTwipsPerPixel * 0.5f;
    if (!(half >= 0.5f))
        half = 0.5f;
    for (int i = 1; i < vertex_count; ++i)
    {
        float ax, ay, bx, by;
        to_pixels(m_matrix, coords[i * 2 - 2], coords[i * 2 - 1], &ax, &ay);
        to_pixels(m_matrix, coords[i * 2], coords[i * 2 + 1], &bx, &by);
        const float length = std::hypot(bx - ax, by - ay);
        if (!(length > 0.f) || !std::isfinite(length))
            continue;
        // Along the segment and across it, half the width each; the ends
        // reach half the width past the points so that corners close.
        const float dx = (bx - ax) / length * half, dy = (by - ay) / length * half;
        const float corners[8] = {ax - dx - dy, ay - dy + dx, bx + dx - dy, by + dy + dx,
                                  bx + dx + dy, by + dy - dx, ax - dx + dy, ay - dy - dx};
        quad(corners, m_line_color, nullptr);
    }
}

void raster_render_handler::draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords,
                                        const rect& uv, const rgba& color)
{
    const image* im = bitmap ? bitmap->get_image() : nullptr;
    const float w = coords.m_x_max - coords.m_x_min, h = coords.m_y_max - coords.m_y_min;
    if (!im || !(w != 0.f) || !(h != 0.f))
        return;
    // The quad's twips to image pixels.
    matrix to_image;
    to_image.m_[0][0] = (uv.m_x_max - uv.m_x_min) * static_cast<float>(im->m_width) / w;
    to_image.m_[1][1] = (uv.m_y_max - uv.m_y_min) * static_cast<float>(im->m_height) / h;
    to_image.m_[0][2] = uv.m_x_min * static_cast<float>(im->m_width) - coords.m_x_min * to_image.m_[0][0];
    to_image.m_[1][2] = uv.m_y_min * static_cast<float>(im->m_height) - coords.m_y_min * to_image.m_[1][1];
    texture_source t;
    t.m_image = im;
    t.m_cxform = tint(color);
    t.m_to_texture = concatenate(to_image, concatenate(invert(m), twips_of_pixels()));
    float corners[8];
    to_pixels(m, coords.m_x_min, coords.m_y_min, &corners[0], &corners[1]);
    to_pixels(m, coords.m_x_max, coords.m_y_min, &corners[2], &corners[3]);
    to_pixels(m, coords.m_x_max, coords.m_y_max, &corners[4], &corners[5]);
    to_pixels(m, coords.m_x_min, coords.m_y_max, &corners[6], &corners[7]);
    quad(corners, 0, &t);
}

} // namespace gameswf
