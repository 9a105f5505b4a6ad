// A race of the demo track run without a host: the demo data written into
// the asset folder of a started Game, the catalogues and libraries read from
// it, drivers that follow the road at a set speed, and a camera stand-in that
// ends the intro flight at once. Used by the scene tests and the scene
// benchmark; needs a started Game (g_pMainGameClass) with a GL context.
#pragma once

#include "car/CarControlBase.h"
#include "car/CarControlFactory.h"
#include "scene/SceneCameraControl.h"

#include <memory>
#include <vector>

class Game;
class Scene;

namespace testsupport
{
class TempFolders;
}

namespace scenetest
{

// Follows the road 15 m ahead, on the lane of the car's racing line
// (line 0 left of the centre, any other right of it), at its target speed,
// shifting up near the redline.
class RoadFollower : public CarControlBase
{
public:
    RoadFollower(CCar* car, CarControlKind kind, float targetKmh);
    void Setup(bool rollingStart) override;
    void UpdateCarControl(int dt) override;
    void SetInitialRacingLine(int line) override { m_nLine = line; }

    CarControlKind m_kind;
    float m_targetKmh;
    int m_nLine = 0;
    int m_nSetups = 0;
    int m_nUpdates = 0;
};

// Makes a RoadFollower of every kind; car k drives at base + step x k km/h.
class FollowerFactory : public CarControlFactory
{
public:
    explicit FollowerFactory(float baseKmh = 60.f, float stepKmh = 0.f) : m_base(baseKmh), m_step(stepKmh) {}
    CarControlBase* CreateCarControl(CarControlKind kind, CCar* car) override;

    float m_base;
    float m_step;
    Scene* m_pScene = nullptr; // to number the cars; set by the rig
    std::vector<CarControlKind> m_made;
};

// The race camera's stand-in: counts the calls, and the intro flight ends at
// its first frame.
class IntroSkipper : public SceneCameraControl
{
public:
    explicit IntroSkipper(Scene* scene) : m_pScene(scene) {}
    void UpdateCamera(int dt) override;
    void UpdateReplayCamera(int) override { ++m_nReplay; }
    void UpdateTrackPreview(int) override { ++m_nPreview; }
    void UpdateFixedCamera(int, int waypoint, int lookAt) override
    {
        ++m_nFixed;
        m_nLastWaypoint = waypoint;
        m_nLastLookAt = lookAt;
    }
    void UpdateCameraZoom(int) override { ++m_nZoom; }

    Scene* m_pScene;
    int m_nUpdates = 0;
    int m_nReplay = 0;
    int m_nPreview = 0;
    int m_nFixed = 0;
    int m_nZoom = 0;
    int m_nLastWaypoint = -1;
    int m_nLastLookAt = -2;
};

// The demo data in the asset folder with the texture, object, car and track
// libraries read from it, and the Game's race set-up for `cars` demo cars
// over `laps` laps of the demo track. The Game owns the catalogues (and frees
// them with itself).
class DemoRace
{
public:
    // level: the level record of every layout in place of the demo level (empty: the demo's).
    DemoRace(Game& game, const testsupport::TempFolders& folders, int cars, int laps,
             const std::vector<uint8_t>& level = {});

    // A new scene in Game::m_pScene (replacing the old one) with the rig's
    // drivers and camera, loaded: 0, or the first failing step's code.
    int Load();
    // Frames of dt ms until the race state reaches `state` or maxFrames pass;
    // the frames run.
    int RunUntilState(int state, int dt, int maxFrames);
    Scene* GetScene() const;

    Game& m_game;
    FollowerFactory m_factory;
    std::unique_ptr<IntroSkipper> m_pCamera;
};

} // namespace scenetest
