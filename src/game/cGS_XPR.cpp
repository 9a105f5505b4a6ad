#include "game/cGS_XPR.h"

#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/HostCalls.h"
#include "app/StoragePaths.h"
#include "career/CarManager.h"
#include "career/TrackManager.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "promotion/src/XPRAD.h"

#include <cstring>
#include <mutex>
#include <new>

XPRAD* cGS_XPR::xpr = nullptr;
std::atomic<bool> cGS_XPR::state_xpr{false};
uint8_t cGS_XPR::from_state_xpr = 0;
uint32_t cGS_XPR::T_old = 0;
cGS_XPR::ModuleFactory cGS_XPR::s_factory = nullptr;
uint8_t g_bJustLoaded = 0;

namespace
{
constexpr const char* kLogTagXPR = "XPR";
constexpr const char* kScreenName = "XPR_SEC";
constexpr const char* kGameVersion = "1.1.3";
constexpr uint32_t kMsPerSecond = 1000;

constexpr const char* kBanner[] = {
    "****************************************", "*                                      *",
    "*        cross-promotion screen        *", "*                                      *",
    "*   touches go straight to the module  *", "*   leaving returns to the main menu   *",
    "*                                      *", "****************************************",
};

struct QueuedTouch
{
    int action;
    int x;
    int y;
};

// Filled by the host's touch entry (input thread), drained by Update.
std::mutex s_touchLock;
QueuedTouch s_touches[cGS_XPR::kTouchQueueSize];
int s_touchCount = 0; // guarded by s_touchLock

uint32_t NowSeconds()
{
    return platform::MonotonicMs() / kMsPerSecond;
}

// The asset folder without its trailing '/'.
// A folder that does not fit is left empty (the module then finds no files).
void DataFolder(char (&out)[cGS_XPR::kFolderSize])
{
    std::memset(out, 0, sizeof(out));
    size_t n = std::strlen(g_appPath);
    if (n > 0 && g_appPath[n - 1] == '/')
        --n;
    if (n >= sizeof(out))
    {
        LogFailedCheck();
        return;
    }
    std::memcpy(out, g_appPath, n);
}

void DropQueuedTouches()
{
    std::lock_guard<std::mutex> lock(s_touchLock);
    s_touchCount = 0;
}
} // namespace

cGS_XPR::cGS_XPR(Game* game)
{
    SetGame(game);
    state_xpr = true;
    from_state_xpr = 1;
    T_old = NowSeconds();
    for (const char* line : kBanner)
        appDebugLog(kLogTagXPR, line);
}

void cGS_XPR::QueueTouch(int action, int x, int y)
{
    std::lock_guard<std::mutex> lock(s_touchLock);
    if (s_touchCount >= kTouchQueueSize)
        return;
    s_touches[s_touchCount++] = QueuedTouch{action, x, y};
}

int cGS_XPR::QueuedTouchCount()
{
    std::lock_guard<std::mutex> lock(s_touchLock);
    return s_touchCount;
}

void cGS_XPR::DeliverQueuedTouches()
{
    QueuedTouch touches[kTouchQueueSize];
    int n = 0;
    {
        std::lock_guard<std::mutex> lock(s_touchLock);
        n = s_touchCount;
        std::memcpy(touches, s_touches, sizeof(QueuedTouch) * static_cast<size_t>(n));
        s_touchCount = 0;
    }
    if (!xpr)
        return;
    for (int i = 0; i < n; ++i)
    {
        const QueuedTouch& t = touches[i];
        if (t.action == kTouchPress)
            xpr->XPR_touchPressed(0, t.x, t.y, 1);
        else if (t.action == kTouchMove)
            xpr->XPR_touchMoved(0, t.x, t.y);
        else if (t.action == kTouchRelease)
            xpr->XPR_touchReleased(0, t.x, t.y);
    }
}

void cGS_XPR::FreeModule()
{
    DropQueuedTouches();
    if (!xpr)
        return;
    XPRAD* module = xpr;
    xpr = nullptr;
    module->XPR_deInit();
    module->XPR_release();
    delete module;
}

int cGS_XPR::Create()
{
    g_bJustLoaded = 0;
    nativeStopAllSounds();
    T_old = NowSeconds();

    FreeModule();
    xpr = s_factory ? s_factory() : new (std::nothrow) XPRAD();
    state_xpr = true;
    from_state_xpr = 1;
    if (!xpr)
    {
        // The next Update finds no module and leaves as after a finished one.
        LogFailedCheck();
        return 0;
    }

    char dataFolder[kFolderSize];
    char saveFolder[kFolderSize];
    DataFolder(dataFolder);
    DataFolder(saveFolder);

    const int language = m_pGame ? m_pGame->GetOwnerLanguage() : 1;
    appPrint("language to set==================================================> %d", language);
    xpr->XPRSendGameInfo(language - 1, kGameVersion, dataFolder);
    GetScreenSize(&OS_SCREEN_W, &OS_SCREEN_H);
    xpr->XPR_init(dataFolder, saveFolder, OS_SCREEN_H, OS_SCREEN_W);
    xpr->XPR_enter(language - 1);

    MySetCurrentState(kScreenName);
    g_bJustLoaded = 1;
    return 0;
}

void cGS_XPR::Update(int dt)
{
    (void)dt;
    Game* game = m_pGame;
    if (g_bJustLoaded)
    {
        if (game)
        {
            game->m_bNoTextureMipmaps = 0;
            game->FreeFlashMenus(false, false);
        }
        if (g_pCarManager)
            g_pCarManager->FreeBrandLogosAndStrings();
        if (g_pTrackManager)
            g_pTrackManager->FreeMenuSpritesAndStrings();
        g_bJustLoaded = 0;
    }
    DeliverQueuedTouches();
    if (xpr && xpr->XPR_update() != 0)
        return;

    FreeModule();
    CTouchScreen::ClearEvents();
    state_xpr = false;
    if (game)
        game->ChangeState(new (std::nothrow) GS_LoadMainMenu(0)); // deletes this state
}

void cGS_XPR::Render()
{
    const uint32_t now = NowSeconds();
    if (T_old + kRestartAfterSeconds < now)
        Create();
    T_old = now;
    if (xpr)
        xpr->XPR_draw();
}

void cGS_XPR::Release()
{
    FreeModule();
    state_xpr = false;
}
