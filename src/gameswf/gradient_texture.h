// Gradient fills drawn as textures: a 256-texel ramp per linear gradient
// (512 for a reflected one, the ramp and its mirror), a square radial image per
// radial or focal gradient, made once per fill style, and the matrix that maps
// shape twips to its texels.
#pragma once

#include "gameswf/image.h"
#include "gameswf/render_handler.h"
#include "gameswf/shape_character_def.h"

#include <memory>

namespace gameswf
{

constexpr int kGradientRampTexels = 256;
constexpr int kRadialGradientSide = 128;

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

} // namespace gameswf
