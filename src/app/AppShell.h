// The application shell behind the host's entry points: start, the per-frame
// gate with its post-resume countdown, pause, resume and destruction, touch
// routing, the BACK and MENU keys, screen size and orientation. All of it runs
// on the host's renderer thread except appOnTouch and the accelerometer store,
// which only record values or append to the touch queue.
#pragma once

class Game;

// The one Game; set by appInit (even when a later start step fails), cleared by
// appDestroy. Game work runs only while g_bGameInitOk is also set.
extern Game* g_pMainGameClass;
// 0 until the first GameRenderer.nativeInit has run appInit, then 1.
extern int g_appAlive;
// Set when every start step succeeded. Without it appPause, appResume, the
// resume countdown of appUpdate and FocusChanged leave the Game alone and
// appUpdate does no game work.
extern bool g_bGameInitOk;
extern unsigned char m_bPauseApp;   // 1 between appPause and appResume
extern int m_timerForResume;        // post-resume countdown, 3 after appResume
extern int mTimeCallbackFinished;   // 0 while a frame's game work runs
extern int IsRequestToSendAppBackground; // 1 while a background request waits
extern int m_bOpenIGM;              // cleared when the resume countdown ends

constexpr int kCurrentMenuSize = 50;
extern char m_sCurrentMenu[kCurrentMenuSize]; // current screen name, always terminated

extern int Orientation;          // host orientation: 1 landscape, -1 reversed
extern int Enable_Orientation;   // 0: host orientation reports are ignored
extern int g_screen_width;       // host surface, larger side (start 800)
extern int g_screen_height;      // start 480
extern int OS_SCREEN_W;          // screen size the game uses (start 480)
extern int OS_SCREEN_H;          // start 320

constexpr int kMaxTrackedPointers = 8;
extern unsigned char mouseLButtHeld[kMaxTrackedPointers]; // 1 while pointer id i is down
extern int g_xcoord;             // last pointer move
extern int g_ycoord;
extern float mAccelerometerX;    // last accelerometer sample from the host
extern float mAccelerometerY;
extern float mAccelerometerZ;
extern int s_windowWidth;        // stored by nativeResize, read by nothing
extern int s_windowHeight;
extern int width_screen;         // stored by nativeSetPhone, read by nothing
extern int m_bOGLLostContext;    // the flag of the last repeated nativeInit

extern "C" {
int appInit();
// One frame gate, under the shell's frame lock; 0 without a frame (not
// started, paused, or after the quit).
int appUpdate();
void appPause();
void appResume();
// The quit, from any thread: waits for the frame in progress (unless called
// from inside it), frees the Game and ends the process; no frame starts after it.
void appDestroy();
// The quit screen's way out: appDestroy at once, or, when called during a
// frame, once that frame is over (appUpdate then returns 0).
void nativeExit();
// x and y are clamped to the game's screen (OS_SCREEN_W x OS_SCREEN_H).
void appOnTouch(int action, int x, int y, int pointerId);
int getState(int key);
void SetScreenSize(int a, int b);
void GetScreenSize(int* w, int* h);
void SetFinalOrientation(int o);
void InitGL();
void MySetCurrentState(const char* name);
const char* MyGetCurrentState();
void MySendAppBackground();
void setStopOnMusic(int id, int instance);
void touchChanged();
void appKeyPressed(int a, int b);
void appKeyReleased(int a, int b);
void appTrackBall(int a, int b);
void FS_Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void S_Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
}

// A repeated GameRenderer.nativeInit: the flag is stored; a set flag means the
// host made a new OpenGL context, whose fixed state is set and on which the
// Game forgets the old GL names and reloads (Game::OnNewContext). Renderer
// thread, between frames.
void appOnNewContext(int lostContext);
// The shell's handling of the host's orientation report (nativeSetOrientation).
void appSetHostOrientation(int o);
// nativeGetCurrentStateID: may raise the background request; returns 0.
int appGetCurrentStateID();
// nativeGetInfo: hands the four device texts to the promotion module. Any null
// text is passed as "".
void appSetDeviceInfo(const char* country, const char* deviceId, const char* deviceName,
                      const char* firmware);
// Clears every shell global back to its load-time value (tests, and a fresh start
// after appDestroy in a process that did not exit).
void appResetShellForTests();
