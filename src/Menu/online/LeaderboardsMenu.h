// The leaderboards screen ("LeaderboardsMenu") of the online front end: the
// service's best laps per track, direction and car class (time view) and its
// race wins per class and game type (wins view), as the top ten or the ten
// entries around the player. While shown it also uploads the device's new
// best times and win counters and confirms them, or marks them again when the
// answer is lost, so that a later visit sends them once more.
//
// One request is in flight at a time: Update runs a small machine (m_nStep)
// that waits up to kWaitMs of game time (Game::m_nFrameTime) for each answer.
#pragma once

#include "Menu/frontend/SortableTracksBase.h"
#include "Menu/multiplayer/DisconnectableMenuBase.h"
#include "gameswf/smart_ptr.h"
#include "network/NetworkListener.h"

#include <cstdint>

class LeaderboardsMenu : public DisconnectableMenuBase,
                         public SortableTracksBase,
                         public NetworkFendrelListener
{
public:
    static const char* const FLASHPATH_MODETIME;          // "LeaderboardsMenu.TimeBox"
    static const char* const REL_FLASHPATH_MODETIME_INFO; // "TimeBox.InfoBox"
    static const char* const FLASHPATH_MODEWINS;          // "LeaderboardsMenu.WinBox"
    static const char* const REL_FLASHPATH_MODEWINS_INFO; // "WinBox.InfoBox"
    static const char* const PLAYER_COLOR;                // the player's own row: an orange font around "%s"

    static constexpr int kRows = 10;              // table rows shown
    static constexpr int kTimeColumns = 4;        // rank, name, car, time
    static constexpr int kWinsColumns = 3;        // rank, name, wins
    static constexpr int kReplySize = 2048;       // bytes of m_reply, terminator included
    static constexpr int kWaitMs = 12000;         // longest wait for an answer, ms of game time
    static constexpr int kTopTenRows = 10;        // rows asked for the top ten
    static constexpr int kAroundMeRows = 5;       // rows asked on each side of the player
    static constexpr int kTextWinsOnline = 67799; // wins title, game type 0
    static constexpr int kTextWinsSingle = 67798; // wins title, game type 1
    static constexpr int kTopTenFunction = 112;   // server function of a top-ten answer
    static constexpr int kAroundMeFunction = 113; // server function of an around-the-player answer

    enum eViews
    {
        VIEW_TIME = 0,
        VIEW_WINS = 1,
    };
    enum eListKinds
    {
        LIST_TOP_TEN = 0,
        LIST_AROUND_ME = 1,
    };

    explicit LeaderboardsMenu(const char* clipName);
    // Stops being the manager's server-function listener when it still is.
    ~LeaderboardsMenu() override;

    // The bases' Create, both classes 0, the time cells below "TimeBox.InfoBox",
    // the wins title and the wins cells below "WinBox.InfoBox" (each missing
    // clip logs the failed-check line and stays null).
    void Create() override;
    // Time view, top ten, game type 0, classes 0; the uploads of an earlier
    // visit that were never confirmed are marked again and the uploads start
    // (step 2); the screen becomes the manager's server-function listener (a
    // failed check without a manager) and the view is refreshed.
    void Show() override;
    // The base's Hide; the manager's server-function listener is cleared.
    void Hide() override;
    // The bases' GotFocus (first track, normal direction), the career look off.
    void GotFocus() override;
    // The base's Update, then the request machine: while an answer is awaited
    // the wait counts down in ms of game time (on expiry the uploads are
    // marked again, step 0); otherwise one step runs.
    void Update() override;
    // Classes, views, game type (the arrows of the wins view), list kind; a
    // change refreshes the view and asks for one query.
    void OnEvent(RenderFX::Event& event) override;

    // The track's name, an empty time table, a time query wanted.
    void UpdateTrack() override;
    // The wins title (HTML), an empty wins table, a wins query wanted.
    void UpdateWins();

    // Any lost answer: the uploads are marked again (step 0); for the two
    // queries the disconnection pop-up of error 1 follows.
    void OnFendrelRequestTimeout(int function) override;
    void OnFendrelRequestFailure(int function, int code) override;
    // Ends the wait; a query's answer (112, 113) is kept in m_reply (at most
    // kReplySize - 1 bytes of it) for the next idle step.
    void OnFendrelRequestSuccess(int function, char* text, int value) override;

    // Fills the time / wins table from a "|"-separated answer; value -1 shows
    // an empty table. Never reads past text's terminator.
    void OnServerTopTime(char* text, int value, bool aroundMe);
    void OnServerTopWins(char* text, int value, bool aroundMe);

    int GetStep() const { return m_nStep; }
    int GetWait() const { return m_nWait; }
    int GetView() const { return m_nView; }
    int GetListKind() const { return m_nListKind; }
    int GetWinsGameType() const { return m_nWinsGameType; }
    int GetTimeClass() const { return m_nTimeClass; }
    int GetWinsClass() const { return m_nWinsClass; }
    const char* GetReply() const { return m_reply; }

private:
    // Fills one table: columns cells per row, leading fields of a top-ten
    // answer (a first field starting with "n" is the only one).
    void ShowTable(const char* text, int value, bool aroundMe, bool times);
    void Refresh();

    gameswf::weak_ptr<gameswf::character> m_timeCells[kRows * kTimeColumns]; // row-major, null when missing
    gameswf::weak_ptr<gameswf::character> m_winsCells[kRows * kWinsColumns]; // row-major, null when missing
    gameswf::weak_ptr<gameswf::character> m_pWinsTitle; // "<FLASHPATH_MODEWINS>.GameType.field"
    int m_nWinsGameType = 0;                            // 0 online wins, 1 single-player wins
    int m_nView = VIEW_TIME;                            // eViews
    int m_nStep = 1;                                    // step of the request machine, 0..9
    int m_nListKind = LIST_TOP_TEN;                     // eListKinds
    uint8_t m_bTimeQueryWanted = 0;
    uint8_t m_bWinsQueryWanted = 0;
    uint8_t m_bTimeReplyReady = 0;
    uint8_t m_bWinsReplyReady = 0;
    int m_nWinsClass = 0; // 0..3
    int m_nTimeClass = 0; // 0..3
    int m_nWait = 0;      // ms of game time left to wait for an answer, 0 none awaited
    uint8_t m_bReplyAroundMe = 0;
    int m_nReplyValue = 0; // the value that came with the answer
    char m_reply[kReplySize] = {};
};
