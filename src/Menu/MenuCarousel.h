// The carousel of the front-end screens that show an item between its two
// neighbours (tracks, sub-events, licence tests, events): a timeline clip
// whose frame is the carousel position. At the rest position the centre item
// stands in the middle; the position moves towards one end to bring in the
// neighbour shown there. The player drags it (press, drag samples, release)
// and, once released, it steps every kMenuCarouselTickMs towards the end it
// was thrown to or back to rest.
//
// One pure step serves every such screen; a screen gives its constants in a
// MenuCarouselParams, keeps a MenuCarouselState, feeds it its pointer samples
// and frame times, and moves its centre item when the step says so:
//
//     MenuCarouselInput in;
//     in.kind = MenuCarouselInput::kTick;
//     in.dt = game->m_nFrameTime;
//     Bounds(in.low, in.high); // what the centre item's neighbours allow
//     if (int moved = StepMenuCarousel(kTrackCarousel, m_carousel, in))
//         UpdateTrackIndex(moved);
//     GotoFrame(carouselClip, m_carousel.position);
//
// Words used below. The "upper" neighbour is the item shown at params.last,
// the "lower" one the item shown at params.first: on the track screen the
// next and the previous track, on the screens of the events (sign inverted)
// the previous and the next event. Position x with a centre item shows the
// same picture as position x - rest with its upper neighbour in the centre,
// and x + rest with its lower one, so re-centring never makes it jump.
#pragma once

constexpr int kMenuCarouselTickMs = 33;    // the released carousel moves one position per tick
constexpr int kMenuCarouselTapPixels = 2;  // a release this close to the press is a tap

struct MenuCarouselParams
{
    int first = 0;      // position that shows the lower neighbour in the middle
    int last = 100;     // position that shows the upper neighbour in the middle
    int rest = 50;      // position of the centre item in the middle; also the shift of a re-centre
    int dragSpan = 50;  // positions moved by a drag over the whole width of the drag clip
    bool inverted = false; // false: the pointer moving left raises the position; true: moving right does
    // Re-centre thresholds of a drag sample from position p to q: p <= belowRest
    // and q >= aboveRest brings in the upper neighbour (q - rest); p >= aboveRest
    // and q <= belowRest the lower one (q + rest).
    int belowRest = 49;
    int aboveRest = 51;
};

// The track screen: frames 0..100, rest 50; a drag over the drag clip's width moves by 50.
constexpr MenuCarouselParams kTrackCarousel{0, 100, 50, 50, false, 49, 51};
// The sub-events, licence and events screens: frames 0..59, rest 29; a drag over the
// clip's width moves by 30, a drag to the right raises the position.
constexpr MenuCarouselParams kEventCarousel{0, 59, 29, 30, true, 28, 30};

struct MenuCarouselState
{
    int pressX = 0;    // pointer x at the press (pixels)
    int lastX = 0;     // at the last sample
    int prevX = 0;     // at the sample before the last
    int position = 50; // current position (the carousel clip's frame)
    int pressPosition = 50;
    int target = 50;   // where a tap lets it go on to: first, rest or last
    int drag = 0;      // pixels from the press along the sign (see MenuCarouselParams::inverted)
    int direction = 0; // -1, 0 or +1 position per tick once released
    int timer = 0;     // ms collected towards the next tick
};

struct MenuCarouselInput
{
    enum Kind
    {
        kPress,   // the pointer went down on the drag clip at x
        kDrag,    // it moved to x
        kRelease, // it went up (or the drag clip lost it): where to go from the last samples
        kTick,    // dt ms passed
    };
    Kind kind = kTick;
    int x = 0;         // kPress, kDrag: pointer x, pixels
    float width = 0.f; // kDrag: the drag clip's width, pixels; 0 or less (or not finite) moves nothing
    int dt = 0;        // kTick: ms, 0 or more
    // The positions the current centre item allows, within first..last: the
    // whole range, or first..rest without an upper neighbour, rest..last
    // without a lower one, rest alone with neither.
    int low = 0;
    int high = 100;
};

// The state at rest: position, position at press and target at rest; direction,
// drag and timer 0; the pointer samples at 0.
void ResetMenuCarousel(const MenuCarouselParams& params, MenuCarouselState& state);

// One input. Returns which neighbour the screen must now make the centre item:
// +1 the upper one, -1 the lower one, 0 none (at most one per call).
//
// kPress: the samples start at x, the drag at 0 from the current position, the
//   direction 0 (a moving carousel stops under the finger).
// kDrag: the drag follows the pointer from the press; the position becomes the
//   position at press + trunc(drag / width x dragSpan), brought into low..high;
//   then, by the old position p and the new one q: crossing rest upwards (see
//   belowRest, aboveRest) brings in the upper neighbour at q - rest, downwards
//   the lower one at q + rest; a sample from first (not crossing) brings in the
//   lower neighbour at q + rest, one from last the upper one at q - rest, and
//   these two re-base the press at x (the drag goes on from there); p at rest
//   re-centres nothing.
// kRelease: a last sample towards the raising side (or, with no last movement,
//   a pointer ended more than kMenuCarouselTapPixels that way from the press)
//   sets direction +1 and the target rest (position at or below rest) or last;
//   the other side direction -1 and the target rest (position at or above
//   rest) or first; a tap goes on towards the target (the sign of target -
//   position, 0 when there).
// kTick: for every whole kMenuCarouselTickMs collected, the position moves by
//   the direction into low..high; reaching first or last brings in the
//   neighbour of the direction and, moving, comes to rest; reaching rest while
//   moving comes to rest too. The position ends within low..high.
int StepMenuCarousel(const MenuCarouselParams& params, MenuCarouselState& state, const MenuCarouselInput& input);
