// The drag speed and the decelerating fling of the pages that scroll
// vertically (the catalogue's table, the information page's description):
// after a fast drag the page goes on moving by the direction times
// speed / 4 + speed / 4 x (start - now) / duration each update, slowing to 0
// at the end of the fling.
#pragma once

#include <cstdint>

namespace xpr
{

struct PageFling
{
    static constexpr int kMaxSpeed = 100;
    static constexpr int kFlingSpeed = 3; // a release at this speed or more flings

    // The speed becomes min(|dy|, 100) and the direction its sign.
    void Track(int dy);
    // Speed 0, direction +1, no fling.
    void Reset();
    // At a release: a fling of ms from now when the speed is at least 3.
    void Release(uint32_t ms, uint32_t now);
    // The move of this update while the fling runs (0 otherwise); at its end
    // the fling stops.
    int Step(uint32_t now);
    bool Running() const { return duration > 0; }

    uint32_t duration = 0; // ms, 0 none
    uint32_t start = 0;    // ms
    int speed = 0;         // 0 .. 100
    int direction = 1;     // +1 or -1
};

} // namespace xpr
