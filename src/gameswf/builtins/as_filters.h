// flash.filters for the player's ActionScript and the conversions of
// clip.filters between filter objects and the clip's filter records.
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_value.h"

namespace gameswf
{

class as_global;
struct filter;

// BlurFilter, DropShadowFilter, GlowFilter, BevelFilter, GradientGlowFilter,
// GradientBevelFilter, ColorMatrixFilter, ConvolutionFilter and
// DisplacementMapFilter in _global.flash.filters.
void init_filter_classes(as_global& g);
// New filter objects of the records (a new array each time).
as_value filters_to_array(const array<filter>& filters);
// The records of an array of filter objects, clamped to what the format
// holds; objects that are no filter (and displacement maps, which have no
// record) are left out. False (out untouched) when value is no array.
bool array_to_filters(const as_value& value, array<filter>* out);

} // namespace gameswf
