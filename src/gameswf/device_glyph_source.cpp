#include "gameswf/device_glyph_source.h"

#include "gameswf/bitmap_glyph_provider.h"
#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/font.h"
#include "gameswf/glyph_provider.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/player_context.h"

#include <cmath>

namespace gameswf
{

namespace
{
constexpr float kUnitsPerEm = 1024.f;   // glyph units of advances and movie fonts
constexpr float kDefaultAdvance = 0.5f; // of the size, for a movie glyph without layout
constexpr float kDefaultAscent = 0.8f;  // of the size
constexpr float kDefaultDescent = 0.2f;
} // namespace

bool lookup_device_glyph(player_context* context, const font* movie_font, const tu_string& name, bool bold,
                         bool italic, uint32_t code, int size, device_glyph* out)
{
    *out = device_glyph();
    if (context)
    {
        if (bitmap_glyph_provider* b = context->get_bitmap_glyph_provider())
            if (bitmap_font_entity* entity = b->get_font_entity(name, bold, italic))
                if (bitmap_info* bitmap = entity->get_char_image(code, size, &out->m_placement, &out->m_advance))
                {
                    out->m_kind = device_glyph::BITMAP_FONT;
                    out->m_bitmap = bitmap;
                    out->m_font = entity;
                    return true;
                }
        if (glyph_provider* t = context->get_glyph_provider())
            if (bitmap_info* bitmap = t->get_char_image(code, name, bold, italic, size, &out->m_placement,
                                                        &out->m_advance, &out->m_face))
            {
                out->m_kind = device_glyph::TRUETYPE;
                out->m_bitmap = bitmap;
                return true;
            }
    }
    *out = device_glyph();
    if (movie_font && code <= 0xFFFF)
    {
        const int index = movie_font->get_glyph_index(static_cast<uint16_t>(code));
        if (shape_character_def* shape = movie_font->get_glyph(index))
        {
            out->m_kind = device_glyph::EMBEDDED;
            out->m_shape = shape;
            out->m_advance = movie_font->get_advance(index);
            return true;
        }
    }
    return false;
}

int device_glyph_source::get_pixel_size(float twips)
{
    if (!(twips > 0.f))
        return 1;
    const float px = std::round(twips / 20.f);
    if (px < 1.f)
        return 1;
    return px > kMaxPixelSize ? kMaxPixelSize : static_cast<int>(px);
}

bool device_glyph_source::get_glyph(const glyph_request& request, glyph_image* out)
{
    *out = glyph_image();
    if (!request.font_name)
        return false;
    const int size = get_pixel_size(request.size);
    device_glyph g;
    if (!lookup_device_glyph(m_context, request.movie_font, *request.font_name, request.bold, request.italic,
                             request.code, size, &g))
        return false;
    const float height = request.size; // twips

    if (g.m_kind == device_glyph::EMBEDDED)
    {
        const font* f = request.movie_font;
        const float scale = height / (kUnitsPerEm * static_cast<float>(f->get_scale()));
        out->advance = f->has_layout() ? g.m_advance * scale : height * kDefaultAdvance;
        out->shape = g.m_shape;
        out->shape_scale = scale;
        return true;
    }
    // Advances come in 1/1024 em. (A movie font with align zones multiplies
    // them by 20 and divides the text scale by 20: in twips the two cancel.)
    out->advance = g.m_advance * height / kUnitsPerEm;
    if (request.metrics_only)
    {
        out->bitmap = g.m_bitmap;
        return true;
    }
    const glyph_placement& p = g.m_placement;
    if (!(p.m_u_extent > 0.f) || !(p.m_v_extent > 0.f))
        return true; // nothing to draw (a space)

    float box_w = 0.f, box_h = 0.f, u0 = 0.f, v0 = 0.f, tex_w = 1.f, tex_h = 1.f, grow_x = 0.f, grow_y = 0.f;
    glyph_texture_cache* tt = m_context ? m_context->get_glyph_texture_cache() : nullptr;
    bitmap_glyph_texture_cache* bm = m_context ? m_context->get_bitmap_glyph_texture_cache() : nullptr;
    texture_cache::bounds b;
    if (g.m_kind == device_glyph::TRUETYPE && tt && g.m_bitmap == tt->get_bitmap())
    {
        if (!tt->get_glyph_region(request.code, g.m_face, size, filter_info(), &b))
            return true;
        box_w = static_cast<float>(b.m_x1 - b.m_x0);
        box_h = static_cast<float>(b.m_y1 - b.m_y0);
        u0 = static_cast<float>(b.m_x0);
        v0 = static_cast<float>(b.m_y0);
        if (!request.filter.is_none())
        {
            texture_cache::bounds fb;
            if (tt->get_glyph_region(request.code, g.m_face, size, request.filter, &fb))
            {
                u0 = static_cast<float>(fb.m_x0);
                v0 = static_cast<float>(fb.m_y0);
                const filter_info& f = request.filter;
                grow_x = 2.f * (f.m_glow ? f.m_glow : f.m_blur_x);
                grow_y = 2.f * (f.m_glow ? f.m_glow : f.m_blur_y);
            }
        }
        tex_w = static_cast<float>(tt->get_width());
        tex_h = static_cast<float>(tt->get_height());
    }
    else if (g.m_kind == device_glyph::BITMAP_FONT && bm)
    {
        if (!bm->get_glyph_region(request.code, g.m_font, size, &b))
            return true;
        box_w = static_cast<float>(b.m_x1 - b.m_x0);
        box_h = static_cast<float>(b.m_y1 - b.m_y0);
        u0 = static_cast<float>(b.m_x0);
        v0 = static_cast<float>(b.m_y0);
        tex_w = static_cast<float>(bm->get_width());
        tex_h = static_cast<float>(bm->get_height());
    }
    else
    {
        // The glyph's own bitmap: the whole texture is its box.
        box_w = tex_w = static_cast<float>(g.m_bitmap->get_width());
        box_h = tex_h = static_cast<float>(g.m_bitmap->get_height());
        if (!(box_w > 0.f) || !(box_h > 0.f))
            return true;
    }
    const float twips_per_pixel = height / static_cast<float>(size);
    out->bitmap = g.m_bitmap;
    out->bounds.m_x_min = -p.m_x_offset * box_w * twips_per_pixel;
    out->bounds.m_x_max = ((p.m_u_extent - p.m_x_offset) * box_w + grow_x) * twips_per_pixel;
    out->bounds.m_y_min = -p.m_y_offset * box_h * twips_per_pixel;
    out->bounds.m_y_max = ((p.m_v_extent - p.m_y_offset) * box_h + grow_y) * twips_per_pixel;
    out->uv.m_x_min = u0 / tex_w;
    out->uv.m_x_max = (u0 + p.m_u_extent * box_w + grow_x) / tex_w;
    out->uv.m_y_min = v0 / tex_h;
    out->uv.m_y_max = (v0 + p.m_v_extent * box_h + grow_y) / tex_h;
    return true;
}

void device_glyph_source::get_line_metrics(const glyph_request& request, float* ascent, float* descent)
{
    const float height = request.size;
    *ascent = height * kDefaultAscent;
    *descent = height * kDefaultDescent;
    if (!request.font_name)
        return;
    const tu_string& name = *request.font_name;
    if (m_context)
    {
        bitmap_glyph_provider* b = m_context->get_bitmap_glyph_provider();
        if (b && b->get_texture_cache() && b->get_font_entity(name, request.bold, request.italic))
            return; // one em per line: the default split
        if (glyph_provider* t = m_context->get_glyph_provider())
            if (face_entity* face = t->get_face_entity(name, request.bold, request.italic))
            {
                float a, d, units;
                glyph_provider::get_line_metrics(face, &a, &d, &units);
                *ascent = a / units * height;
                *descent = d / units * height;
                return;
            }
    }
    const font* f = request.movie_font;
    if (f && f->has_layout() && f->get_ascent() + f->get_descent() > 0.f)
    {
        const float units = kUnitsPerEm * static_cast<float>(f->get_scale());
        *ascent = f->get_ascent() / units * height;
        *descent = f->get_descent() / units * height;
    }
}

} // namespace gameswf
