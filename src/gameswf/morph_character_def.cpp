#include "gameswf/morph_character_def.h"

#include "gameswf/movie_definition.h"
#include "gameswf/stream.h"
#include "gameswf/swf_records.h"

#include <algorithm>

namespace gameswf
{

namespace
{
constexpr int kTagDefineMorphShape2 = 84;
constexpr int kTagDefineShape3 = 32; // the record form of both morph tags' edges
constexpr int kExtendedCount = 0xFF;

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

uint8_t lerp(uint8_t a, uint8_t b, float t)
{
    return static_cast<uint8_t>(std::clamp(a + (b - a) * t + 0.5f, 0.f, 255.f));
}

rgba lerp(const rgba& a, const rgba& b, float t)
{
    rgba c;
    c.m_r = lerp(a.m_r, b.m_r, t);
    c.m_g = lerp(a.m_g, b.m_g, t);
    c.m_b = lerp(a.m_b, b.m_b, t);
    c.m_a = lerp(a.m_a, b.m_a, t);
    return c;
}

matrix lerp(const matrix& a, const matrix& b, float t)
{
    matrix m;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m.m_[r][c] = lerp(a.m_[r][c], b.m_[r][c], t);
    return m;
}

rect lerp(const rect& a, const rect& b, float t)
{
    return {lerp(a.m_x_min, b.m_x_min, t), lerp(a.m_x_max, b.m_x_max, t), lerp(a.m_y_min, b.m_y_min, t),
            lerp(a.m_y_max, b.m_y_max, t)};
}

fill_style lerp(const fill_style& a, const fill_style& b, float t)
{
    fill_style f = a;
    f.m_gradient_bitmap = nullptr; // the stops change with the ratio
    f.m_color = lerp(a.m_color, b.m_color, t);
    f.m_matrix = lerp(a.m_matrix, b.m_matrix, t);
    for (size_t i = 0; i < f.m_gradient.size() && i < b.m_gradient.size(); ++i)
    {
        f.m_gradient[i].m_ratio = lerp(a.m_gradient[i].m_ratio, b.m_gradient[i].m_ratio, t);
        f.m_gradient[i].m_color = lerp(a.m_gradient[i].m_color, b.m_gradient[i].m_color, t);
    }
    if (!f.m_gradient.empty())
        f.m_color = f.m_gradient[f.m_gradient.size() / 2].m_color;
    return f;
}

// The control point of an edge from (x, y): a straight edge's is its middle,
// so that a line can turn into a curve.
void control_of(float x, float y, const edge& e, float* cx, float* cy)
{
    if (e.is_straight())
    {
        *cx = (x + e.m_ax) / 2.f;
        *cy = (y + e.m_ay) / 2.f;
    }
    else
    {
        *cx = e.m_cx;
        *cy = e.m_cy;
    }
}

size_t read_count(stream& in)
{
    size_t n = in.read_u8();
    if (n == kExtendedCount)
        n = in.read_u16();
    return n;
}
} // namespace

morph_character_def::morph_character_def(int id) : character_def(id), m_start(new shape_character_def(id)) {}

morph_character_def::~morph_character_def() = default;

bool morph_character_def::read_fill(stream& in, movie_definition* movie, fill_style& start, fill_style& end)
{
    start.m_type = end.m_type = in.read_u8();
    if (start.m_type == fill_style::SOLID)
    {
        start.m_color = read_rgba(in);
        end.m_color = read_rgba(in);
    }
    else if (start.m_type == fill_style::LINEAR_GRADIENT || start.m_type == fill_style::RADIAL_GRADIENT)
    {
        start.m_matrix = read_matrix(in);
        end.m_matrix = read_matrix(in);
        in.align();
        const int count = in.read_u8() & 0x0F;
        for (int i = 0; i < count && !in.failed(); ++i)
        {
            gradient_record a, b;
            a.m_ratio = in.read_u8();
            a.m_color = read_rgba(in);
            b.m_ratio = in.read_u8();
            b.m_color = read_rgba(in);
            start.m_gradient.push_back(a);
            end.m_gradient.push_back(b);
        }
        if (!start.m_gradient.empty())
        {
            start.m_color = start.m_gradient[start.m_gradient.size() / 2].m_color;
            end.m_color = end.m_gradient[end.m_gradient.size() / 2].m_color;
        }
    }
    else if (start.is_bitmap())
    {
        start.m_bitmap_id = end.m_bitmap_id = in.read_u16();
        start.m_matrix = read_matrix(in);
        end.m_matrix = read_matrix(in);
        if (movie)
            start.m_bitmap = end.m_bitmap = movie->get_bitmap(start.m_bitmap_id);
    }
    else
    {
        log_msg("error: morph shape %d: unknown fill style type 0x%02x\n", get_id(), start.m_type);
        in.set_failed();
    }
    return !in.failed();
}

bool morph_character_def::read(stream& in, int tag_type, movie_definition* movie)
{
    shape_character_def& s = *m_start;
    s.m_bound = s.m_edge_bound = read_rect(in);
    m_end_bound = m_end_edge_bound = read_rect(in);
    if (tag_type == kTagDefineMorphShape2)
    {
        s.m_edge_bound = read_rect(in);
        m_end_edge_bound = read_rect(in);
        in.read_u8(); // reserved, non-scaling and scaling strokes
    }
    const uint32_t offset = in.read_u32();
    const size_t end_edges_at = in.get_position() + offset;
    s.m_fill_base = s.m_line_base = 0;
    s.m_fill_count = read_count(in);
    for (size_t i = 0; i < s.m_fill_count && !in.failed(); ++i)
    {
        fill_style a, b;
        if (!read_fill(in, movie, a, b))
            break;
        s.m_fill_styles.push_back(a);
        m_end_fills.push_back(b);
    }
    s.m_line_count = read_count(in);
    for (size_t i = 0; i < s.m_line_count && !in.failed(); ++i)
    {
        line_style a, b;
        a.m_width = in.read_u16();
        b.m_width = in.read_u16();
        if (tag_type == kTagDefineMorphShape2)
        {
            a.m_start_cap = b.m_start_cap = static_cast<int>(in.read_uint(2));
            a.m_join = b.m_join = static_cast<int>(in.read_uint(2));
            a.m_has_fill = b.m_has_fill = in.read_bit();
            in.read_uint(3); // no horizontal scale, no vertical scale, pixel hinting
            in.read_uint(5); // reserved
            a.m_no_close = b.m_no_close = in.read_bit();
            a.m_end_cap = b.m_end_cap = static_cast<int>(in.read_uint(2));
            if (a.m_join == 2)
                a.m_miter_limit = b.m_miter_limit = in.read_fixed8();
            if (a.m_has_fill)
            {
                if (!read_fill(in, movie, a.m_fill, b.m_fill))
                    break;
                a.m_color = a.m_fill.m_color;
                b.m_color = b.m_fill.m_color;
            }
            else
            {
                a.m_color = read_rgba(in);
                b.m_color = read_rgba(in);
            }
        }
        else
        {
            a.m_color = read_rgba(in);
            b.m_color = read_rgba(in);
        }
        s.m_line_styles.push_back(a);
        m_end_lines.push_back(b);
    }
    if (in.failed() || !s.read_records(in, kTagDefineShape3, movie, false))
    {
        log_msg("error: morph shape %d: styles or start edges cut\n", get_id());
        return false;
    }
    // The end edges start where the offset says (the start's may be padded).
    if (end_edges_at < in.get_position() || end_edges_at > in.get_tag_end_position())
    {
        log_msg("error: morph shape %d: end edges at %u outside the tag\n", get_id(), offset);
        return false;
    }
    in.skip_bytes(end_edges_at - in.get_position());
    shape_character_def end(get_id());
    if (!end.read_records(in, kTagDefineShape3, movie, false))
    {
        log_msg("error: morph shape %d: end edges cut\n", get_id());
        return false;
    }
    size_t start_edges = 0;
    for (const path& p : s.m_paths)
        start_edges += p.m_edges.size();
    for (const path& p : end.m_paths)
    {
        float x = p.m_ax, y = p.m_ay;
        for (const edge& e : p.m_edges)
        {
            m_end_edges.push_back({x, y, e});
            x = e.m_ax;
            y = e.m_ay;
        }
    }
    if (m_end_edges.size() != start_edges)
        log_msg("error: morph shape %d: %u start edges but %u end edges; the others stay\n", get_id(),
                static_cast<unsigned>(start_edges), static_cast<unsigned>(m_end_edges.size()));
    s.tessellate();
    return true;
}

smart_ptr<shape_character_def> morph_character_def::interpolate(float t) const
{
    const shape_character_def& a = *m_start;
    smart_ptr<shape_character_def> out = new shape_character_def(get_id());
    shape_character_def& s = *out;
    s.m_bound = lerp(a.m_bound, m_end_bound, t);
    s.m_edge_bound = lerp(a.m_edge_bound, m_end_edge_bound, t);
    for (size_t i = 0; i < a.m_fill_styles.size(); ++i)
        s.m_fill_styles.push_back(i < m_end_fills.size() ? lerp(a.m_fill_styles[i], m_end_fills[i], t)
                                                         : a.m_fill_styles[i]);
    for (size_t i = 0; i < a.m_line_styles.size(); ++i)
    {
        line_style l = a.m_line_styles[i];
        if (i < m_end_lines.size())
        {
            const line_style& b = m_end_lines[i];
            l.m_width = static_cast<uint16_t>(
                lerp(static_cast<float>(l.m_width), static_cast<float>(b.m_width), t) + 0.5f);
            l.m_color = lerp(l.m_color, b.m_color, t);
            if (l.m_has_fill)
                l.m_fill = lerp(l.m_fill, b.m_fill, t);
        }
        s.m_line_styles.push_back(l);
    }
    size_t k = 0; // the edge's index in the whole shape
    for (const path& p : a.m_paths)
    {
        path q = p;
        float x = p.m_ax, y = p.m_ay; // where the start edge begins
        for (size_t i = 0; i < p.m_edges.size(); ++i, ++k)
        {
            const edge& e = p.m_edges[i];
            if (k < m_end_edges.size())
            {
                const end_edge& b = m_end_edges[k];
                if (i == 0)
                {
                    q.m_ax = lerp(p.m_ax, b.m_x, t);
                    q.m_ay = lerp(p.m_ay, b.m_y, t);
                }
                edge& out_edge = q.m_edges[i];
                out_edge.m_ax = lerp(e.m_ax, b.m_edge.m_ax, t);
                out_edge.m_ay = lerp(e.m_ay, b.m_edge.m_ay, t);
                if (e.is_straight() && b.m_edge.is_straight())
                {
                    out_edge.m_cx = out_edge.m_ax;
                    out_edge.m_cy = out_edge.m_ay;
                }
                else
                {
                    float acx, acy, bcx, bcy;
                    control_of(x, y, e, &acx, &acy);
                    control_of(b.m_x, b.m_y, b.m_edge, &bcx, &bcy);
                    out_edge.m_cx = lerp(acx, bcx, t);
                    out_edge.m_cy = lerp(acy, bcy, t);
                }
            }
            x = e.m_ax;
            y = e.m_ay;
        }
        s.m_paths.push_back(q);
    }
    s.tessellate();
    return out;
}

shape_character_def* morph_character_def::shape_at(int ratio)
{
    ratio = std::clamp(ratio, 0, kMaxRatio);
    if (ratio == 0)
        return m_start.get_ptr();
    for (size_t i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].m_ratio == ratio)
        {
            cached_shape hit = m_cache[i];
            m_cache.erase(m_cache.begin() + static_cast<std::ptrdiff_t>(i));
            m_cache.push_back(hit);
            return m_cache.back().m_shape.get_ptr();
        }
    if (m_cache.size() >= kCachedShapes)
        m_cache.erase(m_cache.begin());
    m_cache.push_back({ratio, interpolate(static_cast<float>(ratio) / kMaxRatio)});
    return m_cache.back().m_shape.get_ptr();
}

} // namespace gameswf
