// The test centre ("TestCenterMenu"): a free run with the player's active
// car, a drag run on the drag strip (track id 18: game mode 3, played as the
// drag-run mission 38) or a time-attack run of ten laps on any other track
// (mode 4). The track is picked once after the screen is built; later visits
// keep the track chosen elsewhere. Without an active car the screen changes
// nothing.
#pragma once

#include "Menu/CarRenderingMenu.h"

class TestCenterMenu : public CarRenderingMenu
{
public:
    static constexpr int kMusic = 144;
    static constexpr int kDragStripId = 18;
    static constexpr int kDragRunMission = 38;
    static constexpr int kDragMode = 3;
    static constexpr int kTimeAttackMode = 4;
    static constexpr int kTimeAttackLaps = 10;

    explicit TestCenterMenu(const char* clipName = "TestCenterMenu");
    ~TestCenterMenu() override;

    using CarRenderingMenu::Update;
    void Create() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;

    // The race set-up of a drag run (3) or a time-attack run (4).
    void UpdateRaceMode(int mode);
    static bool isRaceModeValid(int mode);

    bool IsFirstFocus() const { return m_bFirstFocus; }

private:
    void FillTexts(int track);

    bool m_bFirstFocus = true;
};
