/*
 * Copies glyph images from bitmap fonts into regions of the atlas and finds them again by font,
 * code and size. get_glyph_region looks for a region first, lets add_glyph_region make one when
 * there is none, and on failure empties the atlas and tries once more. A reset drops the other
 * glyphs too, so bounds handed out earlier hold only until then.
 */
#include "gameswf/bitmap_glyph_texture_cache.h"

#include "gameswf/bitmap_glyph_provider.h"
#include "gameswf/render_handler.h"

namespace gameswf
{

// The font's address is part of the key, so regions have to be dropped before their font is
// destroyed.
texture_cache::key bitmap_glyph_texture_cache::make_key(uint32_t code, const bitmap_font_entity* font, int size)
{
    key k;
    k.m_owner = font;
    k.m_code = code;
    k.m_size = static_cast<uint32_t>(size);
    return k;
}

bool bitmap_glyph_texture_cache::add_glyph_region(uint32_t code, bitmap_font_entity* font, int size)
{
    if (!font)
        return false;
    lock();
    bitmap_glyph_image image;
    bitmap_glyph_metrics metrics;
    if (!font->get_glyph_image(code, size, &image, &metrics) || !image.m_pixels)
        return false;
    // The extra column and row stay blank after clear_box, which separates the glyph from its
    // right and lower neighbours.
    int box_w = image.m_width + 1, box_h = image.m_height + 1;
    get_region_size_requirement(&box_w, &box_h);
    region* r = find_available_region(box_w, box_h);
    if (!r)
        return false;
    touch(r);
    insert(make_key(code, font, size), r);
    const bounds b = get_region_bounds(r);
    clear_box(b.m_x0, b.m_y0, box_w, box_h);
    // The region is already registered here, so without writable pixels the call still reports
    // success and later look-ups find it.
    uint8_t* pixels = lock();
    if (!pixels)
        return true;
    for (int y = 0; y < image.m_height && b.m_y0 + y < get_height(); ++y)
    {
        // The pitch counts bytes, so the row is found through a byte pointer before the pixels are
        // read as words.
        const uint32_t* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.m_pixels) +
                                                               static_cast<size_t>(y) * image.m_pitch);
        uint8_t* out = pixels + static_cast<size_t>(b.m_y0 + y) * get_pitch() + static_cast<size_t>(b.m_x0) * 4;
        for (int x = 0; x < image.m_width && b.m_x0 + x < get_width(); ++x)
        {
            // ARGB words to the texture's R, G, B, A bytes.
            const uint32_t argb = in[x];
            out[x * 4 + 0] = static_cast<uint8_t>(argb >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(argb >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(argb);
            out[x * 4 + 3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    return true;
}

bool bitmap_glyph_texture_cache::get_glyph_region(uint32_t code, bitmap_font_entity* font, int size, bounds* out)
{
    const key k = make_key(code, font, size);
    region* r = find(k);
    if (!r && !add_glyph_region(code, font, size))
    {
        // The back end may hold draws that refer to the present atlas contents; they must go out
        // before reset() frees the regions for other glyphs.
        if (render_handler* handler = get_render_handler())
            handler->flush();
        reset();
        add_glyph_region(code, font, size);
    }
    // add_glyph_region reports only success, so the new region is fetched by its key.
    if (!r)
        r = find(k);
    if (!r)
        return false;
    *out = get_region_bounds(r);
    return true;
}

} // namespace gameswf
