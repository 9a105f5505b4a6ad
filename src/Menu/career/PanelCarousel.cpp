/*
 * Turns pointer events and frame ticks into positions of the "Files" clip and into steps through a
 * list that the caller owns. OnEvent and Tick both ask Bounds which positions the current item
 * allows, pass that range with m_state to StepMenuCarousel and return the step it reports. The
 * caller then applies the step with Stepped, refills its panels through PanelItem and calls
 * Settle, so that the position fits the new current item. Find has to run before clips can be
 * recognised or shown; until then the clip pointers are null and the display calls do nothing.
 */
#include "Menu/career/PanelCarousel.h"

#include "Menu/AbstractMenu.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "game/gxGameState.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Flash measures bounds in twips, 20 to a pixel, while pointer positions here are in pixels.
constexpr float kTwipsPerPixel = 20.f;
} // namespace

PanelCarousel::PanelCarousel()
{
    Reset();
}

void PanelCarousel::Find(MenuFX& movie, gameswf::character* files, const char* panelPrefix)
{
    m_pFiles = files;
    m_pDrag = files ? movie.Find("btnDrag", files) : nullptr;
    for (int n = 1; n <= kPanels; ++n)
    {
        // Null is stored for a clip that is not there, so a repeated Find never leaves a pointer
        // from the previous movie behind.
        gameswf::character* panel = nullptr;
        if (files)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "%s%d", panelPrefix ? panelPrefix : "", n);
            panel = movie.Find(name, files);
        }
        m_pPanels[n - 1] = panel;
        m_pChange[n - 1] = panel ? movie.Find("btnChange", panel) : nullptr;
    }
}

void PanelCarousel::Reset()
{
    ResetMenuCarousel(kEventCarousel, m_state);
}

void PanelCarousel::ShowPosition(MenuFX* movie) const
{
    if (movie && m_pFiles.get_ptr())
        movie->GotoFrame(m_pFiles.get_ptr(), m_state.position, false);
}

void PanelCarousel::SetVisible(bool visible) const
{
    if (gameswf::character* files = m_pFiles.get_ptr())
        files->set_visible(visible);
}

bool PanelCarousel::FilesAtRest() const
{
    // A missing clip, or one that is not a sprite, counts as not at rest; a press on "btnStart"
    // then sets skipClick in HandleEvent.
    gameswf::character* files = m_pFiles.get_ptr();
    gameswf::sprite_instance* sprite = files ? files->to_sprite() : nullptr;
    return sprite && sprite->get_current_frame() == kEventCarousel.rest;
}

gameswf::character* PanelCarousel::Panel(int n) const
{
    return n >= 1 && n <= kPanels ? m_pPanels[n - 1].get_ptr() : nullptr;
}

bool PanelCarousel::IsCarouselClip(const gameswf::character* clip) const
{
    // Needed before the comparisons: a missing button is held as a null pointer, so a null clip
    // would otherwise match it.
    if (!clip)
        return false;
    if (clip == m_pDrag.get_ptr())
        return true;
    for (const auto& change : m_pChange)
        if (clip == change.get_ptr())
            return true;
    return false;
}

void PanelCarousel::Bounds(int current, int count, int& low, int& high)
{
    const MenuCarouselParams& p = kEventCarousel;
    low = p.first;
    high = p.last;
    // Tested first because a single item is both first and last: with count 1 and current 0 the
    // next test would also hold and leave the upper side open.
    if (count <= 1)
        low = high = p.rest; // nothing to bring in on either side
    else if (current >= count - 1)
        low = p.rest; // the last: only the previous one can come in
    else if (current <= 0)
        high = p.rest;
}

void PanelCarousel::Constrain(int& position, int current, int count)
{
    int low = 0;
    int high = 0;
    Bounds(current, count, low, high);
    position = std::clamp(position, low, high);
}

int PanelCarousel::PanelItem(int current, int panel, int count, bool& shown)
{
    const int item = current + panel - kCentrePanel;
    // Keeps the modulo below from dividing by zero.
    if (count <= 0)
    {
        shown = false;
        return 0;
    }
    shown = item >= 0 && item < count;
    // The remainder of a negative number is negative in C++, hence the second modulo. With current
    // 0, panel 1 and count 5 the item is -2; -2 % 5 is -2, plus 5 is 3, so the result is item 3
    // with shown false. Even a hidden panel thus gets a valid index.
    return ((item % count) + count) % count;
}

int PanelCarousel::OnEvent(const RenderFX::Event& event, int x, int current, int count, bool& skipClick)
{
    MenuCarouselInput in;
    in.x = x;
    Bounds(current, count, in.low, in.high);
    switch (event.type)
    {
    case RenderFX::PRESS:
    {
        in.kind = MenuCarouselInput::kPress;
        StepMenuCarousel(kEventCarousel, m_state, in);
        skipClick = false;
        Game* game = g_pMainGameClass;
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->play(kPressSound, false);
        return 0;
    }
    case RenderFX::DRAG:
    {
        in.kind = MenuCarouselInput::kDrag;
        gameswf::rect bounds;
        AbstractMenu::GetBounds(event.character, &bounds);
        // The width is that of the clip that got the event, so it differs between "btnDrag" and a
        // panel's "btnChange".
        in.width = (bounds.m_x_max - bounds.m_x_min) / kTwipsPerPixel;
        // Before the step: a drag that re-bases at an end starts again at 0.
        skipClick = std::abs(x - m_state.pressX) > kMenuCarouselTapPixels;
        return StepMenuCarousel(kEventCarousel, m_state, in);
    }
    // Losing focus ends a drag just as a release does. skipClick is left as the last drag move set
    // it, so it is still there for the click that follows.
    case RenderFX::RELEASE:
    case RenderFX::FOCUS_OUT:
        in.kind = MenuCarouselInput::kRelease;
        return StepMenuCarousel(kEventCarousel, m_state, in);
    default:
        return 0;
    }
}

int PanelCarousel::Tick(int dt, int current, int count)
{
    MenuCarouselInput tick;
    tick.kind = MenuCarouselInput::kTick;
    tick.dt = std::max(dt, 0);
    Bounds(current, count, tick.low, tick.high);
    const int moved = StepMenuCarousel(kEventCarousel, m_state, tick);
    return moved;
}

// Call it after the current item has changed, not before. If a step has just made the first item
// current, a position of 45 is above its range 0..29 and becomes 29.
void PanelCarousel::Settle(MenuFX* movie, int current, int count)
{
    Constrain(m_state.position, current, count);
    ShowPosition(movie);
}

PanelCarousel::Outcome PanelCarousel::HandleEvent(const RenderFX::Event& event, int current, int count,
                                                  bool& skipClick)
{
    Outcome out;
    Game* game = g_pMainGameClass;
    gxGameState* state = game ? game->CurrentState() : nullptr;
    const MouseItem* mouse = state ? state->GetControllerMouse(event.controller) : nullptr;
    const bool release = event.type == RenderFX::RELEASE || event.type == RenderFX::FOCUS_OUT;
    if (!mouse && !release)
    {
        out.ignored = true;
        return out;
    }
    // Without a pointer only a release gets here, and 0 stands in for x.
    if (IsCarouselClip(event.character))
        out.moved = OnEvent(event, mouse ? mouse->x : 0, current, count, skipClick);
    else if (event.name && std::strcmp(event.name, "btnStart") == 0)
    {
        if (event.type == RenderFX::PRESS)
            skipClick = !FilesAtRest();
        else if (event.type == RenderFX::RELEASE)
            out.start = true;
    }
    return out;
}

// The sign of step runs against the list, and only the sign counts: -2 still moves one item on.
// With count 3 and current 2, a step of -1 leaves 2.
int PanelCarousel::Stepped(int current, int step, int count)
{
    if (step < 0 && current < count - 1)
        return current + 1;
    if (step > 0 && current > 0)
        return current - 1;
    return current;
}
