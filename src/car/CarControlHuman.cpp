#include "car/CarControlHuman.h"

#include "Lib3D/MathConstants.h"
#include "Touchscreen/GamePad.h"
#include "Touchscreen/GamePadManager.h"
#include "car/CCar.h"
#include "car/CarRaceContext.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCentre = kPi / 2.f; // wheel angle when straight
constexpr float kDegToRad = 0.017453292f;
constexpr int kRacingState = 8;
constexpr int kLastHeldCooldownState = 6; // the gear cooldown is held up to this race state
constexpr int kAutomaticFromState = 3;
constexpr float kLowPassNew = 0.4f;
constexpr float kLowPassOld = 0.6f;
constexpr float kSabThrottle = 1.f;
constexpr float kSabBrake = 3.f;
constexpr float kSabIdle = 2.f;
// Throttle and brake rates (per ms).
constexpr float kThrottleRise = 0.15f;
constexpr float kThrottleFall = 0.3f;
constexpr float kBrakeRate = 0.45f;
constexpr float kShiftThrottleFall = 0.01f;
constexpr float kAutomaticRise = 0.3f;
constexpr float kAutomaticFromSpeed = -2.f; // km/h
constexpr int kSliderDeadZone = 4;
constexpr float kTiltDeadZone = 2.f * kDegToRad; // throttle tilt that changes nothing
constexpr float kTiltThrottleRange = 3.f * kDegToRad;
constexpr float kTiltThrottleSpan = 8.f * kDegToRad; // added at sensitivity 0
// Steering.
constexpr float kWheelSpan = 110.f;                // HUD wheel value and button offset divisor
constexpr float kMaxOffsetChange = 1.9198622f;     // rad per update, 110 degrees
constexpr float kSnapToCentre = 0.07853982f;       // rad, 4.5 degrees
constexpr float kWheelDeadZone = 0.034906585f;     // rad, 2 degrees
constexpr float kTiltSteerDeadZone = 0.017453292f; // rad, 1 degree
constexpr float kTiltSteerRange = 10.f;            // degrees at sensitivity 100
constexpr float kTiltSteerSpan = 35.f;             // degrees added at sensitivity 0
// Tilt camera.
constexpr float kCameraDeadZone = 0.08726647f; // rad, 5 degrees
constexpr float kCameraStepSlope = 0.13788101f / 0.69813174f;
constexpr float kCameraStepBase = 0.0017453294f;
constexpr float kCameraMinStep = 0.01308997f; // rad, 0.75 degrees
// Gears.
constexpr int kMinDownshiftRpm = 2000;
constexpr int kDownshiftMargin = 800;
constexpr int kBrakingDownshiftMargin = 50;
constexpr float kFlickBase = 0.4f;
constexpr float kFlickUp = 0.6f;
constexpr float kFlickDown = 0.55f;
constexpr int kAttrUpshiftRpm = 56;
constexpr int kAttrRemoteUpshiftRpm = 58;
constexpr int kAttrRemoteDownshiftRpm = 59;
constexpr int kFirstForwardRatio = CCarBase::kAttrFirstGearRatio + 1;
constexpr float kMinRatio = 1e-6f;
// Driving aids.
constexpr float kWheelSpinLimit = 10.f; // m/s of drive wheels over the car
constexpr float kMsPerKmh = 0.2777778f;
constexpr float kTractionStep = 2.5f;
constexpr float kTractionFloor = 20.f;
constexpr float kFull = 100.f;
constexpr float kAssistThrottleFall = 0.3f; // per ms

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

int ClampPercent(int v)
{
    return std::clamp(v, 0, 100);
}
} // namespace

CarControlHuman::CarControlHuman(CCar* car) : CarControlBase(car)
{
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    m_nAssistLevel = ClampPercent(s.m_nESP);
    m_steeringScale = (m_pGame && m_pGame->m_debugFlags[3]) ? kSabIdle : kSabThrottle;
}

CarControlHuman::ControlSettings CarControlHuman::Clamped(const ControlSettings& s)
{
    ControlSettings c = s;
    c.throttleSensitivity = ClampPercent(s.throttleSensitivity);
    c.steeringSensitivity = ClampPercent(s.steeringSensitivity);
    c.gearSensitivity = ClampPercent(s.gearSensitivity);
    c.brakeAssist = ClampPercent(s.brakeAssist);
    c.esp = ClampPercent(s.esp);
    return c;
}

CarRaceContext* CarControlHuman::Context() const
{
    return m_pCar ? m_pCar->GetContext() : nullptr;
}

int CarControlHuman::RaceState() const
{
    const CarRaceContext* context = Context();
    return context ? context->GetRaceState() : kRacingState;
}

void CarControlHuman::ReadInput()
{
    GamePadManager* pad = GamePadManager::GetInstance();
    m_nPressed = pad ? pad->GetKeysPressed() : 0;
    m_nHeld = pad ? pad->GetKeys() : 0;
    m_accel[0] = pad ? pad->GetAccelerometerX() : 0.f;
    m_accel[1] = pad ? pad->GetAccelerometerY() : 0.f;
    m_accel[2] = pad ? pad->GetAccelerometerZ() : 0.f;
    if (m_pGame)
    {
        m_slider = m_pGame->m_hudControls.throttle;
        m_nWheelTouched = m_pGame->m_hudControls.wheelTouched;
        m_wheelValue = static_cast<float>(m_pGame->m_hudControls.wheelValue);
        m_nOrientation = m_pGame->m_nOrientation;
    }
    const CGameSettings& g = *CSingleton<CGameSettings>::GetInstance();
    ControlSettings s;
    s.throttleMode = g.m_nThrottleMode;
    s.steeringMode = g.m_nSteeringMode;
    s.gearMode = g.m_nGearMode;
    // The accelerometer screen keeps the vertical calibration in the first
    // tilt field and the horizontal one in the steering offset; the throttle
    // tilt takes the controls screen's sensitivity.
    s.throttleSensitivity = g.m_nControlSensitivity;
    s.steeringSensitivity = g.m_nTiltSteeringSensitivity;
    s.gearSensitivity = g.m_nTiltGearSensitivity;
    s.verticalCalibration = g.m_nTiltThrottleSensitivity;
    s.horizontalCalibration = g.m_nTiltSteeringOffset;
    s.tiltCamera = g.m_bHorizonTilt;
    s.tractionControl = g.m_bTractionControl;
    s.brakeAssist = g.m_nBrakeAssist;
    s.esp = g.m_nESP;
    s.sa = m_pGame ? m_pGame->m_debugFlags[2] : 0;
    s.sab = m_pGame ? m_pGame->m_debugFlags[3] : 0;
    m_settings = Clamped(s);
}

void CarControlHuman::Setup(bool /*rollingStart*/)
{
    if (!m_pCar)
        return;
    const CCar& car = *m_pCar;
    m_nUpshiftRpm = car.m_attribInt[kAttrUpshiftRpm];
    const int gears = std::clamp(car.m_attribInt[CCarBase::kAttrGearCount], 1, kShiftGears);
    for (int i = 0; i < kShiftGears; ++i)
    {
        m_downshiftRpm[i] = m_downshiftBrakingRpm[i] = kMinDownshiftRpm;
        if (i > gears - 2)
            continue;
        const float from = car.m_attrib[kFirstForwardRatio + i];
        const float to = car.m_attrib[kFirstForwardRatio + i + 1];
        if (!(std::fabs(from) > kMinRatio))
            continue;
        const float x = static_cast<float>(m_nUpshiftRpm) * to / from;
        if (!std::isfinite(x))
            continue;
        m_downshiftRpm[i] = std::max(static_cast<int>(x) - kDownshiftMargin, kMinDownshiftRpm);
        m_downshiftBrakingRpm[i] = std::max(static_cast<int>(x) - kBrakingDownshiftMargin, kMinDownshiftRpm);
    }
    m_nGearCooldown = 0;
    m_lastSteerOffset = 0.f;
    m_nControlFlags = 0;
    for (int k = 0; k < 3; ++k)
    {
        m_accelLowPass1[k] = m_accelLowPass2[k] = m_accelHighPass[k] = 0.f;
        m_prevAccel[k] = m_prevAccelHighPass[k] = m_prevAccelLowPass2[k] = 0.f;
    }
}

bool CarControlHuman::ShiftInProgress() const
{
    return m_pCar->m_nShiftTimer != 0;
}

bool CarControlHuman::CanRequestShift() const
{
    return !ShiftInProgress() && m_pCar->m_nGear == m_pCar->m_nPrevGear;
}

void CarControlHuman::RequestShift(bool up)
{
    const int t = m_pCar->m_attribInt[CCarBase::kAttrShiftTime];
    m_pCar->m_nShiftTimer = up ? t : -t;
}

void CarControlHuman::UpdateCarControl(int dt)
{
    if (!m_pCar)
        return;
    CCar& car = *m_pCar;
    m_nDt = dt;
    ReadInput();

    m_nControlFlags = 0;
    if (m_nGearCooldown > 0)
        m_nGearCooldown -= dt;
    if (!m_bRemote && RaceState() <= kLastHeldCooldownState)
        m_nGearCooldown = car.m_attribInt[CCarBase::kAttrShiftTime];

    for (int k = 0; k < 3; ++k)
    {
        m_accelLowPass1[k] = kLowPassNew * m_accel[k] + kLowPassOld * m_accelLowPass1[k];
        m_accelLowPass2[k] = kLowPassNew * m_accel[k] + kLowPassOld * m_accelLowPass2[k];
        m_accelHighPass[k] = m_accel[k] - m_accelLowPass2[k];
    }

    m_nCarFlags = car.m_nFlags;
    m_throttle = car.m_throttle;
    m_brake = car.m_brake;
    if ((car.m_nFlags & CCarBase::kFlagReverse) && (car.m_driveSpeed < 0.f || car.m_speed < 0.f))
    {
        m_nControlFlags |= kFlagReversing;
        std::swap(m_throttle, m_brake);
    }

    if (m_settings.sab)
        m_steeringScale = m_throttle > 0.f ? kSabThrottle : (m_brake > 0.f ? kSabBrake : kSabIdle);

    switch (m_settings.throttleMode)
    {
    case THROTTLE_SLIDER:
        UpdateThrottleOnscreenSlider();
        break;
    case THROTTLE_TILT:
        UpdateThrottleAccelerometer();
        break;
    case THROTTLE_AUTOMATIC:
        UpdateThrottleAutomatic(dt);
        break;
    default:
        UpdateThrottleOnscreenButtons(dt);
        break;
    }

    switch (m_settings.steeringMode)
    {
    case STEERING_WHEEL:
        UpdateSteeringOnscreenWheel();
        break;
    case STEERING_TILT:
        UpdateSteeringAccelerometer();
        break;
    default:
        UpdateSteeringOnscreenButtons(dt);
        break;
    }
    WriteSteering();

    if (!m_bRemote)
        UpdateTiltCamera();

    switch (m_settings.gearMode)
    {
    case GEARS_TILT:
        UpdateGearAccelerometer();
        break;
    case GEARS_AUTOMATIC:
        UpdateGearAuto();
        break;
    default:
        UpdateGearOnscreenButtons();
        break;
    }

    const bool reversing = (m_nControlFlags & kFlagReversing) != 0;
    if (!reversing && !(car.m_bStandstill && (m_nControlFlags & kFlagBrake)))
    {
        if (car.m_nControl & CCarBase::kControlReverse)
        {
            m_throttle = m_brake = 0.f;
        }
        else
        {
            UpdateDrivingAids();
        }
        car.m_nControl = m_nControlFlags;
        car.m_throttle = m_throttle;
        car.m_brake = m_brake;
    }
    else
    {
        int bits =
            (m_nControlFlags & ~(kFlagAccelerate | kFlagBrake | kFlagReversing)) | CCarBase::kControlReverse;
        if (m_nControlFlags & kFlagAccelerate)
            bits |= CCarBase::kControlBrake;
        if (m_nControlFlags & kFlagBrake)
            bits |= CCarBase::kControlAccelerate;
        car.m_nControl = bits;
        car.m_throttle = m_brake;
        car.m_brake = m_throttle;
    }

    UpdateControlKeys(dt);

    for (int k = 0; k < 3; ++k)
    {
        m_prevAccel[k] = m_accel[k];
        m_prevAccelHighPass[k] = m_accelHighPass[k];
        m_prevAccelLowPass2[k] = m_accelLowPass2[k];
    }
}

// --- throttle ---

void CarControlHuman::UpdateThrottleOnscreenButtons(int dt)
{
    const float t = static_cast<float>(dt);
    if (ShiftInProgress())
    {
        m_throttle = std::max(m_throttle - t * kShiftThrottleFall, 0.f);
    }
    else if (KeyDown(PAD_KEY_ACCELERATE))
    {
        m_nControlFlags |= kFlagAccelerate;
        m_throttle = std::min(m_throttle + kThrottleRise * t, kFull);
    }
    else
    {
        m_throttle = std::max(m_throttle - kThrottleFall * t, 0.f);
    }
    if (KeyDown(PAD_KEY_BRAKE))
    {
        m_nControlFlags = (m_nControlFlags & ~kFlagAccelerate) | kFlagBrake;
        m_brake = std::min(m_brake + kBrakeRate * t, kFull);
        if (m_bRemote)
            m_throttle = 0.f;
    }
    else
    {
        m_brake = std::max(m_brake - kBrakeRate * t, 0.f);
    }
}

void CarControlHuman::UpdateThrottleOnscreenSlider()
{
    if (m_bRemote)
    {
        m_pCar->m_throttle = m_pCar->m_brake = 0.f;
        m_throttle = m_brake = 0.f;
    }
    if (ShiftInProgress())
    {
        m_throttle = std::max(m_throttle - static_cast<float>(m_nDt) * kShiftThrottleFall, 0.f);
        return;
    }
    const int v = static_cast<int>(Clamp(m_slider, -kFull, kFull));
    if (v > kSliderDeadZone)
    {
        m_nControlFlags |= kFlagAccelerate;
        m_throttle = std::min(static_cast<float>(v), kFull);
        m_brake = 0.f;
    }
    else if (v < -kSliderDeadZone)
    {
        m_nControlFlags |= kFlagBrake;
        m_brake = std::min(static_cast<float>(-v), kFull);
        m_throttle = 0.f;
    }
    else
    {
        m_throttle = m_brake = 0.f;
    }
}

void CarControlHuman::UpdateThrottleAccelerometer()
{
    if (ShiftInProgress())
    {
        m_throttle = std::max(m_throttle - static_cast<float>(m_nDt) * kShiftThrottleFall, 0.f);
        return;
    }
    const float* lp = m_accelLowPass1;
    const float t = -static_cast<float>(m_settings.verticalCalibration) * kDegToRad -
                    std::atan2(lp[2], std::sqrt(lp[0] * lp[0] + lp[1] * lp[1]));
    m_tiltThrottleAngle = t;
    const float d = kTiltThrottleRange +
                    static_cast<float>(100 - m_settings.throttleSensitivity) * kTiltThrottleSpan / 100.f;
    if (t > kTiltDeadZone)
    {
        m_nControlFlags |= kFlagAccelerate;
        m_throttle = std::min(static_cast<float>(static_cast<int>(t * 100.f / d)), kFull);
        m_brake = 0.f;
    }
    else if (t < -kTiltDeadZone)
    {
        m_nControlFlags |= kFlagBrake;
        m_brake = std::min(static_cast<float>(static_cast<int>(-t * 100.f / d)), kFull);
    }
}

void CarControlHuman::UpdateThrottleAutomatic(int dt)
{
    if (m_bRemote)
    {
        UpdateThrottleOnscreenButtons(dt);
        if (!(m_nControlFlags & kFlagBrake))
        {
            m_nControlFlags |= kFlagAccelerate;
            m_throttle = kFull;
        }
        return;
    }
    if (RaceState() < kAutomaticFromState)
    {
        m_nControlFlags = 0;
        m_throttle = m_brake = 0.f;
        return;
    }
    const CCar& car = *m_pCar;
    const bool brakeKey = KeyDown(PAD_KEY_BRAKE);
    const bool reverseGear = car.m_nGear == CCar::kGearReverse;
    bool accelerate = false;
    if (brakeKey || reverseGear)
    {
        const bool heldBefore = (m_nHeld & PAD_KEY_BRAKE) && !(m_nPressed & PAD_KEY_BRAKE);
        if (heldBefore || !reverseGear)
            UpdateThrottleOnscreenButtons(dt);
        else
            accelerate = true;
    }
    else
    {
        accelerate = car.m_speed >= kAutomaticFromSpeed;
    }
    if (accelerate)
    {
        const float t = static_cast<float>(dt);
        m_nControlFlags = (m_nControlFlags & ~kFlagReversing) | kFlagAccelerate;
        m_throttle = std::min(m_throttle + kAutomaticRise * t, kFull);
        m_brake = std::max(m_brake - kBrakeRate * t, 0.f);
    }
}

// --- steering ---

void CarControlHuman::ApplyWheelOffset(float offset)
{
    const float applied =
        m_lastSteerOffset + Clamp(offset - m_lastSteerOffset, -kMaxOffsetChange, kMaxOffsetChange);
    m_lastSteerOffset = applied;
    const float lock = m_pCar->m_attrib[CCarBase::kAttrMaxSteer];
    m_pCar->m_wheelAngle = Clamp(kCentre - applied, kCentre - lock, kCentre + lock);
}

void CarControlHuman::ReturnWheel(float keep)
{
    float& w = m_pCar->m_wheelAngle;
    w = w * keep + kCentre * (1.f - keep);
    if (std::fabs(w - kCentre) < kSnapToCentre)
        w = kCentre;
    m_lastSteerOffset = 0.f;
}

void CarControlHuman::UpdateSteeringOnscreenButtons(int dt)
{
    CCar& car = *m_pCar;
    float& w = car.m_wheelAngle;
    const float lock = car.m_attrib[CCarBase::kAttrMaxSteer];
    const int s = dt * 6 / 16;
    const bool positive = KeyDown(PAD_KEY_STEER_POSITIVE);
    const bool negative = KeyDown(PAD_KEY_STEER_NEGATIVE);
    if (!positive && !negative)
    {
        // Half the way back per update: (w x 32 + 16 pi) / 64.
        ReturnWheel(0.5f);
        return;
    }
    if (positive && w < kCentre)
        w = kCentre;
    else if (!positive && w > kCentre)
        w = kCentre;
    const float offset = lock * static_cast<float>(s) / kWheelSpan;
    const float applied =
        m_lastSteerOffset + Clamp(offset - m_lastSteerOffset, -kMaxOffsetChange, kMaxOffsetChange);
    m_lastSteerOffset = applied;
    w += positive ? applied : -applied;
    w = Clamp(w, kCentre - lock, kCentre + lock);
}

void CarControlHuman::UpdateSteeringOnscreenWheel()
{
    const float lock = m_pCar->m_attrib[CCarBase::kAttrMaxSteer];
    if (m_nWheelTouched == 1)
    {
        const float offset = lock * Clamp(m_wheelValue, -kWheelSpan, kWheelSpan) / kWheelSpan;
        if (std::fabs(offset) > kWheelDeadZone)
        {
            ApplyWheelOffset(offset);
        }
        else
        {
            m_pCar->m_wheelAngle = kCentre;
            m_lastSteerOffset = 0.f;
        }
        return;
    }
    // A quarter of the way back per update: (w x 48 + 8 pi) / 64.
    ReturnWheel(0.75f);
}

void CarControlHuman::UpdateSteeringAccelerometer()
{
    const float* lp = m_accelLowPass1;
    const bool sideways = m_nOrientation == 1 || m_nOrientation == 3;
    const float own = sideways ? std::atan2(lp[1], std::sqrt(lp[0] * lp[0] + lp[2] * lp[2]))
                               : std::atan2(lp[0], std::sqrt(lp[1] * lp[1] + lp[2] * lp[2]));
    const float cross = std::atan2(lp[1], std::sqrt(lp[2] * lp[2] + lp[0] * lp[0]));
    m_tiltAngles[0] = own;
    m_tiltAngles[1] = cross;
    float angle = std::fabs(own) >= std::fabs(cross) ? own : cross;
    angle += static_cast<float>(m_settings.horizontalCalibration) * kDegToRad;
    if (m_nOrientation == 2 || m_nOrientation == 3)
        angle = -angle;
    const float d = (kTiltSteerRange +
                     static_cast<float>(100 - m_settings.steeringSensitivity) * kTiltSteerSpan / 100.f) *
                    kDegToRad;
    angle = Clamp(angle, -(d + kTiltSteerDeadZone), d + kTiltSteerDeadZone);
    if (std::fabs(angle) <= kTiltSteerDeadZone)
    {
        m_pCar->m_wheelAngle = kCentre;
        m_lastSteerOffset = 0.f;
        return;
    }
    const float lock = m_pCar->m_attrib[CCarBase::kAttrMaxSteer];
    const float offset = lock * (std::fabs(angle) - kTiltSteerDeadZone) / d;
    ApplyWheelOffset(angle < 0.f ? -offset : offset);
}

void CarControlHuman::WriteSteering()
{
    CCar& car = *m_pCar;
    const float lock = car.m_attrib[CCarBase::kAttrMaxSteer];
    const float offset = car.m_wheelAngle - kCentre;
    int direction = offset >= 0.f ? 1 : -1;
    if (m_settings.sa)
        direction = car.m_bodyVel.x >= 0.f ? 1 : -1;
    const float limit = GetMaxSteeringAngle(direction);
    // The wheel's offset scaled to this frame's limit, as a share of the full
    // lock that the vehicle step multiplies back.
    car.m_steer = lock > 0.f ? offset * limit / (lock * lock) : 0.f;
}

void CarControlHuman::UpdateTiltCamera()
{
    CarRaceContext* context = Context();
    if (!context)
        return;
    const int state = RaceState();
    if (!m_settings.tiltCamera || state < 2 || state > kRacingState)
    {
        context->SetTiltRoll(0.f);
        return;
    }
    if (m_pCar->m_speed == 0.f)
        return;
    const float* lp = m_accelLowPass1;
    float target = std::atan2(lp[1], std::sqrt(lp[2] * lp[2] + lp[0] * lp[0])) -
                   static_cast<float>(m_settings.horizontalCalibration) * kDegToRad;
    if (std::fabs(target) <= kCameraDeadZone)
        target = 0.f;
    else
        target -= target > 0.f ? kCameraDeadZone : -kCameraDeadZone;
    const float limit =
        (kTiltSteerRange + static_cast<float>(100 - m_settings.steeringSensitivity) * kTiltSteerSpan / 100.f +
         1.f) *
        kDegToRad;
    target = Clamp(target, -limit, limit);
    if (m_nOrientation == 1)
        target = -target;
    const float roll = context->GetTiltRoll();
    const float diff = target - roll;
    const float step = std::min(std::fabs(diff), std::fabs(diff) * kCameraStepSlope + kCameraStepBase);
    if (step >= kCameraMinStep)
        context->SetTiltRoll(roll + (diff > 0.f ? step : -step));
}

// --- gears ---

void CarControlHuman::UpdateGearOnscreenButtons()
{
    CCar& car = *m_pCar;
    const int top = car.m_attribInt[CCarBase::kAttrGearCount];
    if (m_nPressed & PAD_KEY_GEAR_UP)
    {
        if (m_pGame)
            m_pGame->m_hudControls.gearUp = 0;
        if (CanRequestShift() && car.m_nGear >= 1 && car.m_nGear < top)
            RequestShift(true);
    }
    if (m_nPressed & PAD_KEY_GEAR_DOWN)
    {
        if (m_pGame)
            m_pGame->m_hudControls.gearDown = 0;
        if (CanRequestShift() && car.m_nGear > 1)
            RequestShift(false);
    }
}

void CarControlHuman::UpdateGearAuto()
{
    CCar& car = *m_pCar;
    if (!CanRequestShift())
        return;
    const int g = car.m_nGear;
    const int top = car.m_attribInt[CCarBase::kAttrGearCount];
    if (m_bRemote)
    {
        if (g >= 2 && car.m_attribInt[kAttrRemoteDownshiftRpm] >= car.m_nRPM)
            RequestShift(false);
        else if (g >= 1 && g < top && m_throttle > 0.f &&
                 car.m_nRPM >= car.m_attribInt[kAttrRemoteUpshiftRpm])
            RequestShift(true);
        return;
    }
    if (m_nGearCooldown > 0)
        return;
    const int shiftTime = car.m_attribInt[CCarBase::kAttrShiftTime];
    if (g >= 2 && g - 2 < kShiftGears)
    {
        const int* table = (m_nControlFlags & kFlagBrake) ? m_downshiftBrakingRpm : m_downshiftRpm;
        if (car.m_nRPM <= table[g - 2])
        {
            RequestShift(false);
            m_nGearCooldown = shiftTime;
            return;
        }
    }
    if (g >= 1 && g < top && m_throttle > 0.f && car.m_nRPM >= m_nUpshiftRpm)
    {
        RequestShift(true);
        m_nGearCooldown = shiftTime;
    }
}

void CarControlHuman::UpdateGearAccelerometer()
{
    CCar& car = *m_pCar;
    if (m_nGearCooldown > 0 || !CanRequestShift())
        return;
    const float flick = m_accelHighPass[2] - m_prevAccelHighPass[2];
    const float s = static_cast<float>(100 - m_settings.gearSensitivity) * kFlickBase / 100.f;
    const int top = car.m_attribInt[CCarBase::kAttrGearCount];
    bool requested = false;
    if (flick < -(s + kFlickUp))
    {
        requested = true;
        if (car.m_nGear >= 1 && car.m_nGear < top)
            RequestShift(true);
    }
    else if (flick > s + kFlickDown)
    {
        requested = true;
        if (car.m_nGear > 1)
            RequestShift(false);
    }
    if (requested)
        m_nGearCooldown = car.m_attribInt[CCarBase::kAttrShiftTime];
}

// --- aids and keys ---

void CarControlHuman::UpdateDrivingAids()
{
    CCar& car = *m_pCar;
    float& limit = car.m_tractionLimit;
    if (!m_settings.tractionControl || car.m_nGear == CCar::kGearNotStarted)
    {
        limit = kFull;
    }
    else
    {
        const bool spinning = (m_nControlFlags & kFlagAccelerate) &&
                              car.m_driveSpeed - std::fabs(car.m_speed) * kMsPerKmh > kWheelSpinLimit;
        limit = spinning ? std::max(limit - kTractionStep, kTractionFloor)
                         : std::min(limit + kTractionStep, kFull);
    }
    m_throttle = std::min(m_throttle, limit);

    const int level = m_settings.brakeAssist;
    if (level <= 0 || (m_nControlFlags & kFlagBrake) || car.m_nGear == CCar::kGearNotStarted ||
        car.m_advisedSpeed < 0.f)
        return;
    const float over = car.m_speed - car.m_advisedSpeed;
    const float rest = static_cast<float>(100 - level);
    const float a = rest * 96.f / 100.f + 4.f;
    const float b = rest * 65.f / 100.f - 5.f;
    const float c = rest * 50.f / 100.f - 10.f;
    const float fall = static_cast<float>(m_nDt) * kAssistThrottleFall;
    if (over > a)
    {
        m_throttle = std::max(m_throttle - fall, 0.f);
        m_brake = kFull;
        m_nControlFlags |= kFlagBrake;
    }
    else if (over > b)
    {
        m_throttle = std::max(m_throttle - fall, 0.f);
        m_brake = std::max(m_brake, (over - b) * 100.f / (a - b));
        m_nControlFlags |= kFlagBrake;
    }
    else if (over > c)
    {
        m_throttle =
            std::min(m_throttle, static_cast<float>(static_cast<int>(100.f - (over - c) * 100.f / (b - c))));
    }
}

void CarControlHuman::UpdateControlKeys(int /*dt*/)
{
    if (m_nPressed & PAD_KEY_BACK_ON_ROAD)
        m_pCar->PutBackOnRoad();
}
