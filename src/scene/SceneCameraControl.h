// The race camera's per-frame work as the race director drives it. The race
// camera and the scene cameras implement it and the scene holds one (not
// owned, Scene::m_pCameraControl); views go through the script targets
// (SceneScriptTargets::SetCameraView). Without one the camera stays where it
// is and nothing ends the intro flight but Scene::m_bIntroDone set by hand.
#pragma once

class SceneCameraControl
{
public:
    virtual ~SceneCameraControl() = default;

    // The camera of a racing frame: intro flight, follow views, end sweep
    // (Scene::UpdateCamera). The intro flight sets Scene::m_bIntroDone when it
    // ends or is skipped.
    virtual void UpdateCamera(int dt) = 0;
    // The replay camera (Scene::UpdateReplayCamera).
    virtual void UpdateReplayCamera(int dt) = 0;
    // The track preview of the intro state (Scene::UpdateTrackPreview).
    virtual void UpdateTrackPreview(int dt) = 0;
    // The fixed camera placed at waypoint index `waypoint` and aimed at
    // waypoint index `lookAt`, or at the followed car for -1.
    virtual void UpdateFixedCamera(int dt, int waypoint, int lookAt) = 0;
    // The zoom of the fixed cameras (Scene::UpdateCameraZoom).
    virtual void UpdateCameraZoom(int dt) = 0;
};
