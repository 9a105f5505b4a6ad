#include "Menu/MenuCarousel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kUpper = +1;
constexpr int kLower = -1;

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

int Constrain(int position, const MenuCarouselInput& input)
{
    return std::clamp(position, std::min(input.low, input.high), std::max(input.low, input.high));
}

void Rebase(MenuCarouselState& s, int x, int position)
{
    s.pressX = s.lastX = s.prevX = x;
    s.drag = 0;
    s.pressPosition = position;
    s.direction = 0;
}

void Rest(const MenuCarouselParams& p, MenuCarouselState& s)
{
    s.position = s.target = p.rest;
    s.direction = 0;
    s.timer = 0;
}

int Drag(const MenuCarouselParams& p, MenuCarouselState& s, const MenuCarouselInput& in)
{
    s.prevX = s.lastX;
    s.lastX = in.x;
    s.drag = p.inverted ? in.x - s.pressX : s.pressX - in.x;
    if (!(in.width > 0.f) || !std::isfinite(in.width))
        return 0; // a drag clip without width moves nothing
    const float moved = static_cast<float>(s.drag) / in.width * static_cast<float>(p.dragSpan);
    const float bounded = std::clamp(moved, static_cast<float>(p.first - p.last), static_cast<float>(p.last - p.first));
    const int old = s.position;
    int q = Constrain(s.pressPosition + static_cast<int>(bounded), in);
    int recentred = 0;
    if (old <= p.belowRest && q >= p.aboveRest)
    {
        recentred = kUpper;
        q -= p.rest;
    }
    else if (old == p.first)
    {
        recentred = kLower;
        q += p.rest;
        Rebase(s, in.x, q);
    }
    else if (old >= p.aboveRest && q <= p.belowRest)
    {
        recentred = kLower;
        q += p.rest;
    }
    else if (old == p.last)
    {
        recentred = kUpper;
        q -= p.rest;
        Rebase(s, in.x, q);
    }
    s.position = q;
    return recentred;
}

void Release(const MenuCarouselParams& p, MenuCarouselState& s)
{
    int left = s.prevX - s.lastX; // > 0: the last sample went left
    bool tap = false;
    if (left == 0)
    {
        left = s.pressX - s.lastX;
        tap = std::abs(left) <= kMenuCarouselTapPixels;
    }
    if (tap)
    {
        s.direction = Sign(s.target - s.position);
        return;
    }
    const bool raising = p.inverted ? left < 0 : left > 0;
    if (raising)
    {
        s.direction = +1;
        s.target = s.position <= p.rest ? p.rest : p.last;
    }
    else
    {
        s.direction = -1;
        s.target = s.position >= p.rest ? p.rest : p.first;
    }
}

int Tick(const MenuCarouselParams& p, MenuCarouselState& s, const MenuCarouselInput& in)
{
    int recentred = 0;
    s.timer += std::max(0, in.dt);
    while (s.timer > kMenuCarouselTickMs)
    {
        s.timer -= kMenuCarouselTickMs;
        s.position = Constrain(s.position + s.direction, in);
        if (s.position == p.first || s.position == p.last)
        {
            if (s.direction != 0)
            {
                recentred = s.direction;
                Rest(p, s);
            }
        }
        else if (s.position == p.rest && s.direction != 0)
            Rest(p, s);
    }
    s.position = Constrain(s.position, in);
    return recentred;
}
} // namespace

void ResetMenuCarousel(const MenuCarouselParams& params, MenuCarouselState& state)
{
    state = MenuCarouselState();
    state.position = state.pressPosition = state.target = params.rest;
}

int StepMenuCarousel(const MenuCarouselParams& params, MenuCarouselState& state, const MenuCarouselInput& input)
{
    switch (input.kind)
    {
    case MenuCarouselInput::kPress:
        Rebase(state, input.x, state.position);
        return 0;
    case MenuCarouselInput::kDrag:
        return Drag(params, state, input);
    case MenuCarouselInput::kRelease:
        Release(params, state);
        return 0;
    case MenuCarouselInput::kTick:
        return Tick(params, state, input);
    }
    return 0;
}
