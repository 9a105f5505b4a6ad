// The recording render handler with bitmaps that keep their pixels in memory
// (no GPU): glyph atlases can be written and read back, uploads and flushes
// are counted, and render caches are recorded and replayed as lines.
#pragma once

#include "RecordingRenderHandler.h"

#include "gameswf/bitmap_info.h"
#include "gameswf/image.h"
#include "gameswf/render_cache.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gameswf_test
{

// Keeps its pixels in an image in memory, so a test can write through lock() and read the result
// back with at(). The counters are plain public fields that go up in unlock(), layout() and
// Unbind(); a test compares them before and after an action.
class MemoryBitmap : public gameswf::bitmap_info
{
public:
    // The byte count is cast straight to image::kind, so it has to be the numeric value of a kind
    // as well as the pixel size; the handler below passes 1, 3 and 4.
    MemoryBitmap(int w, int h, int bytes_per_pixel)
        : m_width(w), m_height(h), m_bpp(bytes_per_pixel),
          m_pixels(static_cast<gameswf::image::kind>(bytes_per_pixel), w, h)
    {
    }
    // Hands out the live buffer, not a copy. The upload is counted in unlock(), so writing through
    // lock() alone leaves the counter as it was.
    uint8_t* lock() override { return m_pixels.m_data.data(); }
    const gameswf::image* get_image() const override { return &m_pixels; }
    void unlock() override { ++uploads; }
    void layout() override { ++layouts; }
    void Unbind() override { ++unbinds; }
    void set_writable(bool w) override { writable = w; }
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }
    // Rows are taken as packed without padding. In a 4-pixel-wide RGBA bitmap, at(2, 1, 3) reads
    // byte (1 * 4 + 2) * 4 + 3 = 27. Coordinates and channel must lie inside the bitmap.
    uint8_t at(int x, int y, int channel = 0) const
    {
        return m_pixels.m_data[(static_cast<size_t>(y) * m_width + x) * m_bpp + channel];
    }
    int bytes_per_pixel() const { return m_bpp; }

    int uploads = 0;
    int layouts = 0;
    int unbinds = 0;
    bool writable = false;

private:
    int m_width, m_height, m_bpp;
    gameswf::image m_pixels;
};

class MemoryBitmapHandler : public RecordingRenderHandler
{
public:
    gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* data) override
    {
        auto* b = new MemoryBitmap(w, h, 1);
        // Null data leaves the pixels as the image constructor made them. Otherwise data must hold
        // w * h bytes, one per pixel.
        if (data)
            std::memcpy(b->lock(), data, static_cast<size_t>(w) * static_cast<size_t>(h));
        return b;
    }
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image& im) override
    {
        auto* b = new MemoryBitmap(im.m_width, im.m_height, 4);
        // The length comes from the source, so the source must have four bytes per pixel, as the
        // new bitmap does. No unlock() follows, so a new bitmap starts with zero uploads.
        std::memcpy(b->lock(), im.m_data.data(), im.m_data.size());
        return b;
    }
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image& im) override
    {
        auto* b = new MemoryBitmap(im.m_width, im.m_height, 3);
        std::memcpy(b->lock(), im.m_data.data(), im.m_data.size());
        return b;
    }
    gameswf::bitmap_info* create_bitmap_info_target(int w, int h) override
    {
        // The request is counted and refused with null, so the caller has to manage without a
        // render target.
        ++target_requests;
        (void)w, (void)h;
        return nullptr;
    }
    void flush() override { ++flushes; }

    // Render caches: recorded on request, replayed as one "replay n" line.
    void set_render_cache(gameswf::render_cache* cache) override
    {
        // The pointer stays set until null is passed; in between, draw_bitmap() adds an entry to
        // this cache for each bitmap.
        m_cache = cache;
        if (cache)
            cache->begin_recording();
        calls.push_back(cache ? "record" : "record end");
    }
    void draw(gameswf::render_cache* cache) override
    {
        calls.push_back("replay " + std::to_string(cache->get_entries().size()));
    }
    void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bitmap, const gameswf::rect& coords,
                     const gameswf::rect& uv, const gameswf::rgba& color) override
    {
        // The base call has to come first: the position is appended to the last recorded line.
        RecordingRenderHandler::draw_bitmap(m, bitmap, coords, uv, color);
        char text[64];
        std::snprintf(text, sizeof(text), " at %.0f %.0f", m.m_[0][2], m.m_[1][2]);
        calls.back() += text;
        lastUv = uv;
        lastCoords = coords;
        if (m_cache)
        {
            // Four zero vertices are enough, because draw() reports only the number of entries.
            const float xyz[12] = {};
            m_cache->record(bitmap, 0, xyz, nullptr, 4, gameswf::render_cache::MODE_STRIP);
        }
    }
    // The drawing lines only, with the bitmap, record and replay lines.
    std::vector<std::string> Text() const
    {
        std::vector<std::string> out;
        // Matching is by prefix, so "record" also lets "record end" through.
        for (const auto& c : calls)
            if (c.compare(0, 6, "bitmap") == 0 || c.compare(0, 6, "record") == 0 ||
                c.compare(0, 6, "replay") == 0 || c.compare(0, 3, "tri") == 0 || c.compare(0, 4, "line") == 0)
                out.push_back(c);
        return out;
    }

    int flushes = 0;
    int target_requests = 0;
    gameswf::rect lastUv, lastCoords;

private:
    gameswf::render_cache* m_cache = nullptr;
};

} // namespace gameswf_test
