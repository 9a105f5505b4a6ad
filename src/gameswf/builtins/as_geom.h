// flash.geom for the player's ActionScript, and what clips take from it.
#pragma once

#include "gameswf/as_value.h"

namespace gameswf
{

class as_global;
class as_object;
class character;

// Point, Rectangle, Matrix, ColorTransform, Transform in _global.flash.geom.
void init_geom_classes(as_global& g);
// A flash.geom.Transform of the clip (MovieClip.transform).
as_value new_transform(character* ch);
// The clip's matrix from a Matrix object {a, b, c, d, tx, ty} (pixels);
// nothing when a value is not finite or out of range.
void set_clip_matrix(character* ch, as_object* m);
// The clip's colour transform from a ColorTransform object.
void set_clip_color_transform(character* ch, as_object* t);

} // namespace gameswf
