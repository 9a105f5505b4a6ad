// flash.geom for the player's ActionScript, and what clips take from it.
#pragma once

#include "gameswf/as_value.h"

namespace gameswf
{

class as_global;
class as_object;
class character;
struct rect;

// Point, Rectangle, Matrix, ColorTransform, Transform in _global.flash.geom.
void init_geom_classes(as_global& g);
// A flash.geom.Transform of the clip (MovieClip.transform).
as_value new_transform(character* ch);
// The clip's matrix from a Matrix object {a, b, c, d, tx, ty} (pixels);
// nothing when a value is not finite or out of range.
void set_clip_matrix(character* ch, as_object* m);
// The clip's colour transform from a ColorTransform object.
void set_clip_color_transform(character* ch, as_object* t);
// A flash.geom.Rectangle (pixels).
as_value new_rectangle(double x, double y, double width, double height);
// The twips of a rectangle object {x, y, width, height} (pixels); false when
// it is null or a value is missing, not finite or out of range.
bool rectangle_twips(as_object* r, rect* out);

} // namespace gameswf
