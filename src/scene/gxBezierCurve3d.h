// One segment of a racing line: a cubic Bezier curve in the level's axes (z is
// height, cm) with its 20 samples tied to the collision map, their target
// speeds and the segment's turn, corner radius, slope and road length.
#pragma once

#include "Lib3D/Vector3d.h"

class gxBezierCurve3d
{
public:
    static constexpr int kControlPoints = 4;
    static constexpr int kSamples = 20;
    static constexpr float kEvalHeight = 15.f; // cm added to z by eval

    // The cubic at t (0..1) with 15 added to z; at t = 0 exactly P0 (z + 15).
    void eval(float t, Vector3d& out) const;
    // The sample whose road position is nearest to roadPos; ties keep the lower index.
    int GetSampleForColmapPosition(float roadPos) const;
    // Copies every field.
    gxBezierCurve3d& operator=(const gxBezierCurve3d&) = default;

    Vector3d m_controlPoints[kControlPoints]; // P0..P3 as read
    Vector3d m_samples[kSamples];             // the curve at j / 20, z = ground height + 40
    float m_sampleSpeeds[kSamples] = {};      // km/h, set by NavLine::SetupForCar
    float m_fTurnAngle = 0.f;                 // rad, signed deviation from straight at the end
    float m_fCornerRadius = 0.f;              // m
    float m_fSlope = 0.f;                     // (P0.z - P3.z) / horizontal P0..P3; > 0 downhill
    float m_fSlopeCos = 1.f;                  // cos(asin(slope))
    float m_fTargetSpeed = 0.f;               // km/h, set by NavLine::SetupForCar
    float m_fStartRoadPos = 0.f;              // road position of sample 0: section + fraction
    float m_fLength = 0.f;                    // m, road distance from the previous segment's start to this one's
    float m_sampleRoadPos[kSamples] = {};     // section + fraction of each sample
    int m_sampleSurface[kSamples] = {};       // signed surface code of the lane under each sample
};
