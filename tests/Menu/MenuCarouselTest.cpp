// The menu carousel's step, with the track screen's constants and with those
// of the screens of the events (sign inverted).
#include "Menu/MenuCarousel.h"

#include <gtest/gtest.h>

namespace
{

// What the strip shows, as a scroll offset: the steps the centre item made
// towards the upper neighbour times rest, plus the position. The picture does
// not jump when a re-centre keeps this where the drag put it.
int Scroll(const MenuCarouselParams& p, int upperSteps, int position)
{
    return upperSteps * p.rest + position;
}

MenuCarouselInput Drag(int x, float width, int low, int high)
{
    MenuCarouselInput in;
    in.kind = MenuCarouselInput::kDrag;
    in.x = x;
    in.width = width;
    in.low = low;
    in.high = high;
    return in;
}

MenuCarouselInput Tick(int dt, int low = 0, int high = 100)
{
    MenuCarouselInput in;
    in.kind = MenuCarouselInput::kTick;
    in.dt = dt;
    in.low = low;
    in.high = high;
    return in;
}

MenuCarouselInput Input(MenuCarouselInput::Kind kind, int x = 0)
{
    MenuCarouselInput in;
    in.kind = kind;
    in.x = x;
    return in;
}

struct DragCase
{
    const char* what;
    const MenuCarouselParams* params;
    int position;      // before the sample (also the position at press)
    int dx;            // pointer x of the sample minus the press x
    float width;       // of the drag clip
    int low, high;     // what the centre's neighbours allow
    int recentred;     // +1 upper neighbour, -1 lower, 0 none
    int after;         // position after the sample
    bool rebased;      // the press moved to the sample
};

TEST(MenuCarousel, DragSamplesRecentreWithoutJumps)
{
    const MenuCarouselParams* track = &kTrackCarousel;
    const MenuCarouselParams* events = &kEventCarousel;
    const DragCase cases[] = {
        {"60 to 40: the previous track at 90", track, 60, +20, 50.f, 0, 100, -1, 90, false},
        {"40 to 60: the next track at 10", track, 40, -20, 50.f, 0, 100, +1, 10, false},
        {"within one side", track, 60, -10, 50.f, 0, 100, 0, 70, false},
        {"from rest nothing re-centres", track, 50, -30, 50.f, 0, 100, 0, 80, false},
        {"at the first end, on into the previous track", track, 0, +10, 50.f, 0, 100, -1, 50, true},
        {"at the last end, on into the next track", track, 100, -10, 50.f, 0, 100, +1, 50, true},
        {"no previous track: held at 50", track, 60, +40, 50.f, 50, 100, 0, 50, false},
        {"no next track: held at 50", track, 40, -40, 50.f, 0, 50, 0, 50, false},
        {"a drag clip without width moves nothing", track, 60, +40, 0.f, 0, 100, 0, 60, false},
        {"a huge drag stays in range", track, 50, -1000000, 0.001f, 0, 100, 0, 100, false},
        {"events: 35 to 20, the next one at 49", events, 35, -15, 30.f, 0, 59, -1, 49, false},
        {"events: 20 to 35, the previous one at 6", events, 20, +15, 30.f, 0, 59, +1, 6, false},
        {"events: 29 is rest", events, 29, -10, 30.f, 0, 59, 0, 19, false},
        {"events: the last one holds at 29", events, 35, -15, 30.f, 29, 59, 0, 29, false},
    };
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MenuCarouselParams& p = *c.params;
        MenuCarouselState s;
        ResetMenuCarousel(p, s);
        s.position = c.position;
        StepMenuCarousel(p, s, Input(MenuCarouselInput::kPress, 200));
        EXPECT_EQ(s.pressPosition, c.position);
        const int moved = StepMenuCarousel(p, s, Drag(200 + c.dx, c.width, c.low, c.high));
        EXPECT_EQ(moved, c.recentred);
        EXPECT_EQ(s.position, c.after);
        EXPECT_EQ(s.lastX, 200 + c.dx);
        EXPECT_EQ(s.pressX, c.rebased ? 200 + c.dx : 200);
        EXPECT_EQ(s.pressPosition, c.rebased ? c.after : c.position);
        // The picture follows the finger: the scroll moved by what the drag
        // moved (the position within its bounds), re-centred or not.
        const double unclamped =
            c.width > 0.f ? c.position + static_cast<int>((p.inverted ? c.dx : -c.dx) / c.width * p.dragSpan)
                          : c.position;
        if (unclamped >= c.low && unclamped <= c.high)
        {
            EXPECT_EQ(Scroll(p, moved, s.position), Scroll(p, 0, static_cast<int>(unclamped)));
        }
    }
}

TEST(MenuCarousel, ADragGoesOnFromARebasedPress)
{
    // Past the last end the press is re-based: the next sample moves from there.
    MenuCarouselState s;
    ResetMenuCarousel(kTrackCarousel, s);
    s.position = 100;
    StepMenuCarousel(kTrackCarousel, s, Input(MenuCarouselInput::kPress, 300));
    EXPECT_EQ(StepMenuCarousel(kTrackCarousel, s, Drag(290, 50.f, 0, 100)), +1);
    EXPECT_EQ(s.position, 50); // held at 100, shown as 50 with the next track
    EXPECT_EQ(StepMenuCarousel(kTrackCarousel, s, Drag(280, 50.f, 0, 100)), 0);
    EXPECT_EQ(s.position, 60);
}

struct ReleaseCase
{
    const char* what;
    const MenuCarouselParams* params;
    int pressX, prevX, lastX;
    int position, target;
    int direction, newTarget;
};

TEST(MenuCarousel, ReleaseDirections)
{
    const MenuCarouselParams* track = &kTrackCarousel;
    const MenuCarouselParams* events = &kEventCarousel;
    const ReleaseCase cases[] = {
        {"moved left, past rest: on to the next", track, 200, 110, 100, 60, 50, +1, 100},
        {"moved left, before rest: back to rest", track, 200, 110, 100, 40, 50, +1, 50},
        {"moved right, past rest: back to rest", track, 100, 190, 200, 60, 50, -1, 50},
        {"moved right, before rest: on to the previous", track, 100, 190, 200, 40, 50, -1, 0},
        {"moved right at rest: rest", track, 100, 190, 200, 50, 50, -1, 50},
        {"still, ended 3 pixels left", track, 103, 100, 100, 52, 50, +1, 100},
        {"still, ended 3 pixels right", track, 97, 100, 100, 48, 50, -1, 0},
        {"the last movement decides over the press", track, 120, 90, 100, 60, 50, -1, 50},
        {"a tap at rest stays", track, 100, 100, 100, 50, 50, 0, 50},
        {"a tap within 2 pixels goes on to the target", track, 102, 100, 100, 70, 100, +1, 100},
        {"a tap goes back to the target", track, 98, 100, 100, 70, 50, -1, 50},
        {"events: moved left lowers, past rest", events, 200, 110, 100, 20, 29, -1, 0},
        {"events: moved left lowers, to rest", events, 200, 110, 100, 40, 29, -1, 29},
        {"events: moved right raises, past rest", events, 100, 190, 200, 40, 29, +1, 59},
        {"events: moved right raises, to rest", events, 100, 190, 200, 20, 29, +1, 29},
    };
    for (const ReleaseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        MenuCarouselState s;
        ResetMenuCarousel(*c.params, s);
        s.pressX = c.pressX;
        s.prevX = c.prevX;
        s.lastX = c.lastX;
        s.position = c.position;
        s.target = c.target;
        EXPECT_EQ(StepMenuCarousel(*c.params, s, Input(MenuCarouselInput::kRelease)), 0);
        EXPECT_EQ(s.direction, c.direction);
        EXPECT_EQ(s.target, c.newTarget);
        EXPECT_EQ(s.position, c.position);
    }
}

TEST(MenuCarousel, TicksStepToRestEvery33Ms)
{
    MenuCarouselState s;
    ResetMenuCarousel(kTrackCarousel, s);
    s.position = 53;
    s.direction = -1;
    s.target = 50;
    EXPECT_EQ(StepMenuCarousel(kTrackCarousel, s, Tick(33)), 0);
    EXPECT_EQ(s.position, 53); // 33 ms is not more than a tick
    EXPECT_EQ(StepMenuCarousel(kTrackCarousel, s, Tick(34)), 0);
    EXPECT_EQ(s.position, 51); // 67 ms: two ticks taken, 1 ms left
    EXPECT_EQ(s.timer, 1);
    EXPECT_EQ(StepMenuCarousel(kTrackCarousel, s, Tick(100)), 0);
    EXPECT_EQ(s.position, 50);
    EXPECT_EQ(s.direction, 0); // at rest: nothing more moves
    EXPECT_EQ(s.timer, 0);
    StepMenuCarousel(kTrackCarousel, s, Tick(1000));
    EXPECT_EQ(s.position, 50);
}

TEST(MenuCarousel, ReachingAnEndBringsInTheNeighbourAtRest)
{
    struct Case
    {
        const MenuCarouselParams* params;
        int position, direction, recentred;
    } cases[] = {
        {&kTrackCarousel, 98, +1, +1},
        {&kTrackCarousel, 2, -1, -1},
        {&kEventCarousel, 1, -1, -1}, // 0 shows the next event
        {&kEventCarousel, 57, +1, +1},
    };
    for (const Case& c : cases)
    {
        const MenuCarouselParams& p = *c.params;
        MenuCarouselState s;
        ResetMenuCarousel(p, s);
        s.position = c.position;
        s.direction = c.direction;
        int recentred = 0;
        for (int frame = 0; frame < 10; ++frame)
            recentred += StepMenuCarousel(p, s, Tick(40, p.first, p.last));
        EXPECT_EQ(recentred, c.recentred) << c.position;
        EXPECT_EQ(s.position, p.rest);
        EXPECT_EQ(s.target, p.rest);
        EXPECT_EQ(s.direction, 0);
    }
}

TEST(MenuCarousel, ATapAtRestStaysAtRest)
{
    MenuCarouselState s;
    ResetMenuCarousel(kTrackCarousel, s);
    StepMenuCarousel(kTrackCarousel, s, Input(MenuCarouselInput::kPress, 240));
    StepMenuCarousel(kTrackCarousel, s, Input(MenuCarouselInput::kRelease));
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_EQ(StepMenuCarousel(kTrackCarousel, s, Tick(50)), 0);
    EXPECT_EQ(s.position, 50);
    EXPECT_EQ(s.direction, 0);

    // A press stops a moving carousel under the finger.
    s.position = 70;
    s.direction = +1;
    StepMenuCarousel(kTrackCarousel, s, Input(MenuCarouselInput::kPress, 240));
    StepMenuCarousel(kTrackCarousel, s, Tick(100));
    EXPECT_EQ(s.position, 70);
}

} // namespace
