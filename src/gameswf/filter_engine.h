// The SWF 8 filters on pixel rasters (Gaussian blur, drop shadow, glow, copy,
// clear, blend) and a renderer that draws filtered clips into an atlas of
// their own and shows them from there. The blur serves the TrueType glyph
// cache on every run; the clip renderer works only once create_filter_engine
// has made the single instance (the game never does).
#pragma once

#include "gameswf/array.h"
#include "gameswf/effect.h"
#include "gameswf/gameswf.h"
#include "gameswf/swf_allocator.h"

#include <cstdint>
#include <map>

namespace gameswf
{

class character;
class filter_texture_cache;
class root;

// A view on pixel memory: the area at (x, y) of width x height pixels.
struct raster
{
    uint8_t* m_base = nullptr;
    int m_x = 0, m_y = 0;          // offset of the area, pixels
    int m_width = 0, m_height = 0; // of the area
    int m_pitch = 0;               // bytes per row of the memory
    int m_bytes_per_pixel = 1;     // 1 alpha, 4 RGBA

    uint8_t* pixel(int x, int y) const // inside the area
    {
        return m_base + static_cast<ptrdiff_t>(m_y + y) * m_pitch +
               static_cast<ptrdiff_t>(m_x + x) * m_bytes_per_pixel;
    }
};

// The weights of a kernel of radius r: 2r + 1 values, index r the middle,
// summing to 1 (sigma = r / 2). A radius below 1 gives the single weight 1.
void gaussian_kernel(float* values, int radius);

class filter_engine : public swf_allocated
{
public:
    // One operation: the filter and the two rasters.
    struct params
    {
        const filter* m_filter = nullptr;
        raster m_src;
        raster m_dst;
    };

    // Owns nothing (the glyph cache makes one on the stack for each blur);
    // create_filter_engine gives the instance its atlas.
    filter_engine() = default;
    ~filter_engine();
    filter_engine(const filter_engine&) = delete;
    filter_engine& operator=(const filter_engine&) = delete;

    // Applies one filter from the source to the destination raster: a blur
    // (each direction whose radius is at least 1; the result always in the
    // destination raster, a copy when neither pass runs), a drop shadow
    // (copies the source), a glow (clears the destination); other types do
    // nothing. Both rasters are of the same size and kind.
    void apply(params& p);
    // One pass along rows (h) or columns (v) with the kernel of the filter's
    // blur x (or y) truncated; nothing below 1.
    void apply_blur_h(params& p);
    void apply_blur_v(params& p);
    // The shadow's colour where the source has alpha, offset by distance and
    // angle, then the source over it when the composite-source flag is set.
    void apply_shadow(params& p);
    void apply_glow(params& p) { (void)p; }
    // The destination area the filter needs around the source area.
    void prepare(params& p);
    static void copy(const raster& src, const raster& dst);
    static void clear(const raster& r);
    // Premultiplied "over": src onto dst (RGBA).
    static void blend(const raster& src, const raster& dst);

    // The clip renderer (instance only).
    void run(root* r);
    // Draws the clip from the atlas; false when it is not cached (or being cached).
    bool display_cached(character* clip);
    void collect_filtered_characters(character* clip);
    // w x h RGBA pixels of the frame buffer (rows bottom up), valid until the next call.
    uint8_t* read_frame_buffer(int x, int y, int w, int h);

    const array<character*>& get_collected() const { return m_collected; }
    filter_texture_cache* get_texture_cache() const { return m_cache; }

    static filter_engine* s_instance; // made by create_filter_engine, else null

private:
    friend filter_engine* create_filter_engine();
    struct cache_info
    {
        character* m_clip = nullptr;
        rect m_bounds;            // twips, in the clip's own coordinates
        void* m_region = nullptr; // texture_cache::region of the atlas, null when none
        bool m_dirty = true;
    };
    void blur_pass(const raster& src, const raster& dst, int radius, bool horizontal);
    void render_into_cache(cache_info& info);

    filter_texture_cache* m_cache = nullptr; // owned; null outside the instance
    params m_params;
    array<uint8_t> m_readback;
    array<uint8_t> m_scratch; // the middle raster of a two-pass blur
    array<float> m_kernel;
    array<character*> m_collected; // clips with filters found by the last run
    std::map<character*, cache_info> m_infos;
    character* m_rendering = nullptr; // the clip being rendered into the atlas
};

filter_engine* create_filter_engine(); // once; later calls answer the instance
void close_filter_engine();

} // namespace gameswf
