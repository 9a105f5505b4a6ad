// The result screen of the in-race menus movie ("EndMenu"): a result pop-up
// chosen by the game mode (ranking list, statistics, licence medals, drag or
// championship table) whose rows fill in while the other cars finish, a
// ranking list that alternates every 5 s between the first and the last
// places when more than five opponents raced, pop-up pages that turn by
// themselves or under the finger on the drag area, and the next-race button.
// Renderer thread only; every clip that is missing skips its writes.
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>

class CCar;

class InGameEndMenu : public AbstractMenu
{
public:
    static constexpr int kPages = 3;
    // Pop-up frame of pages 0, 1, 2 (F), and the 33 ms ticks a page stays
    // before it turns by itself (I).
    static const int END_MENU_FRAME[kPages];
    static const int END_MENU_IDLE[kPages];
    static constexpr int kTickMs = 33;
    static constexpr int kRankPageMs = 5000; // the ranking list alternates after this
    static constexpr int kRankRows = 12;
    static constexpr int kShownOpponents = 5;         // more opponents than this page the list
    static constexpr int kWideListCars = 6;           // more cars than this use the wide list
    static constexpr int kEliminatedTimeText = 67638; // time column of an eliminated car
    static constexpr int kNextEventText = 67797;
    static constexpr int kRewardsText = 67796;
    static constexpr const char* kDragArea = "btnDragBg";
    static constexpr const char* kNextButton = "btnNextEv";
    static constexpr const char* kQuitButton = "btnQuit";
    static constexpr const char* kDebugButton = "EndMenu.btnDebug";

    // Slide states (m_nSlideState) and directions (m_nSlideDir).
    static constexpr int kIdle = 0;
    static constexpr int kSliding = 1;
    static constexpr int kReleased = 2;
    static constexpr int kForward = 1;
    static constexpr int kBackward = 2;

    explicit InGameEndMenu(const char* clipName);
    ~InGameEndMenu() override;

    using AbstractMenu::Update;
    // Resets the screen: glyph caches, pop-up, pages, ranks, the mode's
    // contents, the next-race button, the rows of the cars already done;
    // then the base's focus.
    void GotFocus() override;
    // Every frame: the rows of the cars that finished meanwhile, the ranking
    // page, the page slide (in 33 ms ticks of Game::m_nFrameTime) and the
    // pop-up's frame.
    void Update() override;
    // Finger paging on the drag area; a press anywhere ends the swallowing
    // of the first click. Nothing reaches the base (no slider, no switch).
    void OnEvent(RenderFX::Event& event) override;

    // The rule of InGame::IsRaceSuccess.
    bool IsRaceSuccess();
    // The pop-up of the finished race (see EndScreenPath), null when the movie
    // lacks it.
    gameswf::character* GetEndScreen();
    // The pop-up's path: "EndMenu.ChampionshipPopup.files" for an active
    // championship event (event kind 1), otherwise by game mode (licence
    // tests and career races with a success and a failure form).
    static const char* EndScreenPath(int gameMode, bool eventActive, bool championship, bool success);

    // One ranking row, row = rank - the list's offset.
    void UpdateRaceEndCarRank(int rank);
    // The ranking page timer restarts, the offset becomes 0, ranks 1..12 are
    // written.
    void UpdateRaceEndCarList();
    void UpdateRaceEndResults() {}
    void UpdateRaceEndStats_Race();
    void UpdateRaceEndStats_TimeAttack();
    void UpdateRaceEndStats_Mission();
    void UpdateRaceEndStats_Drag();
    void UpdateRaceEndStats_Championship();
    void UpdateNextEventButton();
    // For each still open rank with a car: a finished car's row is written
    // and the first open rank moves to it; an eliminated car's row is written
    // and the last open rank comes down to it.
    void UpdateOpenRanks();

    gameswf::character* GetPopup() const { return m_pPopup.get_ptr(); }
    int GetFirstOpenRank() const { return m_nFirstOpenRank; }
    int GetLastOpenRank() const { return m_nLastOpenRank; }
    int GetRankOffset() const { return m_nRankOffset; }
    int GetPage() const { return m_nPage; }
    int GetPages() const { return m_nPages; }
    int GetFrame() const { return m_nFrame; }
    int GetSlideState() const { return m_nSlideState; }
    int GetSlideDir() const { return m_nSlideDir; }
    int GetTicks() const { return m_nTicks; }
    bool IsTouched() const { return m_bTouched; }
    bool IsDragging() const { return m_bDragging; }

private:
    // The car of a rank (1 .. the scene's car count), null when none.
    static CCar* CarOfRank(int rank);
    // F(k) with k held inside the table.
    static int PageFrame(int page);
    // The page at or below a frame: 2, 1 or 0.
    static int PageAtFrame(int frame);
    // The pop-up's child at a path formatted with one number, null when none.
    gameswf::character* PopupField(const char* format, int n);
    // The car's name: the player's escaped and in yellow (HTML), another's
    // plain.
    void SetCarName(gameswf::character* field, const CCar& car);
    void SetPlain(gameswf::character* field, const char* text);
    // The statistics page of the race popups; lapField names the best lap.
    void UpdateLapStats(const char* lapField);
    void UpdateRankPage();
    void UpdateSlide();
    void Arrive(int frame);
    // The pages a finger moved the pop-up by: truncate(dx / width x F(last)).
    int DragFrames(float x) const;

    int m_nFirstOpenRank = 1;                         // lowest rank whose row may still change
    int m_nLastOpenRank = 0;                          // highest such rank
    gameswf::smart_ptr<gameswf::character> m_pPopup;  // the result pop-up, null when missing
    gameswf::smart_ptr<gameswf::character> m_pDragBg; // "btnDragBg" below it, null when missing
    bool m_bTouched = false;                          // pressed since the focus: no more automatic turning
    bool m_bDragging = false;                         // a drag of the drag area is in progress
    int m_nDragX = 0;                                 // pointer x of the last press or drag (local twips)
    int m_nSlideState = kIdle;
    int m_nSlideDir = kForward;
    int m_nPage = 0;              // page index; during a slide, the page it runs to or from
    int m_nPages = 1;             // 1..3
    int m_nFrame = 0;             // pop-up frame shown
    int m_nTicks = 0;             // 33 ms ticks since the slide or idle wait began
    int m_nTickRest = 0;          // ms below one tick
    int m_nRankOffset = -1;       // -1 until paged; row r shows rank r + offset
    uint32_t m_nRankPageTime = 0; // ms clock of the last ranking page switch
};
