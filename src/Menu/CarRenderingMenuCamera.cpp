// The preview camera of the car screens: the turntable under the finger, the
// scripted camera rail with its fades, the slow spin and the static view.
#include "Menu/CarRenderingMenu.h"

#include "Lib3D/AngleWrap.h"
#include "Lib3D/MathConstants.h"
#include "game/Game.h"

#include <algorithm>
#include <cmath>

float CarRenderingMenu::s_gs_car_angle = 0.f;
float CarRenderingMenu::s_gs_car_angle_staticOffset = 0.f;
float CarRenderingMenu::s_gs_car_camera_height_rot = 0.2617994f;
float CarRenderingMenu::s_gs_car_camera_pos_x = 0.f;
float CarRenderingMenu::s_gs_car_camera_pos_y = 0.f;
float CarRenderingMenu::s_gs_car_camera_pos_z = 0.f;
float CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;
bool CarRenderingMenu::s_gs_car_rotation_start = false;
int CarRenderingMenu::s_gs_car_rotation_delay = 0;
bool CarRenderingMenu::s_gs_car_rotation_rail = false;
int CarRenderingMenu::s_gs_car_rotation_rail_pos = -1;
int CarRenderingMenu::s_gs_car_rotation_rail_timer = 0;
int CarRenderingMenu::s_gs_car_rotation_rail_start_delay = 0;
int CarRenderingMenu::s_gs_car_transition_cam_alpha = -1;
bool CarRenderingMenu::s_gs_car_transition_cam_fadeIn = false;
bool CarRenderingMenu::s_gs_car_transition_cam_fadeOut = false;
float CarRenderingMenu::s_gs_drag = 0.f;
float CarRenderingMenu::s_gs_drag_height = 0.f;
float CarRenderingMenu::m_fSpinSpeed = 0.f;

const float CarRenderingMenu::camera_rail_angle_x[kRailEntries] = {
    212, 155, 30, -35, 35, 40, 240, 240, 230, 200, 0, 0, 205, 310, 155, 155, 90, 90, 180, 180, 225, 35, 165, 238};
const float CarRenderingMenu::camera_rail_angle_y[kRailEntries] = {12, 12, 10, 10, 10, 10, 50, 15, 10, 15, 20, 45,
                                                                   10, 10, 10, 10, 10, 10, 20, 45, 30, 10, 5,  5};
const float CarRenderingMenu::camera_rail_pos_x[kRailEntries] = {
    0, -35, 0, -40, -15, -25, -60, 10, 30, 30, -15, -15, -10, -20, -75, -50, -275, 0, -15, -15, 0, 20, 50, 20};
const float CarRenderingMenu::camera_rail_pos_y[kRailEntries] = {0,   100, 85,  85,  250, 300, 0,   135,
                                                                 105, 35,  -10, -70, 100, 100, 10,  10,
                                                                 135, 135, -10, -70, -100, 110, -350, 225};
const float CarRenderingMenu::camera_rail_pos_z[kRailEntries] = {15, 20, 15, 15, 10, 0,  -10, 25, 5,  25, 0,  20,
                                                                 20, 20, 15, 10, 15, 15, 0,   20, 0,  20, 10, 10};
const float CarRenderingMenu::camera_rail_fov_factor[kRailEntries] = {
    0.78f, 0.78f, 0.9f,  0.9f,  0.9f, 0.9f, 0.75f, 0.9f,  0.7f, 0.9f,  0.85f, 0.95f,
    0.9f,  0.9f,  0.9f,  0.7f,  0.85f, 0.85f, 0.9f, 0.95f, 1.15f, 0.75f, 0.9f, 1.15f};
const int CarRenderingMenu::camera_rail_angle_time[kRailEntries] = {
    8000, 1, 7000, 1, 6500, 1, 8500, 1, 8500, 1, 7500, 1, 8000, 1, 7000, 1, 7000, 1, 8000, 1, 12000, 1, 8500, 1};
const float CarRenderingMenu::camera_static_angle_x = 212.f;
const float CarRenderingMenu::camera_static_angle_y = 12.f;
const float CarRenderingMenu::camera_static_pos_x = 35.f;
const float CarRenderingMenu::camera_static_pos_y = 15.f;
const float CarRenderingMenu::camera_static_pos_z = 0.f;
const float CarRenderingMenu::camera_static_fov_factor = 0.78f;

namespace
{
constexpr float kDegToRad = kPi / 180.f;
constexpr int kDragPauseMs = 10000;
constexpr float kDragTwipsPerRadian = 4800.f;
constexpr float kElevationPerTwip = 0.0005f;
constexpr float kMinElevation = 0.08726647f; // 5 degrees
constexpr float kMaxElevation = 0.6108653f;  // 35 degrees
constexpr float kCoastFactorPerMs = 0.997f;
constexpr float kStoppedSpeed = 0.00001f;
constexpr float kSpinPerMs = 0.0002617994f; // one turn in 24 s

float Wrapped(float angle)
{
    return WrapAngleTwoPi(angle);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace

void CarRenderingMenu::InitRenderCarCamera()
{
    s_gs_car_angle = Wrapped(camera_rail_angle_x[0] * kDegToRad);
    s_gs_car_camera_height_rot = camera_rail_angle_y[0] * kDegToRad;
    s_gs_car_camera_pos_x = camera_rail_pos_x[0];
    s_gs_car_camera_pos_y = camera_rail_pos_y[0];
    s_gs_car_camera_pos_z = camera_rail_pos_z[0];
    s_gs_car_camera_fov_factor = camera_rail_fov_factor[0];
}

void CarRenderingMenu::SetStaticCamValues()
{
    s_gs_car_angle = Wrapped((camera_static_angle_x + s_gs_car_angle_staticOffset) * kDegToRad);
    s_gs_car_camera_height_rot = camera_static_angle_y * kDegToRad;
    s_gs_car_camera_pos_x = camera_static_pos_x;
    s_gs_car_camera_pos_y = camera_static_pos_y;
    s_gs_car_camera_pos_z = camera_static_pos_z;
    s_gs_car_camera_fov_factor = camera_static_fov_factor;
}

void CarRenderingMenu::resetRail()
{
    s_gs_car_rotation_rail_pos = -1;
    s_gs_car_rotation_rail_timer = 0;
    s_gs_car_transition_cam_alpha = -1;
    s_gs_car_transition_cam_fadeIn = false;
    s_gs_car_transition_cam_fadeOut = false;
    // Frame -1 of the fade clip is its first frame.
    Game* game = g_pMainGameClass;
    if (game && game->m_pMainMenuFX)
        game->m_pMainMenuFX->GotoFrame("FadeLayer", 0, false);
}

void CarRenderingMenu::startCarRotationRail(bool on)
{
    s_gs_car_rotation_rail = on;
    resetRail();
}

void CarRenderingMenu::StepTurntable(int dt)
{
    if (!s_gs_car_rotation_start)
        return;
    dt = std::max(0, dt);
    if (s_gs_car_rotation_delay <= 0)
    {
        s_gs_car_angle = Wrapped(s_gs_car_angle + static_cast<float>(dt) * kSpinPerMs);
        return;
    }
    if (std::fabs(m_fSpinSpeed) > kStoppedSpeed)
        m_fSpinSpeed *= std::pow(kCoastFactorPerMs, static_cast<float>(dt));
    else
    {
        m_fSpinSpeed = 0.f;
        s_gs_car_rotation_delay -= dt;
    }
    s_gs_car_angle = Wrapped(s_gs_car_angle + m_fSpinSpeed);
}

int CarRenderingMenu::StepCamera(int dt, bool locked)
{
    if (!s_gs_car_rotation_start)
        return kNoFade;
    dt = std::max(0, dt);
    if (s_gs_car_rotation_delay > 0 || !s_gs_car_rotation_rail)
    {
        StepTurntable(dt);
        return kNoFade;
    }

    int fade = kNoFade;
    s_gs_car_rotation_rail_timer -= dt;
    const int pos = s_gs_car_rotation_rail_pos;
    if (s_gs_car_rotation_rail_timer > 0 && pos >= 0 && pos < kRailEntries)
    {
        const int timer = s_gs_car_rotation_rail_timer;
        int& alpha = s_gs_car_transition_cam_alpha;
        if (s_gs_car_transition_cam_fadeIn)
        {
            const int elapsed = camera_rail_angle_time[pos] - timer;
            if (elapsed < kFadeMs)
                alpha = std::clamp(elapsed * kFadeFull / kFadeMs, 0, kFadeFull);
            else
            {
                s_gs_car_transition_cam_fadeIn = false;
                alpha = kFadeFull;
            }
        }
        else if (s_gs_car_transition_cam_fadeOut || timer < kFadeMs)
        {
            s_gs_car_transition_cam_fadeOut = true;
            alpha = std::clamp(timer * kFadeFull / kFadeMs, 0, kFadeFull);
        }
        fade = std::max(0, alpha);
    }
    else
    {
        s_gs_car_rotation_rail_pos = pos < 0 || pos >= kRailEntries - 1 ? 0 : pos + 1;
        s_gs_car_rotation_rail_timer = camera_rail_angle_time[s_gs_car_rotation_rail_pos];
        if (s_gs_car_transition_cam_alpha == -1)
            s_gs_car_transition_cam_alpha = kFadeFull; // the first entry: no fade-in
        else
        {
            s_gs_car_transition_cam_fadeIn = true;
            s_gs_car_transition_cam_alpha = 0;
        }
        s_gs_car_transition_cam_fadeOut = false;
    }

    if (locked)
    {
        SetStaticCamValues();
        return fade;
    }
    const int a = s_gs_car_rotation_rail_pos;
    const int b = (a + 1) % kRailEntries;
    const float time = static_cast<float>(camera_rail_angle_time[a]);
    const float t = std::clamp((time - static_cast<float>(s_gs_car_rotation_rail_timer)) / time, 0.f, 1.f);
    s_gs_car_angle = Wrapped(Lerp(camera_rail_angle_x[a], camera_rail_angle_x[b], t) * kDegToRad);
    s_gs_car_camera_height_rot = Lerp(camera_rail_angle_y[a], camera_rail_angle_y[b], t) * kDegToRad;
    s_gs_car_camera_pos_x = Lerp(camera_rail_pos_x[a], camera_rail_pos_x[b], t);
    s_gs_car_camera_pos_y = Lerp(camera_rail_pos_y[a], camera_rail_pos_y[b], t);
    s_gs_car_camera_pos_z = Lerp(camera_rail_pos_z[a], camera_rail_pos_z[b], t);
    s_gs_car_camera_fov_factor = Lerp(camera_rail_fov_factor[a], camera_rail_fov_factor[b], t);
    return fade;
}

void CarRenderingMenu::OnTurntableEvent(RenderFX::Event& event)
{
    switch (event.type)
    {
    case RenderFX::PRESS:
        s_gs_car_rotation_start = false;
        s_gs_car_rotation_delay = kDragPauseMs;
        s_gs_drag = event.x;
        s_gs_drag_height = event.y;
        m_fSpinSpeed = 0.f;
        break;
    case RenderFX::DRAG:
    {
        s_gs_car_rotation_delay = kDragPauseMs;
        const float speed = (event.x - s_gs_drag) / kDragTwipsPerRadian;
        s_gs_car_angle = Wrapped(s_gs_car_angle + speed);
        const Game* game = g_pMainGameClass;
        const float limit = static_cast<float>(game ? game->m_nFrameTime : 0) * kDegToRad;
        m_fSpinSpeed = std::isfinite(speed) ? std::clamp(speed, -limit, limit) : 0.f;
        const float elevation = s_gs_car_camera_height_rot + (event.y - s_gs_drag_height) * kElevationPerTwip;
        s_gs_car_camera_height_rot =
            std::isfinite(elevation) ? std::clamp(elevation, kMinElevation, kMaxElevation) : kMinElevation;
        s_gs_drag = event.x;
        s_gs_drag_height = event.y;
        break;
    }
    case RenderFX::FOCUS_OUT:
        s_gs_car_rotation_start = true;
        break;
    default:
        break;
    }
}
