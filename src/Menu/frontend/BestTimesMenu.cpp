#include "Menu/frontend/BestTimesMenu.h"

#include "Lib3D/Lib3D.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kStartClip = "StartClipping";
constexpr const char* kStopClip = "StopClipping";
constexpr const char* kListClip = "Clip.Track1";
constexpr const char* kLapClips[BestTimesMenu::kClasses] = {"txtCLap", "txtBLap", "txtALap", "txtSLap"};
constexpr const char* kCarClips[BestTimesMenu::kClasses] = {"txtCCar", "txtBCar", "txtACar", "txtSCar"};
constexpr int kTimeTextSize = 64;
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);

// A pixel coordinate of a bound, kept on the screen.
int ScreenPixels(float twips, int limit)
{
    const float px = twips / kTwips;
    if (!std::isfinite(px))
        return 0;
    return static_cast<int>(std::max(0.f, std::min(static_cast<float>(limit), px)));
}
} // namespace

BestTimesMenu::BestTimesMenu(const char* clipName) : AbstractMenu(clipName), SortableTracksBase(clipName) {}

BestTimesMenu::~BestTimesMenu() = default;

void BestTimesMenu::Create()
{
    AbstractMenu::Create();
    OnCreate(m_pOwner);
    m_bClipping = false;
    if (!m_pOwner)
        return;
    m_pOwner->RegisterDisplayCallback(kStartClip, &BestTimesMenu::Clipping, this);
    m_pOwner->RegisterDisplayCallback(kStopClip, &BestTimesMenu::Clipping, this);
    gameswf::character* list = m_pOwner->Find(kListClip);
    for (int c = 0; c < kClasses; ++c)
    {
        m_laps[c] = list ? m_pOwner->Find(kLapClips[c], list) : nullptr;
        m_cars[c] = list ? m_pOwner->Find(kCarClips[c], list) : nullptr;
        if (!m_laps[c].get_ptr())
            LogFailedCheck();
        if (!m_cars[c].get_ptr())
            LogFailedCheck();
    }
}

void BestTimesMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    OnGotFocus();
}

void BestTimesMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
    SortableTracksBase::OnEvent(event);
}

void BestTimesMenu::UpdateTrack()
{
    SortableTracksBase::UpdateTrack();
    if (!m_pOwner)
        return;
    const bool track =
        g_pTrackManager && m_nCurrentTrack >= 0 && m_nCurrentTrack < g_pTrackManager->GetTrackCount();
    Game* game = g_pMainGameClass;
    for (int c = 0; c < kClasses; ++c)
    {
        std::string lap;
        std::string car;
        if (track && game)
        {
            int carIndex = -1;
            const int ms = g_pProfileManager ? g_pProfileManager->GetPersonalBestTimeValue(
                                                   m_nCurrentTrack, m_bReverse ? 1 : 0, c, &carIndex)
                                             : 0;
            unsigned short time[kTimeTextSize];
            game->FormatPrecisionTime(static_cast<unsigned>(std::max(ms, 0)), time, kTimeTextSize, true);
            lap = UTF16ToUTF8(time);
            // A car index that names no car of the catalogue shows nothing.
            if (g_pCarManager && carIndex >= 0 && carIndex < g_pCarManager->GetCarCount())
                car = g_pCarManager->GetCarModelString(carIndex);
        }
        m_pOwner->SetText(m_laps[c].get_ptr(), lap.c_str(), true);
        m_pOwner->SetText(m_cars[c].get_ptr(), car.c_str(), true);
    }
}

void BestTimesMenu::Clipping(gameswf::render_state& state, void* screen)
{
    BestTimesMenu* self = static_cast<BestTimesMenu*>(screen);
    Lib3D* lib = g_pLib3D;
    gameswf::character* clip = state.m_character;
    if (!clip || !lib)
        return;
    const char* name = clip->get_name().c_str();
    if (std::strcmp(name, kStartClip) == 0)
    {
        gameswf::rect b;
        GetBounds(clip, &b);
        const int left = ScreenPixels(b.m_x_min, OS_SCREEN_W);
        const int top = ScreenPixels(b.m_y_min, OS_SCREEN_H);
        const int right = ScreenPixels(b.m_x_max, OS_SCREEN_W);
        const int bottom = ScreenPixels(b.m_y_max, OS_SCREEN_H);
        lib->SetScissorTest(true);
        lib->SetClip(left, top, std::max(0, right - left), std::max(0, bottom - top));
        if (self)
            self->m_bClipping = true;
    }
    else if (std::strcmp(name, kStopClip) == 0)
    {
        lib->SetScissorTest(false);
        lib->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
        if (self)
            self->m_bClipping = false;
    }
}
