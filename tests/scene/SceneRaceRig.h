// A race of the demo track run without a host: the demo data written into
// the asset folder of a started Game, the catalogues and libraries read from
// it, and either drivers that follow the road at a set speed (through the
// scene's test hook) or the game's own drivers with the AI driving the
// player's car too. The scene's race camera films it. Used by the scene tests
// and the scene benchmark; needs a started Game (g_pMainGameClass) with a GL
// context.
#pragma once

#include "car/CarControlBase.h"
#include "car/CarRaceContext.h"

#include <cstdint>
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

// The demo data in the asset folder with the texture, object, car and track
// libraries read from it, the render core with the demo presets and the two
// trail pools set up, and the Game's race set-up for `cars` demo cars over
// `laps` laps of the demo track. The Game owns the catalogues (and frees them
// with itself).
class DemoRace
{
public:
    // level: the level record of every layout in place of the demo level (empty: the demo's).
    DemoRace(Game& game, const testsupport::TempFolders& folders, int cars, int laps,
             const std::vector<uint8_t>& level = {});

    // Who drives the cars of the next Load.
    enum class Drivers
    {
        RoadFollowers, // car k follows the road at m_fBaseKmh + m_fStepKmh x k
        GameAI,        // the game's drivers; the player's car runs on its AI driver
        RemotePlayers, // road followers, but the cars of remote players take the game's network driver
    };

    // A new scene in Game::m_pScene (replacing the old one) with the rig's
    // drivers, loaded: 0, or the first failing step's code.
    int Load();
    // Frames of dt ms until the race state reaches `state` or maxFrames pass;
    // the frames run.
    int RunUntilState(int state, int dt, int maxFrames);
    Scene* GetScene() const;

    Game& m_game;
    Drivers m_drivers = Drivers::RoadFollowers;
    float m_fBaseKmh = 60.f;
    float m_fStepKmh = 0.f;
};

} // namespace scenetest
