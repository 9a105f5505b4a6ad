// The one application object. Created by the shell at start (appInit), reached
// everywhere through g_pMainGameClass, destroyed at quit (appDestroy). It holds
// the state stack, the delayed-action queue and the frame clock, the race set-up
// that the menus write and the race reads, twelve car set-ups, the current scene,
// the four Flash movies, the race recorder and the orientation.
// Everything here runs on the renderer thread, except Suspend (see there).
#pragma once

#include "Menu/RenderFX.h"
#include "career/CarSetup.h"
#include "career/RaceRecorder.h"
#include "game/Achievement.h"
#include "game/DelayedAction.h"
#include "game/FileHeader.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>
#include <vector>

class BaseFile;
class SaveWriter;
class gxGameState;
class GamePadManager;
class GS_InGameMenuFlash;
class MenuFX;
class MenuFXState;
class NetworkManager;
class Scene;
class SoundManager;
class Sprite;
class StringManager;
namespace gameswf
{
class character;
}
struct Matrix;

// Game types for statistics (Game::Game_GameType).
enum eGameType
{
    GAME_TYPE_CAREER = 0,
    GAME_TYPE_ROAD_RAGE = 1,
    GAME_TYPE_QUICK = 2,
    GAME_TYPE_MP_LOCAL = 3,
    GAME_TYPE_MP_ONLINE = 4,
    GAME_TYPE_MP_BLUETOOTH = 5,
};

// Build switch of the Korean edition (off).
constexpr int USE_KR_LANG = 0;

constexpr int kCarSetupSlots = 12;
constexpr int kSpriteCount = 7;       // sprites of the 2D set
constexpr int kSpriteArchiveRecords = 8; // "sprites.bar" holds exactly this many
constexpr int kStateStackSize = 10;
constexpr uint32_t kDataSavVersion = 18;
constexpr const char* kDataSavName = "data.sav";
constexpr const char* kSpriteArchiveName = "sprites.bar";

// State of the race's on-screen controls, written by the HUD, read by the car
// controllers. The left control is the steering wheel's too: its held word is
// the wheel's touch flag and its value the wheel's offset from the centre in
// pixels, kept in -110..110. The network messages copy the fields one by one.
struct HudControls
{
    static constexpr int kWheelLimit = 110;

    uint8_t throttleHeld = 0;  // the accelerator or the throttle slider is held
    float throttle = 0.f;      // 1 for the accelerator; the slider -100..100
    uint8_t brakeHeld = 0;
    float brake = 0.f;         // 1 while a brake button is held
    int wheelTouched = 0;      // left held: 1 while the left button or the wheel is held
    int wheelValue = 0;        // left value: 1 for the button, the wheel's offset -110..110
    uint8_t rightHeld = 0;
    float right = 0.f;         // 1 while the right button is held
    uint8_t gearUp = 0;        // cleared by the controller that acts on it
    uint8_t gearDown = 0;
};

// The on-screen text keyboard's state.
struct TextKeyboardState
{
    static constexpr int kTextSize = 32; // at most 14 characters and a terminator are used
    uint8_t shown = 0;
    int length = 0;
    char text[kTextSize] = {};
    int mode = 0;              // 0..3
    uint8_t refreshLabels = 0;
    uint8_t done = 0;
    int lastKey = 50;
};

class Game
{
public:
    enum MPType
    {
        MP_NONE = 0,
        MP_LOCAL = 1,     // NetworkManagerWLAN
        MP_ONLINE = 2,    // NetworkManagerOnline
        MP_BLUETOOTH = 3, // no manager is created
    };

    Game();
    ~Game(); // FreeAppData, RenderFX::Finalize, CProperty::ReleaseMemory

    // Start. 0, or -1 (render core), -2 (texture library), -3 (object library),
    // -7 (trail pools), -10 (sound manager) when that object cannot be made.
    int InitAppData();
    // 0, -2 when the texture archives fail, -33 when the render-state presets fail.
    int InitGame();
    // Tear-down: network, recorder, sounds, states, scene, sprites, movies, managers.
    void FreeAppData();

    // "data.sav": 0 or -1 (missing, other version, short or out-of-range file:
    // settings then hold their defaults).
    int LoadSettingData(bool keepLanguage);
    // 0, or -1 when any write fails (the old file is kept).
    int SaveSettingData();
    // Writes a file holding only the version word 0 and resets the settings.
    int ResetSettingData();

    int InitStrings();
    void LoadMenuStrings();
    void FreeMenuStrings();
    int GetOwnerLanguage();
    int GetPhoneLanguage(); // 1..7; a host answer outside 1..7 is English (1)

    // 0, -1 (archive missing, bad index or not 8 records), -2 (no table memory),
    // -3 (no sprite memory), -100 (a sprite failed to load).
    int RefreshSprites();
    int ReloadSprites();

    // Frame (one call = one frame) and its services.
    void PushDelayedAction(int type, int value);
    void TimerCallback();
    void UpdateNetwork(int dt);
    void TimerNetworkCallback();
    // May run on the host's activity thread between two frames.
    void Suspend();
    void Resume();
    void NotificationPause();
    // The host made a new OpenGL context (renderer thread, between frames):
    // the GL names of the old one are forgotten, never deleted, and everything
    // is reloaded as after a resume (at once, or by the resume when suspended).
    // Logged.
    void OnNewContext();
    bool CanResumeBGM();
    void UpdateMusicTrack();

    // State stack (StatesStack.cpp).
    gxGameState* CurrentState();
    gxGameState* ParentState();
    // A state that cannot be pushed (full stack) is released and deleted; the
    // result is then -1. Otherwise the result of the state's Create.
    int PushState(gxGameState* s);
    void PopState();
    int ChangeState(gxGameState* s);
    void ClearStateStack();
    void SetExitErrorMode();
    int StateCount() const { return m_nStateTop + 1; }
    // Deletes the states that left the stack while their own Update or DoAction
    // was running; called at the end of the frame (and at tear-down).
    void FlushRemovedStates();
    // Increases on every push, pop and change: "the current state changed" is
    // decided by this, not by comparing pointers that may be reused.
    unsigned StackGeneration() const { return m_nStackGeneration; }

    bool CompareNameWithVornelLogin(const char* name);

    // Multiplayer.
    void CreateNetworkManager(MPType type);
    void CreateNetworkManager();
    void DeleteNetworkManager();
    bool IsPlayingMP() const { return m_nMPType != MP_NONE; }
    void MultitaskRelease();
    eGameType Game_GameType();
    bool IsRaceSuccess();

    // Achievements (GameAchievements.cpp); ids 0..12, a failed check outside.
    int AwardAchievement(int id);
    void UpdateAchievement(int id);
    bool CheckUnlockCondition(int id);
    bool IsAchievementLocked(int id);
    int GetAchievementCrtStatus(int id);
    int GetAchievementTargetStatus(int id);
    void SetAchievementCrtStatus(int id, int value);
    void IncAchievementCrtStatus(int id);
    void ResetAchievements();
    void SyncAchievements() {}
    // The achievements block of "data.sav": 13 x {flags, current value}.
    bool SaveAchievements(SaveWriter& out);
    // All or nothing; false on a short block or unknown flag bits.
    bool LoadAchievements(BaseFile& in);
    // Fills the main menu's trophy pop-up with up to three waiting achievements.
    void ShowAwardedAchievements();
    // The pop-up's points line: format (the pack's text) with the points, cut to
    // capacity units with the terminator. A format that asks for anything but at
    // most one number is refused with a log line: out is empty and the result -1.
    // Otherwise the units written without the terminator.
    static int FormatAchievementPoints(const unsigned short* format, int points, unsigned short* out,
                                       int capacity);
    // Installs the achievements block in the "data.sav" container.
    static void RegisterAchievementsDataSavBlock();

    // Orientation.
    void SetOrientation(int o);
    void UpdateDetectedOrientation();
    void ApplyOrientationRot(Matrix& m, bool translate);
    void SetMenuViewport(MenuFX* movie, int x, int y, int w, int h);

    // Small queries.
    static int GetTrackDirection(int variant) { return (variant == 2 || variant == 3) ? 1 : 0; }
    static char GetClassCharFromInt(int i);
    int GetCurrentClass();
    void IncReplayCameraType(int step);
    static void SetAppExit(int v) { s_nAppExit = v; }
    static int IsAppExit() { return s_nAppExit; }

    // Sizes of the mesh buffers built at load (display-list meshes add to them
    // once per build; nothing subtracts): vertex-data bytes, vertices, index bytes.
    static int s_bufferGLSize;
    static int s_bufferGLVertsNb;
    static int s_bufferGLIndexSize;
    void ShrinkName(const unsigned short* in, unsigned short* out, Sprite* sprite, int width);
    void DbgPrintInfo();
    void InitYouTubeObserver() {}
    void UninitYouTubeObserver() {}
    void MultitaskResume() {}

    // Flash movies (loaded and freed by the race and menu loaders).
    void FreeFlashMenus() { FreeFlashMenus(false, false); }
    // Unloads the SWF textures, then frees the front-end movie with its screens,
    // and unless mainMenuOnly also the HUD, in-race and reward movies: 0, or -1
    // after the front-end movie alone. The second argument has no effect.
    int FreeFlashMenus(const bool& mainMenuOnly, bool unused);
    // The reward movie "RewardsMenu.swf" with its three screens: 0, or -1 when
    // cancel is set once the movie is loaded (it then has no screens).
    int LoadFlashReward(const bool& cancel);
    // Leaves a race for the reward screens: the recording ends, the stack is
    // cleared and the reward loader pushed.
    void quitToRewardScreen();
    // Leaves a race for the menus: the recording ends, the stack is cleared
    // and the main-menu loader pushed (the recorder's frames freed), or with
    // restart the race loader in restart mode (the recording is kept). The
    // second argument has no effect.
    void quitToMainMenu(bool restart, bool unused);
    // Leaves a race for the reward screens when there is something to reward
    // (an active career event whose state rose: the state is read and reset;
    // without one, a licence whose state rose), else for the menus
    // (quitToMainMenu(false, false)). Either way the stack is cleared.
    void quitToRewardsOrMainMenu();

    // Race loading (GameRaceLoading.cpp), run by the race loader one step per
    // loading tick. Results of a step: 0 done; kLoadCancelled when cancel was
    // set at one of the step's checkpoints; kLoadErrorNoScene (step 1),
    // kLoadErrorTrackScript (step 8), kLoadErrorLevel (step 9). Steps
    // kLoadGameSteps and above do nothing and return 0. Every step clears the
    // race-loaded byte; the last one sets it.
    static constexpr int kLoadGameSteps = 12;
    static constexpr int kLoadCancelled = -1;
    static constexpr int kLoadErrorNoScene = -204;
    static constexpr int kLoadErrorTrackScript = -209;
    static constexpr int kLoadErrorLevel = -210;
    int LoadGame(const bool& cancel, int step);
    // Rebuilds the running race in place (cars on the grid, race state 0,
    // HUD as at the start, the track's start script): 0, or kLoadCancelled.
    int RestartGame(const bool& cancel);
    // "Hud_In_Game.swf" with its screen and "HudMenus.swf" with the 20
    // in-race screens: 0, or -1 when cancel is set once the movie is loaded
    // (it then has no screens).
    int LoadFlashHUD(const bool& cancel);
    int LoadFlashIGM(const bool& cancel);
    // The race's variant, a reverse layout (2, 3) on a track that has none
    // becoming the forward layout of the weather (1 wet, 0 dry; logged).
    int CorrectTrackVariant();
    // Orders the set-ups of opponents 1..opponents by their car's sort-key
    // remainder modulo 100, larger first; equal remainders keep their order.
    void SortOpponentSetups(int opponents);
    // The car set-up slot of the local player (0 in single player); -1, with
    // a log line, when the network manager's index cannot name a slot.
    int LocalPlayerSlot() const;
    // Game::m_nOpponents brought into 0..11 (stored back).
    int ClampedOpponents();
    // The HUD's elimination notices are cleared.
    void ClearEliminationNotices();
    // After the promotion module: the main-menu loader rebuilds the front end.
    // Nothing calls it (the promotion state does the same itself).
    void ReloadAppDataFromXPR();
    // Clears the state stack and frees all four movies. Nothing calls it.
    void FreeAppDataForXPR();

    // Text formatters (GameFormat.cpp). Each overwrites out and writes at most
    // capacity characters (bytes for the char forms) with the terminator,
    // cutting what does not fit; nothing is written for a null out or a
    // capacity below 1. The result is the characters written without the
    // terminator. Grouping and decimal marks follow the string manager's
    // language (English without one); conversions follow the active profile's
    // units (none without a profile manager). tag adds the movies' font tags.
    int FormatNumber(int n, unsigned short* out, int capacity);
    // The integer part grouped, the decimal mark and d digits (0..9) of x
    // rounded to d digits; d <= 0 gives the rounded integer. |x| is capped at
    // INT_MAX; NaN counts as 0; a value that rounds to 0 has no sign.
    int FormatNumber(float x, unsigned short* out, int capacity, int d);
    int FormatPercentage(int v, unsigned short* out, int capacity);
    int FormatMoney(int v, unsigned short* out, int capacity, bool tag);
    // Values as the car data holds them: torque in lb-ft, speed in km/h, power
    // in hp, weight in kg.
    int FormatTorque(int v, unsigned short* out, int capacity, bool tag);
    int FormatTopSpeed(int v, unsigned short* out, int capacity, bool tag);
    int FormatPowerAndTorque(int p, int t, unsigned short* out, int capacity, bool tag);
    int FormatWeight(int v, unsigned short* out, int capacity, bool tag);
    // d decimals when d is not 0, else the integer part of the kilometres.
    int FormatDistanceInKM(int metres, unsigned short* out, int capacity, bool tag, int d);
    int FormatRank(int rank, unsigned short* out, int capacity, bool unused); // empty outside 1..12
    // Hours (not wrapped), minutes and seconds; 0 gives "--:--".
    int FormatShortTime(unsigned ms, unsigned short* out, int capacity);
    int FormatPrecisionTime(unsigned ms, unsigned short* out, int capacity, bool hundredths);
    // The compact race time ("1:05.23", "5.23"); 0 gives "--:--.--".
    int FormatPrecisionTime(unsigned ms, char* out, int capacity, bool tag);
    int FormatPrecisionFinishTime(unsigned ms, char* out, int capacity);
    int FormatTime(unsigned ms, char* out, int capacity);
    int FormatShortTime(unsigned ms, char* out, int capacity); // minutes and seconds
    // The signed gap to another car; 0 gives "--.--".
    int FormatTimeDiff(long ms, char* out, int capacity, bool tag);
    int FormatPrevisionTimeDelta(long ms, unsigned short* out, int capacity);
    // |v| (km/h), in mph when the profile's speed unit is miles.
    int GetSpeedValue(int v);
    // r, g, b in any one scale; h in degrees 0..360, s in per cent, v in the
    // scale of the input.
    static void ConvertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v);
    // h in degrees (wrapped into 0..360), s and v clamped to 0..1; r, g, b in
    // 0..255.
    static void ConvertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b);

    // On-screen text keyboard of the front-end movie (GameKeyboard.cpp). The
    // typed text is never logged: it may be a password.
    static constexpr int kKeyboardModes = 4;
    static constexpr int kKeyboardRowKeys = 26;
    static constexpr int kKeyboardMaxChars = 14;
    // Characters typed by "btnKey1".."btnKey26" in each mode (Latin-1 bytes).
    static const char Key_Values[kKeyboardModes][kKeyboardRowKeys];
    void Show_Game_Keyboard(bool show);
    void Reset_Game_Keyboard();
    // 1 when the event was taken, 0 for a character key while the text is full.
    int Handle_Game_Keyboard(RenderFX::Event& event);
    void Change_Game_Keyboard_Mode();
    // One frame of the keyboard for the screens that type on it: while its done
    // request is set the countdown runs down by one (held at 1 so that the
    // request completes on the next frame, after the done key's own release);
    // at 0 the keyboard is shown or hidden in turn, the request cleared and the
    // countdown set back to kKeyboardDoneCountdown. Otherwise, while it is
    // shown, a mode change relabels it.
    static constexpr int kKeyboardDoneCountdown = 50;
    void Step_Game_Keyboard();
    // Copies the first n characters of text (at most kKeyboardMaxChars, never
    // past its end); a null text is an empty one.
    void set_Game_Keyboard_text(int n, const char* text);
    // The typed text converted for the movies (UTF-8) and for UTF-16 texts
    // (each Latin-1 byte its code point); bounded like the formatters. The
    // result is the bytes (characters) written without the terminator.
    int get_Game_Keyboard_text_UTF8(char* out, int capacity) const;
    int get_Game_Keyboard_text_UTF16(unsigned short* out, int capacity) const;

    // --- data, in the documented order ---
    uint8_t m_bOpenXPR = 0;              // set by the main menu as it asks the host for the promotion screen
    SoundManager* m_pSoundManager = nullptr; // not owned (the sound manager singleton)
    int m_nMusicTrack = -1;              // sound id of the background music, -1 none
    int m_nSecondSoundId = -1;           // the previous background music, -1 none (set when a screen starts its own)
    int m_nOrientationChangeTime = 0;    // ms clock of the last applied orientation
    int m_nOrientationSettleDelay = -1;  // ms between detected orientation changes
    uint8_t m_bOrientationLock = 0;      // while set SetOrientation does nothing
    uint8_t m_bShuttingDown = 0;         // set by FreeAppData; PopState resumes nobody
    int m_nStartTime = 0;                // ms clock at InitAppData
    int m_nPrevFrameTime = 0;            // ms clock at the end of the last frame
    int m_nTimeSinceStart = 0;           // ms from start to the end of the last frame
    int m_nFPS = 60;                     // 1000 / dt of the last frame
    // Bytes of the textures bound through Lib3D::EnableTexMap since the last
    // ResetTextureSizeCounter (a per-frame statistic, 64 bits so that no run
    // length overflows it); game thread.
    static int64_t s_texture_size;
    // Starts the statistic again: the frame loop calls it at the start of every
    // frame, the race state again right before the scene draws.
    static void ResetTextureSizeCounter() { s_texture_size = 0; }
    int m_nFrameTime = 16;               // duration of the last frame in ms, 1..1000
    TextKeyboardState m_keyboard;
    int m_nOrientation = 1;              // 1 landscape, 3 reversed (0 and 2 accepted by readers)
    FileHeader m_spriteArchiveIndex;     // offsets of the records of "sprites.bar"
    int m_nFrameStartTime = 0;           // ms clock at the start of the current frame
    int m_nFrameStartTime2 = 0;          // second copy of the same
    Sprite** m_pSprites = nullptr;       // owned table of kSpriteCount, entry null while not loaded
    uint8_t m_spriteWanted[kSpriteCount] = {}; // 1 = sprite i must be loaded
    CarSetup m_carSetups[kCarSetupSlots]; // slot 0 is the local player
    GamePadManager* m_pGamePadManager = nullptr; // singleton, not owned
    StringManager* m_pStringManager = nullptr;   // owned
    Scene* m_pScene = nullptr;           // owned, null outside races
    int m_nMinusOne = -1;

    // Race set-up block.
    int m_nRaceClass = 0;      // 0..3 = C, B, A, S
    int m_nEventCategory = 0;
    int m_nTrackIndex = 0;
    int m_nTrackVariant = 0;   // bit 1 reverse direction, bit 0 wet
    int m_nWeather = 0;        // 0 sun, 1 rain, 2 snow
    int m_nGameMode = 0;       // one of the kMode values below
    static constexpr int kModeRace = 0; // or a career event
    static constexpr int kModeKnockout = 1;
    static constexpr int kModeRoadRage = 2;
    static constexpr int kModeDrag = 3; // or a test
    static constexpr int kModeTimeAttack = 4;
    static constexpr int kModeLicence = 5;
    int m_nOpponents = 0;      // maximum cars - 1 at construction
    int m_nPlayerLimit = 0;
    int m_nLaps = 1;
    int m_raceSetupReserved[2] = {};
    uint8_t m_bTimeAttack = 0; // rolling start
    uint8_t m_bMissionRace = 0;
    uint8_t m_bHostSetup = 0;
    uint8_t m_bCarPreviewActive = 0; // a menu's 3D car preview is shown (set by its GotFocus, cleared by LostFocus)
    uint8_t m_bLoadingMenuCar = 0;   // a menu car loads: its textures load without mipmaps

    // The saved quick-race set-up: the choices the quick-race screens remember
    // for the next quick race (written by them only while m_bHostSetup is set;
    // the quick-race screen restores the race set-up from it on every focus).
    int m_nQRClass = 0;        // 0..3
    int m_nQRTrack = 0;        // track index
    int m_nQRTrackVariant = 0; // as m_nTrackVariant
    int m_nQRWeather = 0;      // 0 clear weather, anything else the track's own bad weather
    int m_nQRGameMode = 0;
    int m_nQROpponents = 0;    // maximum cars - 1 at construction
    int m_nQRLaps = 1;
    CarSetup m_qrCarSetup;
    static constexpr int kVornelLoginNameSize = 16; // 15 characters and the terminator
    char m_sVornelLoginName[kVornelLoginNameSize] = {}; // user name of the last online login sent
    uint8_t m_debugFlags[4] = {}; // FPS display, throttle, SA, SAB
    uint8_t m_bDebugCarBars = 0;  // debug menu: the race scene's bars of car values
    uint8_t m_bDebugCarGauge = 0; // debug menu: the race scene's steering and slide gauge

    int m_nMainMenuScreens = 0;
    MenuFXState** m_mainMenuScreens = nullptr;
    MenuFX* m_pMainMenuFX = nullptr;      // front-end movie
    char m_sReturnMenu[256] = "MainMenu"; // screen the main-menu loader opens
    int m_nHudScreens = 0;
    MenuFXState** m_hudScreens = nullptr;
    MenuFX* m_pHudFX = nullptr;           // "Hud_In_Game.swf"
    int m_nInGameMenuScreens = 0;
    MenuFXState** m_inGameMenuScreens = nullptr;
    MenuFX* m_pInGameMenuFX = nullptr;    // "HudMenus.swf"
    int m_nRewardScreens = 0;
    MenuFXState** m_rewardScreens = nullptr;
    MenuFX* m_pRewardFX = nullptr;        // "RewardsMenu.swf"
    // The frame-rate text of the movie on screen (the front end's "FPSText",
    // the HUD's "_root.FPS") and the HUD's "_root.Verts" text; empty while
    // no movie holds them (a clip that goes with its movie reads as null).
    gameswf::weak_ptr<gameswf::character> m_pFPSText;
    gameswf::weak_ptr<gameswf::character> m_pVertsText;
    uint8_t m_bHudControlsFlag = 1;
    uint8_t m_bRefreshHudControls = 0;    // set by "ResumeGame": the HUD rebuilds its control layout
    // "TakeScreenshot" asks the frame for a screenshot: the request (3, 0 none)
    // and its name, a bare file name within the save folder (by default the
    // screen's name).
    static constexpr int kScreenshotNameSize = 64;
    int m_nScreenshotRequest = 0;
    char m_strScreenshotMenu[kScreenshotNameSize] = {};
    HudControls m_hudControls;
    uint8_t m_bAccelReleasedOnce = 0;     // the accelerator was released: its next press restarts key 8
    uint8_t m_bPauseRequested = 0;        // a pause menu was queued by a notification or resume
    uint8_t m_bSoundScreen = 0;           // set by the in-race menu state for its sound screen
    // The phone's music library was interrupted: the sound screen applies its
    // play state again when hidden. Nothing sets it without such a library.
    uint8_t m_bMusicLibraryInterrupted = 0;
    // 0 while the pre-race driving-aid screen is up; the finish bar clears it
    // when shown and sets it again when destroyed. The option screens read it.
    uint8_t m_bAidsScreenLeft = 1;
    uint8_t m_bDebugUnlocked = 0;         // debug screens unlocked (not saved); the pause menu shows its debug button
    int m_nLicenseMenuIndex = -1;         // current test of the licence screen, negative when none
    int m_nEventsMenuIndex = 0;           // the events screen's carousel position, kept across races
    static constexpr int kPrevMenuClassSize = 256;
    char m_sPrevMenuClass[kPrevMenuClassSize] = {}; // "_root"."PrevMenuClass" as the events screen last saw it
    uint8_t m_bReplayAutoCamera = 0;      // automatic camera switching during a replay
    uint8_t m_bReplayCameraChanged = 0;   // the replay applies its camera on its next step
    uint8_t m_bNetworkInterrupted = 0;    // the network ended the race under the in-race menu

    gxGameState* m_pErrorState = nullptr; // below the stack, never deleted by it
    gxGameState* m_stateStack[kStateStackSize] = {};
    int m_nStateTop = -1;
    uint8_t m_updateGate[2] = {};         // frames pass while [0] is 0 or [1] is set

    RaceRecorder m_raceRecorder;
    int m_nReplayCamera = 1;              // 1..7
    uint8_t m_replayCameraFlags[2] = {};
    uint8_t m_bReplayPaused = 0;
    DelayedAction m_delayedActions[kMaxDelayedActions];
    int m_nDelayedActions = 0;
    uint8_t m_bSuspended = 0;             // set by Suspend, cleared by Resume
    uint8_t m_bAutoLock = 0;              // CGameSettings::CheckAutoLock
    int m_nTouched = 0;                   // 2 after any touch release
    uint8_t m_bNoTextureMipmaps = 0;
    uint8_t m_bFlushTexturesToVRam = 0;    // also: the loaders' Render uploads cached textures
    uint8_t m_bUnloadSwfTextures = 0;      // the next loader Render drops the SWF textures
    uint8_t m_bForceSwfTexturesToVRam = 0; // the next loader Render uploads the SWF textures
    uint8_t m_bRaceResumeByte = 0;         // cleared by the main-menu loader and the race state's Resume
    uint8_t m_bTouchInvalidation = 0;     // set by Resume; next frame releases queued touches
    int m_nMPType = MP_NONE;
    uint8_t m_bBluetoothAvailable = 0;           // the multiplayer type screen offers Bluetooth
    NetworkManager* m_pNetworkManager = nullptr; // owned, null in single player

    int m_nRaceEndValue = 0;              // read by the race end
    float m_fRaceEndValue = 0.f;
    uint8_t m_bReplayState = 0;
    Achievement m_achievements[kAchievementCount]; // targets and points set by the construction

    // What the race director writes for the HUD and the race end.
    uint8_t m_bRaceStarted = 0;                      // the intro is over (set in race state 0)
    // The HUD's notices: per car, a new personal best, and "a notice waits";
    // the HUD shows and clears them.
    uint8_t m_eliminatedCars[kCarSetupSlots] = {};   // 1: car index k was put out while racing
    uint8_t m_bNewRecordNotice = 0;                  // the player set a new personal best lap
    uint8_t m_bAnyElimination = 0;                   // some notice is pending
    int m_nRacesWon = 0;                             // races ended in first place, counted at the race end
    int m_nRacesFinished = 0;                        // races ended, counted at the race end
    int m_nLoadedTrack = -1;                         // track index of the last level loaded, -1 none

    // Race loading and the race state.
    uint8_t m_bRaceLoaded = 0;  // cleared by every race-loading step, set by the last
    uint8_t m_bRaceRunning = 0; // set when the race state is made

private:
    friend class RunningStateScope;
    // How the HUD, the in-race menus and the reward movie load (one pattern).
    struct FlashMovieSpec
    {
        const char* file;                 // in the asset folder
        int advanceMs;                    // the first Update of the movie
        bool hud;                         // text buffering and render caching on
        int screens;                      // screens of the movie
        MenuFXState* (*makeScreen)(int i); // screen i, null when it cannot be made
    };
    // Creates the movie when missing, loads and advances it, sets the viewport
    // and forces its textures to video memory; then (unless cancel: -1) makes
    // its screens, registers them with the menu texts loaded and sets the
    // input behaviour. 0 otherwise.
    int LoadFlashMovie(MenuFX*& movie, MenuFXState**& table, int& count, const FlashMovieSpec& spec,
                       const bool& cancel);
    void PushResumeManager(int interruptedKind);
    // Forgets the GL names of a lost context: textures, SWF images, car models.
    void ForgetLostContext();
    // Pops a running resume manager, then pushes one for the state below;
    // returns that state (null on an empty stack).
    gxGameState* PushResumeManagerOverCurrent();
    void ResumeInGameMenu(GS_InGameMenuFlash* menu);
    void DeleteRemovedState(gxGameState* s);
    void RemoveTop();
    // Every push and removal: the stack generation moves on and the touch
    // table is emptied.
    void StackChanged();

    static int s_nAppExit;                // exit flag, 0; nothing sets it
    std::vector<gxGameState*> m_removedStates; // left the stack during their own call; deleted at frame end
    gxGameState* m_pRunningState = nullptr; // state whose Update/DoAction is running
    unsigned m_nStackGeneration = 0;
    static constexpr int kFpsRing = 30;
    int m_fpsRing[kFpsRing] = {}; // last frame rates, for the debug display
    int m_nFpsRingPos = 0;
};

// Created by appInit, destroyed by appDestroy.
extern Game* g_pMainGameClass;

// Set when the background music may restart; the next frame restarts it.
extern uint8_t g_ResumePlayBack;

extern "C" {
void GamePause();
void GameResume();
void FocusChanged(int gained);
void GameMultitaskRelease();
void GameMultitaskResume();
void swfprint(const char* text);
}

// Length of text 67794 + i; nothing calls it.
int GetTwitterMessage(int i, int* length);
