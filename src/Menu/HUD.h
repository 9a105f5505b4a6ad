// The race HUD: the one screen ("HUD") of the HUD movie "Hud_In_Game.swf".
// It turns touches on its control clips into the race controls (the control
// block Game::m_hudControls and the virtual keys of game pad 0, which the car
// controllers read) and shows the player's race information: gear, speed,
// revs with the red zone, the pedal meter, position and laps, split and lap
// times against the personal best and the neighbouring opponents, the start
// lights, the notice zone, the wrong-direction warning, the licence-test and
// intro panels, and three clips the game draws itself (minimap, steering
// wheel or car, dashboard). Every write to the movie is skipped when the
// value did not change since the last one. Renderer thread only.
//
// Sources: HUD.cpp (life cycle, control layout and touch handling),
// HUDDisplay.cpp (race information and the display callbacks).
#pragma once

#include "Menu/AbstractMenu.h"
#include "career/LapTime.h"
#include "gameswf/smart_ptr.h"

#include <climits>
#include <string>

class CCar;
class Scene;

namespace gameswf
{
class character;
struct render_state;
} // namespace gameswf

class HUD : public AbstractMenu
{
public:
    using Clip = gameswf::weak_ptr<gameswf::character>;

    static constexpr int kTextFields = 18;
    static constexpr int kFieldTextSize = 64; // bytes of a formatted field text, terminator included
    static constexpr int kControllers = 2; // controllers whose touches drive the controls
    static constexpr int kSwipePixels = 50;
    static constexpr int kTopTimesUpdates = 180;
    static constexpr int kRpmIntervals = 3;
    static constexpr int kRedZoneRatios = 7;
    static constexpr int kNeedleFrames = 200; // frames of the rev needle at the top of its scale
    static constexpr int kSliderCentreFrame = 51;
    static constexpr int kMusicPanelTimeMs = 5000;
    static constexpr int kSplitSlots = kLapSplits;
    static constexpr const char* CACHE_CHARS_NUMBERS = " 0123456789:/%()!.-+,";
    static const int CarRpmValueInterval[kRpmIntervals];
    static const int CarRedZoneRatio[kRedZoneRatios];

    // Text fields (indexes of m_textFields).
    enum TextField
    {
        TXT_GEAR = 0,
        TXT_SPEED_UNITS = 1, // digit clips
        TXT_SPEED_TENS = 2,
        TXT_SPEED_HUNDREDS = 3,
        TXT_CAR_COUNT = 4,
        TXT_RANK = 5,
        TXT_LAP_COUNT = 6,
        TXT_LAP = 7,
        TXT_BEST = 8,
        TXT_LAST = 9,
        TXT_CURRENT = 10,
        TXT_OPP1_RANK = 11,
        TXT_OPP1_TIME = 12,
        TXT_OPP2_RANK = 13,
        TXT_OPP2_TIME = 14,
        TXT_BEST_TIME = 15,
        TXT_DISCONNECTED = 16,
        TXT_DISCONNECTED_TEXT = 17,
    };

    // Where an opponent comparison goes: texts 11 and 12, or 13 and 14.
    enum eHUD_OppTimePos
    {
        OPP_TIME_FIRST = 0,
        OPP_TIME_SECOND = 1,
    };

    // The scene's split-display states as the HUD reads and writes them.
    enum SplitState
    {
        SPLIT_IDLE = 0,
        SPLIT_CHECKPOINT = 1, // the player passed a checkpoint
        SPLIT_RUNNING = 2,    // the current time runs
        SPLIT_LAP = 3,        // a checkpoint is near: the times panel opens
    };

    struct sHUD_OppShownTime
    {
        bool shown = false;
        int lap = 0;
        int checkpoint = 0;
    };

    // The pointer of a controller at its last press, screen pixels.
    struct TouchRecord
    {
        int x = 0;
        int y = 0;
        int pointerId = 0;
    };

    explicit HUD(const char* clipName);
    ~HUD() override;

    using AbstractMenu::Update;
    void Create() override;
    void GotFocus() override;
    // The profile is saved (the race's personal best laps); a failed save is logged.
    void LostFocus() override;
    void Update(int ms) override;
    void OnEvent(RenderFX::Event& event) override;

    // The control layout of the settings and the display's start values.
    void HUD_SetControls();

    // --- race information (HUDDisplay.cpp) ---
    // The rev scale of a car: the first interval of CarRpmValueInterval not
    // below maxRpm picks the numbers' frame (the last interval when none, or
    // without revs), the needle frames, and the red zone's frame.
    void setRPMDisplay(float redline, float maxRpm);
    void CacheTextFields();
    void HUD_CacheGlyphs();
    // Text index 8, 9 or 10 gets ms as a race time with small hundredths (0
    // and negative values: the no-time text).
    void HUD_SetHUDTimeElem(int index, int ms);
    // The split and lap times; true when a checkpoint was just passed.
    bool SideTimeUpdateDisplay();
    void TopTimeInit();
    void TopTimeUpdate();
    void GetOpponentShowPos(int rank, int& ahead, int& behind, bool& flash);
    void InitOpponentCheckPointToShow(sHUD_OppShownTime& rec, int offset);
    bool ShowOpponentTime(const sHUD_OppShownTime& rec, int offset, eHUD_OppTimePos pos);
    void UpdateEliminatedCarDisplay();
    void UpdateIpodPlayerControl(int ms);

    // Display callbacks (the user pointer is the HUD).
    static void RenderMiniMap(gameswf::render_state& state, void* user);
    static void RenderWheel(gameswf::render_state& state, void* user);
    static void RenderDash(gameswf::render_state& state, void* user);

    // Pure parts of the display, for the screen and its tests.
    // Index of CarRpmValueInterval for maxRpm: the first not below it, else
    // the last (also for a value that is not a number).
    static int RpmIntervalIndex(float maxRpm);
    // Frame of "HUD.SpeedOMeter.redZone" for a redline on an interval.
    static int RedZoneFrame(float redline, int interval);
    // Speed shown for a signed speed in km/h: |speed| truncated, in mph x 621 / 1000.
    static int ShownSpeed(float kmh, bool kmhUnits);
    // "N" for -1, "R" for 0, otherwise the number.
    static std::string GearText(int gear);
    // Frame of the pedal meter for throttle and brake percentages.
    static int PedalMeterFrame(float throttle, float brake, bool braking);

    // State the tests read.
    const TouchRecord& GetTouch(int controller) const { return m_touches[controller]; }
    bool IsSwipeArmed() const { return m_bSwipeArmed; }
    int GetRpmFrames() const { return m_nRpmFrames; }
    int GetTopTimesLeft() const { return m_nTopTimesLeft; }
    const LapTime& GetBestLap() const { return m_bestLap; }
    bool IsKmh() const { return m_bKmh; }
    gameswf::character* GetTextField(int i) const
    {
        return i >= 0 && i < kTextFields ? m_textFields[i].get_ptr() : nullptr;
    }

private:
    // The scene and the player car of the Game, refreshed.
    void RefreshScene();
    gameswf::character* FindClip(const char* path);
    // The control part of HUD_SetControls.
    void SetControlLayout();
    // The display part of HUD_SetControls (HUDDisplay.cpp).
    void InitDisplay();
    void SetLicencePanel();
    // Presses and releases of the control block and the keys.
    void PressAccelerator();
    void ReleaseAccelerator();
    void PressBrake();
    void ReleaseBrake();
    void SetWheel(int pointerX);
    void SetSlider(int pointerY);
    void OnSwipeDrag(float localY);
    void OnClicked(RenderFX::Event& event);
    void OnMusicPanelClick(const char* name);
    void OpenMusicPanel(bool open);
    // Writes a text field only when its text changed since the last write
    // (the copy kept for the comparison reuses its storage).
    void SetField(int index, const char* text, bool html);
    void UpdateLights();
    void UpdateWheelAndSlider();
    void UpdateSpeed();
    // The race time at checkpoint k of lap `lap` of a car (0 when none).
    static int CheckPointTime(const CCar& car, int lap, int checkpoint);
    // GetCheckPointTimeDiff of a lap and checkpoint the car can have: 0 for a
    // lap or checkpoint outside its table or a time not recorded.
    static int SplitOf(const CCar& car, int lap, int checkpoint);
    void CheckNewPersonalBest();
    int LocalPlayerSlot() const;

public:
    // --- members, in the documented order ---
    Scene* m_pScene = nullptr;
    CCar* m_pPlayerCar = nullptr; // null without a player car
    Clip m_pGauge;                // "HUD.SpeedOMeter.Gauge"
    Clip m_pPedalMeter;           // "HUD.SpeedOMeter.meterAccel"
    Clip m_pSwipeZone;            // "HUD.btnPinch"
    Clip m_pRearView;             // "HUD.btnRearView"
    Clip m_pRenderTrack;          // "HUD.RenderTrack"
    Clip m_pSteerRight;           // the right button, or the wheel
    Clip m_pSteerLeft;            // the left button, or the wheel's value clip
    Clip m_pAccel;                // the accelerator, or the slider
    Clip m_pBrake;                // a brake button, or the slider's value clip
    Clip m_pBrakeRight;
    Clip m_pGearUp;
    Clip m_pGearDown;
    Clip m_textFields[kTextFields];
    Clip m_pTimeStats;
    Clip m_pTimes;
    Clip m_pTopTimes;
    Clip m_pLights;
    Clip m_pHome;
    Clip m_pNoticeZone;     // "HUD.Eliminatedzone", for its visibility
    Clip m_pNoticeTimeline; // the same clip, for its timeline
    Clip m_pNoticeText;     // "HUD.Eliminatedzone.txtzone.textcarout"
    TouchRecord m_touches[kControllers];
    bool m_bSwipeArmed = false;
    bool m_bMusicPanelOpen = false; // never opens: the device music library is not offered
    int m_nSwipeStart = 0;          // twips
    int m_nSwipePos = 0;            // twips

    // Display state.
    int m_nShownGear = INT_MIN;
    int m_nShownSpeed = INT_MIN;
    int m_nShownRank = INT_MIN;
    int m_nShownCars = INT_MIN;
    int m_nShownLap = INT_MIN;
    bool m_bKmh = true;
    int m_nWrongWay = 0;
    int m_nRpmFrames = 0;
    int m_nLightsFrame = -1;
    int m_nLightsState = -1; // race state whose lights were played last, -1 none
    int m_nTrack = 0;
    bool m_bReverse = false;
    LapTime m_bestLap;
    int m_nPlayerRank = 0;
    sHUD_OppShownTime m_oppAhead;
    sHUD_OppShownTime m_oppBehind;
    int m_nTopTimesLeft = 0;
    int m_nOppAheadOffset = 0;
    int m_nOppBehindOffset = 0;
    bool m_bOppFlash = false;
    bool m_bLicenceTimesHidden = false;
    int m_nMusicPanelTime = 0; // ms left before the music panel closes
    std::string m_shownTexts[kTextFields];
    bool m_bTextWritten[kTextFields] = {};
};
