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

#include "promotion/src/util/CGGeometry.h"
#include "promotion/src/util/XPRStrings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xpr
{

class ASpriteFont;
class ASpriteXPR;
class CatalogViewController;
class cGameInformation;
class Graphics2D;
class TouchManager;
struct Touch_XPR;
class UILabel;
class UITabBarController;
class UIViewController;
class XPRGame;
class XPRLZMAFile;
class WhatsNewViewController;
class XPRUpdater;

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

    // Frames of the interface sprite "xpr_hud".
    static constexpr int m_newIcon = 0;
    static constexpr int m_screenshotBackgroundImage = 1;
    static constexpr int m_bsTabIcon = 2;
    static constexpr int m_bigBoxImage = 3;
    static constexpr int m_unselectedCheck = 4;
    static constexpr int m_feedbackTabIcon = 5;
    static constexpr int m_fyTabIcon = 6;
    static constexpr int m_backButtonImage = 7;
    static constexpr int m_buyButtonImage = 8;
    static constexpr int m_iconHolderImage = 9;
    static constexpr int m_selectedCheck = 10;
    static constexpr int m_arrowUpImage = 11;
    static constexpr int m_wnTabIcon = 12;
    static constexpr int m_catalogTabIcon = 13;
    static constexpr int m_OkButtonImage = 14;
    static constexpr int kStarFull = 0; // indices into m_ratingStar
    static constexpr int kStarHalf = 1;
    static constexpr int kStarEmpty = 2;
    static constexpr int m_ratingStar[3] = {15, 17, 16}; // full, half, empty
    static constexpr int m_sendButtonImage = 18;
    static constexpr int m_star = 19;
    static constexpr int m_header = 20;
    static constexpr int m_videoButtonImage = 21;
    static constexpr int m_screenshotBackgroundImageP = 22;
    static constexpr int m_selectionImage = 23;
    static constexpr int m_line = 24;
    static constexpr int m_bgImage = 25;
    static constexpr int m_TabBG = 26;
    static constexpr int m_TabBTN = 27;
    static constexpr int m_BS_selected = 28;
    static constexpr int m_FB_selected = 29;
    static constexpr int m_FY_selected = 30;
    static constexpr int m_WN_selected = 31;
    static constexpr int m_CAT_selected = 32;
    static constexpr int m_Table_Cell = 33;
    static constexpr int kRankFrame = 35; // rank marks 1 .. 9 of the BS page: frames 35 .. 43
    static constexpr int kRankFrames = 9;
    static constexpr int kPanelFrame = 44; // the message panel, normal and pressed
    static constexpr int kPanelPressedFrame = 45;
    static constexpr int kLoadingAnimation = 0;

    // Touch-zone ids of the widgets; the pages register further ones.
    static constexpr int kZoneBack = 1;
    static constexpr int kZoneVideo = 2;
    static constexpr int kZoneBuy = 3;
    static constexpr int kZoneFirstTab = 4; // tabs 0 .. 3: zones 4 .. 7
    static constexpr int kZoneInfoScroll = 9;

    // The four fonts, in the order the allocation loads them (LoadFont).
    static constexpr int kFontHud = 0;
    static constexpr int kFontTitle = 1;
    static constexpr int kFontInfo = 2;
    static constexpr int kFontSubTitle = 3;

    static constexpr int kMaxGames = 100;               // game records, and the most a configuration gives
    static constexpr size_t kUnpackBufferSize = 524288; // the scratch buffer, bytes

    // A new controller for the two folders (kept as given: no trailing slash
    // is added; null reads as ""); the integer has no effect. It becomes
    // s_xprInstance, has a drawing layer and a touch manager and is in state
    // -2. Null when an allocation fails (nothing is left behind).
    static cXPR* Create(const char* dataFolder, const char* saveFolder, int unused);
    // Frees the tab bar, the pages, the fonts, the interface sprite (their
    // GL textures: on the renderer thread), the drawing layer, the touch
    // manager and the game records; when
    // it is the live controller also the font maps and the pack index, and
    // s_xprInstance becomes null. What the states allocated is freed by the
    // unloading state before.
    ~cXPR();
    cXPR(const cXPR&) = delete;
    cXPR& operator=(const cXPR&) = delete;

    // --- the state machine and the pointer entry (cXPRStates.cpp) ---

    // updateState's phases.
    static constexpr int kPhaseEnter = 0;
    static constexpr int kPhaseLeave = 3;
    static constexpr int kAllocSteps = 8;     // allocation steps 0 .. 7
    static constexpr int kLoadingLastStep = 14;
    static constexpr int kUnloadLastStep = 23; // unloading steps 0 .. 23
    static constexpr int kMoveFilter = 14;     // a move on a cover page must go further than this in x

    // Stores the language (0 EN .. 7 BR) and runs Init; refused (one log
    // line, nothing changes) unless the controller is in state -2.
    void init(int language);
    // Clears the panel, the pages and tab bar, the downloader, the drag and
    // reload values and the back request, and asks for state -1. Only in
    // state -2, where the unloading has freed all of these (else one log line
    // and false): a drawing layer or touch manager the unloading freed is
    // made again (false when that fails).
    bool Init();
    // One frame: enters the state asked for (leaving the old one), then,
    // unless the panel is open, the tab bar (browse states) and the state's
    // update; clears the back request. 0 once finished, else 1.
    int update();
    // Draws the frame: nothing in state -2, the loading animation in state 9,
    // else the background, the state's paint, the pages, the tab bar and the
    // panel.
    void paint();
    // Runs the handler of the state with the phase (0 enter, 1 update,
    // 2 paint, 3 leave).
    void updateState(int state, int phase);
    void state_alloc(int phase);
    void state_loading(int phase);
    void state_reload(int phase);
    void state_poke(int phase);
    void state_grab_config(int phase);
    void state_unloading(int phase);
    // One unloading step (m_step); each frees only what exists and nulls it.
    void release();
    int state_grab_link(int n) const { return n; }
    void showNotify() {}
    void hideNotify() {}
    // Makes the BS, FY and WN pages, the catalogue, the information page and
    // the tab bar over the four; false when one cannot be allocated.
    bool InitTabs();
    // Frame 25 of the interface sprite over the whole screen.
    void paintBackgroudn();
    // The painted view, the loading animation outside the browse states, the
    // tab bar.
    void paintTabBar();

    // Pointer input in surface pixels of the portrait screen, scaled into the
    // logical screen: pointer 0 only, nothing in states -2 and 9 or without a
    // touch manager; a move or release only after a press.
    void touchPressed(int index, int x, int y, int value);
    void touchMoved(int index, int x, int y);
    void touchReleased(int index, int x, int y);

    int m_loadIndex = 0; // the game of the per-game loading and unloading steps

    // Shows the game's information page in place of the page painted, as a
    // tab page or the catalogue opens it: only this game keeps screenshots
    // (its own are loaded), the page gets the game and where the player came
    // from, the game is no longer marked new or with a changed price (its
    // mark file removed, the price states saved), the touches and zones are
    // cleared, the painted view hidden, and the information page and the tab
    // bar shown.
    void OpenGameInformation(XPRGame* game, const char* from);

    // The next update changes to state (m_nextState); the step counter
    // restarts when the previous request was -2. Records the start time.
    void setState(int state);
    // A game finished downloading: counts it (m_reinitCount).
    void Reinit();

    // The 100 empty game records (the first step of allocation step 7); false
    // when one cannot be allocated (those made stay, the rest are null).
    bool CreateGameRecords();

    // Unless the interface sprite exists: makes it, binds it to the drawing
    // layer, loads "xpr_hud" with its atlas from the data folder and selects
    // animation 0, frame 0. True when the sprite loaded (or already existed).
    bool LoadHudSprite();
    // Unless the font exists: makes and loads it (kFontHud "font_hud",
    // kFontTitle "font_title", kFontInfo "font_info", kFontSubTitle
    // "sub_title"), bound to the drawing layer; for the language code "JP"
    // the name takes "_jp" and the character spacing is 0, for "KR" "_kr"
    // and 1; otherwise the title font's spacing is -1. True when the font
    // loaded (or already existed); a refused font stays, empty, and draws
    // nothing.
    bool LoadFont(int font);
    // The font of the slot, null when not made.
    ASpriteFont* Font(int font) const;

    // --- the module's small files, all in the data folder ---

    // "xprdata": the host game's code and version, the language count and the
    // two-letter code at m_languageIndex (kept only when it is two letters or
    // digits); the locale becomes "US". A missing file leaves every value as
    // it was; a cut one keeps the fields read whole before the cut.
    void InitXPRData();
    // "XPRConfig" into m_gameCount and the first m_gameCount game records
    // (at most 100). Another version or a missing file changes nothing. A cut
    // or bad entry ends the reading: the complete entries before it are kept
    // and counted (one log line). A game whose code is not four letters or
    // digits is never available; a bad demo code means no demo; a record file
    // name that fails the name checks after its cut to 15 is not stored (the
    // pack names are used).
    void ReadConfig();
    // The same over a configuration already open (from its position).
    void ReadConfig(XPRLZMAFile& file);
    // The old configuration "XPRCFG_<lang>_<locale>_old" (else "XPRConfig"):
    // each entry with a full price for the locale clears the price-changed
    // flag of the last configured game with its code. Stops at the first cut
    // or bad entry.
    void setPriceUpdatedValues();
    void setPriceUpdatedValues(XPRLZMAFile& file, const char* name);
    // Writes "priceUpdate_<lang>_<locale>" (each game's code and price-changed
    // digit, no separators; at most 1,023 characters) through the atomic
    // writer, and sets each game's m_marked from its mark file. A failed
    // write keeps the old file (logged).
    void savePricesStates();
    // Unpacks "demodata" into the data folder unless "first_run" exists; then
    // writes "first_run" ("peace") once every record was read whole. A cut or
    // bad record (negative or too long name or data) ends the unpacking
    // without "first_run", so the next start tries again; a record whose name
    // fails the demo-file check is skipped; a file that cannot be written is
    // skipped (logged). A missing "demodata" writes nothing.
    void UnpackDemoFiles();
    // The records of an open "demodata": true when all were read whole.
    bool UnpackDemoFiles(XPRLZMAFile& file);

    // Allocation step 2: for the language code "JP" the Japanese font map, for
    // "KR" the Korean one, each read once from the data folder ("FontMapping_JP.map",
    // "FontMapping_KR.map"); their lengths count the units to the first zero.
    void LoadFontMaps();
    // Frees both font maps and zeroes their lengths (the destructor does).
    static void FreeFontMaps();

    // --- the game lists ---

    // Page indices of the tab pages with covers (m_coverIndex), -1 for the
    // catalogue's lists.
    static constexpr int kPageWN = 0;
    static constexpr int kPageBS = 1;
    static constexpr int kPageFY = 2;
    static constexpr int kNoPage = -1;

    // Builds one list (kMaxGames slots, all set to null first) of the first
    // count games (null records are passed over) whose priority for index
    // priority is positive (unavailable games report 0), best (smallest)
    // first; equal priorities keep their configuration order, for any int.
    // Not centred: the k-th best in slot k - 1. Centred: the best in slot
    // n / 2, then n / 2 - 1, n / 2 + 1, n / 2 - 2, ... so that every slot
    // below n is filled. listCount becomes n. For pageIndex 0, 1 or 2 the
    // page's current cover becomes n / 2 (0 for the BS page).
    void MakeListOfGamesAccordingToPrio(const std::unique_ptr<XPRGame>* games, int count, XPRGame** list,
                                        int& listCount, int priority, bool centred, int pageIndex);
    // Game i (of m_games) is the current game of the WN, BS or FY list.
    bool NeedsScreenshotsForGame(int i) const;
    // Releases the screenshots of every configured game that
    // NeedsScreenshotsForGame rejects.
    void FreeScreenshots();
    // Loads the screenshots of the game at m_wantedShotsIndex of the current
    // list (if there is one) and records the index as m_shotsGameIndex;
    // releases the screenshots of every other configured game that is not a
    // current game of the WN, BS or FY list; sets m_pagesNeedGame and clears
    // m_shotsPending.
    void LoadScreenshots();

    // The list of the page in front, its count, the game index on it and the
    // page's entry in m_coverIndex. The tab pages choose their rows; with
    // no page in front (the game information page is shown) the list is
    // m_listOther, and index and cover are 0.
    XPRGame** GetGameList();
    int GetGameCount() const;
    int GetGameIndex() const;
    int GetCoverIndex() const;

    // --- the cover flow of the WN, BS and FY pages (cXPRCoverFlow.cpp) ---

    static constexpr int kCoverSpacing = 120;    // the neighbours' distance from the middle
    static constexpr int kCoverFarSpacing = 50;  // each further step
    static constexpr float kCurrentScale = 1.3f; // the middle cover's
    static constexpr float kSideScale = 1.0f;
    static constexpr float kSideAngle = 20.f;    // degrees: -20 left of the middle, +20 right of it
    static constexpr float kFadeDistance = 533.f;
    static constexpr float kDrawnScale = 0.9f;
    static constexpr int kCoverLift = 90;        // covers are drawn this much higher
    static constexpr int kBSShift = 35;          // and this much further right on the BS page
    static constexpr int kDragLowest = 240;      // a press at this y or lower drags the covers
    static constexpr int kTapDistance = 14;      // a release at most this far from the last position taps
    static constexpr int kDragStep = 25;         // the offset that moves to the next cover
    static constexpr int kDragBackStep = 50;     // what a move to the previous cover gives back
    static constexpr int kDragLimit = 50;        // the most one move adds to the offset
    static constexpr int kArrivedDistance = 9;   // the middle cover has arrived within this
    static constexpr int kPhaseUpdate = 1;       // state_main's phases
    static constexpr int kPhasePaint = 2;

    struct CoverPosition
    {
        int x = 0;
        int y = 0;
    };
    // The resting position of cover i of the current list: with d = i -
    // current, x = 0, 120 d for |d| = 1, else sign(d) ((|d| - 1) 50 + 120)
    // (computed in floating point and truncated); y = 0.
    CoverPosition GetGamePosition(int i) const;
    // Every cover of the current list at rest: its position, scale 1.3 in the
    // middle and 1.0 beside it, angle 0, -20 left and +20 right, alpha
    // parabolic(|x|, 533, 1, 0).
    void InitCoverStartPositions();
    // The angle, scale and alpha arrays (kMaxGames floats each, zero); false
    // when one cannot be allocated (the others are kept).
    bool InitArrayData();
    // InitArrayData and InitCoverStartPositions; false without the arrays.
    bool loadData();
    // States 6 and 7: phase 1 moves the covers, keeps the pages' game and
    // screenshots and runs the painted view's update; phase 2 draws the
    // covers back to front, or the loading animation for an empty list.
    void state_main(int phase);
    // The cover flow's projection: everything on the model-view matrix, the
    // viewport over the whole surface.
    void setOrientation();
    // A plain 2D projection over the logical 320 x 480 screen.
    void setOrientationOrtho();
    // The point as given.
    CGPoint translateCoords(CGPoint point, int flag) const;
    // 49 for the lower left corner (x <= 50, y >= 350), 50 for the lower
    // right one (x >= 270, y >= 400), else 51.
    int getCorner(CGPoint point) const;
    // Draws cover i of the current list (nothing without the game or its
    // cover) with its reflection, and updates its collision box.
    void paintCover(int i);
    // The cover flow's share of a pointer event (press, move, cancel,
    // release) while a tab page with covers is in front.
    void handleTouch(const Touch_XPR& touch);
    // The WN, BS or FY page is in front.
    bool CoverPageInFront() const;

    CoverPosition m_coverPos[kMaxGames] = {};
    // Per cover of the current list, kMaxGames entries each (InitArrayData);
    // null until allocated.
    std::unique_ptr<float[]> m_coverAngle;
    std::unique_ptr<float[]> m_coverScale;
    std::unique_ptr<float[]> m_coverAlpha;

    // The three tab pages with covers (owned; null until made).
    std::unique_ptr<WhatsNewViewController> m_pageWN;
    std::unique_ptr<WhatsNewViewController> m_pageBS;
    std::unique_ptr<WhatsNewViewController> m_pageFY;

    // The module's identity from "xprdata" (module-wide; zero until read).
    static constexpr size_t kGameCodeSize = 6;     // 5 characters and the zero
    static constexpr size_t kVersionSize = 7;      // 6 characters and the zero
    static constexpr size_t kLanguageCodeSize = 3; // 2 characters and the zero
    static char s_xprDataGame[kGameCodeSize];      // the host game's code
    static char s_xprDataVersion[kVersionSize];
    static int8_t s_xprDataLangs;                   // languages listed in "xprdata" (signed, as stored)
    static char s_xprDataLang[kLanguageCodeSize];   // the module language's code, "" unknown
    static char s_xprDataLocale[kLanguageCodeSize]; // always "US" once "xprdata" was read

    // The font maps: UTF-16 texts owned by the live controller (null when not
    // loaded), their lengths in units.
    static ACHAR* _map_JP;
    static int _map_size_JP;
    static ACHAR* _map_KR;
    static int _map_size_KR;

    std::string m_dataDir;      // the data folder as given, without a trailing '/'
    std::string m_saveDir;      // the save folder as given
    bool m_backPressed = false; // set by the back key, read by the pages, cleared by every update
    // The drawing layer, made by the constructor; everything 2D of the module
    // draws through it. Holds no GL objects.
    std::unique_ptr<Graphics2D> m_graphics;
    std::unique_ptr<TouchManager> m_touchManager; // null once the unloading state freed it
    // The interface sprite "xpr_hud" (LoadHudSprite) and the four fonts
    // (LoadFont); owned, null until made. Widgets borrow them.
    std::unique_ptr<ASpriteXPR> m_hudSprite;
    std::unique_ptr<ASpriteFont> m_fontTitle;
    std::unique_ptr<ASpriteFont> m_fontSubTitle;
    std::unique_ptr<ASpriteFont> m_fontHud;
    std::unique_ptr<ASpriteFont> m_fontInfo;
    double m_stateStartTime = 0.0;    // s (CFAbsoluteTimeGetCurrent) at the last setState
    int m_nextState = kStateFinished; // the state the next update enters
    int m_state = kStateFinished;
    int m_step = 0;          // step of the allocation, loading and unloading states
    int m_reinitCount = 0;   // games downloaded since the last reload
    int m_updateRequest = 0; // 0 none, -1 handled; 1 and 4 ask the browse state for a reload
    int m_languageIndex = 0; // 0 EN, 1 FR, 2 DE, 3 SP, 4 IT, 5 JP, 6 KR, 7 BR
    // The game records, owned, in configuration order; null until
    // CreateGameRecords. The first m_gameCount are configured.
    std::array<std::unique_ptr<XPRGame>, kMaxGames> m_games;
    int m_gameCount = 0; // 0..kMaxGames
    // Scratch buffer of the demo unpacking, of every read of a game record's
    // images and texts, and of the UTF-16 file loader; its contents last until
    // the next such read.
    uint8_t m_unpackBuffer[kUnpackBufferSize] = {};

    // The five game lists: borrowed pointers into m_games, null beyond their
    // counts, rebuilt by MakeListOfGamesAccordingToPrio.
    std::array<XPRGame*, kMaxGames> m_listFY = {}; // priority 3, centred
    int m_listFYCount = 0;
    std::array<XPRGame*, kMaxGames> m_listBS = {}; // priority 2, in order
    int m_listBSCount = 0;
    std::array<XPRGame*, kMaxGames> m_listWN = {}; // priority 1, centred
    int m_listWNCount = 0;
    std::array<XPRGame*, kMaxGames> m_listCatalog = {}; // priority 0, in order
    int m_listCatalogCount = 0;
    std::array<XPRGame*, kMaxGames> m_listOther = {}; // priority 0, in order
    int m_listOtherCount = 0;
    int m_coverIndex[3] = {}; // current cover of the WN, BS and FY lists (kPageWN, kPageBS, kPageFY)

    // The view painted this frame (null: none, and the browse state then
    // re-centres the covers of the page in front) and the tab page in front
    // (null while the game information page is shown). Borrowed.
    UIViewController* m_paintedView = nullptr;
    UIViewController* m_selectedView = nullptr;
    // The game information page (owned; null until made) and the tab bar
    // (owned; null until made), whose slots borrow the tab pages.
    std::unique_ptr<cGameInformation> m_gameInfo;
    std::unique_ptr<UITabBarController> m_tabBar;
    int m_selectedTab = 0; // the tab bar's selected index, copied every update

    // Cover dragging.
    bool m_dragActive = false; // a press in the lower half drags the covers; the tab bar's show ends it
    int m_dragOffset = 0;      // logical units

    // Screenshot bookkeeping of the browse state.
    int m_shotsGameIndex = -1;    // index in the current list whose shots were loaded last, -1 none
    int m_wantedShotsIndex = 0;   // index in the current list to load shots for
    bool m_shotsPending = false;  // a screenshot load was asked and has not run
    bool m_pagesNeedGame = false; // the pages are to be given the game of the loaded shots

    // The downloader, made by the allocation state (null before); cancelled
    // and destroyed by the unloading state.
    std::unique_ptr<XPRUpdater> m_updater;

    // The message panel (opened by a link request without a link text).
    bool m_panelOpen = false;
    bool m_panelPainted = false;           // the open panel was drawn this frame: the rest draws dimmed
    int m_panelOffset = 0;                 // how far the panel has slid up, 0 .. kPanelSlide
    bool m_panelClosing = false;           // its button was released on: it slides down and closes
    std::unique_ptr<UILabel> m_panelTitle; // made by the first opening, owned
    std::unique_ptr<UILabel> m_panelText;

    // The catalogue page (owned; null until made).
    std::unique_ptr<CatalogViewController> m_catalog;

    // --- links and the message panel (cXPRPanel.cpp) ---

    static constexpr int kUrlVideo = 0; // openUrl flags
    static constexpr int kUrlBuy = 1;
    static constexpr int kShortestVideoLink = 11; // a video link shorter than this is not opened
    static constexpr size_t kLinkSize = 512;      // a link must fit this buffer with its zero
    static constexpr int kPanelSlide = 140;       // the open panel's offset
    static constexpr int kPanelStep = 14;         // offset change per drawn frame

    // With a link: asks the host to show it in the browser; a video link
    // (flag 0) only when it is longer than 10 characters; a link that does not
    // fit kLinkSize is not opened (one log line, without the link). Without a
    // link: opens the message panel. Links are never logged.
    void openUrl(const char* link, int flag);
    // Sets the open flag, clears the closing flag and the offset, and makes the
    // two labels once (title text 12, sub-title font; text 19, title font;
    // both centred).
    void OpenMessagePanel();
    // Draws the open panel (after everything else, once a frame): it slides
    // up 14 units a frame to 140, then shows frame 45 while the pointer is on
    // its button band (x 11 .. 469, y strictly between 560 and 620 less the
    // offset; else frame 44); a release on the band closes it, sliding down 14
    // a frame, and at 0 the touch points are cleared and the panel is closed
    // (nothing is drawn that frame). Sets m_panelPainted once drawn. Nothing
    // while closed or without the interface sprite.
    void paintMessagePanel();

private:
    // One row of the current-list table: the page in front's list, its
    // count, its entry in m_coverIndex and the game index on it.
    struct CurrentList
    {
        std::array<XPRGame*, kMaxGames> cXPR::*list = nullptr;
        int count = 0;
        int cover = 0;
        int index = 0;
    };
    CurrentList Current() const;
    // One of the five lists as loading steps 7 to 11 build it (0 WN .. 4 other).
    void BuildList(int which);
    // An allocation failed: the module unloads (one log line naming it).
    void AllocationFailed(const char* what);
    // The module's OpenGL setup of a frame over the whole surface.
    void BeginFrame();
    bool AcceptsPointer(int index) const;
    // A move or release (phase) of pointer 0 that follows a press, scaled,
    // with the touch manager's current position as its last one; false when
    // it is to be ignored.
    bool FollowsPress(int index, int x, int y, int phase, Touch_XPR& touch) const;
    // Releases the screenshots of every configured game but keep and the
    // current games of the WN, BS and FY lists.
    void FreeScreenshotsExcept(const XPRGame* keep);

    cXPR(const char* dataFolder, const char* saveFolder);
};

// The one live controller: set by its creation, null before and after.
extern cXPR* s_xprInstance;

// The live controller's message panel is open and has been drawn: the drawing
// layer and the covers then draw at half brightness. False without a
// controller.
bool IsMessagePanelShown();

} // namespace xpr
