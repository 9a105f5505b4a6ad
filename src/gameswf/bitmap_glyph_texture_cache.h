// The bitmap-font glyph atlas: an RGBA texture cache whose regions hold the
// pre-rendered glyphs of ".fnt" fonts.
#pragma once

#include "gameswf/texture_cache.h"

namespace gameswf
{

class bitmap_font_entity;

class bitmap_glyph_texture_cache : public texture_cache
{
public:
    bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, FORMAT_RGBA) {}

    // The pixel rectangle of the glyph, copied in on first use; a full atlas is
    // reset (after the back end's queue is flushed) and the glyph added again.
    bool get_glyph_region(uint32_t code, bitmap_font_entity* font, int size, bounds* out);
    bool add_glyph_region(uint32_t code, bitmap_font_entity* font, int size);

    static key make_key(uint32_t code, const bitmap_font_entity* font, int size);
};

} // namespace gameswf
