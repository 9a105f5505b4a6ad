// The controller's state machine over frames (allocation, loading, reload,
// the configuration download, browsing, unloading), its frame drawing and
// its pointer entry.
#include "promotion/src/cXPR.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/download/XPRUpdater.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/WhatsNewViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/touch/Touch_XPR.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"
#include "promotion/src/util/XPRSettings.h"
#include "promotion/src/widgets/UILabel.h"
#include "promotion/src/widgets/UITabBarController.h"

#include <GLES/gl.h>

#include <cstdlib>

namespace xpr
{

namespace
{
constexpr int kLoadingX = 160; // the loading animation's place
constexpr int kLoadingY = 240;
constexpr int kFirstFontStep = 3; // allocation steps 3 .. 6 load the fonts in slot order
constexpr int kLastFontStep = 6;
constexpr int kFirstFreedFont = 2; // unloading steps 2 .. 5 free them
constexpr double kMsPerSecond = 1000.0;

// Lists of the loading steps 7 .. 11.
enum ListKind
{
    // The order counts: state_loading passes its step minus 7, so step 7 builds kListWN and step
    // 11 kListOther, and state_reload walks from the first to the last.
    kListWN,
    kListBS,
    kListFY,
    kListCatalog,
    kListOther,
};

// A pointer coordinate scaled by logical / surface, truncated; a surface size
// not set yet counts as the logical one.
int Scale(int value, int logical, int surface)
{
    if (surface <= 0)
        return value;
    // With a logical size of 320 on a surface of 800, both 400 and 401 become 160, as the fraction
    // is cut off.
    return static_cast<int>(static_cast<float>(value) * static_cast<float>(logical) /
                            static_cast<float>(surface));
}

template <typename Ptr> void Free(Ptr& owned)
{
    owned.reset();
}
} // namespace

// --- entering and the frame ---

void cXPR::init(int language)
{
    // The language is taken over only when entering succeeds, so a refused call cannot change it
    // under a running module. Setting it after Init is early enough, because the texts are loaded
    // in the last allocation step.
    if (Init())
        m_languageIndex = language;
}

// Prepares a run and asks for kStateAlloc; the allocation itself is spread over later update
// calls. It is refused with false unless the previous run has reached kStateFinished, or when the
// drawing layer or the touch manager cannot be made.
bool cXPR::Init()
{
    if (m_state != kStateFinished)
    {
        LogXPR("enter refused: the module is running (state %d); it must finish first", m_state);
        return false;
    }
    if (!m_graphics)
        m_graphics.reset(Graphics2D::Create());
    if (!m_touchManager)
    {
        m_touchManager.reset(new (NEW_XPR) TouchManager());
        if (m_touchManager)
            m_touchManager->clearTouchPoints();
    }
    if (!m_graphics || !m_touchManager)
    {
        LogXPR("enter refused: out of memory for the drawing layer or the touch manager");
        return false;
    }
    m_panelOpen = false;
    Free(m_panelTitle);
    Free(m_panelText);
    // These two point into the pages freed just below and own nothing, so they are cleared first.
    m_paintedView = nullptr;
    m_selectedView = nullptr;
    Free(m_pageWN);
    Free(m_pageBS);
    Free(m_pageFY);
    Free(m_catalog);
    Free(m_tabBar);
    Free(m_updater);
    m_dragOffset = 0;
    m_dragActive = false;
    m_reinitCount = 0;
    m_updateRequest = 0;
    m_backPressed = false;
    m_pagesNeedGame = false;
    // Both states are set to finished before the request, so that the next update sees a
    // difference and runs the enter phase of kStateAlloc, which resets the step.
    m_state = kStateFinished;
    m_nextState = kStateFinished;
    setState(kStateAlloc);
    return true;
}

// Runs one frame of logic: a pending state change first, then the views, then the state's update
// phase. Returns 0 once the module has finished and 1 while it runs.
int cXPR::update()
{
    if (m_nextState != m_state)
    {
        const int old = m_state;
        // m_state already holds the new state during the leave phase; the state being left is
        // known only from the argument.
        m_state = m_nextState;
        updateState(old, kPhaseLeave);
        updateState(m_state, kPhaseEnter);
    }
    if (m_state == kStateFinished)
        return 0;
    // An open message panel holds up every state, loading and unloading included, until
    // paintMessagePanel has closed it.
    if (!m_panelOpen)
    {
        if (m_state == kStateBrowse || m_state == kStateCoverAnimating)
        {
            if (m_tabBar)
                m_tabBar->update();
            if (m_gameInfo && m_gameInfo->m_visible)
            {
                // With no selected view, Current falls back to m_listOther, the list of the
                // information page. m_selectedTab is left alone and so still names the tab
                // beneath.
                m_selectedView = nullptr;
                m_paintedView = m_gameInfo.get();
            }
            else if (m_tabBar)
            {
                m_selectedView = m_tabBar->selectedViewController();
                m_selectedTab = m_tabBar->m_selectedIndex;
            }
        }
        updateState(m_state, kPhaseUpdate);
    }
    // A back press lives for one update, whether or not a state used it, so one made while the
    // panel is open is not acted on later.
    m_backPressed = false;
    return 1;
}

// Puts the GL state the module relies on back to known values, since other code draws in the same
// context. It uses m_graphics untested, so paint checks that before calling.
void cXPR::BeginFrame()
{
    glDisable(GL_SCISSOR_TEST); // a game's clip would cut the whole-surface frame
    m_graphics->ClearScreen();
    glViewport(0, 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    // While a colour array is enabled GL takes vertex colours from it, and the white set above
    // would have no effect.
    glDisableClientState(GL_COLOR_ARRAY);
}

// Draws back to front: background, the state's own painting, the page with the tab bar, and the
// message panel on top.
void cXPR::paint()
{
    if (m_state == kStateFinished || !m_graphics)
        return;
    // Pages and records are being freed step by step in this state, so only the loading animation
    // is drawn. The last step frees the sprite and the drawing layer while m_state is still
    // kStateUnloading, which is why both are tested before use.
    if (m_state == kStateUnloading)
    {
        if (!m_hudSprite)
            return;
        BeginFrame();
        m_hudSprite->PaintAnimation(kLoadingAnimation, kLoadingX, kLoadingY, 0, 0);
        m_graphics->Flush();
        return;
    }
    BeginFrame();
    paintBackgroudn();
    updateState(m_state, kPhasePaint);
    paintTabBar();
    paintMessagePanel(); // nothing while it is closed
}

void cXPR::paintBackgroudn()
{
    if (m_hudSprite)
        m_hudSprite->PaintFrame(m_bgImage, 0, 0, 0, 0, 1.f);
    m_graphics->Flush();
}

void cXPR::paintTabBar()
{
    if (m_paintedView)
        m_paintedView->paint();
    // Outside the two browsing states the loading animation goes over the page but under the tab
    // bar.
    if (m_hudSprite && m_state != kStateBrowse && m_state != kStateCoverAnimating)
        m_hudSprite->PaintAnimation(kLoadingAnimation, kLoadingX, kLoadingY, 0, 0);
    if (m_tabBar)
        m_tabBar->paint();
    m_graphics->Flush();
}

// The one switch through which update and paint reach the states, with phase telling enter,
// update, paint and leave apart. kStateFinished has no case, so entering or leaving it does
// nothing here.
void cXPR::updateState(int state, int phase)
{
    switch (state)
    {
    case kStateAlloc:
        state_alloc(phase);
        break;
    case kStateLoading:
        state_loading(phase);
        break;
    case kStateReload:
        state_reload(phase);
        break;
    case kStatePoke:
        state_poke(phase);
        break;
    case kStateGrabConfig:
        state_grab_config(phase);
        break;
    case kStateBrowse:
    case kStateCoverAnimating:
        state_main(phase);
        break;
    case kStateUnloading:
        state_unloading(phase);
        break;
    default:
        break;
    }
}

// Sends the module to kStateUnloading, whose steps free whatever was already made. Callers must
// return right after it, as the object they wanted does not exist.
void cXPR::AllocationFailed(const char* what)
{
    LogXPR("out of memory for %s: the promotion screen closes", what);
    setState(kStateUnloading);
}

// --- allocation, loading, reload ---

bool cXPR::InitTabs()
{
    // The information page borrows the sprite and fonts of this allocation,
    // so an earlier one (of a finished run) is replaced.
    m_gameInfo.reset(new (NEW_XPR) cGameInformation());
    m_pageBS.reset(new (NEW_XPR) WhatsNewViewController(WhatsNewViewController::kTypeBS, 0));
    m_pageFY.reset(new (NEW_XPR) WhatsNewViewController(WhatsNewViewController::kTypeFY, 0));
    m_pageWN.reset(new (NEW_XPR) WhatsNewViewController(WhatsNewViewController::kTypeWN, 0));
    m_catalog.reset(new (NEW_XPR) CatalogViewController());
    m_tabBar.reset(new (NEW_XPR) UITabBarController());
    // After a failure the objects that were made stay with their owners, and the unloading steps
    // free the pages and the tab bar.
    if (!m_gameInfo || !m_pageBS || !m_pageFY || !m_pageWN || !m_catalog || !m_tabBar)
        return false;
    // The order sets the tab numbers: m_pageBS comes first and is the page that the last loading
    // step shows together with index 0. The tab bar gets plain pointers, so the pages have to
    // outlive it.
    m_tabBar->setViewControllers(m_pageBS.get(), m_pageFY.get(), m_pageWN.get(), m_catalog.get(), nullptr);
    return true;
}

// Does one step per update, so that frames can be painted in between: downloader, sprite, font
// maps, four fonts, then records, texts and pages. A failed step goes to AllocationFailed and
// never reaches the increment at the end.
void cXPR::state_alloc(int phase)
{
    if (phase == kPhaseEnter)
        m_step = 0;
    if (phase != kPhaseUpdate)
        return;
    switch (m_step)
    {
    case 0:
        m_dragOffset = 0;
        m_dragActive = false;
        if (!m_updater)
            m_updater.reset(new (NEW_XPR) XPRUpdater());
        // A downloader without its buffer counts as a failed allocation, just like a missing one.
        if (!m_updater || !m_updater->HasBuffer())
        {
            AllocationFailed("the downloader");
            return;
        }
        InitXPRData();
        break;
    case 1:
        LoadHudSprite(); // a missing file leaves an empty sprite, which draws nothing
        if (!m_hudSprite)
        {
            AllocationFailed("the interface sprite");
            return;
        }
        break;
    case 2:
        LoadFontMaps();
        break;
    case 7:
        if (!CreateGameRecords() || !XPRcStr::AllocStringBuffers())
        {
            AllocationFailed("the game records or the texts");
            return;
        }
        XPRcStr::LoadTexts(m_languageIndex);
        if (!InitTabs())
        {
            AllocationFailed("the pages");
            return;
        }
        m_reinitCount = 0;
        m_updateRequest = 0;
        // state_loading does nothing in its enter phase, so its first step is set here.
        m_step = 1;
        setState(kStateLoading);
        return;
    default:
        if (m_step >= kFirstFontStep && m_step <= kLastFontStep)
        {
            // Step 3 loads font 0 and step 6 font 3.
            const int font = m_step - kFirstFontStep;
            LoadFont(font);
            if (!Font(font))
            {
                AllocationFailed("a font");
                return;
            }
        }
        break;
    }
    ++m_step;
}

// The cover lists use priorities 1, 2 and 3. The catalogue and m_listOther both use priority 0
// uncentred, so they hold the same games in the same order, and with kNoPage they move no cover
// index.
void cXPR::BuildList(int which)
{
    const std::unique_ptr<XPRGame>* games = m_games.data();
    switch (which)
    {
    case kListWN:
        MakeListOfGamesAccordingToPrio(games, m_gameCount, m_listWN.data(), m_listWNCount, 1, true, kPageWN);
        break;
    case kListBS:
        MakeListOfGamesAccordingToPrio(games, m_gameCount, m_listBS.data(), m_listBSCount, 2, false, kPageBS);
        break;
    case kListFY:
        MakeListOfGamesAccordingToPrio(games, m_gameCount, m_listFY.data(), m_listFYCount, 3, true, kPageFY);
        break;
    case kListCatalog:
        MakeListOfGamesAccordingToPrio(games, m_gameCount, m_listCatalog.data(), m_listCatalogCount, 0, false,
                                       kNoPage);
        break;
    default:
        MakeListOfGamesAccordingToPrio(games, m_gameCount, m_listOther.data(), m_listOtherCount, 0, false,
                                       kNoPage);
        break;
    }
}

// Works through the steps one per update, except that step 6 repeats for each game. Records must
// be read and their resources loaded before steps 7 to 11 sort them into lists, and the pages are
// shown last.
void cXPR::state_loading(int phase)
{
    if (phase != kPhaseUpdate)
        return;
    switch (m_step)
    {
    case 1:
        ReadConfig();
        break;
    case 2:
        setPriceUpdatedValues();
        break;
    case 3:
        savePricesStates();
        // Together with the increment at the end this takes the step from 3 to 5, so the pack
        // index is not read a second time.
        ++m_step;
        XPRGame::ReadPackIndex(); // step 4 in the same update
        break;
    case 4:
        XPRGame::ReadPackIndex();
        break;
    case 5:
        UnpackDemoFiles();
        m_loadIndex = 0;
        break;
    case 6:
        // With three games this step takes four updates: three load games 0 to 2, and the fourth
        // finds index 3 and moves on.
        if (m_loadIndex < m_gameCount && m_loadIndex < kMaxGames)
        {
            if (XPRGame* game = m_games[static_cast<size_t>(m_loadIndex)].get())
            {
                game->CheckForStatus();
                game->LoadRes();
            }
            ++m_loadIndex;
            return; // one game per update
        }
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        BuildList(m_step - 7);
        break;
    case 13:
        if (!loadData())
        {
            AllocationFailed("the cover arrays");
            return;
        }
        break;
    case kLoadingLastStep:
        if (m_touchManager)
        {
            // Presses are accepted during loading as well; clearing them here keeps a tap on the
            // loading screen from reaching the first page.
            m_touchManager->clearTouchPoints();
            m_touchManager->clearTouchZones();
        }
        setState(kStateBrowse);
        if (m_tabBar && m_pageBS)
        {
            m_tabBar->m_selectedIndex = 0;
            m_tabBar->show();
            m_pageBS->show();
        }
        if (m_catalog)
            m_catalog->setGameList();
        return;
    default:
        break;
    }
    if (m_step < kLoadingLastStep)
        ++m_step;
}

// Refreshes status, resources and lists of the records already held, without reading the
// configuration again. Unlike state_loading it does all games in a single update.
void cXPR::state_reload(int phase)
{
    if (phase != kPhaseUpdate)
        return;
    // The table is emptied before the lists change and filled again once they are rebuilt.
    if (m_catalog)
        m_catalog->cleanTable();
    for (int i = 0; i < m_gameCount && i < kMaxGames; ++i)
        if (XPRGame* game = m_games[static_cast<size_t>(i)].get())
        {
            game->CheckForStatus();
            game->LoadRes();
        }
    for (int list = kListWN; list <= kListOther; ++list)
        BuildList(list);
    InitCoverStartPositions();
    savePricesStates();
    if (m_catalog)
        m_catalog->setGameList();
    setState(kStateBrowse);
    // The lists may have a new order, so the old index could now mean another game; -1 matches no
    // list position.
    m_shotsGameIndex = -1;
}

// --- the configuration download ---

void cXPR::state_poke(int phase)
{
    if (phase != kPhaseUpdate)
        return;
    if (m_updater)
        m_updater->initAndDownloadConfig();
    // Moves on even without a downloader, because state_grab_config treats a missing one as
    // failed.
    setState(kStateGrabConfig);
}

// Polls the download once per update. Success and failure both lead to kStateLoading, so a failed
// download does not keep the player out.
void cXPR::state_grab_config(int phase)
{
    if (phase != kPhaseUpdate)
        return;
    const int state = m_updater ? m_updater->getState() : XPRUpdater::kStateFailed;
    if (state == XPRUpdater::kStateFailed || state == XPRUpdater::kStateReady)
    {
        setState(kStateLoading);
        return;
    }
    // The deadline covers only the idle and configuration states; in any other state the wait has
    // no limit here. The clock counts seconds and the setting milliseconds, so a setting of 5000
    // allows 5 seconds.
    if (state == XPRUpdater::kStateIdle || state == XPRUpdater::kStateConfig)
    {
        const double waited = CFAbsoluteTimeGetCurrent() - m_stateStartTime;
        if (waited > GetXPRSettings().downloadDeadlineMs / kMsPerSecond)
        {
            LogXPR("configuration: no answer in time; the games already held are shown");
            setState(kStateLoading);
        }
    }
}

// --- unloading ---

void cXPR::state_unloading(int phase)
{
    // The step counter is shared with allocation and loading. Without this reset unloading would
    // begin at their last step and leave out what the earlier ones free.
    if (phase == kPhaseEnter)
        m_step = 0;
    if (phase == kPhaseUpdate)
        release();
}

// Frees the module one step per update, users before what they use: the download is cancelled
// first, lists are emptied before their records go, the tab bar goes before its pages, and the
// sprite and drawing layer go last. Step numbers without a case just pass.
void cXPR::release()
{
    switch (m_step)
    {
    case 0:
        if (m_updater)
            m_updater->CancelConnection();
        // These lists hold plain pointers into m_games, so they are emptied before step 6 frees
        // the records.
        for (auto* list : {&m_listFY, &m_listBS, &m_listWN, &m_listCatalog})
            list->fill(nullptr);
        m_loadIndex = 0;
        break;
    case 6:
        // Runs over all kMaxGames slots and not just m_gameCount, so empty slots take an update
        // too. The last slot does not return, and the same update goes on to the next step.
        if (m_loadIndex < kMaxGames)
        {
            Free(m_games[static_cast<size_t>(m_loadIndex)]);
            ++m_loadIndex;
            if (m_loadIndex < kMaxGames)
                return; // one record per update
        }
        m_listOther.fill(nullptr); // its records are gone
        break;
    case 7:
        // The views borrowed below go with their owners.
        m_paintedView = nullptr;
        m_selectedView = nullptr;
        Free(m_tabBar);
        break;
    case 8:
        Free(m_pageBS);
        break;
    case 9:
        Free(m_pageWN);
        break;
    case 10:
        Free(m_pageFY);
        break;
    case 11:
        Free(m_catalog);
        break;
    case 12:
        Free(m_touchManager);
        break;
    case 15:
        Free(m_coverAlpha);
        Free(m_coverAngle);
        // The return matters: the increment at the end would make this 18, and m_coverScale would
        // not be freed.
        m_step = 17; // steps 15 and 16 in one update
        return;
    case 17:
        Free(m_coverScale);
        break;
    case 18:
        Free(m_panelTitle);
        break;
    case 19:
        Free(m_panelText);
        break;
    case 20:
        Free(m_updater);
        break;
    case 21:
        XPRcStr::Free();
        break;
    case 22:
        m_selectedTab = 0;
        m_paintedView = nullptr;
        m_selectedView = nullptr;
        m_backPressed = false;
        m_shotsGameIndex = -1;
        m_wantedShotsIndex = 0;
        m_shotsPending = false;
        m_pagesNeedGame = false;
        break;
    case kUnloadLastStep:
        setState(kStateFinished);
        // The information page is only hidden, not freed; InitTabs replaces it in the next run.
        if (m_gameInfo)
            m_gameInfo->m_visible = false;
        // Kept until now because paint draws the loading animation with both during the earlier
        // steps.
        Free(m_hudSprite);
        Free(m_graphics);
        return;
    default:
        if (m_step >= kFirstFreedFont && m_step < kFirstFreedFont + 4)
        {
            // In allocation order: hud, title, info, sub-title.
            std::unique_ptr<ASpriteFont>* fonts[] = {&m_fontHud, &m_fontTitle, &m_fontInfo, &m_fontSubTitle};
            Free(*fonts[m_step - kFirstFreedFont]);
        }
        break;
    }
    if (m_step < kUnloadLastStep)
        ++m_step;
}

// --- pointer entry ---

bool cXPR::AcceptsPointer(int index) const
{
    // Only the first pointer counts. Unloading refuses it because the pages and the touch manager
    // are being freed then.
    return index == 0 && m_state != kStateFinished && m_state != kStateUnloading && m_touchManager;
}

void cXPR::touchPressed(int index, int x, int y, int value)
{
    if (!AcceptsPointer(index))
        return;
    Touch_XPR touch;
    touch.x = Scale(x, XPRAD::kLogicalWidth, SCREEN_WIDTH_SCALE);
    touch.y = Scale(y, XPRAD::kLogicalHeight, SCREEN_HEIGHT_SCALE);
    // A press has no earlier position, so the last one equals the current one and the movement is
    // zero.
    touch.lastX = touch.x;
    touch.lastY = touch.y;
    touch.phase = Touch_XPR::kPress;
    touch.value = value;
    handleTouch(touch);
    // The manager is told after handleTouch; moves and releases keep the same order.
    if (m_touchManager) // the touch may have ended the module's run
        m_touchManager->touchPress(0, touch.x, touch.y);
}

// Fills touch for a move or a release, and refuses it when no press is recorded, which a negative
// pressX shows. That drops the rest of a gesture whose press was cleared or never accepted. The
// last position is read here, before the manager is given the new one.
bool cXPR::FollowsPress(int index, int x, int y, int phase, Touch_XPR& touch) const
{
    if (!AcceptsPointer(index))
        return false;
    const TouchPoint* point = m_touchManager->getTouchPoint(0);
    if (!point || point->pressX < 0)
        return false;
    touch.x = Scale(x, XPRAD::kLogicalWidth, SCREEN_WIDTH_SCALE);
    touch.y = Scale(y, XPRAD::kLogicalHeight, SCREEN_HEIGHT_SCALE);
    touch.lastX = point->currentX;
    touch.lastY = point->currentY;
    touch.phase = phase;
    touch.value = 1;
    return true;
}

void cXPR::touchMoved(int index, int x, int y)
{
    Touch_XPR touch;
    if (!FollowsPress(index, x, y, Touch_XPR::kMove, touch))
        return;
    const bool coverPage =
        m_selectedView && (m_selectedView == m_pageWN.get() || m_selectedView == m_pageBS.get() ||
                           m_selectedView == m_pageFY.get());
    // Cover pages ignore sideways movement up to kMoveFilter, and with it purely vertical drags.
    // The manager is not told either, so small moves add up: with a filter of 4, a finger going
    // from 100 to 103 and then 106 is reported at 106 only.
    if (coverPage && std::abs(touch.x - touch.lastX) <= kMoveFilter)
        return;
    handleTouch(touch);
    if (m_touchManager)
        m_touchManager->touchMove(0, touch.x, touch.y);
}

// Has no movement filter, as a finger lifted where it was pressed must still end the touch.
void cXPR::touchReleased(int index, int x, int y)
{
    Touch_XPR touch;
    if (!FollowsPress(index, x, y, Touch_XPR::kRelease, touch))
        return;
    handleTouch(touch);
    if (m_touchManager)
        m_touchManager->touchRelease(0, touch.x, touch.y);
}

} // namespace xpr
