// The camera screen ("CameraMenu", in the front end and the in-race menus):
// the race camera view 1..6 and the horizon display. During a race the race
// camera takes a new view at once.
#pragma once

#include "Menu/AbstractMenu.h"

class CameraMenu : public AbstractMenu
{
public:
    static constexpr int kHorizonOnText = 67584;
    static constexpr int kHorizonOffText = 67585;
    static constexpr int kViewText = 67607; // + view 1..6

    explicit CameraMenu(const char* clipName);
    ~CameraMenu() override;

    void Create() override;
    void GotFocus() override;
    // Saves the active profile.
    void Hide() override;
    void Update() override;
    // A release in "Selector2" toggles the horizon, one in "Selector" steps the
    // view ("btnLeftArrow" back, anything else on) with wrap-around;
    // "Selector3" has nothing of its own.
    void OnEvent(RenderFX::Event& event) override;
    void PlayTutorial() override;

    // The two selector texts from the settings (a stored view outside 1..6 is
    // brought into it).
    void UpdateCamera();
};
