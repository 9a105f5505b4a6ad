// A car screen with a two-finger zoom of the preview camera: two touches on
// "btnDragCar" (controllers 0 and 1) that move apart narrow the camera's field
// of view, a pinch widens it. The base of the car-choice, garage car-choice
// and buy-car screens.
#pragma once

#include "Menu/CarRenderingMenu.h"
#include "gameswf/smart_ptr.h"

class ViewCarMenu : public CarRenderingMenu
{
public:
    static constexpr float kMinFovFactor = 0.75f;
    static constexpr float kMaxFovFactor = 1.5f;
    static constexpr float kZoomPixels = 500.f; // a change of this many pixels moves the factor by kZoomStep
    static constexpr float kZoomStep = 0.75f;

    explicit ViewCarMenu(const char* clipName);
    ~ViewCarMenu() override;

    // Forgets both touches, then the base's Create.
    void Create() override;
    // The base's GotFocus, then finds "btnDragCar" and shows the centre
    // set-up with its first spoiler in the menu colour.
    void GotFocus() override;
    void LostFocus() override;
    // Presses, drags and releases of controllers 0 and 1 on "btnDragCar" drive
    // the zoom; every event then goes to the base.
    void OnEvent(RenderFX::Event& event) override;

    bool IsPinching() const { return m_bPinch; }
    int GetDistance() const { return m_nDistance; }

private:
    struct TouchRecord
    {
        int x = 0, y = 0;   // game coordinates
        int pointerId = -1; // -1: none
    };
    void ForgetTouches();
    int TouchDistance() const; // pixels between the two records

    gameswf::weak_ptr<gameswf::character> m_pDragCarZoom; // "btnDragCar" of the movie
    TouchRecord m_touches[2];                         // of controllers 0 and 1
    int m_nPrevDistance = 0;                          // pixels
    int m_nDistance = 0;
    int m_nFirstController = -1;  // controller of the first touch, -1 none
    int m_nSecondController = -1; // controller of the second touch, -1 none
};
