// The collision map of one race: reads the track's map stream into the road
// (sections, shortcuts, lane planes) and the obstacle boxes, and answers which
// section a position lies in. One per race, created by the scene loader.
#pragma once

#include "car/CCollisionBody.h"
#include "car/RoadStruct.h"

#include <cstdint>
#include <vector>

class BaseFile;
class CCarBase;
struct Vector3d;

class CMap
{
public:
    // Results of Init.
    static constexpr int kLoadOk = 0;
    static constexpr int kErrorNoStream = -1;  // no stream to read
    static constexpr int kErrorHeader = -2;    // a count in the header does not fit the stream
    static constexpr int kErrorTruncated = -3; // the stream ends inside a record
    static constexpr int kErrorShortcut = -4;  // a shortcut too short or not matching the header's total
    static constexpr int kErrorGate = -5;      // a gate number past the obstacle boxes

    static constexpr int kVersionFieldLimit = 50; // a first (second) field above this is a point count
    static constexpr int kMinMainSections = 3;
    static constexpr int kMinShortcutSections = 3; // the gate sides test sections first + 2 and last - 2
    static constexpr int kMaxSections = 32767;     // section links are 16-bit
    static constexpr int kDefaultLaps = 5;

    CMap();
    virtual ~CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // Reads the collision-map stream (positioned at the map) and builds the
    // road, the obstacles and the gates. The cars are not used. With a start
    // position the main loop is rotated so that the section containing it
    // becomes section 0. The stream stays the caller's. On failure logs the
    // reason and returns a negative code; the map is then empty (no sections).
    int Init(int track, BaseFile* stream, CCarBase** cars, int carCount, const Vector3d* start);
    // The same with the layout's collision-map record, opened through the track
    // database (g_pTrackManager, track index and layout) and closed again;
    // kErrorNoStream when there is no such record.
    int Init(int track, int variant, CCarBase** cars, int carCount, const Vector3d* start);
    void SetupRace(int raceType, int laps);

    // True when p lies between the line of section i and the next section's
    // line (2D), and, with lateral set, also between the lines through points
    // 1 and through points 7.
    bool IsPointInRoadSection(const Vector3d& p, int i, unsigned char lateral) const;
    // The section whose line lies just behind p: hint -1 searches from 0 (0
    // when none holds p); a hint that fails searches the whole map from
    // hint - 3 with lateral testing and returns the hint when none holds p.
    int GetRoadSectionForPosition(Vector3d p, int hint, unsigned char lateral) const;

    int GetShortcutsNum() const { return m_road.m_nShortcuts; }
    // First section + length / 2 of shortcut k; -1 for no such shortcut.
    int GetShortcutCenterSection(int k) const;
    // Brings a and b within half a ring of each other by taking ring from the
    // larger one; returns a - b before the change.
    static int InterpolationModulo(int& a, int& b, int ring);

    // Lane planes of lane `slot` of section a, whose previous section is b,
    // from the edges through points k and k1.
    void ComputeCollisionPlaneParams(int a, int b, int k, int k1, int slot);
    // The gate line of a box: the ends of its longer middle line. The section
    // is not used.
    static void SetShortcutCollisionVerts(int section, const CCollisionBody& box, Vector3d& endA,
                                          Vector3d& endB);

    const RoadStruct& GetRoad() const { return m_road; }

    // Draws each section's quad to the next section as a triangle strip of
    // the nine point pairs in grey vertex colours (alternating by section),
    // culling off, in render space (-x, z, y) with the current modelview.
    // Needs g_pLib3D and a current context.
    void DrawDebug() const;

    RoadStruct m_road; // the cars point to it
    std::vector<CCollisionBody> m_obstacles;
    std::vector<uint8_t> m_obstacleTypes; // 0..127 per box
    int m_nObstacles = 0;                 // 0 in version 0 maps
    int m_nTrack = -1;                    // track id given to Init, -1 before
    int m_nRaceType = 0;
    int m_nLaps = kDefaultLaps;
    int m_nStartSection = 0; // section that held the start position before the rotation
    int m_nVersion = 0;      // version of the map read

private:
    void Release();
    int Fail(int code, const char* reason);
    int ReadSections(BaseFile* stream, int first, int count);
    void RotateMainLoop(int start);
    void LinkShortcuts();
    int ReadObstacles(BaseFile* stream);
    int ReadGates(BaseFile* stream);
    void ComputeGeometry();
};
