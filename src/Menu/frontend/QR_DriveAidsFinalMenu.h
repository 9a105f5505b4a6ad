// "DriveAidsFinalMenu": the last screen before a quick race, a test-centre run
// or a career race, offering six driving-aid presets (five fixed, one custom)
// for the kind of the coming race (kind 1 for the drag runs of game mode 3,
// else 0). Moving a slider or a switch makes the preset the custom one and
// stores the values as the kind's custom aids; a preset chosen with the arrows
// is used for the race and leaves the custom values as they were. While the
// screen is up Game::m_bAidsScreenLeft is 0. Renderer thread only.
#pragma once

#include "Menu/AbstractMenu.h"

class CGameSettings;

class QR_DriveAidsFinalMenu : public AbstractMenu
{
public:
    static constexpr int kSliderStep = 5;       // "btnLeft" / "btnRight" of a slider, percent
    static constexpr int kSwitchOnFrame = 10;   // "SliderOnOff" frames of an aid switched on / off
    static constexpr int kSwitchOffFrame = 2;

    explicit QR_DriveAidsFinalMenu(const char* clipName = "DriveAidsFinalMenu");
    ~QR_DriveAidsFinalMenu() override;

    void Create() override;
    void Show() override;
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override {}
    void OnEvent(RenderFX::Event& event) override;

    // The current aids from preset p of the kind (the custom values for 5; a
    // preset outside 0..5 counts as 5), then the current throttle, steering and
    // gear modes from the kind's control scheme.
    void LoadPredefineSetting(int preset);
    // The kind's preset becomes the custom one and the current aids its values.
    void SaveCustomSetting();
    // Re-initialises a running race's aids and shows the aids, their
    // percentages and the preset's name; unless keepSwitches, the best-line
    // and traction switches follow their aids.
    void UpdateDriveAids(bool keepSwitches);
    // value = v clamped to 0..100.
    static void SetPercentValue(int& value, int v);

    int GetKind() const { return m_nKind; }

private:
    static CGameSettings& Settings();
    int& KindPreset();
    // The slider event of "ESPSlider" / "BrakesSlider"; true when it was one.
    bool OnSliderEvent(RenderFX::Event& event, const char* path);
    // A click (or a flipping drag) on the best-line or traction switch.
    bool OnSwitch(RenderFX::Event& event);
    void ShowSwitch(const char* path, bool on);

    int m_nKind = 0;
};
