// The debug screen ("DebugMenu", in the front end and the in-race menus),
// reached once the information screen's tap sequence unlocked it: a bronze
// licence, cash, every track and event opened, the frame-rate display, and a
// forced race result (the race in progress ends at once, won or lost).
#pragma once

#include "Menu/AbstractMenu.h"

class Scene;

class DebugMenu : public AbstractMenu
{
public:
    enum ForcedResult
    {
        FORCED_OFF = 0,
        FORCED_WIN = 1,
        FORCED_LOSE = 2,
    };

    static constexpr int kWinTimeMs = 83456;   // the local player's finish time in a forced win
    static constexpr int kLoseTimeMs = 405321; // everyone else's (the reverse in a forced loss)
    static constexpr int kCashPrize = 25000;
    static constexpr int kCashSound = 19;
    static constexpr int kLicenceSound = 28;
    static constexpr int kLicences = 4;
    static constexpr int kMedalWordTests = 16; // tests a licence's medal word holds
    static constexpr int kBronze = 1;

    // What a click on a forced-result switch does: the new switch and the
    // labels of the win and lose switches ("On" and "Off" are played,
    // "TurnedOff" is gone to without playing).
    struct SwitchStep
    {
        int next;
        const char* win;
        const char* lose;
    };

    explicit DebugMenu(const char* clipName);
    ~DebugMenu() override;

    // The switch off and the screen's switches and selector texts from the
    // Game's debug bytes.
    void GotFocus() override;
    // Clicks only; no event goes to the base.
    void OnEvent(RenderFX::Event& event) override;

    int GetForcedResult() const { return m_nForcedResult; }
    // The row of the switch table for the switch and the clicked switch (win
    // true for "btnOnOffWin"); a switch outside 0..2 counts as off.
    static SwitchStep StepForcedResult(int current, bool win);
    // Every car of the scene (its car count, null cars skipped) finished:
    // with FORCED_WIN the local player's car at kWinTimeMs and every other at
    // kLoseTimeMs, with FORCED_LOSE the reverse; nothing for FORCED_OFF.
    static void ForceResult(Scene& scene, int result);
    // The first licence 0..3 not held gets bronze on each of its tests and
    // the profile is saved; false (nothing changed) without an active profile
    // or when every licence is held.
    static bool AwardNextLicence();
    // Every track available, every career event newly unlocked.
    static void OpenEverything();

private:
    void ShowSwitch(const char* clip, const char* label);

    int m_nForcedResult = FORCED_OFF;
};
