// The TrueType glyph atlas: an alpha texture cache whose regions hold glyphs
// rendered by FreeType at a pixel size, plain, with a glow or blurred.
#pragma once

#include "gameswf/array.h"
#include "gameswf/glyph_record.h"
#include "gameswf/texture_cache.h"

namespace gameswf
{

class face_entity;

class glyph_texture_cache : public texture_cache
{
public:
    glyph_texture_cache(int width, int height) : texture_cache(width, height, FORMAT_ALPHA) {}

    // The pixel rectangle of the glyph in the atlas, rendered on first use; when
    // the atlas is full the least recently used region is recycled (after the
    // back end's queue is flushed), then the whole atlas is reset. False when
    // FreeType cannot render the glyph or it does not fit at all.
    bool get_glyph_region(uint32_t code, face_entity* face, int size, const filter_info& filter,
                          bounds* out);
    // Renders the glyph into a region (a recycled one with reuse); false when
    // FreeType fails or no region fits.
    bool add_glyph_region(uint32_t code, face_entity* face, int size, const filter_info& filter, bool reuse);

    static key make_key(uint32_t code, const face_entity* face, int size, const filter_info& filter);

private:
    enum add_result
    {
        ADDED,
        NO_REGION,
        NOT_RENDERED, // FreeType failed: retrying cannot help
    };
    add_result add(uint32_t code, face_entity* face, int size, const filter_info& filter, bool reuse);

    array<uint8_t> m_work; // filter rasters
};

} // namespace gameswf
