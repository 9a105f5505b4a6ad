// The first reward screen ("FirstEventsScreen" of the reward movie): the
// prizes of the race over the car preview. On focus it points the front end's
// return screen one level up from the race's own screen (a sub-event's list
// returns to the events, a licence test to the career map) and starts the
// turntable; it leaves with the preview marked as no longer shown.
#pragma once

#include "Menu/CarRenderingMenu.h"

class FirstRewardScreen : public CarRenderingMenu
{
public:
    static constexpr float kTurntableAngle = 3.926991f; // rad, five eighths of a turn

    explicit FirstRewardScreen(const char* clipName = "FirstEventsScreen");

    using CarRenderingMenu::Update;
    void GotFocus() override;
    // The base's LostFocus, then Game::m_bCarPreviewActive cleared.
    void LostFocus() override;
    // Nothing: no carousel, no camera rail on the reward screens.
    void Update() override {}

    // The screen the front end opens after the rewards for the one it was
    // left from: "SubEventsMenu" -> "EventsMenu", "LicenseMenu" ->
    // "CareerMapMenu", any other name unchanged (size bytes, terminated).
    static void MapReturnMenu(char* returnMenu, size_t size);
};
