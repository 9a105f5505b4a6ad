// The local player's controller against the pad, the HUD block and the
// settings: throttle by buttons, slider and tilt, steering buttons, reverse,
// traction control and brake assist, automatic gears, back on the road; the
// remote player's controller and the 36-byte input record it is fed from.
#include "CarTestRig.h"

#include "DemoTrack.h"
#include "NetDatagramWriter.h"
#include "Touchscreen/GamePad.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppShell.h"
#include "car/CMap.h"
#include "car/CarControlHuman.h"
#include "car/CarControlNetwork.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "network/NetCarInput.h"
#include "network/Packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using cartest::CarRig;

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = 0.017453292f;

class HumanControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pMainGameClass = &game;
        settings = CSingleton<CGameSettings>::GetInstance();
        settings->m_nThrottleMode = 0;
        settings->m_nSteeringMode = STEERING_BUTTONS;
        settings->m_nGearMode = GEARS_BUTTONS;
        settings->m_bTractionControl = 0;
        settings->m_nBrakeAssist = 0;
        settings->m_bHorizonTilt = 0;
        car = rig.MakeCar(CCarBase::kFlagHuman);
        car->m_nGear = car->m_nPrevGear = 1;
        control = std::make_unique<CarControlHuman>(car.get());
        control->Setup(false);
    }
    void TearDown() override
    {
        control.reset();
        car.reset();
        Press(0);
        mAccelerometerX = mAccelerometerY = mAccelerometerZ = 0.f;
        GamePadManager::DestroyInstance();
        CSingleton<CGameSettings>::Destroy();
        g_pMainGameClass = nullptr;
        // The Game's tear-down deletes the global managers; the rig owns its own.
        g_pCarManager = nullptr;
    }
    // Holds exactly these keys from the next update on.
    static void Press(uint32_t keys)
    {
        GamePadManager* pad = GamePadManager::GetInstance();
        pad->ResetKeys();
        pad->GetGamePad(0)->KeyboardKeyPressed(keys);
        pad->UpdateKeys();
    }
    static void Tilt(float x, float y, float z)
    {
        mAccelerometerX = x;
        mAccelerometerY = y;
        mAccelerometerZ = z;
        GamePadManager::GetInstance()->Update();
    }
    void Run(int updates, int dt)
    {
        for (int i = 0; i < updates; ++i)
            control->UpdateCarControl(dt);
    }

    CarRig rig{cartest::DrivableCarSpec()};
    Game game;
    CGameSettings* settings = nullptr;
    std::unique_ptr<CCar> car;
    std::unique_ptr<CarControlHuman> control;
};

TEST_F(HumanControlTest, ThrottleButtonRampsUpIn667msAndDownIn333ms)
{
    Press(PAD_KEY_ACCELERATE);
    Run(666, 1);
    EXPECT_LT(car->m_throttle, 100.f);
    EXPECT_NEAR(car->m_throttle, 99.9f, 1e-3f);
    Run(1, 1);
    EXPECT_FLOAT_EQ(car->m_throttle, 100.f);
    EXPECT_EQ(car->m_nControl, CCarBase::kControlAccelerate);
    Press(0);
    Run(333, 1);
    EXPECT_GT(car->m_throttle, 0.f);
    Run(1, 1);
    EXPECT_FLOAT_EQ(car->m_throttle, 0.f);
    EXPECT_EQ(car->m_nControl, 0);
}

TEST_F(HumanControlTest, SliderHasADeadZoneOfFour)
{
    settings->m_nThrottleMode = THROTTLE_SLIDER;
    struct Case
    {
        float slider, throttle, brake;
        int control;
    };
    const Case cases[] = {{3.f, 0.f, 0.f, 0},
                          {-4.f, 0.f, 0.f, 0},
                          {5.f, 5.f, 0.f, CCarBase::kControlAccelerate},
                          {-5.f, 0.f, 5.f, CCarBase::kControlBrake},
                          {250.f, 100.f, 0.f, CCarBase::kControlAccelerate}};
    for (const Case& c : cases)
    {
        car->m_throttle = car->m_brake = 30.f;
        game.m_hudControls.throttle = c.slider;
        Run(1, 16);
        EXPECT_FLOAT_EQ(car->m_throttle, c.throttle) << c.slider;
        EXPECT_FLOAT_EQ(car->m_brake, c.brake) << c.slider;
        EXPECT_EQ(car->m_nControl, c.control) << c.slider;
    }
}

TEST_F(HumanControlTest, TiltOfTwoDegreesChangesNothingAndTwoPointOneAccelerates)
{
    settings->m_nThrottleMode = THROTTLE_TILT;
    settings->m_nTiltThrottleSensitivity = -2; // vertical calibration: held 2 degrees forward
    car->m_throttle = 17.f;
    Tilt(0.f, 1.f, 0.f); // flat: exactly the calibration's 2 degrees
    Run(1, 16);
    EXPECT_FLOAT_EQ(car->m_throttle, 17.f);
    EXPECT_EQ(car->m_nControl, 0);

    Tilt(0.f, 1.f, -std::tan(0.1f * kDegToRad)); // 0.1 degree further
    Run(1, 16);
    // d = 3 + (100 - 50) x 8 / 100 = 7 degrees: 2.1 / 7 of full throttle.
    EXPECT_NEAR(car->m_throttle, 30.f, 1.f);
    EXPECT_EQ(car->m_nControl, CCarBase::kControlAccelerate);
}

TEST_F(HumanControlTest, SteeringButtonsTurnTheWheelAndItReturns)
{
    const float lock = car->m_attrib[CCarBase::kAttrMaxSteer];
    Press(PAD_KEY_STEER_POSITIVE);
    Run(1, 16);
    const float offset = lock * 6.f / 110.f;
    EXPECT_NEAR(car->m_wheelAngle, kPi / 2.f + offset, 1e-5f);
    EXPECT_GT(car->m_steer, 0.f);
    EXPECT_NEAR(car->m_steer, offset * car->m_maxSteer / (lock * lock), 1e-6f);
    Run(200, 16);
    EXPECT_NEAR(car->m_wheelAngle, kPi / 2.f + lock, 1e-5f); // full lock
    Press(PAD_KEY_STEER_NEGATIVE);
    Run(1, 16);
    EXPECT_LT(car->m_steer, 0.f); // snapped to centre, then turned the other way
    Press(0);
    Run(3, 16);
    EXPECT_FLOAT_EQ(car->m_wheelAngle, kPi / 2.f);
    EXPECT_FLOAT_EQ(car->m_steer, 0.f);
}

TEST_F(HumanControlTest, BrakeInReverseDrivesBackwards)
{
    car->m_nGear = car->m_nPrevGear = CCar::kGearReverse;
    car->m_nFlags |= CCarBase::kFlagReverse;
    car->m_speed = -5.f;
    Press(PAD_KEY_BRAKE);
    Run(1, 16);
    EXPECT_EQ(car->m_nControl, CCarBase::kControlReverse | CCarBase::kControlAccelerate);
    EXPECT_FLOAT_EQ(car->m_throttle, 0.45f * 16.f);
    EXPECT_FLOAT_EQ(car->m_brake, 0.f);
}

TEST_F(HumanControlTest, TractionControlNeverLimitsBelowTwenty)
{
    settings->m_bTractionControl = 1;
    Press(PAD_KEY_ACCELERATE);
    car->m_driveSpeed = 30.f; // m/s of wheel spin at a standstill
    Run(20, 16);
    EXPECT_FLOAT_EQ(car->m_tractionLimit, 50.f);
    EXPECT_LE(car->m_throttle, 50.f);
    Run(100, 16);
    EXPECT_FLOAT_EQ(car->m_tractionLimit, 20.f);
    EXPECT_FLOAT_EQ(car->m_throttle, 20.f);
    car->m_driveSpeed = 0.f;
    Run(4, 16);
    EXPECT_FLOAT_EQ(car->m_tractionLimit, 30.f);
}

TEST_F(HumanControlTest, BrakeAssistThresholds)
{
    Press(PAD_KEY_ACCELERATE);
    struct Case
    {
        int level;
        float over; // km/h above the advised speed
        float throttle, brake;
        bool braking;
    };
    const float raised = 80.f + 0.15f * 16.f; // the button ramp of one update
    const float fallen = raised - 0.3f * 16.f;
    const Case cases[] = {
        {100, 4.5f, fallen, 100.f, true}, {100, 3.f, fallen, 8.f * 100.f / 9.f, true},
        {50, 60.f, fallen, 100.f, true},  {50, 40.f, fallen, 12.5f * 100.f / 24.5f, true},
        {50, 20.f, 60.f, 0.f, false}, // throttle cut to 100 - 5 x 100 / 12.5
        {50, 10.f, raised, 0.f, false},   {0, 100.f, raised, 0.f, false},
    };
    for (const Case& c : cases)
    {
        settings->m_nBrakeAssist = c.level;
        car->m_throttle = 80.f;
        car->m_brake = 0.f;
        car->m_advisedSpeed = 100.f;
        car->m_speed = 100.f + c.over;
        Run(1, 16);
        EXPECT_NEAR(car->m_throttle, c.throttle, 1e-3f) << c.level << " " << c.over;
        EXPECT_NEAR(car->m_brake, c.brake, 1e-3f) << c.level << " " << c.over;
        EXPECT_EQ((car->m_nControl & CCarBase::kControlBrake) != 0, c.braking) << c.level << " " << c.over;
    }
    // Without an advised speed the assist does nothing.
    settings->m_nBrakeAssist = 100;
    car->m_advisedSpeed = -1.f;
    car->m_brake = 0.f;
    Run(1, 16);
    EXPECT_FLOAT_EQ(car->m_brake, 0.f);
}

TEST_F(HumanControlTest, AutomaticGearsShiftUpAtTheUpshiftRpmWithACooldown)
{
    settings->m_nGearMode = GEARS_AUTOMATIC;
    Press(PAD_KEY_ACCELERATE);
    car->m_nRPM = 6500; // integer attribute 56
    Run(1, 16);
    EXPECT_EQ(car->m_nShiftTimer, 300);
    // The step finishes the shift; the cooldown holds the next request.
    car->m_nShiftTimer = 0;
    car->m_nGear = car->m_nPrevGear = 2;
    car->m_nRPM = 7000;
    Run(1, 16);
    EXPECT_EQ(car->m_nShiftTimer, 0);
    Run(20, 16);
    EXPECT_EQ(car->m_nShiftTimer, 300);
    // Down at the braking table's rpm in gear 2: 6500 x 2.25 / 3.5 - 50.
    car->m_nShiftTimer = 0;
    control->m_nGearCooldown = 0;
    Press(PAD_KEY_BRAKE);
    car->m_nRPM = static_cast<int>(6500.f * 2.25f / 3.5f) - 50;
    Run(1, 16);
    EXPECT_EQ(car->m_nShiftTimer, -300);
}

TEST_F(HumanControlTest, BackOnRoadKeyPutsTheCarOnItsSection)
{
    CMap map;
    MemoryFile file(tools::MakeDemoTrackRecords(900).collisionMap);
    ASSERT_EQ(map.Init(tools::kDemoTrackId, &file, nullptr, 0, nullptr), CMap::kLoadOk);
    car->m_pRoad = &map.m_road;
    car->m_nSection = 5;
    car->m_pos = Vector3d(123.f, 0.f, 456.f);
    car->m_speed = 80.f;
    car->m_vel = Vector3d(1000.f, 0.f, 0.f);
    Press(PAD_KEY_BACK_ON_ROAD);
    Run(1, 16);
    const RoadSection& s = car->m_pRoad->GetSectionRef(car->m_nSection);
    EXPECT_FLOAT_EQ(car->m_pos.x, s.Centre().x);
    EXPECT_FLOAT_EQ(car->m_pos.z, s.Centre().z);
    EXPECT_FLOAT_EQ(car->m_angles.y, s.m_yaw);
    EXPECT_FLOAT_EQ(car->m_speed, 0.f);
    EXPECT_FLOAT_EQ(car->m_vel.Length(), 0.f);
}

TEST_F(HumanControlTest, SettingsOutsideTheirRangeAreClamped)
{
    settings->m_nThrottleMode = THROTTLE_TILT;
    settings->m_nControlSensitivity = 500; // would make the tilt range negative
    settings->m_nBrakeAssist = -20;
    settings->m_nTiltThrottleSensitivity = 0;
    Tilt(0.f, 1.f, -std::tan(2.5f * kDegToRad));
    Run(1, 16);
    EXPECT_EQ(control->GetSettings().throttleSensitivity, 100);
    EXPECT_EQ(control->GetSettings().brakeAssist, 0);
    // At sensitivity 100 the range is 3 degrees: 2.5 / 3 of full throttle.
    EXPECT_NEAR(car->m_throttle, 83.f, 1.f);
}

// --- remote players ---

TEST(NetCarInputRecord, ReadsAndWritesTheNineFieldsInOrder)
{
    tools::NetCarInputFields f;
    f.pressed = 0x8;
    f.held = 0x10008;
    f.accel[0] = 0.25f;
    f.accel[1] = -1.f;
    f.accel[2] = 9.5f;
    f.wheel = -55.f;
    f.wheelHeld = 1;
    f.throttle = 1.f;
    f.steer = -0.125f;
    const std::vector<uint8_t> bytes = tools::WriteNetCarInput(f);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(NetCarInput::kBytes));
    Packet in(1);
    ASSERT_TRUE(in.SetData(bytes.data(), static_cast<int>(bytes.size())));
    NetCarInput record;
    ASSERT_TRUE(record.Read(in));
    EXPECT_EQ(record.m_nKeysPressed, 0x8u);
    EXPECT_EQ(record.m_nKeysHeld, 0x10008u);
    EXPECT_FLOAT_EQ(record.m_accel[1], -1.f);
    EXPECT_FLOAT_EQ(record.m_accel[2], 9.5f);
    EXPECT_FLOAT_EQ(record.m_wheelValue, -55.f);
    EXPECT_EQ(record.m_nWheelHeld, 1);
    EXPECT_FLOAT_EQ(record.m_throttleValue, 1.f);
    EXPECT_FLOAT_EQ(record.m_steer, -0.125f);
    Packet out(1);
    ASSERT_TRUE(record.Write(out));
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength()), bytes);

    // Cut short: refused, the record unchanged.
    Packet cut(1);
    ASSERT_TRUE(cut.SetData(bytes.data(), NetCarInput::kBytes - 1));
    NetCarInput untouched;
    EXPECT_FALSE(untouched.Read(cut));
    EXPECT_EQ(untouched.m_nKeysHeld, 0u);
}

TEST(RemoteControl, RefusesWhatItCannotDriveWith)
{
    CarRig rig{cartest::DrivableCarSpec()};
    auto car = rig.MakeCar(CCarBase::kFlagNetwork);
    CarControlNetwork control(car.get());
    NetCarInput input;
    input.m_accel[1] = std::numeric_limits<float>::quiet_NaN();
    input.m_nKeysHeld = PAD_KEY_ACCELERATE;
    EXPECT_FALSE(control.SetRemoteInput(input));
    EXPECT_EQ(control.m_nReceivedHeld, 0u);
    input.m_accel[1] = 1.f;
    EXPECT_TRUE(control.SetRemoteInput(input));
    EXPECT_EQ(control.m_nReceivedHeld, PAD_KEY_ACCELERATE);

    CarControlNetwork::RemoteSettings s;
    s.throttleMode = 5;
    EXPECT_FALSE(control.SetRemoteSettings(s));
    s.throttleMode = 4;
    s.steeringMode = 3;
    EXPECT_FALSE(control.SetRemoteSettings(s));
    s.steeringMode = 0;
    s.brakeAssist = 400;
    s.esp = -3;
    EXPECT_TRUE(control.SetRemoteSettings(s));
    EXPECT_EQ(control.m_nReceivedBrakeAssist, 100);
    EXPECT_EQ(control.GetAssistLevel(), 0);
}

TEST(RemoteControl, FollowsTheReceivedInputNotTheLocalPad)
{
    CarRig rig{cartest::DrivableCarSpec()};
    auto car = rig.MakeCar(CCarBase::kFlagNetwork);
    car->m_nGear = car->m_nPrevGear = 1;
    CarControlNetwork control(car.get());
    control.Setup(false);
    CarControlNetwork::RemoteSettings s;
    s.throttleMode = THROTTLE_AUTOMATIC;
    s.steeringMode = STEERING_WHEEL;
    s.gearMode = GEARS_BUTTONS;
    ASSERT_TRUE(control.SetRemoteSettings(s));
    NetCarInput input;
    input.m_nWheelHeld = 1;
    input.m_wheelValue = 55.f;
    ASSERT_TRUE(control.SetRemoteInput(input));
    control.UpdateCarControl(16);
    // Automatic throttle of a remote car: full throttle unless braking.
    EXPECT_FLOAT_EQ(car->m_throttle, 100.f);
    EXPECT_EQ(car->m_nControl, CCarBase::kControlAccelerate);
    const float lock = car->m_attrib[CCarBase::kAttrMaxSteer];
    EXPECT_NEAR(car->m_wheelAngle, kPi / 2.f - lock * 0.5f, 1e-5f);
    EXPECT_LT(car->m_steer, 0.f);
    GamePadManager::DestroyInstance();
}

} // namespace
