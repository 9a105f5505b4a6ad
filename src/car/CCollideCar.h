// Road queries of a car: which side of a line a point lies on, which lane it
// is in, the ground height of a lane, and the walk of a car's tracked section.
#pragma once

#include "Lib3D/Vector2d.h"
#include "Lib3D/Vector3d.h"

class CCarBase;
class CCollisionBody;
struct RoadSection;
class RoadStruct;

// A wall contact of a car against one road edge.
struct WallCollisionResult
{
    float m_depth = 0.f;  // cm beyond the edge line, > 0 on contact
    Vector3d m_direction; // unit, along the edge
    Vector3d m_normal;    // unit, from the edge back onto the road (zero when the edge is degenerate)
    Vector3d m_point;     // cm, contact point
};

// What the box test of two car bodies gives on contact.
struct BodyContact
{
    Vector3d m_pushA; // cm, added to car a's position
    Vector3d m_pushB; // cm, added to car b's position
    Vector3d m_point; // cm, contact point on the box that owns the winning axis
    Vector3d m_normal;
    int m_nBitsA = 0; // faces of a: 1 front, 2 rear, 4 and 8 sides
    int m_nBitsB = 0;
};

// The section indices a car tracks on the road: its current section (the one
// whose line lies just ahead of it) and the sections either side of it. The
// car state embeds one and hands it to CCollideCar::UpdateSection.
struct CarRoadSections
{
    int m_nCurrent = 0;  // section index
    int m_nPrevious = 0; // GetPrevSectionIndex(current, 1)
    int m_nNext = 0;     // GetNextSectionIndex(current, 1)
};

class CCollideCar
{
public:
    // Side results of the 2D tests. Against a section line taken from point 7
    // to point 1, negative is ahead in the driving direction and positive
    // behind; against a line taken along the road from a later section to an
    // earlier one, positive is the side of the lower point numbers.
    static constexpr int kSideNegative = 0; // cross product <= -1
    static constexpr int kSidePositive = 1; // cross product >= 1
    static constexpr int kSideOnLine = 2;   // |cross product| below 1

    // Side of p against the line through b and a: c = (p - b) x (a - b);
    // 2 when -1 < c < 1, 1 when c >= 1, 0 otherwise. Vectors hold (x, z) of the
    // road frame.
    static int CheckPoint2DPosition(Vector2d p, Vector2d a, Vector2d b);
    // The same result; the last argument changes nothing.
    static int CheckPoint2DPositionEx(Vector2d p, Vector2d a, Vector2d b, int unused);
    // Ground-plane (x, z) of a road-frame point.
    static Vector2d Flat(const Vector3d& v) { return Vector2d(v.x, v.z); }

    // Lane 1..6 of p between the lines of s2 (earlier) and s1 (the car's
    // section); points beyond lines 2 and 6 count as lanes 1 and 6.
    static int ComputeLaneForPosition(Vector2d p, const RoadSection* s1, const RoadSection* s2);
    // Height (cm) of lane plane `plane` (0 first, else second) of s at (x, z); s2
    // is not used. A lane outside 0..7 is reported and read as lane 1; a near
    // vertical plane gives the height of the lane's edge point of s.
    static float GetGroundY(float x, float z, const RoadSection* s, const RoadSection* s2, int lane,
                            int plane);
    // Walks the car's tracked sections until p lies between the line of the
    // previous section and the line of the current one (at most one loop).
    // Without commit: writes the reached current index to `section` and leaves
    // the car as it was. With commit: keeps the walk, applies a shortcut switch,
    // and writes `section` only when the switch changed the section.
    static void UpdateSection(CarRoadSections& car, const RoadStruct* road, const Vector3d& p, int& section,
                              bool commit);

    // --- pavement heights (CCollideCar.cpp) ---
    // Positions along a section quad are a 12-bit fraction: 0 at the earlier
    // section's line, 4095 just before the later one's.
    static constexpr int kFractionBits = 12;
    static constexpr int kFractionOne = 1 << kFractionBits;
    // Height (cm) of lane `lane` (0..7, else reported and read as lane 1) of
    // the quad from section `from` to section `to` at `fraction` (clamped to
    // 0..4095): each section's height is interpolated linearly between them.
    // A section's height of the lane is the mean of its two edge points; on a
    // surface that raises flag 0x400, 0x800 or 0x1000 (codes 5, 8, 9, 10; the
    // surface of the lane in `to`, whose line ends the quad) it is the highest
    // point from the lane to the road edge on its side (points 0..lane + 1 for
    // lanes 0..3, lane..8 for lanes 4..7): the kerb side.
    static float FindPavementYSub(const RoadSection& from, const RoadSection& to, int lane, int fraction);
    // The same for the quad that ends at the line of `section` (car
    // convention: from the section before it).
    static float FindPavementY2(const RoadStruct& road, int section, int lane, int fraction);
    // The pavement height under p, whose section (the one whose line lies just
    // ahead of p) is `section`: its lane (1..6) from ComputeLaneForPosition and
    // its fraction from its position along the centre points of the quad.
    static float FindPavementY(const RoadStruct& road, const Vector3d& p, int section);

    // --- car against car and against the road edges (CCollideCarBodies.cpp) ---
    // Mode bits 0 and 1 force car a's push share to 0 (bit 0) or 1 (bit 1);
    // both set skips the test. The game passes 12. On contact: contact bits,
    // push-apart, impacts noted on both cars, both bodies stale; true.
    static bool CollideCars(CCarBase& a, CCarBase& b, unsigned mode);
    // Bounding-sphere pre-test of two boxes: true when they may touch.
    static bool TestSpheres(const CCollisionBody& a, const CCollisionBody& b);
    // Swept separating-axis test in the ground plane; va, vb are the motions of
    // one frame (cm), pa, pb the push shares. True on contact, filling out.
    static bool CollideBodies(const CCollisionBody& a, const Vector3d& va, float pa, const CCollisionBody& b,
                              const Vector3d& vb, float pb, BodyContact& out);
    // Overlap of segment [a0, a1] with the segment moving from [c0, c1] to
    // [b0, b1] (cm): a signed depth with an 8 cm margin, 0 when separated; out
    // receives the value that ranks the axes.
    static float SweptSegmentOverlap(float a0, float a1, float b0, float b1, float c0, float c1, float& out);
    // Wall test of the car in section s against the edges of points 1 and 7;
    // p is the section before s, p2 the section before index s - 1.
    static bool IsCarCollideWithWall(const CCarBase& car, const RoadSection& s, const RoadSection& p,
                                     const RoadSection& p2, WallCollisionResult& result);
    // Largest distance (cm) of the car's four test corners beyond the line a-b
    // on the given side (1: edge of points 1, else edge of points 7); 0 when none.
    static float CollideCarWithPlane(const CCarBase& car, const Vector3d& a, const Vector3d& b, int edge);

    // Edge numbers of the borders: the lines through points 1 and points 7.
    static constexpr int kBorderNone = 0;
    static constexpr int kBorderPoint1 = 1;
    static constexpr int kBorderPoint7 = 7;
    // Squared overlap (cm^2, truncated; at most INT_MAX) of the bounding
    // spheres of two boxes in 3D: (ra + rb - d)^2, d being the distance of the
    // centres, when d < ra + rb; else 0.
    static int TestDistance2(const CCollisionBody& a, const CCollisionBody& b);
    // Pushes the car back inside the edges of points 1 and 7 of its section
    // quad (the section before m_nSection to m_nSection) so that no test corner
    // (CollideCarWithPlane) lies beyond them; only x and z move. Returns the
    // edge it touched (kBorderPoint1 or kBorderPoint7, the later one when a car
    // wider than the road touches both), kBorderNone when inside or without road.
    static int CollideCarWithBorders(CCarBase& car);
    // Moves a sphere (centre in cm, radius in cm) in the ground plane until it
    // lies inside the edges of points 1 and 7 of the quad from p to s (its
    // section); returns the edge it touched as CollideCarWithBorders does.
    static int CollideSphereWithBorders(Vector3d& centre, float radius, const RoadSection& s,
                                        const RoadSection& p);
    // Finds the sphere's section by walking from `section` (written back: the
    // section whose line lies just ahead of the centre), then keeps the sphere
    // inside that section's edges; returns the touched edge.
    static int ConstrainSphereToRoad(const RoadStruct& road, Vector3d& centre, float radius, int& section);
};
