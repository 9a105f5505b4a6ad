#include "Menu/ViewCarMenu.h"

#include "Touchscreen/CTouchScreen.h"
#include "app/HostCalls.h"
#include "gameswf/character.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kDragCarClip = "btnDragCar";
} // namespace

ViewCarMenu::ViewCarMenu(const char* clipName) : CarRenderingMenu(clipName) {}

ViewCarMenu::~ViewCarMenu() = default;

void ViewCarMenu::ForgetTouches()
{
    m_touches[0] = TouchRecord();
    m_touches[1] = TouchRecord();
    m_nFirstController = m_nSecondController = -1;
    m_nPrevDistance = m_nDistance = 0;
    m_bPinch = false;
}

void ViewCarMenu::Create()
{
    ForgetTouches();
    CarRenderingMenu::Create();
}

void ViewCarMenu::GotFocus()
{
    CarRenderingMenu::GotFocus();
    m_pDragCarZoom = m_pOwner ? m_pOwner->Find(kDragCarClip) : nullptr;
    CarSetup* centre = CentreSetup();
    SetCustomCar(0, centre, "", "", 0, false);
    FindFirstCarSpoiler(centre, 0);
    SetCarColor(0, centre, &m_MenuCarColor);
}

void ViewCarMenu::LostFocus()
{
    CarRenderingMenu::LostFocus();
}

int ViewCarMenu::TouchDistance() const
{
    const float dx = static_cast<float>(m_touches[0].x - m_touches[1].x);
    const float dy = static_cast<float>(m_touches[0].y - m_touches[1].y);
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void ViewCarMenu::OnEvent(RenderFX::Event& event)
{
    const int c = event.controller;
    const MouseItem* touch = (c == 0 || c == 1) ? CTouchScreen::GetActiveTouch(c) : nullptr;
    if (touch && event.character && event.character == m_pDragCarZoom.get_ptr())
    {
        switch (event.type)
        {
        case RenderFX::PRESS:
            if (nativeno_of_touch() > 1 && m_nFirstController >= 0 && m_nFirstController != c &&
                m_nSecondController < 0)
            {
                m_nSecondController = c;
                m_touches[c] = {touch->x, touch->y, touch->pointerId};
                m_bPinch = true;
                m_nDistance = m_nPrevDistance = TouchDistance();
            }
            else if (nativeno_of_touch() == 1)
            {
                m_nFirstController = c;
                m_touches[c] = {touch->x, touch->y, touch->pointerId};
            }
            break;
        case RenderFX::DRAG:
            if (m_bPinch && (c == m_nFirstController || c == m_nSecondController))
            {
                m_touches[c] = {touch->x, touch->y, touch->pointerId};
                m_nDistance = TouchDistance();
                if (m_nDistance != m_nPrevDistance)
                {
                    float& fov = s_gs_car_camera_fov_factor;
                    fov += static_cast<float>(m_nPrevDistance - m_nDistance) / kZoomPixels * kZoomStep;
                    fov = std::clamp(fov, kMinFovFactor, kMaxFovFactor);
                    m_nPrevDistance = m_nDistance;
                }
            }
            break;
        case RenderFX::RELEASE:
        case RenderFX::FOCUS_OUT:
            if (c == m_nFirstController || c == m_nSecondController)
            {
                m_touches[c] = TouchRecord();
                if (c == m_nFirstController)
                    m_nFirstController = -1;
                else
                    m_nSecondController = -1;
                m_bPinch = false;
                m_nPrevDistance = 0;
            }
            break;
        default:
            break;
        }
    }
    CarRenderingMenu::OnEvent(event);
}
