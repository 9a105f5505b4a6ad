/*
 * Keeps a mapping of three linear bands per direction from a clip's own coordinates to the stage,
 * and applies it to points, triangles and polylines. set() has to return true before the mapping
 * is used: it fills m_x and m_y from the diagonal of the world matrix, and the mapping methods
 * then read them. Triangles and slanted segments are split at the band edges first, because the
 * mapping bends there. draw_shape() wraps the real handler in a nine_slice_handler, which calls
 * back into this grid for the geometry the shape sends.
 */
#include "gameswf/scaling/nine_slice_grid.h"

#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/scaling/nine_slice_handler.h"
#include "gameswf/shape_character.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr float kSkewTolerance = 1e-6f; // of the scales: a matrix this close to axis-parallel is taken as one

// A convex piece of a triangle while it is cut: up to three points and one
// more per cut.
struct piece
{
    // Each cut adds at most one point to a convex piece, so the four grid lines take a triangle to
    // seven points at most and eight slots hold it.
    float x[8], y[8];
    int count = 0;
};

// Cuts p at the line where coordinate `along_y ? y : x` equals c into the
// parts below and above it (either may come out empty).
void cut(const piece& p, bool along_y, float c, piece& below, piece& above)
{
    below.count = above.count = 0;
    for (int i = 0; i < p.count; ++i)
    {
        const int j = (i + 1) % p.count;
        const float vi = along_y ? p.y[i] : p.x[i], vj = along_y ? p.y[j] : p.x[j];
        // A point exactly on the line goes to both parts, so the two pieces share that edge and no
        // gap opens between them.
        if (vi <= c)
        {
            below.x[below.count] = p.x[i];
            below.y[below.count++] = p.y[i];
        }
        if (vi >= c)
        {
            above.x[above.count] = p.x[i];
            above.y[above.count++] = p.y[i];
        }
        // Only an edge with ends strictly on opposite sides gets a new point; this also keeps vj -
        // vi away from zero. The cut coordinate is set to c itself, so rounding can't leave it
        // beside the line.
        if ((vi < c && vj > c) || (vi > c && vj < c))
        {
            const float t = (c - vi) / (vj - vi);
            const float x = along_y ? p.x[i] + (p.x[j] - p.x[i]) * t : c;
            const float y = along_y ? c : p.y[i] + (p.y[j] - p.y[i]) * t;
            below.x[below.count] = above.x[above.count] = x;
            below.y[below.count++] = above.y[above.count++] = y;
        }
    }
    // One or two points are just a touch of the line and have no area.
    if (below.count < 3)
        below.count = 0;
    if (above.count < 3)
        above.count = 0;
}
} // namespace

// Works out the three band scales. With bounds 0..100, grid 20..80 and scale 2, total is 200, the
// sides keep their 20 each at scale 1 and the centre gets (200 - 40) / 60, about 2.67. At scale
// 0.3 total is 30, less than the sides' 40, so they shrink to 0.75 and the centre to 0. Returns
// false when all three equal the plain scale.
bool nine_slice_grid::axis::set(float scale, float translate, float b0, float b1, float g0, float g1)
{
    const float size = std::fabs(scale);
    m_sign = scale < 0.f ? -1.f : 1.f;
    m_b0 = b0;
    m_start = scale * b0 + translate;
    // The second cut is clamped from the first one up, which keeps the cuts in order; a grid
    // wholly outside the bounds collapses to an empty centre.
    m_cuts[0] = std::clamp(g0, b0, b1);
    m_cuts[1] = std::clamp(g1, m_cuts[0], b1);
    const float left = m_cuts[0] - b0, centre = m_cuts[1] - m_cuts[0], right = b1 - m_cuts[1];
    const float total = size * (b1 - b0); // what the bounds take on the stage
    if (!(centre > 0.f) || !std::isfinite(total))
        m_scales[0] = m_scales[1] = m_scales[2] = size; // the grid misses the clip this way
    else if (left + right <= 0.f)
        m_scales[0] = m_scales[1] = m_scales[2] = total / centre;
    else if (left + right >= total)
    {
        // The centre is gone: the sides share what is left.
        m_scales[0] = m_scales[2] = total / (left + right);
        m_scales[1] = 0.f;
    }
    else
    {
        m_scales[0] = m_scales[2] = 1.f;
        m_scales[1] = (total - left - right) / centre;
    }
    return m_scales[0] != size || m_scales[1] != size || m_scales[2] != size;
}

// Adds up the stage lengths of the bands before u and the part of its own band. With cuts 20 and
// 80 and scales 1, 2.67, 1, u = 50 gives 20 + 30 * 2.67 = 100. Points outside the bounds continue
// at the scale of the nearest side band.
float nine_slice_grid::axis::map(float u) const
{
    float d;
    if (u < m_cuts[0])
        d = (u - m_b0) * m_scales[0];
    else if (u < m_cuts[1])
        d = (m_cuts[0] - m_b0) * m_scales[0] + (u - m_cuts[0]) * m_scales[1];
    else
        d = (m_cuts[0] - m_b0) * m_scales[0] + (m_cuts[1] - m_cuts[0]) * m_scales[1] +
            (u - m_cuts[1]) * m_scales[2];
    return m_start + m_sign * d;
}

// Inverse of map(): takes whole bands off the distance until the rest falls inside one. In the
// same example stage 100 leaves 80 after the first band, and 20 + 80 / 2.67 is 50 again. A band of
// scale 0 has no inverse, so its start is returned instead of dividing by zero.
float nine_slice_grid::axis::unmap(float stage) const
{
    float d = (stage - m_start) * m_sign;
    const float bands[2] = {m_cuts[0] - m_b0, m_cuts[1] - m_cuts[0]};
    const float starts[3] = {m_b0, m_cuts[0], m_cuts[1]};
    int i = 0;
    for (; i < 2 && d >= bands[i] * m_scales[i]; ++i)
        d -= bands[i] * m_scales[i];
    return m_scales[i] > 0.f ? starts[i] + d / m_scales[i] : starts[i];
}

bool nine_slice_grid::set(const matrix& world, const rect& bounds, const rect& grid)
{
    m_world = world;
    const float sx = world.m_[0][0], sy = world.m_[1][1];
    const float skew = std::fabs(world.m_[0][1]) + std::fabs(world.m_[1][0]);
    // The tolerance is relative to the scales, and the negated comparison also refuses NaN.
    if (!(skew <= kSkewTolerance * (std::fabs(sx) + std::fabs(sy))))
        return false; // rotated, skewed, or not finite
    // axis::set() relies on this: std::clamp needs ordered limits.
    if (!(bounds.m_x_max > bounds.m_x_min) || !(bounds.m_y_max > bounds.m_y_min) ||
        !(grid.m_x_max > grid.m_x_min) || !(grid.m_y_max > grid.m_y_min))
        return false;
    // Both axes are set before the results are combined; a short-circuiting || would leave m_y
    // unset whenever the x direction already changes something.
    const bool across =
        m_x.set(sx, world.m_[0][2], bounds.m_x_min, bounds.m_x_max, grid.m_x_min, grid.m_x_max);
    const bool down = m_y.set(sy, world.m_[1][2], bounds.m_y_min, bounds.m_y_max, grid.m_y_min, grid.m_y_max);
    return across || down;
}

bool nine_slice_grid::set_for(const character& clip)
{
    const rect* grid = clip.get_scaling_grid();
    return grid && set(clip.get_world_matrix(), clip.get_bound(), *grid);
}

void nine_slice_grid::map(float x, float y, float* out_x, float* out_y) const
{
    *out_x = m_x.map(x);
    *out_y = m_y.map(y);
}

// Goes to the stage by the plain world matrix and back through the bands. At scale 2 with cuts 20
// and 80 of 0..100, x = 15 lands on stage 30, which is drawn from x = 23.75.
void nine_slice_grid::unmap_local(float x, float y, float* out_x, float* out_y) const
{
    float sx, sy;
    transform_point(m_world, x, y, &sx, &sy);
    *out_x = m_x.unmap(sx);
    *out_y = m_y.unmap(sy);
}

void nine_slice_grid::map_triangles(const float* coords, int vertex_count, array<float>& out) const
{
    for (int t = 0; t + 3 <= vertex_count; t += 3)
    {
        // Cut at the two lines of each direction: at most nine pieces, each
        // inside one region, where the mapping is affine.
        piece pieces[9];
        int count = 1;
        pieces[0].count = 3;
        for (int k = 0; k < 3; ++k)
        {
            pieces[0].x[k] = coords[(t + k) * 2];
            pieces[0].y[k] = coords[(t + k) * 2 + 1];
        }
        for (int line = 0; line < 4; ++line)
        {
            const bool along_y = line >= 2;
            const float c = along_y ? m_y.m_cuts[line - 2] : m_x.m_cuts[line];
            const int before = count;
            for (int i = 0; i < before; ++i)
            {
                piece below, above;
                cut(pieces[i], along_y, c, below, above);
                pieces[i] = below;
                if (above.count && count < 9)
                    pieces[count++] = above;
            }
        }
        for (int i = 0; i < count; ++i)
        {
            const piece& p = pieces[i];
            float mx[8], my[8];
            for (int k = 0; k < p.count; ++k)
                map(p.x[k], p.y[k], &mx[k], &my[k]);
            // A convex piece of n points becomes a fan of n - 2 triangles around its first point;
            // emptied pieces add none.
            for (int k = 1; k + 1 < p.count; ++k)
                for (int v : {0, k, k + 1})
                {
                    out.push_back(mx[v]);
                    out.push_back(my[v]);
                }
        }
    }
}

void nine_slice_grid::map_polyline(const float* coords, int vertex_count, array<float>& out) const
{
    const auto emit = [&](float x, float y)
    {
        float mx, my;
        map(x, y, &mx, &my);
        out.push_back(mx);
        out.push_back(my);
    };
    for (int i = 0; i < vertex_count; ++i)
    {
        const float x = coords[i * 2], y = coords[i * 2 + 1];
        if (i > 0)
        {
            const float px = coords[i * 2 - 2], py = coords[i * 2 - 1];
            // Skipping axis-parallel segments also keeps both divisors below from being zero.
            if (px != x && py != y)
            {
                float ts[4];
                int n = 0;
                for (int k = 0; k < 2; ++k)
                {
                    const float tx = (m_x.m_cuts[k] - px) / (x - px), ty = (m_y.m_cuts[k] - py) / (y - py);
                    if (tx > 0.f && tx < 1.f)
                        ts[n++] = tx;
                    if (ty > 0.f && ty < 1.f)
                        ts[n++] = ty;
                }
                // The crossings are found per grid line, not along the segment, so they are sorted
                // to keep the strip in order. From (0, 0) to (100, 50) with cuts 20 and 80 both
                // ways they come as 0.2, 0.4, 0.8.
                std::sort(ts, ts + n);
                for (int k = 0; k < n; ++k)
                    emit(px + (x - px) * ts[k], py + (y - py) * ts[k]);
            }
        }
        emit(x, y);
    }
}

bool nine_slice_grid::is_own_shape(const character& ch)
{
    return dynamic_cast<const shape_character*>(&ch) != nullptr;
}

// The shape's usual drawing code runs unchanged; only the handler it draws to is replaced, for the
// length of this call.
void nine_slice_grid::draw_shape(render_handler& handler, const matrix& shape_to_clip,
                                 const shape_character_def& shape) const
{
    nine_slice_handler mapped(handler, *this, shape_to_clip);
    shape_character::draw_shape(mapped, shape);
}

} // namespace gameswf
