/*
 * When the screen gains focus, rewrites the game's stored return screen in place through an
 * exact-match table and restarts the turntable, both after the base class has handled the focus
 * change.
 */
#include "Menu/rewards/FirstRewardScreen.h"

#include "game/Game.h"

#include <cstdio>
#include <cstring>

namespace
{
struct ReturnMapping
{
    const char* from;
    const char* to;
};
constexpr ReturnMapping kReturnMappings[] = {
    {"SubEventsMenu", "EventsMenu"},
    {"LicenseMenu", "CareerMapMenu"},
};
} // namespace

FirstRewardScreen::FirstRewardScreen(const char* clipName) : CarRenderingMenu(clipName) {}

void FirstRewardScreen::MapReturnMenu(char* returnMenu, size_t size)
{
    if (!returnMenu || size == 0)
        return;
    for (const ReturnMapping& m : kReturnMappings)
        if (std::strcmp(returnMenu, m.from) == 0)
        {
            // A name longer than size - 1 characters is cut and still terminated. Returning here
            // keeps the new name from being matched against later rows.
            std::snprintf(returnMenu, size, "%s", m.to);
            return;
        }
}

void FirstRewardScreen::GotFocus()
{
    CarRenderingMenu::GotFocus();
    if (Game* game = g_pMainGameClass)
        MapReturnMenu(game->m_sReturnMenu, sizeof(game->m_sReturnMenu));
    s_gs_car_angle = kTurntableAngle;
    s_gs_car_rotation_start = true;
}

void FirstRewardScreen::LostFocus()
{
    CarRenderingMenu::LostFocus();
    if (Game* game = g_pMainGameClass)
        game->m_bCarPreviewActive = 0;
}
