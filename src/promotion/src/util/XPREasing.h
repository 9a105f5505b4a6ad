// Easing functions of the promotion module's cover flow and covers.
#pragma once

namespace xpr
{

// c + (d - c) x min(max(a, 0), b) / b: from c at a = 0 to d at a = b. A range b
// of 0 or less has no way between: d.
float lineal(float a, float b, float c, float d);
// With a' = max(a, 0): d when a' >= b, else c + (d - c) x a' x (a' - 2b) / -(b x b),
// a curve from c at 0 that flattens into d at b.
float parabolic(float a, float b, float c, float d);
// (a - b) / 3 limited to -100 .. 100: a third of the way from b to a per step.
float blendDif(float a, float b);

} // namespace xpr
