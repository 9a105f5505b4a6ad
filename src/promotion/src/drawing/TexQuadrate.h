// Texture coordinates of one quad of the promotion's drawing layer: four
// (u, v) pairs for the corners in drawing order (left top, right top, right
// bottom, left bottom), relative to the texture size (0 .. 1). The fixed-point
// form is what the batch hands to OpenGL (GL_FIXED); both start at zero.
#pragma once

#include "promotion/src/util/fixed.h"

namespace xpr
{

struct TexQuadrateFixed
{
    struct Point
    {
        fixed u;
        fixed v;
    };
    Point points[4];
};
static_assert(sizeof(TexQuadrateFixed) == 32, "four tightly packed 16.16 pairs, as GL_FIXED reads them");

struct TexQuadrateFloat
{
    struct Point
    {
        float u = 0.f;
        float v = 0.f;
    };
    Point points[4];
};
static_assert(sizeof(TexQuadrateFloat) == 32, "four tightly packed float pairs");

} // namespace xpr
