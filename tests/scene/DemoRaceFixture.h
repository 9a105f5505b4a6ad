// A started Game with the demo race rig: Load() brings a race of the demo
// track into Game::m_pScene and returns its scene.
#pragma once

#include "SceneRaceRig.h"

#include "game/Game.h"
#include "scene/Scene.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace scenetest
{

class DemoRaceFixture : public testsupport::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartGame();
    }

    // A loaded race of `cars` cars over `laps` laps (level: see DemoRace) in
    // game mode `mode` and the race set-up's weather, with those drivers.
    Scene& Load(int cars, int laps = 2, const std::vector<uint8_t>& level = {}, int mode = 0, int weather = 0,
                DemoRace::Drivers drivers = DemoRace::Drivers::RoadFollowers)
    {
        race = std::make_unique<DemoRace>(*game, *folders, cars, laps, level);
        race->m_drivers = drivers;
        game->m_nGameMode = mode;
        game->m_nWeather = weather;
        EXPECT_EQ(race->Load(), Scene::kLoadOk);
        return *race->GetScene();
    }

    std::unique_ptr<DemoRace> race; // the drivers of the scene in the Game
};

} // namespace scenetest
