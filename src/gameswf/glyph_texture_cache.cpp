#include "gameswf/glyph_texture_cache.h"

#include "gameswf/effect.h"
#include "gameswf/filter_engine.h"
#include "gameswf/glyph_provider.h"
#include "gameswf/render_handler.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gameswf
{

namespace
{
// sqrt(i / 255) x 255: the glow's falloff passes through it twice.
const uint8_t* sqrt_table()
{
    static uint8_t table[256];
    static bool made = false;
    if (!made)
    {
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<uint8_t>(std::lround(std::sqrt(i / 255.0) * 255.0));
        made = true;
    }
    return table;
}
} // namespace

texture_cache::key glyph_texture_cache::make_key(uint32_t code, const face_entity* face, int size,
                                                 const filter_info& filter)
{
    key k;
    k.m_owner = face;
    k.m_code = code;
    k.m_size = static_cast<uint32_t>(size);
    k.m_filter = filter.get_word();
    return k;
}

bool glyph_texture_cache::add_glyph_region(uint32_t code, face_entity* face, int size,
                                           const filter_info& filter, bool reuse)
{
    return add(code, face, size, filter, reuse) == ADDED;
}

glyph_texture_cache::add_result glyph_texture_cache::add(uint32_t code, face_entity* face, int size,
                                                         const filter_info& filter, bool reuse)
{
    if (!face || !face->get_face() || size <= 0)
        return NOT_RENDERED;
    lock();
    FT_Face ft = face->get_face();
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size)) || FT_Load_Char(ft, code, FT_LOAD_RENDER))
        return NOT_RENDERED;
    const FT_Bitmap& glyph = ft->glyph->bitmap;
    const int gw = static_cast<int>(glyph.width), gh = static_cast<int>(glyph.rows);
    const int pitch = glyph.pitch < 0 ? -glyph.pitch : glyph.pitch;
    const int g = filter.m_glow, bx = filter.m_blur_x, by = filter.m_blur_y;

    int box_w = pitch + 1, box_h = gh + 1;
    if (g)
    {
        box_w += 2 * g;
        box_h += 2 * g;
    }
    else
    {
        box_w += 2 * bx;
        box_h += 2 * by;
    }
    int cells_w = box_w, cells_h = box_h;
    get_region_size_requirement(&cells_w, &cells_h);
    if (cells_w > get_width() || cells_h > get_height())
        return NOT_RENDERED; // larger than the whole atlas
    region* r = reuse ? find_used_region(cells_w, cells_h) : find_available_region(cells_w, cells_h);
    if (!r)
        return NO_REGION;
    touch(r);
    insert(make_key(code, face, size, filter), r);
    const bounds b = get_region_bounds(r);
    clear_box(b.m_x0, b.m_y0, cells_w, cells_h);

    // The pixels to copy: box_w x box_h bytes, rows of box_w.
    const size_t box_bytes = static_cast<size_t>(box_w) * static_cast<size_t>(box_h);
    m_work.assign(box_bytes * 2, 0);
    uint8_t* out = m_work.data();
    auto glyph_at = [&](int x, int y) -> uint8_t
    { return x < gw && glyph.buffer ? glyph.buffer[static_cast<size_t>(y) * pitch + x] : 0; };
    int copy_w = box_w - 1, copy_h = box_h - 1;
    if (g)
    {
        const uint8_t* table = sqrt_table();
        for (int dy = 0; dy <= 2 * g + 1; ++dy)
            for (int dx = 0; dx <= 2 * g + 1; ++dx)
            {
                int w = 255 * (2 * g - std::abs(dx - g) - std::abs(dy - g)) / (2 * g);
                w = std::clamp(w, 0, 255);
                w = table[table[w]];
                if (!w)
                    continue;
                for (int y = 0; y < gh && y + dy < box_h; ++y)
                    for (int x = 0; x < pitch && x + dx < box_w; ++x)
                    {
                        const int v = glyph_at(x, y) * w / 255;
                        uint8_t& p = out[static_cast<size_t>(y + dy) * box_w + x + dx];
                        if (v > p)
                            p = static_cast<uint8_t>(v);
                    }
            }
    }
    else if (bx || by)
    {
        uint8_t* source = out + box_bytes;
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < pitch; ++x)
                source[static_cast<size_t>(y + by) * box_w + x + bx] = glyph_at(x, y);
        gameswf::filter blur;
        blur.m_type = gameswf::filter::BLUR;
        blur.m_blur_x = bx;
        blur.m_blur_y = by;
        blur.m_passes = 1;
        filter_engine engine;
        filter_engine::params p;
        p.m_filter = &blur;
        p.m_src = raster{source, 0, 0, box_w, box_h, box_w, 1};
        p.m_dst = raster{out, 0, 0, box_w, box_h, box_w, 1};
        engine.apply(p); // the result lands in the destination raster, out
    }
    else
    {
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < pitch; ++x)
                out[static_cast<size_t>(y) * box_w + x] = glyph_at(x, y);
        copy_w = pitch;
        copy_h = gh;
    }

    uint8_t* pixels = lock();
    if (!pixels)
        return ADDED; // the region is placed; no back end keeps pixels
    const int bpp = get_bytes_per_pixel();
    copy_w = std::min(copy_w, get_width() - b.m_x0);
    copy_h = std::min(copy_h, get_height() - b.m_y0);
    for (int y = 0; y < copy_h; ++y)
    {
        uint8_t* row = pixels + static_cast<size_t>(b.m_y0 + y) * get_pitch() + static_cast<size_t>(b.m_x0) * bpp;
        const uint8_t* in = out + static_cast<size_t>(y) * box_w;
        if (bpp == 1)
            std::memcpy(row, in, static_cast<size_t>(copy_w));
        else
            for (int x = 0; x < copy_w; ++x)
            {
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                row[x * 4 + 3] = in[x];
            }
    }
    return ADDED;
}

bool glyph_texture_cache::get_glyph_region(uint32_t code, face_entity* face, int size,
                                           const filter_info& filter, bounds* out)
{
    const key k = make_key(code, face, size, filter);
    region* r = find(k);
    if (!r && add(code, face, size, filter, false) == NO_REGION)
    {
        // Queued quads may show the region about to be recycled.
        if (render_handler* handler = get_render_handler())
            handler->flush();
        if (add(code, face, size, filter, true) == NO_REGION)
        {
            reset();
            add(code, face, size, filter, false);
        }
    }
    if (!r)
        r = find(k);
    if (!r)
        return false;
    *out = get_region_bounds(r);
    return true;
}

} // namespace gameswf
