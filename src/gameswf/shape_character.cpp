/*
 * Draws a placed shape through the render handler and answers hit tests on the same triangles.
 * display() makes sure the definition is tessellated, sets the colour transform and matrix, and
 * hands over to draw_shape(), which sends fills first, then strokes made of triangles, then line
 * strips, so outlines lie over fills. Triangle lists share fill slot 0, so a style has to be set
 * before the list it colours. Coordinates here stay in the shape's own twips; placing them is left
 * to the matrix.
 */
#include "gameswf/shape_character.h"

#include "gameswf/bitmap_character_def.h"
#include "gameswf/filter_engine.h"
#include "gameswf/geometry.h"
#include "gameswf/gradient_texture.h"
#include "gameswf/render_handler.h"
#include "gameswf/scaling/nine_slice_grid.h"

#include <algorithm>

namespace gameswf
{

namespace
{
// Takes the side of the point against each edge; the point is outside only when the signs are
// mixed, so either winding works and points on an edge count as inside. For (0,0), (10,0), (0,10)
// the point (2,2) gives 20, 60, 20: inside; (10,10) gives 100, -100, 100: outside.
bool point_in_triangle(const float* t, float x, float y)
{
    auto side = [&](int a, int b)
    { return (t[b * 2] - t[a * 2]) * (y - t[a * 2 + 1]) - (t[b * 2 + 1] - t[a * 2 + 1]) * (x - t[a * 2]); };
    const float d0 = side(0, 1), d1 = side(1, 2), d2 = side(2, 0);
    const bool has_neg = d0 < 0.f || d1 < 0.f || d2 < 0.f;
    const bool has_pos = d0 > 0.f || d1 > 0.f || d2 > 0.f;
    return !(has_neg && has_pos);
}

// What a mesh's triangles cover (twips).
rect triangle_bounds(const mesh& m)
{
    rect r;
    if (m.m_triangles.size() < 2)
        return r;
    // Starting at the first vertex keeps the origin out of the bounds of a shape that lies away
    // from it.
    r.m_x_min = r.m_x_max = m.m_triangles[0];
    r.m_y_min = r.m_y_max = m.m_triangles[1];
    for (size_t i = 2; i + 1 < m.m_triangles.size(); i += 2)
    {
        r.m_x_min = std::min(r.m_x_min, m.m_triangles[i]);
        r.m_x_max = std::max(r.m_x_max, m.m_triangles[i]);
        r.m_y_min = std::min(r.m_y_min, m.m_triangles[i + 1]);
        r.m_y_max = std::max(r.m_y_max, m.m_triangles[i + 1]);
    }
    return r;
}
} // namespace

shape_character::shape_character(shape_character_def* def, movie_definition* movie, root* owner,
                                 character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_shape(def)
{
}

// The base gets def, while shape is kept as a plain pointer and must outlive this character.
shape_character::shape_character(character_def* def, shape_character_def* shape, movie_definition* movie,
                                 root* owner, character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_shape(shape)
{
}

void shape_character::draw_shape(render_handler& handler, const shape_character_def& shape)
{
    const auto& fills = shape.get_fill_styles();
    for (const mesh& m : shape.get_meshes())
    {
        if (m.m_triangles.empty() || m.m_style < 0 || static_cast<size_t>(m.m_style) >= fills.size())
            continue;
        const fill_style& f = fills[m.m_style];
        // A gradient is drawn as a bitmap fill too. When it yields no bitmap, the mesh falls back
        // to f.m_color, which the reader set to the middle stop.
        if (f.is_bitmap())
        {
            // The fill matrix maps bitmap pixels into the shape; the back end
            // wants the way back.
            bitmap_info* bitmap = f.m_bitmap ? f.m_bitmap->get_bitmap_info() : nullptr;
            handler.fill_style_bitmap(0, bitmap, invert(f.m_matrix),
                                      f.is_clipped() ? render_handler::WRAP_CLAMP
                                                     : render_handler::WRAP_REPEAT);
        }
        else if (const gradient_fill g = f.is_gradient()
                                             ? gradient_fill_texture(f, triangle_bounds(m), handler)
                                             : gradient_fill();
                 g.m_bitmap)
            handler.fill_style_bitmap(0, g.m_bitmap, g.m_to_texels, g.m_wrap);
        else
            handler.fill_style_color(0, f.m_color);
        // The floats are x, y pairs without indices: 12 floats are 6 vertices, or two triangles.
        handler.draw_triangle_list(m.m_triangles.data(), static_cast<int>(m.m_triangles.size() / 2), nullptr,
                                   0);
    }
    const auto& lines = shape.get_line_styles();
    for (const mesh& m : shape.get_stroke_meshes())
    {
        if (m.m_triangles.empty() || m.m_style < 0 || static_cast<size_t>(m.m_style) >= lines.size())
            continue;
        // The style of a stroke mesh indexes the line styles, not the fills.
        handler.fill_style_color(0, lines[m.m_style].m_color);
        handler.draw_triangle_list(m.m_triangles.data(), static_cast<int>(m.m_triangles.size() / 2), nullptr,
                                   0);
    }
    handler.fill_style_disable(0);
    for (const line_strip& strip : shape.get_line_strips())
    {
        if (strip.m_points.size() < 4 || strip.m_style < 0 ||
            static_cast<size_t>(strip.m_style) >= lines.size())
            continue;
        const line_style& l = lines[strip.m_style];
        handler.line_style_color(l.m_color);
        handler.line_style_width(l.m_width);
        handler.draw_line_strip(strip.m_points.data(), static_cast<int>(strip.m_points.size() / 2));
    }
    handler.line_style_disable();
}

// The colour transform is reset to the identity because color already includes it; the mesh's own
// style is ignored.
void shape_character::draw_glyph(render_handler& handler, const matrix& m, shape_character_def& glyph,
                                 const rgba& color)
{
    if (!glyph.is_tessellated())
        glyph.tessellate();
    handler.set_matrix(m);
    handler.set_cxform(cxform());
    for (const mesh& part : glyph.get_meshes())
    {
        if (part.m_triangles.empty())
            continue;
        handler.fill_style_color(0, color);
        handler.draw_triangle_list(part.m_triangles.data(), static_cast<int>(part.m_triangles.size() / 2),
                                   nullptr, 0);
    }
    handler.fill_style_disable(0);
}

// The point is in shape twips. The bounds reject most misses cheaply, then each run of six floats
// is tested as one triangle. Line strips are not tested, so an outline counts only where it was
// made into stroke triangles.
bool shape_character::hit_test_shape(const shape_character_def& shape, float x, float y)
{
    const rect& b = shape.get_bound();
    if (x < b.m_x_min || x > b.m_x_max || y < b.m_y_min || y > b.m_y_max)
        return false;
    for (const array<mesh>* meshes : {&shape.get_meshes(), &shape.get_stroke_meshes()})
        for (const mesh& m : *meshes)
            for (size_t i = 0; i + 6 <= m.m_triangles.size(); i += 6)
                if (point_in_triangle(&m.m_triangles[i], x, y))
                    return true;
    return false;
}

void shape_character::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    // When the filter engine has shown the character itself, nothing more is drawn and the display
    // callback below is not reached.
    if (filter_engine::s_instance && filter_engine::s_instance->display_cached(this))
        return;
    render_handler& handler = *context.m_handler;
    if (!m_shape->is_tessellated())
        m_shape->tessellate(); // a shape the drawing API changed
    handler.set_cxform(get_world_cxform());
    // The grid gets the shape's matrix within its clip, not the world matrix, since it does the
    // mapping to the stage.
    if (context.m_nine_slice)
        context.m_nine_slice->draw_shape(handler, get_matrix(), *m_shape);
    else
    {
        handler.set_matrix(get_world_matrix());
        draw_shape(handler, *m_shape);
    }
    do_display_callback(handler);
}

const shape_character_def& shape_character::get_drawn_shape() const
{
    // This must come first: it may bring m_shape to another state, which then needs tessellating.
    update_shape();
    if (!m_shape->is_tessellated())
        m_shape->tessellate();
    return *m_shape;
}

rect shape_character::get_bound() const
{
    return m_shape->get_bound();
}

rect shape_character::get_edge_bound() const
{
    return m_shape->get_edge_bound();
}

bool shape_character::hit_test_local(float x, float y) const
{
    // A hit test can come before the first display, when there are no triangles yet.
    if (!m_shape->is_tessellated())
        m_shape->tessellate();
    return hit_test_shape(*m_shape, x, y);
}

} // namespace gameswf
