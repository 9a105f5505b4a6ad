// The one pointer that the promotion module follows (press, current, previous
// and release positions) and the touch zones registered by the visible
// widgets. Widgets ask each update whether a zone of theirs holds one of the
// positions. Owned by the controller (cXPR::m_touchManager); renderer thread
// only (touches reach it through the controller's pointer entry).
#pragma once

#include "promotion/src/touch/TouchZone.h"

namespace xpr
{

// The pointer record; a coordinate of -1 means none (both of a position are
// -1 together). All zero in a new manager until the first clearTouchPoints.
struct TouchPoint
{
    int pressX = 0;
    int pressY = 0;
    int currentX = 0;
    int currentY = 0;
    int previousX = 0;
    int previousY = 0;
    int releaseX = 0;
    int releaseY = 0;
};

class TouchManager
{
public:
    static constexpr int kMaxZones = 39;
    static constexpr int kNone = -1; // coordinate of a position that is not set

    // Query flags: which positions a zone test looks at; any combination, the
    // tests are or-ed.
    static constexpr int kCurrent = 1;
    static constexpr int kRelease = 2;
    static constexpr int kPress = 4;
    static constexpr int kPrevious = 8;

    // Appends a zone; nothing when kMaxZones zones are held.
    void addTouchZone(int id, int value, int x, int y, int width, int height);
    void addTouchZone(const TouchZone& zone);
    // The zone at index 0 .. count - 1, else null.
    const TouchZone* getTouchZone(int index) const;
    // Scans from the last added zone to the first and returns the first whose
    // id matches and that holds one of the positions the flags select (tested
    // release, previous, current, press); null when none. A position that is
    // not set holds nothing.
    const TouchZone* getTouchZone(int id, int flags) const;
    bool isTouchZone(int id, int flags) const { return getTouchZone(id, flags) != nullptr; }
    // The found zone's value, -1 when none.
    int getTouchZoneValue(int id, int flags) const;
    void clearTouchZones() { m_zoneCount = 0; }
    int getTouchZoneCount() const { return m_zoneCount; }

    // Pointer 0 only; other indices are ignored. Press: press and current
    // become (x, y), previous and release none. Move: current becomes
    // previous, (x, y) current. Release: release becomes (x, y), the others none.
    void touchPress(int index, int x, int y);
    void touchMove(int index, int x, int y);
    void touchRelease(int index, int x, int y);
    // The pointer record of index 0; null for any other index.
    const TouchPoint* getTouchPoint(int index) const;
    // All eight coordinates become -1.
    void clearTouchPoints();

private:
    bool Holds(const TouchZone& zone, int flags) const;

    TouchZone m_zones[kMaxZones];
    int m_zoneCount = 0; // 0..kMaxZones
    TouchPoint m_point;
};

} // namespace xpr
