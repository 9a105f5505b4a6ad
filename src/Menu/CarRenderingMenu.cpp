#include "Menu/CarRenderingMenu.h"

float CarRenderingMenu::s_RenderCarsScale = 1.f;
float CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;

CarRenderingMenu::CarRenderingMenu(const char* clipName) : AbstractMenu(clipName) {}

CarRenderingMenu::~CarRenderingMenu() = default;

void CarRenderingMenu::RefreshCarSceneObjects()
{
    // Requests are made from the menus' car list; while the menus have none,
    // no request can be pending.
}

void CarRenderingMenu::ReloadCarSceneObjects()
{
    // Without a loaded preview car there are no GPU objects to rebind.
}
