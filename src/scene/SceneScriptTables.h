// Records of the tables the scene derives from the track script's waypoints:
// car reflection zones, camera switches and the values of a camera waypoint.
#pragma once

#include <cstdint>

struct WAYPOINT;

// A car reflection zone: from its road section up to the next zone's, the car
// models show these three reflection textures.
struct ReflectionSet
{
    static constexpr int kTextures = 3;

    int m_nSection = 0;
    int m_textureIds[kTextures] = {};
};

// A camera switch of the track preview, end and replay cameras.
struct CameraSwitch
{
    int m_nSection = 0;           // road section where the switch takes effect
    int m_nCameraWaypoint = -1;   // index of the camera waypoint, -1 none (the view applies)
    int m_nSwitchWaypoint = 0;    // index of the switch's own waypoint
    int m_nView = 0;              // camera view; 0 picks one of 1..6 at random
    uint8_t m_bRideAlong = 0;     // the track preview rides along the racing line here
};

// What a camera waypoint's first list says, with the defaults for a short list.
struct CameraWaypointValues
{
    static constexpr int kDefaultZoomReference = 500;

    int m_nZoomReference = kDefaultZoomReference; // distance the zoom refers to, >= 1
    int m_nLookAtId = 0;                          // waypoint id looked at; 0 the player's car
    int m_nFixedZoom = 0;                         // hundredths; used when both look-at and it are > 0

    // Reads a waypoint's values; missing or out-of-range values keep the defaults.
    static CameraWaypointValues Of(const WAYPOINT& wp);
};
