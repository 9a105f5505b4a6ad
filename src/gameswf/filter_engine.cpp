/*
 * Applies bitmap filters to raster views and keeps ready-made images of filtered clips in one
 * texture atlas. run collects the visible clips that have filters, gives each an atlas region,
 * draws new or dirty ones through the frame buffer and stores the filtered pixels; display_cached
 * then shows a clip as one textured quad. The raster operations need no atlas, so an engine
 * without one can still blur. Kernel and scratch buffers are members reused between calls, so one
 * engine cannot run two blurs at the same time.
 */
#include "gameswf/filter_engine.h"

#include "gameswf/character.h"
#include "gameswf/filter_texture_cache.h"
#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gameswf
{

filter_engine* filter_engine::s_instance = nullptr;

namespace
{
constexpr float kSqrtTwoPi = 2.5066283f;
constexpr int kMaxBlurRadius = 255; // pixels; the glyph filters hold a byte

// Truncates a blur amount to whole pixels: 2.9 gives 2, 0.9 gives 0 (no pass) and 300 gives 255.
// The negated comparison is what catches NaN, which would otherwise reach the cast.
int radius_of(float blur)
{
    if (!(blur >= 1.f)) // also NaN
        return 0;
    return blur > kMaxBlurRadius ? kMaxBlurRadius : static_cast<int>(blur);
}

// Truncates rather than rounds, and clamps first because casting a float outside the byte range is
// undefined. NaN fails the comparison and becomes 0.
uint8_t to_byte(float v)
{
    if (!(v > 0.f))
        return 0;
    return v >= 255.f ? 255 : static_cast<uint8_t>(v);
}
} // namespace

// The caller must provide room for 2 * radius + 1 floats, or one float when the radius is below 1.
void gaussian_kernel(float* values, int radius)
{
    if (radius < 1)
    {
        values[0] = 1.f;
        return;
    }
    const float sigma = static_cast<float>(radius) / 2.f;
    float sum = 0.f;
    for (int i = -radius; i <= radius; ++i)
    {
        const float w =
            std::exp(-static_cast<float>(i * i) / (2.f * sigma * sigma)) / (sigma * kSqrtTwoPi);
        values[i + radius] = w;
        sum += w;
    }
    // The sampled curve does not add up to exactly 1. For radius 2 (sigma 1) the raw weights
    // 0.054, 0.242, 0.399, 0.242, 0.054 sum to 0.991; dividing makes the middle one 0.403 and
    // keeps flat areas at their brightness.
    for (int i = 0; i <= 2 * radius; ++i)
        values[i] /= sum;
}

// The cache is null in engines that create_filter_engine did not make, and deleting null does
// nothing.
filter_engine::~filter_engine()
{
    delete m_cache;
}

// Source and destination must not share pixels: each output pixel is computed from neighbours that
// an in-place pass would already have overwritten.
void filter_engine::blur_pass(const raster& src, const raster& dst, int radius, bool horizontal)
{
    m_kernel.resize(static_cast<size_t>(2 * radius + 1));
    gaussian_kernel(m_kernel.data(), radius);
    const float* w = m_kernel.data() + radius; // w[i] for i in -radius .. radius
    const int length = horizontal ? src.m_width : src.m_height;
    const int lines = horizontal ? src.m_height : src.m_width;
    const int width = std::min(src.m_width, dst.m_width), height = std::min(src.m_height, dst.m_height);
    for (int line = 0; line < lines; ++line)
        for (int p = 0; p < length; ++p)
        {
            const int x = horizontal ? p : line, y = horizontal ? line : p;
            // Only pixels present in both rasters are written, while the kernel below may still
            // read the whole source line.
            if (x >= width || y >= height)
                continue;
            // The kernel is cut at the ends of the line and the lost weights are not made up for,
            // so edges fade as if zero pixels lay outside. With radius 2 at p = 0, lo is 0 and hi
            // is 2; the weights used sum to 0.701, and a line of 255 gives 178 there.
            const int lo = std::max(-radius, -p), hi = std::min(radius, length - p - 1);
            uint8_t* out = dst.pixel(x, y);
            if (src.m_bytes_per_pixel == 1)
            {
                float sum = 0.f;
                for (int i = lo; i <= hi; ++i)
                    sum += w[i] * *(horizontal ? src.pixel(x + i, y) : src.pixel(x, y + i));
                *out = to_byte(sum);
                continue;
            }
            float sum[4] = {0.f, 0.f, 0.f, 0.f};
            for (int i = lo; i <= hi; ++i)
            {
                const uint8_t* s = horizontal ? src.pixel(x + i, y) : src.pixel(x, y + i);
                // Colour counts in proportion to the pixel's alpha, so the colour stored in fully
                // transparent pixels does not bleed into their neighbours.
                const float a = s[3];
                for (int c = 0; c < 3; ++c)
                    sum[c] += s[c] * w[i] * a / 255.f;
                sum[3] += w[i] * a;
            }
            for (int c = 0; c < 4; ++c)
                out[c] = to_byte(sum[c]);
        }
}

void filter_engine::apply_blur_h(params& p)
{
    const int radius = p.m_filter ? radius_of(p.m_filter->m_blur_x) : 0;
    if (radius >= 1)
        blur_pass(p.m_src, p.m_dst, radius, true);
}

void filter_engine::apply_blur_v(params& p)
{
    const int radius = p.m_filter ? radius_of(p.m_filter->m_blur_y) : 0;
    if (radius >= 1)
        blur_pass(p.m_src, p.m_dst, radius, false);
}

void filter_engine::apply(params& p)
{
    if (!p.m_filter || !p.m_src.m_base || !p.m_dst.m_base)
        return;
    switch (p.m_filter->m_type)
    {
    case filter::BLUR:
    {
        // A pass with a radius below 1 leaves its destination untouched, so the passes are chosen
        // here and a plain copy is made when neither would run.
        const bool h = radius_of(p.m_filter->m_blur_x) >= 1, v = radius_of(p.m_filter->m_blur_y) >= 1;
        if (h && v)
        {
            // The horizontal pass goes to a raster of our own, the vertical one
            // from there into the destination.
            raster middle = p.m_src;
            // The view keeps the source's size and format but addresses tightly packed rows from
            // the start of the scratch memory, whatever offset and pitch the source has.
            middle.m_x = middle.m_y = 0;
            middle.m_pitch = p.m_src.m_width * p.m_src.m_bytes_per_pixel;
            m_scratch.assign(static_cast<size_t>(middle.m_pitch) * static_cast<size_t>(middle.m_height), 0);
            middle.m_base = m_scratch.data();
            // Each pass works out its radius from the filter again, so both parameter sets carry
            // the same filter and differ only in their rasters.
            params first{p.m_filter, p.m_src, middle};
            apply_blur_h(first);
            params second{p.m_filter, middle, p.m_dst};
            apply_blur_v(second);
        }
        else if (h)
            apply_blur_h(p);
        else if (v)
            apply_blur_v(p);
        else
            copy(p.m_src, p.m_dst);
        break;
    }
    case filter::DROP_SHADOW:
        copy(p.m_src, p.m_dst);
        break;
    case filter::GLOW:
        apply_glow(p);
        std::swap(p.m_src, p.m_dst);
        clear(p.m_dst);
        break;
    default:
        break;
    }
}

void filter_engine::apply_shadow(params& p)
{
    if (!p.m_filter || !p.m_src.m_base || !p.m_dst.m_base)
        return;
    const filter& f = *p.m_filter;
    // The angle is in radians and the offset is rounded to whole pixels: distance 4 at 0.785 gives
    // 2.83 on both axes, hence 3 and 3.
    const int dx = static_cast<int>(std::lround(f.m_distance * std::cos(f.m_angle)));
    const int dy = static_cast<int>(std::lround(f.m_distance * std::sin(f.m_angle)));
    // The colour is packed with alpha in the top byte, then red, green and blue.
    const uint8_t cr = static_cast<uint8_t>(f.m_color >> 16), cg = static_cast<uint8_t>(f.m_color >> 8),
                  cb = static_cast<uint8_t>(f.m_color), ca = static_cast<uint8_t>(f.m_color >> 24);
    const raster& s = p.m_src;
    const raster& d = p.m_dst;
    for (int y = 0; y < s.m_height; ++y)
        for (int x = 0; x < s.m_width; ++x)
        {
            const int tx = x + dx, ty = y + dy;
            // Shadow pixels that the offset pushes outside the destination are dropped.
            if (tx < 0 || ty < 0 || tx >= d.m_width || ty >= d.m_height)
                continue;
            const uint8_t* in = s.pixel(x, y);
            const uint8_t a = s.m_bytes_per_pixel == 4 ? in[3] : in[0];
            // Where the source is empty the destination keeps what it held, so its earlier content
            // shows around the shadow.
            if (!a)
                continue;
            uint8_t* out = d.pixel(tx, ty);
            // The shadow takes the source's coverage scaled by the colour's alpha: 128 and 128
            // give 128 * 128 / 255 = 64.
            const uint8_t alpha = static_cast<uint8_t>(a * ca / 255);
            if (d.m_bytes_per_pixel == 1)
                out[0] = alpha;
            else
            {
                out[0] = cr;
                out[1] = cg;
                out[2] = cb;
                out[3] = alpha;
            }
        }
    // blend reads four bytes per pixel from both rasters, so alpha-only ones must not get there.
    if ((f.m_flags & filter::FLAG_COMPOSITE_SOURCE) && s.m_bytes_per_pixel == 4 && d.m_bytes_per_pixel == 4)
        blend(s, d);
}

// Changes only the size and offset of the destination view. Its memory, pitch and pixel format
// remain the caller's job, and m_x and m_y are adjusted from the values the caller put there.
void filter_engine::prepare(params& p)
{
    if (!p.m_filter)
        return;
    const filter& f = *p.m_filter;
    raster& d = p.m_dst;
    d.m_width = p.m_src.m_width;
    d.m_height = p.m_src.m_height;
    if (f.m_type == filter::DROP_SHADOW)
    {
        d.m_width += std::abs(static_cast<int>(std::lround(f.m_distance * std::cos(f.m_angle))));
        d.m_height += std::abs(static_cast<int>(std::lround(f.m_distance * std::sin(f.m_angle))));
    }
    else if (f.m_type == filter::GLOW)
    {
        d.m_width += 4;
        d.m_height += 4;
        d.m_x -= 2;
        d.m_y -= 2;
    }
    // Rounding an infinite or NaN value to an integer has no defined result, so such a blur counts
    // as 0.
    const int bx = static_cast<int>(std::lround(std::isfinite(f.m_blur_x) ? f.m_blur_x : 0.f));
    const int by = static_cast<int>(std::lround(std::isfinite(f.m_blur_y) ? f.m_blur_y : 0.f));
    d.m_width += bx;
    d.m_height += by;
    // About half of the growth goes to the left and top: a blur of 5 widens the area by 5 and
    // moves m_x by 5 / 2 = 2, leaving the odd pixel on the right.
    d.m_x -= bx / 2;
    d.m_y -= by / 2;
}

// Copies the common top left part row by row, since the rasters may differ in pitch and offset.
// The byte count uses the source's pixel size, so both must have the same format, and their memory
// must not overlap.
void filter_engine::copy(const raster& src, const raster& dst)
{
    const int w = std::min(src.m_width, dst.m_width), h = std::min(src.m_height, dst.m_height);
    // A negative width would turn into a huge size in the memcpy below.
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.pixel(0, y), src.pixel(0, y), static_cast<size_t>(w) * src.m_bytes_per_pixel);
}

void filter_engine::clear(const raster& r)
{
    if (!r.m_base)
        return;
    for (int y = 0; y < r.m_height; ++y)
        std::memset(r.m_base + static_cast<ptrdiff_t>(r.m_y + y) * r.m_pitch, 0, static_cast<size_t>(r.m_pitch));
}

void filter_engine::blend(const raster& src, const raster& dst)
{
    const int w = std::min(src.m_width, dst.m_width), h = std::min(src.m_height, dst.m_height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* s = src.pixel(x, y);
            uint8_t* d = dst.pixel(x, y);
            const unsigned a = s[3];
            if (!a)
                continue;
            for (int c = 0; c < 4; ++c)
            {
                // With s = 100, a = 128 and d = 200 this gives 100 + 200 * 127 / 255 = 199. The
                // clamp is for source colours larger than their alpha, whose sum can pass 255 and
                // would wrap in a byte.
                const unsigned v = s[c] + d[c] * (255u - a) / 255u;
                d[c] = static_cast<uint8_t>(v > 255u ? 255u : v);
            }
        }
}

// --- the clip renderer ---

void filter_engine::collect_filtered_characters(character* clip)
{
    // Returning here skips the whole subtree, so filtered children of a hidden clip are not
    // collected and lose their atlas entry in the next step of run.
    if (!clip || !clip->get_visible() || clip->get_world_cxform().m_[3][0] == 0.f)
        return;
    if (!clip->get_effect().m_filters.empty())
        m_collected.push_back(clip);
    if (sprite_instance* s = clip->to_sprite())
        for (int i = 0; i < s->get_child_count(); ++i)
            collect_filtered_characters(s->get_child(i));
}

uint8_t* filter_engine::read_frame_buffer(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return nullptr;
    // Filled with zeros first, so that without a render handler the caller gets empty pixels and
    // not those of the previous call.
    m_readback.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (render_handler* handler = get_render_handler())
        handler->read_frame_buffer(x, y, w, h, m_readback.data());
    return m_readback.data();
}

// Draws one clip alone into the frame buffer, reads it back and filters it into its atlas region.
// The clip is changed for the drawing and must get its parent, matrix and colour transform back
// before this returns.
void filter_engine::render_into_cache(cache_info& info)
{
    render_handler* handler = get_render_handler();
    auto* region = static_cast<texture_cache::region*>(info.m_region);
    if (!handler || !region || !m_cache)
        return;
    character* clip = info.m_clip;
    const texture_cache::bounds b = m_cache->get_region_bounds(region);
    const int w = b.m_x1 - b.m_x0, h = b.m_y1 - b.m_y0;

    // The clip alone, in its own coordinates, onto a viewport of the region's size.
    smart_ptr<character> hold(clip);
    // The clip is detached from its parent below, and the smart pointer keeps a reference to it
    // meanwhile.
    character* parent = clip->get_parent();
    // A clip either owns its matrix and colour transform or shares them. Which one it was has to
    // be noted before the setters run, so that a shared one is shared again and not replaced by a
    // private copy.
    const bool own_matrix = clip->has_own_matrix(), own_cxform = clip->has_own_cxform();
    const matrix saved_matrix = clip->get_matrix();
    const cxform saved_cxform = clip->get_cxform();
    const matrix* shared_matrix = &clip->get_matrix();
    const cxform* shared_cxform = &clip->get_cxform();
    // Without a parent and with default transforms, the clip's place and tint on the stage stay
    // out of the cached image; display_cached adds them when it draws.
    clip->set_parent(nullptr);
    clip->set_matrix(matrix());
    clip->set_cxform(cxform());
    // While this is set, display_cached refuses the clip, so it is really drawn instead of being
    // taken from the atlas image that is being made.
    m_rendering = clip;
    handler->clear_frame_buffer();
    // A background with zero alpha keeps the area around the clip transparent in the atlas.
    rgba none;
    none.m_a = 0;
    handler->begin_display(none, b.m_x0, b.m_y0, w, h, info.m_bounds.m_x_min, info.m_bounds.m_x_max,
                           info.m_bounds.m_y_min, info.m_bounds.m_y_max);
    display_context context;
    context.m_handler = handler;
    clip->display(context);
    handler->end_display();
    m_rendering = nullptr;
    const uint8_t* pixels = read_frame_buffer(b.m_x0, b.m_y0, w, h);
    clip->set_parent(parent);
    if (own_matrix)
        clip->set_matrix(saved_matrix);
    else
        clip->share_matrix(shared_matrix);
    if (own_cxform)
        clip->set_cxform(saved_cxform);
    else
        clip->share_cxform(shared_cxform);

    // Rows come bottom up; the atlas keeps them top down. The clip's filters
    // are applied on the way in.
    uint8_t* atlas = m_cache->lock();
    if (!atlas || !pixels)
        return;
    raster in;
    in.m_base = m_readback.data();
    in.m_width = w;
    in.m_height = h;
    in.m_pitch = w * 4;
    in.m_bytes_per_pixel = 4;
    array<uint8_t> flipped(m_readback.size());
    // Row y takes row h - 1 - y: with h = 64, row 0 comes from row 63.
    for (int y = 0; y < h; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(y) * in.m_pitch,
                    pixels + static_cast<size_t>(h - 1 - y) * in.m_pitch, static_cast<size_t>(in.m_pitch));
    in.m_base = flipped.data();
    raster out;
    out.m_base = atlas;
    out.m_x = b.m_x0;
    out.m_y = b.m_y0;
    out.m_width = w;
    out.m_height = h;
    out.m_pitch = m_cache->get_pitch();
    out.m_bytes_per_pixel = 4;
    // The plain image goes in first, so the region is filled even if no filter writes to it and
    // the first filter has its input there.
    copy(in, out);
    for (const filter& f : clip->get_effect().m_filters)
    {
        // Each filter reads a snapshot of the region and writes back to the region, so filters
        // build on one another in list order without reading their own output.
        array<uint8_t> source(flipped.size());
        raster src = in;
        src.m_base = source.data();
        copy(out, src);
        params p{&f, src, out};
        apply(p);
    }
    m_cache->unlock();
    // Reached only after the pixels are stored; an early return leaves the entry dirty and a later
    // run tries again.
    info.m_dirty = false;
}

// Brings the atlas up to date with the stage in three steps: drop stale entries, allocate regions,
// then render. Clips whose entry exists and is clean cost nothing more than the lookup.
void filter_engine::run(root* r)
{
    if (!r || !m_cache || !r->get_root_movie())
        return;
    m_collected.clear();
    collect_filtered_characters(r->get_root_movie());
    // Clips that left the stage (or lost their filters) give their entry up.
    for (auto it = m_infos.begin(); it != m_infos.end();)
    {
        if (std::find(m_collected.begin(), m_collected.end(), it->first) == m_collected.end())
            it = m_infos.erase(it);
        else
            ++it;
    }
    auto allocate = [&](cache_info& info)
    {
        // Bounds are in twips, 20 to a pixel, and a started pixel counts in full: a width of 410
        // twips gives 20.5, so 21 pixels.
        const int w = static_cast<int>(std::ceil((info.m_bounds.m_x_max - info.m_bounds.m_x_min) / 20.f));
        const int h = static_cast<int>(std::ceil((info.m_bounds.m_y_max - info.m_bounds.m_y_min) / 20.f));
        info.m_region = w > 0 && h > 0 ? m_cache->get_character_region(info.m_clip, w, h) : nullptr;
        return info.m_region != nullptr;
    };
    bool missing = false;
    for (character* clip : m_collected)
    {
        auto it = m_infos.find(clip);
        if (it != m_infos.end() && !it->second.m_dirty)
            continue;
        cache_info& info = m_infos[clip];
        info.m_clip = clip;
        info.m_bounds = clip->get_bound();
        info.m_dirty = true;
        if (!allocate(info))
            missing = true;
    }
    if (missing)
    {
        // Resetting the atlas invalidates the regions of the clean entries as well, so each entry
        // is marked dirty, allocated again and redrawn.
        m_cache->reset();
        for (auto& entry : m_infos)
        {
            entry.second.m_dirty = true;
            // The region stays null, so display_cached answers false for this clip.
            if (!allocate(entry.second))
                log_msg("filter texture cache allocation failed\n");
        }
    }
    // Rendering waits until the allocations are done, because a reset in between would throw away
    // images already drawn.
    for (auto& entry : m_infos)
        if (entry.second.m_dirty && entry.second.m_region)
            render_into_cache(entry.second);
}

// Looks the clip up without creating anything; false tells the caller that nothing was drawn.
bool filter_engine::display_cached(character* clip)
{
    if (!m_cache || clip == m_rendering)
        return false;
    const auto it = m_infos.find(clip);
    if (it == m_infos.end() || !it->second.m_region)
        return false;
    render_handler* handler = get_render_handler();
    bitmap_info* texture = m_cache->get_bitmap();
    if (!handler || !texture)
        return false;
    const texture_cache::bounds b =
        m_cache->get_region_bounds(static_cast<texture_cache::region*>(it->second.m_region));
    const float tw = static_cast<float>(m_cache->get_width()), th = static_cast<float>(m_cache->get_height());
    rect uv;
    // Texture coordinates are fractions of the atlas: pixel 64 of 256 becomes 0.25.
    uv.m_x_min = b.m_x0 / tw;
    uv.m_x_max = b.m_x1 / tw;
    uv.m_y_min = b.m_y0 / th;
    uv.m_y_max = b.m_y1 / th;
    // The region is larger than the clip by its rounding to cells: the quad
    // covers the whole region at the clip's scale.
    const rect& bounds = it->second.m_bounds;
    rect quad = bounds;
    quad.m_x_max = bounds.m_x_min + (b.m_x1 - b.m_x0) * 20.f;
    quad.m_y_max = bounds.m_y_min + (b.m_y1 - b.m_y0) * 20.f;
    // The image was made with default transforms, so the clip's world matrix and colour transform
    // are applied here; moving or tinting a clip needs no new render.
    handler->draw_bitmap(clip->get_world_matrix(), texture, quad, uv,
                         transform_color(clip->get_world_cxform(), rgba()));
    return true;
}

filter_engine* create_filter_engine()
{
    if (!filter_engine::s_instance)
    {
        filter_engine* engine = new filter_engine;
        engine->m_cache = new filter_texture_cache;
        if (bitmap_info* texture = engine->m_cache->get_bitmap())
            texture->layout();
        filter_engine::s_instance = engine;
    }
    return filter_engine::s_instance;
}

void close_filter_engine()
{
    // The destructor frees the atlas too. Clearing the pointer lets create_filter_engine build a
    // new instance later.
    delete filter_engine::s_instance;
    filter_engine::s_instance = nullptr;
}

} // namespace gameswf
