/*
 * Computes triangle areas and tests a point against a triangle by comparing areas.
 */
#include "promotion/src/util/XPRGeometry.h"

#include <cmath>

namespace xpr
{
namespace
{
constexpr double kAreaScale = 10.0;

double Area(double ax, double ay, double bx, double by, double cx, double cy)
{
    return std::fabs((ax - cx) * (by - cy) - (ay - cy) * (bx - cx)) / 2.0;
}
} // namespace

float Triangle_Area(float ax, float ay, float bx, float by, float cx, float cy)
{
    return static_cast<float>(Area(ax, ay, bx, by, cx, cy));
}

bool pointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy)
{
    const double parts =
        Area(px, py, bx, by, cx, cy) + Area(ax, ay, px, py, cx, cy) + Area(ax, ay, bx, by, px, py);
    // Outside, the parts add up to more than the whole: for (0,0), (10,0), (0,10) and the point
    // (10,10), 150 against 50. Areas carry no sign, so corner order is irrelevant.
    return kAreaScale * parts - kAreaScale * Area(ax, ay, bx, by, cx, cy) < 1.0;
}

} // namespace xpr
