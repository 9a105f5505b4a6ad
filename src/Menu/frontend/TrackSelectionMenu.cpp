#include "Menu/frontend/TrackSelectionMenu.h"

#include "Lib3D/Sprite.h"
#include "Menu/MenuFX.h"
#include "Menu/SpritePass.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "app/AppLog.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "sound/SoundManager.h"
#include "Touchscreen/CTouchScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int TrackSelectionMenu::m_NewTrackIndex = 0;
int TrackSelectionMenu::m_NewTrackWeather = 0;
int TrackSelectionMenu::m_NewTrackRaceType = 0;
int TrackSelectionMenu::m_ArrayTrackIndex[kShownTracks] = {};

namespace
{
constexpr const char* kCarouselClip = "AllFiles";
constexpr const char* kDragClip = "btnDrag";
constexpr const char* kButtons = "TrackSelectionScreen";
constexpr const char* kChooseButton = "btnChooseTrack";
constexpr const char* kLeftArrow = "btnLeftArrow";
constexpr const char* kRightArrow = "btnRightArrow";
constexpr int kTextSize = 128;
constexpr int kPathSize = 128;
constexpr int kNormalSlot = 0;
constexpr int kReverseSlot = 1;
constexpr int kMinimapFrame = 1;
constexpr int kBackgroundFrame = 0;

// Variants: bit 1 reverse, bit 0 wet.
constexpr int kVariantReverse = 2;
constexpr int kVariantWet = 1;

bool IsReverse(int variant)
{
    return Game::GetTrackDirection(variant) != 0;
}

// The forward or reverse variant of the weather.
int VariantOf(bool reverse, int weather)
{
    return (reverse ? kVariantReverse : 0) | (weather != 0 ? kVariantWet : 0);
}

bool Open(const TrackDesc* track)
{
    return track && track->m_nAvailability != TrackDesc::kLocked;
}

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

Sprite* MenuSprite(int track)
{
    TrackDesc* desc = AbstractMenu::GetTrackDesc(track);
    return desc ? desc->m_pMenuSprite.get() : nullptr;
}
} // namespace

TrackSelectionMenu::TrackSelectionMenu(const char* clipName) : AbstractMenu(clipName)
{
    ResetMenuCarousel(kTrackCarousel, m_carousel);
}

TrackSelectionMenu::~TrackSelectionMenu() = default;

void TrackSelectionMenu::Create()
{
    gameswf::character* screen = GetCharacter();
    if (m_pOwner && screen)
    {
        m_pOwner->SetContext(screen);
        m_pAllFiles = m_pOwner->Find(kCarouselClip, screen);
        m_pDrag = m_pAllFiles ? m_pOwner->Find(kDragClip, m_pAllFiles.get_ptr()) : nullptr;
        if (!m_pAllFiles)
            appPrint("Track selection: the screen has no clip \"%s\": the tracks' panels are left out",
                     kCarouselClip);
    }
    ResetMenuCarousel(kTrackCarousel, m_carousel);
    AbstractMenu::Create();
    if (!m_pOwner || !screen)
        return;
    if (gameswf::character* background = m_pOwner->Find("RenderBackground", screen))
        m_pOwner->RegisterDisplayCallback(background, RenderTrackBackground, this);
    if (gameswf::character* files = m_pAllFiles.get_ptr())
    {
        char path[kPathSize];
        for (int n = 1; n <= kShownTracks; ++n)
        {
            std::snprintf(path, sizeof(path), "File%d.RenderTrack", n);
            if (gameswf::character* clip = m_pOwner->Find(path, files))
                m_pOwner->RegisterDisplayCallback(clip, RenderTrackSelectionMinimap, this);
        }
    }
}

void TrackSelectionMenu::Hide()
{
    AbstractMenu::Hide();
}

void TrackSelectionMenu::LostFocus()
{
    AbstractMenu::LostFocus();
}

void TrackSelectionMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    ResetMenuCarousel(kTrackCarousel, m_carousel);
    Game* game = g_pMainGameClass;
    m_NewTrackIndex = GetTrackDesc(m_nCrtTrackSelection) ? m_nCrtTrackSelection : -1;
    if (game)
    {
        if (m_NewTrackIndex >= 0)
            game->m_nTrackIndex = m_NewTrackIndex;
        m_NewTrackWeather = game->m_nWeather;
        m_NewTrackRaceType = game->m_nTrackVariant;
    }
    if (m_pOwner && m_pAllFiles.get_ptr())
        m_pOwner->GotoFrame(m_pAllFiles.get_ptr(), m_carousel.position, false);
    UpdateTrackInfos();
    if (!m_pOwner || !GetCharacter())
        return;
    gameswf::character* buttons = m_pOwner->Find(kButtons, GetCharacter());
    if (!buttons)
        return;
    const bool sun = m_NewTrackWeather == 0;
    const bool reverse = IsReverse(m_NewTrackRaceType);
    auto show = [this, buttons](const char* name, bool selected) {
        m_pOwner->GotoFrame(m_pOwner->Find(name, buttons), selected ? "Selected" : "Idle", false);
    };
    show("btnSun", sun);
    show("btnSnow", !sun);
    show("btnNormal", !reverse);
    show("btnReverse", reverse);
}

bool TrackSelectionMenu::SkipsFixed() const
{
    const Game* game = g_pMainGameClass;
    return game && game->m_bHostSetup;
}

int TrackSelectionMenu::PreviousTrack() const
{
    if (!g_pTrackManager || !GetTrackDesc(m_NewTrackIndex))
        return -1;
    return g_pTrackManager->GetPreviousSortedTrack(m_NewTrackIndex, SkipsFixed());
}

int TrackSelectionMenu::NextTrack() const
{
    if (!g_pTrackManager || !GetTrackDesc(m_NewTrackIndex))
        return -1;
    return g_pTrackManager->GetNextSortedTrack(m_NewTrackIndex, SkipsFixed());
}

bool TrackSelectionMenu::ForwardVariantWithoutReverse()
{
    const TrackDesc* track = GetTrackDesc(m_NewTrackIndex);
    if (!track || track->m_nReverseLayouts || !IsReverse(m_NewTrackRaceType))
        return false;
    m_NewTrackRaceType = VariantOf(false, m_NewTrackWeather);
    return true;
}

void TrackSelectionMenu::FillPanel(int n, int track, int cls, int direction)
{
    char path[kPathSize];
    gameswf::character* files = m_pAllFiles.get_ptr();
    const TrackDesc* desc = GetTrackDesc(track);
    const char* const fields[] = {"TrackName", "txtLength", "txtBestLap"};
    Game* game = g_pMainGameClass;
    for (int f = 0; f < 3; ++f)
    {
        std::snprintf(path, sizeof(path), "File%d.%s", n, fields[f]);
        gameswf::character* clip = files ? m_pOwner->Find(path, files) : nullptr;
        if (!clip)
        {
            std::printf("ASSERT! TrackSelectionMenu::UpdateTrackInfos check label name #%d\n", f);
            LogFailedCheck();
            continue;
        }
        std::string text;
        if (desc && game)
        {
            if (f == 0)
                text = QuickRaceSetup::TrackName(track);
            else if (f == 1)
                text = QuickRaceSetup::TrackLength(track, false);
            else
            {
                unsigned short wide[kTextSize] = {};
                const int best = g_pProfileManager
                                     ? g_pProfileManager->GetPersonalBestTimeValue(track, direction, cls)
                                     : 0;
                game->FormatPrecisionTime(static_cast<unsigned>(std::max(0, best)), wide, kTextSize, true);
                text = UTF16ToUTF8(wide);
            }
        }
        m_pOwner->SetText(clip, text.c_str(), true);
    }
    std::snprintf(path, sizeof(path), "File%d.btnLockedOverlay", n);
    if (gameswf::character* overlay = files ? m_pOwner->Find(path, files) : nullptr)
        overlay->set_visible(desc && desc->m_nAvailability == TrackDesc::kLocked);
}

void TrackSelectionMenu::UpdateTrackInfos()
{
    const int centre = GetTrackDesc(m_NewTrackIndex) ? m_NewTrackIndex : -1;
    const int previous = PreviousTrack();
    const int next = NextTrack();
    m_ArrayTrackIndex[0] = previous >= 0 ? previous : centre;
    m_ArrayTrackIndex[1] = centre;
    m_ArrayTrackIndex[2] = next >= 0 ? next : centre;
    const bool forward = ForwardVariantWithoutReverse();
    Game* game = g_pMainGameClass;
    if (!m_pOwner || !GetCharacter())
        return;
    const int cls = game ? game->GetCurrentClass() : 0;
    const int direction = Game::GetTrackDirection(m_NewTrackRaceType);
    for (int n = 1; n <= kShownTracks; ++n)
        FillPanel(n, m_ArrayTrackIndex[n - 1], cls, direction);

    gameswf::character* buttons = m_pOwner->Find(kButtons, GetCharacter());
    if (!buttons)
        return;
    const TrackDesc* track = GetTrackDesc(centre);
    m_pOwner->PlayAnim(m_pOwner->Find(kChooseButton, buttons), Open(track) ? "Idle" : "Disabled", 0);
    gameswf::character* reverse = m_pOwner->Find("btnReverse", buttons);
    if (forward)
    {
        m_pOwner->PlayAnim(m_pOwner->Find("btnNormal", buttons), "Clicked", 0);
        m_pOwner->GotoFrame(reverse, "Idle", false);
    }
    if (reverse)
        reverse->set_visible(track && track->m_nReverseLayouts);
}

void TrackSelectionMenu::UpdateTrackIndex(int step)
{
    if (step == 0 || !g_pTrackManager)
        return;
    const bool skip = SkipsFixed();
    int track = step < 0 ? PreviousTrack() : NextTrack();
    if (track < 0) // past an end: from the other end of the catalogue's indexes
        track = g_pTrackManager->GetNextSortedTrack(step < 0 ? g_pTrackManager->GetTrackCount() - 1 : 0, skip);
    if (track >= 0)
        m_NewTrackIndex = track;
    UpdateTrackInfos();
}

void TrackSelectionMenu::CarouselBounds(int& low, int& high) const
{
    const MenuCarouselParams& p = kTrackCarousel;
    const bool previous = PreviousTrack() >= 0;
    const bool next = NextTrack() >= 0;
    low = previous ? p.first : p.rest;
    high = next ? p.last : p.rest;
}

void TrackSelectionMenu::ConstrainTrackAnimation(int& position)
{
    const MenuCarouselParams& p = kTrackCarousel;
    int low = 0;
    int high = 0;
    CarouselBounds(low, high);
    position = std::clamp(position, low, high);
    if (low == high)
    {
        // One track (or none): nothing to move to on either side.
        ShowArrows(false, false);
        return;
    }
    UpdateArrows(low == p.rest ? p.last : high == p.rest ? p.first : p.rest);
}

void TrackSelectionMenu::ShowArrows(bool left, bool right)
{
    if (!m_pOwner || !GetCharacter())
        return;
    gameswf::character* buttons = m_pOwner->Find(kButtons, GetCharacter());
    if (!buttons)
        return;
    if (gameswf::character* clip = m_pOwner->Find(kLeftArrow, buttons))
        clip->set_visible(left);
    if (gameswf::character* clip = m_pOwner->Find(kRightArrow, buttons))
        clip->set_visible(right);
}

void TrackSelectionMenu::UpdateArrows(int position)
{
    const MenuCarouselParams& p = kTrackCarousel;
    bool left = true;
    bool right = true;
    if (position == p.last)
        left = false;
    else if (position == p.first)
        right = false;
    else if (position != p.rest)
        return;
    ShowArrows(left, right);
}

void TrackSelectionMenu::UpdateDrag()
{
    const Game* game = g_pMainGameClass;
    MenuCarouselInput tick;
    tick.kind = MenuCarouselInput::kTick;
    tick.dt = game ? game->m_nFrameTime : 0;
    CarouselBounds(tick.low, tick.high);
    if (const int moved = StepMenuCarousel(kTrackCarousel, m_carousel, tick))
        UpdateTrackIndex(moved);
    ConstrainTrackAnimation(m_carousel.position);
    if (m_pOwner && m_pAllFiles.get_ptr())
        m_pOwner->GotoFrame(m_pAllFiles.get_ptr(), m_carousel.position, false);
}

void TrackSelectionMenu::StepTrackSprites()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    m_nTrackSpriteTime += game->m_nFrameTime;
    while (m_nTrackSpriteTime >= kSpriteTickMs)
    {
        m_nTrackSpriteTime -= kSpriteTickMs;
        // A track shown twice (no neighbour on a side) still steps once.
        for (int i = 0; i < kShownTracks; ++i)
        {
            const int track = m_ArrayTrackIndex[i];
            if (std::find(m_ArrayTrackIndex, m_ArrayTrackIndex + i, track) != m_ArrayTrackIndex + i)
                continue;
            if (Sprite* sprite = MenuSprite(track))
            {
                sprite->ChangeCurrentAnimation(kNormalSlot, 0, true);
                sprite->ChangeCurrentAnimation(kReverseSlot, 1, true);
                sprite->UpdateAnimation(kNormalSlot);
                sprite->UpdateAnimation(kReverseSlot);
            }
        }
    }
}

void TrackSelectionMenu::Update()
{
    UpdateDrag();
    StepTrackSprites();
}

bool TrackSelectionMenu::ChooseTrack()
{
    Game* game = g_pMainGameClass;
    if (!game || !Open(GetTrackDesc(m_NewTrackIndex)))
        return false;
    ForwardVariantWithoutReverse();
    m_nCrtTrackSelection = m_NewTrackIndex;
    game->m_nTrackIndex = m_NewTrackIndex;
    game->m_nWeather = m_NewTrackWeather;
    game->m_nTrackVariant = m_NewTrackRaceType;
    appPrint("Track chosen: %d, variant %d, weather %d", m_NewTrackIndex, m_NewTrackRaceType,
             m_NewTrackWeather);
    return true;
}

void TrackSelectionMenu::OnCarouselEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    gxGameState* current = game ? game->CurrentState() : nullptr;
    const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
    MenuCarouselInput in;
    switch (event.type)
    {
    case RenderFX::PRESS:
        if (!mouse)
            return;
        in.kind = MenuCarouselInput::kPress;
        in.x = mouse->x;
        StepMenuCarousel(kTrackCarousel, m_carousel, in);
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->play(kDragSound, false);
        break;
    case RenderFX::DRAG:
    {
        if (!mouse)
            return;
        in.kind = MenuCarouselInput::kDrag;
        in.x = mouse->x;
        in.width = ClipWidthPixels(m_pDrag.get_ptr());
        CarouselBounds(in.low, in.high);
        if (const int moved = StepMenuCarousel(kTrackCarousel, m_carousel, in))
            UpdateTrackIndex(moved);
        break;
    }
    case RenderFX::RELEASE:
    case RenderFX::FOCUS_OUT:
        // The pointer has left the touch table by now: the last samples decide.
        in.kind = MenuCarouselInput::kRelease;
        StepMenuCarousel(kTrackCarousel, m_carousel, in);
        break;
    default:
        break;
    }
}

void TrackSelectionMenu::OnClick(const char* name)
{
    const bool reverse = IsReverse(m_NewTrackRaceType);
    if (std::strcmp(name, kRightArrow) == 0)
        UpdateTrackIndex(+1);
    else if (std::strcmp(name, kLeftArrow) == 0)
        UpdateTrackIndex(-1);
    else if (std::strcmp(name, "btnSun") == 0)
    {
        m_NewTrackWeather = 0;
        m_NewTrackRaceType = VariantOf(reverse, 0);
    }
    else if (std::strcmp(name, "btnDrop") == 0 || std::strcmp(name, "btnSnow") == 0)
    {
        m_NewTrackWeather = name[3] == 'D' ? 1 : 2;
        m_NewTrackRaceType = VariantOf(reverse, m_NewTrackWeather);
    }
    else if (std::strcmp(name, "btnNormal") == 0 || std::strcmp(name, "btnReverse") == 0)
    {
        const bool toReverse = name[3] == 'R';
        m_NewTrackRaceType = VariantOf(toReverse, m_NewTrackWeather);
        if (Sprite* sprite = MenuSprite(m_NewTrackIndex))
            sprite->ChangeCurrentAnimation(kNormalSlot, toReverse ? 1 : 0, true);
        UpdateTrackInfos();
    }
}

void TrackSelectionMenu::OnEvent(RenderFX::Event& event)
{
    const bool arrow = Named(event, kRightArrow) || Named(event, kLeftArrow);
    if (event.type == RenderFX::PRESS && arrow && m_carousel.direction != 0)
        m_bSkipClick = true; // the carousel is still moving: the arrow's click is refused
    if (event.character && event.character == m_pDrag.get_ptr())
        OnCarouselEvent(event);
    else if ((event.type == RenderFX::RELEASE || event.type == RenderFX::FOCUS_OUT) && Named(event, kChooseButton))
        ChooseTrack();
    else if (event.type == RenderFX::CLICKED && event.name)
        OnClick(event.name);
    Game* game = g_pMainGameClass;
    if (game && game->m_bHostSetup)
    {
        game->m_nQRTrack = game->m_nTrackIndex;
        game->m_nQRTrackVariant = game->m_nTrackVariant;
        game->m_nQRWeather = game->m_nWeather;
    }
    AbstractMenu::OnEvent(event);
}

void TrackSelectionMenu::RenderTrackBackground(gameswf::render_state& state, void*)
{
    Sprite* sprite = MenuSprite(m_NewTrackIndex);
    if (!sprite)
        return; // no track, or no picture: the SWF pass goes on untouched
    SpritePass pass;
    PaintClipFrame(sprite, state, kBackgroundFrame, kBackgroundScale);
}

void TrackSelectionMenu::RenderTrackSelectionMinimap(gameswf::render_state& state, void*)
{
    const gameswf::character* parent = state.m_character ? state.m_character->get_parent() : nullptr;
    if (!parent)
        return;
    const char* name = parent->get_name().c_str();
    const size_t length = std::strlen(name);
    const char last = length > 0 ? name[length - 1] : '\0';
    if (last < '1' || last > '0' + kShownTracks)
        return; // not a "File1".."File3" panel
    Sprite* sprite = MenuSprite(m_ArrayTrackIndex[last - '1']);
    if (!sprite)
        return;
    SpritePass pass;
    const int slot = IsReverse(m_NewTrackRaceType) ? kReverseSlot : kNormalSlot;
    PaintFittedAnimation(sprite, state, slot, kMinimapFrame);
}
