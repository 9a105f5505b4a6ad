// Triangle tests of the promotion module: the covers' hit boxes are two
// triangles each.
#pragma once

namespace xpr
{

// Half the absolute value of (ax - cx)(by - cy) - (ay - cy)(bx - cx).
float Triangle_Area(float ax, float ay, float bx, float by, float cx, float cy);
// True when 10 x (area(P, B, C) + area(A, P, C) + area(A, B, P)) - 10 x area(A, B, C)
// is below 1: inside or on an edge, with a margin that shrinks as the
// triangle grows (computed in double precision).
bool pointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);

} // namespace xpr
