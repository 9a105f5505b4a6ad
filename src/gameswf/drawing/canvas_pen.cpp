#include "gameswf/drawing/canvas_pen.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
void include(rect& r, float x, float y, bool first)
{
    if (first)
    {
        r = {x, x, y, y};
        return;
    }
    r.m_x_min = std::min(r.m_x_min, x);
    r.m_x_max = std::max(r.m_x_max, x);
    r.m_y_min = std::min(r.m_y_min, y);
    r.m_y_max = std::max(r.m_y_max, y);
}

bool finite(float a, float b)
{
    return std::isfinite(a) && std::isfinite(b);
}
} // namespace

void canvas_pen::grow(shape_character_def& shape, float x, float y)
{
    const bool first = !m_has_bounds;
    include(shape.m_edge_bound, x, y, first);
    const float half =
        m_line >= 0 ? std::max(1.f, static_cast<float>(shape.m_line_styles[m_line].m_width)) * 0.5f : 0.f;
    if (first)
        shape.m_bound = {x - half, x + half, y - half, y + half};
    else
    {
        include(shape.m_bound, x - half, y - half, false);
        include(shape.m_bound, x + half, y + half, false);
    }
    m_has_bounds = true;
}

void canvas_pen::add_edge(shape_character_def& shape, const edge& e)
{
    shape.m_drawn = true;
    shape.m_tessellated = false;
    if (!m_path_open)
    {
        path p;
        p.m_fill1 = m_fill;
        p.m_line = m_line;
        p.m_ax = m_x;
        p.m_ay = m_y;
        shape.m_paths.push_back(p);
        m_path_open = true;
        grow(shape, m_x, m_y);
    }
    shape.m_paths.back().m_edges.push_back(e);
    if (!e.is_straight())
    {
        // The curve's extreme points in x and y lie inside the bounds too.
        const float x0 = m_x, y0 = m_y;
        for (const float t :
             {(x0 - e.m_cx) / (x0 - 2.f * e.m_cx + e.m_ax), (y0 - e.m_cy) / (y0 - 2.f * e.m_cy + e.m_ay)})
            if (t > 0.f && t < 1.f)
            {
                const float u = 1.f - t;
                grow(shape, u * u * x0 + 2.f * u * t * e.m_cx + t * t * e.m_ax,
                     u * u * y0 + 2.f * u * t * e.m_cy + t * t * e.m_ay);
            }
    }
    grow(shape, e.m_ax, e.m_ay);
    m_x = e.m_ax;
    m_y = e.m_ay;
    m_part_drawn = true;
    note_open_close(shape);
}

void canvas_pen::note_open_close(shape_character_def& shape) const
{
    // An open fill is drawn as if closed back to where its part began.
    shape.m_has_open_close = m_fill >= 0 && m_part_drawn && (m_x != m_part_x || m_y != m_part_y);
    if (!shape.m_has_open_close)
        return;
    shape.m_open_close = path();
    shape.m_open_close.m_fill1 = m_fill;
    shape.m_open_close.m_ax = m_x;
    shape.m_open_close.m_ay = m_y;
    shape.m_open_close.m_edges.push_back({m_part_x, m_part_y, m_part_x, m_part_y});
}

void canvas_pen::close_part(shape_character_def& shape, bool with_line)
{
    if (m_fill < 0 || !m_part_drawn || (m_x == m_part_x && m_y == m_part_y))
        return;
    const int line = m_line;
    if (!with_line && line >= 0)
    {
        m_line = -1;
        m_path_open = false;
    }
    add_edge(shape, {m_part_x, m_part_y, m_part_x, m_part_y});
    m_line = line;
    m_path_open = false;
}

void canvas_pen::move_to(shape_character_def& shape, float x, float y)
{
    if (!finite(x, y))
        return;
    close_part(shape, false);
    m_x = m_part_x = x;
    m_y = m_part_y = y;
    m_part_drawn = false;
    m_path_open = false;
    note_open_close(shape);
}

void canvas_pen::line_to(shape_character_def& shape, float x, float y)
{
    if (finite(x, y))
        add_edge(shape, {x, y, x, y});
}

void canvas_pen::curve_to(shape_character_def& shape, float cx, float cy, float ax, float ay)
{
    if (finite(cx, cy) && finite(ax, ay))
        add_edge(shape, {cx, cy, ax, ay});
}

void canvas_pen::begin_fill(shape_character_def& shape, const fill_style& fill)
{
    end_fill(shape);
    shape.m_fill_styles.push_back(fill);
    m_fill = static_cast<int>(shape.m_fill_styles.size()) - 1;
    m_part_x = m_x;
    m_part_y = m_y;
    m_part_drawn = false;
    m_path_open = false;
}

void canvas_pen::end_fill(shape_character_def& shape)
{
    if (m_fill < 0)
        return;
    close_part(shape, true);
    m_fill = -1;
    m_path_open = false;
    note_open_close(shape);
}

void canvas_pen::set_line_style(shape_character_def& shape, const line_style* line)
{
    if (line)
    {
        shape.m_line_styles.push_back(*line);
        m_line = static_cast<int>(shape.m_line_styles.size()) - 1;
    }
    else
        m_line = -1;
    m_path_open = false;
}

void canvas_pen::clear(shape_character_def& shape)
{
    shape.m_fill_styles.clear();
    shape.m_line_styles.clear();
    shape.m_paths.clear();
    shape.m_meshes.clear();
    shape.m_line_strips.clear();
    shape.m_stroke_meshes.clear();
    shape.m_has_open_close = false;
    shape.m_bound = rect();
    shape.m_edge_bound = rect();
    shape.m_drawn = true;
    shape.m_tessellated = true;
    *this = canvas_pen();
}

} // namespace gameswf
