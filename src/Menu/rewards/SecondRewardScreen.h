// The second reward screen ("secondEventsScreen" of the reward movie): the
// prize car on its turntable. The reward state hands the car to preview slot
// 0 (SetCustomCar); the screen draws it into "<screen>.screen_award.RenderCar"
// with the reward movie's "GarageScene" behind it, and turns it without the
// camera rail.
#pragma once

#include "Menu/CarRenderingMenu.h"

class SecondRewardScreen : public CarRenderingMenu
{
public:
    static constexpr float kTurntableAngle = 3.926991f; // rad, five eighths of a turn

    explicit SecondRewardScreen(const char* clipName = "secondEventsScreen");

    using CarRenderingMenu::Update;
    // The base's Create, then RenderCarReward on "<screen>.screen_award.RenderCar";
    // a missing car clip, or a missing "GarageScene" beside it, is logged.
    void Create() override;
    // The base's GotFocus and the preview camera's first rail view; the
    // turntable starts at kTurntableAngle.
    void GotFocus() override;
    // The base's LostFocus, then Game::m_bCarPreviewActive cleared.
    void LostFocus() override;
    // Instead of the base: the turntable alone (StepTurntable) and the loading
    // spinner's steps, by Game::m_nFrameTime.
    void Update() override;

    // Display callback (user: the screen): preview car 0 into the clip as
    // RenderCarStatic draws it, but at any alpha of the clip, the backdrop
    // looked up in the reward movie (Game::m_pRewardFX), the turntable left
    // running, and the spinner also without a backdrop. Never waits for the
    // preview's lock.
    static void RenderCarReward(gameswf::render_state& state, void* user);
};
