// Base of every menu screen that shows a 3D car. The preview car is shared by
// all such screens through static members; it exists only once a screen has
// requested a car from the menus' car list.
#pragma once

#include "Menu/AbstractMenu.h"

class CarRenderingMenu : public AbstractMenu
{
public:
    explicit CarRenderingMenu(const char* clipName);
    ~CarRenderingMenu() override;

    // Carries out a pending car request (loads the requested preview car).
    static void RefreshCarSceneObjects();
    // Rebinds the preview car's GPU objects after a lost OpenGL context.
    static void ReloadCarSceneObjects();
    // The preview car is loaded on the renderer thread; there is no loading
    // task to cancel.
    static void CancelLoadingThread() {}

    static float s_RenderCarsScale; // size factor of the preview car, 1 at start
    // Multiplies the preview camera's 55-degree field of view; 0.975 at start.
    static float s_gs_car_camera_fov_factor;

protected:
    bool m_bPinch = false; // a two-finger zoom runs (turntable and carousel input ignored)
};
