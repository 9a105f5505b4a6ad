/*
 * Looks up a clip's atlas region by its pointer and takes an available one when that region is
 * absent or too small.
 */
#include "gameswf/filter_texture_cache.h"

namespace gameswf
{

void filter_texture_cache::get_region_size_requirement_cellsize(int* w, int* h)
{
    get_region_size_requirement(w, h);
}

texture_cache::region* filter_texture_cache::get_character_region(character* clip, int w, int h)
{
    get_region_size_requirement_cellsize(&w, &h);
    key k;
    k.m_owner = clip;
    if (region* r = find(k))
    {
        // Regions are measured in cells, so they are scaled to pixels before comparing.
        if (r->m_width * kCellSize >= w && r->m_height * kCellSize >= h)
            return r;
    }
    region* r = find_available_region(w, h);
    if (!r)
        return nullptr;
    touch(r);
    insert(k, r);
    return r;
}

} // namespace gameswf
