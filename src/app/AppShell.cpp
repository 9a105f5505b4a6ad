// The application shell: start, frame gate, pause / resume / destroy, touch
// routing, the BACK and MENU keys, screen size and orientation.
#include "app/AppShell.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "app/HostCalls.h"
#include "app/StoragePaths.h"
#include "career/StringManager.h"
#include "game/Game.h"
#include "game/LoadMutex.h"
#include "game/cGS_XPR.h"
#include "platform/ProcessExit.h"
#include "promotion/src/XPRAD.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

Game* g_pMainGameClass;
int g_appAlive;
bool g_bGameInitOk;
unsigned char m_bPauseApp;
int m_timerForResume;
int mTimeCallbackFinished;
int IsRequestToSendAppBackground;
int m_bOpenIGM;
char m_sCurrentMenu[kCurrentMenuSize];
int Orientation = 1;
int Enable_Orientation;
int g_screen_width = 800;
int g_screen_height = 480;
int OS_SCREEN_W = 480;
int OS_SCREEN_H = 320;
unsigned char mouseLButtHeld[kMaxTrackedPointers];
int g_xcoord;
int g_ycoord;
float mAccelerometerX;
float mAccelerometerY;
float mAccelerometerZ;
int s_windowWidth = 480;
int s_windowHeight = 800;
int width_screen = -1;
int m_bOGLLostContext;

namespace
{
constexpr int kResumeCountdown = 3;
constexpr int kKeyBack = 4;
constexpr int kKeyMenu = 82;
constexpr int kTouchRelease = 0;
constexpr int kTouchPress = 1;
constexpr int kTouchMove = 2;
constexpr int kEventPress = 0;
constexpr int kEventMove = 1;
constexpr int kEventRelease = 3;
constexpr const char* kOrientationLine =
    "00000000000000000000000000000000000000000000000000000000000000000000";

bool CurrentMenuIs(const char* name)
{
    return std::strcmp(m_sCurrentMenu, name) == 0;
}

// Press and release at a fixed screen point, mirrored in reversed landscape
// unless the point is the same in both orientations.
void Tap(int px, int py, bool mirror = true)
{
    int x = px;
    int y = py;
    if (mirror && Orientation == -1)
    {
        x = OS_SCREEN_W - px;
        y = OS_SCREEN_H - py;
    }
    appOnTouch(kTouchPress, x, y, 0);
    appOnTouch(kTouchRelease, x, y, 0);
}

FILE* s_debugFile = nullptr;

// Held by the frame gate for all its work on the Game; the quit takes it to
// wait for the frame in progress. Never destroyed: a renderer thread may still
// wait on it while the process exits.
std::mutex& FrameLock()
{
    static std::mutex* lock = new std::mutex();
    return *lock;
}

// Set by the quit: from then on no frame starts (any thread reads it).
std::atomic<bool> s_bQuitting{false};
// Set while this thread runs the frame gate's work (a quit from inside a frame
// does not wait for itself).
thread_local bool t_bInFrame = false;

class FrameScope
{
public:
    FrameScope() { t_bInFrame = true; }
    ~FrameScope() { t_bInFrame = false; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};
// The quit asked for from inside a frame (the quit screen's touch handler):
// the Game runs on to the end of its frame, then the shell destroys it.
bool s_bExitRequested = false;
} // namespace

extern "C" int appInit()
{
    if (!InitStoragePaths())
        appDebugLog(kLogTag, "storage folder path too long");
    appDebugLog(kLogTag, g_appPath);
    CreateSaveFolder();

    g_bGameInitOk = false;
    g_pMainGameClass = new (std::nothrow) Game();
    if (!g_pMainGameClass)
        return 0;
    if (g_pMainGameClass->InitAppData() < 0)
        return 0;

    InitGL();
    std::memset(mouseLButtHeld, 0, sizeof(mouseLButtHeld));

    if (!g_pLib3D || g_pLib3D->Init3D() < 0)
    {
        appDebugLog(kLogTag, "Init3d Failed");
        return 0;
    }
    if (g_pLib3D->Init3DShaders() < 0)
    {
        appDebugLog(kLogTag, "Failed to initialize 3D shaders!");
        return 0;
    }
    g_pMainGameClass->m_pStringManager = new (std::nothrow) StringManager();
    if (!g_pMainGameClass->m_pStringManager)
    {
        appDebugLog(kLogTag, "Failed to init game strings!");
        return 0;
    }
    if (g_pMainGameClass->InitGame() < 0)
    {
        appDebugLog(kLogTag, "Failed to init game engines!");
        return 0;
    }
    appDebugLog(kLogTag, "App initialized successfully");
    init_mutex();
    g_bGameInitOk = true;
    return 1;
}

namespace
{
// The gate's work under the frame lock: appUpdate's result.
int RunFrameGate()
{
    std::lock_guard<std::mutex> frame(FrameLock());
    if (s_bQuitting)
        return 0; // the quit came while this call waited
    const FrameScope scope;
    if (m_bPauseApp)
    {
        mTimeCallbackFinished = 1;
        return 0;
    }
    if (m_timerForResume > 0)
    {
        --m_timerForResume;
        if (m_timerForResume == 0)
        {
            m_bOpenIGM = 0;
            // After a failed start the Game is half-built: nothing resumes it.
            if (g_bGameInitOk)
                GameResume();
            m_bPauseApp = 0;
        }
        return 1;
    }
    mTimeCallbackFinished = 0;
    if (g_bGameInitOk && g_pMainGameClass && !g_pMainGameClass->m_bSuspended)
        g_pMainGameClass->TimerCallback();
    mTimeCallbackFinished = 1;
    return 1;
}
} // namespace

extern "C" int appUpdate()
{
    if (!g_appAlive || s_bQuitting)
        return 0;
    const int result = RunFrameGate();
    // A quit asked for during the frame runs now that the frame is over.
    if (s_bExitRequested)
    {
        s_bExitRequested = false;
        appDestroy();
        return 0;
    }
    return result;
}

extern "C" void appPause()
{
    appDebugLog("CorVane", "--- APPPAUSE ---");
    m_bPauseApp = 1;
    if (g_bGameInitOk)
        GamePause();
}

extern "C" void appResume()
{
    appDebugLog("CorVane", "--- APPRESUME ---");
    if (g_bGameInitOk)
        GameResume();
    m_bPauseApp = 0;
    m_timerForResume = kResumeCountdown;
}

extern "C" void appDestroy()
{
    // A quit from another thread waits for the frame in progress; the lock is
    // kept to the end of the process, so no frame starts after it.
    s_bQuitting = true;
    const bool fromFrame = t_bInFrame;
    if (!fromFrame)
        FrameLock().lock();
    deinit_mutex();
    if (Game* game = g_pMainGameClass)
    {
        g_pMainGameClass = nullptr;
        g_bGameInitOk = false;
        delete game;
    }
    platform::ExitProcess(0);
    // Only a test's exit handler returns here; frames stay stopped.
    if (!fromFrame)
        FrameLock().unlock();
}

extern "C" void nativeExit()
{
    // Inside a frame the caller is still running on the Game: the frame ends
    // first (appUpdate destroys it then).
    if (t_bInFrame)
    {
        s_bExitRequested = true;
        return;
    }
    appDestroy();
}

void appOnNewContext(int lostContext)
{
    m_bOGLLostContext = lostContext;
    if (!lostContext || s_bQuitting)
        return;
    InitGL();
    if (g_pLib3D)
        g_pLib3D->ForgetContextState();
    if (g_bGameInitOk && g_pMainGameClass)
        g_pMainGameClass->OnNewContext();
    else
        appDebugLog(kLogTag, "A new OpenGL context before the game started: nothing to reload");
}

extern "C" void appOnTouch(int action, int x, int y, int pointerId)
{
    if (action != kTouchPress && action != kTouchMove && action != kTouchRelease)
        return;
    // On the screen the game uses (the one touches are mirrored on): every
    // later step (the touch table's 16-bit fields, the movements between
    // events) stays in range.
    x = std::clamp(x, 0, std::max(OS_SCREEN_W - 1, 0));
    y = std::clamp(y, 0, std::max(OS_SCREEN_H - 1, 0));
    if (cGS_XPR::state_xpr)
    {
        // In the module's rotated coordinates; the promotion state hands it
        // over on the game thread.
        cGS_XPR::QueueTouch(action, OS_SCREEN_H - y, x);
        return;
    }
    const bool tracked = pointerId >= 0 && pointerId < kMaxTrackedPointers;
    if (action == kTouchPress)
    {
        if (tracked)
            mouseLButtHeld[pointerId] = 1;
        appPrint("TouchPhaseBegan, x = %d, y = %d, pointerId = %d", x, y, pointerId);
        CTouchScreen::AddMouseEventToQueue(kEventPress, x, y, pointerId);
    }
    else if (action == kTouchMove)
    {
        g_xcoord = x;
        g_ycoord = y;
        CTouchScreen::AddMouseEventToQueue(kEventMove, x, y, pointerId);
    }
    else
    {
        if (tracked)
            mouseLButtHeld[pointerId] = 0;
        appPrint("TouchPhaseEnded, x = %d, y = %d, pointerId = %d", x, y, pointerId);
        CTouchScreen::AddMouseEventToQueue(kEventRelease, x, y, pointerId);
    }
}

extern "C" int getState(int key)
{
    if (key != kKeyBack && key != kKeyMenu)
        return 1;
    appPrint("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX %s", m_sCurrentMenu);
    if (key == kKeyMenu)
    {
        IsRequestToSendAppBackground = 0;
        if (CurrentMenuIs("HUD"))
            Tap(35, 20);
        else if (CurrentMenuIs("PauseMenu"))
        {
            Tap(530, 280);
            Tap(100, 140);
        }
        return 0;
    }
    if (CurrentMenuIs("MainMenu") || CurrentMenuIs("GS_Splash"))
    {
        IsRequestToSendAppBackground = 1;
        return 0;
    }
    if (CurrentMenuIs("Exit_Menu"))
        Tap(600, 330);
    else if (CurrentMenuIs("PauseMenu"))
    {
        Tap(680, 140);
        Tap(500, 250);
    }
    else if (CurrentMenuIs("XPR_SEC"))
    {
        nativeStopAllSounds();
        Tap(25, 450, false);
    }
    else if (CurrentMenuIs("EndMenu"))
        Tap(90, 410);
    else if (CurrentMenuIs("ReplayMenu"))
        Tap(60, 450);
    else
        Tap(35, 20);
    IsRequestToSendAppBackground = 0;
    return 0;
}

extern "C" void SetScreenSize(int a, int b)
{
    g_screen_width = a > b ? a : b;
    g_screen_height = a > b ? b : a;
}

extern "C" void GetScreenSize(int* w, int* h)
{
    if (w)
        *w = g_screen_width;
    if (h)
        *h = g_screen_height;
}

extern "C" void SetFinalOrientation(int o)
{
    if (!g_pMainGameClass)
        return;
    if (o == 1)
        g_pMainGameClass->SetOrientation(1);
    else if (o == -1)
        g_pMainGameClass->SetOrientation(3);
}

void appSetHostOrientation(int o)
{
    if (!Enable_Orientation)
    {
        appDebugLog("Orientation not Enable for this proffile", kOrientationLine);
        return;
    }
    if (o == Orientation)
        return;
    SetFinalOrientation(o);
    char line[128];
    std::snprintf(line, sizeof(line), "%s Orientation%s", kOrientationLine, o == -1 ? " REVERSE MODE" : "");
    if (o == 1 || o == -1)
        appDebugLog("Orientation", line);
    Orientation = o;
}

int appGetCurrentStateID()
{
    if (CurrentMenuIs("MainMenu") || CurrentMenuIs("Exit_Menu") || CurrentMenuIs("GS_Splash"))
    {
        appPrint("Suspending XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX %s", m_sCurrentMenu);
        IsRequestToSendAppBackground = 1;
    }
    return 0;
}

void appSetDeviceInfo(const char* country, const char* deviceId, const char* deviceName, const char* firmware)
{
    get_info(country ? country : "", deviceId ? deviceId : "", deviceName ? deviceName : "",
             firmware ? firmware : "");
}

extern "C" void InitGL()
{
    Lib3D::InitFixedGLState();
    if (g_pLib3D)
        g_pLib3D->InvaliadateRenderState();
}

extern "C" void MySetCurrentState(const char* name)
{
    if (!name)
        name = "";
    std::strncpy(m_sCurrentMenu, name, kCurrentMenuSize - 1);
    m_sCurrentMenu[kCurrentMenuSize - 1] = '\0';
}

extern "C" const char* MyGetCurrentState()
{
    return m_sCurrentMenu;
}

extern "C" void MySendAppBackground()
{
    nativeMySendAppBackground();
}

extern "C" void setStopOnMusic(int id, int instance)
{
    if (g_pMainGameClass && g_pMainGameClass->m_pSoundManager)
        g_pMainGameClass->m_pSoundManager->SetSoundStatusAsStopped(id, instance);
}

extern "C" void touchChanged() {}
extern "C" void appKeyPressed(int, int) {}
extern "C" void appKeyReleased(int, int) {}
extern "C" void appTrackBall(int, int) {}

extern "C" void FS_Print(const char* format, ...)
{
    if (!s_debugFile)
        s_debugFile = std::fopen("Drovik3.dbg", "w");
    if (!s_debugFile)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(s_debugFile, format, args);
    va_end(args);
    std::fputc('\n', s_debugFile);
    std::fflush(s_debugFile);
}

extern "C" void S_Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void appResetShellForTests()
{
    g_pMainGameClass = nullptr;
    g_appAlive = 0;
    g_bGameInitOk = false;
    m_bPauseApp = 0;
    m_timerForResume = 0;
    mTimeCallbackFinished = 0;
    IsRequestToSendAppBackground = 0;
    m_bOpenIGM = 0;
    std::memset(m_sCurrentMenu, 0, sizeof(m_sCurrentMenu));
    Orientation = 1;
    Enable_Orientation = 0;
    g_screen_width = 800;
    g_screen_height = 480;
    OS_SCREEN_W = 480;
    OS_SCREEN_H = 320;
    std::memset(mouseLButtHeld, 0, sizeof(mouseLButtHeld));
    g_xcoord = g_ycoord = 0;
    mAccelerometerX = mAccelerometerY = mAccelerometerZ = 0.f;
    s_windowWidth = 480;
    s_windowHeight = 800;
    width_screen = -1;
    m_bOGLLostContext = 0;
    s_bQuitting = false;
    s_bExitRequested = false;
}
