// The plain rectangle and point of the promotion module's widgets and hit
// tests, in the 320 x 480 logical screen.
#pragma once

namespace xpr
{

struct CGRect
{
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
};

struct CGPoint
{
    int x = 0;
    int y = 0;
};

} // namespace xpr
