// The touch manager: zones found by id and by the pointer's positions.
#include "promotion/src/touch/TouchManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xpr::TouchManager;

namespace
{

// One pointer action: 'p' press, 'm' move, 'r' release, 'c' clear the points.
struct Action
{
    // For 'c' the coordinates are ignored.
    char kind;
    int x;
    int y;
};

struct ZoneCase
{
    const char* what;
    std::vector<Action> actions;
    int id;
    // A bit mask of the positions to test: 1 current, 2 release, 4 press, 8 previous. 15 asks for
    // all four.
    int flags;
    int value; // of the zone found, -1 none
};

// Edges belong to the zone: 10 + 20 = 30 is inside and 31 is not. The point 17, 17 lies in both
// zones with id 1, and the one added later wins. A move from 12, 12 to 110, 110 leaves press and
// previous in zone 1 and puts current in zone 2. A release empties the other three positions, so
// only flag 2 finds it.
const ZoneCase kZoneCases[] = {
    {"press on the right and bottom edges", {{'p', 30, 30}}, 1, TouchManager::kPress, 10},
    {"press on the left and top edges", {{'p', 10, 10}}, 1, TouchManager::kCurrent, 10},
    {"one past the right edge", {{'p', 31, 30}}, 1, TouchManager::kPress | TouchManager::kCurrent, -1},
    {"one past the bottom edge", {{'p', 30, 31}}, 1, TouchManager::kPress, -1},
    {"the later of two zones with one id", {{'p', 17, 17}}, 1, TouchManager::kPress, 11},
    {"another id is not asked for", {{'p', 17, 17}}, 2, 15, -1},
    {"release found with flag 2", {{'p', 12, 12}, {'r', 150, 130}}, 2, TouchManager::kRelease, 20},
    {"after a release flag 1 finds nothing",
     {{'p', 120, 120}, {'r', 120, 120}},
     2,
     TouchManager::kCurrent,
     -1},
    {"after a release flag 4 finds nothing", {{'p', 120, 120}, {'r', 120, 120}}, 2, TouchManager::kPress, -1},
    {"after a release flag 8 finds nothing",
     {{'p', 120, 120}, {'m', 121, 121}, {'r', 120, 120}},
     2,
     TouchManager::kPrevious,
     -1},
    {"cleared points hold no release", {{'p', 120, 120}, {'r', 120, 120}, {'c', 0, 0}}, 2, 15, -1},
    {"a move: current in zone 2", {{'p', 12, 12}, {'m', 110, 110}}, 2, TouchManager::kCurrent, 20},
    {"a move: previous in zone 1", {{'p', 12, 12}, {'m', 110, 110}}, 1, TouchManager::kPrevious, 10},
    {"a move: the press stays", {{'p', 12, 12}, {'m', 110, 110}}, 1, TouchManager::kPress, 10},
    {"a move: the press is not current", {{'p', 12, 12}, {'m', 110, 110}}, 1, TouchManager::kCurrent, -1},
    {"no flags, no test", {{'p', 12, 12}}, 1, 0, -1},
};

// Zone 1 (value 10) over 10..30 x 10..30, a later zone 1 (value 11) over
// 15..20 x 15..20 inside it, zone 2 (value 20) over 100..150 x 100..130.
TEST(TouchManager, FindsTheZone)
{
    for (const ZoneCase& c : kZoneCases)
    {
        TouchManager touch;
        // Clearing sets the positions to kNone, so a case starts with no touch and only its own
        // actions can hit a zone.
        touch.clearTouchPoints();
        // The arguments are id, value, left, top, width and height. The order of adding matters,
        // as the smaller zone must come second to win over the larger one around it.
        touch.addTouchZone(1, 10, 10, 10, 20, 20);
        touch.addTouchZone(1, 11, 15, 15, 5, 5);
        touch.addTouchZone(xpr::TouchZone{2, 20, 100, 100, 50, 30});
        for (const Action& a : c.actions)
        {
            if (a.kind == 'p')
                touch.touchPress(0, a.x, a.y);
            else if (a.kind == 'm')
                touch.touchMove(0, a.x, a.y);
            else if (a.kind == 'r')
                touch.touchRelease(0, a.x, a.y);
            else
                touch.clearTouchPoints();
        }
        EXPECT_EQ(touch.getTouchZoneValue(c.id, c.flags), c.value) << c.what;
        // isTouchZone must agree with the value lookup in each case. Since -1 means that nothing
        // was found, it cannot serve as a zone's value.
        EXPECT_EQ(touch.isTouchZone(c.id, c.flags), c.value != -1) << c.what;
    }
}

TEST(TouchManager, HoldsAtMost39Zones)
{
    TouchManager touch;
    // The zones share one place and differ by id, so a single press at 0, 0 can test any of them.
    // The fortieth is dropped and the earlier ones stay, which leaves indexes 0 to 38 valid.
    for (int i = 0; i < 40; ++i)
        touch.addTouchZone(i, i, 0, 0, 1, 1);
    EXPECT_EQ(touch.getTouchZoneCount(), TouchManager::kMaxZones);
    ASSERT_NE(touch.getTouchZone(38), nullptr);
    EXPECT_EQ(touch.getTouchZone(38)->id, 38);
    EXPECT_EQ(touch.getTouchZone(39), nullptr);
    EXPECT_EQ(touch.getTouchZone(-1), nullptr);
    touch.clearTouchPoints();
    touch.touchPress(0, 0, 0);
    EXPECT_FALSE(touch.isTouchZone(39, TouchManager::kPress)); // the 40th was never added
    // The press is still held here, but with no zones left there is nothing for it to hit.
    touch.clearTouchZones();
    EXPECT_EQ(touch.getTouchZoneCount(), 0);
    EXPECT_FALSE(touch.isTouchZone(0, TouchManager::kPress));
}

TEST(TouchManager, FollowsPointerZeroOnly)
{
    TouchManager touch;
    touch.clearTouchPoints();
    touch.touchPress(1, 5, 5);
    // The pointer leads to the manager's own record, so the later actions show through it without
    // asking again.
    const xpr::TouchPoint* p = touch.getTouchPoint(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pressX, TouchManager::kNone);
    EXPECT_EQ(touch.getTouchPoint(1), nullptr);

    touch.touchPress(0, 5, 6);
    touch.touchMove(0, 7, 8);
    // The press set current to 5, 6, and the move handed that position on to previous before
    // taking 7, 8. Release stays at -1 until the pointer goes up.
    EXPECT_EQ(std::vector<int>({p->pressX, p->pressY, p->currentX, p->currentY, p->previousX, p->previousY,
                                p->releaseX, p->releaseY}),
              std::vector<int>({5, 6, 7, 8, 5, 6, -1, -1}));
    touch.touchRelease(0, 9, 10);
    // A release keeps only its own position and resets the other six values.
    EXPECT_EQ(std::vector<int>({p->pressX, p->pressY, p->currentX, p->currentY, p->previousX, p->previousY,
                                p->releaseX, p->releaseY}),
              std::vector<int>({-1, -1, -1, -1, -1, -1, 9, 10}));
}

} // namespace
