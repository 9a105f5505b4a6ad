// One vertex colour of the promotion's drawing layer: red, green, blue and
// alpha, 0 .. 1.
#pragma once

namespace xpr
{

struct VertexColorFloat
{
    float red = 1.f;
    float green = 1.f;
    float blue = 1.f;
    float alpha = 1.f;
};
static_assert(sizeof(VertexColorFloat) == 16, "four tightly packed floats, as glColorPointer reads them");

} // namespace xpr
