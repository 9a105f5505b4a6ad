// The in-race menus state: runs the in-race menus movie (finish bar, pause
// and end screens, sound page) over the running or frozen race, and carries
// out the delayed actions those screens queue. Pushed by the race state over
// itself; popped by the resume and replay actions; the restart, leave and
// next-race actions replace the whole stack through the Game.
#pragma once

#include "Menu/FlashGameState.h"

#include <cstdint>

class Game;
class NetworkManager;

class GS_InGameMenuFlash : public FlashGameState
{
public:
    static constexpr int kQuitCountdownMs = 20000;  // the multiplayer end menu offers leaving after this
    static constexpr int kQuitAfterFinishMs = 5000; // ... or this long after the last car finished

    // Delayed actions (queued by the movie's FSCommands).
    static constexpr int kActionRestart = 0;
    static constexpr int kActionResume = 1;
    static constexpr int kActionResumeMultiplayer = 2;
    static constexpr int kActionLeave = 3;
    static constexpr int kActionLeavePause = 4;
    static constexpr int kActionReplay = 5;
    static constexpr int kActionNextRace = 6;

    // In-race messages this state sends (type byte first).
    static constexpr unsigned char kMsgControls = 15; // local index, the 44-byte control record
    static constexpr unsigned char kMsgPaused = 21;   // local index
    static constexpr unsigned char kMsgResumed = 22;  // local index
    static constexpr unsigned char kMsgQuit = 26;     // nothing more

    // The look-back request the race camera gets when the menu is made:
    // a turned look-back is cancelled.
    static constexpr int kCameraLookBackCancel = 2;

    // keepRunning: the music keeps playing and the race keeps being simulated
    // under the menu (the end menu); musicPage: open on the sound page.
    explicit GS_InGameMenuFlash(bool keepRunning, bool musicPage = false);

    bool isKindOf(int kind) const override { return kind == STATE_KIND_INGAME_MENU; }
    int Create() override;
    void Release() override; // clears g_bInMenu
    // The frame's orientation and recorder steps, the movie, the race under
    // the menu (or the replay it plays), the multiplayer quit button.
    void Update(int dt) override;
    // The race when this state is on top, then the movie over it.
    void Render() override;
    // Actions 0..6 (see the constants); other types are ignored. An action
    // that pops this state or replaces the stack does so last: nothing of the
    // state is touched afterwards.
    void DoAction(int type, int value) override;
    void ProcessOnMouseButtonDown() override;
    void ProcessOnMouseDrag() override;
    void ProcessOnMouseButtonUp() override;

    bool IsMusicPage() const { return m_bMusicPage; }
    int GetQuitCountdown() const { return m_nQuitCountdown; }
    bool IsQuitShown() const { return m_bQuitShown; }

    // Ends the race recording and adds the player car's driven distance to
    // the profile's statistics, once per race (the scene remembers it).
    static void EndRaceRecording(Game& game);
    // True from Create to Release: the race draws no lens flare and no weather.
    static bool g_bInMenu;

    uint8_t m_bKeepRunning; // read by the frame's resume path and music permission

private:
    // Brings the movie's screen stack to "LowBarMenu": pops down to one
    // screen, then switches once (a movie without that screen keeps its
    // last screen).
    void ShowFinishBar();
    void UpdateQuitButton(int dt);
    // These use only the Game: the actions that call them remove this state.
    // Stops the background music and ends a replay under way.
    static void StopRaceSounds(Game& game);
    // Message 15: the local player's control record, after a resume.
    static void SendControls(Game& game, NetworkManager& net);
    // The next test of the active licence or the next race of the active
    // career event, reloaded; the leave action when the licence or event is
    // won or nothing comes next.
    static void NextRace(Game& game);
    // The race loader for the race now set up, on an emptied stack.
    static void ReloadRace(Game& game);

    bool m_bMusicPage;
    int m_nQuitCountdown = kQuitCountdownMs; // ms, multiplayer only
    bool m_bQuitShown = false;               // the countdown ran out and "EndMenu.btnQuit" shows
};
