// The angle constants (radians) every subsystem shares.
#pragma once

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = 0.5f * kPi;
constexpr float kTwoPi = 2.f * kPi;
// Where float rounding would show (sound phases, the SWF player's matrices).
constexpr double kPiDouble = 3.14159265358979323846;
