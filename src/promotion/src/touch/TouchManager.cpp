/*
 * Keeps one pointer record and a fixed array of zones, and answers which zone with a given id
 * holds a chosen position. The touch calls only rewrite the record and notify nobody, so widgets
 * have to poll with the lookup functions. A release stays in the record until the next press,
 * release or clear, so one release can answer several queries.
 */
#include "promotion/src/touch/TouchManager.h"

namespace xpr
{
namespace
{
bool IsSet(int x, int y)
{
    // One coordinate of -1 is enough to unset a position, so a point at x = -1 hits nothing, even
    // in a zone that spans it.
    return x != TouchManager::kNone && y != TouchManager::kNone;
}

bool HoldsPoint(const TouchZone& zone, int x, int y)
{
    return IsSet(x, y) && zone.Contains(x, y);
}
} // namespace

void TouchManager::addTouchZone(int id, int value, int x, int y, int width, int height)
{
    addTouchZone(TouchZone{id, value, x, y, width, height});
}

void TouchManager::addTouchZone(const TouchZone& zone)
{
    if (m_zoneCount >= kMaxZones)
        return;
    m_zones[m_zoneCount++] = zone;
}

const TouchZone* TouchManager::getTouchZone(int index) const
{
    if (index < 0 || index >= m_zoneCount)
        return nullptr;
    return &m_zones[index];
}

bool TouchManager::Holds(const TouchZone& zone, int flags) const
{
    const TouchPoint& p = m_point;
    return ((flags & kRelease) && HoldsPoint(zone, p.releaseX, p.releaseY)) ||
           ((flags & kPrevious) && HoldsPoint(zone, p.previousX, p.previousY)) ||
           ((flags & kCurrent) && HoldsPoint(zone, p.currentX, p.currentY)) ||
           ((flags & kPress) && HoldsPoint(zone, p.pressX, p.pressY));
}

const TouchZone* TouchManager::getTouchZone(int id, int flags) const
{
    // Where two zones with the same id overlap, the one added later wins.
    for (int i = m_zoneCount - 1; i >= 0; --i)
        if (m_zones[i].id == id && Holds(m_zones[i], flags))
            return &m_zones[i];
    return nullptr;
}

int TouchManager::getTouchZoneValue(int id, int flags) const
{
    const TouchZone* zone = getTouchZone(id, flags);
    // A zone may itself carry the value -1; isTouchZone tells that case from no hit.
    return zone ? zone->value : -1;
}

void TouchManager::touchPress(int index, int x, int y)
{
    if (index != 0)
        return;
    m_point.pressX = m_point.currentX = x;
    m_point.pressY = m_point.currentY = y;
    // Emptied so that a kPrevious query cannot match where an earlier gesture ended.
    m_point.previousX = m_point.previousY = kNone;
    m_point.releaseX = m_point.releaseY = kNone;
}

void TouchManager::touchMove(int index, int x, int y)
{
    if (index != 0)
        return;
    // Saved before current is overwritten: a move from (10, 20) to (15, 20) leaves previous at
    // (10, 20).
    m_point.previousX = m_point.currentX;
    m_point.previousY = m_point.currentY;
    m_point.currentX = x;
    m_point.currentY = y;
}

void TouchManager::touchRelease(int index, int x, int y)
{
    if (index != 0)
        return;
    m_point.releaseX = x;
    m_point.releaseY = y;
    m_point.pressX = m_point.pressY = kNone;
    m_point.currentX = m_point.currentY = kNone;
    m_point.previousX = m_point.previousY = kNone;
}

const TouchPoint* TouchManager::getTouchPoint(int index) const
{
    return index == 0 ? &m_point : nullptr;
}

void TouchManager::clearTouchPoints()
{
    m_point = TouchPoint{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
}

} // namespace xpr
