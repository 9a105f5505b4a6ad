// The controls screen: which steering, throttle and gear modes combine, what
// the screen shows for each, the selectors' wrap, what an invalid step leaves
// in the settings and the profile file, the swipe over a selector, and the
// sensitivities' percentages.
#include "OptionsFixture.h"

#include "Menu/options/ControlsMenu.h"
#include "Menu/options/OptionScreens.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using optionstest::InRaceOptionsTest;
using optionstest::Settings;

constexpr const char* kThrottleRight = "ControlsMenu.ThrottleChange.Selector.btnRightArrow";
constexpr const char* kThrottleLeft = "ControlsMenu.ThrottleChange.Selector.btnLeftArrow";
constexpr const char* kSteeringRight = "ControlsMenu.SteeringChange.Selector.btnRightArrow";
constexpr const char* kThrottleSwipe = "ControlsMenu.ThrottleChange.btnDrag";

class ControlsMenuTest : public InRaceOptionsTest
{
protected:
    ControlsMenu& Screen() { return ScreenOf<ControlsMenu>("ControlsMenu"); }
    // Kind k's stored scheme.
    void Scheme(int kind, int throttle, int steering, int gears)
    {
        CustomAids& a = Settings().m_customAids[kind];
        a.throttleMode = throttle;
        a.steeringMode = steering;
        a.gearMode = gears;
    }
    std::string Modes() const
    {
        const CGameSettings& s = Settings();
        return std::to_string(s.m_nThrottleMode) + std::to_string(s.m_nSteeringMode) +
               std::to_string(s.m_nGearMode);
    }
};

// The gear modes each steering mode allows with each throttle mode.
// Steering rows: side buttons, steering wheel, tilt. Throttle columns: pedals
// near, pedals far, slider, tilt, brakes only.
const char* const kAllowedGears[3][5] = {
    {"", "", "", "12", "012"},
    {"12", "", "12", "12", "12"},
    {"012", "12", "012", "012", "012"},
};
const char* const kSteeringLabels[] = {"SideButtons", "Wheel", "Accelerometer"};
const char* const kThrottleLabels[] = {"PedalsNear", "PedalsFar", "Slider", "Accelerometer"};
const char* const kGearLabels[] = {"LeftGears", "Accelerometer", "Automatic"};

TEST_F(ControlsMenuTest, EveryCombinationShowsItsLabelsAndWhetherItIsAvailable)
{
    for (bool dragRun : {false, true})
    {
        game->m_nGameMode = dragRun ? Game::kModeDrag : Game::kModeRace;
        game->m_bAidsScreenLeft = dragRun ? 0 : 1;
        const int kind = dragRun ? 1 : 0;
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 5; ++t)
                for (int g = 0; g < 3; ++g)
                {
                    const std::string allowed = kAllowedGears[s][t];
                    const bool valid =
                        allowed.find(static_cast<char>('0' + g)) != std::string::npos && !(dragRun && g == 2);
                    const std::string what = "steering " + std::to_string(s) + " throttle " +
                                             std::to_string(t) + " gears " + std::to_string(g) +
                                             (dragRun ? " (drag run)" : "");
                    EXPECT_EQ(ControlsMenu::IsComboValid(s, t, g, dragRun), valid) << what;
                    Scheme(kind, t, s, g);
                    Screen().GotFocus();
                    EXPECT_TRUE(AtLabel("ControlsMenu.Availability", valid ? "Available" : "Unavailable"))
                        << what;
                    EXPECT_TRUE(AtLabel("ControlsMenu.AllTabs.Display.Steering", kSteeringLabels[s])) << what;
                    EXPECT_TRUE(AtLabel("ControlsMenu.AllTabs.Display.Gears", kGearLabels[g])) << what;
                    const char* throttle =
                        t < 4 ? kThrottleLabels[t] : (s == 1 || g == 0 ? "OneBrake" : "BrakesOnly");
                    EXPECT_TRUE(AtLabel("ControlsMenu.AllTabs.Display.Throttle", throttle)) << what;
                    EXPECT_EQ(Text("ControlsMenu.ThrottleChange.Selector.txtSelectorType"), T(68626 + t))
                        << what;
                }
    }
    EXPECT_FALSE(ControlsMenu::IsComboValid(3, 0, 0, false));
    EXPECT_FALSE(ControlsMenu::IsComboValid(2, 5, 0, false));
    EXPECT_FALSE(ControlsMenu::IsComboValid(2, 0, -1, false));
}

TEST_F(ControlsMenuTest, SelectorsWrapAndOnlyValidStepsReachTheSettingsAndTheFile)
{
    Scheme(0, 4, 2, 1); // brakes only, tilt steering, tilt gears
    Settings().m_nAidPreset[0] = 2;
    OptionScreens::SaveProfile();
    Open("ControlsMenu");
    EXPECT_EQ(Text("ControlsMenu.txtThrottle"), T(ControlsMenu::kThrottleText));

    Send(kThrottleRight, RenderFX::RELEASE); // 4 wraps to 0: pedals near, valid with tilt steering
    EXPECT_EQ(Screen().GetThrottleMode(), 0);
    EXPECT_EQ(Modes(), "021");
    EXPECT_EQ(Settings().m_customAids[0].throttleMode, 0);
    EXPECT_EQ(Settings().m_nAidPreset[0], OptionScreens::kCustomAidPreset);
    const CGameSettings saved = optionstest::SavedSettings(*profiles);
    EXPECT_EQ(saved.m_nThrottleMode, 0);
    EXPECT_EQ(saved.m_customAids[0].throttleMode, 0);
    EXPECT_EQ(saved.m_nAidPreset[0], OptionScreens::kCustomAidPreset);

    Send(kThrottleLeft, RenderFX::RELEASE); // 0 wraps to 4
    EXPECT_EQ(Screen().GetThrottleMode(), 4);
    EXPECT_EQ(Modes(), "421");

    // Tilt steering to side buttons (wraps 2 to 0) with brakes only: valid;
    // then the throttle to pedals near: side buttons with pedals near is not.
    Send(kSteeringRight, RenderFX::RELEASE);
    EXPECT_EQ(Modes(), "401");
    Settings().m_nAidPreset[0] = 3;
    Send(kThrottleRight, RenderFX::RELEASE);
    EXPECT_EQ(Screen().GetThrottleMode(), 0);
    EXPECT_TRUE(AtLabel("ControlsMenu.Availability", "Unavailable"));
    EXPECT_EQ(Text("ControlsMenu.ThrottleChange.Selector.txtSelectorType"), T(68626));
    EXPECT_EQ(Modes(), "401");
    EXPECT_EQ(Settings().m_nAidPreset[0], 3);
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nThrottleMode, 4);

    movie->PopMenu(); // leaving keeps the last valid scheme
    EXPECT_EQ(Modes(), "401");
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nSteeringMode, 0);
    EXPECT_EQ(game->m_bAutoLock, 0); // tilt gears: the screen may not lock
}

TEST_F(ControlsMenuTest, AStoredSchemeThatCannotBeDrivenResetsTheControls)
{
    Scheme(0, 0, 0, 0); // side buttons with pedals near
    Open("ControlsMenu");
    EXPECT_EQ(Modes(), "122"); // the default scheme
    EXPECT_EQ(Settings().m_customAids[0].throttleMode, 1);
    // The screen still shows what was stored.
    EXPECT_EQ(Screen().GetSteeringMode(), 0);
    EXPECT_TRUE(AtLabel("ControlsMenu.Availability", "Unavailable"));
    EXPECT_EQ(Text("ControlsMenu.SteeringChange.Selector.txtSelectorType"), T(68632));

    // A mode outside its range names no text: the reset scheme is shown.
    movie->PopMenu();
    Scheme(0, 9, 2, 2);
    Open("ControlsMenu");
    EXPECT_EQ(Modes(), "122");
    EXPECT_EQ(Screen().GetThrottleMode(), 1);
    EXPECT_EQ(Text("ControlsMenu.ThrottleChange.Selector.txtSelectorType"), T(68627));
    EXPECT_TRUE(AtLabel("ControlsMenu.Availability", "Available"));
}

TEST_F(ControlsMenuTest, ASwipeStepsOnceEachWayAndNotWithinTwoPixels)
{
    Scheme(0, 1, 2, 2); // pedals far, tilt, automatic
    Open("ControlsMenu");
    struct Step
    {
        int type;
        float x;
        int throttle; // afterwards
    };
    const Step steps[] = {
        {RenderFX::PRESS, 100.f, 1}, {RenderFX::DRAG, 98.f, 1}, // 2 px: nothing
        {RenderFX::DRAG, 90.f, 2},                              // to the left: on
        {RenderFX::DRAG, 70.f, 2},                              // further the same way: once only
        {RenderFX::DRAG, 110.f, 1},                             // reversed: back
        {RenderFX::DRAG, 130.f, 1},  {RenderFX::RELEASE, 130.f, 1},
    };
    for (const Step& s : steps)
    {
        Send(kThrottleSwipe, s.type, s.x);
        EXPECT_EQ(Screen().GetThrottleMode(), s.throttle) << "type " << s.type << " at x " << s.x;
    }
    EXPECT_EQ(Settings().m_nThrottleMode, 1);
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nThrottleMode, 1);
}

TEST_F(ControlsMenuTest, SensitivitiesAreWholePercentsClampedToTheSlider)
{
    Settings().m_nControlSensitivity = 50;
    Settings().m_nTiltSteeringSensitivity = 98;
    Open("ControlsMenu");
    for (int i = 0; i < 2; ++i)
        Send("ControlsMenu.ThrottleChange.Slider.btnLeft", RenderFX::CLICKED);
    EXPECT_EQ(Settings().m_nControlSensitivity, 40);
    EXPECT_EQ(Text("ControlsMenu.ThrottleChange.Slider.txtValue"), "40%");
    EXPECT_EQ(Frame("ControlsMenu.ThrottleChange.Slider.btnSlider.Value"), 40);
    for (int expected : {100, 100})
    {
        EXPECT_TRUE(Send("ControlsMenu.SteeringChange.Slider.btnRight", RenderFX::CLICKED).handled);
        EXPECT_EQ(Settings().m_nTiltSteeringSensitivity, expected);
    }
    // The track is 40 px with a 12 px knob: a drag past either end clamps.
    const char* track = "ControlsMenu.GearsChange.Slider.btnSlider";
    EXPECT_TRUE(Send(track, RenderFX::PRESS, 500.f).handled);
    EXPECT_EQ(Settings().m_nTiltGearSensitivity, 100);
    Send(track, RenderFX::DRAG, -300.f);
    EXPECT_EQ(Settings().m_nTiltGearSensitivity, 0);
    EXPECT_EQ(Text("ControlsMenu.GearsChange.Slider.txtValue"), "0%");
    Send(track, RenderFX::DRAG, 2.f); // (2 + 12) / (40 - 12)
    EXPECT_EQ(Settings().m_nTiltGearSensitivity, 50);
    host->Clear();
    Send(track, RenderFX::RELEASE, 2.f);
    EXPECT_EQ(host->Count("PlaySound(24,"), 1);
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nTiltGearSensitivity, 50);
}

} // namespace
