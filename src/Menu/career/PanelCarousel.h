// The five-panel carousel of the sub-events and licence-test screens: the
// timeline clip "Files" (frames 0..59, the centre item in the middle at 29),
// its drag clip "btnDrag" and the panels "EventFile_1".."EventFile_5" with
// their "btnChange" buttons (the aftermarket's categories use "MarketFile_1"..
// "MarketFile_5"). Panel n shows item current + n - 3 of the list,
// wrapped into it; a panel whose item had to be wrapped is hidden, so with
// few items only the real neighbours show. The pointer drives it through the
// shared menu carousel step (kEventCarousel: a drag to the right brings in the
// previous item).
#pragma once

#include "Menu/MenuCarousel.h"
#include "Menu/RenderFX.h"
#include "gameswf/smart_ptr.h"

class MenuFX;

namespace gameswf
{
class character;
} // namespace gameswf

class PanelCarousel
{
public:
    static constexpr int kPanels = 5;      // "EventFile_1".."EventFile_5", left to right
    static constexpr int kCentrePanel = 3; // the panel of the current item
    static constexpr int kPressSound = 24;

    PanelCarousel();

    // Finds "btnDrag" and the panels (panelPrefix + 1..5) with their
    // "btnChange" in files (which may be null: then there is no carousel clip
    // at all).
    void Find(MenuFX& movie, gameswf::character* files, const char* panelPrefix = "EventFile_");
    // At rest: position, position at press and target 29; direction, press
    // x, drag distance and timer 0.
    void Reset();
    // "Files" goes to the current position.
    void ShowPosition(MenuFX* movie) const;
    // Shows or hides "Files".
    void SetVisible(bool visible) const;
    // Whether "Files" is at rest (frame 29); false without "Files".
    bool FilesAtRest() const;

    // The drag clip or one of the panels' buttons.
    bool IsCarouselClip(const gameswf::character* clip) const;
    // A press, drag move, release or focus out on a carousel clip, with the
    // pointer at x (pixels; a release uses the last samples). skipClick
    // becomes whether the drag went more than 2 pixels from the press; a
    // press plays the press sound. Returns the item to bring in: -1 the next,
    // +1 the previous, 0 none.
    int OnEvent(const RenderFX::Event& event, int x, int current, int count, bool& skipClick);
    // One tick of dt ms; the same return value.
    int Tick(int dt, int current, int count);
    // After a tick and its change of the current item: the position brought
    // into what the current item allows, and shown on "Files".
    void Settle(MenuFX* movie, int current, int count);

    // What a screen event asks of the screen.
    struct Outcome
    {
        bool ignored = false; // a press or drag without a pointer: nothing at all happens
        int moved = 0;        // the item to bring in (as OnEvent)
        bool start = false;   // a release on "btnStart" that the screen let through
    };
    // A screen event: on a carousel clip as OnEvent; a press on "btnStart"
    // swallows the next click or release (skipClick) while "Files" is away
    // from rest. Releases carry no pointer (the touch has left the table
    // when they are dispatched) and are handled from the last samples.
    Outcome HandleEvent(const RenderFX::Event& event, int current, int count, bool& skipClick);
    // The current item after a step: negative the next one (when there is
    // one), positive the previous one (when above 0), 0 none.
    static int Stepped(int current, int step, int count);

    // The positions the current item allows in a list of count: 29 alone
    // with one item (or none), 29..59 on the last, 0..29 on the first, else 0..59.
    static void Bounds(int current, int count, int& low, int& high);
    static void Constrain(int& position, int current, int count);
    // The item of panel n (1..5) around current; shown is false when it had
    // to be wrapped into 0..count - 1 (and for an empty list).
    static int PanelItem(int current, int panel, int count, bool& shown);

    gameswf::character* Files() const { return m_pFiles.get_ptr(); }
    gameswf::character* Panel(int n) const; // n = 1..5, null otherwise or when missing
    MenuCarouselState& State() { return m_state; }
    const MenuCarouselState& State() const { return m_state; }

private:
    gameswf::weak_ptr<gameswf::character> m_pFiles;
    gameswf::weak_ptr<gameswf::character> m_pDrag;
    gameswf::weak_ptr<gameswf::character> m_pPanels[kPanels];
    gameswf::weak_ptr<gameswf::character> m_pChange[kPanels];
    MenuCarouselState m_state;
};
