// The tilt calibration screen's filter, angles and stored offsets, and the
// camera screen's views, horizon and race camera.
#include "OptionsFixture.h"

#include "Menu/options/AccelerometerMenu.h"
#include "Menu/options/CameraMenu.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppShell.h"

#include <gtest/gtest.h>

namespace
{

using optionstest::InRaceOptionsTest;
using optionstest::Settings;

// Gives the tilt tests a pad manager shared with the game and a way to feed it accelerometer
// samples. A test opens the screen, calls Sample, then runs the screen's own update and reads the
// result.
class TiltTest : public InRaceOptionsTest
{
protected:
    void SetUp() override
    {
        InRaceOptionsTest::SetUp();
        // The base SetUp has to come first, because game is dereferenced here. The screen then
        // reads the same singleton pad manager that Sample updates.
        game->m_pGamePadManager = GamePadManager::GetInstance();
    }
    void TearDown() override
    {
        // The accelerometer globals and the pad manager outlive the test, so the tilt is put back
        // to zero before the fixture goes down.
        Sample(0.f, 0.f, 0.f);
        InRaceOptionsTest::TearDown();
    }
    // The host's next accelerometer sample, read by the game pad.
    void Sample(float x, float y, float z)
    {
        mAccelerometerX = x;
        mAccelerometerY = y;
        mAccelerometerZ = z;
        // Setting the globals is not enough: Update copies them into the pad manager.
        GamePadManager::GetInstance()->Update();
    }
    AccelerometerMenu& Screen() { return ScreenOf<AccelerometerMenu>("AccelerometerMenu"); }
};

TEST_F(TiltTest, EachSampleMovesTheFilteredValueFourTenthsOfTheWay)
{
    Open("AccelerometerMenu");
    AccelerometerMenu& s = Screen();
    Sample(10.f, -5.f, 0.f);
    // Each step adds 0.4 of the distance still left to 10: 0 + 4 = 4, then 4 + 0.4 * 6 = 6.4, then
    // 6.4 + 0.4 * 3.6 = 7.84. The y sample is -5, so its filtered value is always minus half of x.
    // The remainder is the sample less the filtered value: 6, 3.6, 2.16.
    const float expected[] = {4.f, 6.4f, 7.84f};
    for (float x : expected)
    {
        s.UpdateAccelerometerValues();
        EXPECT_FLOAT_EQ(s.GetFiltered()[0], x);
        EXPECT_FLOAT_EQ(s.GetFiltered()[1], -x / 2.f);
        EXPECT_FLOAT_EQ(s.GetRemainder()[0], 10.f - x);
    }
    game->m_pGamePadManager = nullptr; // no game pad: nothing changes
    s.UpdateAccelerometerValues();
    EXPECT_FLOAT_EQ(s.GetFiltered()[0], 7.84f);
}

TEST_F(TiltTest, TheHorizontalAxisFollowsTheOrientationAndCalibrationKeepsWholeDegrees)
{
    // A sample of (3, 4, 12): vertical -atan2(12, 5) = -67.4 degrees; the
    // horizontal angle atan2(3, 12.65) = 13.3 on x, atan2(4, 12.37) = 17.9 on y.
    const struct
    {
        int orientation;
        // Orientations 0 and 2 take the x angle, 1 and 3 the y angle. The order of the rows
        // matters: 5 expects 17 only because the row before it left 17 behind.
        int horizontal;
    } cases[] = {{0, 13}, {1, 17}, {2, 13}, {3, 17}, {5, 17} /* unknown: the last angle stays */};
    Open("AccelerometerMenu");
    Sample(3.f, 4.f, 12.f);
    for (const auto& c : cases)
    {
        game->m_nOrientation = c.orientation;
        Screen().Update();
        EXPECT_EQ(Text("AccelerometerMenu.CalibrateVertical.txtAngleNbr"), "-67") << c.orientation;
        EXPECT_EQ(Text("AccelerometerMenu.CalibrateHorizontal.txtAngleNbr"), std::to_string(c.horizontal))
            << c.orientation;
    }
    // The buttons store the angles on show. The vertical one goes to m_nTiltThrottleSensitivity,
    // the horizontal one, still 17 from the last row, to m_nTiltSteeringOffset.
    Send("AccelerometerMenu.btnCalibrateV", RenderFX::CLICKED);
    Send("AccelerometerMenu.btnCalibrateH", RenderFX::CLICKED);
    EXPECT_EQ(Settings().m_nTiltThrottleSensitivity, -67); // truncated, not rounded down
    EXPECT_EQ(Settings().m_nTiltSteeringOffset, 17);
    EXPECT_EQ(Text("AccelerometerMenu.CalibrateVertical.txtOffsetNbr"), "-67");
    EXPECT_EQ(Text("AccelerometerMenu.CalibrateHorizontal.txtOffsetNbr"), "17");
    movie->PopMenu();
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nTiltSteeringOffset, 17);
    // 0.01 radians is 0.57 degrees and -0.0174 is -0.997. Both become 0, where rounding down would
    // make the second -1.
    EXPECT_EQ(AccelerometerMenu::Degrees(0.01f), 0);
    EXPECT_EQ(AccelerometerMenu::Degrees(-0.0174f), 0);
}

class CameraTest : public InRaceOptionsTest
{
};

TEST_F(CameraTest, ViewsWrapAndTheHorizonToggles)
{
    // Views run from 1 to 6 and the text of a view is kViewText plus its number. Starting at 6
    // puts both wraps one press apart: right goes to 1, left comes back to 6.
    Settings().m_nCameraView = 6;
    Open("CameraMenu");
    EXPECT_EQ(Text("CameraMenu.Selector.txtSelectorType"), T(CameraMenu::kViewText + 6));
    Send("CameraMenu.Selector.btnRightArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_nCameraView, 1);
    EXPECT_EQ(Text("CameraMenu.Selector.txtSelectorType"), T(CameraMenu::kViewText + 1));
    Send("CameraMenu.Selector.btnLeftArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_nCameraView, 6);
    Send("CameraMenu.Selector.btnLeftArrow", RenderFX::CLICKED); // only a release steps
    EXPECT_EQ(Settings().m_nCameraView, 6);

    Settings().m_bHorizonTilt = 1;
    Send("CameraMenu.Selector2.btnRightArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_bHorizonTilt, 0);
    EXPECT_EQ(Text("CameraMenu.Selector2.txtSelectorType"), T(CameraMenu::kHorizonOffText));
    EXPECT_EQ(Settings().m_nCameraView, 6); // not a view step
    // The arrow of the third selector touches neither setting.
    Send("CameraMenu.Selector3.btnRightArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_bHorizonTilt, 0);
    EXPECT_EQ(Settings().m_nCameraView, 6);
    movie->PopMenu();
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_bHorizonTilt, 0);

    // A stored view outside 1..6 names no text of its own.
    for (int stored : {9, -3})
    {
        Settings().m_nCameraView = stored;
        Open("CameraMenu");
        // Opening the screen clamps the setting itself, not just the text: 9 becomes 6 and -3
        // becomes 1.
        const int view = stored > 6 ? 6 : 1;
        EXPECT_EQ(Settings().m_nCameraView, view) << stored;
        EXPECT_EQ(Text("CameraMenu.Selector.txtSelectorType"), T(CameraMenu::kViewText + view)) << stored;
        movie->PopMenu();
    }
}

// Steps the view once in each scene state. The setting takes the step every time, while the race
// camera follows it only in states 2 to 8.
TEST_F(CameraTest, TheRaceCameraTakesTheViewOnlyBeforeAndDuringRacing)
{
    // The menu is opened once, before these races are made, so a step has to find the race camera
    // at the moment of the press.
    Open("CameraMenu");
    for (int state = Scene::kStateIntro; state <= Scene::kStateReplay; ++state)
    {
        Scene* scene = NewRace(2, state);
        // Setting and camera both restart at 4, so a camera that ignores the step still shows 4
        // while the setting shows 5.
        Settings().m_nCameraView = 4;
        scene->m_pCamera->m_nView = 4;
        Send("CameraMenu.Selector.btnRightArrow", RenderFX::RELEASE);
        EXPECT_EQ(Settings().m_nCameraView, 5) << state;
        EXPECT_EQ(scene->m_pCamera->m_nView, state >= 2 && state <= 8 ? 5 : 4) << state;
    }
    // The setting is 5 after the loop. The step must reach 6 without a camera to pass it to.
    game->m_pScene->m_pCamera.reset(); // no race camera
    Send("CameraMenu.Selector.btnRightArrow", RenderFX::RELEASE);
    EXPECT_EQ(Settings().m_nCameraView, 6);
}

} // namespace
