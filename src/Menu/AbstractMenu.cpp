/*
 * Gives the game's menu screens their common behaviour: focus and menu music, touch dragging of
 * sliders and switches, localised texts, sprites painted into movie clips, and the commands a
 * movie sends. Create resets a screen, Update turns frame time into fixed animation ticks, and the
 * Render callbacks paint into the clips of the movie. OnEvent and CanHandleEvent work as a pair,
 * the first noting a slider drag and the second swallowing the click that ends it. OnFSCommand
 * changes the menu stack directly but queues race actions for the current state. Selections and
 * the slider position are static, so all screens share them.
 */
#include "Menu/AbstractMenu.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "Menu/FSCommand.h"
#include "Menu/SpritePass.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int AbstractMenu::m_nCrtTrackSelection = 3;
int AbstractMenu::m_nCrtCarSelection = 0;
int* AbstractMenu::m_carClassList = nullptr;
int AbstractMenu::m_carListNum = 0;
int AbstractMenu::m_nCtrCarIndex = 0;
int AbstractMenu::m_nCrtBrandID = 0;
int AbstractMenu::m_nCrtColorSelection = 0;
int AbstractMenu::m_nCrtSpoilerSelection = 0;
int AbstractMenu::m_currentProduct = 0;
bool AbstractMenu::m_bAutoConnect = false;
char AbstractMenu::m_strBackOnline[kBackOnlineSize] = {};
float AbstractMenu::m_dragPos = 0.f;

namespace
{
constexpr const char* kSliderValueClip = "OptionsDrag.Value";
constexpr const char* kSliderPathPart = "OptionsDrag";
constexpr const char* kSwitchButton = "btnOnOff";
constexpr const char* kSwitchSlider = "SliderOnOff";
constexpr const char* kCashText = "_root.CurrentCash.CashTexts.txtCash";
constexpr const char* kEarningsText = "_root.CurrentCash.CashTexts.txtEarnings";
constexpr const char* kDefaultReturnMenu = "MainMenu";
constexpr const char* kNoArgument = "undefined"; // what a movie sends for a missing argument
constexpr int kMoneyTextSize = 64;
constexpr int kStaticPathSize = 256;
// Ten bits for the index: text 5 of table 3 has the id 3 x 1024 + 5 = 3077.
constexpr int kStringIdTableShift = 10; // string id = table << 10 | index
constexpr int kScreenshotRequested = 3;
constexpr int kTrackFlagFrame = 3;
constexpr int kTrackMinimapFrame = 1;
constexpr int kNormalMinimapSlot = 0;
constexpr int kReverseMinimapSlot = 1;
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);
// Pixel values beyond this are no screen position; they are clamped before
// they become ints.
constexpr float kMaxPixels = 1.0e6f;

// Delayed actions queued by the commands; the current state gives them meaning.
constexpr int kActionRestart = 0;
constexpr int kActionResume = 1;
constexpr int kActionResumeMultiplayer = 2;
constexpr int kActionLeave = 3;
constexpr int kActionLeavePause = 4;
constexpr int kActionReplay = 5;
constexpr int kActionNextRace = 6;

// Sound ids of the "PlaySound_" commands, in command order.
constexpr int kCommandSounds[] = {29, 30, 17, 18, 19, 20, 22, 23, 21, 24, 25, 26, 27, 28};
// The lookup subtracts the first PlaySound_ id, so the table must be as long as the range of
// commands; a command inserted without its sound then fails to compile instead of reading past the
// end. The order is not checked.
static_assert(sizeof(kCommandSounds) / sizeof(kCommandSounds[0]) ==
                  FSCommand::PLAY_SOUND_SPRAYPAINT - FSCommand::PLAY_SOUND_IN_GAME_COUNTDOWN + 1,
              "one sound per PlaySound_ command");

void QueueAction(int type)
{
    if (g_pMainGameClass)
        g_pMainGameClass->PushDelayedAction(type, 0);
}

// The licence test is left: not active any more, and no mission race.
void ClearMissionRace()
{
    if (g_pMissionManager)
        g_pMissionManager->m_bMissionLoaded = 0;
    if (g_pMainGameClass)
        g_pMainGameClass->m_bMissionRace = 0;
}

void ResetAutoBrake()
{
    if (g_pMissionManager)
        g_pMissionManager->ResetAutoBrakeControl();
}

// Reads arg[0] at once, so a null argument must be replaced first, as OnFSCommand does with an
// empty string.
bool IsNoArgument(const char* arg)
{
    return arg[0] == '\0' || std::strcmp(arg, kNoArgument) == 0;
}

// Rounds towards zero after clamping, because converting a float outside the int range is
// undefined; at 20 twips a pixel, 1234 twips give 61.
int ToPixels(float twips)
{
    const float px = twips / kTwips;
    return static_cast<int>(std::max(-kMaxPixels, std::min(kMaxPixels, px)));
}

bool IsFiniteRect(const gameswf::rect& r)
{
    return std::isfinite(r.m_x_min) && std::isfinite(r.m_x_max) && std::isfinite(r.m_y_min) &&
           std::isfinite(r.m_y_max);
}

// The clip's width in its parent, twips.
float WidthInParent(const gameswf::character* clip)
{
    const gameswf::rect b = gameswf::transform_rect(clip->get_matrix(), clip->get_bound());
    return b.m_x_max - b.m_x_min;
}

// The clip's transparency, (1 - its alpha multiplier) x 255, in bits 16..23 of
// the paint flags.
// What a fitted sprite paints: a frame, or the current frame of a slot.
struct FittedPaint
{
    // A frame of 0 or more wins over the slot, so a caller that wants the slot leaves this at -1.
    int frame = -1; // painted frame, or -1 for the slot
    int slot = 0;
    int sizeFrame = 0; // its first module gives the size fitted into the clip
};

// Paints a sprite frame fitted into the clip of the render state: scaled to
// the largest size that fits, at the clip's top-left corner and centred along
// the axis with room to spare, with the clip's transparency.
void PaintFitted(Sprite* sprite, const gameswf::render_state& state, const FittedPaint& paint)
{
    if (!sprite || !state.m_character)
        return;
    gameswf::rect b;
    AbstractMenu::GetBounds(state.m_character, &b);
    if (!IsFiniteRect(b))
        return;
    const float w = (b.m_x_max - b.m_x_min) / kTwips;
    const float h = (b.m_y_max - b.m_y_min) / kTwips;
    const int mw = sprite->GetFrameModuleWidth(paint.sizeFrame, 0);
    const int mh = sprite->GetFrameModuleHeight(paint.sizeFrame, 0);
    // Keeps the divisions below from a zero module size, and drops clips that are empty or turned
    // inside out.
    if (mw <= 0 || mh <= 0 || !(w > 0.f) || !(h > 0.f))
        return;
    // A 50 x 50 module in a 200 x 100 clip: min(4, 2) = 2, so it paints 100 x 100 and moves 50
    // right to sit in the middle.
    const float scale = std::min(w / static_cast<float>(mw), h / static_cast<float>(mh));
    const float x = b.m_x_min / kTwips + (w - static_cast<float>(mw) * scale) * 0.5f;
    const float y = b.m_y_min / kTwips + (h - static_cast<float>(mh) * scale) * 0.5f;
    const unsigned flags = AbstractMenu::TransparencyFlags(state);
    // x and y are pixels already; ToPixels would divide them by the twips a second time.
    const int px = static_cast<int>(std::max(-kMaxPixels, std::min(kMaxPixels, x)));
    const int py = static_cast<int>(std::max(-kMaxPixels, std::min(kMaxPixels, y)));
    if (paint.frame >= 0)
        sprite->PaintScaledFrame(paint.frame, px, py, flags, scale);
    else
        sprite->PaintCurrentScaledAnimation(paint.slot, px, py, flags, scale);
}

// Null for an index outside the car list; the Render callbacks pass that on as a null sprite,
// which paints nothing.
CarDesc* CentreCar()
{
    const int i = AbstractMenu::m_nCtrCarIndex;
    if (!g_pCarManager || i < 0 || i >= g_pCarManager->GetCarCount())
        return nullptr;
    return &g_pCarManager->m_cars[static_cast<size_t>(i)];
}

Sprite* LoadingSpinner()
{
    Game* game = g_pMainGameClass;
    return game && game->m_pSprites ? game->m_pSprites[AbstractMenu::kLoadingSprite] : nullptr;
}
} // namespace

AbstractMenu::AbstractMenu(const char* clipName) : MenuFXState(clipName) {}

AbstractMenu::~AbstractMenu() = default;

void AbstractMenu::Create()
{
    m_bHasFocus = false;
    if (m_pOwner)
        m_pOwner->SetContext(m_character.get_ptr());
    SetStaticString(nullptr, nullptr);
    // The position is shared by all screens, so without this reset a new screen would open with
    // the slider where the last one left it.
    m_dragPos = 0.f;
    m_bSkipClick = false;
    UpdateDrag();
    if (m_nCrtTrackSelection == -1 && g_pTrackManager)
        m_nCrtTrackSelection = g_pTrackManager->GetNextSortedTrack(-1, true);
    // While this holds kNoMusic, GotFocus leaves the playing track alone.
    m_nMenuMusic = kNoMusic;
    m_nTrackSpriteTime = 0;
}

void AbstractMenu::ShowCash()
{
    Game* game = g_pMainGameClass;
    if (!game || !m_pOwner)
        return;
    unsigned short money[kMoneyTextSize] = {};
    game->FormatMoney(g_pProfileManager ? g_pProfileManager->GetMoney() : 0, money, kMoneyTextSize, false);
    m_pOwner->SetText(kCashText, UTF16ToUTF8(money).c_str(), false);
    m_pOwner->SetText(kEarningsText, GetStringUTF8(kEarningsTextId).c_str(), false);
}

void AbstractMenu::PlayProfileTutorial(int word)
{
    // kTutorialWord holds the general switch tested below, not the mark of one tutorial, so it is
    // no valid word here.
    if (!m_pOwner || word <= ProfileData::kTutorialWord || word >= ProfileData::kTutorials)
        return;
    char path[kStaticPathSize];
    std::snprintf(path, sizeof(path), "%s.AllTutos.FullTuto", m_name);
    gameswf::character* tutorial = m_pOwner->Find(path);
    ProfileData* profile = g_pProfileManager && g_pProfileManager->IsProfileActive()
                               ? g_pProfileManager->GetProfileData()
                               : nullptr;
    if (!tutorial || !profile)
        return;
    if (profile->m_tutorials[ProfileData::kTutorialWord] & 1)
    {
        tutorial->set_visible(true);
        return;
    }
    // A reference, so setting bit 0 below changes the profile itself; the bit then keeps this
    // tutorial from starting again. It is reached only when the clip was found, so a missing clip
    // does not use the tutorial up.
    int& played = profile->m_tutorials[word];
    if (played & 1)
        return;
    m_pOwner->GotoFrame(tutorial, "Step1", true);
    played |= 1;
    g_pProfileManager->SaveActiveProfile();
}

void AbstractMenu::Show()
{
    UpdateDrag();
}

void AbstractMenu::GotFocus()
{
    // Drops time gathered earlier, so the spinner has no backlog of ticks to run through.
    m_nLoadingSpriteTime = 0;
    m_bHasFocus = true;
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->ShowAwardedAchievements();

    ShowCash();

    SoundManager* sound = game->m_pSoundManager;
    if (m_nMenuMusic == kNoMusic || !sound)
        return;
    // Moving between screens with the same music must not start it over; it is played again only
    // if it has stopped.
    if (m_nMenuMusic == game->m_nMusicTrack)
    {
        if (!sound->isSoundPlaying(m_nMenuMusic))
            sound->play(m_nMenuMusic, true);
        return;
    }
    if (game->m_nMusicTrack != kNoMusic)
        sound->stop(game->m_nMusicTrack, -1, 0);
    // The old track has to be kept before the next line overwrites it.
    game->m_nSecondSoundId = game->m_nMusicTrack;
    game->m_nMusicTrack = m_nMenuMusic;
    sound->play(m_nMenuMusic, true);
}

void AbstractMenu::LostFocus()
{
    m_bHasFocus = false;
}

TrackDesc* AbstractMenu::GetTrackDesc(int index)
{
    if (!g_pTrackManager || index < 0 || index >= g_pTrackManager->GetTrackCount())
        return nullptr;
    return &g_pTrackManager->m_tracks[static_cast<size_t>(index)];
}

Sprite* AbstractMenu::SelectedTrackSprite()
{
    TrackDesc* track = GetTrackDesc(m_nCrtTrackSelection);
    return track ? track->m_pMenuSprite.get() : nullptr;
}

void AbstractMenu::PaintClipFrame(Sprite* sprite, const gameswf::render_state& state, int frame, float scale)
{
    if (!sprite || !state.m_character)
        return;
    gameswf::rect b;
    GetBounds(state.m_character, &b);
    if (IsFiniteRect(b))
        sprite->PaintScaledFrame(frame, ToPixels(b.m_x_min), ToPixels(b.m_y_min), TransparencyFlags(state), scale);
}

float AbstractMenu::ClipWidthPixels(const gameswf::character* clip)
{
    return clip ? WidthInParent(clip) / kTwips : 0.f;
}

void AbstractMenu::PaintFittedAnimation(Sprite* sprite, const gameswf::render_state& state, int slot,
                                        int sizeFrame)
{
    FittedPaint paint;
    paint.slot = slot;
    paint.sizeFrame = sizeFrame;
    PaintFitted(sprite, state, paint);
}

// A negative frame would mean the slot to PaintFitted, hence the 0.
void AbstractMenu::PaintFittedFrame(Sprite* sprite, const gameswf::render_state& state, int frame)
{
    FittedPaint paint;
    paint.frame = frame < 0 ? 0 : frame;
    paint.sizeFrame = paint.frame;
    PaintFitted(sprite, state, paint);
}

void AbstractMenu::Update()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    if (m_nCrtTrackSelection >= 0)
    {
        Sprite* track = SelectedTrackSprite();
        if (!track)
            return;
        // Time adds up across frames and the remainder stays: a frame of two and a half ticks
        // steps twice and leaves half a tick for the next.
        m_nTrackSpriteTime += game->m_nFrameTime;
        while (m_nTrackSpriteTime >= kSpriteTickMs)
        {
            // Both directions are stepped in every tick, so RenderTrackMinimap can switch slots
            // without either having fallen behind.
            track->ChangeCurrentAnimation(kNormalMinimapSlot, 0, true);
            track->ChangeCurrentAnimation(kReverseMinimapSlot, 1, true);
            track->UpdateAnimation(kNormalMinimapSlot);
            track->UpdateAnimation(kReverseMinimapSlot);
            m_nTrackSpriteTime -= kSpriteTickMs;
        }
    }
    StepLoadingSpinner(game->m_nFrameTime);
}

void AbstractMenu::StepLoadingSpinner(int dt)
{
    m_nLoadingSpriteTime += dt;
    Sprite* spinner = LoadingSpinner();
    // Time is used up even when there is no sprite, so the loop ends and no backlog waits for the
    // sprite to load.
    while (m_nLoadingSpriteTime >= kSpriteTickMs)
    {
        if (spinner)
        {
            spinner->ChangeCurrentAnimation(0, 0, true);
            spinner->UpdateAnimation(0);
        }
        m_nLoadingSpriteTime -= kSpriteTickMs;
    }
}

unsigned AbstractMenu::TransparencyFlags(const gameswf::render_state& state)
{
    const float alpha = state.m_cxform.m_[3][0];
    // Clamping keeps the result within 0..255, so it cannot spill out of bits 16..23. An alpha of
    // 0.25 gives 0.75 x 255 = 191, stored as 0xBF0000; an alpha that is not finite counts as
    // opaque.
    const float clear = std::isfinite(alpha) ? std::max(0.f, std::min(1.f, 1.f - alpha)) : 0.f;
    return static_cast<unsigned>(clear * 255.f) << 16;
}

// Each entry of the table named after the screen is a pair: the string's id is the path of a text
// field inside the screen's clip, the string itself is the text. Null arguments stand for this
// screen and its own movie.
void AbstractMenu::SetStaticString(MenuFXState* state, MenuFX* movie)
{
    MenuFXState* screen = state ? state : this;
    MenuFX* owner = movie ? movie : m_pOwner;
    gameswf::character* clip = screen->GetCharacter();
    Game* game = g_pMainGameClass;
    if (!owner || !clip || !game || !game->m_pStringManager)
        return;
    const int table = GetStringTableID(screen->GetName());
    if (table < 0 || !game->m_pStringManager->IsTableLoaded(table))
        return;
    const int count = GetStringNumInTable(table);
    for (int i = 0; i < count; ++i)
    {
        if (!TestString(table << kStringIdTableShift | i))
            continue; // beyond the texts the pack holds
        std::string path = UTF16ToUTF8(GetStringIDInTable(table, i));
        if (path.size() >= kStaticPathSize)
            path.resize(kStaticPathSize - 1);
        if (!path.empty() && path.back() == '.')
            path.pop_back();
        if (path.empty())
            continue;
        gameswf::character* field = owner->Find(path.c_str(), clip);
        if (field)
            owner->SetText(field, UTF16ToUTF8(GetStringInTable(table, i)).c_str(), false);
    }
}

void AbstractMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    gxGameState* current = game ? game->CurrentState() : nullptr;
    const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
    if (!mouse || !event.character)
        return;
    const int x = mouse->x;
    // Matches anywhere in the path, so events from clips inside the slider count too, and the
    // slider wins over the switch test.
    const bool slider = std::strstr(event.GetCharacterPath(), kSliderPathPart) != nullptr;
    const bool onOff = !slider && event.name && std::strcmp(event.name, kSwitchButton) == 0;
    if (!slider && !onOff)
        return;

    switch (event.type)
    {
    case RenderFX::PRESS:
        m_nDragStartX = m_nDragLastX = x;
        if (slider)
            UpdateDrag();
        break;
    case RenderFX::DRAG:
        if (onOff)
        {
            m_nDragLastX = x;
            break;
        }
        {
            // A slider whose track has no width does not move.
            const gameswf::character* parent = event.character->get_parent();
            const float span = parent ? WidthInParent(parent) * 0.5f / kTwips : 0.f;
            // Dragging left raises the value, and half the parent's width covers the whole range:
            // with a parent 400 pixels wide the span is 200, and a move from 300 to 250 adds 0.25.
            if (span > 0.f && std::isfinite(span))
                m_dragPos += static_cast<float>(m_nDragLastX - x) / span;
        }
        m_nDragLastX = x;
        // Measured from the press, not from the last event, so a slow drag made of small moves
        // also counts. Only sliders get here; a switch has left above.
        if (std::abs(x - m_nDragStartX) > kSkipClickPixels && !m_bSkipClick)
            m_bSkipClick = true;
        UpdateDrag();
        break;
    // Ending the slider's flag here keeps an old drag from swallowing a later click; for a switch,
    // equal positions forget the drag.
    case RenderFX::FOCUS_OUT:
        if (slider)
            m_bSkipClick = false;
        else
            m_nDragStartX = m_nDragLastX = 0;
        break;
    default:
        break;
    }
}

// The flag is good for one event: the first click or release after a slider drag is refused and
// clears it, the next one passes.
bool AbstractMenu::CanHandleEvent(RenderFX::Event& event)
{
    if ((event.type == RenderFX::CLICKED || event.type == RenderFX::RELEASE) && m_bSkipClick)
    {
        m_bSkipClick = false;
        return false;
    }
    return true;
}

void AbstractMenu::UpdateDrag()
{
    if (!(m_dragPos < 1.f)) // also catches NaN
        m_dragPos = 1.f;
    else if (!(m_dragPos > 0.f))
        m_dragPos = 0.f;
    if (!m_pOwner)
        return;
    // The slider path is relative to this screen's clip, so the context is switched for the call
    // and then handed back to whoever had set it.
    gameswf::character* saved = m_pOwner->GetContext();
    m_pOwner->SetContext(m_character.get_ptr());
    m_pOwner->GotoFrame(kSliderValueClip, static_cast<int>(m_dragPos * kSliderFrames), false);
    m_pOwner->SetContext(saved);
}

// Unwinds the stack until the named screen is current. When only one screen is left and it is not
// the one wanted, it is exchanged rather than popped, so the stack does not run empty on the way.
void AbstractMenu::PopToMenu(const char* name)
{
    if (!m_pOwner || !name)
        return;
    MenuFX* owner = m_pOwner;
    if (owner->GetStackSize() == 0)
    {
        owner->PushMenu(name);
        return;
    }
    while (owner->GetCurrentState() && std::strcmp(owner->GetCurrentState()->GetName(), name) != 0)
    {
        const int size = owner->GetStackSize();
        if (size == 1)
        {
            owner->SwitchMenu(name);
            return;
        }
        owner->PopMenu();
        MySetCurrentState(name);
        if (owner->GetStackSize() >= size)
            return; // a screen's hooks refilled the stack: no way down from here
    }
}

// Tells whether the drag recorded by OnEvent may flip the switch: to the right only on frame 1 or
// 17, to the left only on frame 9 or 10. Equal positions, the state after a press, mean no.
bool AbstractMenu::CanDragBtnSwitch(gameswf::character* clip)
{
    if (!clip || !m_pOwner)
        return false;
    gameswf::character* slider = m_pOwner->Find(kSwitchSlider, clip);
    gameswf::sprite_instance* sprite = slider ? slider->to_sprite() : nullptr;
    if (!sprite)
        return false;
    const int frame = sprite->get_current_frame();
    if (m_nDragStartX < m_nDragLastX)
        return frame == 1 || frame == 17;
    if (m_nDragStartX > m_nDragLastX)
        return frame == 9 || frame == 10;
    return false;
}

// Bounds on the screen, still in twips: first into the parent's space, then by the parent's world
// matrix, then from the movie's size to the screen's. A null clip leaves out untouched.
void AbstractMenu::GetBounds(gameswf::character* clip, gameswf::rect* out)
{
    if (!clip || !out)
        return;
    gameswf::rect b = gameswf::transform_rect(clip->get_matrix(), clip->get_bound());
    if (const gameswf::character* parent = clip->get_parent())
        b = gameswf::transform_rect(parent->get_world_matrix(), b);
    float sx = 1.f;
    float sy = 1.f;
    const gameswf::root* root = clip->get_root();
    const gameswf::movie_definition* movie = root ? root->get_movie_definition() : nullptr;
    if (movie)
    {
        const float width = movie->get_width_pixels();
        const float height = movie->get_height_pixels();
        // A movie 480 pixels wide on a screen of 960 gets sx = 2; a movie without a size keeps the
        // factor 1.
        if (width > 0.f)
            sx = static_cast<float>(OS_SCREEN_W) / width;
        if (height > 0.f)
            sy = static_cast<float>(OS_SCREEN_H) / height;
    }
    out->m_x_min = b.m_x_min * sx;
    out->m_x_max = b.m_x_max * sx;
    out->m_y_min = b.m_y_min * sy;
    out->m_y_max = b.m_y_max * sy;
}

// Grows the rectangle around its centre to the screen's aspect ratio, never shrinking it, and
// returns x, y, width and height in pixels. Without a usable rectangle it is the whole screen.
void AbstractMenu::FitViewport(const gameswf::rect* r, int out[4])
{
    const int sw = OS_SCREEN_W;
    const int sh = OS_SCREEN_H;
    if (!r || !IsFiniteRect(*r))
    {
        out[0] = 0;
        out[1] = 0;
        out[2] = sw;
        out[3] = sh;
        return;
    }
    float left = r->m_x_min;
    float top = r->m_y_min;
    float w = std::max(0.f, r->m_x_max - r->m_x_min);
    float h = std::max(0.f, r->m_y_max - r->m_y_min);
    if (sw > 0 && sh > 0)
    {
        // a >= w / h, compared without dividing by h.
        if (static_cast<double>(sw) * h >= static_cast<double>(w) * sh)
        {
            // On a 480 x 320 screen a 100 x 100 box becomes 150 wide and starts 25 further left.
            const float grown = h * static_cast<float>(sw) / static_cast<float>(sh);
            left -= (grown - w) * 0.5f;
            w = grown;
        }
        else
        {
            // On the same screen 300 x 100 becomes 200 high and starts 50 higher.
            const float grown = w * static_cast<float>(sh) / static_cast<float>(sw);
            top -= (grown - h) * 0.5f;
            h = grown;
        }
    }
    out[0] = ToPixels(left);
    out[1] = ToPixels(top);
    out[2] = ToPixels(w);
    out[3] = ToPixels(h);
    if (g_pMainGameClass && g_pMainGameClass->m_nOrientation == 3)
    {
        // Both axes are mirrored, so the new origin is the distance of the old far edge from the
        // screen's end: left 10 and width 100 on 480 give 370.
        out[0] = sw - ToPixels(left + w);
        out[1] = sh - ToPixels(top + h);
    }
}

void AbstractMenu::SetViewport(gameswf::rect* r)
{
    int v[4];
    FitViewport(r, v);
    if (g_pLib3D)
        g_pLib3D->SetViewport(v[0], v[1], v[2], v[3]);
}

void AbstractMenu::RenderLoadingAnim(gameswf::rect* r)
{
    // The spinner's position is in pixels of the whole screen, so the viewport is widened first;
    // it stays that way even when there is no spinner to paint.
    SetViewport(nullptr);
    Sprite* spinner = LoadingSpinner();
    if (!spinner || !g_pLib3D)
        return;
    int x = OS_SCREEN_W / 2;
    int y = OS_SCREEN_H / 2;
    if (r && IsFiniteRect(*r))
    {
        x = ToPixels((r->m_x_min + r->m_x_max) * 0.5f);
        y = ToPixels((r->m_y_min + r->m_y_max) * 0.5f);
    }
    spinner->PaintCurrentAnimation(0, x, y, kSpinnerPaintFlags);
    g_pLib3D->Flush2D(-1);
}

void AbstractMenu::RenderCarLogo(gameswf::render_state& state, void*)
{
    SpritePass pass;
    CarDesc* car = CentreCar();
    FittedPaint paint;
    paint.frame = 0;
    PaintFitted(car ? car->m_pBrandLogo.get() : nullptr, state, paint);
}

void AbstractMenu::RenderCarFlag(gameswf::render_state& state, void*)
{
    SpritePass pass;
    CarDesc* car = CentreCar();
    FittedPaint paint;
    paint.frame = 0;
    PaintFitted(car ? car->m_pMenuSprite.get() : nullptr, state, paint);
}

void AbstractMenu::RenderTrackFlag(gameswf::render_state& state, void*)
{
    SpritePass pass;
    FittedPaint paint;
    // Both fields are needed: with sizeFrame left at 0 the flag would be scaled by the size of
    // another frame.
    paint.frame = kTrackFlagFrame;
    paint.sizeFrame = kTrackFlagFrame;
    PaintFitted(SelectedTrackSprite(), state, paint);
}

void AbstractMenu::RenderTrackMinimap(gameswf::render_state& state, void*)
{
    SpritePass pass;
    const Game* game = g_pMainGameClass;
    const int slot =
        game && Game::GetTrackDirection(game->m_nTrackVariant) ? kReverseMinimapSlot : kNormalMinimapSlot;
    // The size comes from one fixed frame, so the scale stays steady while the slot's animation
    // runs.
    PaintFittedAnimation(SelectedTrackSprite(), state, slot, kTrackMinimapFrame);
}

void AbstractMenu::RenderLoading(gameswf::render_state& state, void*)
{
    SpritePass pass;
    gameswf::rect b;
    GetBounds(state.m_character, &b);
    SetViewport(&b);
    RenderLoadingAnim(&b);
}

// Both kinds of slash are refused on every platform, as are the two directory names: Garage
// passes, ../Garage does not.
bool AbstractMenu::IsBareFileName(const char* name)
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, "/\\") == nullptr;
}

void AbstractMenu::OnFSCommand(const char* command, const char* argument)
{
    const int id = FSCommand::GetCommandID(command);
    if (id < 0)
        return;
    Game* game = g_pMainGameClass;
    // From here on arg is never null, which IsNoArgument and the strcmp calls rely on.
    const char* arg = argument ? argument : "";

    if (id >= FSCommand::PLAY_SOUND_IN_GAME_COUNTDOWN && id <= FSCommand::PLAY_SOUND_SPRAYPAINT)
    {
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->play(kCommandSounds[id - FSCommand::PLAY_SOUND_IN_GAME_COUNTDOWN], false);
        return;
    }

    switch (id)
    {
    case FSCommand::BACK_ONLINE:
        std::snprintf(m_strBackOnline, sizeof(m_strBackOnline), "%s", arg);
        break;
    case FSCommand::CHANGE_TO_MENU:
        if (m_pOwner)
            m_pOwner->SwitchMenu(arg);
        break;
    case FSCommand::DISCONNECT:
    {
        // Ignored while the players of a race are still connected.
        const Scene* scene = game ? game->m_pScene : nullptr;
        if (scene && scene->m_nCarCount > 1 && !scene->m_bNetworkError)
            break;
        gxGameState* s = game ? game->CurrentState() : nullptr;
        // Inside the in-game menu a disconnect leaves the race; in any other state it queues the
        // replay action.
        QueueAction(s && s->isKindOf(STATE_KIND_INGAME_MENU) ? kActionLeave : kActionReplay);
        break;
    }
    case FSCommand::ENABLE_TUTO:
    {
        ProfileData* profile = g_pProfileManager && g_pProfileManager->IsProfileActive()
                                   ? g_pProfileManager->GetProfileData()
                                   : nullptr;
        if (!profile)
            break;
        // Only the exact text false sets the bit; every other argument, an empty one too, clears
        // the whole word.
        if (std::strcmp(arg, "false") == 0)
            profile->m_tutorials[0] |= 1;
        else
            profile->m_tutorials[0] = 0;
        break;
    }
    case FSCommand::LEAVE_RACE:
        QueueAction(kActionLeave);
        ClearMissionRace();
        ResetAutoBrake();
        break;
    case FSCommand::LEAVE_RACE_PAUSE:
        QueueAction(kActionLeavePause);
        ClearMissionRace();
        ResetAutoBrake();
        break;
    case FSCommand::LEAVE_REWARD_SCREEN:
        ClearMissionRace();
        QueueAction(kActionRestart);
        break;
    case FSCommand::NEXT_RACE:
        if (game)
        {
            game->m_raceRecorder.EndRecordRace(true);
            if (g_pEventManager && g_pEventManager->IsEventActive())
                game->m_nGameMode = 0;
        }
        QueueAction(kActionNextRace);
        ResetAutoBrake();
        break;
    case FSCommand::POP_MENU:
        // The bottom screen stays, so the movie is not left without a current one.
        if (m_pOwner && m_pOwner->GetStackSize() > 1)
            m_pOwner->PopMenu();
        break;
    case FSCommand::POP_TO_MENU:
        PopToMenu(arg);
        break;
    case FSCommand::PUSH_MENU:
        if (m_pOwner)
            m_pOwner->PushMenu(arg);
        break;
    case FSCommand::REPLAY_RACE:
        QueueAction(kActionReplay);
        break;
    case FSCommand::RESTART_GAME:
        QueueAction(kActionRestart);
        break;
    case FSCommand::RESUME_GAME:
        if (game)
            game->m_bRefreshHudControls = 1;
        // A network manager marks a multiplayer game, which resumes by an action of its own.
        QueueAction(game && game->m_pNetworkManager ? kActionResumeMultiplayer : kActionResume);
        break;
    case FSCommand::SET_FOCUS:
        if (m_pOwner)
            m_pOwner->SetFocus(arg, 0);
        break;
    case FSCommand::START_GAME:
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->stopAllSounds(false);
        QueueAction(kActionRestart);
        // Remembers the screen to come back to; an empty or undefined argument gives MainMenu, and
        // a long name is cut to the buffer.
        if (game)
            std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "%s",
                          IsNoArgument(arg) ? kDefaultReturnMenu : arg);
        break;
    case FSCommand::TAKE_SCREENSHOT:
    {
        if (!game)
            break;
        // The screenshot goes into the save folder under its own name: a name
        // that could reach another folder is refused.
        const char* name = IsNoArgument(arg) ? GetName() : arg;
        // Tested before the request is made, so a refused name leaves an earlier request and its
        // name as they were.
        if (!IsBareFileName(name))
        {
            appDebugLog(kLogTag, "TakeScreenshot: refused, the name is not a file name of its own");
            break;
        }
        game->m_nScreenshotRequest = kScreenshotRequested;
        std::snprintf(game->m_strScreenshotMenu, sizeof(game->m_strScreenshotMenu), "%s", name);
        break;
    }
    case FSCommand::PRINT:
    default:
        break;
    }
}
