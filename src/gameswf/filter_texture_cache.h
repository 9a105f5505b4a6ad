// The atlas of the clip renderer of the filter engine: 256 x 256 RGBA pixels,
// one region per filtered clip.
#pragma once

#include "gameswf/texture_cache.h"

namespace gameswf
{

class character;

class filter_texture_cache : public texture_cache
{
public:
    static constexpr int kSize = 256; // pixels

    filter_texture_cache() : texture_cache(kSize, kSize, FORMAT_RGBA) {}

    // The clip's region of at least w x h pixels: the one it has when it still
    // fits, else a free one; null when none is free.
    region* get_character_region(character* clip, int w, int h);
    // Raises w and h to the next multiple of the cell size, at least one cell.
    static void get_region_size_requirement_cellsize(int* w, int* h);
};

} // namespace gameswf
