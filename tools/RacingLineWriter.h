// Writer of the racing-line record of the level file: an i16 segment count,
// then per segment the four control points P0..P3 as three f32 (x, y, z) in
// the level's axes (z is height; the collision map's road frame is (-x, z, y)).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools
{

struct LinePoint
{
    float x = 0.f; // cm, level axes
    float y = 0.f;
    float z = 0.f; // height
};

using LineSegment = std::array<LinePoint, 4>;

std::vector<uint8_t> WriteRacingLine(const std::vector<LineSegment>& segments);
// A record whose count is written as given (for refusal tests: a count that
// does not match the segments, a negative one).
std::vector<uint8_t> WriteRacingLine(int16_t count, const std::vector<LineSegment>& segments);

// n cubic segments along the circle of radius r around the road-frame centre
// (cx, cz) that tools::CircleCentres lays the collision map's sections on,
// with the same direction of travel (ccw: the road-frame angle grows from +x
// towards +z); each control point at height z. Every segment starts on the
// circle at angle 2 pi k / n (plus phase, radians).
std::vector<LineSegment> CircleRacingLine(float cx, float cz, float r, float z, int n, bool ccw = true,
                                          float phase = 0.f);

} // namespace tools
