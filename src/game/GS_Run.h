// The state of a running race: each frame it drives the scene and the HUD
// movie (or, during a replay, the recorder's playback and the in-race menus
// movie), draws the scene and the 2D overlays, feeds touches to the HUD, and
// carries out the race's delayed actions: the pause menus, the race end with
// its statistics, career results and end menu, and leaving the race.
// The race loader changes to it; the in-race menu states are pushed on top.
#pragma once

#include "game/gxGameState.h"

#include <cstdint>

class GS_Run : public gxGameState
{
public:
    // Delayed actions.
    static constexpr int kActionPauseMenu = 0;
    static constexpr int kActionOwnNetworkPause = 1;   // this player paused a multiplayer race
    static constexpr int kActionOtherNetworkPause = 2; // another player paused it
    static constexpr int kActionRaceEnd = 3;
    static constexpr int kActionNextCamera = 4;
    static constexpr int kActionQuit = 5;
    // Virtual key that ends the race at once; only a debug build honours it.
    static constexpr uint32_t kFinishKey = 0x40000;
    // Result values of a race end: 0 no result .. 12 first place or gold.
    static constexpr int kNoResult = 0;
    static constexpr int kBestResult = 12;

    // flag: kept, nothing reads it. Sets the Game's race-running byte.
    explicit GS_Run(bool flag);

    bool isKindOf(int kind) const override { return kind == STATE_KIND_RACE; }
    // Opens the HUD screen, places the start camera and resumes. Returns 0.
    int Create() override;
    void Update(int dt) override;
    void Render() override;
    void Resume() override;
    void ForceTerminate() override {}
    void SwitchOrientation() override;
    void DoAction(int type, int value) override;
    void ProcessOnMouseButtonDown() override;
    void ProcessOnMouseButtonUp() override;
    void ProcessOnMouseDrag() override;
    void OnMouseAction(int id) override { (void)id; }

    // A normal race while the recorder records: the pad, one recorded frame,
    // the scene and the HUD; the finish key in a debug build.
    void UpdateReplayRecord(int dt);
    // A replay: the recorder's playback step; at the end of the recording the
    // replay pauses once.
    void UpdateReplayPlayback(int dt);
    // The 2D overlays: the HUD movie (and the in-race menus during a replay),
    // the scene's labels.
    void RenderInput();
    // The game pad's key step (pending presses and releases) right before the
    // race update.
    void UpdateInput();
    // Achievement 1 every race; in an online race also 3, and 10 in first
    // place; then the pop-up.
    void AwardRaceEndAchievements();
    void InitInput() {}
    void ActivateInput() {}

    // The result value of a race end, 0..12: knockout, road rage and plain
    // races 13 - rank; a drag race 12 for a first place that is a success,
    // else 0; time attack 0; a licence test medal + 9 for a medal of 1..3.
    // A rank outside 1..12 gives no result; the value is clamped to 0..12.
    static int RaceResultValue(int gameMode, int playerRank, bool success, int medal);
    // "RaceMode" of the in-race menus at a pause.
    static const char* PauseRaceMode(int gameMode, bool eventActive);

    bool WasStarted() const { return m_bStarted != 0; }
    int GetFrameCount() const { return m_nFrameCount; }

private:
    // The HUD (and during a replay the in-race menus) get one pointer sample.
    void SendCursor(float x, float y, bool pressed);
    // Releases the touches and clears the touch bookkeeping before a menu opens.
    void ReleaseTouches();
    // Race end after the recording (not for a replay): statistics, result,
    // career results and the profile save.
    void CountRaceEnd();
    // Pushes the in-race menus state and writes the pause members.
    void OpenPauseMenu();
    void OpenNetworkPauseMenu(bool ownPause);
    void OpenEndMenu();
    void QuitRace();
    // The multiplayer pause check of every update: true when it ended the update.
    bool CheckNetworkPause();

    uint8_t m_bConstructionFlag = 0;
    uint8_t m_flags[2] = {1, 0};   // set at construction, never read
    uint8_t m_bStarted = 0;        // 1 from Create
    uint8_t m_bSceneByte = 0;      // 1 from Create; copied into the scene every update
    uint32_t m_nStartTime[2] = {}; // ms clock at Create
    int m_nCounter = 0;
    uint8_t m_bByte = 0;
    int m_nOrientation = 1; // Game::m_nOrientation at Create, Resume and SwitchOrientation
    int m_nFrameCount = 0;  // frames since Create
};
