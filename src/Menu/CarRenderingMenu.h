// Base of every menu screen that shows a 3D car: the one preview car shared by
// all such screens (requested, loaded and painted through static members under
// two read-write locks), the seven car slots of the multi-car screens with
// their carousel, browsing of the menus' car list by car and by class, the
// stock colour buttons and the colour picker, the specification sheet with the
// dealer's and the car choice's refusals, the garage backdrop, the preview
// camera (turntable, camera rail, static view) and the display callbacks that
// draw all this into the movie's clips.
//
// Everything runs on the renderer thread. The request lock (s_CarSetupsLocks)
// is always taken before the preview lock (s_RenderCarsLocks); drawing takes
// only a non-blocking read lock on the preview and never loads, so no path
// asks for the preview's write lock while holding its read lock. Our locks
// refuse a second holder at once (a null locker): every caller handles it.
#pragma once

#include "Lib3D/OverlayColor.h"
#include "Menu/AbstractMenu.h"
#include "Menu/CarRenderingSetup.h"
#include "career/CarSetup.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>

class CarSceneObject;
class MenuCarLoadingThread;
class ReadWriteLock;
class StaticSceneObject;
namespace gameswf
{
class character;
struct rect;
struct render_state;
} // namespace gameswf

class CarRenderingMenu : public AbstractMenu
{
public:
    static constexpr int kSlots = 7;
    static constexpr int kCentreSlot = 4;      // slot number (1..7) of the centre car
    static constexpr int kCentreIndex = 3;     // its index in s_car_setup
    static constexpr int kRestFrame = 99;      // "CarDisplay" frame with the centre car in the middle
    static constexpr int kFramesPerCar = 50;   // timeline frames that move the row by one car
    static constexpr int kCarouselTickMs = 33; // the carousel animation steps every tick
    static constexpr int kFramesPerTick = 2;
    static constexpr int kStockColorButtons = 8; // "btnStockColor1".."btnStockColor8"
    static constexpr int kCustomColor = 4096;    // colour index of a custom paint
    static constexpr int kGarageObject = 900;    // 3D object of the garage backdrop
    static constexpr int kSpoilerObjectA = 800;  // part-word bit 0x20
    static constexpr int kSpoilerObjectB = 801;  // part-word bit 0x100
    static constexpr float kStartAlpha = 0.1f;   // a freshly loaded preview car fades in from this
    static constexpr int kDragSound = 24;        // played when the carousel is pressed
    static constexpr int kDebugLODKey = 0x40000; // game-pad key stepping m_debugCarLOD
    static constexpr int kDebugLODLevels = 5;
    static constexpr int kSpecTextTraction = 67687; // + drive type 0..2
    static constexpr int kSpecTextEngine = 67722;   // + engine type 0..9
    static constexpr int kDriveTypes = 3;
    static constexpr int kEngineTypes = 10;

    // m_nFlags bits.
    static constexpr int kFlagAnimating = 0x1;  // the carousel animates towards m_nTargetFrame
    static constexpr int kFlagMultiCar = 0x2;   // seven slots side by side (set by the screens before Create)
    static constexpr int kFlagDragMoved = 0x20; // the current drag moved the carousel
    static constexpr int kFlagFrozenList = 0x40; // SetClassFilteredCar leaves the slots alone

    // The camera rail: 24 entries, even ones camera moves, odd ones 1 ms cuts.
    static constexpr int kRailEntries = 24;
    static constexpr int kFadeMs = 750; // fade-in and fade-out of a rail entry
    static constexpr int kFadeFull = 100;
    static constexpr int kNoFade = -1; // StepCamera: "FadeLayer" is left alone

    explicit CarRenderingMenu(const char* clipName);
    // Multi-car screens free the seven slot set-ups; the preview car and the
    // garage backdrop are deleted (whichever screen goes first frees them).
    ~CarRenderingMenu() override;

    using AbstractMenu::Update;
    void Create() override;
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override;
    // The carousel step, the camera update, the colour check, then the base.
    void Update() override;
    // Turntable drag, carousel drag and arrows, stock colour buttons; then the base.
    void OnEvent(RenderFX::Event& event) override;
    void OnFSCommand(const char* command, const char* argument) override;

    // The specification sheet of the car at the selection + offset.
    virtual void SetSpecInfos(int offset);
    // Nothing here; the dealer, garage and tuning screens fill their own texts.
    virtual void SetCarInfo(int offset);

    // --- requests and loading ---
    // Requests setup for the preview (pos is always 0) and loads it; writes the
    // car's model name into the clip nameClip (below the screen) unless empty.
    // A request that cannot take the request lock is not made.
    void SetUserCar(int pos, CarSetup* setup, const char* text, const char* nameClip);
    // Shows one of the player's set-ups: 1, or 0 for a null set-up or one
    // without a car (its slot is then locked).
    int SetCustomCar(int pos, CarSetup* setup, const char* text, const char* nameClip, int unused,
                     bool resetParts);
    // Fills setup with the car at the selection + offset (wrapped into the
    // list) and shows it: 1 when shown or the list is frozen, 0 otherwise.
    int SetClassFilteredCar(int pos, CarSetup* setup, const char* text, const char* nameClip, int offset);
    // The active profile's active car in its colour; 0 without one.
    int LoadSingleCar();
    // Repaints the preview car and stores the colour in setup and the request:
    // 0 (nothing done) while the request is being written, else 1.
    int SetCarColor(int pos, CarSetup* setup, OVERLAY_COLOR* colour);
    // The same with stock colour colourIndex of the set-up's car.
    int SetCarColor(int pos, CarSetup* setup, int colourIndex);
    // Stock colour k of the set-up's car (primary, secondary, window tint);
    // black with the tint for a car or colour outside the catalogue.
    static OVERLAY_COLOR GetCarColorOverlay(const CarSetup* setup, int k);
    // m_MenuCarColor for the centre car: an owned custom paint keeps its own
    // colour; otherwise the stock colour of the owned index, or fallback.
    void RefreshCarColor(int fallback);
    // Selects the first spoiler the set-up equips; returns how many it equips.
    int FindFirstCarSpoiler(CarSetup* setup, int pos);
    // Asks for the spoiler of preview pos to be reloaded and loads it.
    void SetClassFilteredCarSpoiler(int pos);

    static void RefreshCarSceneObjects();
    static void LoadCar(int pos, CarSetup* setup);
    static void LoadCarSpoiler(int pos, CarSetup* setup);
    static void DeleteCar(int pos);
    static void DeleteAllCars();
    // Rebinds the preview car's GPU objects after a lost OpenGL context.
    static void ReloadCarSceneObjects();
    static bool DoesCarRequireLoading(int pos);
    // The preview car is loaded on the renderer thread; there is no task to cancel.
    static void CancelLoadingThread() {}
    static void LockAllSlot();
    // Multi-car screens: every slot a new empty set-up, preview 0, unlocked.
    void ClearCarSetup();
    // Reloads the brand logo of the selected car.
    void RefreshRenderingMenu();
    // A set-up with no car and the window tint: the request's initial value.
    static CarSetup EmptySetup();
    // Deletes the garage backdrop (every screen shares it).
    static void DeleteGarageObject();

    // --- car list and carousel ---
    int GetCarIndex(int pos) const;
    void IncCarSelection(int n);
    void DecCarSelection(int n);
    // The next class (k + step, wrapping 3 -> 0 only with wrap) holding a car
    // of the list, its first position in outPos (may be null); -1 when none.
    int GetNextCarClass(int step, int* outPos, bool wrap) const;
    static int BindToClass(int c);
    void UpdateDragRotationArrowsState();
    // The carousel step; returns whether a higher class exists.
    bool LoadNextCar(int move, int classStep = 0);
    void SwapCar();

    // --- camera ---
    static void InitRenderCarCamera();
    static void SetStaticCamValues();
    static void resetRail();
    static void startCarRotationRail(bool on);
    // One camera update of dt ms (the statics only, nothing drawn): turntable
    // coasting, the rail with its fades, or the slow spin. locked selects the
    // static view on the rail. Returns the "FadeLayer" frame to show, or kNoFade.
    static int StepCamera(int dt, bool locked);
    // The turntable alone for dt ms (nothing while it is stopped): while the
    // rotation delay runs the drag's spin coasts down (x 0.997 per ms) and the
    // delay counts down once it has stopped; otherwise the slow spin of 15
    // degrees a second. The angle stays in 0..2 pi whatever the spin's sign.
    static void StepTurntable(int dt);

    // --- drawing ---
    // How a clip shows the preview car (DrawPreview).
    struct PreviewDraw
    {
        MenuFX* movie = nullptr;           // holds "GarageScene" below the clip's parent; null: no backdrop
        bool staticView = false;           // the static camera (turntable and rail stopped) for the car
        bool mayDrawCar = true;            // false: only what the clip shows while no car is ready
        bool spinnerWithoutGarage = false; // no car ready and no backdrop: the spinner all the same
    };
    // Draws preview car 0 into the clip's bounds on its backdrop, under a
    // non-blocking read lock of the preview; when the lock is held elsewhere,
    // no car is loaded or a load is pending, the backdrop and the loading
    // spinner instead. Never waits, never loads.
    static void DrawPreview(gameswf::character* clip, const PreviewDraw& how);
    // Whether a preview clip of that name draws for the screen: always on a
    // single-car screen (or without one); on a multi-car screen a name ending
    // in a slot digit 1..7 draws while that slot is not locked.
    static bool PreviewSlotShown(const CarRenderingMenu* screen, const char* clipName);
    static void RenderCar3D(int pos, gameswf::rect* carRect, gameswf::rect* garageRect);
    static void RenderGarageScene(gameswf::rect* r);
    static void RenderCarStatic(gameswf::render_state& state, void* user);
    static void RenderCarModel(gameswf::render_state& state, void* user);
    static void RenderCarRotate(gameswf::render_state& state, void* user);
    static void RenderCarMultiple(gameswf::render_state& state, void* user);
    static void RenderLogoMultiple(gameswf::render_state& state, void* user);
    static void RenderStockColor(gameswf::render_state& state, void* user);
    static void RenderPrimaryColor(gameswf::render_state& state, void* user);
    static void Clipping(gameswf::render_state& state, void* user);
    // The slot (1..7) a clip name's last character numbers; 0 when it is not
    // a digit in 1..7.
    static int SlotFromName(const char* name);
    // N of "btnStockColorN" (1..8); 0 for any other name.
    static int StockColorFromName(const char* name);

    // --- queries for the screens and tests ---
    int GetFlags() const { return m_nFlags; }
    void SetFlags(int flags) { m_nFlags = flags; }
    bool IsMultiCar() const { return (m_nFlags & kFlagMultiCar) != 0; }
    int GetFrame() const { return m_nFrame; }
    int GetTargetFrame() const { return m_nTargetFrame; }
    int GetDirection() const { return m_nDirection; }
    int GetDragState() const { return m_nDragState; }
    int GetCentreSlot() const { return m_nCentreSlot; }
    int GetSwapSlot() const { return m_nSwapSlot; }
    bool IsLockedCar() const { return m_bLockedCar; }
    bool IsClipping() const { return m_bClipping; }
    int GetStockColors() const { return m_nStockColors; }
    void SetOwnedCars(CarSetup* cars) { m_pOwnedCars = cars; }
    static CarSetup* CentreSetup() { return s_car_setup[kCentreIndex].GetSetup(); }

    // --- process-wide state ---
    static CarRenderingSetup s_car_setup[kSlots];
    static CarSetup s_CarSetupsToLoad;
    static bool s_CarNeedsLoading;
    static bool s_CarSpoilerNeedsLoading;
    static ReadWriteLock s_CarSetupsLocks;
    static ReadWriteLock s_RenderCarsLocks;
    static CarSceneObject* s_pRenderCars; // owned; null when none
    static float s_RenderCarsScale;       // size factor of the preview car, 1 at start
    static float s_RenderCarsAlpha;       // transparency of the preview car, 0.1..1
    static StaticSceneObject* s_pGarageObject; // owned; shared by every screen, null until the first Create
    static MenuCarLoadingThread* s_MenuCarLoadingThread; // never started: always null
    static OVERLAY_COLOR m_MenuCarColor;    // the colour the menu shows
    static OVERLAY_COLOR m_MenuOldCarColor; // the colour last applied
    static int m_debugCarLOD;               // 0..4: level of detail forced on the preview car
    static const int DEST_FRAME[kSlots];    // rest frames of the carousel; index 3 is the centre
    static const int FRAME_OFFSET[kSlots];  // thresholds of the drag state machine

    // The camera.
    static float s_gs_car_angle;              // radians about the vertical axis, 0..2 pi
    static float s_gs_car_angle_staticOffset; // degrees added to the static view's angle
    static float s_gs_car_camera_height_rot;  // elevation, radians
    static float s_gs_car_camera_pos_x;       // offset of the car in front of the camera (cm)
    static float s_gs_car_camera_pos_y;
    static float s_gs_car_camera_pos_z;
    // Multiplies the preview camera's 55-degree field of view; 0.975 at start.
    static float s_gs_car_camera_fov_factor;
    static bool s_gs_car_rotation_start;      // the turntable runs
    static int s_gs_car_rotation_delay;       // ms: while positive the car coasts, rail and spin wait
    static bool s_gs_car_rotation_rail;       // the rail instead of the slow spin
    static int s_gs_car_rotation_rail_pos;    // rail entry, -1 before the first
    static int s_gs_car_rotation_rail_timer;  // ms left in the entry
    static int s_gs_car_rotation_rail_start_delay; // always 0
    static int s_gs_car_transition_cam_alpha; // "FadeLayer" frame -1..100; -1 before the first entry
    static bool s_gs_car_transition_cam_fadeIn;
    static bool s_gs_car_transition_cam_fadeOut;
    static float s_gs_drag;        // pointer x at the last turntable or carousel sample (twips)
    static float s_gs_drag_height; // pointer y (twips)
    static float m_fSpinSpeed;   // turntable speed left by the last drag, radians per frame

    static const float camera_rail_angle_x[kRailEntries]; // degrees
    static const float camera_rail_angle_y[kRailEntries]; // degrees (elevation)
    static const float camera_rail_pos_x[kRailEntries];   // cm
    static const float camera_rail_pos_y[kRailEntries];
    static const float camera_rail_pos_z[kRailEntries];
    static const float camera_rail_fov_factor[kRailEntries];
    static const int camera_rail_angle_time[kRailEntries]; // ms
    static const float camera_static_angle_x;              // degrees
    static const float camera_static_angle_y;
    static const float camera_static_pos_x; // cm
    static const float camera_static_pos_y;
    static const float camera_static_pos_z;
    static const float camera_static_fov_factor;

protected:
    // The list entry at the selection + offset, wrapped into the list (-1 for
    // an empty list or an entry outside the catalogue).
    int WrappedPosition(int offset) const;
    // The slot at index (0..6) or null outside.
    static CarRenderingSetup* Slot(int index);
    // Shows or hides a clip below the screen ("%s.<path>" of the screen's name).
    void ShowScreenClip(const char* path, bool visible);
    // The colour picker and the colour check of Update.
    void ApplyMenuColor();
    void OnStockColor(int n);
    void OnCarouselEvent(RenderFX::Event& event);
    void OnTurntableEvent(RenderFX::Event& event);
    void StepCarousel();
    void ReleaseCarousel(float x);
    // The slot number whose car stands in the middle at frame.
    static int SlotAtFrame(int frame);
    void ShowCarouselFrame();
    void FillSpecSheet(CarSetup& setup, int car);
    void SetDealerLocks(int car);
    void SetCarChoiceLocks(int car);
    void ShowSlotLocks(bool locked);
    void FreeCarAttributes();

    CarSetup* m_pOwnedCars = nullptr; // not owned: the garage's owned set-ups the list entries number
    int m_nSwapSlot = kCentreSlot;    // slot (1..7) that becomes the centre at the next SwapCar; 4 none
    int m_nCentreSlot = kCentreSlot;  // slot (1..7) in the centre of the carousel
    int m_nCarouselTime = 0;          // ms accumulated by the carousel animation
    int m_nDragState = 0;             // 0, 1 or 3
    bool m_bLockedCar = false;        // the selected car may not be bought or used
    bool m_bClipping = false;         // scissor clipping between "StartClipping" and "StopClipping"
    int m_nDragFrames = 0;            // carousel offset of the current drag, frames
    int m_nFrame = kRestFrame;        // current frame of "CarDisplay"
    int m_nTargetFrame = kRestFrame;
    int m_nDirection = 0; // +1, -1 or 0
    int m_nFlags = 0;
    gameswf::weak_ptr<gameswf::character> m_pDragCar;
    gameswf::weak_ptr<gameswf::character> m_pLeftArrow;
    gameswf::weak_ptr<gameswf::character> m_pRightArrow;
    gameswf::weak_ptr<gameswf::character> m_pDragBg;
    gameswf::weak_ptr<gameswf::character> m_pCarDisplay;
    gameswf::weak_ptr<gameswf::character> m_pRightClassArrow;
    gameswf::weak_ptr<gameswf::character> m_pLeftClassArrow;
    struct CarAttributes
    {
        static constexpr int kCount = 77;
        int ints[kCount] = {};
        float floats[kCount] = {};
        unsigned char torqueCount = 0;
        int* torque = nullptr; // from Alloc, freed with Dealloc by the screen
    };
    CarAttributes m_carAttributes;
    float m_fHue = 0.f;        // degrees
    float m_fSaturation = 0.f; // 0..1
    float m_fValue = 0.f;      // 0..1
    bool m_bColorEdited = false;
    bool m_bStockColorPicked = false;
    gameswf::weak_ptr<gameswf::character> m_pHueCursor;
    gameswf::weak_ptr<gameswf::character> m_pValueCursor;
    gameswf::weak_ptr<gameswf::character> m_pBrightness;
    bool m_bPinch = false;  // a two-finger zoom runs (turntable and carousel input ignored)
    int m_nStockColors = 0; // stock colours of the centre car
};
