#include "Menu/rewards/TrackRewardScreen.h"

#include "Lib3D/Sprite.h"
#include "Menu/GS_RewardFlash.h"
#include "Menu/MenuFX.h"
#include "Menu/SpritePass.h"
#include "app/AppShell.h"
#include "career/EventManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kMinimapPath = "%s.screen_award.RenderTrack";
constexpr const char* kBackgroundPath = "%s.screen_award.RenderBackground";
constexpr const char* kTitlePath = "%s.screen_award.txtPrizeTitle";
constexpr const char* kNextButton = "btnBackEvent";
constexpr int kPathSize = 128;
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);
constexpr int kPictureFrame = 0;
constexpr float kMaxPixels = 1.0e6f;

// The screen's adjustments of a height-limited picture.
struct Adjustment
{
    float dx; // pixels right of the centred position
    float dy; // pixels above the clip's top
    float scaleDrop;
};
constexpr Adjustment kNarrowAdjustment{62.f, 18.f, 0.11f};
constexpr Adjustment kWideAdjustment{90.f, 30.f, 0.16f};

int ToPaintPixel(float v)
{
    return static_cast<int>(std::clamp(v, -kMaxPixels, kMaxPixels));
}
} // namespace

TrackRewardScreen::TrackRewardScreen(const char* clipName) : AbstractMenu(clipName) {}

void TrackRewardScreen::Create()
{
    AbstractMenu::Create();
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), kMinimapPath, m_name);
    if (gameswf::character* clip = m_pOwner->Find(path))
        m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderTrackMinimap, this);
    std::snprintf(path, sizeof(path), kBackgroundPath, m_name);
    if (gameswf::character* clip = m_pOwner->Find(path))
        m_pOwner->RegisterDisplayCallback(clip, RenderTrackBackgroundReward, this);
}

void TrackRewardScreen::GotFocus()
{
    if (g_pEventManager)
        g_pEventManager->ResetCurrentUnlockTrackindex();
    TakeNextTrack();
    UpdateTrackinfo();
}

void TrackRewardScreen::TakeNextTrack()
{
    EventManager* events = g_pEventManager;
    m_nShownTrack = events && events->IsNextUnlockTrackAvailable() ? events->GetNextUnlockTrackIndex() : kNoTrack;
}

void TrackRewardScreen::UpdateTrackinfo()
{
    const TrackManager* tracks = g_pTrackManager;
    const bool known = tracks && m_nShownTrack >= 0 && m_nShownTrack < tracks->GetTrackCount();
    std::string name;
    if (known)
    {
        const TrackDesc& track = tracks->m_tracks[static_cast<size_t>(m_nShownTrack)];
        if (track.m_pTexts)
            name = UTF16ToUTF8(track.m_pTexts->GetString(TrackDesc::kNameString));
    }
    m_nCrtTrackSelection = known ? m_nShownTrack : kNoTrack;
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), kTitlePath, m_name);
    m_pOwner->SetText(path, name.c_str(), false);
}

void TrackRewardScreen::OnEvent(RenderFX::Event& event)
{
    if (event.type != RenderFX::CLICKED || !event.name || std::strcmp(event.name, kNextButton) != 0)
        return;
    if (g_pEventManager && g_pEventManager->IsNextUnlockTrackAvailable())
    {
        TakeNextTrack();
        UpdateTrackinfo();
        return;
    }
    // The reward state stops its sound and replaces the stack at the start
    // of the next frame, not under this touch.
    if (Game* game = g_pMainGameClass)
        game->PushDelayedAction(GS_RewardFlash::kActionLeave, 0);
}

TrackRewardScreen::Placement TrackRewardScreen::PlaceBackground(float clipX, float clipY, float clipW, float clipH,
                                                                int moduleW, int moduleH, int screenW)
{
    Placement p;
    if (moduleW <= 0 || moduleH <= 0 || !(clipW > 0.f) || !(clipH > 0.f) || !std::isfinite(clipW) ||
        !std::isfinite(clipH) || !std::isfinite(clipX) || !std::isfinite(clipY))
        return p;
    const float w = static_cast<float>(moduleW);
    const float h = static_cast<float>(moduleH);
    const float across = clipW / w;
    const float down = clipH / h;
    const float s = std::min(across, down);
    if (down > across)
    {
        p.x = clipX;
        p.y = clipY + (clipH - s * h) * 0.5f;
        p.scale = s;
        return p;
    }
    const Adjustment& a = screenW > kWideScreen ? kWideAdjustment : kNarrowAdjustment;
    p.x = clipX + (clipW - s * w) * 0.5f + a.dx;
    p.y = clipY - a.dy;
    p.scale = s - a.scaleDrop;
    return p;
}

void TrackRewardScreen::RenderTrackBackgroundReward(gameswf::render_state& state, void* user)
{
    const auto* screen = static_cast<const TrackRewardScreen*>(user);
    const TrackManager* tracks = g_pTrackManager;
    gameswf::character* clip = state.m_character;
    if (!screen || !tracks || !clip || screen->m_nShownTrack < 0 || screen->m_nShownTrack >= tracks->GetTrackCount())
        return;
    Sprite* sprite = tracks->m_tracks[static_cast<size_t>(screen->m_nShownTrack)].m_pMenuSprite.get();
    if (!sprite)
        return;
    SpritePass pass;
    gameswf::rect b;
    GetBounds(clip, &b);
    const Placement p =
        PlaceBackground(b.m_x_min / kTwips, b.m_y_min / kTwips, (b.m_x_max - b.m_x_min) / kTwips,
                        (b.m_y_max - b.m_y_min) / kTwips, sprite->GetFrameModuleWidth(kPictureFrame, 0),
                        sprite->GetFrameModuleHeight(kPictureFrame, 0), OS_SCREEN_W);
    if (!(p.scale > 0.f))
        return;
    sprite->PaintScaledFrame(kPictureFrame, ToPaintPixel(p.x), ToPaintPixel(p.y),
                             TransparencyFlags(state), p.scale);
}
