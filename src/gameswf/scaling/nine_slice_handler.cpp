/*
 * Stands between a shape's drawing code and the real render handler, turning the shape's geometry
 * into stage coordinates through a nine_slice_grid. Vertices go from shape to clip coordinates in
 * m_clip, then through the grid into m_mapped, and from there to m_out. Colour fills pass straight
 * on, but a bitmap fill is held back until triangles arrive, because its matrix depends on the box
 * they cover.
 */
#include "gameswf/scaling/nine_slice_handler.h"

#include "gameswf/geometry.h"
#include "gameswf/scaling/nine_slice_grid.h"

#include <algorithm>

namespace gameswf
{

nine_slice_handler::nine_slice_handler(render_handler& out, const nine_slice_grid& grid,
                                       const matrix& shape_to_clip)
    : m_out(out), m_grid(grid), m_shape_to_clip(shape_to_clip)
{
    // What reaches m_out is already in stage coordinates, so any other matrix would transform it a
    // second time.
    m_out.set_matrix(kIdentityMatrix);
}

// Replaces m_clip with the points in clip coordinates, written out one by one in index order, so
// later steps need no indices. Indices at or past vertex_count are left out to stay inside coords.
void nine_slice_handler::to_clip(const float* coords, int vertex_count, const uint16_t* indices,
                                 int index_count)
{
    m_clip.clear();
    const auto add = [&](int i)
    {
        float x, y;
        transform_point(m_shape_to_clip, coords[i * 2], coords[i * 2 + 1], &x, &y);
        m_clip.push_back(x);
        m_clip.push_back(y);
    };
    if (indices)
    {
        for (int k = 0; k < index_count; ++k)
            if (indices[k] < vertex_count)
                add(indices[k]);
    }
    else
        for (int i = 0; i < vertex_count; ++i)
            add(i);
}

void nine_slice_handler::draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                                            int index_count)
{
    if (!coords || vertex_count <= 0)
        return;
    to_clip(coords, vertex_count, indices, index_count);
    const int count = static_cast<int>(m_clip.size() / 2);
    if (m_bitmap_index >= 0 && count > 0)
    {
        // The fill follows the box of what it fills from the clip to the stage.
        rect box{m_clip[0], m_clip[0], m_clip[1], m_clip[1]};
        for (int i = 1; i < count; ++i)
        {
            box.m_x_min = std::min(box.m_x_min, m_clip[i * 2]);
            box.m_x_max = std::max(box.m_x_max, m_clip[i * 2]);
            box.m_y_min = std::min(box.m_y_min, m_clip[i * 2 + 1]);
            box.m_y_max = std::max(box.m_y_max, m_clip[i * 2 + 1]);
        }
        float x0, y0, x1, y1;
        m_grid.map(box.m_x_min, box.m_y_min, &x0, &y0);
        m_grid.map(box.m_x_max, box.m_y_max, &x1, &y1);
        // fit is the scale and offset that take the box to its mapped place. A box 10..50 mapped
        // to 10..100 gives scale 90 / 40 = 2.25 and offset 10 - 22.5 = -12.5. A box with no width
        // or height uses the world scale, as the division would be by zero.
        const matrix& world = m_grid.get_world();
        matrix fit;
        fit.m_[0][0] = box.m_x_max > box.m_x_min ? (x1 - x0) / (box.m_x_max - box.m_x_min) : world.m_[0][0];
        fit.m_[1][1] = box.m_y_max > box.m_y_min ? (y1 - y0) / (box.m_y_max - box.m_y_min) : world.m_[1][1];
        fit.m_[0][2] = x0 - fit.m_[0][0] * box.m_x_min;
        fit.m_[1][2] = y0 - fit.m_[1][1] * box.m_y_min;
        // Read from the right: stage to clip, clip to shape, then the fill's own matrix. It is
        // sent again for each list, since each has its own box.
        m_out.fill_style_bitmap(
            m_bitmap_index, m_bitmap.get_ptr(),
            concatenate(m_bitmap_matrix, concatenate(invert(m_shape_to_clip), invert(fit))), m_bitmap_wrap);
    }
    m_mapped.clear();
    m_grid.map_triangles(m_clip.data(), count, m_mapped);
    if (!m_mapped.empty())
        m_out.draw_triangle_list(m_mapped.data(), static_cast<int>(m_mapped.size() / 2), nullptr, 0);
}

void nine_slice_handler::draw_line_strip(const float* coords, int vertex_count)
{
    if (!coords || vertex_count <= 0)
        return;
    // Without indices every vertex is kept, so vertex_count still matches m_clip.
    to_clip(coords, vertex_count, nullptr, 0);
    m_mapped.clear();
    m_grid.map_polyline(m_clip.data(), vertex_count, m_mapped);
    m_out.draw_line_strip(m_mapped.data(), static_cast<int>(m_mapped.size() / 2));
}

void nine_slice_handler::fill_style_disable(int index)
{
    // Forgets the held bitmap, or the next triangle list would send it again over this change; -1
    // means none is held.
    if (index == m_bitmap_index)
        m_bitmap_index = -1;
    m_out.fill_style_disable(index);
}

void nine_slice_handler::fill_style_color(int index, const rgba& color)
{
    if (index == m_bitmap_index)
        m_bitmap_index = -1;
    m_out.fill_style_color(index, color);
}

// Only remembers the fill; draw_triangle_list() sends it on with a fitted matrix. One bitmap fill
// is held at a time, and a new one replaces it.
void nine_slice_handler::fill_style_bitmap(int index, bitmap_info* bitmap, const matrix& m,
                                           bitmap_wrap_mode wrap)
{
    m_bitmap_index = index;
    m_bitmap = bitmap;
    m_bitmap_matrix = m;
    m_bitmap_wrap = wrap;
}

// The bitmap is not cut into bands: it goes from shape to clip to stage by the plain world matrix.
void nine_slice_handler::draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                                     const rgba& color)
{
    m_out.draw_bitmap(concatenate(m_grid.get_world(), concatenate(m_shape_to_clip, m)), bitmap, coords, uv,
                      color);
}

} // namespace gameswf
