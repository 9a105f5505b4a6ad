/*
 * Keeps a raster of 32-bit ARGB words in memory and gives scripts the BitmapData class to read,
 * edit and draw into it. The bd_ functions turn script arguments into integers, matrices and
 * colour transforms, then call the raster's methods. Drawing splits bitmaps and shape meshes into
 * triangles, which fill_triangle samples and hands pixel by pixel to blend_over; text and
 * grid-scaled shapes go through raster_render_handler instead. blend_over and fill_triangle do not
 * call touch(), so their callers do it when done, and get_image builds a new RGBA copy when
 * m_version has changed.
 */
#include "gameswf/builtins/as_bitmap_data.h"

#include "gameswf/as_builtins.h"
#include "gameswf/bitmap_character.h"
#include "gameswf/bitmap_character_def.h"
#include "gameswf/builtins/as_geom.h"
#include "gameswf/builtins/bitmap_data_character.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/builtins/raster_render_handler.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/geometry.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/scaling/nine_slice_grid.h"
#include "gameswf/shape_character.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/text_character.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr int kMaxClipDepth = 64; // clips below clips drawn into a raster

uint8_t channel(uint32_t argb, int shift)
{
    return static_cast<uint8_t>(argb >> shift);
}

// Each argument must already lie in 0 to 255: nothing is masked, so a larger value would spill
// into the next channel. Values 255, 0x11, 0x22, 0x33 give 0xFF112233.
uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t transformed(const cxform& cx, uint32_t argb)
{
    rgba c;
    c.m_r = channel(argb, 16);
    c.m_g = channel(argb, 8);
    c.m_b = channel(argb, 0);
    c.m_a = channel(argb, 24);
    const rgba t = transform_color(cx, c);
    return pack(t.m_a, t.m_r, t.m_g, t.m_b);
}

uint32_t argb_of(const rgba& c)
{
    return pack(c.m_a, c.m_r, c.m_g, c.m_b);
}

// The texel of a texture source at image pixel (u, v); 0 outside a clamped image.
uint32_t texel(const texture_source& t, float u, float v)
{
    const int w = t.m_image ? t.m_image->m_width : t.m_data->get_width();
    const int h = t.m_image ? t.m_image->m_height : t.m_data->get_height();
    // Converting a non-finite float to int is undefined, and an empty source would make the modulo
    // and the clamp below invalid.
    if (w <= 0 || h <= 0 || !std::isfinite(u) || !std::isfinite(v))
        return 0;
    // Floor rather than a plain cast, which would round -0.5 up to 0 and make the texel at the
    // origin twice as wide.
    int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
    if (t.m_repeat)
    {
        // The remainder of a negative number is negative in C++, so the width is added and the
        // modulo taken again: with w = 4, x = -1 gives -1, then 3, the last column.
        x = ((x % w) + w) % w;
        y = ((y % h) + h) % h;
    }
    else
    {
        // Coordinates beyond the image take the nearest edge texel.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
    }
    if (t.m_data)
        return t.m_data->get_pixel32(x, y);
    // The value of m_kind doubles as the number of bytes per texel.
    const uint8_t* p = t.m_image->row(y) + x * static_cast<int>(t.m_image->m_kind);
    switch (t.m_image->m_kind)
    {
    case image::RGBA:
        return pack(p[3], p[0], p[1], p[2]);
    case image::RGB:
        return pack(255, p[0], p[1], p[2]);
    // A kind with neither three nor four channels is read as coverage: white, with the byte as its
    // alpha.
    default:
        return pack(p[0], 255, 255, 255);
    }
}

// Takes twips in and gives pixels out; pixels_to_twips is its inverse. In concatenate(a, b) the
// right-hand matrix acts first, so this one stands on the right when the input is in twips.
matrix pixels_of_twips()
{
    matrix m;
    m.m_[0][0] = m.m_[1][1] = 1.f / kTwipsPerPixel;
    return m;
}

matrix pixels_to_twips()
{
    matrix m;
    m.m_[0][0] = m.m_[1][1] = kTwipsPerPixel;
    return m;
}
} // namespace

bool as_bitmap_data::create(int width, int height, bool transparent, uint32_t fill)
{
    // A refused size also discards the raster that was there before, so a failed create leaves the
    // object disposed rather than unchanged.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    {
        dispose();
        return false;
    }
    m_width = width;
    m_height = height;
    m_transparent = transparent;
    // An opaque raster keeps alpha 255 in its words. The other writers force the same bits, so
    // readers need no special case for it.
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                    transparent ? fill : fill | 0xFF000000u);
    touch();
    return true;
}

void as_bitmap_data::dispose()
{
    // Sides of -1 make the bounds checks of the pixel methods fail for any coordinate, and they
    // are also what the width and height getters report after disposal.
    m_width = m_height = -1;
    m_pixels.clear();
    // clear() alone would keep the capacity; this asks for the memory back.
    m_pixels.shrink_to_fit();
    // A pointer obtained earlier from get_image() dangles from here on.
    m_image.reset();
    touch();
}

uint32_t as_bitmap_data::get_pixel32(int x, int y) const
{
    // Outside the raster the answer is 0, which a script cannot tell from a transparent black
    // pixel.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void as_bitmap_data::set_pixel32(int x, int y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
        m_transparent ? argb : argb | 0xFF000000u;
    touch();
}

void as_bitmap_data::fill_rect(int x, int y, int w, int h, uint32_t argb)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // The far edge is computed from the unclipped x, so the part hanging over the left side is
    // lost rather than shifted: x = -5 with w = 10 fills columns 0 to 4. A negative width leaves
    // the loops empty.
    const int x1 = static_cast<int>(std::min<long>(m_width, static_cast<long>(x) + w));
    const int y1 = static_cast<int>(std::min<long>(m_height, static_cast<long>(y) + h));
    if (!m_transparent)
        argb |= 0xFF000000u;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            m_pixels[static_cast<size_t>(py) * static_cast<size_t>(m_width) + static_cast<size_t>(px)] = argb;
    touch();
}

void as_bitmap_data::blend_over(int x, int y, uint32_t src)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint32_t& dst = m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    const uint32_t sa = channel(src, 24);
    // An opaque source replaces the pixel, and so does a source of any alpha over an empty one.
    // Together with the zero test below this keeps out_a above 0 for the division.
    if (sa == 255 || (dst >> 24) == 0)
    {
        dst = m_transparent ? src : src | 0xFF000000u;
        return;
    }
    if (sa == 0)
        return;
    // Over, with straight colours: the result's alpha and its weighted colours.
    const float a = sa / 255.f, b = channel(dst, 24) / 255.f * (1.f - a);
    // Example: source alpha 51 over alpha 51 gives a = 0.2, b = 0.2 x 0.8 = 0.16 and out_a = 0.36,
    // stored as 92. A channel of 255 over 0 becomes 255 x 0.2 / 0.36, rounded to 142.
    const float out_a = a + b;
    const auto mix = [&](int shift)
    {
        const float v = (channel(src, shift) * a + channel(dst, shift) * b) / out_a;
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 255.f)));
    };
    const uint32_t alpha = m_transparent ? static_cast<uint32_t>(std::lround(out_a * 255.f)) : 255u;
    dst = pack(alpha, mix(16), mix(8), mix(0));
}

void as_bitmap_data::copy_pixels(const as_bitmap_data& source, int sx, int sy, int w, int h, int dx, int dy,
                                 bool merge_alpha)
{
    if (!is_valid() || !source.is_valid())
        return;
    // The source may be this raster: read from a copy then.
    array<uint32_t> snapshot;
    // Without the copy an overlapping move would read pixels it had already overwritten; bd_scroll
    // depends on this.
    if (&source == this)
        snapshot = m_pixels;
    const array<uint32_t>& from = &source == this ? snapshot : source.m_pixels;
    // Script sizes can reach ten million, so the loops are bounded by the largest side a raster
    // may have.
    w = std::clamp(w, 0, kMaxSide);
    h = std::clamp(h, 0, kMaxSide);
    for (int y = 0; y < h; ++y)
    {
        const long py = static_cast<long>(sy) + y, ty = static_cast<long>(dy) + y;
        // Each row and column is checked against both rasters, so the rectangle may hang over
        // either. Target pixels with no source pixel keep their old value.
        if (py < 0 || py >= source.m_height || ty < 0 || ty >= m_height)
            continue;
        for (int x = 0; x < w; ++x)
        {
            const long px = static_cast<long>(sx) + x, tx = static_cast<long>(dx) + x;
            if (px < 0 || px >= source.m_width || tx < 0 || tx >= m_width)
                continue;
            uint32_t p =
                from[static_cast<size_t>(py) * static_cast<size_t>(source.m_width) + static_cast<size_t>(px)];
            if (!source.m_transparent)
                p |= 0xFF000000u;
            if (merge_alpha)
                blend_over(static_cast<int>(tx), static_cast<int>(ty), p);
            else
                m_pixels[static_cast<size_t>(ty) * static_cast<size_t>(m_width) + static_cast<size_t>(tx)] =
                    m_transparent ? p : p | 0xFF000000u;
        }
    }
    touch();
}

// p holds three x, y pairs in raster pixels. A pixel is filled when its centre lies inside the
// triangle; argb is used only when there is no texture.
void as_bitmap_data::fill_triangle(const float* p, uint32_t argb, const texture_source* texture)
{
    const float x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], x2 = p[4], y2 = p[5];
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(p[i]))
            return;
    // Twice the signed area: its sign tells the winding, and a triangle collapsed to a line or a
    // point has nothing to fill.
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0.f)
        return;
    // The bounding box is cut to the raster, so a triangle far outside costs no iterations.
    const int min_x = std::max(0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
    const int max_x = std::min(m_width - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
    const int min_y = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
    const int max_y = std::min(m_height - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
    // Multiplying the edge values by the winding's sign makes the inside positive for both orders
    // of the corners.
    const float sign = area > 0.f ? 1.f : -1.f;
    for (int y = min_y; y <= max_y; ++y)
        for (int x = min_x; x <= max_x; ++x)
        {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            // For corners (0,0), (4,0), (0,4) the centre (0.5, 0.5) gives 2, 12 and 2, which add
            // up to the area value 16. A centre exactly on an edge gives 0 and counts as inside.
            const float w0 = sign * ((x1 - x0) * (cy - y0) - (y1 - y0) * (cx - x0));
            const float w1 = sign * ((x2 - x1) * (cy - y1) - (y2 - y1) * (cx - x1));
            const float w2 = sign * ((x0 - x2) * (cy - y2) - (y0 - y2) * (cx - x2));
            if (w0 < 0.f || w1 < 0.f || w2 < 0.f)
                continue;
            uint32_t color = argb;
            if (texture)
            {
                float u, v;
                // The matrix leads from raster pixels back to texture pixels, so each target pixel
                // fetches one texel, with no filtering between neighbours.
                transform_point(texture->m_to_texture, cx, cy, &u, &v);
                color = transformed(texture->m_cxform, texel(*texture, u, v));
            }
            blend_over(x, y, color);
        }
}

void as_bitmap_data::draw_bitmap(const as_bitmap_data& source, const matrix& m, const cxform& cx)
{
    if (!is_valid() || !source.is_valid())
        return;
    texture_source t;
    t.m_data = &source;
    // m maps source pixels to pixels of this raster; sampling goes the other way.
    t.m_to_texture = invert(m);
    t.m_cxform = cx;
    float quad[8];
    const float w = static_cast<float>(source.get_width()), h = static_cast<float>(source.get_height());
    transform_point(m, 0.f, 0.f, &quad[0], &quad[1]);
    transform_point(m, w, 0.f, &quad[2], &quad[3]);
    transform_point(m, w, h, &quad[4], &quad[5]);
    transform_point(m, 0.f, h, &quad[6], &quad[7]);
    // The transformed rectangle is split along the diagonal from the first to the third corner, so
    // rotation and skew need no separate path.
    const float a[6] = {quad[0], quad[1], quad[2], quad[3], quad[4], quad[5]};
    const float b[6] = {quad[0], quad[1], quad[4], quad[5], quad[6], quad[7]};
    // Pixels of the copy's own source: read a snapshot when drawing onto itself.
    if (&source == this)
    {
        // The fields are copied directly, so the snapshot has the same size and pixels without a
        // create() that would first fill it. The smart pointer keeps it alive for both triangles,
        // as t holds only a raw pointer.
        smart_ptr<as_bitmap_data> snapshot = new as_bitmap_data(get_proto());
        snapshot->m_width = m_width;
        snapshot->m_height = m_height;
        snapshot->m_transparent = m_transparent;
        snapshot->m_pixels = m_pixels;
        t.m_data = snapshot.get_ptr();
        fill_triangle(a, 0, &t);
        fill_triangle(b, 0, &t);
    }
    else
    {
        fill_triangle(a, 0, &t);
        fill_triangle(b, 0, &t);
    }
    touch();
}

namespace
{
// Draws ch (in its own twips under to_raster, coloured by cx) into the raster.
void draw_character(as_bitmap_data& raster, character* ch, const matrix& to_raster, const cxform& cx,
                    int depth,
                    void (*triangle)(as_bitmap_data&, const float*, uint32_t, const texture_source*))
{
    // An invisible character hides its whole subtree, because children are reached only through
    // its own call. The depth test bounds the recursion; the outermost clip has depth 0.
    if (!ch || !ch->get_visible() || depth > kMaxClipDepth)
        return;
    if (sprite_instance* s = ch->to_sprite())
    {
        // A scaling grid maps the sprite's own shapes by the draw's scale.
        nine_slice_grid grid;
        const rect* centre = s->get_scaling_grid();
        const bool sliced =
            centre && grid.set(concatenate(pixels_to_twips(), to_raster), s->get_bound(), *centre);
        for (int i = 0; i < s->get_child_count(); ++i)
        {
            character* child = s->get_child(i);
            // Children that serve as masks are left out of the picture: those with a clip depth
            // and those flagged as a mask in use.
            if (child->get_clip_depth() >= 0 || child->is_mask_in_use())
                continue;
            // This branch does not recurse, so it has to test visibility itself. is_own_shape must
            // hold before the cast to shape_character below.
            if (sliced && child->get_visible() && nine_slice_grid::is_own_shape(*child))
            {
                raster_render_handler handler(raster);
                handler.set_cxform(concatenate(cx, child->get_cxform()));
                grid.draw_shape(handler, child->get_matrix(),
                                static_cast<shape_character*>(child)->get_drawn_shape());
                continue;
            }
            // Matrices and colour transforms build up from the outside in: the child's own acts
            // first, then what its parents passed down.
            draw_character(raster, child, concatenate(to_raster, child->get_matrix()),
                           concatenate(cx, child->get_cxform()), depth + 1, triangle);
        }
        return;
    }
    character_def* def = ch->get_definition();
    if (edit_text_character* field = ch->to_edit_text())
    {
        // The handler gets a matrix that ends in twips, so the pixels of to_raster are scaled back
        // up: character twips to raster pixels to raster twips.
        raster_render_handler handler(raster);
        field->draw_text_into(handler, concatenate(pixels_to_twips(), to_raster), cx);
        return;
    }
    if (def && def->get_kind() == character_def::TEXT)
    {
        raster_render_handler handler(raster);
        static_cast<text_character*>(ch)->draw_glyphs(handler, concatenate(pixels_to_twips(), to_raster), cx);
        return;
    }
    if (def && def->get_kind() == character_def::SHAPE)
    {
        auto* shape = static_cast<shape_character_def*>(def);
        // The meshes are made on demand, so this must come before they are read below.
        if (!shape->is_tessellated())
            shape->tessellate();
        const auto& fills = shape->get_fill_styles();
        const auto draw_mesh = [&](const mesh& m, uint32_t color, const texture_source* texture)
        {
            // A triangle takes six floats, three x, y pairs. The bound skips an incomplete group
            // at the end of the list.
            for (size_t i = 0; i + 6 <= m.m_triangles.size(); i += 6)
            {
                float p[6];
                for (int k = 0; k < 3; ++k)
                    transform_point(to_raster, m.m_triangles[i + k * 2], m.m_triangles[i + k * 2 + 1],
                                    &p[k * 2], &p[k * 2 + 1]);
                triangle(raster, p, color, texture);
            }
        };
        for (const mesh& m : shape->get_meshes())
        {
            // Meshes refer to their fill style by index; one without a matching style is not
            // drawn.
            if (m.m_style < 0 || static_cast<size_t>(m.m_style) >= fills.size())
                continue;
            const fill_style& f = fills[m.m_style];
            if (f.is_bitmap())
            {
                const image* im = f.m_bitmap ? f.m_bitmap->get_image() : nullptr;
                if (!im)
                    continue; // the pixels went to the back end
                texture_source t;
                t.m_image = im;
                // A fill that is not clipped tiles its bitmap, so texel() wraps the coordinates
                // instead of holding the edge.
                t.m_repeat = !f.is_clipped();
                t.m_cxform = cx;
                // Raster pixels to shape twips to bitmap pixels.
                t.m_to_texture =
                    concatenate(f.m_matrix.m_[0][0] == 0.f && f.m_matrix.m_[1][1] == 0.f ? kIdentityMatrix
                                                                                         : invert(f.m_matrix),
                                invert(to_raster));
                // The colour 0 is a filler: with a texture given, fill_triangle takes its colour
                // from the texels.
                draw_mesh(m, 0, &t);
            }
            else
                draw_mesh(m, transformed(cx, argb_of(f.m_color)), nullptr);
        }
        const auto& lines = shape->get_line_styles();
        // Strokes come after all fills, so outlines lie on top of the shape's areas.
        for (const mesh& m : shape->get_stroke_meshes())
            if (m.m_style >= 0 && static_cast<size_t>(m.m_style) < lines.size())
                draw_mesh(m, transformed(cx, argb_of(lines[m.m_style].m_color)), nullptr);
        return;
    }
    if (auto* shown = dynamic_cast<bitmap_data_character*>(ch))
    {
        // The shown bitmap may be the raster being drawn into; draw_bitmap takes a snapshot in
        // that case. Its matrix starts from bitmap pixels, hence the step to twips before
        // to_raster.
        if (as_bitmap_data* data = shown->get_bitmap_data())
            raster.draw_bitmap(*data, concatenate(to_raster, pixels_to_twips()), cx);
        return;
    }
    if (def && def->get_kind() == character_def::BITMAP)
    {
        const image* im = static_cast<bitmap_character_def*>(def)->get_image();
        if (!im)
            return;
        texture_source t;
        t.m_image = im;
        t.m_cxform = cx;
        // The image's corners are in pixels, while to_raster expects twips. The rectangle is then
        // split into two triangles as in draw_bitmap.
        const matrix to = concatenate(to_raster, pixels_to_twips());
        t.m_to_texture = invert(to);
        float q[8];
        const float w = static_cast<float>(im->m_width), h = static_cast<float>(im->m_height);
        transform_point(to, 0.f, 0.f, &q[0], &q[1]);
        transform_point(to, w, 0.f, &q[2], &q[3]);
        transform_point(to, w, h, &q[4], &q[5]);
        transform_point(to, 0.f, h, &q[6], &q[7]);
        const float a[6] = {q[0], q[1], q[2], q[3], q[4], q[5]};
        const float b[6] = {q[0], q[1], q[4], q[5], q[6], q[7]};
        triangle(raster, a, 0, &t);
        triangle(raster, b, 0, &t);
    }
}
} // namespace

void as_bitmap_data::draw_clip(character* clip, const matrix& m, const cxform& cx)
{
    if (!is_valid() || !clip)
        return;
    // Keeps the clip alive during the walk, since the argument is only a raw pointer.
    smart_ptr<character> hold(clip);
    // The clip's own matrix is not applied, only m and the matrices of its children, so the clip
    // is drawn about its own origin wherever it stands on the stage.
    draw_character(*this, clip, concatenate(m, pixels_of_twips()), cx, 0,
                   [](as_bitmap_data& raster, const float* p, uint32_t color, const texture_source* texture)
                   { raster.fill_triangle(p, color, texture); });
    touch();
}

// The image belongs to the raster: the pointer is good until the pixels change and this is called
// again, or until dispose(). Repeated calls without a change return the same object.
const image* as_bitmap_data::get_image()
{
    if (!is_valid())
        return nullptr;
    if (m_image && m_image_version == m_version)
        return m_image.get();
    m_image = std::make_unique<image>(image::RGBA, m_width, m_height);
    for (int y = 0; y < m_height; ++y)
    {
        uint8_t* row = m_image->row(y);
        for (int x = 0; x < m_width; ++x)
        {
            const uint32_t p =
                m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
            // The words are ARGB while the image wants R, G, B, A bytes, so the channels are
            // written one at a time, independent of the machine's byte order.
            row[x * 4] = channel(p, 16);
            row[x * 4 + 1] = channel(p, 8);
            row[x * 4 + 2] = channel(p, 0);
            row[x * 4 + 3] = channel(p, 24);
        }
    }
    // Recorded after the copy is complete; the comparison above then lets the next call reuse it.
    m_image_version = m_version;
    return m_image.get();
}

// ---- the class ----

namespace
{
// Null for another kind of object and for a disposed raster alike, so methods built on it do
// nothing after dispose(). The property getters cast for themselves because they still answer
// then.
as_bitmap_data* this_data(const fn_call& fn)
{
    auto* d = dynamic_cast<as_bitmap_data*>(fn.this_ptr());
    return d && d->is_valid() ? d : nullptr;
}

// The new object has no pixels yet; bitmap_ctor gives it its size.
as_object* make_bitmap_data(as_object* proto)
{
    return new as_bitmap_data(proto);
}

// The cast keeps the bit pattern: an alpha of 128 or more makes the signed value negative, and -1
// comes out as 0xFFFFFFFF.
uint32_t color_arg(const as_value& v)
{
    return static_cast<uint32_t>(v.to_int32());
}

int int_arg(const as_value& v)
{
    const double d = v.to_number();
    // Fractions round down, so -0.5 becomes -1, and NaN or infinity becomes 0. The limit of 1e7
    // keeps later sums such as y + h, at most 2e7, within an int.
    return std::isfinite(d) ? static_cast<int>(std::clamp(std::floor(d), -1e7, 1e7)) : 0;
}

// A Rectangle argument in whole pixels; false when it is no object.
bool rect_arg(const as_value& v, int* x, int* y, int* w, int* h)
{
    as_object* r = v.to_object();
    // The outputs stay unset here, so callers must test the result before they use them.
    if (!r)
        return false;
    *x = int_arg(as_value(number_member(r, "x", 0, true)));
    *y = int_arg(as_value(number_member(r, "y", 0, true)));
    *w = int_arg(as_value(number_member(r, "width", 0, true)));
    *h = int_arg(as_value(number_member(r, "height", 0, true)));
    return true;
}

// A Matrix argument (pixels); the identity when none.
matrix matrix_arg(const as_value& v)
{
    matrix m;
    as_object* o = v.to_object();
    if (!o)
        return m;
    const double a = number_member(o, "a", 1, true), b = number_member(o, "b", 0, true);
    const double c = number_member(o, "c", 0, true), d = number_member(o, "d", 1, true);
    const double tx = number_member(o, "tx", 0, true), ty = number_member(o, "ty", 0, true);
    m.m_[0][0] = static_cast<float>(a);
    // b goes into the second row and c into the first, giving x' = a x + c y + tx and y' = b x + d
    // y + ty.
    m.m_[1][0] = static_cast<float>(b);
    m.m_[0][1] = static_cast<float>(c);
    m.m_[1][1] = static_cast<float>(d);
    m.m_[0][2] = static_cast<float>(std::clamp(tx, -1e7, 1e7));
    m.m_[1][2] = static_cast<float>(std::clamp(ty, -1e7, 1e7));
    return m;
}

cxform cxform_arg(const as_value& v)
{
    cxform cx;
    as_object* o = v.to_object();
    if (!o)
        return cx;
    const char* const fields[8] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                   "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
    // The rows are red, green, blue and alpha; column 0 is the multiplier and column 1 the offset,
    // whose name stands four places further on in fields.
    for (int i = 0; i < 4; ++i)
    {
        cx.m_[i][0] = static_cast<float>(std::clamp(number_member(o, fields[i], 1, true), -1e3, 1e3));
        cx.m_[i][1] = static_cast<float>(std::clamp(number_member(o, fields[i + 4], 0, true), -1e4, 1e4));
    }
    return cx;
}

void bitmap_ctor(const fn_call& fn)
{
    auto* d = dynamic_cast<as_bitmap_data*>(fn.this_ptr());
    if (!d)
        return;
    // Left-out arguments mean a transparent raster filled with opaque white.
    const bool transparent = fn.nargs() < 3 || fn.arg(2).to_bool();
    const uint32_t fill = fn.nargs() < 4 ? 0xFFFFFFFFu : color_arg(fn.arg(3));
    // A refused size raises nothing in the script: the object stays disposed, and its width and
    // height read -1.
    if (!d->create(int_arg(fn.arg(0)), int_arg(fn.arg(1)), transparent, fill))
        log_msg("error: BitmapData of %s x %s pixels not made\n", fn.arg(0).to_string().c_str(),
                fn.arg(1).to_string().c_str());
}

void bd_width(const fn_call& fn)
{
    auto* d = dynamic_cast<as_bitmap_data*>(fn.this_ptr());
    fn.result(as_value(d ? d->get_width() : -1));
}

void bd_height(const fn_call& fn)
{
    auto* d = dynamic_cast<as_bitmap_data*>(fn.this_ptr());
    fn.result(as_value(d ? d->get_height() : -1));
}

void bd_transparent(const fn_call& fn)
{
    auto* d = dynamic_cast<as_bitmap_data*>(fn.this_ptr());
    // A disposed raster answers the number -1 here, not a boolean.
    fn.result(d && d->is_valid() ? as_value(d->is_transparent()) : as_value(-1));
}

void bd_rectangle(const fn_call& fn)
{
    auto* d = dynamic_cast<as_bitmap_data*>(fn.this_ptr());
    // A fresh Rectangle is made at each read, so changing it does not affect the raster. After
    // disposal all four members are -1.
    smart_ptr<as_object> r = new_instance(PROTO_RECTANGLE);
    if (!r)
        return;
    const int w = d ? d->get_width() : -1, h = d ? d->get_height() : -1;
    r->set_member("x", as_value(d && d->is_valid() ? 0 : -1));
    r->set_member("y", as_value(d && d->is_valid() ? 0 : -1));
    r->set_member("width", as_value(w));
    r->set_member("height", as_value(h));
    fn.result(as_value(r.get_ptr()));
}

void bd_get_pixel(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    // The alpha is masked off, leaving 0xRRGGBB; a disposed raster answers 0.
    fn.result(as_value(
        d ? static_cast<double>(d->get_pixel32(int_arg(fn.arg(0)), int_arg(fn.arg(1))) & 0xFFFFFF) : 0.0));
}

void bd_get_pixel32(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    // Goes through double so that the value stays unsigned: opaque black is 4278190080, not a
    // negative number.
    fn.result(
        as_value(d ? static_cast<double>(d->get_pixel32(int_arg(fn.arg(0)), int_arg(fn.arg(1)))) : 0.0));
}

void bd_set_pixel(const fn_call& fn)
{
    if (as_bitmap_data* d = this_data(fn))
    {
        const int x = int_arg(fn.arg(0)), y = int_arg(fn.arg(1));
        // The pixel keeps its alpha and takes only the new colour. Outside the raster the read
        // gives 0 and the write is dropped.
        const uint32_t alpha = d->get_pixel32(x, y) & 0xFF000000u;
        d->set_pixel32(x, y, alpha | (color_arg(fn.arg(2)) & 0xFFFFFF));
    }
}

void bd_set_pixel32(const fn_call& fn)
{
    if (as_bitmap_data* d = this_data(fn))
        d->set_pixel32(int_arg(fn.arg(0)), int_arg(fn.arg(1)), color_arg(fn.arg(2)));
}

void bd_fill_rect(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    int x, y, w, h;
    // rect_arg runs only when there is a raster, and x to h are read only when it succeeded.
    if (d && rect_arg(fn.arg(0), &x, &y, &w, &h))
        d->fill_rect(x, y, w, h, color_arg(fn.arg(1)));
}

void bd_copy_pixels(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    auto* source = dynamic_cast<as_bitmap_data*>(fn.arg(0).to_object());
    as_object* point = fn.arg(2).to_object();
    int x, y, w, h;
    if (!d || !source || !source->is_valid() || !point || !rect_arg(fn.arg(1), &x, &y, &w, &h))
        return;
    // The merge flag is the sixth argument; without it pixels are overwritten, alpha included.
    const bool merge = fn.nargs() > 5 && fn.arg(5).to_bool();
    d->copy_pixels(*source, x, y, w, h, int_arg(as_value(number_member(point, "x", 0, true))),
                   int_arg(as_value(number_member(point, "y", 0, true))), merge);
}

void bd_clone(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    if (!d)
        return;
    smart_ptr<as_bitmap_data> copy = new as_bitmap_data(d->get_proto());
    copy->create(d->get_width(), d->get_height(), d->is_transparent(), 0);
    // With merging off the words are copied as they are, so half-transparent pixels are not
    // blended with the fill of 0.
    copy->copy_pixels(*d, 0, 0, d->get_width(), d->get_height(), 0, 0, false);
    fn.result(as_value(static_cast<as_object*>(copy.get_ptr())));
}

void bd_dispose(const fn_call& fn)
{
    if (as_bitmap_data* d = this_data(fn))
        d->dispose();
}

void bd_draw(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    if (!d)
        return;
    const matrix m = matrix_arg(fn.arg(1));
    const cxform cx = cxform_arg(fn.arg(2));
    // A BitmapData source is tried first, then a character. An argument that is neither draws
    // nothing.
    if (auto* source = dynamic_cast<as_bitmap_data*>(fn.arg(0).to_object()))
        d->draw_bitmap(*source, m, cx);
    else if (character* clip = fn.arg(0).to_character())
        d->draw_clip(clip, m, cx);
}

void bd_color_transform(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    int x, y, w, h;
    if (!d || !rect_arg(fn.arg(0), &x, &y, &w, &h))
        return;
    const cxform cx = cxform_arg(fn.arg(1));
    // Only the part of the rectangle inside the raster is visited. In an opaque raster set_pixel32
    // puts the alpha back to 255 whatever the transform gives.
    for (int py = std::max(0, y); py < std::min(d->get_height(), y + h); ++py)
        for (int px = std::max(0, x); px < std::min(d->get_width(), x + w); ++px)
            d->set_pixel32(px, py, transformed(cx, d->get_pixel32(px, py)));
}

void bd_scroll(const fn_call& fn)
{
    // Copies the raster onto itself at an offset. Scrolling right by 2 moves column 0 to column 2,
    // while columns 0 and 1 keep their old pixels.
    if (as_bitmap_data* d = this_data(fn))
        d->copy_pixels(*d, 0, 0, d->get_width(), d->get_height(), int_arg(fn.arg(0)), int_arg(fn.arg(1)),
                       false);
}

void bd_flood_fill(const fn_call& fn)
{
    as_bitmap_data* d = this_data(fn);
    if (!d)
        return;
    const int sx = int_arg(fn.arg(0)), sy = int_arg(fn.arg(1));
    if (sx < 0 || sy < 0 || sx >= d->get_width() || sy >= d->get_height())
        return;
    const uint32_t from = d->get_pixel32(sx, sy);
    // The alpha is forced here as set_pixel32 would force it, so the comparison below sees the
    // value that will really be stored.
    const uint32_t to = color_arg(fn.arg(2)) | (d->is_transparent() ? 0u : 0xFF000000u);
    // Needed for the loop to end: if filling did not change the pixel, its neighbours would keep
    // matching and be pushed forever.
    if (from == to)
        return;
    // An explicit stack, since recursion could go as deep as the raster has pixels.
    array<std::pair<int, int>> todo;
    todo.emplace_back(sx, sy);
    while (!todo.empty())
    {
        const auto [x, y] = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked and sorted out here. A pixel pushed more than once is
        // skipped the second time, as it no longer has the old colour.
        if (x < 0 || y < 0 || x >= d->get_width() || y >= d->get_height() || d->get_pixel32(x, y) != from)
            continue;
        d->set_pixel32(x, y, to);
        // Only the four direct neighbours are followed, so the fill does not pass through diagonal
        // gaps.
        todo.emplace_back(x + 1, y);
        todo.emplace_back(x - 1, y);
        todo.emplace_back(x, y + 1);
        todo.emplace_back(x, y - 1);
    }
}

void bd_get_color_bounds_rect(const fn_call& fn)
{
    // The smallest rectangle holding every pixel whose masked colour is (or,
    // with findColor false, is not) the colour.
    as_bitmap_data* d = this_data(fn);
    if (!d)
        return;
    const uint32_t mask = color_arg(fn.arg(0)), color = color_arg(fn.arg(1));
    const bool find = fn.nargs() < 3 || fn.arg(2).to_bool();
    // The bounds start inside out, so the first match sets all four; x1 still at -1 means nothing
    // matched.
    int x0 = d->get_width(), y0 = d->get_height(), x1 = -1, y1 = -1;
    for (int y = 0; y < d->get_height(); ++y)
        for (int x = 0; x < d->get_width(); ++x)
            if (((d->get_pixel32(x, y) & mask) == color) == find)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    smart_ptr<as_object> r = new_instance(PROTO_RECTANGLE);
    if (!r)
        return;
    const bool any = x1 >= 0;
    r->set_member("x", as_value(any ? x0 : 0));
    r->set_member("y", as_value(any ? y0 : 0));
    // Both ends are included, hence the + 1: matches in columns 2 and 5 give a width of 4.
    r->set_member("width", as_value(any ? x1 - x0 + 1 : 0));
    r->set_member("height", as_value(any ? y1 - y0 + 1 : 0));
    fn.result(as_value(r.get_ptr()));
}

void bd_noise(const fn_call& fn)
{
    // noise(seed, low, high, channels 1 red 2 green 4 blue 8 alpha, grayScale)
    as_bitmap_data* d = this_data(fn);
    if (!d)
        return;
    // The generator below maps 0 to 0 forever, so the lowest bit is set. Seeds 4 and 5 therefore
    // give the same noise.
    uint32_t state = static_cast<uint32_t>(fn.arg(0).to_int32()) | 1u;
    const int low = std::clamp(fn.nargs() > 1 ? int_arg(fn.arg(1)) : 0, 0, 255);
    // high is at least low, so the modulus in next is never 0. With 10 and 20 it is 11, and the
    // results run from 10 to 20.
    const int high = std::clamp(fn.nargs() > 2 ? int_arg(fn.arg(2)) : 255, low, 255);
    const int channels = fn.nargs() > 3 ? int_arg(fn.arg(3)) : 7;
    const bool gray = fn.arg(4).to_bool();
    const auto next = [&]
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<uint32_t>(low + static_cast<int>(state % static_cast<uint32_t>(high - low + 1)));
    };
    for (int y = 0; y < d->get_height(); ++y)
        for (int x = 0; x < d->get_width(); ++x)
        {
            uint32_t r = 0, g = 0, b = 0, a = 255;
            // Gray takes one number for all three colours and ignores their channel bits; the
            // alpha bit still counts.
            if (gray)
                r = g = b = next();
            else
            {
                r = (channels & 1) ? next() : 0;
                g = (channels & 2) ? next() : 0;
                b = (channels & 4) ? next() : 0;
            }
            if (channels & 8)
                a = next();
            // Numbers are drawn row by row in a fixed channel order, so the same arguments on the
            // same size repeat the same picture.
            d->set_pixel32(x, y, pack(a, r, g, b));
        }
}

void bd_load_bitmap(const fn_call& fn)
{
    // A new raster of an exported bitmap of the movie.
    as_global* g = get_current_global();
    root* r = g ? g->get_root() : nullptr;
    movie_definition* movie = r ? r->get_movie_definition() : nullptr;
    character_def* def = movie ? movie->get_exported(fn.arg(0).to_string()) : nullptr;
    // The kind test is what makes the static_cast below valid. An unknown name gives no result
    // value.
    if (!def || def->get_kind() != character_def::BITMAP)
        return;
    auto* bitmap = static_cast<bitmap_character_def*>(def);
    smart_ptr<as_bitmap_data> d = new as_bitmap_data(g->get_builtin_proto(PROTO_BITMAP_DATA));
    if (!d->create(bitmap->get_width(), bitmap->get_height(), true, 0))
        return;
    // When the definition keeps no image, the script still receives a raster of the right size,
    // fully transparent.
    if (const image* im = bitmap->get_image())
    {
        texture_source t;
        t.m_image = im;
        // The image and the definition each report a size, so both bound the loops. Adding 0.5
        // samples the centre of a texel, which texel() floors back to x and y.
        for (int y = 0; y < im->m_height && y < d->get_height(); ++y)
            for (int x = 0; x < im->m_width && x < d->get_width(); ++x)
                d->set_pixel32(x, y, texel(t, x + 0.5f, y + 0.5f));
    }
    else
        log_msg("error: BitmapData.loadBitmap('%s'): the pixels are with the renderer\n",
                fn.arg(0).to_string().c_str());
    fn.result(as_value(static_cast<as_object*>(d.get_ptr())));
}
} // namespace

void init_bitmap_data_class(as_global& g)
{
    // Registers the allocator and the constructor together; the prototype fetched next is the
    // object that receives the methods.
    as_native_function* ctor = g.add_class_to(g.get_package("flash.display"), "BitmapData", bitmap_ctor,
                                              make_bitmap_data, PROTO_BITMAP_DATA);
    as_object* proto = g.get_builtin_proto(PROTO_BITMAP_DATA);
    struct method
    {
        const char* name;
        native_function_ptr f;
    };
    const method methods[] = {
        {"getPixel", bd_get_pixel},
        {"getPixel32", bd_get_pixel32},
        {"setPixel", bd_set_pixel},
        {"setPixel32", bd_set_pixel32},
        {"fillRect", bd_fill_rect},
        {"copyPixels", bd_copy_pixels},
        {"clone", bd_clone},
        {"dispose", bd_dispose},
        {"draw", bd_draw},
        {"colorTransform", bd_color_transform},
        {"scroll", bd_scroll},
        {"floodFill", bd_flood_fill},
        {"getColorBoundsRect", bd_get_color_bounds_rect},
        {"noise", bd_noise},
    };
    for (const method& m : methods)
        g.add_function(proto, m.name, m.f);
    const std::pair<const char*, native_function_ptr> getters[] = {{"width", bd_width},
                                                                   {"height", bd_height},
                                                                   {"transparent", bd_transparent},
                                                                   {"rectangle", bd_rectangle}};
    for (const auto& [name, f] : getters)
    {
        smart_ptr<as_native_function> getter = new as_native_function(f);
        // With no setter the four properties are read-only, and they stay out of enumeration.
        proto->add_accessor(name, getter.get_ptr(), nullptr, PROP_DONT_ENUM);
    }
    // loadBitmap goes on the constructor, not the prototype: it makes a new raster and needs no
    // instance.
    g.add_function(ctor, "loadBitmap", bd_load_bitmap);
}

} // namespace gameswf
