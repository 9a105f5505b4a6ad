// Lines of the drawing API as triangles: a polyline of a width becomes a quad
// per segment and a round join (or cap) at every point, for back ends that
// draw filled triangles only. A pure function.
#pragma once

#include "gameswf/array.h"

#include <cstddef>

namespace gameswf
{

// Appends to out the triangles (x, y of three corners each, twips) covering
// the polyline of count points (x, y pairs) drawn width twips wide with round
// joins and caps. Points that repeat the one before are skipped; a single
// point gives a dot. Nothing for a width that is not positive and finite.
void stroke_polyline(const float* points, size_t count, float width, array<float>& out);

// Corners of the polygon that stands for the round join of a width (at most
// kMaxJoinSides).
int join_sides(float width);
constexpr int kMinJoinSides = 8;
constexpr int kMaxJoinSides = 24;

} // namespace gameswf
