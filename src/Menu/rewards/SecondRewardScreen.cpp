/*
 * Create hooks the car's drawing onto a clip of the movie, so the car is rendered when the player
 * displays that clip, while Update only advances the turntable and the spinner by the frame time.
 * Gaining focus sets the camera and the starting angle after the base class has run.
 */
#include "Menu/rewards/SecondRewardScreen.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/render_handler.h"

#include <cstdio>

namespace
{
constexpr const char* kRenderCarPath = "%s.screen_award.RenderCar";
constexpr int kPathSize = 128;
} // namespace

SecondRewardScreen::SecondRewardScreen(const char* clipName) : CarRenderingMenu(clipName) {}

void SecondRewardScreen::Create()
{
    CarRenderingMenu::Create();
    if (!m_pOwner)
        return;
    char path[kPathSize];
    // With m_name "secondEventsScreen" the path has 41 characters; a name above 104 characters
    // would be cut, and the lookup would then use the cut path.
    std::snprintf(path, sizeof(path), kRenderCarPath, m_name);
    gameswf::character* clip = m_pOwner->Find(path);
    if (!clip)
    {
        appPrint("Prize car screen: no clip \"%s\": the prize car is not shown", path);
        return;
    }
    m_pOwner->RegisterDisplayCallback(clip, RenderCarReward, this);
    // The backdrop is looked up beside the car's clip on every frame; without
    // it the car is drawn alone over the screen.
    if (!clip->get_parent() || !m_pOwner->Find("GarageScene", clip->get_parent()))
        appPrint("Prize car screen: no clip \"GarageScene\" beside \"%s\": the prize car is drawn without its"
                 " backdrop",
                 path);
}

void SecondRewardScreen::GotFocus()
{
    CarRenderingMenu::GotFocus();
    InitRenderCarCamera();
    s_gs_car_angle = kTurntableAngle;
    s_gs_car_rotation_start = true;
}

void SecondRewardScreen::LostFocus()
{
    CarRenderingMenu::LostFocus();
    if (Game* game = g_pMainGameClass)
        game->m_bCarPreviewActive = 0;
}

void SecondRewardScreen::Update()
{
    const Game* game = g_pMainGameClass;
    // With no game object the elapsed time is 0, but both steps below are still called.
    const int dt = game ? game->m_nFrameTime : 0;
    StepTurntable(dt);
    StepLoadingSpinner(dt);
}

void SecondRewardScreen::RenderCarReward(gameswf::render_state& state, void* user)
{
    // The player batches its triangles, so what it queued before this clip must be drawn now, or
    // it could come out after the car and over it. This happens even when the car is then skipped.
    if (gameswf::render_handler* handler = RenderFX::GetRenderHandler())
        handler->flush();
    gameswf::character* clip = state.m_character;
    const auto* screen = static_cast<const CarRenderingMenu*>(user);
    if (!clip || !PreviewSlotShown(screen, clip->get_name().c_str()))
        return;
    PreviewDraw how;
    const Game* game = g_pMainGameClass;
    how.movie = game ? game->m_pRewardFX : nullptr;
    how.spinnerWithoutGarage = true;
    DrawPreview(clip, how);
}
