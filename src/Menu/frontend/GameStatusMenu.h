// The statistics screen ("GameStatusMenu"): four pages of the active profile's
// counters (career, cars, licences, other modes), browsed with the arrow
// buttons, wrapping. Every page fills the same 21 text clips in order; it only
// reads the statistics.
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

class GameStats;

class GameStatusMenu : public AbstractMenu
{
public:
    static constexpr int kPages = 4;        // 0 career, 1 cars, 2 licences, 3 other modes
    static constexpr int kClips = 21;       // 0 the page title, 1..20 below "InfoBox"
    static constexpr int kFilledClips = 13; // clips 13..20 stay empty on every page
    static constexpr int kNoFirstCarText = 68665;

    explicit GameStatusMenu(const char* clipName);
    ~GameStatusMenu() override;

    // The base's Create, then the 21 text clips (each missing one logs the
    // failed-check line and stays null).
    void Create() override;
    // Page 0, the base's GotFocus, the texts.
    void GotFocus() override;
    // The base's handling, then the arrows' releases: "btnLeftArrow" the page
    // before (0 wraps to 3), "btnRightArrow" the next (3 wraps to 0).
    void OnEvent(RenderFX::Event& event) override;

    // Writes every clip of the page, 20 down to 0.
    void UpdateInfo();
    int GetPage() const { return m_nPage; }
    // Clip n of page `page` for these statistics, UTF-16 into out (capacity
    // characters with the terminator); empty outside the table.
    static void CellText(const GameStats& stats, int page, int n, unsigned short* out, int capacity);

private:
    gameswf::weak_ptr<gameswf::character> m_clips[kClips]; // null when missing
    int m_nPage = 0;
};
