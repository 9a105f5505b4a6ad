// flash.display.BitmapData: a raster of ARGB pixels (not premultiplied)
// that scripts fill, copy, read, write and draw clips into (solid and
// bitmap fills of their shapes, static texts and text fields, by the clip's
// matrices and colours), shown on the stage by MovieClip.attachBitmap.
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_object.h"
#include "gameswf/gameswf.h"
#include "gameswf/image.h"

#include <cstdint>
#include <memory>

namespace gameswf
{

class as_bitmap_data;
class as_global;
class character;

// Where a triangle takes its colours from instead of one colour: an image
// (RGB, RGBA or alpha, white where inked) or the pixels of another raster,
// through a matrix from raster pixels to image pixels, coloured by a colour
// transform.
struct texture_source
{
    const image* m_image = nullptr;
    const as_bitmap_data* m_data = nullptr; // or the pixels of another raster
    matrix m_to_texture;
    bool m_repeat = false;
    cxform m_cxform;
};

class as_bitmap_data : public as_object
{
public:
    explicit as_bitmap_data(as_object* proto) : as_object(proto) {}

    // width x height pixels of one colour; false (the object stays disposed)
    // for sizes outside 1 .. kMaxSide.
    bool create(int width, int height, bool transparent, uint32_t fill);
    void dispose();
    bool is_valid() const { return m_width > 0; }
    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    bool is_transparent() const { return m_transparent; }

    // 0 outside the raster.
    uint32_t get_pixel32(int x, int y) const;
    // Opaque rasters keep alpha 255.
    void set_pixel32(int x, int y, uint32_t argb);
    void fill_rect(int x, int y, int w, int h, uint32_t argb);
    // Pixels of source's rectangle to (dx, dy); with merge_alpha they are
    // drawn over what is there, else they replace it.
    void copy_pixels(const as_bitmap_data& source, int sx, int sy, int w, int h, int dx, int dy,
                     bool merge_alpha);
    // Draws another raster or a clip (its shapes and bitmaps) through m and
    // cx onto this one.
    void draw_bitmap(const as_bitmap_data& source, const matrix& m, const cxform& cx);
    void draw_clip(character* clip, const matrix& m, const cxform& cx);
    // A triangle (three x, y pairs in raster pixels) of one colour, or of the
    // texture when there is one, drawn over what is there.
    void fill_triangle(const float* p, uint32_t argb, const texture_source* texture);

    // The pixels as an RGBA image, made again after a change; null when disposed.
    const image* get_image();
    uint32_t get_version() const { return m_version; } // moves on at every change

    static constexpr int kMaxSide = 2880; // pixels

private:
    void touch() { ++m_version; }
    void blend_over(int x, int y, uint32_t argb);

    int m_width = -1, m_height = -1; // -1 once disposed (or never made)
    bool m_transparent = true;
    array<uint32_t> m_pixels; // ARGB, rows top down
    uint32_t m_version = 0;
    std::unique_ptr<image> m_image;
    uint32_t m_image_version = 0;
};

// BitmapData in _global.flash.display.
void init_bitmap_data_class(as_global& g);

} // namespace gameswf
