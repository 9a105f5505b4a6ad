// The driving-aid screens: the presets of both kinds, the pre-race screen's
// sliders, switches and arrows, and the option screen's aids, braking lock,
// camera view, units and saving.
#include "CarChoiceFixture.h"

#include "Menu/frontend/DriveAidPresets.h"
#include "Menu/options/OptionScreens.h"
#include "app/AppShell.h"
#include "career/MissionManager.h"
#include "game/Game.h"
#include "gameswf/character.h"

#include <ostream>
#include <string>

namespace quickracetest
{
namespace
{

// The four aids in the order the braces below list them: two switches as 0 or 1, then braking and
// stability in percent.
struct Aids
{
    int bestLine, traction, braking, stability;
    bool operator==(const Aids& o) const
    {
        return bestLine == o.bestLine && traction == o.traction && braking == o.braking && stability == o.stability;
    }
};

// Lets a failed EXPECT_EQ print the four values instead of raw bytes. It has to share a namespace
// with Aids for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Aids& a)
{
    return out << "{" << a.bestLine << ", " << a.traction << ", " << a.braking << ", " << a.stability << "}";
}

class DriveAidScreensTest : public CarChoiceTest
{
protected:
    // The local x (twips) of a slider track at which the value is percent.
    float SliderX(MenuFXState& screen, const char* track, int percent)
    {
        // The value grows evenly along the span: on a span of 2000 twips, 30 percent lies at 600.
        // EXPECT is used because ASSERT cannot return from a function that gives back a value.
        float span = 0.f, knob = 0.f;
        EXPECT_TRUE(OptionScreens::SliderTrack(screen, Clip(screen, track), span, knob));
        return span * static_cast<float>(percent) / 100.f;
    }
    static Aids Current()
    {
        const CGameSettings& s = Settings();
        return {s.m_bBestLine, s.m_bTractionControl, s.m_nBrakeAssist, s.m_nESP};
    }
};

// Presets 0 to 4 give the same aids for both kinds, and row 5 is where the kinds differ. The
// throttle mode comes from the kind's custom set even when a fixed preset is loaded.
TEST_F(DriveAidScreensTest, EachKindsPresetsGiveTheirAidsAndControlScheme)
{
    // Rows of the presets per kind (race / drag run); 5 is the kind's custom set.
    const struct
    {
        int preset;
        Aids race, drag;
    } rows[] = {
        {0, {1, 1, 100, 100}, {1, 1, 100, 100}}, {1, {1, 1, 50, 50}, {1, 1, 50, 50}},
        {2, {1, 1, 0, 25}, {1, 1, 0, 25}},       {3, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, {1, 0, 50, 0}, {1, 0, 50, 0}},       {5, {1, 1, 50, 100}, {0, 1, 0, 100}},
    };
    // Set for the drag kind alone, so the check after the loops can tell whose scheme was taken.
    Settings().m_customAids[1].throttleMode = 3;
    for (int kind = 0; kind < 2; ++kind)
    {
        // The mode has to be set before Show, which works out the kind from it.
        game->m_nGameMode = kind == 1 ? Game::kModeDrag : Game::kModeRace;
        aidPresets->Show();
        ASSERT_EQ(aidPresets->GetKind(), kind);
        for (const auto& r : rows)
        {
            aidPresets->LoadPredefineSetting(r.preset);
            EXPECT_EQ(Current(), kind == 0 ? r.race : r.drag) << "kind " << kind << " preset " << r.preset;
            EXPECT_EQ(Settings().m_nThrottleMode, Settings().m_customAids[kind].throttleMode);
        }
    }
    // The drag kind ran last, so its 3 is what remains.
    EXPECT_EQ(Settings().m_nThrottleMode, 3);
}

// The track's last argument makes it a rally track, which overrides the custom preset the screen
// would otherwise open on.
TEST_F(DriveAidScreensTest, ARallyTrackOpensOnPresetFourUntilStart)
{
    game->m_nTrackIndex = AddQuickRaceTrack(700, 0, false, 900, true);
    Push("DriveAidsFinalMenu");
    EXPECT_EQ(Settings().m_nAidPreset[0], DriveAidPresets::kRally);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Current(), (Aids{1, 0, 50, 0}));
    // Preset names are texts 68640 + preset, so preset 4 reads T68644.
    EXPECT_EQ(Text(*aidPresets, "BigBox.txtDifficulty"), "T68644");
    EXPECT_EQ(Text(*aidPresets, "BigBox.txtNBR1"), "50%");
    EXPECT_EQ(Text(*aidPresets, "BigBox.txtNBR2"), "0%");
    EXPECT_EQ(Frame(*aidPresets, "BigBox.TractionOnOff.btnOnOff.SliderOnOff"), 2);
    EXPECT_EQ(Frame(*aidPresets, "BigBox.BestLineOnOff.btnOnOff.SliderOnOff"), 10);
    EXPECT_EQ(game->m_bAidsScreenLeft, 0);
    Send(*aidPresets, "btnStart", RenderFX::RELEASE);
    EXPECT_EQ(game->m_bAidsScreenLeft, 1);
}

// Touching a control copies the aids in force into the custom set and selects it. From preset 4,
// {1, 0, 50, 0}, the steps below lead to {1, 1, 30, 100}.
TEST_F(DriveAidScreensTest, ASliderMakesThePresetCustomAndIsKeptForTheNextVisit)
{
    game->m_nTrackIndex = AddQuickRaceTrack(700, 0);
    Push("DriveAidsFinalMenu");
    Click(*aidPresets, "btnLeftArrow"); // custom -> preset 4
    EXPECT_EQ(Text(*aidPresets, "BigBox.txtDifficulty"), "T68644");
    SendAt(*aidPresets, "BrakesSlider.btnSlider", RenderFX::PRESS, SliderX(*aidPresets, "BrakesSlider.btnSlider", 30));
    EXPECT_EQ(Settings().m_nAidPreset[0], DriveAidPresets::kCustom);
    EXPECT_EQ(Text(*aidPresets, "BigBox.txtDifficulty"), "T68645");
    EXPECT_EQ(Settings().m_nBrakeAssist, 30);
    EXPECT_EQ(Frame(*aidPresets, "BrakesSlider.btnSlider.Value"), 30);
    Send(*aidPresets, "ESPSlider.btnRight", RenderFX::PRESS);
    EXPECT_EQ(Settings().m_nESP, 5); // preset 4's 0 % + 5
    // A place far beyond the track is held at 100 percent.
    SendAt(*aidPresets, "ESPSlider.btnSlider", RenderFX::DRAG, 1.e9f);
    EXPECT_EQ(Settings().m_nESP, 100);
    Click(*aidPresets, "BigBox.TractionOnOff.btnOnOff");
    EXPECT_EQ(Settings().m_bTractionControl, 1);
    Pop();

    // Opening the screen loads the aids from the custom set, so this 77 gives way to the stored
    // 30.
    Settings().m_nBrakeAssist = 77; // the race used it; the custom set stays
    Push("DriveAidsFinalMenu");
    EXPECT_EQ(Current(), (Aids{1, 1, 30, 100}));
    EXPECT_EQ(Text(*aidPresets, "BigBox.txtNBR1"), "30%");
}

// A knob wider than its track leaves no travel to turn a place into a percentage. The press must
// then change neither the braking value nor the preset, on both screens.
TEST_F(DriveAidScreensTest, ASliderNoWiderThanItsKnobMovesNothing)
{
    game->m_nTrackIndex = AddQuickRaceTrack(700, 0);
    Push("DriveAidsFinalMenu");
    Click(*aidPresets, "btnRightArrow"); // preset 0
    // The casts give the two screen types one common type, which the braced list needs.
    for (MenuFXState* screen : {static_cast<MenuFXState*>(aidPresets.get()), static_cast<MenuFXState*>(aidOptions.get())})
    {
        const char* path = screen == aidPresets.get() ? "BrakesSlider.btnSlider" : "SliderBrake.btnSlider";
        if (screen == aidOptions.get())
            Push("DriveAidsMenu");
        gameswf::character* knob = Clip(*screen, (std::string(path) + ".Value").c_str());
        ASSERT_NE(knob, nullptr);
        gameswf::matrix wide = knob->get_matrix();
        wide.m_[0][0] = 100.f; // wider than its track
        knob->set_matrix(wide);
        // Read after the screen is open, because opening it may load the aids again.
        const int before = Settings().m_nBrakeAssist;
        SendAt(*screen, path, RenderFX::PRESS, 100.f);
        EXPECT_EQ(Settings().m_nBrakeAssist, before) << path;
    }
    EXPECT_EQ(Settings().m_nAidPreset[0], 0);
}

// The six presets form a ring: right from 5 gives 0, left from 0 gives 5, and two more steps left
// give 3.
TEST_F(DriveAidScreensTest, TheArrowsWrapAndLeaveTheCustomSetAlone)
{
    game->m_nTrackIndex = AddQuickRaceTrack(700, 0);
    Push("DriveAidsFinalMenu");
    Click(*aidPresets, "btnRightArrow");
    EXPECT_EQ(Settings().m_nAidPreset[0], 0);
    EXPECT_EQ(Current(), (Aids{1, 1, 100, 100}));
    Click(*aidPresets, "btnLeftArrow");
    EXPECT_EQ(Settings().m_nAidPreset[0], 5);
    EXPECT_EQ(Current(), (Aids{1, 1, 50, 100}));
    Click(*aidPresets, "btnLeftArrow");
    Click(*aidPresets, "btnLeftArrow");
    EXPECT_EQ(Settings().m_nAidPreset[0], 3);
    // Preset 3 has put braking at 0 by now, yet the custom set keeps its 50.
    EXPECT_EQ(Settings().m_customAids[0].brakingAssistance, 50);
}

// In a licence test that switches brake assistance off, the slider shows 0 while the stored 70
// stays for later races. The other aids can still be changed.
TEST_F(DriveAidScreensTest, LockedBrakingShowsZeroGreyedAndIsNeverWritten)
{
    game->m_nGameMode = Game::kModeLicence;
    missions.m_bBrakeAssistOff = 1;
    Settings().m_nBrakeAssist = 70;
    Settings().m_customAids[0].brakingAssistance = 70;
    Push("DriveAidsMenu");
    EXPECT_TRUE(aidOptions->IsBrakingLocked());
    EXPECT_EQ(Text(*aidOptions, "SliderBrake.txtValue"), "0%");
    EXPECT_EQ(Frame(*aidOptions, "SliderBrake.btnSlider.Value"), 0);
    gameswf::character* brake = Clip(*aidOptions, "SliderBrake");
    ASSERT_NE(brake, nullptr);
    // Row 3 of the colour transform is alpha and column 0 its multiplier, so the slider is drawn
    // at half opacity.
    EXPECT_FLOAT_EQ(brake->get_cxform().m_[3][0], 0.5f);
    // Both ways of changing the braking value are tried, the arrow and the track; neither may
    // reach the settings.
    Click(*aidOptions, "SliderBrake.btnRight");
    SendAt(*aidOptions, "SliderBrake.btnSlider", RenderFX::PRESS, SliderX(*aidOptions, "SliderBrake.btnSlider", 20));
    Click(*aidOptions, "SliderESP.btnLeft");
    EXPECT_EQ(Settings().m_nBrakeAssist, 70);
    EXPECT_EQ(Settings().m_customAids[0].brakingAssistance, 70);
    EXPECT_EQ(Settings().m_nESP, 95); // the custom set's 100 % less a step
    EXPECT_EQ(Settings().m_nAidPreset[0], 5);
}

TEST_F(DriveAidScreensTest, CameraViewsWrapAndTheUnitSwitchesAlternate)
{
    // This is a global that outlives the fixture, so it is put back at the end.
    const int savedOrientation = Enable_Orientation;
    Settings().m_nCameraView = 6;
    Push("DriveAidsMenu");
    // View names follow kCameraViewText: view 6 is T67613, and stepping right wraps to view 1,
    // T67608.
    EXPECT_EQ(Text(*aidOptions, "Selector2.txtSelectorType"), "T67613");
    Send(*aidOptions, "Selector2.btnRightArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_nCameraView, 1);
    EXPECT_EQ(Text(*aidOptions, "Selector2.txtSelectorType"), "T67608");
    Send(*aidOptions, "Selector2.btnLeftArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_nCameraView, 6);

    // The units are kept in the profile, not in the settings, so one has to exist before the
    // switches are used.
    CreateProfile(CarSetup());
    const struct
    {
        const char* path;
        int kind;
        int first, second;
    } units[] = {
        {"UnitsChange.OnOffpower.btnOnOff", DriveAidsMenu::kPowerUnits, 1, 2},
        {"UnitsChange.OnOffSpeed.btnOnOff", DriveAidsMenu::kSpeedUnits, 5, 6},
        {"UnitsChange.OnOffWeight.btnOnOff", DriveAidsMenu::kWeightUnits, 3, 4},
    };
    for (const auto& u : units)
    {
        // A new profile may start with either unit of a pair; one click must give the other and a
        // second click the first again.
        const int before = profiles->GetUnits(u.kind);
        ASSERT_TRUE(before == u.first || before == u.second) << u.path;
        Click(*aidOptions, u.path);
        EXPECT_EQ(profiles->GetUnits(u.kind), before == u.first ? u.second : u.first) << u.path;
        Click(*aidOptions, u.path);
        EXPECT_EQ(profiles->GetUnits(u.kind), before) << u.path;
    }
    Send(*aidOptions, "OnOffHorizon.btnOnOff", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_bHorizonTilt, 0);
    Send(*aidOptions, "OnOffScreen.btnOnOff", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_bAutoOrientation, 0);
    // The global follows the setting at once, in both directions.
    EXPECT_EQ(Enable_Orientation, 0);
    Send(*aidOptions, "OnOffScreen.btnOnOff", RenderFX::RELEASE);
    EXPECT_EQ(Enable_Orientation, 1);
    Enable_Orientation = savedOrientation;
}

// Opening the screen repairs the values: preset 42 becomes 5, the custom set, whose 250 percent is
// cut to 100, and view 9 is shown as view 6. The second half checks that changes survive a save
// and a load.
TEST_F(DriveAidScreensTest, HideSavesTheProfileAndDamagedValuesAreBroughtIntoRange)
{
    CreateProfile(CarSetup());
    Settings().m_nAidPreset[0] = 42;
    Settings().m_nCameraView = 9;
    Settings().m_customAids[0].esp = 250;
    Push("DriveAidsMenu");
    EXPECT_EQ(Settings().m_nAidPreset[0], 5);
    EXPECT_EQ(Settings().m_nESP, 100);
    EXPECT_EQ(Text(*aidOptions, "SliderESP.txtValue"), "100%");
    EXPECT_EQ(Text(*aidOptions, "Selector2.txtSelectorType"), "T67613");
    SendAt(*aidOptions, "SliderESP.btnSlider", RenderFX::PRESS, SliderX(*aidOptions, "SliderESP.btnSlider", 40));
    Send(*aidOptions, "OnOffBestLine.btnOnOff", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_customAids[0].esp, 40);
    Pop();

    // The settings are put back to their defaults, so the 40 and the 0 below can come from nowhere
    // but the saved profile.
    Settings() = CGameSettings();
    ASSERT_GE(profiles->LoadActiveProfile(), 0);
    EXPECT_EQ(Settings().m_nESP, 40);
    EXPECT_EQ(Settings().m_bBestLine, 0);
    EXPECT_EQ(Settings().m_customAids[0].esp, 40);
}

} // namespace
} // namespace quickracetest
