// The race as the scene's race camera reads it: the scene's state, grid and
// cars, the Game's replay flags and the car catalogue's interior view. Held by
// the scene (Scene::m_cameraRace); it reads the scene it was made with.
#pragma once

#include "Lib3D/CameraRaceContext.h"

class Scene;

class SceneCameraRace : public CameraRaceContext
{
public:
    explicit SceneCameraRace(Scene& scene) : m_scene(scene) {}

    int GetRaceState() const override;
    int GetCarCount() const override;
    CCarBase* GetGridCar(int slot) override;
    CCarBase* GetPlayerCar() override;
    int GetOpponents() const override;
    bool IsReplayPlaying() const override;
    bool IsReplayPaused() const override;
    void SetIntroDone() override;
    // True without a catalogue entry for the player's car (nothing says it has none).
    bool PlayerCarHasInterior() const override;
    // From the car's body extents less the overhang attributes 15 and 17:
    // half the length of the model's bounding box.
    float GetCarHalfLength(const CCarBase& car) const override;
    // The model's own hood-camera point (CarSceneObject::GetHoodPoint); for a
    // model without one, 110 cm up, half the model's front length ahead of
    // the car's centre.
    void GetCarHoodPoint(const CCarBase& car, float (&point)[3]) const override;

private:
    Scene& m_scene;
};
