#include "RacingLineWriter.h"

#include "ByteWriter.h"

#include <cmath>

namespace tools
{

std::vector<uint8_t> WriteRacingLine(int16_t count, const std::vector<LineSegment>& segments)
{
    ByteWriter w;
    w.I16(count);
    for (const LineSegment& s : segments)
    {
        for (const LinePoint& p : s)
        {
            w.F32(p.x);
            w.F32(p.y);
            w.F32(p.z);
        }
    }
    return w.Take();
}

std::vector<uint8_t> WriteRacingLine(const std::vector<LineSegment>& segments)
{
    return WriteRacingLine(static_cast<int16_t>(segments.size()), segments);
}

std::vector<LineSegment> CircleRacingLine(float cx, float cz, float r, float z, int n, bool ccw, float phase)
{
    std::vector<LineSegment> out;
    if (n < 1)
        return out;
    const double step = (ccw ? 2.0 : -2.0) * 3.14159265358979323846 / n;
    // Control-point distance of the usual cubic approximation of an arc.
    const double handle = 4.0 / 3.0 * std::tan(step / 4.0) * r;
    // A road-frame point (x, z) on the circle and its tangent, in level axes (-x, z).
    auto point = [&](double a, double along) {
        const double rx = cx + r * std::cos(a) - along * std::sin(a);
        const double rz = cz + r * std::sin(a) + along * std::cos(a);
        return LinePoint{static_cast<float>(-rx), static_cast<float>(rz), z};
    };
    for (int k = 0; k < n; ++k)
    {
        const double a0 = phase + step * k, a1 = a0 + step;
        out.push_back({point(a0, 0.0), point(a0, handle), point(a1, -handle), point(a1, 0.0)});
    }
    return out;
}

} // namespace tools
