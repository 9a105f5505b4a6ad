// The promotion module's controller: one object on the heap (made by
// XPR_init through Create, destroyed by XPR_release) that everything of the
// module hangs below, with the small state machine that runs over frames:
// allocation (-1), loading (2), reload (3), the configuration download (4,
// 5), browsing (6, 7), unloading (9) and finished (-2). Pages, game records
// and links reach it through s_xprInstance. Renderer thread only.
//
// Its members are public: the pages, the widgets and the cover flow read and
// change them directly.
#pragma once

#include <memory>
#include <string>

namespace xpr
{

class TouchManager;

class cXPR
{
public:
    // States (m_state, m_nextState).
    static constexpr int kStateFinished = -2;
    static constexpr int kStateAlloc = -1;
    static constexpr int kStateLoading = 2;
    static constexpr int kStateReload = 3;
    static constexpr int kStatePoke = 4;
    static constexpr int kStateGrabConfig = 5;
    static constexpr int kStateBrowse = 6;
    static constexpr int kStateCoverAnimating = 7;
    static constexpr int kStateUnloading = 9;

    // A new controller for the two folders (kept as given: no trailing slash
    // is added; null reads as ""); the integer has no effect. It becomes
    // s_xprInstance, has a touch manager and is in state -2. Null when an
    // allocation fails (nothing is left behind).
    static cXPR* Create(const char* dataFolder, const char* saveFolder, int unused);
    // Frees the touch manager; s_xprInstance becomes null when it is this one.
    // What the states allocated is freed by the unloading state before.
    ~cXPR();
    cXPR(const cXPR&) = delete;
    cXPR& operator=(const cXPR&) = delete;

    // The next update changes to state (m_nextState); the step counter
    // restarts when the previous request was -2. Records the start time.
    void setState(int state);
    // A game finished downloading: counts it (m_reinitCount).
    void Reinit();

    std::string m_dataDir;      // the data folder as given, without a trailing '/'
    std::string m_saveDir;      // the save folder as given
    bool m_backPressed = false; // set by the back key, read by the pages, cleared by every update
    std::unique_ptr<TouchManager> m_touchManager; // null once the unloading state freed it
    double m_stateStartTime = 0.0;                // s (CFAbsoluteTimeGetCurrent) at the last setState
    int m_nextState = kStateFinished;             // the state the next update enters
    int m_state = kStateFinished;
    int m_step = 0;          // step of the allocation, loading and unloading states
    int m_reinitCount = 0;   // games downloaded since the last reload
    int m_updateRequest = 0; // 0 none, -1 handled; 1 and 4 ask the browse state for a reload
    int m_languageIndex = 0; // 0 EN, 1 FR, 2 DE, 3 SP, 4 IT, 5 JP, 6 KR, 7 BR

private:
    cXPR(const char* dataFolder, const char* saveFolder);
};

// The one live controller: set by its creation, null before and after.
extern cXPR* s_xprInstance;

} // namespace xpr
