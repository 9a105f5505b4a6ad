/*
 * Shows cars in the menu screens, either one preview car or a carousel of slots, with their
 * colours, spoilers, specification sheet and lock marks. Choosing a car writes a CarSetup into the
 * static request s_CarSetupsToLoad and raises a flag; RefreshCarSceneObjects takes the request and
 * builds the single scene object s_pRenderCars. Requests are guarded by s_CarSetupsLocks and the
 * scene object by s_RenderCarsLocks, and work that finds a lock taken is left for a later call.
 * Create must run before GotFocus, since it fills the slots and registers the display callbacks,
 * and Update then moves the carousel, the camera and pending colour changes on.
 */
#include "Menu/CarRenderingMenu.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/TexturesLibrary.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/Memory.h"
#include "game/ReadWriteLock.h"
#include "gameswf/character.h"
#include "scene/CarSceneObject.h"
#include "scene/StaticSceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Static, so the slots, the request, the preview car and the backdrop are shared by the screens
// built on this class and outlive a single screen.
CarRenderingSetup CarRenderingMenu::s_car_setup[kSlots];
CarSetup CarRenderingMenu::s_CarSetupsToLoad = CarRenderingMenu::EmptySetup();
bool CarRenderingMenu::s_CarNeedsLoading = false;
bool CarRenderingMenu::s_CarSpoilerNeedsLoading = false;
ReadWriteLock CarRenderingMenu::s_CarSetupsLocks;
ReadWriteLock CarRenderingMenu::s_RenderCarsLocks;
CarSceneObject* CarRenderingMenu::s_pRenderCars = nullptr;
float CarRenderingMenu::s_RenderCarsScale = 1.f;
float CarRenderingMenu::s_RenderCarsAlpha = 1.f;
StaticSceneObject* CarRenderingMenu::s_pGarageObject = nullptr;
MenuCarLoadingThread* CarRenderingMenu::s_MenuCarLoadingThread = nullptr;
OVERLAY_COLOR CarRenderingMenu::m_MenuCarColor = CarRenderingMenu::EmptySetup().m_color;
OVERLAY_COLOR CarRenderingMenu::m_MenuOldCarColor = CarRenderingMenu::EmptySetup().m_color;
int CarRenderingMenu::m_debugCarLOD = 0;
// Target frames of the carousel, indexed from m_nCentreSlot by the arrow clicks in OnEvent. With
// m_nCentreSlot 4 the left arrow takes entry 4, frame 149, and the right arrow entry 2, frame 49,
// either side of the middle entry 99.
const int CarRenderingMenu::DEST_FRAME[kSlots] = {-1, 0, 49, 99, 149, 199, -1};
const int CarRenderingMenu::FRAME_OFFSET[kSlots] = {-100, -100, -50, 0, 50, 100, 100};

namespace
{
constexpr const char* kCarDisplay = "CarDisplay";
constexpr const char* kStockColorPrefix = "btnStockColor";
// Must equal the length of kStockColorPrefix: StockColorFromName compares this many characters and
// expects the digit right behind them.
constexpr size_t kStockColorPrefixLength = 13;
constexpr const char* kIdleCommand = "IdleCarDislpay"; // the movies' own spelling
constexpr const char* kNotAvailable = "N/A";
// Indexed by CarDesc::GetClass, so the order of the labels is the order of the class numbers, 0
// giving "CClass".
constexpr const char* const kClassFrames[] = {"CClass", "BClass", "AClass", "SClass"};
constexpr int kPathSize = 256;
constexpr int kTextSize = 128;
// The drive type and the top speed are positions in m_carAttributes.ints, the weight is a position
// in m_carAttributes.floats.
constexpr int kDriveTypeAttribute = 18;
constexpr int kWeightAttribute = 8;
constexpr int kTopSpeedAttribute = 12;
constexpr float kMaxCarWidth = 220.f; // cm of the preview before it is scaled down
constexpr float kMaxCarLength = 460.f;
constexpr float kMaxCarHeight = 150.f;
constexpr int kHuePickerFrames = 200;
constexpr int kBrightnessFrames = 100;
constexpr float kFullCircleDegrees = 360.f;
constexpr float kPercent = 100.f;
constexpr float kByteScale = 255.f;
constexpr int kStockColorPauseMs = 1000;
// Bits of m_partWords[0]. They are also the bits FindFirstCarSpoiler tests for choices 1 and 2: 1
// << 5 is 0x20 and 1 << 8 is 0x100.
constexpr uint32_t kSpoilerPartA = 0x20;
constexpr uint32_t kSpoilerPartB = 0x100;
constexpr int kSpoilerChoices = 3;

// False without a car manager too, so a caller may use g_pCarManager without a further check once
// this returned true.
bool IsCatalogueCar(int car)
{
    return g_pCarManager && car >= 0 && car < g_pCarManager->GetCarCount();
}

// The pointer goes straight into the manager's m_cars; null stands for an index outside the
// catalogue.
const CarDesc* Catalogue(int car)
{
    return IsCatalogueCar(car) ? &g_pCarManager->m_cars[static_cast<size_t>(car)] : nullptr;
}

// The whole 128-byte record, unique id and parts spent included (the record's
// assignment leaves those two out).
void CopySetup(CarSetup& to, const CarSetup& from)
{
    // Copying a record onto itself must stop here, because the next step destroys the target
    // before the source is read.
    if (&to == &from)
        return;
    // Destroying the target and copy-constructing in its place gets round the assignment operator
    // and takes every member along.
    to.~CarSetup();
    new (&to) CarSetup(from);
}

bool SameColor(const OVERLAY_COLOR& a, const OVERLAY_COLOR& b)
{
    return std::memcmp(a.rgb, b.rgb, sizeof(a.rgb)) == 0;
}

int ColorCount(int car)
{
    return IsCatalogueCar(car) ? g_pCarManager->GetCarColorCount(car) : 0;
}

// The part words of the car's catalogue entry.
void ResetPartWords(CarSetup& setup)
{
    // The lookup goes by setup.m_nCarIndex, so the index has to be set before this call. For a car
    // outside the catalogue the words stay as they are.
    if (const CarDesc* desc = Catalogue(setup.m_nCarIndex))
        for (int g = 0; g < kPartGroups; ++g)
            setup.m_partWords[g] = desc->m_desc[CarDesc::kFirstPartWord + g];
}

// The colour selection brought into 0..count - 1, the custom colour kept.
int ClampColorSelection(int selection, int count)
{
    if (selection == CarRenderingMenu::kCustomColor)
        return selection;
    // With 5 colours a selection of 9 becomes 4 and -1 becomes 0. A count of 0 also gives 0, as
    // the upper limit is kept from falling below the lower one.
    return std::clamp(selection, 0, std::max(0, count - 1));
}

std::string Utf8(const unsigned short* text)
{
    return UTF16ToUTF8(text);
}

// Game::m_qrCarSetup: the saved quick-race car while the quick-race screen is up.
void SaveQuickRaceCar(Game* game)
{
    if (game && game->m_bHostSetup)
        CopySetup(game->m_qrCarSetup, game->m_carSetups[0]);
}
} // namespace

// --- slots ---

void CarRenderingSetup::LockSlot(const CarSetup* setup)
{
    // Slots are matched by the address of their record, not by its contents. A record that belongs
    // to no slot, such as a profile's own, changes nothing.
    if (!setup)
        return;
    for (CarRenderingSetup& slot : CarRenderingMenu::s_car_setup)
        if (slot.GetSetup() == setup)
        {
            slot.m_bLocked = 1;
            return;
        }
}

void CarRenderingSetup::UnlockSlot(const CarSetup* setup)
{
    if (!setup)
        return;
    for (CarRenderingSetup& slot : CarRenderingMenu::s_car_setup)
        if (slot.GetSetup() == setup)
        {
            slot.m_bLocked = 0;
            return;
        }
}

CarSetup CarRenderingMenu::EmptySetup()
{
    // The -1 in power, torque and top speed means "not set": FillSpecSheet then shows the
    // catalogue's or the attribute table's figure instead. The -1 car index fails IsCatalogueCar,
    // so such a record never loads a car.
    CarSetup setup;
    setup.m_nCarIndex = -1;
    std::memcpy(setup.m_color.rgb[2], kWindowTint, sizeof(kWindowTint));
    setup.m_nPower = setup.m_nTorque = setup.m_nTopSpeed = -1;
    setup.m_nTuningA = setup.m_nTuningB = 100;
    return setup;
}

CarRenderingSetup* CarRenderingMenu::Slot(int index)
{
    return index >= 0 && index < kSlots ? &s_car_setup[index] : nullptr;
}

void CarRenderingMenu::ClearCarSetup()
{
    // Each slot gets a newly allocated record and the old one is freed, so a pointer obtained
    // earlier from GetSetup or CentreSetup must not be used after this call.
    if (!IsMultiCar())
        return;
    for (CarRenderingSetup& slot : s_car_setup)
    {
        slot.m_pSetup = std::make_unique<CarSetup>(EmptySetup());
        slot.m_nPreviewIndex = 0;
        slot.m_bLocked = 0;
    }
}

void CarRenderingMenu::LockAllSlot()
{
    for (CarRenderingSetup& slot : s_car_setup)
        slot.m_bLocked = 1;
}

// --- life cycle ---

CarRenderingMenu::CarRenderingMenu(const char* clipName) : AbstractMenu(clipName) {}

// The preview car and the backdrop are static, so destroying one screen removes them for the
// others as well. The backdrop comes back with the next Create, the car with the next request.
CarRenderingMenu::~CarRenderingMenu()
{
    if (IsMultiCar())
        for (CarRenderingSetup& slot : s_car_setup)
            slot.m_pSetup.reset();
    DeleteAllCars();
    DeleteGarageObject();
    FreeCarAttributes();
}

void CarRenderingMenu::FreeCarAttributes()
{
    // GetCarAttributes receives the address of this pointer, and the buffer goes back through the
    // game's own Dealloc, not delete. Pointer and count are reset together so that the next call
    // starts from an empty table.
    if (m_carAttributes.torque)
        Dealloc(m_carAttributes.torque);
    m_carAttributes.torque = nullptr;
    m_carAttributes.torqueCount = 0;
}

void CarRenderingMenu::DeleteGarageObject()
{
    delete s_pGarageObject;
    s_pGarageObject = nullptr;
}

void CarRenderingMenu::Create()
{
    AbstractMenu::Create();
    m_nSwapSlot = m_nCentreSlot = kCentreSlot;
    // Zeroing the same entry in the current and the previous colour keeps that entry from looking
    // like a change to ApplyMenuColor.
    std::memset(m_MenuCarColor.rgb[0], 0, sizeof(m_MenuCarColor.rgb[0]));
    std::memset(m_MenuOldCarColor.rgb[0], 0, sizeof(m_MenuOldCarColor.rgb[0]));
    m_nFlags &= ~kFlagAnimating;
    m_bClipping = false;
    m_bPinch = false;
    // The slots are filled before the callbacks that draw them are registered below.
    ClearCarSetup();
    MenuFX* movie = m_pOwner;
    gameswf::character* screen = GetCharacter();
    if (movie && screen)
    {
        // Registers a paint callback and makes the clip visible. A clip the movie lacks is
        // skipped, so screens with different layouts can share this code.
        auto show = [movie](gameswf::character* clip, void (*callback)(gameswf::render_state&, void*),
                            void* user) {
            if (!clip)
                return;
            movie->RegisterDisplayCallback(clip, callback, user);
            clip->set_visible(true);
        };
        char path[kPathSize];
        if (IsMultiCar())
        {
            gameswf::character* display = movie->Find(kCarDisplay, screen);
            if (!display)
                LogFailedCheck();
            // Clip names count from 1 while s_car_setup counts from 0, so "CarStatic_1" belongs to
            // entry 0. The test of display in the condition skips the loop when the container is
            // missing.
            for (int n = 1; display && n <= kSlots; ++n)
            {
                std::snprintf(path, sizeof(path), "CarStatic_%d.RenderCrop", n);
                show(movie->Find(path, display), RenderCarMultiple, this);
                std::snprintf(path, sizeof(path), "CarStatic_%d.Lock", n);
                if (gameswf::character* lock = movie->Find(path, display))
                    lock->set_visible(false);
            }
            if (display)
            {
                show(movie->Find("CarBrand_4", display), RenderLogoMultiple, this);
                show(movie->Find("Flags", display), AbstractMenu::RenderCarFlag, this);
            }
        }
        else
        {
            // These clips are only registered here; GotFocus and Hide decide when they are
            // visible.
            if (gameswf::character* clip = movie->Find("CarStatic", screen))
                movie->RegisterDisplayCallback(clip, RenderCarStatic, this);
            if (gameswf::character* clip = movie->Find("CarModel", screen))
                movie->RegisterDisplayCallback(clip, RenderCarModel, this);
            if (gameswf::character* clip = movie->Find("CarRail", screen))
                movie->RegisterDisplayCallback(clip, RenderCarRotate, this);
            show(movie->Find("QRMiddle.Flags", screen), AbstractMenu::RenderTrackFlag, this);
        }
        if (movie->Find("StockColors", screen))
            for (int n = 1; n <= kStockColorButtons; ++n)
            {
                std::snprintf(path, sizeof(path), "btnStockColor%d.StockColor", n);
                if (gameswf::character* clip = movie->Find(path, screen))
                    movie->RegisterDisplayCallback(clip, RenderStockColor, this);
            }
        m_pHueCursor = movie->Find("btnColorHS.CursorH", screen);
        m_pValueCursor = movie->Find("btnColorHS.CursorH.CursorV", screen);
        m_pBrightness = movie->Find("btnBrightnessSlider.Value", screen);
        for (const char* name : {"StartClipping", "StopClipping"})
            if (gameswf::character* clip = movie->Find(name, screen))
                movie->RegisterDisplayCallback(clip, Clipping, this);
    }
    // Loaded once and kept for later screens. Without the object library nothing is tried, and a
    // later Create tries again.
    if (!s_pGarageObject && g_pObjLib)
    {
        auto* garage = new (std::nothrow) StaticSceneObject(kGarageObject, 0);
        // Load reports success with 0. The object is published in s_pGarageObject only after its
        // matrix, textures and animation are set, and a failed one is deleted, leaving the pointer
        // null.
        if (garage && garage->Load(0) == 0)
        {
            garage->m_worldMatrix.LoadIdentity();
            garage->UpdatePositionFromMatrix();
            if (g_pTexLib)
                g_pTexLib->PreloadMarkedTextures();
            garage->SetAnim(0, true, 100);
            s_pGarageObject = garage;
        }
        else
        {
            appPrint("Garage backdrop object %d does not load", kGarageObject);
            delete garage;
        }
    }
}

// Puts the screen's name in front of the path, so "CarStatic" on a screen named "CarDealerMenu"
// becomes "CarDealerMenu.CarStatic".
void CarRenderingMenu::ShowScreenClip(const char* path, bool visible)
{
    if (!m_pOwner)
        return;
    char full[kPathSize];
    std::snprintf(full, sizeof(full), "%s.%s", m_name, path);
    m_pOwner->SetVisible(full, visible);
}

// Looks up the clips that OnEvent compares with the event's character, so dragging works only
// after focus has arrived. It then puts carousel and camera into their resting state, whatever the
// previous screen left behind.
void CarRenderingMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    m_nFlags &= ~kFlagDragMoved;
    if (m_pOwner)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%s.btnDragCar", m_name);
        m_pDragCar = m_pOwner->Find(path);
        std::snprintf(path, sizeof(path), "%s.%s", m_name, kCarDisplay);
        gameswf::character* display = m_pOwner->Find(path);
        m_pCarDisplay = display;
        if (display)
        {
            m_pDragBg = m_pOwner->Find("btnDragBg", display);
            m_pLeftArrow = m_pOwner->Find("btnLeftArrow", display);
            m_pRightArrow = m_pOwner->Find("btnRightArrow", display);
            m_pLeftClassArrow = m_pOwner->Find("btnLeftArrowClass", display);
            m_pRightClassArrow = m_pOwner->Find("btnRightArrowClass", display);
            if (!m_pLeftArrow || !m_pRightArrow || !m_pLeftClassArrow || !m_pRightClassArrow)
                LogFailedCheck();
        }
    }
    UpdateDragRotationArrowsState();
    // A class arrow is shown only if GetNextCarClass finds a class in its direction; a negative
    // result means there is none.
    if (gameswf::character* left = m_pLeftClassArrow.get_ptr())
        left->set_visible(GetNextCarClass(-1, nullptr, false) >= 0);
    if (gameswf::character* right = m_pRightClassArrow.get_ptr())
        right->set_visible(GetNextCarClass(+1, nullptr, false) >= 0);
    SetCarInfo(0);
    for (const char* clip : {"CarStatic", "CarRandomSpin", "CarModel"})
        ShowScreenClip(clip, true);
    // Frame and target are equal, so the carousel starts with no distance left to travel.
    m_nFrame = m_nTargetFrame = kRestFrame;
    s_gs_car_rotation_start = true;
    // Drops a pause that a stock colour pick may have left in the rotation delay.
    s_gs_car_rotation_delay = 0;
    startCarRotationRail(true);
    s_gs_car_camera_height_rot = 0.2617994f;
    s_gs_car_camera_fov_factor = 0.975f;
    s_gs_car_angle_staticOffset = 0.f;
    if (Game* game = g_pMainGameClass)
        game->m_bCarPreviewActive = 1;
}

void CarRenderingMenu::LostFocus()
{
    AbstractMenu::LostFocus();
    // With these two cleared OnEvent no longer recognises a carousel drag and SetSpecInfos returns
    // at once, until GotFocus finds the clips again.
    m_pDragBg = nullptr;
    m_pCarDisplay = nullptr;
    // Only the preview clips: a screen's own Hide is for leaving it, not for
    // a screen pushed over it.
    CarRenderingMenu::Hide();
}

void CarRenderingMenu::Hide()
{
    for (const char* clip : {"CarStatic", "CarRandomSpin", "CarModel"})
        ShowScreenClip(clip, false);
    if (Game* game = g_pMainGameClass)
        game->m_bCarPreviewActive = 0;
}

void CarRenderingMenu::Update()
{
    Game* game = g_pMainGameClass;
    StepCarousel();
    // StepCamera gets the elapsed milliseconds, 0 without a game, and whether the shown car is
    // locked. It returns a frame for "FadeLayer" or kNoFade, which leaves that layer alone.
    const int fade = StepCamera(game ? game->m_nFrameTime : 0, m_bLockedCar);
    if (fade != kNoFade && game && game->m_pMainMenuFX)
        game->m_pMainMenuFX->GotoFrame("FadeLayer", fade, false);
    // Each press moves to the next level and wraps to 0 after kDebugLODLevels - 1.
    if (game && game->m_pGamePadManager && (game->m_pGamePadManager->GetKeysPressed() & kDebugLODKey))
        m_debugCarLOD = (m_debugCarLOD + 1) % kDebugLODLevels;
    ApplyMenuColor();
    AbstractMenu::Update();
}

void CarRenderingMenu::ApplyMenuColor()
{
    // Work is needed when the colour differs from the last applied one, or when a flag asks for it
    // although the bytes are equal, as after picking the same stock colour again or after a failed
    // attempt.
    if (SameColor(m_MenuCarColor, m_MenuOldCarColor) && !m_bColorEdited && !m_bStockColorPicked)
        return;
    // Old colour and flags are settled before the attempt, so one change is applied once; only a
    // failure below raises m_bColorEdited again.
    m_MenuOldCarColor = m_MenuCarColor;
    m_bColorEdited = m_bStockColorPicked = false;
    CarRenderingSetup& centre = s_car_setup[kCentreIndex];
    // While the request is being written the colour is applied again next frame.
    if (!SetCarColor(centre.m_nPreviewIndex, centre.GetSetup(), &m_MenuCarColor))
        m_bColorEdited = true;
    if (!m_pOwner)
        return;
    // Hue in degrees is spread over 200 frames: 90 degrees gives 90 / 360 x 200 = frame 50.
    if (gameswf::character* hue = m_pHueCursor.get_ptr())
        m_pOwner->GotoFrame(hue, static_cast<int>(m_fHue / kFullCircleDegrees * kHuePickerFrames), false);
    // The cursor runs against the value: 1 puts it at frame 0, 0.25 at frame 150.
    if (gameswf::character* value = m_pValueCursor.get_ptr())
        m_pOwner->GotoFrame(value, static_cast<int>((1.f - m_fValue) * kHuePickerFrames), false);
    // This slider follows m_fSaturation: 0.5 gives frame 50. The lower limit of 1 keeps a
    // saturation of 0 off frame 0.
    if (gameswf::character* brightness = m_pBrightness.get_ptr())
        m_pOwner->GotoFrame(
            brightness, std::clamp(static_cast<int>(m_fSaturation * kBrightnessFrames), 1, kBrightnessFrames),
            false);
}

void CarRenderingMenu::OnEvent(RenderFX::Event& event)
{
    // A pinch suspends only the two drag handlers; clicks below are still handled.
    if (!m_bPinch && event.character)
    {
        if (event.character == m_pDragCar.get_ptr())
            OnTurntableEvent(event);
        else if (IsMultiCar() && event.character == m_pDragBg.get_ptr())
            OnCarouselEvent(event);
    }
    if (event.type == RenderFX::CLICKED && event.name)
    {
        // An arrow click sets kFlagAnimating, and while it is set further clicks on the two car
        // arrows are ignored, so one slide ends before the next begins.
        const bool resting = (m_nFlags & kFlagAnimating) == 0;
        if (std::strcmp(event.name, "btnRightArrowClass") == 0 && resting)
            LoadNextCar(4, +1);
        else if (std::strcmp(event.name, "btnLeftArrowClass") == 0)
            LoadNextCar(4, -1);
        else if (std::strcmp(event.name, "btnLeftArrow") == 0 && resting)
        {
            // The left arrow slides towards higher frames, hence direction +1 and the entry at
            // m_nCentreSlot itself. The clamp keeps the index inside the table whatever the slot
            // number.
            m_nFlags |= kFlagAnimating;
            LoadNextCar(2, 0);
            m_nTargetFrame = DEST_FRAME[std::clamp(m_nCentreSlot, 0, kSlots - 1)];
            m_nDirection = +1;
        }
        else if (std::strcmp(event.name, "btnRightArrow") == 0 && resting)
        {
            // Mirror of the left arrow: the entry two places lower and direction -1.
            m_nFlags |= kFlagAnimating;
            LoadNextCar(0, 0);
            m_nTargetFrame = DEST_FRAME[std::clamp(m_nCentreSlot - 2, 0, kSlots - 1)];
            m_nDirection = -1;
        }
        else if (const int n = StockColorFromName(event.name))
            OnStockColor(n);
    }
    // The base class sees every event, handled above or not, since it tracks its own sliders and
    // switches.
    AbstractMenu::OnEvent(event);
}

void CarRenderingMenu::OnStockColor(int n)
{
    CarSetup* centre = CentreSetup();
    // Buttons count from 1 and colours from 0. A button beyond the car's palette does nothing:
    // with 4 colours, button 5 is ignored.
    if (!centre || n - 1 >= ColorCount(centre->m_nCarIndex))
        return;
    m_nCrtColorSelection = n - 1;
    s_gs_car_rotation_delay = kStockColorPauseMs;
    m_MenuCarColor = GetCarColorOverlay(centre, n - 1);
    // The result may be ignored, because m_bStockColorPicked below makes ApplyMenuColor apply the
    // colour again on the next Update.
    SetCarColor(s_car_setup[kCentreIndex].m_nPreviewIndex, centre, &m_MenuCarColor);
    const unsigned char* rgb = m_MenuCarColor.rgb[0];
    float r = rgb[0], g = rgb[1], b = rgb[2];
    // Black has neither hue nor saturation, so a grey of 1, 1, 1 is converted in its place. Only
    // the picker's values are affected; m_MenuCarColor stays black.
    if (r == 0.f && g == 0.f && b == 0.f)
        r = g = b = 1.f;
    Game::ConvertRGBtoHSV(r, g, b, m_fHue, m_fSaturation, m_fValue);
    // Both are brought to the 0..1 range ApplyMenuColor expects: a saturation of 50 becomes 0.5, a
    // value of 255 becomes 1.
    m_fSaturation /= kPercent;
    m_fValue /= kByteScale;
    m_bStockColorPicked = true;
    if (m_pOwner)
        m_pOwner->PlayAnim("btnPrimaryColor", "Clicked", 0);
}

void CarRenderingMenu::OnFSCommand(const char* command, const char* argument)
{
    // The movie's idle command counts only during a slide; its argument is the number of a slot,
    // from 1.
    if (command && std::strstr(command, kIdleCommand) && (m_nFlags & kFlagAnimating) && argument)
    {
        char* end = nullptr;
        const long slot = std::strtol(argument, &end, 10);
        // An unmoved end pointer means the argument held no number. Such an argument, or one
        // outside 1..kSlots, leaves m_nSwapSlot as it was.
        if (end != argument && slot >= 1 && slot <= kSlots)
            m_nSwapSlot = static_cast<int>(slot);
    }
    AbstractMenu::OnFSCommand(command, argument);
}

int CarRenderingMenu::StockColorFromName(const char* name)
{
    if (!name || std::strncmp(name, kStockColorPrefix, kStockColorPrefixLength) != 0)
        return 0;
    const char* digits = name + kStockColorPrefixLength;
    // Exactly one digit may follow the prefix: "btnStockColor3" gives 3, while "btnStockColor12"
    // and "btnStockColor3.StockColor" give 0. A name ending at the prefix fails the first test, so
    // nothing behind its terminator is read.
    if (digits[0] < '1' || digits[0] > '0' + kStockColorButtons || digits[1] != '\0')
        return 0;
    return digits[0] - '0';
}

int CarRenderingMenu::SlotFromName(const char* name)
{
    // The empty name has to be refused before the last character is taken, or the index would be
    // -1.
    if (!name || !name[0])
        return 0;
    const char last = name[std::strlen(name) - 1];
    // Only the last character counts, so "CarStatic_4" gives 4; 0 means the name carries no slot
    // number.
    return last >= '1' && last <= '0' + kSlots ? last - '0' : 0;
}

// --- requests and loading ---

void CarRenderingMenu::SetUserCar(int pos, CarSetup* setup, const char*, const char* nameClip)
{
    (void)pos; // one preview car
    if (!setup)
        return;
    // Record and flag change under one lock, so whoever takes the request sees both. Deleting the
    // locker gives the lock back, which must happen before RefreshCarSceneObjects asks for the
    // same lock below.
    if (WriteLocker* request = s_CarSetupsLocks.GetWriteLocker())
    {
        CopySetup(s_CarSetupsToLoad, *setup);
        s_CarNeedsLoading = true;
        delete request;
    }
    if (nameClip && nameClip[0] && m_pOwner && IsCatalogueCar(setup->m_nCarIndex))
    {
        // The screen's own clip is preferred; the search over the whole movie is the fallback.
        gameswf::character* clip = m_pOwner->Find(nameClip, GetCharacter());
        if (!clip)
            clip = m_pOwner->Find(nameClip);
        const std::string name = g_pCarManager->GetCarModelString(setup->m_nCarIndex);
        m_pOwner->FormatText(clip, "%s", name.c_str());
    }
    // Selects whose brand logo and flag the display callbacks draw.
    m_nCtrCarIndex = setup->m_nCarIndex;
    SaveQuickRaceCar(g_pMainGameClass);
    RefreshCarSceneObjects();
}

int CarRenderingMenu::SetCustomCar(int pos, CarSetup* setup, const char* text, const char* nameClip, int,
                                   bool resetParts)
{
    // Returns 1 when the car was requested. A null record gives 0, and a car outside the catalogue
    // gives 0 with its slot locked.
    if (!setup)
        return 0;
    if (!IsCatalogueCar(setup->m_nCarIndex))
    {
        CarRenderingSetup::LockSlot(setup);
        return 0;
    }
    CarRenderingSetup::UnlockSlot(setup);
    // Only position 0 drives the colour buttons, so only it updates the palette size and pulls the
    // selection into the new range.
    if (pos == 0)
    {
        m_nStockColors = ColorCount(setup->m_nCarIndex);
        m_nCrtColorSelection = ClampColorSelection(m_nCrtColorSelection, m_nStockColors);
    }
    if (resetParts)
        ResetPartWords(*setup);
    m_MenuCarColor = setup->m_color;
    SetUserCar(pos, setup, text, nameClip);
    return 1;
}

int CarRenderingMenu::WrappedPosition(int offset) const
{
    const int n = m_carListNum;
    // -1 for an empty list, which also avoids a remainder by zero.
    if (n <= 0)
        return -1;
    // The remainder keeps the sign of the sum, so negative results need n added. With 5 cars,
    // selection 0 and offset -1 give -1 and then 4; selection 4 and offset 2 give 1.
    const long p = (static_cast<long>(m_nCrtCarSelection) + offset) % n;
    return static_cast<int>(p < 0 ? p + n : p);
}

int CarRenderingMenu::SetClassFilteredCar(int pos, CarSetup* setup, const char* text, const char* nameClip,
                                          int offset)
{
    if (m_carListNum <= 0)
    {
        if (setup)
            setup->m_nCarIndex = -1;
        CarRenderingSetup::LockSlot(setup);
        return 0;
    }
    if (!setup)
        return 0;
    // The meaning of a list entry depends on the mode: with m_pOwnedCars it is a position among
    // the player's cars, otherwise it is a catalogue index.
    if (m_pOwnedCars)
    {
        const int p = WrappedPosition(offset);
        const int entry = m_carClassList ? m_carClassList[p] : -1;
        const int owned = g_pProfileManager ? g_pProfileManager->GetNumberOfCars() : 0;
        if (entry < 0 || entry >= owned || !IsCatalogueCar(m_pOwnedCars[entry].m_nCarIndex))
        {
            // The slot is locked and keeps its old record. The result is still 1, but no request
            // is made.
            CarRenderingSetup::LockSlot(setup);
            return 1;
        }
        CarRenderingSetup::UnlockSlot(setup);
        // The whole record is taken, so the slot keeps the owned car's unique id, by which
        // RefreshCarColor finds it again.
        CopySetup(*setup, m_pOwnedCars[entry]);
    }
    else
    {
        // While the list is frozen the slot stays as it is, and the call counts as done.
        if (m_nFlags & kFlagFrozenList)
            return 1;
        if (!m_carClassList && g_pCarManager)
            m_carClassList = g_pCarManager->GetCarsByBrand(m_nCrtBrandID, m_carListNum, true);
        const int p = WrappedPosition(offset);
        const int car = m_carClassList && p >= 0 ? m_carClassList[p] : -1;
        if (!IsCatalogueCar(car))
        {
            CarRenderingSetup::LockSlot(setup);
            return 0;
        }
        CarRenderingSetup::UnlockSlot(setup);
        // The index comes first because the part words and the colour below are looked up by it. A
        // unique id of -1 marks a car that is not from the profile, which RefreshCarColor checks.
        setup->m_nCarIndex = car;
        setup->m_nColorIndex = -1;
        setup->m_nUniqueId = -1;
        if (pos == 0)
        {
            m_nStockColors = ColorCount(car);
            m_nCrtColorSelection = ClampColorSelection(m_nCrtColorSelection, m_nStockColors);
        }
        else
            m_nCrtColorSelection = 0;
        ResetPartWords(*setup);
        // A custom colour is carried over from the menu's current colour to the new car; a stock
        // selection is looked up in the new car's own palette.
        if (m_nCrtColorSelection != kCustomColor)
            setup->m_color = GetCarColorOverlay(setup, m_nCrtColorSelection);
        else
            setup->m_color = m_MenuCarColor;
        m_MenuCarColor = setup->m_color;
    }
    SetUserCar(pos, setup, text, nameClip);
    return 1;
}

int CarRenderingMenu::LoadSingleCar()
{
    // Previews the profile's active car directly, without a car list; 0 when there is no profile
    // or no active car.
    CarSetup* active = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    if (!active)
        return 0;
    SetUserCar(0, active, "", "");
    m_MenuCarColor = active->m_color;
    SetCarColor(0, active, &m_MenuCarColor);
    return 1;
}

// Works in two steps: the request is copied and its flags cleared under one lock, then the car is
// built under the other. Neither step waits, so a busy lock only postpones the work. The
// libraries' PrepareLoading and DoneLoading enclose it all, on every path.
void CarRenderingMenu::RefreshCarSceneObjects()
{
    if (g_pTexLib)
        g_pTexLib->PrepareLoading();
    if (g_pObjLib)
        g_pObjLib->PrepareLoading();
    if (s_CarNeedsLoading || s_CarSpoilerNeedsLoading)
    {
        CarSetup request = EmptySetup();
        bool car = false;
        bool spoiler = false;
        // The flags are read again under the lock, and the copy lets the request lock go before
        // the slow loading starts.
        if (WriteLocker* locker = s_CarSetupsLocks.TryGetWriteLocker())
        {
            CopySetup(request, s_CarSetupsToLoad);
            car = s_CarNeedsLoading;
            spoiler = s_CarSpoilerNeedsLoading;
            s_CarNeedsLoading = s_CarSpoilerNeedsLoading = false;
            delete locker;
        }
        if (car || spoiler)
        {
            if (WriteLocker* preview = s_RenderCarsLocks.TryGetWriteLocker())
            {
                // LoadCar fits the spoiler as well, so the spoiler alone is loaded only when no
                // car was asked for.
                if (car)
                    LoadCar(0, &request);
                else
                    LoadCarSpoiler(0, &request);
                // A new car or spoiler starts at kStartAlpha. The value is kept in the static and
                // also handed to the object, if loading produced one.
                s_RenderCarsAlpha = kStartAlpha;
                if (s_pRenderCars)
                    s_pRenderCars->SetCarAlphaLevel(kStartAlpha);
                delete preview;
            }
            else if (WriteLocker* again = s_CarSetupsLocks.TryGetWriteLocker())
            {
                // The preview is being drawn: the request waits for the next call.
                s_CarNeedsLoading = s_CarNeedsLoading || car;
                // Or-ing keeps a flag that was raised since the request was taken; a plain
                // assignment could clear it.
                s_CarSpoilerNeedsLoading = s_CarSpoilerNeedsLoading || spoiler;
                delete again;
            }
        }
    }
    if (g_pTexLib)
        g_pTexLib->DoneLoading();
    if (g_pObjLib)
        g_pObjLib->DoneLoading();
}

void CarRenderingMenu::LoadCar(int pos, CarSetup* setup)
{
    // The old car goes first, so a null record or an unknown car leaves the preview empty. The
    // caller holds the write lock on s_RenderCarsLocks, as RefreshCarSceneObjects does.
    DeleteCar(pos);
    if (!setup || !IsCatalogueCar(setup->m_nCarIndex))
        return;
    const int object = g_pCarManager->GetCarAnmObject(setup->m_nCarIndex);
    Game* game = g_pMainGameClass;
    if (game)
        game->m_bLoadingMenuCar = 1;
    auto* car = new (std::nothrow) CarSceneObject(object, pos);
    if (car)
    {
        car->m_nRoleFlags = CarSceneObject::kRolePlayer | CarSceneObject::kRoleMenuLOD0;
        // Load reports success with 0. After a failure the pointer is null, and the game's loading
        // flag is still cleared below before returning.
        if (car->Load(object) != 0)
        {
            appPrint("Menu car object %d of car %d does not load", object, setup->m_nCarIndex);
            delete car;
            car = nullptr;
        }
    }
    // Has to be set before LoadCarSpoiler, which works on s_pRenderCars and not on the local
    // pointer.
    s_pRenderCars = car;
    if (car)
    {
        LoadCarSpoiler(pos, setup);
        car->LoadColor(pos, &setup->m_color);
    }
    if (game)
        game->m_bLoadingMenuCar = 0;
    if (!car)
        return;
    car->SetCarAmbientColor(1.f, 1.f, 1.f, 0);
    // The largest size that fits the preview; a flat or empty box is not scaled.
    float scale = 1.f;
    // The scale starts at 1 and only shrinks, taking the tightest axis. A car 240 wide, 480 long
    // and 140 high gives 220 / 240 = 0.917 and 460 / 480 = 0.958, while the height allows more
    // than 1, so 0.917 is kept.
    const float(*corners)[3] = car->GetCorners();
    {
        const float limits[3] = {kMaxCarWidth, kMaxCarLength, kMaxCarHeight};
        for (int axis = 0; axis < 3; ++axis)
        {
            float lo = corners[0][axis];
            float hi = corners[0][axis];
            for (int c = 1; c < CarSceneObject::kCorners; ++c)
            {
                lo = std::min(lo, corners[c][axis]);
                hi = std::max(hi, corners[c][axis]);
            }
            const float size = hi - lo;
            // A zero extent would divide by zero, and a non-finite one would spoil the scale for
            // the other axes.
            if (size > 0.f && std::isfinite(size))
                scale = std::min(scale, limits[axis] / size);
        }
    }
    s_RenderCarsScale = scale;
    car->m_bVisible = 1;
    car->UpdateLOD(false, 1.f);
}

void CarRenderingMenu::LoadCarSpoiler(int, CarSetup* setup)
{
    if (!s_pRenderCars || !setup)
        return;
    // Part A wins when both bits are set. With neither, -1 goes to LoadSpoiler, meaning no spoiler
    // object.
    const uint32_t parts = static_cast<uint32_t>(setup->m_partWords[0]);
    int spoiler = -1;
    if (parts & kSpoilerPartA)
        spoiler = kSpoilerObjectA;
    else if (parts & kSpoilerPartB)
        spoiler = kSpoilerObjectB;
    s_pRenderCars->LoadSpoiler(spoiler);
}

int CarRenderingMenu::FindFirstCarSpoiler(CarSetup* setup, int pos)
{
    // Returns how many choices the car has and selects the lowest one; the selection stays -1 when
    // there is none.
    m_nCrtSpoilerSelection = -1;
    if (!setup)
        return 0;
    const uint32_t parts = static_cast<uint32_t>(setup->m_partWords[0]);
    int found = 0;
    for (int i = 0; i < kSpoilerChoices; ++i)
    {
        // Choice i sits at bit 3i + 2, so bits 2, 5 and 8. A word of 0x120 has choices 1 and 2:
        // choice 1 is selected and 2 is returned.
        if (!(parts & (1u << (3 * i + 2))))
            continue;
        if (found++ == 0)
        {
            m_nCrtSpoilerSelection = i;
            SetClassFilteredCarSpoiler(pos);
        }
    }
    return found;
}

void CarRenderingMenu::SetClassFilteredCarSpoiler(int)
{
    // Only the flag is raised. The record in s_CarSetupsToLoad stays as it was last written, and
    // its part words decide which spoiler is loaded.
    if (WriteLocker* request = s_CarSetupsLocks.GetWriteLocker())
    {
        s_CarSpoilerNeedsLoading = true;
        delete request;
    }
    RefreshCarSceneObjects();
}

void CarRenderingMenu::DeleteCar(int)
{
    delete s_pRenderCars;
    s_pRenderCars = nullptr;
}

void CarRenderingMenu::DeleteAllCars()
{
    WriteLocker* preview = s_RenderCarsLocks.GetWriteLocker();
    if (!preview)
        return; // drawn right now: the car stays until the next call
    // The car is deleted with the loading display context current, and the main context is
    // restored before the lock is given back.
    if (g_pLib3D)
        g_pLib3D->SetLoadingDisplayContext();
    DeleteCar(0);
    if (g_pLib3D)
        g_pLib3D->SetMainDisplayContext();
    delete preview;
}

void CarRenderingMenu::ReloadCarSceneObjects()
{
    if (!s_pRenderCars)
        return;
    s_pRenderCars->UnbindObject();
    s_pRenderCars->BindObject();
}

bool CarRenderingMenu::DoesCarRequireLoading(int)
{
    // True from the moment a request is raised until RefreshCarSceneObjects takes it.
    return s_CarNeedsLoading || s_CarSpoilerNeedsLoading;
}

// --- colours ---

OVERLAY_COLOR CarRenderingMenu::GetCarColorOverlay(const CarSetup* setup, int k)
{
    const int car = setup ? setup->m_nCarIndex : -1;
    // An index outside the car's palette, kCustomColor or -1 included unless it falls within it,
    // gives the empty setup's colour with the window tint.
    if (k >= 0 && k < ColorCount(car))
        return g_pCarManager->GetCarColor(car, k);
    return EmptySetup().m_color;
}

int CarRenderingMenu::SetCarColor(int pos, CarSetup* setup, OVERLAY_COLOR* colour)
{
    if (!colour)
        return 0;
    // Both locks are only tried, so the menu never waits for the drawing. A result of 0 means
    // nothing was changed, and ApplyMenuColor uses it to try again in the next frame.
    ReadLocker* request = s_CarSetupsLocks.TryGetReadLocker();
    if (!request)
        return 0;
    WriteLocker* preview = s_RenderCarsLocks.TryGetWriteLocker();
    if (!preview)
    {
        delete request; // the preview is being drawn: nothing done
        return 0;
    }
    Game* game = g_pMainGameClass;
    if (s_pRenderCars)
    {
        if (game)
            game->m_bLoadingMenuCar = 1;
        s_pRenderCars->LoadColor(pos, colour);
        if (game)
            game->m_bLoadingMenuCar = 0;
    }
    // The colour is stored in the caller's record and in the request, so a load that happens later
    // paints the car the same.
    if (setup)
        setup->m_color = *colour;
    s_CarSetupsToLoad.m_color = *colour;
    SaveQuickRaceCar(game);
    delete preview;
    delete request;
    return 1;
}

int CarRenderingMenu::SetCarColor(int pos, CarSetup* setup, int colourIndex)
{
    OVERLAY_COLOR colour = GetCarColorOverlay(setup, colourIndex);
    return SetCarColor(pos, setup, &colour);
}

void CarRenderingMenu::RefreshCarColor(int fallback)
{
    CarSetup* centre = CentreSetup();
    if (!centre)
        return;
    // The id is tested before the cast, as -1 would turn into a huge unsigned number.
    CarSetup* owned = g_pProfileManager && centre->m_nUniqueId >= 0
                          ? g_pProfileManager->GetUniqueCarSetup(static_cast<unsigned>(centre->m_nUniqueId))
                          : nullptr;
    // A custom colour exists only in the owned record, so it is copied from there instead of being
    // looked up in the palette.
    if (owned && owned->m_nColorIndex == kCustomColor)
    {
        m_MenuCarColor = owned->m_color;
        return;
    }
    // An owned car's valid stock index beats the fallback. Only m_MenuCarColor is set here; the
    // next Update notices the change and paints the car.
    int k = fallback;
    if (owned && owned->m_nColorIndex >= 0 && owned->m_nColorIndex < ColorCount(centre->m_nCarIndex))
        k = owned->m_nColorIndex;
    m_MenuCarColor = GetCarColorOverlay(centre, k);
}

void CarRenderingMenu::RefreshRenderingMenu()
{
    if (!IsCatalogueCar(m_nCrtCarSelection))
        return;
    const Sprite* logo = g_pCarManager->m_cars[static_cast<size_t>(m_nCrtCarSelection)].m_pBrandLogo.get();
    if (logo && g_pTexLib)
        g_pTexLib->ReLoadTextureType(logo->GetTextureId(), false, 0);
}

// --- specification sheet ---

void CarRenderingMenu::SetCarInfo(int) {}

void CarRenderingMenu::SetSpecInfos(int offset)
{
    gameswf::character* display = m_pCarDisplay.get_ptr();
    if (!display || !m_pOwner || m_carListNum <= 0)
        return;
    // The offset counts from the centre slot, and the same offset picks the car in the list below,
    // so slot and sheet describe the same car.
    CarRenderingSetup* slot = Slot(kCentreIndex + offset);
    CarSetup* setup = slot ? slot->GetSetup() : nullptr;
    if (!setup)
        return;
    const int car = GetCarIndex(WrappedPosition(offset));
    if (!IsCatalogueCar(car))
    {
        LogFailedCheck();
        return;
    }
    setup->m_nCarIndex = car;
    FillSpecSheet(*setup, car);
    // Cleared here because the two lock methods only ever set it. A screen with neither name keeps
    // its car unlocked.
    m_bLockedCar = false;
    if (std::strcmp(m_name, "CarDealerMenu") == 0)
        SetDealerLocks(car);
    else if (std::strcmp(m_name, "ManyCarSelectionMenu") == 0)
        SetCarChoiceLocks(car);
}

// Expects what SetSpecInfos has checked: a movie, a display clip and a catalogue car. None of them
// is tested again here.
void CarRenderingMenu::FillSpecSheet(CarSetup& setup, int car)
{
    MenuFX& movie = *m_pOwner;
    gameswf::character* display = m_pCarDisplay.get_ptr();
    const CarDesc& desc = *Catalogue(car);
    movie.FormatText(movie.Find("CarName_4.Field", display), "%s", g_pCarManager->GetCarModelString(car).c_str());
    // Runs before the sheet is filled, because power, torque and top speed are read from this
    // record further down.
    g_pCarManager->UpdateSpecsWithModifiers(&setup);
    g_pCarManager->GetCarAttributes(&setup, m_carAttributes.ints, m_carAttributes.floats, &m_carAttributes.torque,
                                    m_carAttributes.torqueCount, true);

    if (gameswf::character* cls = movie.Find("txtCarClass", display))
    {
        cls->set_visible(true);
        // A class outside the table has no frame to go to, so text is written instead, into the
        // clip itself or, if that refuses it, into its "Field" child.
        const int c = desc.GetClass();
        if (c >= 0 && c < CarDesc::kClasses)
            movie.GotoFrame(cls, kClassFrames[c], false);
        else if (!movie.SetText(cls, "NOT DEFINED", false))
            movie.SetText(movie.Find("Field", cls), "NOT DEFINED", false);
    }
    movie.FormatText(movie.Find("txtCarYear", display), "%d", desc.m_desc[CarDesc::kYear]);

    char path[kPathSize];
    // Finds one of the five result fields. The path buffer is reused by each call, so it holds
    // only the latest path.
    auto result = [&](int n) {
        std::snprintf(path, sizeof(path), "SpectTexts.SpecificationsTxt.SpecResult%d", n);
        return movie.Find(path, display);
    };
    // The text ids follow each other in the order of the drive types, so the type is simply added
    // to the first id. Values outside the range show "N/A".
    const int drive = m_carAttributes.ints[kDriveTypeAttribute];
    movie.SetText(result(1),
                  drive >= 0 && drive < kDriveTypes ? GetStringUTF8(kSpecTextTraction + drive).c_str()
                                                    : kNotAvailable,
                  false);
    // Drive type 0 shows frame 1, type 2 shows frame 2, and every other type shows frame 0.
    movie.GotoFrame(movie.Find("SpectTexts.StripesAndIcons.TractionType", display),
                    drive == 0 ? 1 : drive == 2 ? 2 : 0, false);

    Game* game = g_pMainGameClass;
    unsigned short wide[kTextSize] = {};
    if (game)
    {
        game->FormatWeight(static_cast<int>(m_carAttributes.floats[kWeightAttribute]), wide, kTextSize, true);
        movie.SetText(result(2), Utf8(wide).c_str(), true);
    }
    const int engine = desc.m_desc[CarDesc::kEngineType];
    movie.SetText(result(3),
                  engine >= 0 && engine < kEngineTypes ? GetStringUTF8(kSpecTextEngine + engine).c_str()
                                                       : kNotAvailable,
                  false);
    if (game)
    {
        // A figure of 0 or more in the record wins; a negative one falls back to the catalogue.
        const int power = setup.m_nPower >= 0 ? setup.m_nPower : desc.m_desc[CarDesc::kShownPower];
        const int torque = setup.m_nTorque >= 0 ? setup.m_nTorque : desc.m_desc[CarDesc::kShownTorque];
        game->FormatPowerAndTorque(power, torque, wide, kTextSize, true);
        movie.SetText(result(4), Utf8(wide).c_str(), true);
        // Unlike power and torque, the fallback for the top speed is the attribute table read
        // above, not the catalogue entry.
        const int speed = setup.m_nTopSpeed >= 0 ? setup.m_nTopSpeed : m_carAttributes.ints[kTopSpeedAttribute];
        game->FormatTopSpeed(speed, wide, kTextSize, true);
        movie.SetText(result(5), Utf8(wide).c_str(), true);
    }
}

void CarRenderingMenu::ShowSlotLocks(bool locked)
{
    char path[kPathSize];
    // Every slot gets the same mark, because the lock state describes the car in the centre and
    // not each slot's own car.
    for (int n = 1; n <= kSlots; ++n)
    {
        std::snprintf(path, sizeof(path), "%s.CarDisplay.CarStatic_%d.Lock", m_name, n);
        m_pOwner->SetVisible(path, locked);
    }
}

void CarRenderingMenu::SetDealerLocks(int car)
{
    MenuFX& movie = *m_pOwner;
    const int price = Catalogue(car)->m_desc[CarDesc::kBuyPrice];
    // Without a profile the player counts as having no money, so every car with a price is locked.
    const int money = g_pProfileManager ? g_pProfileManager->GetMoney() : 0;
    const bool noCash = money < price;
    const bool noClass = !g_pCarManager->IsCarInLicenceRange(car);
    // A price of 0 locks the car however much money there is, since such a car has no price to
    // pay.
    const bool locked = noCash || noClass || price == 0;
    movie.SetVisible("CarDealerMenu.btnCannotBuy", locked);
    ShowSlotLocks(locked);
    if (locked)
    {
        // Passed to StepCamera by Update. The excuse names the first reason that applies: with
        // 5000 in cash and a price of 8000 it is "NoCash", even if the licence does not cover the
        // car either.
        m_bLockedCar = true;
        movie.GotoFrame("CarDealerMenu.CarDealerPopup3.PopupCongrats.txtExcuses",
                        noCash ? "NoCash" : noClass ? "NoClass" : "LockedCar", false);
    }
    if (price == 0)
        movie.SetText("CarDealerMenu.txtSellPrice", "------", false);
    else if (Game* game = g_pMainGameClass)
    {
        unsigned short wide[kTextSize] = {};
        game->FormatMoney(price, wide, kTextSize, false);
        movie.SetText("CarDealerMenu.txtSellPrice", Utf8(wide).c_str(), false);
    }
}

void CarRenderingMenu::SetCarChoiceLocks(int car)
{
    MenuFX& movie = *m_pOwner;
    Game* game = g_pMainGameClass;
    // The multiplayer lock counts only while a network manager exists; otherwise the quick-play
    // lock decides alone.
    const bool noMulti = game && game->m_pNetworkManager && g_pCarManager->IsMultiPlayCarLocked(car);
    const bool refused = g_pCarManager->IsQuickPlayCarLocked(car) || noMulti;
    movie.SetVisible("ManyCarSelectionMenu.btnCannotUse", refused);
    ShowSlotLocks(refused);
    if (!refused)
        return;
    // The multiplayer reason comes first. Otherwise a car inside the licence range is reported as
    // "LockedCar" and one outside it as "NoClass".
    m_bLockedCar = true;
    movie.GotoFrame("ManyCarSelectionMenu.CannotUsePop.PopupCongrats.txtExcuses",
                    noMulti                                     ? "NoMulti"
                    : g_pCarManager->IsCarInLicenceRange(car) ? "LockedCar"
                                                                : "NoClass",
                    false);
}
