#include "gameswf/drawing/stroker.h"

#include "Lib3D/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
void push_triangle(array<float>& out, float ax, float ay, float bx, float by, float cx, float cy)
{
    const float t[6] = {ax, ay, bx, by, cx, cy};
    out.insert(out.end(), t, t + 6);
}

void disc(array<float>& out, float x, float y, float radius, int sides)
{
    float px = x + radius, py = y;
    for (int i = 1; i <= sides; ++i)
    {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        const float qx = x + radius * std::cos(a), qy = y + radius * std::sin(a);
        push_triangle(out, x, y, px, py, qx, qy);
        px = qx;
        py = qy;
    }
}
} // namespace

int join_sides(float width)
{
    // About one side per 3 px of circumference.
    const float sides = width * kPi / 60.f;
    return std::clamp(static_cast<int>(sides), kMinJoinSides, kMaxJoinSides);
}

void stroke_polyline(const float* points, size_t count, float width, array<float>& out)
{
    if (!points || count == 0 || !(width > 0.f) || !std::isfinite(width))
        return;
    const float half = width * 0.5f;
    const int sides = join_sides(width);
    float px = points[0], py = points[1];
    if (!std::isfinite(px) || !std::isfinite(py))
        return;
    disc(out, px, py, half, sides);
    for (size_t i = 1; i < count; ++i)
    {
        const float qx = points[i * 2], qy = points[i * 2 + 1];
        if (!std::isfinite(qx) || !std::isfinite(qy))
            return;
        const float dx = qx - px, dy = qy - py;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.f))
            continue;
        const float nx = -dy / length * half, ny = dx / length * half;
        push_triangle(out, px + nx, py + ny, qx + nx, qy + ny, qx - nx, qy - ny);
        push_triangle(out, px + nx, py + ny, qx - nx, qy - ny, px - nx, py - ny);
        disc(out, qx, qy, half, sides);
        px = qx;
        py = qy;
    }
}

} // namespace gameswf
