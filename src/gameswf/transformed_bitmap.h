// A whole bitmap drawn over a rectangle under a colour transform: through the
// back end's bitmap quad (corners on whole pixels) while the transform only
// scales colours down, through a clamped bitmap fill when it has additive
// terms or a multiplier below 0 or above 1 (which a quad's vertex colour cannot
// carry).
#pragma once

#include "gameswf/gameswf.h"

namespace gameswf
{

class bitmap_info;
class render_handler;

// bounds in twips under world; the bitmap's pixels stretch over it.
void draw_transformed_bitmap(render_handler& handler, const matrix& world, bitmap_info* bitmap,
                             const rect& bounds, const cxform& cx);

// Whether cx only scales colours by multipliers of 0 to 1.
bool cxform_only_scales(const cxform& cx);

} // namespace gameswf
