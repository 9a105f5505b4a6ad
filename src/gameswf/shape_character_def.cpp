/*
 * Reads shape tags and font glyphs from a bit stream into styles and paths, then turns the paths
 * into triangles and outlines. The reader takes the styles first, then the records, which move a
 * pen in absolute twips and refer to styles by index; style arrays met on the way are appended,
 * and a base and count mark the current ones. Errors travel through the stream's failed flag,
 * which the loops check. tessellate() works from the stored paths alone, so it can be run again
 * after they change.
 */
#include "gameswf/shape_character_def.h"

#include "gameswf/drawing/stroker.h"
#include "gameswf/movie_definition.h"
#include "gameswf/stream.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr int kTagDefineShape = 2;
constexpr int kTagDefineShape3 = 32;
constexpr int kTagDefineShape4 = 83;
constexpr int kMaxCurveSegments = 64;
constexpr int kExtendedCount = 0xFF; // a count byte meaning a 16-bit count follows

// The data each bit announces follows in the stream in the order of these values, so the tests in
// read_records must keep that order.
enum record_flags
{
    FLAG_MOVE_TO = 0x01,
    FLAG_FILL0 = 0x02,
    FLAG_FILL1 = 0x04,
    FLAG_LINE = 0x08,
    FLAG_NEW_STYLES = 0x10,
};

// Colours carry alpha from DefineShape3 on; earlier tags store three bytes.
rgba read_color(stream& in, int tag_type)
{
    return tag_type >= kTagDefineShape3 ? read_rgba(in) : read_rgb(in);
}

// A byte 0xFF followed by the 16-bit value 300 gives 300 styles; in a DefineShape tag 0xFF simply
// means 255.
size_t read_count(stream& in, int tag_type)
{
    size_t n = in.read_u8();
    if (n == kExtendedCount && tag_type != kTagDefineShape)
        n = in.read_u16();
    return n;
}
} // namespace

bool shape_character_def::read_fill_style(stream& in, int tag_type, movie_definition* movie, fill_style& out)
{
    out.m_type = in.read_u8();
    if (out.m_type == fill_style::SOLID)
    {
        out.m_color = read_color(in, tag_type);
    }
    else if (out.is_gradient())
    {
        out.m_matrix = read_matrix(in);
        // Spread is in the top two bits, interpolation in the next two, the number of stops in the
        // low four: 0x53 is reflect, linear RGB, three stops.
        const int header = in.read_u8();
        const int count = header & 0x0F;
        out.m_spread = std::min(header >> 6, static_cast<int>(fill_style::SPREAD_REPEAT)); // 3 is reserved
        out.m_interpolation =
            ((header >> 4) & 0x03) == 1 ? fill_style::INTERPOLATE_LINEAR_RGB : fill_style::INTERPOLATE_RGB;
        for (int i = 0; i < count && !in.failed(); ++i)
        {
            gradient_record g;
            g.m_ratio = in.read_u8();
            g.m_color = read_color(in, tag_type);
            out.m_gradient.push_back(g);
        }
        if (out.m_type == fill_style::FOCAL_GRADIENT)
            out.m_focal_point = in.read_fixed8();
        // With three stops this is the second, with two the last. It stands in wherever the
        // gradient cannot be drawn as a texture.
        if (!out.m_gradient.empty())
            out.m_color = out.m_gradient[out.m_gradient.size() / 2].m_color;
    }
    else if (out.is_bitmap())
    {
        out.m_bitmap_id = in.read_u16();
        out.m_matrix = read_matrix(in);
        if (movie)
            out.m_bitmap = movie->get_bitmap(out.m_bitmap_id);
    }
    else
    {
        log_msg("error: shape %d: unknown fill style type 0x%02x\n", get_id(), out.m_type);
        // The length of an unknown style is not known either, so nothing after it could be read in
        // step.
        in.set_failed();
    }
    return !in.failed();
}

// New arrays go behind the old ones, so indices held by earlier paths stay valid. After three
// fills, a second array of two has base 3 and count 2, and its first style is number 3 of the
// whole list.
bool shape_character_def::read_styles(stream& in, int tag_type, movie_definition* movie)
{
    in.align();
    m_fill_base = m_fill_styles.size();
    m_fill_count = read_count(in, tag_type);
    for (size_t i = 0; i < m_fill_count && !in.failed(); ++i)
    {
        fill_style f;
        if (!read_fill_style(in, tag_type, movie, f))
            return false;
        m_fill_styles.push_back(std::move(f));
    }
    m_line_base = m_line_styles.size();
    m_line_count = read_count(in, tag_type);
    for (size_t i = 0; i < m_line_count && !in.failed(); ++i)
    {
        line_style l;
        l.m_width = in.read_u16();
        if (tag_type == kTagDefineShape4)
        {
            l.m_start_cap = static_cast<int>(in.read_uint(2));
            l.m_join = static_cast<int>(in.read_uint(2));
            l.m_has_fill = in.read_bit();
            in.read_uint(3); // no horizontal scale, no vertical scale, pixel hinting
            in.read_uint(5); // reserved
            l.m_no_close = in.read_bit();
            l.m_end_cap = static_cast<int>(in.read_uint(2));
            // The miter limit is in the stream only for miter joins; reading it otherwise would
            // shift all that follows.
            if (l.m_join == 2)
                l.m_miter_limit = in.read_fixed8();
            if (l.m_has_fill)
            {
                if (!read_fill_style(in, tag_type, movie, l.m_fill))
                    return false;
                // Outlines are drawn from m_color alone, so a line with a gradient fill appears in
                // the gradient's middle stop.
                l.m_color = l.m_fill.m_color;
            }
            else
            {
                l.m_color = read_rgba(in);
            }
        }
        else
        {
            l.m_color = read_color(in, tag_type);
        }
        m_line_styles.push_back(l);
    }
    return !in.failed();
}

bool shape_character_def::read_records(stream& in, int tag_type, movie_definition* movie, bool with_style)
{
    in.align();
    // These widths apply to the style indices of the records and are replaced whenever new style
    // arrays arrive.
    int fill_bits = static_cast<int>(in.read_uint(4));
    int line_bits = static_cast<int>(in.read_uint(4));
    float x = 0.f, y = 0.f;
    path current;
    bool open_path = false;
    // Stream indices count from 1 within the current array, with 0 for none. With base 3 and count
    // 2, index 2 becomes 4, while index 3 is out of range and becomes -1.
    auto style_index = [](uint32_t index, size_t base, size_t count)
    { return index == 0 || index > count ? -1 : static_cast<int>(base + index - 1); };
    // Stores the path if it has edges and starts the next at the pen. Only the edges and the start
    // are reset: the styles carry over, since a record names just the ones it changes.
    auto finish = [&]()
    {
        if (open_path && !current.m_edges.empty())
            m_paths.push_back(current);
        current.m_edges.clear();
        current.m_ax = x;
        current.m_ay = y;
        open_path = true;
    };
    finish();
    while (!in.failed())
    {
        if (!in.read_bit())
        {
            const uint32_t flags = in.read_uint(5);
            if (flags == 0)
                break; // end of shape
            // Closing the path before the flags are applied leaves the edges read so far with
            // their old styles.
            finish();
            if (flags & FLAG_MOVE_TO)
            {
                const int bits = static_cast<int>(in.read_uint(5));
                // A move is absolute, unlike the edges, which are relative to the pen. The start
                // that finish() took from the old pen has to be replaced as well.
                x = static_cast<float>(in.read_sint(bits));
                y = static_cast<float>(in.read_sint(bits));
                current.m_ax = x;
                current.m_ay = y;
            }
            if (flags & FLAG_FILL0)
                current.m_fill0 = style_index(in.read_uint(fill_bits), m_fill_base, m_fill_count);
            if (flags & FLAG_FILL1)
                current.m_fill1 = style_index(in.read_uint(fill_bits), m_fill_base, m_fill_count);
            if (flags & FLAG_LINE)
                current.m_line = style_index(in.read_uint(line_bits), m_line_base, m_line_count);
            if (flags & FLAG_NEW_STYLES)
            {
                if (!with_style || tag_type == kTagDefineShape)
                {
                    log_msg("error: shape %d: new styles where none may be\n", get_id());
                    in.set_failed();
                    break;
                }
                if (!read_styles(in, tag_type, movie))
                    break;
                fill_bits = static_cast<int>(in.read_uint(4));
                line_bits = static_cast<int>(in.read_uint(4));
                // The indices read by this same record still pointed into the previous arrays, so
                // the path goes on without styles until a later record picks some.
                current.m_fill0 = current.m_fill1 = current.m_line = -1;
            }
            continue;
        }
        const bool straight = in.read_bit();
        const int bits = static_cast<int>(in.read_uint(4)) + 2;
        if (straight)
        {
            float dx = 0.f, dy = 0.f;
            if (in.read_bit())
            {
                dx = static_cast<float>(in.read_sint(bits));
                dy = static_cast<float>(in.read_sint(bits));
            }
            else if (in.read_bit())
            {
                dy = static_cast<float>(in.read_sint(bits));
            }
            else
            {
                dx = static_cast<float>(in.read_sint(bits));
            }
            x += dx;
            y += dy;
            // The control point placed on the anchor is what marks the edge as straight.
            current.m_edges.push_back({x, y, x, y});
        }
        else
        {
            // The control point is relative to the pen and the anchor to the control point: from
            // (100,100), deltas (20,0) and (0,20) give control (120,100) and anchor (120,120).
            const float cx = x + static_cast<float>(in.read_sint(bits));
            const float cy = y + static_cast<float>(in.read_sint(bits));
            x = cx + static_cast<float>(in.read_sint(bits));
            y = cy + static_cast<float>(in.read_sint(bits));
            current.m_edges.push_back({cx, cy, x, y});
        }
    }
    if (in.failed())
        return false;
    // No style record follows the last edges, so their path is stored here.
    finish();
    in.align();
    return true;
}

bool shape_character_def::read(stream& in, int tag_type, movie_definition* movie)
{
    m_bound = read_rect(in);
    // Only DefineShape4 has edge bounds of its own; for the other tags both are the same.
    m_edge_bound = m_bound;
    if (tag_type == kTagDefineShape4)
    {
        m_edge_bound = read_rect(in);
        m_flags = in.read_u8();
    }
    if (!read_styles(in, tag_type, movie))
        return false;
    return read_records(in, tag_type, movie, true);
}

// The single default fill gives index 1 in the records something to refer to. New style arrays are
// refused, which is why no movie is needed.
bool shape_character_def::read_glyph(stream& in)
{
    fill_style glyph_fill;
    m_fill_styles.push_back(glyph_fill);
    m_fill_base = 0;
    m_fill_count = 1;
    if (!read_records(in, kTagDefineShape3, nullptr, false))
        return false;
    // Glyph bounds follow from the outline.
    bool first = true;
    // Control points are included, so the bounds may be wider than the curves but never cut them,
    // as a quadratic curve stays within the triangle of its three points.
    for (const path& p : m_paths)
    {
        auto grow = [&](float px, float py)
        {
            if (first)
                m_bound = {px, px, py, py};
            m_bound.m_x_min = std::min(m_bound.m_x_min, px);
            m_bound.m_x_max = std::max(m_bound.m_x_max, px);
            m_bound.m_y_min = std::min(m_bound.m_y_min, py);
            m_bound.m_y_max = std::max(m_bound.m_y_max, py);
            first = false;
        };
        grow(p.m_ax, p.m_ay);
        for (const edge& e : p.m_edges)
        {
            grow(e.m_cx, e.m_cy);
            grow(e.m_ax, e.m_ay);
        }
    }
    m_edge_bound = m_bound;
    return true;
}

void shape_character_def::tessellate(float tolerance)
{
    m_meshes.clear();
    m_line_strips.clear();
    m_stroke_meshes.clear();
    // Set before the work, so a shape that is given up below is not tried again at each draw.
    m_tessellated = true;
    // Written as a negation so that NaN is replaced too.
    if (!(tolerance > 0.f))
        tolerance = kDefaultCurveTolerance;
    tessellator t;
    t.set_even_odd(m_drawn);
    for (const path& p : m_paths)
    {
        line_strip strip;
        strip.m_style = p.m_line;
        float px = p.m_ax, py = p.m_ay;
        if (p.m_line >= 0)
        {
            strip.m_points.push_back(px);
            strip.m_points.push_back(py);
        }
        for (const edge& e : p.m_edges)
        {
            int segments = 1;
            if (!e.is_straight())
            {
                // Largest distance of the curve from its chord: |p0 - 2c + p1| / 4.
                const float dx = px - 2.f * e.m_cx + e.m_ax, dy = py - 2.f * e.m_cy + e.m_ay;
                // Splitting into n pieces divides the deviation by n squared. From (0,0) over
                // (100,200) to (200,0) it is 100 twips; at a tolerance of 5, the root of 20 rounds
                // up to 5 segments, leaving 4 twips.
                const float deviation = std::sqrt(dx * dx + dy * dy) * 0.25f;
                const float n = std::ceil(std::sqrt(deviation / tolerance));
                // Infinity and NaN must not reach the cast to int; a deviation of zero still needs
                // one segment.
                segments = std::isfinite(n) ? std::clamp(static_cast<int>(n), 1, kMaxCurveSegments) : 1;
            }
            const float sx = px, sy = py; // the curve's start
            for (int i = 1; i <= segments; ++i)
            {
                const float s = static_cast<float>(i) / static_cast<float>(segments);
                const float u = 1.f - s;
                // The last point is taken from the edge itself, so rounding cannot open a gap to
                // the next edge.
                const float qx = i == segments ? e.m_ax : u * u * sx + 2.f * u * s * e.m_cx + s * s * e.m_ax;
                const float qy = i == segments ? e.m_ay : u * u * sy + 2.f * u * s * e.m_cy + s * s * e.m_ay;
                if (p.m_fill0 >= 0 || p.m_fill1 >= 0)
                {
                    // The limit counts flattened edges, so one curve may use up to 64. Once it is
                    // reached, the shape gets no fills at all rather than some of them.
                    if (t.get_edge_count() >= kMaxTessellatedEdges)
                    {
                        log_msg("error: shape %d has too many edges to fill\n", get_id());
                        m_meshes.clear();
                        return;
                    }
                    t.add_edge(px, py, qx, qy, p.m_fill0, p.m_fill1);
                }
                if (p.m_line >= 0)
                {
                    strip.m_points.push_back(qx);
                    strip.m_points.push_back(qy);
                }
                px = qx;
                py = qy;
            }
        }
        if (p.m_line >= 0 && strip.m_points.size() >= 4)
            m_line_strips.push_back(std::move(strip));
    }
    // The closing edge goes to the fill only; without a line strip it gets no stroke.
    if (m_drawn && m_has_open_close)
        for (const edge& e : m_open_close.m_edges)
            t.add_edge(m_open_close.m_ax, m_open_close.m_ay, e.m_ax, e.m_ay, m_open_close.m_fill0,
                       m_open_close.m_fill1);
    t.run(m_meshes);
    // Shapes read from a movie keep their outlines as line strips.
    if (!m_drawn)
        return;
    // Strokes of the drawing API become triangles, a mesh per line style.
    for (const line_strip& strip : m_line_strips)
    {
        if (strip.m_style < 0 || static_cast<size_t>(strip.m_style) >= m_line_styles.size())
            continue;
        // Strips of one line style add to the same mesh, so each style is drawn with a single
        // triangle list.
        auto it = std::find_if(m_stroke_meshes.begin(), m_stroke_meshes.end(),
                               [&](const mesh& m) { return m.m_style == strip.m_style; });
        if (it == m_stroke_meshes.end())
        {
            m_stroke_meshes.emplace_back();
            m_stroke_meshes.back().m_style = strip.m_style;
            it = m_stroke_meshes.end() - 1;
        }
        // A width of 0 is raised to one twip, so the stroke still has an area.
        const float width = std::max(1.f, static_cast<float>(m_line_styles[strip.m_style].m_width));
        stroke_polyline(strip.m_points.data(), strip.m_points.size() / 2, width, it->m_triangles);
    }
    // The strokes are triangles now; strips left here would make draw_shape draw the outlines
    // twice.
    m_line_strips.clear();
}

} // namespace gameswf
