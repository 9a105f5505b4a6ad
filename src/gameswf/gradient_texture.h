// Gradient fills drawn as textures: a 256-texel ramp per linear gradient
// (512 for a reflected one, the ramp and its mirror), a square radial image per
// padded radial or focal gradient, made once per fill style, and the matrix
// that maps shape twips to its texels. A radial or focal gradient that repeats
// or reflects draws through an image of the area its fill covers, the spread
// worked out per texel (texturing alone cannot repeat rings).
#pragma once

#include "gameswf/image.h"
#include "gameswf/render_handler.h"
#include "gameswf/shape_character_def.h"

#include <memory>

namespace gameswf
{

constexpr int kGradientRampTexels = 256;
constexpr int kRadialGradientSide = 128;
constexpr int kMaxSpreadGradientSide = 512;
constexpr int kMinSpreadGradientSide = 16;

// The colour of a gradient at ratio t (0..255) between its stops, in the
// fill's interpolation mode.
rgba gradient_color(const fill_style& fill, float t);
// The texels of a gradient fill style (null for a style that is no gradient or
// has no stops).
std::unique_ptr<image> make_gradient_image(const fill_style& fill);
// Shape twips to texels of the fill's gradient image.
matrix gradient_texture_matrix(const fill_style& fill);
render_handler::bitmap_wrap_mode gradient_wrap_mode(const fill_style& fill);
// The fill's texture from handler, made on first use and kept with the style.
bitmap_info* gradient_bitmap(const fill_style& fill, render_handler& handler);

// Whether the fill's texture depends on the area it covers (a radial or focal
// gradient that repeats or reflects).
bool gradient_spreads_over_area(const fill_style& fill);
// Up to kMaxSpreadGradientSide square texels over the gradient-space box that
// holds area (shape twips), each the gradient's colour with the fill's spread;
// *to_texels gets the matrix from shape twips to them. Null for a fill that
// is no gradient or has no stops.
std::unique_ptr<image> make_spread_gradient_image(const fill_style& fill, const rect& area,
                                                  matrix* to_texels);

// What a gradient fill draws with: its texture, the matrix from shape twips to
// texels and the wrap. area is what the fill's triangles cover (shape twips);
// a texture that depends on it is remade when the area outgrows the one it was
// made for. A null bitmap when the fill has no texture.
struct gradient_fill
{
    bitmap_info* m_bitmap = nullptr;
    matrix m_to_texels;
    render_handler::bitmap_wrap_mode m_wrap = render_handler::WRAP_CLAMP;
};
gradient_fill gradient_fill_texture(const fill_style& fill, const rect& area, render_handler& handler);

} // namespace gameswf
